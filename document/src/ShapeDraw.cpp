/*
 * Copies a shape record's points into a Figure and hands that to the geometry classes, which paint
 * it, hit-test it or put its length or area into words. The count travels beside the vector, and
 * the functions that take a Figure go by that count. Only part_coincident_pair changes a record;
 * the rest work on copies or read-only references. No state is kept here between calls, but
 * drawing a non-opaque shape leaves the device context in copy mode.
 */
#include "ShapeDraw.h"

#include <algorithm>

#include "geometry/MapPUB.h"
#include "geometry/Map_Fill.h"
#include "geometry/Map_Ms.h"
#include "geometry/Terravoss_Line.h"
#include "platform/error.h"
#include "platform/gdi.h"
#include "platform/numeric.h"

namespace document::shape {

namespace gdi = platform::gdi;

namespace {

// Fills take the ground colour of their tile patterns from here: white.
constexpr int32_t kGround = platform::rgb(255, 255, 255);

}  // namespace

std::vector<PtInfo> points_of(const records::ShapeHead& record) {
    if (record.count <= 0) return {};
    const std::vector<PtInfo>& held = record.points.items();
    // The array may hold more than count points; the surplus is ignored, so a count of 3 over 5
    // stored points gives the first 3.
    if (static_cast<size_t>(record.count) > held.size())
        throw platform::Error("subscript out of range: the record holds " +
                              std::to_string(held.size()) + " points, its count is " +
                              std::to_string(record.count));
    return std::vector<PtInfo>(held.begin(), held.begin() + record.count);
}

Figure stored_figure(const records::ShapeHead& record) {
    Figure figure{points_of(record), 0};
    // Taken from the copy, so a negative record count becomes 0 here.
    figure.count = static_cast<int32_t>(figure.points.size());
    return figure;
}

void part_coincident_pair(records::ShapeHead& record) {
    if (record.count != 2) return;
    const std::vector<PtInfo> ends = points_of(record);
    if (ends[0] == ends[1]) {
        PtInfo& second = record.points.items()[1];
        // Two points at (10, 10) become (10, 10) and (11, 11). Both sums are made before the
        // assignment, so the point is never left half moved.
        second = {platform::checked_add(second.x, 1), platform::checked_add(second.y, 1)};
    }
}

platform::gdi::Rect reach_of(const Figure& figure) {
    // A count beyond the vector is cut to its size here rather than refused.
    const int32_t n = std::min(figure.count, static_cast<int32_t>(figure.points.size()));
    if (n <= 0) return {};
    // 64-bit, so widening a box near the 32-bit limits cannot overflow before the clamp.
    int64_t l = figure.points[0].x, t = figure.points[0].y, r = l, b = t;
    for (int32_t i = 1; i < n; ++i) {
        const PtInfo& p = figure.points[static_cast<size_t>(i)];
        l = std::min<int64_t>(l, p.x), r = std::max<int64_t>(r, p.x);
        t = std::min<int64_t>(t, p.y), b = std::max<int64_t>(b, p.y);
    }
    const auto clamp = [](int64_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    };
    // The extra 1 makes up for the excluded right and bottom edges: x from 10 to 20 gives -38 to
    // 69.
    return platform::gdi::Rect{clamp(l - kLineReach), clamp(t - kLineReach), clamp(r + kLineReach + 1),
                               clamp(b + kLineReach + 1)};
}

void draw_closed(platform::Handle dc, const records::ClosedShapeFields& record,
                 const Figure& outline) {
    // Mask mode ANDs the drawn colour with the pixels beneath, so white leaves them as they are.
    if (record.opaque == 0) gdi::set_mix_mode(dc, gdi::MixMaskPen);
    // The closing point is left out of the fill.
    geometry::Map_Fill().Fill_Poly_Rgn(dc, outline.points, std::max(outline.count - 1, 0),
                                       record.fillStyle, -1, kGround, record.fillColor);
    // Drawn after the fill to lie on top, and with the closing point: a rectangle of 5 points
    // fills with 4 and outlines with 5.
    geometry::Terravoss_Line().DRedge(dc, outline.points, outline.count, record.lineStyle,
                                      record.lineColor);
    if (record.opaque == 0) gdi::set_mix_mode(dc, gdi::MixCopyPen);
}

void draw_open(platform::Handle dc, const records::OpenShapeFields& record, const Figure& line) {
    if (record.opaque == 0) gdi::set_mix_mode(dc, gdi::MixMaskPen);
    geometry::Terravoss_Line().DRedge(dc, line.points, line.count, record.lineStyle,
                                      record.lineColor);
    // The mode belongs to the device context and would otherwise carry over to whatever is drawn
    // next.
    if (record.opaque == 0) gdi::set_mix_mode(dc, gdi::MixCopyPen);
}

records::Flag in_outline(int32_t X, int32_t Y, const Figure& outline) {
    return geometry::MapPUB().IFptINrgn(X, Y, outline.points, outline.count);
}

records::Flag in_band(int32_t X, int32_t Y, const Figure& line) {
    if (line.count < 2) return records::kFalse;
    geometry::Terravoss_Line tl;
    // GetdbLinePt gets the points and count as variables to work on, so each side starts from its
    // own copy; the sign of the distance picks the side.
    std::vector<PtInfo> left = line.points;
    int32_t leftCount = line.count;
    tl.GetdbLinePt(left, leftCount, 12.0f);
    std::vector<PtInfo> right = line.points;
    int32_t rightCount = line.count;
    tl.GetdbLinePt(right, rightCount, -12.0f);
    // Out along the left side, back along the right one; the ring closes
    // across the start of the line.
    const int32_t m = std::min({leftCount, rightCount, static_cast<int32_t>(left.size()),
                                static_cast<int32_t>(right.size())});
    if (m <= 0) return records::kFalse;
    std::vector<PtInfo> band;
    band.reserve(static_cast<size_t>(2 * m));
    band.insert(band.end(), left.begin(), left.begin() + m);
    // Reversed so that the sides do not cross: with m = 3 the ring runs L0 L1 L2 R2 R1 R0.
    for (int32_t i = m - 1; i >= 0; --i) band.push_back(right[static_cast<size_t>(i)]);
    return geometry::MapPUB().IFptINrgn(X, Y, band, 2 * m);
}

std::string length_text(const std::string& name, const Figure& figure, float mScale) {
    // No separator is added; name must bring its own.
    return name + geometry::Map_Ms().GetLineSize(figure.points, figure.count, mScale);
}

std::string area_text(const std::string& name, const Figure& outline, float mScale) {
    return name + geometry::Map_Ms().GetM(outline.points, outline.count, mScale);
}

}  // namespace document::shape
