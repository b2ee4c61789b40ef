#pragma once
// Steps shared by the canvas tools that work on existing objects: the
// selection and control-point tools, merge, ruler, protractor, group and
// extract.
#include <cstdint>
#include <string>
#include <vector>

#include "editor/WorkFrmCon.h"
#include "records/records.h"
#include "records/vb_array.h"

namespace platform {
class PictureBox;
}

namespace editor::WorkFrmCon::toolkit {

using records::PtInfo;
using Points = records::VbArray<PtInfo>;

constexpr int16_t kLeftButton = 1;

// n points (bounds 0 .. n-1), each (0, 0).
void Redim(Points& a, int32_t n);
// Back to one element.
void Shrink(Points& a);
// A copy of points 0 .. count-1 of `from`; platform::Error when it holds
// fewer.
Points FirstPoints(const Points& from, int32_t count);

// The canvas position of the pointer in whole pixels (nearest, halves to
// even), without the scroll offsets.
PtInfo CanvasPoint(float X, float Y);
// A document point on the canvas at the current scroll offsets.
PtInfo ToCanvas(PtInfo doc);
// p moved by (to - from); platform::Error where a coordinate would leave the
// 32-bit range.
PtInfo Shifted(PtInfo p, PtInfo from, PtInfo to);

// Records an outline of kind `kind` through pts(0 .. count-1), with text size,
// text and highlighted control point (1-based, 0 none), and repaints the
// canvas, which plays it once.
void ShowEdge(platform::PictureBox& Pic, int32_t kind, const std::vector<PtInfo>& pts, int32_t count,
              int32_t size, const std::string& text, int32_t nowPt);
// The current object's outline from the working copy, point h highlighted.
void ShowSelOutline(platform::PictureBox& Pic, int32_t h);
// The canvas repainted alone.
void Repaint(platform::PictureBox& Pic);

// The current-object record names a live object (kinds 1 to 6) of the
// current layer, the one the document holds as its selection, and holds
// exactly its stored points. Anything else is stale (a deleted object, an
// index past its kind's list, a record the document no longer shares or one
// that lost points): the point tools leave it alone.
bool SelectionIsLive();

// Writes pts(0 .. count-1) into the current-object record and stores the
// object (a group through Mody_compose, carrying its members). When storing
// fails, the record and its kind's record are put back and the error goes
// on, so neither the record nor the document is left half-changed.
void StoreSelPoints(const std::vector<PtInfo>& pts, int32_t count);

}  // namespace editor::WorkFrmCon::toolkit
