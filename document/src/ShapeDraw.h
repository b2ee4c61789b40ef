#pragma once
// Drawing, hit-test and measuring steps that the closed shapes (rectangle,
// polygon, circle) and the open shapes (polyline, curve) share.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/handles.h"
#include "records/records.h"

namespace document::shape {

using records::PtInfo;

// The points a shape is drawn, hit and measured with, and how many of them
// are in use.
struct Figure {
    std::vector<PtInfo> points;
    int32_t count = 0;
};

// A 0-based copy of the record's points 0 .. count-1 (none for a count of 0 or
// less). Throws platform::Error when the array holds fewer than count points.
std::vector<PtInfo> points_of(const records::ShapeHead& record);

// The record's points as they are stored (points_of), all of them in use.
Figure stored_figure(const records::ShapeHead& record);

// A record of exactly two coincident points would span nothing: its second
// stored point moves one pixel down and right. Any other record is left as it
// is. Throws as points_of does.
void part_coincident_pair(records::ShapeHead& record);

// The farthest, in pixels along x or y, that any line style draws from the
// points of its line (pen widths, offset lines and pattern figures included).
constexpr int32_t kLineReach = 48;

// A box (right and bottom excluded) holding everything draw_closed and
// draw_open draw for the figure: its points' box widened by kLineReach. An
// empty box for a figure without points.
platform::gdi::Rect reach_of(const Figure& figure);

// Fill, then outline, of a closed outline whose last point repeats the first;
// through the mask pen when the record is not opaque.
void draw_closed(platform::Handle dc, const records::ClosedShapeFields& record,
                 const Figure& outline);

// The line in the record's style; through the mask pen when the record is not
// opaque.
void draw_open(platform::Handle dc, const records::OpenShapeFields& record, const Figure& line);

// -1 when the probe square of (X, Y) touches the closed outline, else 0.
records::Flag in_outline(int32_t X, int32_t Y, const Figure& outline);

// -1 when the probe square of (X, Y) touches the band that reaches 12 pixels
// to either side of the line, else 0; a line of fewer than 2 points is never hit.
records::Flag in_band(int32_t X, int32_t Y, const Figure& line);

// name followed by the map and ground length text of the points.
std::string length_text(const std::string& name, const Figure& figure, float mScale);

// name followed by the ground area text of the closed outline.
std::string area_text(const std::string& name, const Figure& outline, float mScale);

}  // namespace document::shape
