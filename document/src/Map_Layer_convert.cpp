// New objects made from existing ones: a polygon from a polyline, a polyline
// from a polygon, and one polyline joining two. The sources stay as they are;
// the new object takes its source's id and name as the proposal that adding
// makes unique, and the default style.
#include <cstdint>
#include <vector>

#include "Map_Layer_groups.h"
#include "platform/numeric.h"

namespace document {

namespace {

// The points 0 .. count-1 of a record (checked against what it holds).
std::vector<records::PtInfo> points_of(const records::ShapeHead& record) {
    const int32_t count = layer::point_count(record);
    const std::vector<records::PtInfo>& held = record.points.items();
    return std::vector<records::PtInfo>(held.begin(), held.begin() + count);
}

// The fields every new record starts with: all 0 or empty, then not deleted,
// opaque, ungrouped, line style 1 in colour 0.
template <class Record>
Record fresh_record(const records::ShapeHead& source) {
    Record r{};
    r.id = source.id;
    r.name = source.name;
    r.deleted = 0;
    r.opaque = records::kTrue;
    r.groupIndex = 0;
    r.lineStyle = 1;
    r.lineColor = 0;
    return r;
}

records::VbArray<records::PtInfo> as_array(std::vector<records::PtInfo> points) {
    if (points.empty()) return {};
    return records::VbArray<records::PtInfo>::of(0, std::move(points));
}

}  // namespace

void Map_Layer::LineToTangle(const records::LineInfo& mL) {
    if (mL.count < 3) return;
    std::vector<records::PtInfo> ring = points_of(mL);
    // Stored polygons end where they begin.
    ring.push_back(ring.front());
    records::TangleInfo polygon = fresh_record<records::TangleInfo>(mL);
    polygon.fillStyle = 1;
    polygon.fillColor = 0;
    polygon.count = platform::checked_add(mL.count, 1);
    polygon.points = as_array(std::move(ring));
    Add_Tangle(polygon);
}

void Map_Layer::TangleToLine(const records::TangleInfo& mt) {
    records::LineInfo line = fresh_record<records::LineInfo>(mt);
    line.count = mt.count;
    line.points = as_array(points_of(mt));
    Add_Line(line);
}

void Map_Layer::LineToLine(const records::LineInfo& mL, const records::LineInfo& mml) {
    std::vector<records::PtInfo> joined = points_of(mml);
    const std::vector<records::PtInfo> tail = points_of(mL);
    joined.insert(joined.end(), tail.begin(), tail.end());
    records::LineInfo line = fresh_record<records::LineInfo>(mml);
    line.count = platform::checked_int32(static_cast<int64_t>(joined.size()));
    line.points = as_array(std::move(joined));
    Add_Line(line);
}

}  // namespace document
