#include "document/Map_angle.h"

#include <utility>

#include "ShapeDraw.h"
#include "geometry/Map_Ms.h"

namespace document {

namespace {

// The closed 5-point ring of the two corners (a copy); any other count leaves
// the stored points as they are.
shape::Figure outline_of(const records::AngleInfo& record) {
    shape::Figure outline = shape::stored_figure(record);
    geometry::Map_Ms().GETANGLEPT(outline.points, outline.count);
    return outline;
}

}  // namespace

Map_angle::Map_angle() : ShapeObject(records::new_angle_info()) {}

int32_t Map_angle::DRmpANGLE() {
    if (mRecord.count != 2) return 0;
    return record_with([this] {
        // Coincident corners would span nothing: the shape becomes a 1 x 1 square.
        shape::part_coincident_pair(mRecord);
        return std::pair(shape::reach_of(outline_of(mRecord)), [record = mRecord](platform::Handle dc) {
            shape::draw_closed(dc, record, outline_of(record));
        });
    });
}

records::Flag Map_angle::InAngle(int32_t X, int32_t Y) const {
    return shape::in_outline(X, Y, outline_of(mRecord));
}

std::string Map_angle::GetS(float mScale) const {
    return shape::length_text(mRecord.name, outline_of(mRecord), mScale);
}

std::string Map_angle::GetQ(float mScale) const {
    return shape::area_text(mRecord.name, outline_of(mRecord), mScale);
}

}  // namespace document
