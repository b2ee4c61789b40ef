// Wide pens: every pixel whose centre lies within width / 2 of the line, with
// round caps and joins, each pixel painted once whatever the mix mode.
// Small figures near the canvas are stamped from the runs gdi_render_wide_shapes
// keeps of them. Otherwise segments between integer points near the canvas go
// through the exact integer rows of gdi_render_wide_exact (short ones stamped
// from a cache), and segments cut to the window, or very long ones, through
// the floating-point capsules below.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "gdi_internal.h"
#include "gdi_render_wide_exact.h"
#include "gdi_render_wide_shapes.h"

namespace platform::gdi::detail {

namespace {

// ---- wide pens ---------------------------------------------------------------------
// A wide pen covers every pixel whose centre lies within width / 2 of the line
// (round caps and joins). Pixel centres are taken a hair below and right of the
// integer point, so an even width covers exactly that many rows or columns.
constexpr double kBias = 1.0 / 64.0;

struct Capsule {
    double ax, ay, bx, by;
    double dx, dy, len2;  // b - a and its squared length
    double rlen;          // r * |b - a|
    double top, bottom;   // rows it can reach
    double inv_dx, inv_dy;  // 1 / dx, 1 / dy (0 when that is 0)
};

// The x range of the capsule along the sample row y (false when it misses the row).
inline bool capsule_row(const Capsule& c, double r, double y, double* lo, double* hi) {
    double l = std::numeric_limits<double>::infinity(), h = -l;
    const double rr = r * r;
    const double da = y - c.ay, ka = rr - da * da;
    if (ka >= 0) {
        const double w = std::sqrt(ka);
        l = c.ax - w, h = c.ax + w;
    }
    const double db = y - c.by, kb = rr - db * db;
    if (kb >= 0) {
        const double w = std::sqrt(kb);
        l = std::min(l, c.bx - w), h = std::max(h, c.bx + w);
    }
    if (c.len2 > 0) {
        // The band between the ends: 0 <= (q - a).d <= |d|^2 and |(q - a) x d| <= r |d|.
        double bl = -std::numeric_limits<double>::infinity(), bh = -bl;
        bool empty = false;
        auto within = [&](double coef, double inv, double rest, double from, double to) {
            // from <= coef * x + rest <= to
            if (coef == 0) {
                if (rest < from || rest > to) empty = true;
                return;
            }
            double x0 = (from - rest) * inv, x1 = (to - rest) * inv;
            if (x0 > x1) std::swap(x0, x1);
            bl = std::max(bl, x0), bh = std::min(bh, x1);
        };
        within(c.dx, c.inv_dx, -c.ax * c.dx + da * c.dy, 0.0, c.len2);
        within(c.dy, c.inv_dy, -c.ax * c.dy - da * c.dx, -c.rlen, c.rlen);
        if (!empty && bl <= bh) l = std::min(l, bl), h = std::max(h, bh);
    }
    if (l > h) return false;
    *lo = l, *hi = h;
    return true;
}

// std::ceil and std::floor as integers, for values well inside the int range
// (the capsules are cut to a window around the canvas).
inline int ceil_small(double v) {
    const double t = static_cast<double>(static_cast<int64_t>(v));  // towards zero
    return static_cast<int>(t < v ? t + 1 : t);
}
inline int floor_small(double v) {
    const double t = static_cast<double>(static_cast<int64_t>(v));
    return static_cast<int>(t > v ? t - 1 : t);
}

// Paints the rows y0..y1 of one capsule in a colour (copy mode).
void paint_capsule(Canvas& c, const Capsule& cap, double r, int y0, int y1, int w, uint32_t colour) {
    for (int y = y0; y <= y1; ++y) {
        const double sy = y + kBias;
        if (sy < cap.top || sy > cap.bottom) continue;
        double l, h;
        if (!capsule_row(cap, r, sy, &l, &h)) continue;
        const int from = ceil_small(l - kBias), to = floor_small(h - kBias);
        if (from > to || to < 0 || from > w - 1) continue;
        fill_run(c.row(y), std::max(0, from), std::min(w - 1, to), colour);
    }
}

// A segment for the integer rows: its start point and vector.
struct ExactSegment {
    int64_t x, y;
    int32_t dx, dy;
};

// Calls out(y, lo, hi) for each row of the segment, in device pixels, uncut.
template <class Out>
void segment_rows(const ExactSegment& e, int32_t width, wide::StampCache& stamps, Out&& out) {
    if (wide::stamp_fits(width, e.dx, e.dy)) {
        const wide::Stamp st = stamps.get(width, e.dx, e.dy);
        for (int32_t i = 0; i < st.count; ++i)
            if (st.rows[i].lo <= st.rows[i].hi) out(e.y + st.first + i, e.x + st.rows[i].lo, e.x + st.rows[i].hi);
        return;
    }
    wide::CapsuleRows walk(width, e.dx, e.dy);
    for (int32_t y = walk.first(); y <= walk.last(); ++y) {
        const wide::Span row = walk.next();
        if (row.lo <= row.hi) out(e.y + y, e.x + row.lo, e.x + row.hi);
    }
}

// Calls out(y, from, to) for each canvas row the segment covers, with the
// columns cut to the canvas.
template <class Out>
void exact_rows(const ExactSegment& e, int32_t width, int w, int h, wide::StampCache& stamps, Out&& out) {
    segment_rows(e, width, stamps, [&](int64_t y, int64_t lo, int64_t hi) {
        if (y < 0 || y >= h) return;
        const int64_t from = std::max<int64_t>(0, lo), to = std::min<int64_t>(w - 1, hi);
        if (from <= to) out(static_cast<int>(y), static_cast<int>(from), static_cast<int>(to));
    });
}

// Paints the rows of a long segment wholly on the canvas in copy mode, `line`
// at its start point's column in its first row. Between the end discs every
// row is a run of about the same length, which for thin pens two stores of
// two or four pixels that overlap as needed cover without a branch.
[[gnu::noinline]] void paint_long_exact(wide::CapsuleRows& walk, uint32_t* line, ptrdiff_t stride, uint32_t colour) {
    auto ends = [&](int32_t to) {  // the rows before `to`
        for (int32_t y = walk.row(); y < to; ++y, line += stride) {
            const wide::Span row = walk.next();
            if (row.lo <= row.hi) fill_run(line, row.lo, row.hi, colour);
        }
    };
    ends(walk.middle_from());
    const int64_t run = walk.middle_run();
    const wide::CapsuleRows::Middle m = walk.take_middle();
    // Each row's columns, and the step to the next row's.
    auto rows = [&](auto&& paint) {
        uint32_t* at = line;
        uint32_t* const end = line + m.count * stride;
        int64_t lo = m.lo, hi = m.hi;
        for (; at != end; at += stride, lo += m.step, hi += m.step) paint(at, lo >> 32, hi >> 32);
        line = at;
    };
    if (run >= 2 && run + 1 <= 4) {
        const uint32_t two[2] = {colour, colour};
        rows([&](uint32_t* at, int64_t from, int64_t to) {
            std::memcpy(at + from, two, sizeof two);
            std::memcpy(at + to - 1, two, sizeof two);
        });
    } else if (run >= 4 && run + 1 <= 8) {
        const uint32_t four[4] = {colour, colour, colour, colour};
        rows([&](uint32_t* at, int64_t from, int64_t to) {
            std::memcpy(at + from, four, sizeof four);
            std::memcpy(at + to - 3, four, sizeof four);
        });
    } else {
        rows([&](uint32_t* at, int64_t from, int64_t to) {
            if (from <= to) fill_run(at, static_cast<int>(from), static_cast<int>(to), colour);
        });
    }
    ends(walk.last() + 1);
}

// Paints a segment in copy mode: a stamp wholly on the canvas row by row
// without cutting, a longer segment wholly on it through paint_long_exact,
// anything else through exact_rows.
void paint_exact(Canvas& c, const ExactSegment& e, int32_t width, wide::StampCache& stamps, uint32_t colour) {
    const int w = c.width(), h = c.height();
    if (wide::stamp_fits(width, e.dx, e.dy)) {
        const wide::Stamp st = stamps.get(width, e.dx, e.dy);
        const int64_t top = e.y + st.first;
        if (top >= 0 && top + st.count <= h && e.x + st.left >= 0 && e.x + st.right < w) {
            for (int32_t i = 0; i < st.count; ++i) {
                const wide::Span& row = st.rows[i];
                if (row.lo <= row.hi) fill_run(c.row(static_cast<int>(top) + i) + e.x, row.lo, row.hi, colour);
            }
            return;
        }
    } else {
        // Every pixel's sample lies within width / 2 of the segment: inside
        // its columns widened by width / 2 + 1, and inside the capsule's rows.
        const int64_t reach = width / 2 + 1;
        wide::CapsuleRows walk(width, e.dx, e.dy);
        const int64_t top = e.y + walk.first(), bottom = e.y + walk.last();
        if (top >= 0 && bottom < h && e.x + std::min(0, e.dx) - reach >= 0 && e.x + std::max(0, e.dx) + reach < w) {
            paint_long_exact(walk, c.row(static_cast<int>(top)) + e.x, c.stride_pixels(), colour);
            return;
        }
    }
    exact_rows(e, width, w, h, stamps, [&](int y, int from, int to) { fill_run(c.row(y), from, to, colour); });
}

// Calls out(y, from, to) for each canvas row a floating-point capsule covers,
// with the arithmetic of capsule_row.
template <class Out>
void capsule_runs(const Capsule& cap, double r, int w, int h, Out&& out) {
    const int ya = std::max(0, static_cast<int>(std::floor(cap.top)) - 1);
    const int yb = std::min(h - 1, static_cast<int>(std::ceil(cap.bottom)) + 1);
    for (int y = ya; y <= yb; ++y) {
        const double sy = y + kBias;
        if (sy < cap.top || sy > cap.bottom) continue;
        double lo, hi;
        if (!capsule_row(cap, r, sy, &lo, &hi)) continue;
        const double from = std::ceil(lo - kBias), to = std::floor(hi - kBias);
        if (from > to || to < 0 || from > w - 1) continue;
        out(y, static_cast<int>(std::max(0.0, from)), static_cast<int>(std::min<double>(w - 1, to)));
    }
}

// Sorts runs by row and column and joins those that overlap or touch, so each
// pixel is in one. A line has many runs over few rows: they are put in row
// order by counting, and then each row's few by insertion.
void join_runs(std::vector<wide::Run>& runs, std::vector<wide::Run>& spare, std::vector<uint32_t>& starts) {
    if (runs.empty()) return;
    int32_t top = runs[0].y, bottom = runs[0].y;
    for (const wide::Run& r : runs) top = std::min(top, r.y), bottom = std::max(bottom, r.y);
    starts.assign(static_cast<size_t>(bottom - top) + 2, 0);
    for (const wide::Run& r : runs) ++starts[static_cast<size_t>(r.y - top) + 1];
    for (size_t i = 1; i < starts.size(); ++i) starts[i] += starts[i - 1];
    spare.resize(runs.size());
    for (const wide::Run& r : runs) spare[starts[static_cast<size_t>(r.y - top)]++] = r;
    for (size_t i = 1; i < spare.size(); ++i)
        for (size_t j = i; j > 0 && spare[j] < spare[j - 1]; --j) std::swap(spare[j], spare[j - 1]);
    runs.clear();
    for (const wide::Run& r : spare) {
        if (!runs.empty() && r.y == runs.back().y && r.lo <= runs.back().hi + 1) runs.back().hi = std::max(runs.back().hi, r.hi);
        else runs.push_back(r);
    }
}

// Paints joined runs, moved by (dx, dy), on the canvas in the style's mix.
void paint_runs(Canvas& c, const Style& s, const std::vector<wide::Run>& runs, int64_t dx, int64_t dy, uint32_t colour) {
    const int w = c.width(), h = c.height();
    for (const wide::Run& run : runs) {
        const int64_t y = dy + run.y;
        if (y < 0 || y >= h) continue;
        const int64_t from = std::max<int64_t>(0, dx + run.lo), to = std::min<int64_t>(w - 1, dx + run.hi);
        if (from > to) continue;
        uint32_t* line = c.row(static_cast<int>(y));
        if (s.mix == MixCopyPen) {
            fill_run(line, static_cast<int>(from), static_cast<int>(to), colour);
        } else {
            for (int64_t x = from; x <= to; ++x) line[x] = apply_mix(s.mix, colour, line[x]);
        }
    }
}

// Paints a shape wholly on the canvas in copy mode, its box's top left corner
// at `corner`: no run needs cutting, and the stores laid out for the canvas's
// row stride spare fill_run's guesses at each run's length.
[[gnu::always_inline]] inline void paint_shape(wide::Shape& shape, uint32_t* corner, ptrdiff_t stride, uint32_t colour) {
    if (shape.stride != stride && !shape.lay_out(stride)) [[unlikely]] {
        for (const wide::Run& r : shape.runs)
            fill_run(corner + static_cast<ptrdiff_t>(r.y - shape.top) * stride - shape.left, r.lo, r.hi, colour);
        return;
    }
    const int32_t* at = shape.stores.data();
    const int32_t* const onesEnd = at + shape.ones;
    const int32_t* const twosEnd = onesEnd + shape.twos;
    const int32_t* const end = std::to_address(shape.stores.end());
    for (; at != onesEnd; ++at) corner[*at] = colour;
    const uint32_t two[2] = {colour, colour};
#pragma GCC unroll 4
    for (; at != twosEnd; ++at) std::memcpy(corner + *at, two, sizeof two);
    const uint32_t four[4] = {colour, colour, colour, colour};
#pragma GCC unroll 4
    for (; at != end; ++at) std::memcpy(corner + *at, four, sizeof four);
}

// The window around the canvas that segments are cut to.
struct Window {
    double left, top, right, bottom;
    bool holds(double x, double y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// The window of a pen of this width around a w x h canvas.
Window window_of(int32_t width, int w, int h) {
    const double margin = width / 2.0 + 4.0;
    return Window{-margin, -margin, w + margin, h + margin};
}

// The key of a small figure (its points after the first, relative to that
// one); false for a figure of more points, or of points farther from the
// first one, than a stored shape may have.
bool figure_key(const Point* p, int32_t n, int32_t width, bool closed, wide::ShapeKey& key) {
    return n >= 1 && n <= wide::kShapeMaxPoints && key.set(width, closed, p, n);
}

// Whether the points of a figure of figure_key lie within `reach` of a w x h
// canvas.
bool figure_near(const Point* p, int32_t n, Offset off, int64_t reach, int w, int h) {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    for (int32_t i = 1; i < n; ++i) {
        const int32_t dx = p[i].x - p[0].x, dy = p[i].y - p[0].y;  // within kShapeReach
        left = std::min(left, dx), right = std::max(right, dx), top = std::min(top, dy), bottom = std::max(bottom, dy);
    }
    const int64_t x0 = p[0].x + off.x, y0 = p[0].y + off.y;
    return x0 + left >= -reach && x0 + right <= w + reach && y0 + top >= -reach && y0 + bottom <= h + reach;
}

// A canvas's lists and caches for wide pens, kept from call to call.
struct Scratch {
    std::vector<Capsule> caps;
    std::vector<ExactSegment> exact;
    std::vector<wide::Run> runs, spare_runs;
    std::vector<uint32_t> row_starts;
    wide::ShapeKey key;
    wide::StampCache stamps;
    wide::ShapeCache shapes;
    // The pixel of the last pen colour stamped with.
    Colour colour = 0;
    uint32_t pixel = to_pixel(0);
    uint32_t pixel_of(Colour c) {
        if (c != colour) colour = c, pixel = to_pixel(c);
        return pixel;
    }
};

// The canvas's scratch, made at its first wide line.
Scratch& scratch_space(Canvas& c) {
    std::shared_ptr<void>& slot = c.caches().wide;
    if (!slot) slot = std::make_shared<Scratch>();
    return *static_cast<Scratch*>(slot.get());
}

// The segments of a polyline in device coordinates: those between points
// inside the window as integer segments, the others cut to the window as
// floating-point capsules (the pen cannot reach across the window's margin,
// so what shows stays the same).
void collect_segments(const Point* p, int32_t n, Offset off, bool closed, int32_t width, const Window& window,
                      std::vector<Capsule>& caps, std::vector<ExactSegment>& exact) {
    const double r = width / 2.0;
    caps.clear();
    exact.clear();
    auto add = [&](double ax, double ay, double bx, double by) {
        if (window.holds(ax, ay) && window.holds(bx, by)) {
            // Integer points well inside the int range: the cut below would keep them as they are.
            const auto ix = static_cast<int64_t>(ax), iy = static_cast<int64_t>(ay);
            const int64_t dx = static_cast<int64_t>(bx) - ix, dy = static_cast<int64_t>(by) - iy;
            if (wide::exact_fits(width, dx, dy)) {
                exact.push_back(ExactSegment{ix, iy, static_cast<int32_t>(dx), static_cast<int32_t>(dy)});
                return;
            }
        }
        // Wholly beside the window: nothing of it can show.
        if (std::max(ax, bx) < window.left || std::min(ax, bx) > window.right || std::max(ay, by) < window.top ||
            std::min(ay, by) > window.bottom)
            return;
        double t0 = 0, t1 = 1;
        const double ddx = bx - ax, ddy = by - ay;
        const double pp[4] = {-ddx, ddx, -ddy, ddy};
        const double qq[4] = {ax - window.left, window.right - ax, ay - window.top, window.bottom - ay};
        for (int k = 0; k < 4; ++k) {
            if (pp[k] == 0) {
                if (qq[k] < 0) return;
            } else {
                const double t = qq[k] / pp[k];
                if (pp[k] < 0) t0 = std::max(t0, t);
                else t1 = std::min(t1, t);
                if (t0 > t1) return;
            }
        }
        Capsule cap;
        cap.ax = ax + t0 * ddx, cap.ay = ay + t0 * ddy;
        cap.bx = ax + t1 * ddx, cap.by = ay + t1 * ddy;
        cap.dx = cap.bx - cap.ax, cap.dy = cap.by - cap.ay;
        cap.len2 = cap.dx * cap.dx + cap.dy * cap.dy;
        cap.rlen = r * std::sqrt(cap.len2);
        cap.top = std::min(cap.ay, cap.by) - r;
        cap.bottom = std::max(cap.ay, cap.by) + r;
        cap.inv_dx = cap.dx != 0 ? 1.0 / cap.dx : 0.0;
        cap.inv_dy = cap.dy != 0 ? 1.0 / cap.dy : 0.0;
        caps.push_back(cap);
    };
    double prev_x = 0, prev_y = 0;
    bool have_prev = false;
    double first_x = 0, first_y = 0;
    int segments = 0;
    for (int32_t i = 0; i < n; ++i) {
        const double x = static_cast<double>(p[i].x + off.x), y = static_cast<double>(p[i].y + off.y);
        if (have_prev && x == prev_x && y == prev_y) continue;  // zero-length segments draw nothing
        if (have_prev) {
            add(prev_x, prev_y, x, y);
            ++segments;
        } else {
            first_x = x, first_y = y;
        }
        prev_x = x, prev_y = y, have_prev = true;
    }
    if (closed && segments > 1 && (prev_x != first_x || prev_y != first_y)) add(prev_x, prev_y, first_x, first_y);
}

// The joined runs of a figure of integer segments, relative to (x0, y0).
void figure_runs(const std::vector<ExactSegment>& exact, int32_t width, int64_t x0, int64_t y0, Scratch& scratch) {
    std::vector<wide::Run>& runs = scratch.runs;
    runs.clear();
    for (const ExactSegment& e : exact)
        segment_rows(e, width, scratch.stamps, [&](int64_t y, int64_t lo, int64_t hi) {
            runs.push_back(wide::Run{static_cast<int32_t>(y - y0), static_cast<int32_t>(lo - x0), static_cast<int32_t>(hi - x0)});
        });
    join_runs(runs, scratch.spare_runs, scratch.row_starts);
}

}  // namespace

namespace {

// A small figure whose points all lie inside the window: every segment is an
// integer one (the width and reach keep them within exact_fits), so its
// pixels move with it and its runs can be stamped again. `shape` is the
// stored one of its key, if any.
[[gnu::noinline]] void render_small_figure(Canvas& c, const Style& s, const Point* p, int32_t n, Offset off,
                                           bool closed, wide::Shape* shape, Scratch& scratch) {
    const int32_t width = s.pen->width;
    const int w = c.width(), h = c.height();
    const uint32_t colour = to_pixel(s.pen->colour);
    const int64_t x0 = p[0].x + off.x, y0 = p[0].y + off.y;
    c.prepare_direct();
    if (!shape) {
        collect_segments(p, n, off, closed, width, window_of(width, w, h), scratch.caps, scratch.exact);
        figure_runs(scratch.exact, width, x0, y0, scratch);
        shape = scratch.shapes.store(scratch.key, scratch.runs);
        if (!shape) {
            paint_runs(c, s, scratch.runs, x0, y0, colour);
            return;
        }
    }
    if (s.mix == MixCopyPen && x0 + shape->left >= 0 && x0 + shape->right < w && y0 + shape->top >= 0 &&
        y0 + shape->bottom < h) {
        paint_shape(*shape, c.row(static_cast<int>(y0 + shape->top)) + (x0 + shape->left), c.stride_pixels(), colour);
        return;
    }
    paint_runs(c, s, shape->runs, x0, y0, colour);
}

// Any other polyline: its segments' rows, cut to the canvas.
[[gnu::noinline]] void render_segments(Canvas& c, const Style& s, const Point* p, int32_t n, Offset off, bool closed,
                                       Scratch& scratch) {
    const int32_t width = s.pen->width;
    const int w = c.width(), h = c.height();
    const uint32_t colour = to_pixel(s.pen->colour);
    std::vector<Capsule>& caps = scratch.caps;
    std::vector<ExactSegment>& exact = scratch.exact;
    collect_segments(p, n, off, closed, width, window_of(width, w, h), caps, exact);
    if (caps.empty() && exact.empty()) return;
    c.prepare_direct();
    const double r = width / 2.0;
    if (s.mix == MixCopyPen) {
        // Painting a pixel twice paints it the same, so each segment paints the
        // rows it reaches, without gathering the rows' spans.
        for (const ExactSegment& e : exact) paint_exact(c, e, width, scratch.stamps, colour);
        for (const Capsule& cap : caps) {
            const int ya = std::max(0, static_cast<int>(std::floor(cap.top)) - 1);
            const int yb = std::min(h - 1, static_cast<int>(std::ceil(cap.bottom)) + 1);
            paint_capsule(c, cap, r, ya, yb, w, colour);
        }
        return;
    }
    // Each pixel once, however many segments cover it: the rows' runs of all
    // segments, cut to the canvas, sorted and joined where they touch or overlap.
    std::vector<wide::Run>& runs = scratch.runs;
    runs.clear();
    auto collect = [&](int y, int from, int to) { runs.push_back(wide::Run{y, from, to}); };
    for (const ExactSegment& e : exact) exact_rows(e, width, w, h, scratch.stamps, collect);
    for (const Capsule& cap : caps) capsule_runs(cap, r, w, h, collect);
    join_runs(runs, scratch.spare_runs, scratch.row_starts);
    paint_runs(c, s, runs, 0, 0, colour);
}

}  // namespace

namespace {

// What render_wide_polyline leaves to the slower paths: a small figure near
// the canvas (keyed: its key is in the scratch, `shape` the stored one if
// any) is rasterised and stored or stamped with cutting, anything else goes
// segment by segment.
[[gnu::noinline]] void render_wide_rest(Canvas& c, const Style& s, const Point* p, int32_t n, Offset off, bool closed,
                                        bool keyed, wide::Shape* shape, Scratch& scratch) {
    // For integer points the window's margin is its whole part.
    if (keyed && figure_near(p, n, off, s.pen->width / 2 + 4, c.width(), c.height())) {
        render_small_figure(c, s, p, n, off, closed, shape, scratch);
        return;
    }
    render_segments(c, s, p, n, off, closed, scratch);
}

}  // namespace

namespace {

// One wide polyline: a stored figure that lies on the canvas is stamped here,
// anything else goes on to the slower paths.
[[gnu::always_inline]] inline void wide_polyline(Canvas& c, const Style& s, const Point* p, int32_t n, Offset off,
                                                 bool closed, Scratch& scratch) {
    const int32_t width = s.pen->width;
    const bool keyed = width >= 0 && width <= wide::kStampMaxWidth && figure_key(p, n, width, closed, scratch.key);
    wide::Shape* shape = nullptr;
    if (keyed) {
        shape = scratch.shapes.find(scratch.key);
        const int64_t x0 = p[0].x + off.x, y0 = p[0].y + off.y;
        // A stored shape holds the pixel of each of its points (a pen of width
        // 1 or more covers the pixel of every end of a segment), so when it
        // lies on the canvas all its points lie inside the window.
        if (shape && width >= 1 && s.mix == MixCopyPen && x0 + shape->left >= 0 && x0 + shape->right < c.width() &&
            y0 + shape->top >= 0 && y0 + shape->bottom < c.height()) [[likely]] {
            c.prepare_direct();
            const ptrdiff_t stride = c.stride_pixels();
            paint_shape(*shape, c.row(static_cast<int>(y0 + shape->top)) + (x0 + shape->left), stride,
                        scratch.pixel_of(s.pen->colour));
            return;
        }
    }
    render_wide_rest(c, s, p, n, off, closed, keyed, shape, scratch);
}

}  // namespace

void render_wide_polyline(Canvas& c, const Style& s, const Point* p, int32_t n, Offset off, bool closed) {
    wide_polyline(c, s, p, n, off, closed, scratch_space(c));
}

void render_wide_polylines(Canvas& c, const Style& s, const Point* p, const int32_t* counts, int32_t polylines,
                           Offset off) {
    Scratch& scratch = scratch_space(c);
    for (int32_t i = 0; i < polylines; p += counts[i++])
        if (counts[i] >= 2) wide_polyline(c, s, p, counts[i], off, false, scratch);
}

}  // namespace platform::gdi::detail
