// The picture box: a widget that shows the layer's images of it.
#include "platform/picture_box.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <cstring>
#include <optional>

#include "gdi_dc.h"
#include "gdi_internal.h"
#include "window_internal.h"

namespace platform {

namespace gdi::detail {

void WindowSurface::fit() {
    if (!widget) return;
    // At least 1 by 1, because a QImage with an empty side is null and cannot be painted on. The
    // old picture keeps its place at the top left, unscaled: going from 100x80 to 120x60 fills 20
    // new columns with the back colour and loses the bottom 20 rows.
    const QSize want = widget->size().expandedTo(QSize(1, 1));
    if (persistent.image().size() == want) return;
    QImage grown(want, QImage::Format_RGB32);
    grown.fill(back);
    {
        // The painter must end before the image is moved into the canvas, hence the inner block.
        QPainter p(&grown);
        p.drawImage(0, 0, persistent.image());
    }
    persistent.reset(std::move(grown));
    // The transient image has the old size; the next drawing copies a new one from the fitted
    // persistent image.
    transient.reset();
}

Canvas* WindowSurface::drawing_canvas() {
    fit();
    if (persistent_on) {
        transient.reset();  // the picture shows the persistent image again
        return &persistent;
    }
    // The first drawing with persistence off starts from a copy of the persistent image, and later
    // ones add to that copy. The persistent image stays as it was, ready to show again when the
    // transient is discarded.
    if (!transient) transient = std::make_unique<Canvas>(persistent.image().copy());
    return transient.get();
}

void WindowSurface::drew() {
    // Many drawings share one repaint request: the flag stays set until paintEvent clears it.
    if (update_pending || !widget) return;
    update_pending = true;
    widget->update();
}

void WindowSurface::discard_transient() { transient.reset(); }

QImage WindowSurface::shown() {
    fit();
    // Deep copies, so the caller's image does not change with later drawing.
    return transient ? transient->image().copy() : persistent.image().copy();
}

}  // namespace gdi::detail

struct PictureBox::State {
    std::shared_ptr<gdi::detail::WindowSurface> surface;
    Handle dc = kNoHandle;
    Handle window = kNoHandle;
    QColor back = Qt::white;

    // The kept picture and what it was kept with.
    struct Kept {
        std::vector<int64_t> key;
        QImage image;
        QRgb back = 0;
        gdi::detail::DcSnapshot dc;
    };
    std::optional<Kept> kept;
    std::optional<gdi::detail::DcSnapshot> keeping;  // noted by begin_keep
};

namespace {

QImage blank(QSize size, const QColor& colour) {
    QImage img(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    img.fill(colour.rgb() | 0xFF000000u);
    return img;
}

}  // namespace

PictureBox::PictureBox(QWidget* parent) : QWidget(parent), state_(new State) {
    // Qt no longer clears the background before a paint, so paintEvent has to cover the whole
    // rectangle it is given.
    setAttribute(Qt::WA_OpaquePaintEvent);
    state_->surface = std::make_shared<gdi::detail::WindowSurface>();
    state_->surface->widget = this;
    state_->surface->persistent.reset(blank(size(), state_->back));
    state_->dc = gdi::detail::create_window_dc(state_->surface);
    // The hook holds the surface weakly, so it neither keeps it alive nor touches it once it is
    // gone.
    std::weak_ptr<gdi::detail::WindowSurface> weak = state_->surface;
    state_->window = window::detail::register_widget_with_hook(this, [weak] {
        if (auto s = weak.lock()) s->discard_transient();
    });
}

PictureBox::~PictureBox() {
    gdi::detail::delete_window_dc(state_->dc);
    // Others may still share the surface. With no widget, its fit and drew do nothing instead of
    // reaching a destroyed box.
    state_->surface->widget = nullptr;
    state_->surface->transient.reset();
    state_->surface->persistent.end();
    delete state_;
}

Handle PictureBox::hdc() const { return state_->dc; }
Handle PictureBox::hwnd() const { return state_->window; }

void PictureBox::set_persistent(bool on) { state_->surface->persistent_on = on; }
bool PictureBox::persistent() const { return state_->surface->persistent_on; }

void PictureBox::clear() {
    auto& s = *state_->surface;
    s.transient.reset();
    s.persistent.reset(blank(size(), state_->back));
    update();
}

void PictureBox::set_back_colour(QColor colour) {
    state_->back = colour;
    // The colour is held twice, here for the area fit adds and in state_ for clear and paintEvent;
    // the two must change together.
    state_->surface->back = colour.rgb() | 0xFF000000u;
    clear();  // setting the colour clears the picture to it
}

QColor PictureBox::back_colour() const { return state_->back; }

QImage PictureBox::shown_image() const { return state_->surface->shown(); }  // fits the image first

void PictureBox::begin_keep() { state_->keeping = gdi::detail::dc_snapshot(state_->dc); }

void PictureBox::keep_picture(std::vector<int64_t> key) {
    state_->kept.reset();
    std::optional<gdi::detail::DcSnapshot> before;
    // The swap uses up the snapshot, so each keep needs its own begin_keep. The earlier kept
    // picture is gone even when this one is refused.
    before.swap(state_->keeping);
    const std::optional<gdi::detail::DcSnapshot> now = gdi::detail::dc_snapshot(state_->dc);
    // Showing a kept picture brings back pixels only. A drawing that left the device context in
    // another state is therefore not kept, since skipping it later would lose that change.
    if (!before || !now || !gdi::detail::same_state(*before, *now)) return;
    auto& s = *state_->surface;
    // Fitted first, so that the kept size is the one show_kept compares with the widget's.
    s.fit();
    state_->kept = State::Kept{std::move(key), s.persistent.image().copy(), state_->back.rgb(), *now};
}

bool PictureBox::show_kept(const std::vector<int64_t>& key) {
    if (!state_->kept) return false;
    const State::Kept& k = *state_->kept;
    const std::optional<gdi::detail::DcSnapshot> now = gdi::detail::dc_snapshot(state_->dc);
    // Everything the picture depended on must match; one kept at 300x200 is refused at 301x200. On
    // false nothing has changed and the caller has to draw.
    if (k.key != key || k.back != state_->back.rgb() || k.image.size() != size().expandedTo(QSize(1, 1)) ||
        !now || !gdi::detail::same_state(k.dc, *now))
        return false;
    auto& s = *state_->surface;
    s.transient.reset();
    gdi::detail::Canvas& c = s.persistent;
    if (c.image().size() == k.image.size() && c.image().format() == k.image.format()) {
        // Copied row by row into the image the painter is open on.
        c.prepare_direct();
        // RGB32 takes 4 bytes a pixel, so a row 300 pixels wide copies 1200 bytes.
        const size_t bytes = static_cast<size_t>(k.image.width()) * 4;
        for (int y = 0; y < k.image.height(); ++y) std::memcpy(c.row(y), k.image.constScanLine(y), bytes);
    } else {
        c.reset(k.image.copy());
    }
    update();
    return true;
}

void PictureBox::drop_kept() {
    state_->kept.reset();
    // This also cancels a keep that has begun: a keep_picture that follows finds no snapshot and
    // keeps nothing.
    state_->keeping.reset();
}

void PictureBox::paintEvent(QPaintEvent* event) {
    auto& s = *state_->surface;
    // Cleared before painting, so that any drawing after this point asks for a repaint of its own.
    s.update_pending = false;
    s.fit();
    QPainter p(this);
    const QImage& img = s.transient ? s.transient->image() : s.persistent.image();
    p.drawImage(event->rect().topLeft(), img, event->rect());
    if (!img.rect().contains(event->rect())) {
        // Only the part outside the image is filled, so the picture just drawn is not painted
        // over.
        p.setClipRegion(QRegion(event->rect()).subtracted(img.rect()));
        p.fillRect(event->rect(), state_->back);
    }
}

void PictureBox::resizeEvent(QResizeEvent* event) {
    state_->surface->fit();
    QWidget::resizeEvent(event);
}

}  // namespace platform
