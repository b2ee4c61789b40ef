// The splash window.
#include "editor/flashFrm.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "editor/WorkFrmCon.h"
#include "platform/gdi.h"
#include "platform/image.h"
#include "platform/picture_box.h"
#include "platform/window.h"

namespace editor {

namespace {

// Shows a frameless splash window whose picture is painted in code instead of loaded from a file.
// ShowForm creates the window if there is none, sizes and shows it, then copies the image from
// SplashPicture onto Pic. g_form is set by the constructor and cleared by the destructor, which is
// how ShowForm knows whether to build a new window.
flashFrm* g_form = nullptr;

constexpr int kPictureWidth = 400;
constexpr int kPictureHeight = 300;

// Copies an image onto a picture box through its drawing surface.
void ShowPicture(platform::PictureBox& box, const QImage& image) {
    namespace gdi = platform::gdi;
    const platform::Handle bitmap = gdi::bitmap_from_image(image);
    const platform::Handle mem = gdi::create_memory_dc(box.hdc());
    const platform::Handle old = gdi::select_object(mem, bitmap);
    gdi::bit_blt(box.hdc(), 0, 0, image.width(), image.height(), mem, 0, 0, gdi::RopSrcCopy);
    // The previous object is selected back first, so the bitmap is no longer in use by the memory
    // context when both are deleted.
    gdi::select_object(mem, old);
    gdi::delete_dc(mem);
    gdi::delete_object(bitmap);
}

}  // namespace

flashFrm* flashFrm::instance() { return g_form; }

flashFrm* flashFrm::ShowForm() {
    if (!g_form) new flashFrm;  // the window registers itself as the instance
    flashFrm* f = g_form;
    f->Form_Load();
    f->show();
    ShowPicture(*f->Pic, SplashPicture());
    return f;
}

flashFrm::flashFrm(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    g_form = this;
    // Closing deletes the window and thereby clears g_form. The pointer returned by ShowForm is
    // invalid from then on, and the next ShowForm builds a fresh window.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    Pic = new platform::PictureBox(this);
    Pic->set_persistent(true);
    Pic->setGeometry(0, 0, kPictureWidth, kPictureHeight);
}

flashFrm::~flashFrm() {
    if (g_form == this) g_form = nullptr;
}

platform::Handle flashFrm::hwnd() const {
    return platform::window::register_widget(const_cast<flashFrm*>(this));
}

void flashFrm::Form_Load() {
    // 400 x 295 pixels: the picture's bottom 5 rows are cut off.
    resize(kPictureWidth, 295);
    WorkFrmCon::SetFrmPos(*this);
}

QImage flashFrm::SplashPicture() {
    QImage img(kPictureWidth, kPictureHeight, QImage::Format_RGB888);
    QPainter p(&img);
    QLinearGradient sky(0, 0, 0, kPictureHeight);
    sky.setColorAt(0, QColor(226, 238, 246));
    sky.setColorAt(1, QColor(190, 214, 200));
    // A new QImage holds uninitialised pixels, so the gradient has to cover the whole picture
    // before anything else is drawn.
    p.fillRect(img.rect(), sky);

    // A few contour lines and a road, as on a map.
    p.setRenderHint(QPainter::Antialiasing, true);
    // The curves run from x = -10 to 410, past both edges of the 400 pixel picture, so their ends
    // stay out of sight. Start points step down by 16 (190 to 270) while the second control point
    // moves up by 10 (260 to 210), which makes the spacing uneven.
    for (int i = 0; i < 6; ++i) {
        QPainterPath contour(QPointF(-10, 190 + i * 16));
        contour.cubicTo(QPointF(110, 120 + i * 18), QPointF(250, 260 - i * 10),
                        QPointF(410, 170 + i * 14));
        p.setPen(QPen(QColor(150, 120, 80, 160), 1));
        p.drawPath(contour);
    }
    QPainterPath road(QPointF(30, 300));
    road.cubicTo(QPointF(120, 210), QPointF(260, 250), QPointF(380, 150));
    p.setPen(QPen(QColor(200, 60, 40), 4));
    p.drawPath(road);
    // The same path again with a thinner pen: 2 pixel white dashes over the 4 pixel red line form
    // the road's centre marking, so this must follow the red stroke.
    p.setPen(QPen(Qt::white, 2, Qt::DashLine));
    p.drawPath(road);

    QFont title(QStringLiteral("Noto Serif"));
    title.setPixelSize(46);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(20, 50, 90));
    p.drawText(QRect(0, 40, kPictureWidth, 60), Qt::AlignCenter, QStringLiteral("TerraVoss"));
    QFont sub(QStringLiteral("Noto Sans"));
    sub.setPixelSize(14);
    p.setFont(sub);
    p.drawText(QRect(0, 100, kPictureWidth, 24), Qt::AlignCenter, QStringLiteral("Map Editor 1.0"));
    // The painter has to let go of img before the image is handed to the caller.
    p.end();
    return img;
}

}  // namespace editor
