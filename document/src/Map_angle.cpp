#include "document/Map_angle.h"

#include <vector>

#include "ShapeDraw.h"
#include "geometry/Map_Ms.h"
#include "platform/numeric.h"

namespace document {

namespace {

// The closed 5-point ring of the two corners (a copy); any other count leaves
// the stored points as they are.
std::vector<records::PtInfo> outline_of(const records::AngleInfo& record, int32_t& count) {
    std::vector<records::PtInfo> outline = shape::points_of(record);
    count = static_cast<int32_t>(outline.size());
    geometry::Map_Ms().GETANGLEPT(outline, count);
    return outline;
}

}  // namespace

Map_angle::Map_angle() : ShapeObject(records::new_angle_info()) {}

int32_t Map_angle::DRmpANGLE() {
    if (mRecord.count != 2) return 0;
    return record_with([this](platform::Handle dc) {
        std::vector<records::PtInfo> corners = shape::points_of(mRecord);
        // Coincident corners would span nothing: the shape becomes a 1 x 1 square.
        if (corners[0] == corners[1]) {
            records::PtInfo& second = mRecord.points.items()[1];
            second = {platform::checked_add(second.x, 1), platform::checked_add(second.y, 1)};
        }
        int32_t count = 0;
        const std::vector<records::PtInfo> outline = outline_of(mRecord, count);
        shape::draw_closed(dc, mRecord, outline, count);
    });
}

records::Flag Map_angle::InAngle(int32_t X, int32_t Y) const {
    int32_t count = 0;
    const std::vector<records::PtInfo> outline = outline_of(mRecord, count);
    return shape::in_outline(X, Y, outline, count);
}

std::string Map_angle::GetS(float mScale) const {
    int32_t count = 0;
    const std::vector<records::PtInfo> outline = outline_of(mRecord, count);
    return shape::length_text(mRecord.name, outline, count, mScale);
}

std::string Map_angle::GetQ(float mScale) const {
    int32_t count = 0;
    const std::vector<records::PtInfo> outline = outline_of(mRecord, count);
    return shape::area_text(mRecord.name, outline, count, mScale);
}

}  // namespace document
