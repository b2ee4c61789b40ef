/*
 * Records a closed outline for drawing and answers hit, length and area queries from the same
 * stored points. Recording can shift a point of a three-point ring in the record itself, so later
 * queries see the shifted ring too.
 */
#include "document/Map_Tangle.h"

#include <vector>

#include <utility>

#include "ShapeDraw.h"
#include "platform/numeric.h"

namespace document {

Map_Tangle::Map_Tangle() : ShapeObject(records::new_tangle_info()) {}

int32_t Map_Tangle::DRmpTANGLE() {
    return record_with([this] {
        if (mRecord.count == 3) {
            // Two distinct points and the closing one: keep the ring from
            // collapsing onto an axis.
            shape::points_of(mRecord);  // the three points must be there
            std::vector<records::PtInfo>& ring = mRecord.points.items();
            // Each axis is tested alone: (5,5), (5,9), (5,5) becomes (5,5), (6,9), (5,5), and
            // recording again changes nothing.
            if (ring[2].x == ring[1].x) ring[1].x = platform::checked_add(ring[1].x, 1);
            if (ring[2].y == ring[1].y) ring[1].y = platform::checked_add(ring[1].y, 1);
        }
        // Taken after the shift, so the reach matches the ring that is drawn.
        return std::pair(shape::reach_of(shape::stored_figure(mRecord)),
                         [record = mRecord](platform::Handle dc) {
                             shape::draw_closed(dc, record, shape::stored_figure(record));
                         });
    });
}

records::Flag Map_Tangle::InTangle(int32_t X, int32_t Y) const {
    return shape::in_outline(X, Y, shape::stored_figure(mRecord));
}

std::string Map_Tangle::GetS(float mScale) const {
    return shape::length_text(mRecord.name, shape::stored_figure(mRecord), mScale);
}

std::string Map_Tangle::GetQ(float mScale) const {
    return shape::area_text(mRecord.name, shape::stored_figure(mRecord), mScale);
}

}  // namespace document
