#include "document/Map_Circle.h"

#include <vector>

#include "ShapeDraw.h"
#include "geometry/Map_Ms.h"
#include "platform/numeric.h"

namespace document {

namespace {

// The closed 361-point ellipse of the two defining points (a copy); any other
// count leaves the stored points as they are.
std::vector<records::PtInfo> outline_of(const records::CircleInfo& record, int32_t& count) {
    std::vector<records::PtInfo> outline = shape::points_of(record);
    count = static_cast<int32_t>(outline.size());
    geometry::Map_Ms().GETcirclept(outline, count);
    return outline;
}

}  // namespace

Map_Circle::Map_Circle() : ShapeObject(records::new_circle_info()) {}

int32_t Map_Circle::DRmpCIRCLE() {
    if (mRecord.count != 2) return 0;
    return record_with([this](platform::Handle dc) {
        std::vector<records::PtInfo> corners = shape::points_of(mRecord);
        // Coincident points would span nothing: the second moves one pixel down
        // and right.
        if (corners[0] == corners[1]) {
            records::PtInfo& second = mRecord.points.items()[1];
            second = {platform::checked_add(second.x, 1), platform::checked_add(second.y, 1)};
        }
        int32_t count = 0;
        const std::vector<records::PtInfo> outline = outline_of(mRecord, count);
        shape::draw_closed(dc, mRecord, outline, count);
    });
}

records::Flag Map_Circle::InCircle(int32_t X, int32_t Y) const {
    int32_t count = 0;
    const std::vector<records::PtInfo> outline = outline_of(mRecord, count);
    return shape::in_outline(X, Y, outline, count);
}

std::string Map_Circle::GetS(float mScale) const {
    int32_t count = 0;
    const std::vector<records::PtInfo> outline = outline_of(mRecord, count);
    return shape::length_text(mRecord.name, outline, count, mScale);
}

std::string Map_Circle::GetQ(float mScale) const {
    int32_t count = 0;
    const std::vector<records::PtInfo> outline = outline_of(mRecord, count);
    return shape::area_text(mRecord.name, outline, count, mScale);
}

}  // namespace document
