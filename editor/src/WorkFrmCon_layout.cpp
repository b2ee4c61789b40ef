// Window placement, the canvas window's layout, its rulers and size grip.
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QString>
#include <QWidget>
#include <cmath>
#include <string>

#include "document/Map_Kivo.h"
#include "editor/MainMode.h"
#include "editor/WORKFrm.h"
#include "editor/WorkFrmCon.h"
#include "platform/gdi.h"
#include "platform/numeric.h"
#include "platform/picture_box.h"
#include "twips.h"

namespace editor::WorkFrmCon {

namespace {

// Fits the canvas, scroll bars and rulers to the document's size, the window's size and the scroll
// offsets. SetWorkPic sizes the canvas, shows or hides each bar, and then has DrawRuler paint the
// rulers and the grip on the surface around it. DocPoint goes the other way, turning a canvas
// position into a document point with the same offsets that number the rulers. Lengths are mostly
// worked out in twips and turned into pixels for the widget and drawing calls. SetFrmPos stands
// apart and places any form on its screen.
constexpr double kRulerBand = 567.0;  // twips left free above and left of the canvas
constexpr int32_t kScrollBarThickness = 17;

// A number as the forms runtime prints it: a blank in front of a positive one.
std::string Printed(int64_t n) { return n < 0 ? std::to_string(n) : " " + std::to_string(n); }

void Line(platform::Handle dc, double x1, double y1, double x2, double y2) {
    platform::gdi::move_to(dc, twips::ToPixelsX(x1), twips::ToPixelsY(y1));
    platform::gdi::line_to(dc, twips::ToPixelsX(x2), twips::ToPixelsY(y2));
}

// First centimetre number and its distance from the canvas edge, in twips,
// for a scroll offset of `scroll` pixels at `perPixel` twips per pixel.
void FirstMark(int32_t scroll, double perPixel, double unit, bool zeroAtEdge, int64_t* number,
               int64_t* distance) {
    // At 15 twips per pixel and a scroll of 100, s is 1500. With a unit of 567 that is 2.6 units,
    // so the next mark is number 3, at 1701 - 1500 = 201 twips from the edge.
    const double s = perPixel * scroll;
    // Gives an unscrolled ruler a mark 0 right on the canvas edge; otherwise its first mark is
    // number 1, one unit in.
    if (zeroAtEdge && scroll == 0) {
        *number = 0;
        *distance = 0;
        return;
    }
    *number = static_cast<int64_t>(std::floor(s / unit)) + 1;
    *distance = platform::round_half_even(static_cast<double>(*number) * unit - s);
}

}  // namespace

records::PtInfo DocPoint(float X, float Y) {
    return {platform::round_half_even(static_cast<double>(X) + MainMode.ScrollX),
            platform::round_half_even(static_cast<double>(Y) + MainMode.ScrollY)};
}

void SetFrmPos(QWidget& form) {
    QScreen* screen = form.screen() ? form.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect g = screen->geometry();
    const QRect f = form.frameGeometry();
    // Centred, then raised by 400 twips: a form 6000 high on a screen of 16200 gets 8100 - 3000 -
    // 400 = 4700. The limit below keeps tall forms from starting above 400.
    double top = twips::FromPixelsY(g.height()) / 2 - twips::FromPixelsY(f.height()) / 2 - 400;
    const double left = twips::FromPixelsX(g.width()) / 2 - twips::FromPixelsX(f.width()) / 2;
    if (top < 400) top = 400;
    // The position was worked out from the screen's own corner, so its origin is added for screens
    // that do not start at 0, 0.
    form.move(g.x() + twips::ToPixelsX(left), g.y() + twips::ToPixelsY(top));
}

void SetWorkPic() {
    WORKFrm* f = WORKFrm::instance();
    if (!f) return;
    const records::KivoInfo k = MainMode.NowKivo().kivoM();
    f->setWindowTitle(QString::fromStdString(k.name));

    platform::PictureBox& pic = *f->workPic;
    pic.move(twips::ToPixelsX(kRulerBand), twips::ToPixelsY(kRulerBand));

    // Across.
    const float needW = k.width * static_cast<float>(twips::PerPixelX());
    // Two bands of 567 twips: the ruler on the left and as much on the right, where the vertical
    // bar goes.
    const float roomW = static_cast<float>(f->OuterWidth() - 1134);
    if (roomW >= needW) {
        pic.resize(platform::round_half_even(static_cast<double>(needW) / twips::PerPixelX()), pic.height());
        // The offset returns to 0 with the bar hidden, or the scrolled-off part of the document
        // could not be brought back.
        MainMode.ScrollX = 0;
        f->HScr->setValue(0);
        f->HScr->hide();
    } else {
        pic.resize(twips::ToPixelsX(f->OuterWidth() - 1134), pic.height());
        const int32_t maxX = platform::round_half_even(static_cast<double>(k.width) - pic.width());
        f->HScr->setGeometry(twips::ToPixelsX(kRulerBand), twips::ToPixelsY(f->OuterHeight() - 750),
                             pic.width(), kScrollBarThickness);
        f->HScr->setMinimum(0);
        // The largest offset lines up the right edges of document and canvas: 900 pixels on a
        // canvas of 640 give 260. If the current value is higher, Qt lowers it and HScr_Change
        // runs from inside this call.
        f->HScr->setMaximum(maxX < 0 ? 0 : maxX);
        f->HScr->show();
    }

    // Down.
    const float needH = k.height * static_cast<float>(twips::PerPixelY());
    const float roomH = static_cast<float>(f->OuterHeight() - 1400);
    if (roomH >= needH) {
        pic.resize(pic.width(), platform::round_half_even(static_cast<double>(needH) / twips::PerPixelY()));
        MainMode.ScrollY = 0;
        f->VScr->setValue(0);
        f->VScr->hide();
    } else {
        pic.resize(pic.width(), twips::ToPixelsY(f->OuterHeight() - 1400));
        const int32_t maxY = platform::round_half_even(static_cast<double>(k.height) - pic.height());
        // The canvas ends 567 twips before the outer edge, so the bar starts 100 twips to its
        // right.
        f->VScr->setGeometry(twips::ToPixelsX(f->OuterWidth() - 467), twips::ToPixelsY(kRulerBand),
                             kScrollBarThickness, pic.height());
        f->VScr->setMinimum(0);
        f->VScr->setMaximum(maxY < 0 ? 0 : maxY);
        f->VScr->show();
    }

    f->surface->set_persistent(true);
    // Wiped first, as the marks shift with the offset and the former ones would otherwise stay
    // beside the new.
    f->surface->clear();
    // Needs the final canvas size from both parts above, because the rulers run only as far as the
    // canvas does.
    DrawRuler();
    f->update();
}

void DrawRuler() {
    WORKFrm* f = WORKFrm::instance();
    if (!f) return;
    namespace gdi = platform::gdi;
    const platform::Handle dc = f->surface->hdc();

    // The grip: ten dots in the bottom-right corner, in pixels.
    const int32_t W = f->surface->width();
    const int32_t H = f->surface->height();
    const platform::Handle face = gdi::create_solid_brush(platform::rgb(220, 222, 222));
    for (int32_t c = 1; c <= 5; ++c) {
        const int32_t x = W - 2 - 6 * (c - 1);
        for (int32_t r = 1; r <= 5; ++r) {
            // Leaves a triangle: columns count leftwards from the right edge, column 1 has rows 2
            // to 5, column 4 only row 5 and column 5 none, so 4 + 3 + 2 + 1 = 10 dots.
            if (r <= c) continue;
            const int32_t y = H - 26 + 6 * (r - 1);
            gdi::fill_rect(dc, {x - 1, y - 1, x + 1, y + 1}, face);
            gdi::set_pixel(dc, x, y, platform::rgb(180, 180, 180));
        }
    }
    gdi::delete_object(face);

    // The rulers, in twips, in the window's foreground colour and font (an
    // 8-point sans face).
    gdi::FontSpec spec;
    // 160 twips are 8 points of 20 twips; as in GDI, the minus sign asks for character height, not
    // cell height.
    spec.height = -twips::ToPixelsY(160);
    spec.face = "Noto Sans";
    const platform::Handle font = gdi::create_font(spec);
    const platform::Handle oldFont = gdi::select_object(dc, font);
    gdi::set_background_mode(dc, gdi::BkTransparent);
    gdi::set_text_colour(dc, 0);
    const double tpx = twips::PerPixelX();
    const double tpy = twips::PerPixelY();
    const double canvasW = twips::FromPixelsX(f->workPic->width());
    const double canvasH = twips::FromPixelsY(f->workPic->height());

    int64_t B = 0, D = 0, C = 0, E = 0;
    FirstMark(MainMode.ScrollX, tpx, 567.0, true, &B, &D);
    FirstMark(MainMode.ScrollY, tpy, 567.0, true, &C, &E);
    int64_t k = 0;
    // D counts from the canvas edge, which lies 567 twips into the surface: with D = 201 the first
    // line stands at 768 and carries the number B.
    for (double h = static_cast<double>(D) + 567; h <= canvasW + 567; h += 567, ++k) {
        Line(dc, h, 0, h, 300);
        gdi::text_out(dc, twips::ToPixelsX(h - 100), twips::ToPixelsY(300), Printed(B + k));
    }
    k = 0;
    for (double v = static_cast<double>(E) + 567; v <= canvasH + 567; v += 567, ++k) {
        Line(dc, 0, v, 250, v);
        gdi::text_out(dc, twips::ToPixelsX(190), twips::ToPixelsY(v - 50), Printed(C + k));
    }

    // Shorter ticks without numbers, three to each numbered mark (567 / 3 = 189); only the
    // distances D3 and E3 are used.
    int64_t B3 = 0, D3 = 0, C3 = 0, E3 = 0;
    FirstMark(MainMode.ScrollX, tpx, 189.0, false, &B3, &D3);
    FirstMark(MainMode.ScrollY, tpy, 189.0, false, &C3, &E3);
    for (double t = static_cast<double>(D3) + 567; t <= canvasW + 567; t += 189) Line(dc, t, 0, t, 200);
    for (double t = static_cast<double>(E3) + 567; t <= canvasH + 567; t += 189) Line(dc, 0, t, 180, t);

    // The former font goes back first, because a font still selected into a drawing context must
    // not be deleted.
    if (oldFont) gdi::select_object(dc, oldFont);
    gdi::delete_object(font);
}

}  // namespace editor::WorkFrmCon
