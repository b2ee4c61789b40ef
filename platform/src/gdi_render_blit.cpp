// The raster back end's pixels and blits: set pixel, and bit-blt and
// stretch-blt with the raster operations (nearest neighbour).
#include <algorithm>

#include "gdi_render.h"

namespace platform::gdi::detail {

// Writes pixels straight into the canvas's rows, one at a time or as a rectangle that combines
// pattern, source and destination. Both entry points clip to the canvas before they call
// prepare_direct and take row pointers, so no column or row outside it is indexed. A blit first
// works out which operands its raster code depends on, then goes down the clipped rows: it finds
// the source row, and either copies it as it is or samples the brush and calls rop3 at each
// column.
void render_set_pixel(Canvas& c, int64_t x, int64_t y, Colour colour) {
    if (x < 0 || y < 0 || x >= c.width() || y >= c.height()) return;
    c.prepare_direct();
    c.row(static_cast<int>(y))[x] = to_pixel(colour);
}

namespace {

// Ternary raster operation over pattern, source and destination bits.
inline uint32_t rop3(uint32_t code, uint32_t pat, uint32_t src, uint32_t dst) {
    // Bit k of the code is the result where the pattern bit is k & 4, the source bit k & 2 and the
    // destination bit k & 1. Each set bit adds its term for all 32 bits at once: 0xCC sets k = 2,
    // 3, 6 and 7, which together give the source.
    uint32_t r = 0;
    for (int k = 0; k < 8; ++k) {
        if (!(code >> k & 1u)) continue;
        r |= ((k & 4) ? pat : ~pat) & ((k & 2) ? src : ~src) & ((k & 1) ? dst : ~dst);
    }
    return r | 0xFF000000u;
}

}  // namespace

void render_blit(Canvas& c, int64_t x, int64_t y, int64_t w, int64_t h, const QImage* source, int64_t sx,
                 int64_t sy, int64_t sw, int64_t sh, uint32_t rop, const BrushData* brush) {
    if (w <= 0 || h <= 0) return;
    const uint32_t code = (rop >> 16) & 0xFFu;
    // An operand matters only if flipping its bit of k changes the result. For 0x5A both sides
    // here are 0x12, so no source is needed, while its halves 5 and A differ on the next line, so
    // the pattern is.
    const bool uses_source = ((code >> 2) & 0x33u) != (code & 0x33u);
    const bool uses_pattern = ((code >> 4) & 0x0Fu) != (code & 0x0Fu);
    if (uses_source && (!source || source->isNull() || sw <= 0 || sh <= 0)) return;
    // Destination pixels on the canvas.
    const int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
    const int64_t x1 = std::min<int64_t>(x + w, c.width()), y1 = std::min<int64_t>(y + h, c.height());
    if (x0 >= x1 || y0 >= y1) return;
    Style ground;
    BrushSampler pat(uses_pattern ? brush : nullptr, ground);
    // This constructor does not see the canvas, so the row phase is set by hand; the brush keeps
    // its real colours even on a symbolic canvas.
    pat.row_phase = c.pattern_row();
    c.prepare_direct();
    const bool same_size = sw == w && sh == h;
    for (int64_t dy = y0; dy < y1; ++dy) {
        uint32_t* line = c.row(static_cast<int>(dy));
        const uint32_t* src_line = nullptr;
        if (uses_source) {
            // Counted from y and not from the clipped y0, so clipping does not shift the picture.
            // With h = 4 and sh = 2, rows 0 to 3 take source rows 0, 0, 1, 1.
            const int64_t row = sy + (same_size ? dy - y : ((dy - y) * sh) / h);
            if (row < 0 || row >= source->height()) continue;
            src_line = reinterpret_cast<const uint32_t*>(source->constScanLine(static_cast<int>(row)));
        }
        if (code == 0xCC && same_size) {  // plain copy: the row as it is
            // Source column 0 lands on x - sx: with x = 10 and sx = -3 the copy starts at 13.
            // Columns without a source pixel keep what they had.
            int64_t from = std::max<int64_t>(x0, x - sx), to = std::min<int64_t>(x1, x - sx + source->width());
            for (int64_t dx = from; dx < to; ++dx) line[dx] = src_line[sx + dx - x] | 0xFF000000u;
            continue;
        }
        for (int64_t dx = x0; dx < x1; ++dx) {
            uint32_t s = 0;
            if (uses_source) {
                const int64_t col = sx + (same_size ? dx - x : ((dx - x) * sw) / w);
                if (col < 0 || col >= source->width()) continue;
                s = src_line[col];
            }
            uint32_t p = 0;
            // sample stores the ground colour even when it returns false, so p is cleared again: a
            // missing brush or a transparent hatch's gap counts as pattern bits of 0, and the
            // pixel is still combined.
            if (uses_pattern && !pat.sample(static_cast<int>(dx), static_cast<int>(dy), p)) p = 0;
            line[dx] = rop3(code, p, s, line[dx]);
        }
    }
}

}  // namespace platform::gdi::detail
