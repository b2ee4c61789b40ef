#include "ShapeDraw.h"

#include <algorithm>

#include "geometry/MapPUB.h"
#include "geometry/Map_Fill.h"
#include "geometry/Map_Ms.h"
#include "geometry/Terravoss_Line.h"
#include "platform/error.h"
#include "platform/gdi.h"

namespace document::shape {

namespace gdi = platform::gdi;

namespace {

// Fills take the ground colour of their tile patterns from here: white.
constexpr int32_t kGround = platform::rgb(255, 255, 255);

}  // namespace

std::vector<PtInfo> points_of(const records::ShapeHead& record) {
    if (record.count <= 0) return {};
    const std::vector<PtInfo>& held = record.points.items();
    if (static_cast<size_t>(record.count) > held.size())
        throw platform::Error("subscript out of range: the record holds " +
                              std::to_string(held.size()) + " points, its count is " +
                              std::to_string(record.count));
    return std::vector<PtInfo>(held.begin(), held.begin() + record.count);
}

void draw_closed(platform::Handle dc, const records::ClosedShapeFields& record,
                 const std::vector<PtInfo>& outline, int32_t count) {
    if (record.opaque == 0) gdi::set_mix_mode(dc, gdi::MixMaskPen);
    // The closing point is left out of the fill.
    geometry::Map_Fill().Fill_Poly_Rgn(dc, outline, std::max(count - 1, 0), record.fillStyle, -1,
                                       kGround, record.fillColor);
    geometry::Terravoss_Line().DRedge(dc, outline, count, record.lineStyle, record.lineColor);
    if (record.opaque == 0) gdi::set_mix_mode(dc, gdi::MixCopyPen);
}

void draw_open(platform::Handle dc, const records::OpenShapeFields& record,
               const std::vector<PtInfo>& line, int32_t count) {
    if (record.opaque == 0) gdi::set_mix_mode(dc, gdi::MixMaskPen);
    geometry::Terravoss_Line().DRedge(dc, line, count, record.lineStyle, record.lineColor);
    if (record.opaque == 0) gdi::set_mix_mode(dc, gdi::MixCopyPen);
}

records::Flag in_outline(int32_t X, int32_t Y, const std::vector<PtInfo>& outline, int32_t count) {
    return geometry::MapPUB().IFptINrgn(X, Y, outline, count);
}

records::Flag in_band(int32_t X, int32_t Y, const std::vector<PtInfo>& line, int32_t count) {
    if (count < 2) return records::kFalse;
    geometry::Terravoss_Line tl;
    std::vector<PtInfo> left = line;
    int32_t leftCount = count;
    tl.GetdbLinePt(left, leftCount, 12.0f);
    std::vector<PtInfo> right = line;
    int32_t rightCount = count;
    tl.GetdbLinePt(right, rightCount, -12.0f);
    // Out along the left side, back along the right one; the ring closes
    // across the start of the line.
    const int32_t m = std::min({leftCount, rightCount, static_cast<int32_t>(left.size()),
                                static_cast<int32_t>(right.size())});
    if (m <= 0) return records::kFalse;
    std::vector<PtInfo> band;
    band.reserve(static_cast<size_t>(2 * m));
    band.insert(band.end(), left.begin(), left.begin() + m);
    for (int32_t i = m - 1; i >= 0; --i) band.push_back(right[static_cast<size_t>(i)]);
    return geometry::MapPUB().IFptINrgn(X, Y, band, 2 * m);
}

std::string length_text(const std::string& name, const std::vector<PtInfo>& points,
                        int32_t count, float mScale) {
    return name + geometry::Map_Ms().GetLineSize(points, count, mScale);
}

std::string area_text(const std::string& name, const std::vector<PtInfo>& outline,
                      int32_t count, float mScale) {
    return name + geometry::Map_Ms().GetM(outline, count, mScale);
}

}  // namespace document::shape
