/*
 * Records an open line for drawing, parting two coincident points in the stored record first,
 * while hit testing and length work straight from the points as they stand.
 */
#include "document/Map_Line.h"

#include <utility>

#include "ShapeDraw.h"

namespace document {

Map_Line::Map_Line() : ShapeObject(records::new_line_info()) {}

int32_t Map_Line::DRmpLINE() {
    if (mRecord.count <= 1) return 0;
    return record_with([this] {
        // Two coincident points: a 1-pixel diagonal instead of nothing.
        shape::part_coincident_pair(mRecord);
        return std::pair(shape::reach_of(shape::stored_figure(mRecord)),
                         [record = mRecord](platform::Handle dc) {
                             // Draws from the copy captured above, so later changes to mRecord do
                             // not reach it.
                             shape::draw_open(dc, record, shape::stored_figure(record));
                         });
    });
}

records::Flag Map_Line::InLine(int32_t X, int32_t Y) const {
    return shape::in_band(X, Y, shape::stored_figure(mRecord));
}

std::string Map_Line::GetS(float mScale) const {
    return shape::length_text(mRecord.name, shape::stored_figure(mRecord), mScale);
}

}  // namespace document
