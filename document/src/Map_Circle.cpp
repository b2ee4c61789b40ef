#include "document/Map_Circle.h"

#include <utility>

#include "ShapeDraw.h"
#include "geometry/Map_Ms.h"

namespace document {

namespace {

// The closed 361-point ellipse of the two defining points (a copy); any other
// count leaves the stored points as they are.
shape::Figure outline_of(const records::CircleInfo& record) {
    shape::Figure outline = shape::stored_figure(record);
    geometry::Map_Ms().GETcirclept(outline.points, outline.count);
    return outline;
}

}  // namespace

Map_Circle::Map_Circle() : ShapeObject(records::new_circle_info()) {}

int32_t Map_Circle::DRmpCIRCLE() {
    if (mRecord.count != 2) return 0;
    return record_with([this] {
        // Coincident points would span nothing: the second moves one pixel down
        // and right.
        shape::part_coincident_pair(mRecord);
        return std::pair(shape::reach_of(outline_of(mRecord)), [record = mRecord](platform::Handle dc) {
            shape::draw_closed(dc, record, outline_of(record));
        });
    });
}

records::Flag Map_Circle::InCircle(int32_t X, int32_t Y) const {
    return shape::in_outline(X, Y, outline_of(mRecord));
}

std::string Map_Circle::GetS(float mScale) const {
    return shape::length_text(mRecord.name, outline_of(mRecord), mScale);
}

std::string Map_Circle::GetQ(float mScale) const {
    return shape::area_text(mRecord.name, outline_of(mRecord), mScale);
}

}  // namespace document
