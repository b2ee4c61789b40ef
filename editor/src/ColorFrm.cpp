// The colour picker: its palette, its three component boxes and their change
// step, its placement by the pointer, OK and Cancel.
#include "editor/ColorFrm.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "editor/DialogFields.h"
#include "editor/DialogWindow.h"
#include "editor/MAINFrm.h"
#include "editor/MainMode.h"
#include "geometry/MapPUB.h"
#include "platform/gdi.h"
#include "platform/numeric.h"
#include "platform/picture_box.h"
#include "platform/window.h"
#include "twips.h"

namespace editor {

namespace {

using twips::Place;

// The loaded picker, or null. The constructor sets it and the destructor clears it, and instance()
// hands it out.
ColorFrm* g_form = nullptr;

constexpr records::Colour kFormGrey = 0xC0C0C0;

// Packs red into the lowest byte, then green, then blue: Rgb(32, 0, 64) is 32 + 64 x 65536 =
// 4194336. Nothing is clamped here, so a part outside 0 to 255 would spill into its neighbours;
// callers bring each part into range first.
records::Colour Rgb(int32_t red, int32_t green, int32_t blue) { return red + 256 * green + 65536 * blue; }

void FillGrey(QWidget* w) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, dialogs::QColorOf(kFormGrey));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// A filled box from (x1, y1) to (x2, y2), both corners included.
void FilledBox(platform::Handle dc, double x1, double y1, double x2, double y2, records::Colour colour) {
    const platform::Handle brush = platform::gdi::create_solid_brush(colour);
    // The fill stops short of the right and bottom edges, so both get one pixel more to take in
    // the far corner.
    const platform::gdi::Rect box{platform::round_half_even(x1), platform::round_half_even(y1),
                                  platform::round_half_even(x2) + 1, platform::round_half_even(y2) + 1};
    platform::gdi::fill_rect(dc, box, brush);
    platform::gdi::delete_object(brush);
}

// Draws with a solid pen of width 1 in colour, then puts the DC's pen back.
template <class Draw>
void WithPen(platform::Handle dc, records::Colour colour, Draw&& draw) {
    const platform::Handle pen = platform::gdi::create_pen(platform::gdi::PenSolid, 1, colour);
    // The previous pen is kept so that it can go back into the DC before the new one is deleted; a
    // pen must not be deleted while it is selected.
    const platform::Handle old = platform::gdi::select_object(dc, pen);
    draw();
    platform::gdi::select_object(dc, old);
    platform::gdi::delete_object(pen);
}

// The outline of the box from (x1, y1) to (x2, y2), both corners included.
void BoxOutline(platform::Handle dc, double x1, double y1, double x2, double y2, records::Colour colour) {
    const int32_t l = platform::round_half_even(x1), t = platform::round_half_even(y1);
    const int32_t r = platform::round_half_even(x2), b = platform::round_half_even(y2);
    // The first corner comes again as the fifth point, because a polyline does not close itself.
    const platform::Point ring[] = {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}};
    WithPen(dc, colour, [&] { platform::gdi::polyline(dc, ring, 5); });
}

// The top-left nearest to `at` of a window of `frame` that lies inside
// `available` (at its top-left when it cannot fit).
QPoint Inside(QPoint at, QSize frame, QRect available) {
    // QRect::right() is the last column inside, hence the + 1. With columns 0 to 1919 and a frame
    // 300 wide, a wish for 1800 becomes 1620. The max comes last, so the left edge wins when the
    // frame is too wide.
    const int x = std::max(std::min(at.x(), available.right() + 1 - frame.width()), available.left());
    const int y = std::max(std::min(at.y(), available.bottom() + 1 - frame.height()), available.top());
    return {x, y};
}

}  // namespace

ColorFrm* ColorFrm::instance() { return g_form; }

void ColorFrm::ShowForm(QWidget* parent) {
    // Without a parent the picker belongs to the dialog that is open now, and to the main window
    // only when no dialog is open.
    if (!parent) parent = QApplication::activeModalWidget();
    if (!parent) parent = MAINFrm::instance();
    dialogs::ShowModal(g_form, parent);
}

ColorFrm::ColorFrm(QWidget* parent) : QDialog(parent) {
    g_form = this;
    dialogs::SetUpDialog(*this, QStringLiteral("调色板"));
    FillGrey(this);

    Pic = new platform::PictureBox(this);
    Place(Pic, 0, 0, 2880, 2835);
    Pic->set_back_colour(palette().color(QPalette::Base));
    Pic->set_persistent(true);
    Pic->installEventFilter(this);

    Frame1 = new QFrame(this);
    Place(Frame1, 120, 2880, 2655, 855);
    Frame1->setFrameShape(QFrame::Box);
    Frame1->setFrameShadow(QFrame::Sunken);
    FillGrey(Frame1);

    Pict = new platform::PictureBox(Frame1);
    Place(Pict, 120, 240, 495, 495);

    const char* names[] = {"Red", "Green", "Blue"};
    const double labelX[] = {960, 1440, 2040};
    const double boxX[] = {840, 1440, 2040};
    // Pointers to the members, so that one loop fills all three. The order red, green, blue is the
    // index that Box and Txt_Change use too.
    QLineEdit** boxes[] = {&RTxt, &GTxt, &BTxt};
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(QString::fromLatin1(names[i]), Frame1);
        Place(l, labelX[i], 240 - 30, 600, 240);
        Labels.push_back(l);
        auto* box = new QLineEdit(Frame1);
        Place(box, boxX[i], 480, 495, 270);
        box->setTextMargins(0, 0, 0, 0);
        *boxes[i] = box;
        connect(box, &QLineEdit::textChanged, this, [this, i] { Txt_Change(i); });
    }

    // Index 0 is OK and 1 is Cancel, as Cd_Click expects.
    Cd = dialogs::ButtonArray(this, {"确 定", "取 消"}, {360, 1680}, 3840, 855, 375, [this](int i) { Cd_Click(i); });

    // Wide enough for the whole palette and tall enough for the buttons.
    setFixedSize(twips::ToPixelsX(2880), twips::ToPixelsY(4425));
}

ColorFrm::~ColorFrm() {
    if (g_form == this) g_form = nullptr;
}

// The column picks the hue and the row the brightness, 32 a row: row 1 gives 32, and row 8 would
// give 256 but is held at 254. A column or row outside 1 to 8 gives black.
records::Colour ColorFrm::CellColour(int32_t c, int32_t r) {
    if (c < 1 || c > 8 || r < 1 || r > 8) return 0;
    const int32_t a = std::clamp(32 * r, 1, 254);
    switch (c) {
    case 1: return Rgb(a, a, a);
    case 2: return Rgb(0, a, 0);
    case 3: return Rgb(0, a, a);
    case 4: return Rgb(0, 0, a);
    case 5: return Rgb(a, 0, a);
    case 6: return Rgb(a, 0, 0);
    case 7: return Rgb(a, a, 0);
    // Column 8 is column 7 at half strength: row 3 has a = 96 and gives red 48, green 48.
    default: return Rgb(a / 2, a / 2, 0);
    }
}

int32_t ColorFrm::ComponentOf(double value) {
    // A number too large for 32 bits is settled by its sign before the rounding, which needs a
    // value that fits: 1e12 gives 255. Others are rounded and then clamped, so 300 gives 255 and
    // -5 gives 0.
    if (!platform::fits_int32(std::nearbyint(value))) return value < 0 ? 0 : 255;
    return std::clamp(platform::round_half_even(value), 0, 255);
}

QPoint ColorFrm::PlaceAt(QPoint pointer, QSize frame, QRect available) {
    // 15 twips to the pointer's pixel, whatever the screen's ratio.
    const int32_t left = twips::ToPixelsX(pointer.x() * 15.0 + 10);
    const int32_t top = twips::ToPixelsY(pointer.y() * 15.0 + 5);
    return Inside({left, top}, frame, available);
}

void ColorFrm::Form_Load() {
    // The pointer can be at a position no screen covers; the primary screen then stands in, and
    // without one an area so large that it hardly limits the placement.
    const QScreen* s = QGuiApplication::screenAt(QCursor::pos());
    if (!s) s = QGuiApplication::primaryScreen();
    const QRect available = s ? s->availableGeometry() : QRect(0, 0, 1 << 20, 1 << 20);
    move(PlaceAt(QCursor::pos(), FrameSize(), available));
    Pic_Paint();
    geometry::MapPUB pub;
    const geometry::RgbInfo c = pub.Getcolor(MainMode.NowColor);
    // Each setText that changes a box runs Txt_Change, which stores that component and redraws the
    // sample. The sample is therefore a mixture until blue is set.
    RTxt->setText(QString::number(c.R));
    GTxt->setText(QString::number(c.G));
    BTxt->setText(QString::number(c.B));
    Txt_Change(0);  // the sample, even when no box changed
}

QSize ColorFrm::FrameSize() const {
    // Until the window manager has framed the window, its frame is taken to
    // be as wide as the main window's.
    const QWidget* framed = this;
    // Equal sizes mean that no frame has been added yet.
    if (frameGeometry().size() == size()) {
        if (const QWidget* main = MAINFrm::instance(); main && main->isVisible()) framed = main;
    }
    // Adds only the frame's thickness: a window of 1000 x 700 framed to 1016 x 739 adds 16 x 39.
    return size() + (framed->frameGeometry().size() - framed->size());
}

void ColorFrm::KeepOnScreen() {
    const QScreen* s = screen();
    if (!s) return;
    const QPoint from = frameGeometry().topLeft();
    const QPoint at = Inside(from, FrameSize(), s->availableGeometry());
    if (at != from) move(at);
}

void ColorFrm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // This first pass may still work with the main window's frame as an estimate.
    KeepOnScreen();
    // Once more when the window manager has framed it.
    QTimer::singleShot(100, this, [this] { KeepOnScreen(); });
}

// Redraws the whole palette from nothing, which also wipes the outline of a picked cell.
void ColorFrm::Pic_Paint() {
    const platform::Handle dc = Pic->hdc();
    Pic->clear();
    const double W = Pic->width();
    const double H = Pic->height();
    for (int32_t c = 1; c <= 8; ++c) {
        for (int32_t r = 1; r <= 8; ++r) {
            // Each cell is drawn one pixel in from its bounds, which leaves a gap between
            // neighbours. In a picture 192 wide, column 2 runs from 25 to 47.
            FilledBox(dc, W * (c - 1) / 8 + 1, H * (r - 1) / 8 + 1, W * c / 8 - 1, H * r / 8 - 1, CellColour(c, r));
        }
    }
    BoxOutline(dc, 0, 0, W - 1, H - 1, 0);
    // Light grey goes over the right and bottom sides of the black outline, so it has to be drawn
    // after it.
    WithPen(dc, Rgb(200, 200, 200), [&] {
        const int32_t right = platform::round_half_even(W - 1), bottom = platform::round_half_even(H - 1);
        platform::gdi::move_to(dc, right, bottom);
        platform::gdi::line_to(dc, right, 0);
        platform::gdi::move_to(dc, right, bottom);
        platform::gdi::line_to(dc, 0, bottom);
    });
    platform::window::invalidate(Pic->hwnd());
}

void ColorFrm::Pic_MouseDown(double X, double Y) {
    const double W = Pic->width();
    const double H = Pic->height();
    // Counts cells from 1: in a picture 192 wide a cell takes 24, so X = 50 gives floor(2.08) + 1
    // = column 3.
    const int32_t c = static_cast<int32_t>(std::floor(X / (W / 8))) + 1;
    const int32_t r = static_cast<int32_t>(std::floor(Y / (H / 8))) + 1;
    const records::Colour colour = CellColour(c, r);
    Pict->set_back_colour(dialogs::QColorOf(colour));
    geometry::MapPUB pub;
    const geometry::RgbInfo rgb = pub.Getcolor(colour);
    // The boxes take the cell's components through Txt_Change, just as if they had been typed.
    // MainMode.NowColor stays as it is until OK.
    RTxt->setText(QString::number(rgb.R));
    GTxt->setText(QString::number(rgb.G));
    BTxt->setText(QString::number(rgb.B));
    // The repaint must come before the outline: it removes the previous cell's outline and would
    // remove this one too.
    Pic_Paint();
    BoxOutline(Pic->hdc(), W * (c - 1) / 8 + 1, H * (r - 1) / 8, W * c / 8 - 1, H * r / 8 - 1, 0);
    platform::window::invalidate(Pic->hwnd());
}

QLineEdit* ColorFrm::Box(int i) const { return i == 0 ? RTxt : i == 1 ? GTxt : BTxt; }

// Brings a box to a whole number from 0 to 255 at every change: an empty text becomes 0, "007"
// becomes 7, "12.5" becomes 12. A rewritten text reads back as itself, so the repetition ends
// after one more run, and that run stores the component.
void ColorFrm::Txt_Change(int i) {
    QLineEdit* box = Box(i);
    if (!box || !RTxt || !GTxt || !BTxt) return;  // the boxes are still being made
    const std::optional<double> v = dialogs::ReadNumber(box->text().toStdString());
    // Each rewrite runs this step again, on the rewritten text.
    if (!v) {
        box->setText(QStringLiteral("0"));
        return;
    }
    const int32_t value = ComponentOf(*v);
    const QString written = QString::number(value);
    if (box->text() != written) {
        box->setText(written);
        box->setCursorPosition(static_cast<int>(written.size()));
        return;
    }
    (i == 0 ? r : i == 1 ? g : b) = value;
    ShowSample();
}

void ColorFrm::ShowSample() { Pict->set_back_colour(dialogs::QColorOf(Rgb(r, g, b))); }

void ColorFrm::Cd_Click(int Index) {
    if (Index != 0) {
        done(QDialog::Rejected);
        return;
    }
    int32_t parts[3] = {};
    for (int i = 0; i < 3; ++i) {
        // The boxes are read again and all three must pass before the colour is written, so a
        // refusal leaves MainMode.NowColor unchanged and the picker open.
        const std::optional<double> v = dialogs::ReadNumber(Box(i)->text().toStdString());
        if (!v) {
            MainMode.ShowMsg("图片高宽请输入0--255 之间的整数！", MsgOk);
            return;
        }
        parts[i] = ComponentOf(*v);
    }
    MainMode.NowColor = Rgb(parts[0], parts[1], parts[2]);
    done(QDialog::Accepted);
}

bool ColorFrm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Pic && event->type() == QEvent::MouseButtonPress) {
        const auto* e = static_cast<QMouseEvent*>(event);
        Pic_MouseDown(e->position().x(), e->position().y());
        // The press ends here, whichever button it was; Pic does not get it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace editor
