#pragma once
// Inside the raster back end: what its parts (thin pens, fills, text, blits,
// wide pens) share. Each part has its own file: gdi_render.cpp (canvas, mix
// modes, hatches and the polyline entry points), gdi_render_thin.cpp,
// gdi_render_fill.cpp, gdi_render_text.cpp, gdi_render_blit.cpp and the
// gdi_render_wide*.cpp files.
#include <QPolygonF>
#include <algorithm>

#include "gdi_internal.h"
#include "gdi_kept_view.h"

namespace platform::gdi::detail {

// The tile index of device coordinate v in a tile n pixels long: tiles repeat
// from the device's (0, 0) both ways.
inline int tile_index(int v, int n) {
    const int r = v % n;
    return r < 0 ? r + n : r;
}

// Where a brush puts its colour at device pixel (x, y); false = leave the pixel.
// This is the one definition of a brush's pixels: RowFiller fills whole runs
// of them faster and must put the same pixels.
struct BrushSampler {
    BrushKind kind = BrushKind::Null;
    uint32_t colour = 0;
    uint32_t ground = 0;
    bool opaque = false;
    const uint8_t* hatch = nullptr;
    const QImage* pattern = nullptr;
    int row_phase = 0;  // added to a row before it is looked up in a hatch or pattern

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
    // On a kept view's canvas a pattern or hatch paints its tag (gdi_kept_view.h).
    BrushSampler(const BrushData* b, const Style& s, const Canvas& c) : BrushSampler(b, s) {
        row_phase = c.pattern_row();
        if (c.symbolic() && (kind == BrushKind::Hatch || kind == BrushKind::Pattern)) {
            colour = c.symbolic()->tag_of(*b, s);
            kind = BrushKind::Solid;
        }
    }

    bool sample(int x, int y, uint32_t& out) const {
        switch (kind) {
        case BrushKind::Solid: out = colour; return true;
        case BrushKind::Hatch:
            if (hatch[(y + row_phase) & 7] & (0x80 >> (x & 7))) {
                out = colour;
                return true;
            }
            out = ground;
            return opaque;
        case BrushKind::Pattern: {
            const int w = pattern->width(), h = pattern->height();
            const auto* line = reinterpret_cast<const uint32_t*>(pattern->constScanLine(tile_index(y + row_phase, h)));
            out = line[tile_index(x, w)] | 0xFF000000u;
            return true;
        }
        default: return false;
        }
    }
};

// The brush for QPainter in copy mode: solid colour or a texture whose pixels
// line up with the device's (0, 0) (the painter is never translated; a band's
// painter moves the brush's origin to the surface's row 0).
QBrush qt_brush(const BrushData& b, const Style& s);

inline bool brush_paints(const BrushData* b) { return b && b->kind != BrushKind::Null; }

inline bool pen_draws(const Style& s) { return s.pen && s.pen->style != PenNull && s.mix != MixNop; }

// Calls `f` with the raster operation of `mix` as a function object
// (pen, dest) -> pixel, so that a loop over pixels is compiled once for each
// operation instead of choosing the operation at every pixel. Unknown modes
// copy the pen, as apply_mix does.
inline constexpr uint32_t kAlpha = 0xFF000000u;  // the alpha byte of an RGB32 pixel

template <class F>
decltype(auto) with_mix(int32_t mix, F&& f) {
    switch (mix) {
    case MixBlack: return f([](uint32_t, uint32_t) { return kAlpha; });
    case MixNotMergePen: return f([](uint32_t p, uint32_t d) { return ~(p | d) | kAlpha; });
    case MixMaskNotPen: return f([](uint32_t p, uint32_t d) { return (~p & d) | kAlpha; });
    case MixNotCopyPen: return f([](uint32_t p, uint32_t) { return ~p | kAlpha; });
    case MixMaskPenNot: return f([](uint32_t p, uint32_t d) { return (p & ~d) | kAlpha; });
    case MixNot: return f([](uint32_t, uint32_t d) { return ~d | kAlpha; });
    case MixXorPen: return f([](uint32_t p, uint32_t d) { return (p ^ d) | kAlpha; });
    case MixNotMaskPen: return f([](uint32_t p, uint32_t d) { return ~(p & d) | kAlpha; });
    case MixMaskPen: return f([](uint32_t p, uint32_t d) { return (p & d) | kAlpha; });
    case MixNotXorPen: return f([](uint32_t p, uint32_t d) { return ~(p ^ d) | kAlpha; });
    case MixNop: return f([](uint32_t, uint32_t d) { return d | kAlpha; });
    case MixMergeNotPen: return f([](uint32_t p, uint32_t d) { return ~p | d | kAlpha; });
    case MixMergePen: return f([](uint32_t p, uint32_t d) { return p | d | kAlpha; });
    case MixMergePenNot: return f([](uint32_t p, uint32_t d) { return p | ~d | kAlpha; });
    case MixWhite: return f([](uint32_t, uint32_t) { return 0xFFFFFFFFu; });
    default: return f([](uint32_t p, uint32_t) { return p | kAlpha; });  // MixCopyPen
    }
}

// A brush and mix mode set up once for a fill, which then fills runs of a row
// with what BrushSampler and apply_mix put at each pixel of them. Each row is
// resolved when first met: a pattern's or opaque hatch's row of an 8-pixel
// tile as 8 pixels (copied 8 at a time), another pattern's row as a pointer
// into the tile, a transparent hatch's row as its bits.
class RowFiller {
public:
    RowFiller(const BrushSampler& b, int32_t mix);

    // Fills pixels from..to (both included, from <= to) of device row y, whose
    // pixels start at `line`.
    void fill(uint32_t* line, int y, int from, int to) {
        if (y != y_) start_row(y);
        if (source_ == Source::None) return;
        if (copy_) fill_copy(line, from, to);
        else with_mix(mix_, [&](auto op) { fill_mixed(line, from, to, op); });
    }

private:
    enum class Source : uint8_t { None, Solid, Tile8, Tile, Dots };

    void start_row(int y);
    void fill_copy(uint32_t* line, int from, int to) const;

    template <class Op>
    void fill_mixed(uint32_t* line, int from, int to, Op op) const {
        switch (source_) {
        case Source::Solid:
            for (int x = from; x <= to; ++x) line[x] = op(colour_, line[x]);
            break;
        case Source::Tile8:
            for (int x = from; x <= to; ++x) line[x] = op(eight_[x & 7], line[x]);
            break;
        case Source::Tile:
            for (int x = from, k = tile_index(from, width_); x <= to; ++x) {
                line[x] = op(tile_row_[k] | kAlpha, line[x]);
                if (++k == width_) k = 0;
            }
            break;
        case Source::Dots:
            for_dots(from, to, [&](int x) { line[x] = op(colour_, line[x]); });
            break;
        case Source::None: break;
        }
    }

    // Calls put(x) for each column x in from..to whose bit is set in `bits_`.
    template <class Put>
    void for_dots(int from, int to, Put put) const {
        for (int i = 0; i < 8; ++i) {
            if (!(bits_ & (0x80 >> i))) continue;
            for (int x = from + ((i - from) & 7); x <= to; x += 8) put(x);
        }
    }

    // The brush.
    BrushKind kind_;
    uint32_t colour_on_;  // a hatch's lines
    uint32_t ground_;     // an opaque hatch's gaps
    bool opaque_;
    const uint8_t* hatch_;
    const uchar* tile_bits_ = nullptr;  // a pattern's pixels, rows `tile_stride_` bytes apart
    qsizetype tile_stride_ = 0;
    int width_ = 0, height_ = 0;
    int row_phase_;  // the sampler's
    int32_t mix_;
    bool copy_;
    // The row last met.
    int y_;
    Source source_ = Source::None;
    uint32_t colour_ = 0;              // Solid, Dots
    uint8_t bits_ = 0;                 // Dots: bit 0x80 >> (x & 7) set at column x
    const uint32_t* tile_row_ = nullptr;  // Tile
    uint32_t eight_[16] = {};          // Tile8: the row's pixels at columns 0..7, twice
};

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
    RowFiller filler(b, mix);
    const int w = box.width();
    for (int my = 0; my < box.height(); ++my) {
        const uchar* m = mask.constScanLine(my);
        const int y = box.top() + my;
        uint32_t* line = c.row(y);
        // The runs of covered pixels.
        for (int mx = 0; mx < w;) {
            if (m[mx] < 128) {
                ++mx;
                continue;
            }
            const int from = mx;
            while (mx < w && m[mx] >= 128) ++mx;
            filler.fill(line, y, box.left() + from, box.left() + mx - 1);
        }
    }
}

// A polyline of a pen one pixel wide, exact to the last pixel, the dashes and
// every mix mode.
void thin_polyline(Canvas& c, const Style& s, const Point* p, int32_t n, Offset off, bool closed);

}  // namespace platform::gdi::detail
