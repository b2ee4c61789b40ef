#pragma once
// Drawing helpers shared by the line-style sources: a pen that is selected for
// one scope and given back, polylines and filled figures, the polar point of
// the pattern procedures, the angle quotients and the derived colours.
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "geometry/Direction.h"
#include "geometry/MapPUB.h"
#include "platform/gdi.h"

namespace geometry::line_draw {

using platform::Handle;

// Creates a pen, selects it into dc and, at the end of the scope, selects the
// pen it replaced again and deletes its own, also when the drawing throws.
class PenScope {
public:
    PenScope(Handle dc, int32_t style, int32_t width, int32_t colour) : dc_(dc) {
        pen_ = platform::gdi::create_pen(style, width, colour);
        if (pen_ != platform::kNoHandle) previous_ = platform::gdi::select_object(dc_, pen_);
    }
    ~PenScope() {
        if (previous_ != platform::kNoHandle) platform::gdi::select_object(dc_, previous_);
        if (pen_ != platform::kNoHandle) platform::gdi::delete_object(pen_);
    }
    PenScope(const PenScope&) = delete;
    PenScope& operator=(const PenScope&) = delete;

private:
    Handle dc_;
    Handle pen_ = platform::kNoHandle;
    Handle previous_ = platform::kNoHandle;
};

// One polyline of n points with the selected pen; fewer than 2 draw nothing.
inline void draw_polyline(Handle dc, const PtInfo* points, int32_t n) {
    if (n >= 2) platform::gdi::polyline(dc, points, n);
}
inline void draw_polyline(Handle dc, const std::vector<PtInfo>& points, int32_t n) {
    draw_polyline(dc, points.data(), n);
}
template <std::size_t N>
inline void draw_polyline(Handle dc, const std::array<PtInfo, N>& points) {
    draw_polyline(dc, points.data(), static_cast<int32_t>(N));
}

// A solid brush for the fills of one procedure, deleted at the end of the scope.
class BrushScope {
public:
    explicit BrushScope(int32_t colour) : brush_(platform::gdi::create_solid_brush(colour)) {}
    ~BrushScope() {
        if (brush_ != platform::kNoHandle) platform::gdi::delete_object(brush_);
    }
    BrushScope(const BrushScope&) = delete;
    BrushScope& operator=(const BrushScope&) = delete;
    Handle get() const { return brush_; }

private:
    Handle brush_;
};

// Fills the even-odd polygon of the points with the brush (a region fill: the
// brush is not selected, so the device context is not touched).
template <std::size_t N>
inline void fill_polygon(Handle dc, const std::array<PtInfo, N>& points, Handle brush) {
    namespace gdi = platform::gdi;
    const Handle region =
        gdi::create_polygon_region(points.data(), static_cast<int32_t>(N), gdi::FillAlternate);
    if (region == platform::kNoHandle) return;
    if (brush != platform::kNoHandle) gdi::fill_region(dc, region, brush);
    gdi::delete_object(region);
}

// Angles added to a direction, in radians, with the quotients the figures use.
inline constexpr double kDeg20 = 62.8 / 180;
inline constexpr double kDeg20Head = 62.8318 / 180;  // the end arrowhead
inline constexpr double kDeg30 = 94.2 / 180;
inline constexpr double kDeg50 = 157.0 / 180;
inline constexpr double kDeg60 = 188.4 / 180;
inline constexpr double kDeg90 = 282.6 / 180;
inline constexpr double kDeg120 = 376.8 / 180;
inline constexpr double kDeg180 = 565.2 / 180;
inline constexpr double kDeg210 = 659.4 / 180;
inline constexpr double kDeg240 = 753.6 / 180;

// An angle computed from a whole number of degrees.
inline double degrees(int32_t deg) { return deg * 3.14 / 180; }

// The point at distance d from q in direction theta + a; the sum is taken to a
// 32-bit float first.
inline PtInfo polar(float theta, double a, const PtInfo& q, float d) {
    return GETpoint(static_cast<float>(theta + a), q.x, q.y, d);
}

// Points whose coordinates stay well inside +-2^22, where every float has an
// exact fraction and GetSureLng's rule can be worked out without its checks.
inline bool near_origin(const PtInfo& p) {
    constexpr int32_t kNear = (1 << 22) - 128;
    return p.x > -kNear && p.x < kNear && p.y > -kNear && p.y < kNear;
}

// GetSureLng for |v| < 2^22: floor, plus one when the fraction exceeds one half.
inline int32_t sure_lng_near(float v) {
    int32_t t = static_cast<int32_t>(v);  // towards zero
    float ft = static_cast<float>(t);
    const int32_t below = ft > v ? 1 : 0;  // negative fractions: one lower
    t -= below;
    ft -= static_cast<float>(below);
    return t + ((v - ft) > 0.5f ? 1 : 0);
}

// The figures of a pattern are drawn at fixed angles from the line's local
// direction, and along a straight stretch the same few directions come back
// again and again. FigureAim keeps, for the last directions it met (keyed by
// the step between the two points, which is all a direction depends on), the
// direction and the cosine and sine of each of its N figure angles, so a
// figure point costs what getECT and GETpoint would give without their
// trigonometry: aim(from, to) then at(k, q, d) is
// GETpoint(getECT(from, to) + angles[k], q.x, q.y, d), value for value.
template <std::size_t N>
class FigureAim {
public:
    explicit FigureAim(const std::array<double, N>& angles) : angles_(angles) {}

    void aim(const PtInfo& from, const PtInfo& to) {
        const int64_t dx = int64_t{to.x} - from.x;
        const int64_t dy = int64_t{to.y} - from.y;
        if (dx < -kSpan || dx > kSpan || dy < -kSpan || dy > kSpan) {
            // Far steps are rare: work them out afresh, errors included.
            fill(far_, getECT(from.x, from.y, to.x, to.y));
            current_ = &far_;
            return;
        }
        Entry& e = entries_[static_cast<std::size_t>((dx * 31 + dy) & (kEntries - 1))];
        if (!e.used || e.dx != dx || e.dy != dy) {
            fill(e, getECT(from.x, from.y, to.x, to.y));
            e.used = true;
            e.dx = static_cast<int32_t>(dx);
            e.dy = static_cast<int32_t>(dy);
        }
        current_ = &e;
    }

    PtInfo at(std::size_t k, const PtInfo& q, float d) const {
        const double size = d;
        const float x = static_cast<float>(size * current_->cos[k] + q.x);
        const float y = static_cast<float>(size * current_->sin[k] + q.y);
        if (near_origin(q) && d > -100.0f && d < 100.0f) return {sure_lng_near(x), sure_lng_near(y)};
        return {GetSureLng(x), GetSureLng(y)};
    }

private:
    static constexpr int64_t kSpan = 1 << 20;
    static constexpr std::size_t kEntries = 16;
    struct Entry {
        bool used = false;
        int32_t dx = 0, dy = 0;
        std::array<double, N> cos{}, sin{};
    };

    void fill(Entry& e, float theta) const {
        for (std::size_t k = 0; k < N; ++k) {
            const double direction = static_cast<float>(theta + angles_[k]);
            e.cos[k] = std::cos(direction);
            e.sin[k] = std::sin(direction);
        }
    }

    std::array<double, N> angles_;
    std::array<Entry, kEntries> entries_{};
    Entry far_{};
    const Entry* current_ = &far_;
};

inline int32_t compose_colour(int32_t r, int32_t g, int32_t b) { return r + 256 * g + 65536 * b; }

// Each channel minus 120; 0 where that is 0 or less.
inline int32_t darker_colour(int32_t colour) {
    const RgbInfo c = MapPUB().Getcolor(colour);
    auto down = [](int32_t v) { return v - 120 <= 0 ? 0 : v - 120; };
    return compose_colour(down(c.R), down(c.G), down(c.B));
}

// Each channel plus add; 254 where that reaches 255 or more.
inline int32_t lighter_colour(int32_t colour, int32_t add) {
    const RgbInfo c = MapPUB().Getcolor(colour);
    auto up = [add](int32_t v) { return v + add >= 255 ? 254 : v + add; };
    return compose_colour(up(c.R), up(c.G), up(c.B));
}

}  // namespace geometry::line_draw
