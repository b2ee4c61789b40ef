// The raster back end's thin pens: rasterised pixel by pixel, so the last
// pixel, the dash lengths and every mix mode are exact.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>

#include "gdi_render.h"

namespace platform::gdi::detail {

namespace {

// ---- thin pens -----------------------------------------------------------------
struct Dash {
    std::array<bool, 24> on{};
    int length = 0;  // 0 = solid
};

const Dash& dash_of(int32_t style) {
    static const std::array<Dash, 5> dashes = [] {
        std::array<Dash, 5> d{};
        auto make = [](std::initializer_list<int> runs) {
            Dash x;
            bool on = true;
            for (int run : runs) {
                for (int i = 0; i < run; ++i) x.on[x.length++] = on;
                on = !on;
            }
            return x;
        };
        d[PenDash] = make({18, 6});
        d[PenDot] = make({3, 3});
        d[PenDashDot] = make({9, 6, 3, 6});
        d[PenDashDotDot] = make({9, 3, 3, 3, 3, 3});
        return d;
    }();
    return dashes[(style >= PenDash && style <= PenDashDotDot) ? style : 0];
}

int64_t floor_div(__int128 a, int64_t b) {  // b > 0
    __int128 q = a / b;
    if ((a % b) != 0 && a < 0) --q;
    return static_cast<int64_t>(q);
}

// Visits `count` (at least 1) pixels of a solid segment from `at` on, as
// offsets into the canvas: one major step apart, plus a minor step whenever
// the error term r (starting below den) reaches den. The branch on the error
// term runs faster than the branch-free forms: their dependency chain through
// r is longer than what the mispredictions of slanted lines cost.
template <class Put>
inline void walk_pixels(ptrdiff_t at, ptrdiff_t step_major, ptrdiff_t step_minor, int64_t r, int64_t inc, int64_t den,
                        int64_t count, Put put) {
    put(at);
    for (int64_t n = count - 1; n > 0; --n) {
        at += step_major;
        r += inc;
        if (r >= den) r -= den, at += step_minor;
        put(at);
    }
}

inline void solid_pixels(uint32_t* px, ptrdiff_t step_major, ptrdiff_t step_minor, int64_t r, int64_t inc,
                         int64_t den, int64_t count, uint32_t colour) {
    walk_pixels(0, step_major, step_minor, r, inc, den, count, [=](ptrdiff_t at) { px[at] = colour; });
}

// The pixels of a segment (without its last), as offsets from `at`, its
// start, on a canvas of rows `stride` pixels long.
template <class Put>
inline void walk_segment(ptrdiff_t at, ptrdiff_t stride, int64_t dx, int64_t dy, Put put) {
    const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const bool xmajor = adx >= ady;
    const int64_t amaj = xmajor ? adx : ady, amin = xmajor ? ady : adx;
    if (amaj == 0) return;
    const ptrdiff_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -stride : stride;
    walk_pixels(at, xmajor ? sx : sy, xmajor ? sy : sx, amaj - 1, 2 * amin, 2 * amaj, amaj, put);
}

// The pixels of every segment of up to kReach steps, as offsets from its
// start, for rows of one length (one table a canvas, about 18 KB): a short solid segment in copy mode becomes a
// fixed run of stores with no loop. A segment of fewer pixels than its run
// fills the remaining slots with its first pixel, set again in the same colour.
class ShortSegments {
public:
    static constexpr int kReach = 10;
    static constexpr int kSlots = 10;

    // Draws the segment from px by (dx, dy), solid, in copy mode and without
    // its last pixel, every pixel on the canvas: a short one from the table, a
    // longer one walked.
    void draw(uint32_t* px, ptrdiff_t stride, int64_t dx, int64_t dy, uint32_t colour) const {
        if (static_cast<uint64_t>(dx + kReach) > 2 * kReach || static_cast<uint64_t>(dy + kReach) > 2 * kReach) {
            walk_segment(0, stride, dx, dy, [=](ptrdiff_t at) { px[at] = colour; });
            return;
        }
        const size_t k = static_cast<size_t>((dy + kReach) * kSide + (dx + kReach));
        const int32_t* o = table_[k].offsets;
        // Unrolled, a fixed count of stores by the segment's length: 4, 8 or
        // kSlots (the slots past its pixels repeat its start); none for a
        // segment of no length.
        switch (stores_[k]) {
        case 4:
            for (int i = 0; i < 4; ++i) px[o[i]] = colour;
            break;
        case 8:
            for (int i = 0; i < 8; ++i) px[o[i]] = colour;
            break;
        case kSlots:
            for (int i = 0; i < kSlots; ++i) px[o[i]] = colour;
            break;
        default:
            break;
        }
    }
    // Draws the polyline of n points from `first`, the pixel of p[0], each
    // segment as draw() does (closed: back to the first point too).
    void draw_polyline(uint32_t* first, ptrdiff_t stride, const Point* p, int32_t n, bool closed, uint32_t colour) const {
        uint32_t* px = first;
        for (int32_t i = 0; i + 1 < n; ++i) {
            const int64_t dx = int64_t{p[i + 1].x} - p[i].x, dy = int64_t{p[i + 1].y} - p[i].y;
            draw(px, stride, dx, dy, colour);
            px += dy * stride + dx;
        }
        if (closed && n > 2) draw(px, stride, int64_t{p[0].x} - p[n - 1].x, int64_t{p[0].y} - p[n - 1].y, colour);
    }
    // The table for rows of `stride` pixels, made again when the length changes.
    const ShortSegments& for_stride(ptrdiff_t stride) {
        if (stride != stride_) build(stride);
        return *this;
    }

private:
    static constexpr int kSide = 2 * kReach + 1;
    struct Entry {
        int32_t offsets[kSlots];
    };
    Entry table_[kSide * kSide]{};
    uint8_t stores_[kSide * kSide]{};  // the stores of each entry: 0, 4, 8 or kSlots
    ptrdiff_t stride_ = 0;             // 0: not made yet

    void build(ptrdiff_t stride) {
        stride_ = stride;
        for (int dy = -kReach; dy <= kReach; ++dy)
            for (int dx = -kReach; dx <= kReach; ++dx) {
                const int k = (dy + kReach) * kSide + (dx + kReach);
                Entry& e = table_[k];
                int n = 0;
                walk_segment(0, stride, dx, dy, [&](ptrdiff_t at) { e.offsets[n++] = static_cast<int32_t>(at); });
                for (int i = n; i < kSlots; ++i) e.offsets[i] = 0;  // the start, set again
                stores_[k] = static_cast<uint8_t>(n == 0 ? 0 : n <= 4 ? 4 : n <= 8 ? 8 : kSlots);
            }
    }
};

// Canvases smaller than this draw their segments the general way: the table
// would cost more to build than it saves there (pattern tiles, test bitmaps).
constexpr int64_t kTablePixels = 64 * 64;

// The canvas's table of short segments, made at its first solid thin line;
// null on a small canvas.
ShortSegments* short_segments(Canvas& c) {
    if (int64_t{c.width()} * c.height() < kTablePixels) return nullptr;
    std::shared_ptr<void>& slot = c.caches().thin;
    if (!slot) slot = std::make_shared<ShortSegments>();
    return static_cast<ShortSegments*>(slot.get());
}

// A canvas that small figures are placed on: its pixel (0, 0), row length and
// size, and the offset from the figures' coordinates to its pixels.
struct FigureCanvas {
    uint32_t* base;
    ptrdiff_t stride;
    int64_t width, height;
    Offset off;
    // Whether the size and the offset are below 2^29: then a point's
    // coordinates plus the offset, worked modulo 2^32, are on the canvas
    // exactly when they are in fact (holds_all).
    bool lanes;

    FigureCanvas(uint32_t* b, ptrdiff_t s, int64_t w, int64_t h, Offset o)
        : base(b), stride(s), width(w), height(h), off(o) {
        constexpr int64_t kSmall = int64_t{1} << 29;
        const auto ox = static_cast<uint32_t>(o.x), oy = static_cast<uint32_t>(o.y);
        const auto w32 = static_cast<uint32_t>(w), h32 = static_cast<uint32_t>(h);
        offsets_ = PointLanes{ox, oy, ox, oy};
        sizes_ = PointLanes{w32, h32, w32, h32};
        lanes = (w < kSmall) & (h < kSmall) & (o.x > -kSmall) & (o.x < kSmall) & (o.y > -kSmall) & (o.y < kSmall);
    }

    // Whether every one of the n points lies on the canvas.
    bool holds(const Point* p, size_t n) const {
        const auto w = static_cast<uint64_t>(width), h = static_cast<uint64_t>(height);
        bool on = true;  // without a branch a point: the figures are small
        for (size_t k = 0; k < n; ++k)
            on &= (static_cast<uint64_t>(p[k].x + off.x) < w) & (static_cast<uint64_t>(p[k].y + off.y) < h);
        return on;
    }
    // holds(p, n), two points at a time where the canvas has lanes.
    bool holds_all(const Point* p, int32_t n) const {
        if (!lanes) return holds(p, static_cast<size_t>(n));
        const bool on = all_below(p, n, offsets_, sizes_);
        assert(on == holds(p, static_cast<size_t>(n)));  // exact modulo 2^32 on a canvas with lanes
        return on;
    }
    // The pixel of a point on the canvas.
    uint32_t* pixel(const Point& q) const {
        assert(holds(&q, 1));
        return base + (q.y + off.y) * stride + (q.x + off.x);
    }

private:
    // The offset and the size, modulo 2^32, for two points at a time.
    PointLanes offsets_, sizes_;
};

// A solid polyline in copy mode whose vertices all lie on the canvas (the
// usual outline of short segments): every pixel does too, so each segment goes
// straight to the table of short segments or the pixel loop. False, drawing
// nothing, when a vertex is off the canvas.
bool solid_polyline_on_canvas(Canvas& c, uint32_t colour, const Point* p, int32_t n, Offset off, bool closed) {
    uint32_t* base = c.row(0);
    const ptrdiff_t stride = c.stride_pixels();
    const FigureCanvas canvas{base, stride, c.width(), c.height(), off};
    if (!canvas.holds_all(p, n)) return false;
    ShortSegments* table = short_segments(c);
    if (!table) return false;
    table->for_stride(stride).draw_polyline(canvas.pixel(p[0]), stride, p, n, closed, colour);
    return true;
}

struct ThinPen {
    Canvas* canvas;
    int w, h;
    int32_t mix;
    uint32_t colour, ground;
    bool gaps;  // opaque background: gaps in the ground colour
    const Dash* dash;
    int64_t phase = 0;  // pixels of the pattern used so far

    void plot(int x, int y, bool on) {
        uint32_t& d = canvas->row(y)[x];
        const uint32_t src = on ? colour : ground;
        d = mix == MixCopyPen ? src : apply_mix(mix, src, d);
    }

    // The pixels 0 .. steps - 1 of a segment that lies on the canvas (amaj and
    // amin: its extents along the major and the minor axis).
    inline __attribute__((always_inline)) void inside(int64_t x0, int64_t y0, int64_t amaj, int64_t amin, bool xmajor, int64_t sx, int64_t sy,
                int64_t steps) {
        // Pixel i lies i steps along the major axis and round(i amin / amaj)
        // along the minor one: with no more steps than the major extent, every
        // pixel stays within the box of the two ends, which are on the canvas.
        assert(steps <= amaj && amin <= amaj && x0 >= 0 && y0 >= 0 && x0 < canvas->width() && y0 < canvas->height());
        const ptrdiff_t stride = canvas->stride_pixels();
        const ptrdiff_t step_major = xmajor ? sx : sy * stride;
        const ptrdiff_t step_minor = xmajor ? sy * stride : sx;
        uint32_t* px = canvas->row(static_cast<int>(y0)) + x0;
        const int64_t den = 2 * amaj, inc = 2 * amin;
        int64_t r = amaj - 1;
        const int dl = dash->length;
        if (dl == 0 && mix == MixCopyPen) {
            solid_pixels(px, step_major, step_minor, r, inc, den, steps, colour);
            return;
        }
        int pos = dl ? static_cast<int>(phase % dl) : 0;
        for (int64_t n = steps - 1;; --n) {
            const bool on = dl == 0 || dash->on[pos];
            if (on || gaps) {
                const uint32_t src = on ? colour : ground;
                *px = mix == MixCopyPen ? src : apply_mix(mix, src, *px);
            }
            if (dl && ++pos == dl) pos = 0;
            if (n == 0) break;
            px += step_major;
            r += inc;
            if (r >= den) r -= den, px += step_minor;
        }
        phase = dl ? (phase + steps) % dl : phase + steps;
    }

    // One segment without its last pixel; the pattern runs on into the next.
    void segment(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
        const int64_t dx = x1 - x0, dy = y1 - y0;
        const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
        const int64_t steps = std::max(adx, ady);
        if (steps == 0) return;
        // Every pixel lies within the box of the two ends: a segment wholly
        // beside the canvas (most of a long line's, in a band of a tall
        // surface) only moves the pattern on.
        if ((x0 < 0 && x1 < 0) || (y0 < 0 && y1 < 0) || (x0 >= w && x1 >= w) || (y0 >= h && y1 >= h)) {
            phase += steps;
            if (dash->length) phase %= dash->length;
            return;
        }
        const bool xmajor = adx >= ady;
        const int64_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
        const int64_t major0 = xmajor ? x0 : y0;
        const int64_t smaj = xmajor ? sx : sy;
        const int64_t limit = xmajor ? w : h;
        // Pixels i in [first, last] have their major coordinate on the canvas.
        int64_t first, last;
        if (smaj > 0) {
            first = std::max<int64_t>(0, -major0);
            last = std::min<int64_t>(steps - 1, limit - 1 - major0);
        } else {
            first = std::max<int64_t>(0, major0 - (limit - 1));
            last = std::min<int64_t>(steps - 1, major0);
        }
        if (x0 >= 0 && x0 < w && y0 >= 0 && y0 < h && x1 >= 0 && x1 < w && y1 >= 0 && y1 < h) {
            // Both ends on the canvas, so is every pixel between them.
            inside(x0, y0, xmajor ? adx : ady, xmajor ? ady : adx, xmajor, sx, sy, steps);
            return;
        }
        const int64_t amaj = xmajor ? adx : ady, amin = xmajor ? ady : adx;
        const int64_t minor0 = xmajor ? y0 : x0;
        const int64_t smin = xmajor ? sy : sx;
        const int64_t minor_limit = xmajor ? h : w;
        // Minor offset of pixel i: round(i * amin / amaj), an exact half towards the start.
        const int64_t den = 2 * amaj;
        if (first <= last) {
            // Pixels whose minor coordinate is on the canvas too: that offset
            // only grows along the segment, so they are one run of i, found
            // by halving (a band of a tall surface meets only a few rows of
            // the lines that cross it).
            const bool small = last < (int64_t{1} << 30) && amin < (int64_t{1} << 30);  // 2 i amin fits in 63 bits
            const auto offset_at = [&](int64_t i) {
                return small ? (2 * i * amin + amaj - 1) / den
                             : floor_div(static_cast<__int128>(2) * i * amin + amaj - 1, den);
            };
            const int64_t low = smin > 0 ? -minor0 : minor0 - (minor_limit - 1);  // offsets on the canvas
            const int64_t high = smin > 0 ? minor_limit - 1 - minor0 : minor0;
            if (offset_at(first) < low) {  // the first i at least `low`
                int64_t a = first, b = last + 1;
                while (a < b) {
                    const int64_t mid = a + (b - a) / 2;
                    if (offset_at(mid) < low) a = mid + 1;
                    else b = mid;
                }
                first = a;
            }
            if (first <= last && offset_at(last) > high) {  // the last i at most `high`
                int64_t a = first - 1, b = last;
                while (a < b) {
                    const int64_t mid = b - (b - a) / 2;
                    if (offset_at(mid) > high) b = mid - 1;
                    else a = mid;
                }
                last = a;
            }
        }
        if (first <= last) {
            int64_t q = 0, r = amaj - 1;  // pixel 0
            if (first > 0) {  // the first pixel on the canvas, computed in 128 bits
                const __int128 num0 = static_cast<__int128>(2) * first * amin + amaj - 1;
                q = floor_div(num0, den);
                r = static_cast<int64_t>(num0 - static_cast<__int128>(q) * den);
            }
            const int64_t inc = 2 * amin;
            int64_t major = major0 + first * smaj;
            const int dl = dash->length;
            int pos = dl ? static_cast<int>((phase + first) % dl) : 0;
            // The minor coordinate only grows (or only shrinks) along the
            // segment: when both ends are on the canvas every pixel is.
            const int64_t minor_first = minor0 + smin * q;
            const int64_t q_last = (last < (int64_t{1} << 30) && amin < (int64_t{1} << 30))
                                       ? (2 * last * amin + amaj - 1) / den
                                       : floor_div(static_cast<__int128>(2) * last * amin + amaj - 1, den);
            const int64_t minor_last = minor0 + smin * q_last;
            if (minor_first >= 0 && minor_first < minor_limit && minor_last >= 0 && minor_last < minor_limit) {
                const ptrdiff_t stride = canvas->stride_pixels();
                const ptrdiff_t step_major = xmajor ? smaj : smaj * stride;
                const ptrdiff_t step_minor = xmajor ? smin * stride : smin;
                uint32_t* px = xmajor ? canvas->row(static_cast<int>(minor_first)) + major
                                      : canvas->row(static_cast<int>(major)) + minor_first;
                int64_t n = last - first;
                if (dl == 0 && mix == MixCopyPen) {
                    solid_pixels(px, step_major, step_minor, r, inc, den, n + 1, colour);
                } else {
                    for (;;) {
                        const bool on = dl == 0 || dash->on[pos];
                        if (on || gaps) {
                            const uint32_t src = on ? colour : ground;
                            *px = mix == MixCopyPen ? src : apply_mix(mix, src, *px);
                        }
                        if (dl && ++pos == dl) pos = 0;
                        if (n-- == 0) break;
                        px += step_major;
                        r += inc;
                        if (r >= den) r -= den, px += step_minor;
                    }
                }
                phase += steps;
                if (dash->length) phase %= dash->length;
                return;
            }
            for (int64_t i = first; i <= last; ++i) {
                const int64_t minor = minor0 + smin * q;
                const bool on = dl == 0 || dash->on[pos];
                if (minor >= 0 && minor < minor_limit && (on || gaps)) {
                    if (xmajor) plot(static_cast<int>(major), static_cast<int>(minor), on);
                    else plot(static_cast<int>(minor), static_cast<int>(major), on);
                }
                major += smaj;
                r += inc;
                while (r >= den) r -= den, ++q;
                if (dl && ++pos == dl) pos = 0;
            }
        }
        phase += steps;
        if (dash->length) phase %= dash->length;
    }
};

// Thin pens other than a solid one in copy mode on the canvas: dashes, mixes
// and lines that leave the canvas. Kept out of line, so that the quick path of
// thin_polyline sets up no frame for the pattern state.
__attribute__((noinline)) void general_thin_polyline(Canvas& c, const Style& s, const Point* p, int32_t n, Offset off,
                                                     bool closed) {
    const PenData& pen = *s.pen;
    const bool dashed = pen.style >= PenDash && pen.style <= PenDashDotDot;
    static const Dash solid{};
    const Dash& dash = dashed ? dash_of(pen.style) : solid;
    ThinPen t{&c, c.width(), c.height(), s.mix, to_pixel(pen.colour), to_pixel(s.bk_colour),
              dash.length != 0 && s.bk_mode != BkTransparent, &dash};
    if (dash.length != 0 || s.mix != MixCopyPen) {
        for (int32_t i = 0; i + 1 < n; ++i)
            t.segment(p[i].x + off.x, p[i].y + off.y, p[i + 1].x + off.x, p[i + 1].y + off.y);
        if (closed && n > 2) t.segment(p[n - 1].x + off.x, p[n - 1].y + off.y, p[0].x + off.x, p[0].y + off.y);
        return;
    }
    // A solid pen in copy mode: segments on the canvas (outlines are mostly
    // many short ones) go straight to the pixel loop, the others through the
    // clipping of ThinPen::segment.
    const int64_t w = c.width(), h = c.height();
    auto segment = [&](int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
        if (!(x0 >= 0 && x0 < w && y0 >= 0 && y0 < h && x1 >= 0 && x1 < w && y1 >= 0 && y1 < h)) {
            t.segment(x0, y0, x1, y1);
            return;
        }
        const int64_t dx = x1 - x0, dy = y1 - y0;
        const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
        const bool xmajor = adx >= ady;
        const int64_t steps = xmajor ? adx : ady;
        if (steps == 0) return;
        t.inside(x0, y0, steps, xmajor ? ady : adx, xmajor, dx < 0 ? -1 : 1, dy < 0 ? -1 : 1, steps);
    };
    for (int32_t i = 0; i + 1 < n; ++i)
        segment(p[i].x + off.x, p[i].y + off.y, p[i + 1].x + off.x, p[i + 1].y + off.y);
    if (closed && n > 2) segment(p[n - 1].x + off.x, p[n - 1].y + off.y, p[0].x + off.x, p[0].y + off.y);
}

}  // namespace

void thin_polyline(Canvas& c, const Style& s, const Point* p, int32_t n, Offset off, bool closed) {
    const PenData& pen = *s.pen;
    const bool dashed = pen.style >= PenDash && pen.style <= PenDashDotDot;
    c.prepare_direct();
    if (!dashed && s.mix == MixCopyPen && solid_polyline_on_canvas(c, to_pixel(pen.colour), p, n, off, closed))
        return;
    general_thin_polyline(c, s, p, n, off, closed);
}

}  // namespace platform::gdi::detail
