#include "document/Map_Tangle.h"

#include <vector>

#include "ShapeDraw.h"
#include "platform/numeric.h"

namespace document {

Map_Tangle::Map_Tangle() : ShapeObject(records::new_tangle_info()) {}

int32_t Map_Tangle::DRmpTANGLE() {
    return record_with([this](platform::Handle dc) {
        if (mRecord.count == 3) {
            // Two distinct points and the closing one: keep the ring from
            // collapsing onto an axis.
            shape::points_of(mRecord);  // the three points must be there
            std::vector<records::PtInfo>& ring = mRecord.points.items();
            if (ring[2].x == ring[1].x) ring[1].x = platform::checked_add(ring[1].x, 1);
            if (ring[2].y == ring[1].y) ring[1].y = platform::checked_add(ring[1].y, 1);
        }
        const std::vector<records::PtInfo> ring = shape::points_of(mRecord);
        shape::draw_closed(dc, mRecord, ring, static_cast<int32_t>(ring.size()));
    });
}

records::Flag Map_Tangle::InTangle(int32_t X, int32_t Y) const {
    const std::vector<records::PtInfo> ring = shape::points_of(mRecord);
    return shape::in_outline(X, Y, ring, static_cast<int32_t>(ring.size()));
}

std::string Map_Tangle::GetS(float mScale) const {
    const std::vector<records::PtInfo> ring = shape::points_of(mRecord);
    return shape::length_text(mRecord.name, ring, static_cast<int32_t>(ring.size()), mScale);
}

std::string Map_Tangle::GetQ(float mScale) const {
    const std::vector<records::PtInfo> ring = shape::points_of(mRecord);
    return shape::area_text(mRecord.name, ring, static_cast<int32_t>(ring.size()), mScale);
}

}  // namespace document
