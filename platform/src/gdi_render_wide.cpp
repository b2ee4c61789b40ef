// Wide pens: every pixel whose centre lies within width / 2 of the line, with
// round caps and joins, each pixel painted once whatever the mix mode.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "gdi_internal.h"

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

// Paints the rows y0..y1 of one capsule in a colour (copy mode), with the
// arithmetic of capsule_row term for term, its per-capsule parts taken once.
template <bool kFlatX, bool kFlatY>
void paint_capsule(Canvas& c, const Capsule& cap, double r, int y0, int y1, int w, uint32_t colour) {
    const double rr = r * r;
    const double inf = std::numeric_limits<double>::infinity();
    const double rest_x = -cap.ax * cap.dx, rest_y = -cap.ax * cap.dy;
    const bool band = cap.len2 > 0;
    for (int y = y0; y <= y1; ++y) {
        const double sy = y + kBias;
        if (sy < cap.top || sy > cap.bottom) continue;
        double l = inf, h = -inf;
        const double da = sy - cap.ay, ka = rr - da * da;
        if (ka >= 0) {
            const double wa = std::sqrt(ka);
            l = cap.ax - wa, h = cap.ax + wa;
        }
        const double db = sy - cap.by, kb = rr - db * db;
        if (kb >= 0) {
            const double wb = std::sqrt(kb);
            l = std::min(l, cap.bx - wb), h = std::max(h, cap.bx + wb);
        }
        if (band) {
            double bl = -inf, bh = inf;
            bool empty = false;
            const double rx = rest_x + da * cap.dy;
            if (kFlatX) {
                if (rx < 0.0 || rx > cap.len2) empty = true;
            } else {
                double x0 = (0.0 - rx) * cap.inv_dx, x1 = (cap.len2 - rx) * cap.inv_dx;
                if (x0 > x1) std::swap(x0, x1);
                bl = std::max(bl, x0), bh = std::min(bh, x1);
            }
            const double ry = rest_y - da * cap.dx;
            if (kFlatY) {
                if (ry < -cap.rlen || ry > cap.rlen) empty = true;
            } else {
                double x0 = (-cap.rlen - ry) * cap.inv_dy, x1 = (cap.rlen - ry) * cap.inv_dy;
                if (x0 > x1) std::swap(x0, x1);
                bl = std::max(bl, x0), bh = std::min(bh, x1);
            }
            if (!empty && bl <= bh) l = std::min(l, bl), h = std::max(h, bh);
        }
        if (l > h) continue;
        const int from = ceil_small(l - kBias), to = floor_small(h - kBias);
        if (from > to || to < 0 || from > w - 1) continue;
        uint32_t* line = c.row(y);
        const int a = std::max(0, from), b = std::min(w - 1, to);
        for (int x = a; x <= b; ++x) line[x] = colour;
    }
}

}  // namespace

void render_wide_polyline(Canvas& c, const Style& s, const Point* p, int32_t n, Offset off, bool closed) {
    const double r = s.pen->width / 2.0;
    const int w = c.width(), h = c.height();
    // Segments in device coordinates; far ends are cut to a window around the
    // canvas that the pen cannot reach across, so what shows stays the same.
    const double margin = r + 4.0;
    const double wl = -margin, wt = -margin, wr = w + margin, wb = h + margin;
    static thread_local std::vector<Capsule> caps;
    caps.clear();
    double prev_x = 0, prev_y = 0;
    bool have_prev = false;
    double first_x = 0, first_y = 0;
    auto add = [&](double ax, double ay, double bx, double by) {
        double t0 = 0, t1 = 1;
        const double ddx = bx - ax, ddy = by - ay;
        const double pp[4] = {-ddx, ddx, -ddy, ddy};
        const double qq[4] = {ax - wl, wr - ax, ay - wt, wb - ay};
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
    if (caps.empty()) return;
    double top = std::numeric_limits<double>::infinity(), bottom = -top;
    for (const Capsule& cap : caps) top = std::min(top, cap.top), bottom = std::max(bottom, cap.bottom);
    const int y0 = static_cast<int>(std::max(0.0, std::floor(top - 1)));
    const int y1 = static_cast<int>(std::min<double>(h - 1, std::ceil(bottom + 1)));
    const uint32_t colour = to_pixel(s.pen->colour);
    c.prepare_direct();
    if (s.mix == MixCopyPen) {
        // Painting a pixel twice paints it the same, so each capsule paints the
        // rows it reaches, without gathering the rows' spans.
        for (const Capsule& cap : caps) {
            const int ya = std::max(y0, static_cast<int>(std::floor(cap.top)) - 1);
            const int yb = std::min(y1, static_cast<int>(std::ceil(cap.bottom)) + 1);
            if (cap.dx == 0) {
                if (cap.dy == 0) paint_capsule<true, true>(c, cap, r, ya, yb, w, colour);
                else paint_capsule<true, false>(c, cap, r, ya, yb, w, colour);
            } else {
                if (cap.dy == 0) paint_capsule<false, true>(c, cap, r, ya, yb, w, colour);
                else paint_capsule<false, false>(c, cap, r, ya, yb, w, colour);
            }
        }
        return;
    }
    static thread_local std::vector<std::pair<int, int>> spans;
    for (int y = y0; y <= y1; ++y) {
        const double sy = y + kBias;
        spans.clear();
        for (const Capsule& cap : caps) {
            if (sy < cap.top || sy > cap.bottom) continue;
            double lo, hi;
            if (!capsule_row(cap, r, sy, &lo, &hi)) continue;
            const double from = std::ceil(lo - kBias), to = std::floor(hi - kBias);
            if (from > to || to < 0 || from > w - 1) continue;
            spans.emplace_back(static_cast<int>(std::max(0.0, from)), static_cast<int>(std::min<double>(w - 1, to)));
        }
        if (spans.empty()) continue;
        std::sort(spans.begin(), spans.end());
        uint32_t* line = c.row(y);
        // Each pixel once, however many segments cover it.
        int run_from = spans[0].first, run_to = spans[0].second;
        auto paint = [&](int a, int b) {
            if (s.mix == MixCopyPen) std::fill(line + a, line + b + 1, colour);
            else
                for (int x = a; x <= b; ++x) line[x] = apply_mix(s.mix, colour, line[x]);
        };
        for (size_t i = 1; i < spans.size(); ++i) {
            if (spans[i].first <= run_to + 1) {
                run_to = std::max(run_to, spans[i].second);
            } else {
                paint(run_from, run_to);
                run_from = spans[i].first, run_to = spans[i].second;
            }
        }
        paint(run_from, run_to);
    }
}

}  // namespace platform::gdi::detail
