#pragma once
// Drawing, hit-test and measuring steps that the closed shapes (rectangle,
// polygon, circle) and the open shapes (polyline, curve) share.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/handles.h"
#include "records/records.h"

namespace document::shape {

using records::PtInfo;

// A 0-based copy of the record's points 0 .. count-1 (none for a count of 0 or
// less). Throws platform::Error when the array holds fewer than count points.
std::vector<PtInfo> points_of(const records::ShapeHead& record);

// Fill, then outline, of a closed outline of `count` points whose last point
// repeats the first; through the mask pen when the record is not opaque.
void draw_closed(platform::Handle dc, const records::ClosedShapeFields& record,
                 const std::vector<PtInfo>& outline, int32_t count);

// The line of `count` points in the record's style; through the mask pen when
// the record is not opaque.
void draw_open(platform::Handle dc, const records::OpenShapeFields& record,
               const std::vector<PtInfo>& line, int32_t count);

// -1 when the probe square of (X, Y) touches the closed outline, else 0.
records::Flag in_outline(int32_t X, int32_t Y, const std::vector<PtInfo>& outline, int32_t count);

// -1 when the probe square of (X, Y) touches the band that reaches 12 pixels
// to either side of the line, else 0; a line of fewer than 2 points is never hit.
records::Flag in_band(int32_t X, int32_t Y, const std::vector<PtInfo>& line, int32_t count);

// name followed by the map and ground length text of the points.
std::string length_text(const std::string& name, const std::vector<PtInfo>& points,
                        int32_t count, float mScale);

// name followed by the ground area text of the closed outline.
std::string area_text(const std::string& name, const std::vector<PtInfo>& outline,
                      int32_t count, float mScale);

}  // namespace document::shape
