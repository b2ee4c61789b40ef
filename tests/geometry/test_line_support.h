#pragma once
// Shared helpers of the line-style tests: recording one DRedge call, points as
// text, and a look at the class's scratch lists.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/Direction.h"
#include "geometry/Terravoss_Line.h"
#include "platform/gdi.h"
#include "platform/recording.h"

namespace geometry {

// Test access to the private resampling and the scratch lists.
struct TerravossLineTestAccess {
    static std::vector<PtInfo> unit_points(Terravoss_Line& line, const std::vector<PtInfo>& points,
                                           int32_t count) {
        line.GetUnitPt(points, count);
        return std::vector<PtInfo>(line.unitPts.begin(), line.unitPts.begin() + line.unitCount);
    }
    static bool scratch_empty(const Terravoss_Line& line) {
        return line.unitPts.empty() && line.unitCount == 0 && line.workPts.empty() &&
               line.workCount == 0 && line.edgePts.empty() && line.edgeCount == 0;
    }
};

}  // namespace geometry

namespace line_test {

using geometry::PtInfo;
using platform::Handle;
namespace gdi = platform::gdi;

// "(x,y) (x,y) ..."
inline std::string text(const std::vector<PtInfo>& points) {
    std::ostringstream out;
    for (std::size_t i = 0; i < points.size(); ++i)
        out << (i ? " " : "") << "(" << points[i].x << "," << points[i].y << ")";
    return out.str();
}

// The commands one DRedge call records.
inline std::vector<gdi::RecordedCommand> record(int32_t style, const std::vector<PtInfo>& points,
                                                int32_t colour, int32_t count) {
    const Handle dc = gdi::create_recording_dc();
    geometry::Terravoss_Line line;
    line.DRedge(dc, points, count, style, colour);
    const Handle metafile = gdi::close_recording(dc);
    std::vector<gdi::RecordedCommand> commands = gdi::metafile_commands(metafile);
    gdi::delete_metafile(metafile);
    return commands;
}

inline std::vector<gdi::RecordedCommand> record(int32_t style, const std::vector<PtInfo>& points,
                                                int32_t colour) {
    return record(style, points, colour, static_cast<int32_t>(points.size()));
}

// The resampling by its definition, one polar point at a time: for each
// segment, GETpoint(getECT(a, b), a.x, a.y, j) for j = 1 .. GETsize(a, b).
inline std::vector<PtInfo> plain_unit_points(const std::vector<PtInfo>& points) {
    std::vector<PtInfo> out;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const PtInfo a = points[i - 1], b = points[i];
        const int32_t length = static_cast<int32_t>(geometry::GETsize(a.x, a.y, b.x, b.y));
        const float theta = geometry::getECT(a.x, a.y, b.x, b.y);
        for (int32_t j = 1; j <= length; ++j)
            out.push_back(geometry::GETpoint(theta, a.x, a.y, static_cast<float>(j)));
    }
    return out;
}

// The polar point of the figures: distance d from q in direction theta + a,
// the sum taken to a float first.
inline PtInfo plain_polar(float theta, double a, const PtInfo& q, float d) {
    return geometry::GETpoint(static_cast<float>(theta + a), q.x, q.y, d);
}

inline std::vector<gdi::RecordedCommand> of_kind(const std::vector<gdi::RecordedCommand>& all,
                                                 gdi::CommandKind kind) {
    std::vector<gdi::RecordedCommand> out;
    for (const auto& c : all)
        if (c.kind == kind) out.push_back(c);
    return out;
}

inline std::vector<gdi::RecordedCommand> polylines(const std::vector<gdi::RecordedCommand>& all) {
    return of_kind(all, gdi::CommandKind::Polyline);
}

inline std::vector<gdi::RecordedCommand> fills(const std::vector<gdi::RecordedCommand>& all) {
    return of_kind(all, gdi::CommandKind::FillRegion);
}

}  // namespace line_test

namespace line_test {

// One line per command: kind, pen, brush and points, for comparing whole drawings.
inline std::string describe(const std::vector<gdi::RecordedCommand>& commands) {
    std::ostringstream out;
    for (const auto& c : commands) {
        out << static_cast<int>(c.kind) << " pen " << c.pen.style << "/" << c.pen.width << "/"
            << std::hex << c.pen.colour << std::dec << " brush " << static_cast<int>(c.brush.kind)
            << "/" << std::hex << c.brush.colour << std::dec << " " << text(c.points) << "\n";
    }
    return out.str();
}

}  // namespace line_test
