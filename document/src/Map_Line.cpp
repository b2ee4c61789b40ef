#include "document/Map_Line.h"

#include <vector>

#include "ShapeDraw.h"
#include "platform/numeric.h"

namespace document {

Map_Line::Map_Line() : ShapeObject(records::new_line_info()) {}

int32_t Map_Line::DRmpLINE() {
    if (mRecord.count <= 1) return 0;
    return record_with([this](platform::Handle dc) {
        if (mRecord.count == 2) {
            const std::vector<records::PtInfo> ends = shape::points_of(mRecord);
            // Two coincident points: a 1-pixel diagonal instead of nothing.
            if (ends[0] == ends[1]) {
                records::PtInfo& second = mRecord.points.items()[1];
                second = {platform::checked_add(second.x, 1), platform::checked_add(second.y, 1)};
            }
        }
        const std::vector<records::PtInfo> line = shape::points_of(mRecord);
        shape::draw_open(dc, mRecord, line, static_cast<int32_t>(line.size()));
    });
}

records::Flag Map_Line::InLine(int32_t X, int32_t Y) const {
    const std::vector<records::PtInfo> line = shape::points_of(mRecord);
    return shape::in_band(X, Y, line, static_cast<int32_t>(line.size()));
}

std::string Map_Line::GetS(float mScale) const {
    const std::vector<records::PtInfo> line = shape::points_of(mRecord);
    return shape::length_text(mRecord.name, line, static_cast<int32_t>(line.size()), mScale);
}

}  // namespace document
