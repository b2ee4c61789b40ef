#pragma once
// Inside the raster back end: what its parts (thin pens, fills, text, blits,
// wide pens) share. Each part has its own file: gdi_render.cpp (canvas, mix
// modes, hatches and the polyline entry points), gdi_render_thin.cpp,
// gdi_render_fill.cpp, gdi_render_text.cpp, gdi_render_blit.cpp and the
// gdi_render_wide*.cpp files.
#include <QPolygonF>
#include <algorithm>

#include "gdi_internal.h"

namespace platform::gdi::detail {

// Where a brush puts its colour at device pixel (x, y); false = leave the pixel.
struct BrushSampler {
    BrushKind kind = BrushKind::Null;
    uint32_t colour = 0;
    uint32_t ground = 0;
    bool opaque = false;
    const uint8_t* hatch = nullptr;
    const QImage* pattern = nullptr;

    BrushSampler(const BrushData* b, const Style& s) {
        if (!b) return;
        kind = b->kind;
        colour = to_pixel(b->colour);
        ground = to_pixel(s.bk_colour);
        opaque = s.bk_mode != BkTransparent;
        if (kind == BrushKind::Hatch) hatch = hatch_rows(b->hatch);
        if (kind == BrushKind::Pattern) {
            pattern = &b->pattern;
            if (pattern->isNull()) kind = BrushKind::Null;
        }
    }

    bool sample(int x, int y, uint32_t& out) const {
        switch (kind) {
        case BrushKind::Solid: out = colour; return true;
        case BrushKind::Hatch:
            if (hatch[y & 7] & (0x80 >> (x & 7))) {
                out = colour;
                return true;
            }
            out = ground;
            return opaque;
        case BrushKind::Pattern: {
            const int w = pattern->width(), h = pattern->height();
            const auto* line = reinterpret_cast<const uint32_t*>(pattern->constScanLine(y % h));
            out = line[x % w] | 0xFF000000u;
            return true;
        }
        default: return false;
        }
    }
};

// The brush for QPainter in copy mode: solid colour or a texture whose pixels
// line up with the device's (0, 0) (the painter is never translated).
QBrush qt_brush(const BrushData& b, const Style& s);

inline bool brush_paints(const BrushData* b) { return b && b->kind != BrushKind::Null; }

inline bool pen_draws(const Style& s) { return s.pen && s.pen->style != PenNull && s.mix != MixNop; }

// Fills pixels from..to (both included) of row y with the brush.
inline void fill_row(uint32_t* line, int y, int from, int to, const BrushSampler& b, int32_t mix) {
    if (b.kind == BrushKind::Solid && mix == MixCopyPen) {
        std::fill(line + from, line + to + 1, b.colour);
        return;
    }
    for (int x = from; x <= to; ++x) {
        uint32_t src;
        if (b.sample(x, y, src)) line[x] = mix == MixCopyPen ? src : apply_mix(mix, src, line[x]);
    }
}

// Fills the pixels of `r` (device, right and bottom excluded) with the brush.
void fill_rect_pixels(Canvas& c, const BrushSampler& b, int32_t mix, QRect r);

// Paints a shape through a coverage mask: `draw` paints the shape (white, no
// antialiasing) on a painter whose origin is the device's pixel `box.topLeft()`.
template <class Draw>
void fill_through_mask(Canvas& c, const BrushSampler& b, int32_t mix, QRect box, Draw draw) {
    box = box.intersected(c.rect());
    if (box.isEmpty() || b.kind == BrushKind::Null || mix == MixNop) return;
    QImage mask(box.size(), QImage::Format_Alpha8);
    if (mask.isNull()) return;
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.translate(-box.left(), -box.top());
        draw(p);
    }
    c.prepare_direct();
    for (int my = 0; my < box.height(); ++my) {
        const uchar* m = mask.constScanLine(my);
        const int y = box.top() + my;
        uint32_t* line = c.row(y);
        for (int mx = 0; mx < box.width(); ++mx) {
            if (m[mx] < 128) continue;
            const int x = box.left() + mx;
            uint32_t src;
            if (b.sample(x, y, src)) line[x] = apply_mix(mix, src, line[x]);
        }
    }
}

// A polyline of a pen one pixel wide, exact to the last pixel, the dashes and
// every mix mode.
void thin_polyline(Canvas& c, const Style& s, const Point* p, int32_t n, Offset off, bool closed);

}  // namespace platform::gdi::detail
