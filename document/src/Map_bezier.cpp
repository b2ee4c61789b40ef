#include "document/Map_bezier.h"

#include <utility>

#include "ShapeDraw.h"
#include "geometry/Map_Ms.h"

namespace document {

namespace {

// The curve expanded from a copy of the control points.
shape::Figure curve_of(const records::BezierInfo& record) {
    shape::Figure curve = shape::stored_figure(record);
    if (curve.count > 0) geometry::Map_Ms().GETbezierpt(curve.points, curve.count);
    return curve;
}

}  // namespace

Map_bezier::Map_bezier() : ShapeObject(records::new_bezier_info()) {}

int32_t Map_bezier::DRmpBEZIER() {
    if (mRecord.count <= 1) return 0;
    return record_with([this] {
        const records::BezierInfo before = mRecord;
        const platform::gdi::Rect reach = shape::reach_of(curve_of(before));
        // Two coincident control points: the stored second one moves so that
        // the next recording draws a 1-pixel diagonal; this one keeps the
        // curve made from the points as they were.
        shape::part_coincident_pair(mRecord);
        return std::pair(reach, [before](platform::Handle dc) {
            shape::draw_open(dc, before, curve_of(before));
        });
    });
}

records::Flag Map_bezier::InBezier(int32_t X, int32_t Y) const {
    return shape::in_band(X, Y, curve_of(mRecord));
}

std::vector<records::PtInfo> Map_bezier::CurvePoints() const {
    return curve_of(mRecord).points;
}

std::string Map_bezier::GetS(float mScale) const {
    return shape::length_text(mRecord.name, curve_of(mRecord), mScale);
}

}  // namespace document
