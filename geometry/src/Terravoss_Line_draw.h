#pragma once
// Drawing helpers shared by the line-style sources: a pen that is selected for
// one scope and given back, polylines and filled figures, the polar point of
// the pattern procedures, the angle quotients and the derived colours.
#include <array>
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

// Fills the even-odd polygon of the points with a solid brush of its own.
template <std::size_t N>
inline void fill_polygon(Handle dc, const std::array<PtInfo, N>& points, int32_t colour) {
    namespace gdi = platform::gdi;
    const Handle brush = gdi::create_solid_brush(colour);
    const Handle region =
        gdi::create_polygon_region(points.data(), static_cast<int32_t>(N), gdi::FillAlternate);
    if (brush != platform::kNoHandle && region != platform::kNoHandle)
        gdi::fill_region(dc, region, brush);
    if (region != platform::kNoHandle) gdi::delete_object(region);
    if (brush != platform::kNoHandle) gdi::delete_object(brush);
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
