// The raster back end: the canvas, the mix modes, the hatches and the entry
// points of polylines, which pass thin pens to gdi_render_thin.cpp and wide
// ones to gdi_render_wide.cpp. The other parts are listed in gdi_render.h.
#include <QPainterPath>
#include <QTextLayout>
#include <limits>
#include <QPolygonF>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "gdi_render.h"

namespace platform::gdi::detail {

// ---- canvas ------------------------------------------------------------------
QPainter& Canvas::painter() {
    if (!painter_) {
        painter_ = std::make_unique<QPainter>(&image_);
        painter_->setRenderHint(QPainter::Antialiasing, false);
        painter_->setRenderHint(QPainter::TextAntialiasing, false);
        painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
    }
    return *painter_;
}

void Canvas::end() {
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
    bits_ = nullptr;
}

QImage Canvas::rows_view(int top, int rows) {
    prepare_direct();
    return QImage(bits_ + static_cast<ptrdiff_t>(top) * stride_, width_, rows, stride_, image_.format());
}

void Canvas::fetch_bits() {
    bits_ = image_.bits();  // never shared while painted on, so this does not copy
    stride_ = image_.bytesPerLine();
}

// ---- mixes -------------------------------------------------------------------
uint32_t apply_mix(int32_t mix, uint32_t p, uint32_t d) {
    return with_mix(mix, [&](auto op) { return op(p, d); });
}

// ---- hatches -----------------------------------------------------------------
const uint8_t* hatch_rows(int32_t hatch) {
    static const uint8_t rows[6][8] = {
        {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00},  // horizontal
        {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // vertical
        {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // falling
        {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // rising
        {0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08, 0x08},  // cross
        {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
    };
    return rows[(hatch >= 0 && hatch < 6) ? hatch : 0];
}

// ---- entry points ------------------------------------------------------------------
void render_polyline(Canvas& c, const Style& s, const Point* p, int32_t n, Offset off, bool closed) {
    if (!pen_draws(s) || n < 2 || c.width() <= 0) return;
    if (s.pen->width <= 1) thin_polyline(c, s, p, n, off, closed);
    else render_wide_polyline(c, s, p, n, off, closed);
}

void render_polylines(Canvas& c, const Style& s, const Point* p, const int32_t* counts, int32_t polylines, Offset off) {
    if (!pen_draws(s) || c.width() <= 0) return;
    if (s.pen->width > 1) return render_wide_polylines(c, s, p, counts, polylines, off);
    for (int32_t i = 0; i < polylines; p += counts[i++])
        if (counts[i] >= 2) render_polyline(c, s, p, counts[i], off, false);
}

}  // namespace platform::gdi::detail
