#include "document/Map_bezier.h"

#include <vector>

#include "ShapeDraw.h"
#include "geometry/Map_Ms.h"
#include "platform/numeric.h"

namespace document {

namespace {

// The curve expanded from a copy of the control points.
std::vector<records::PtInfo> curve_of(const records::BezierInfo& record, int32_t& count) {
    std::vector<records::PtInfo> curve = shape::points_of(record);
    count = static_cast<int32_t>(curve.size());
    if (count > 0) geometry::Map_Ms().GETbezierpt(curve, count);
    return curve;
}

}  // namespace

Map_bezier::Map_bezier() : ShapeObject(records::new_bezier_info()) {}

int32_t Map_bezier::DRmpBEZIER() {
    if (mRecord.count <= 1) return 0;
    return record_with([this](platform::Handle dc) {
        int32_t count = 0;
        const std::vector<records::PtInfo> curve = curve_of(mRecord, count);
        // Two coincident control points: the stored second one moves so that
        // the next recording draws a 1-pixel diagonal; this one keeps the
        // curve made from the points as they were.
        if (mRecord.count == 2) {
            const std::vector<records::PtInfo> ends = shape::points_of(mRecord);
            if (ends[0] == ends[1]) {
                records::PtInfo& second = mRecord.points.items()[1];
                second = {platform::checked_add(second.x, 1), platform::checked_add(second.y, 1)};
            }
        }
        shape::draw_open(dc, mRecord, curve, count);
    });
}

records::Flag Map_bezier::InBezier(int32_t X, int32_t Y) const {
    int32_t count = 0;
    const std::vector<records::PtInfo> curve = curve_of(mRecord, count);
    return shape::in_band(X, Y, curve, count);
}

std::string Map_bezier::GetS(float mScale) const {
    int32_t count = 0;
    const std::vector<records::PtInfo> curve = curve_of(mRecord, count);
    return shape::length_text(mRecord.name, curve, count, mScale);
}

}  // namespace document
