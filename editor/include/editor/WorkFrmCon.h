#pragma once
// WorkFrmCon: the canvas window's controller module: window placement and the
// canvas layout with its rulers, and the canvas tools. Every tool procedure
// takes the canvas, the mouse button (1 left, 2 right, 4 middle; on a move the
// buttons held) and the pointer position in canvas pixels, and acts only while
// MainMode.NowTool holds its code.
#include <cstdint>
#include <string>

#include "records/records.h"
#include "records/vb_array.h"

class QWidget;

namespace platform {
class PictureBox;
namespace host {
class ControlHost;
}
}  // namespace platform

namespace editor::WorkFrmCon {

// ---- windows (WorkFrmCon_layout.cpp) -------------------------------------------
// Centres a form on the screen, 400 twips above centre, never higher than 400
// twips from the top.
void SetFrmPos(QWidget& form);
// Lays out canvas, scroll bars, rulers and grip from the document header and
// the canvas window's size, then refreshes the window.
void SetWorkPic();
// The size grip and the rulers on the canvas window's surface.
void DrawRuler();

// The document position of a canvas position: each coordinate plus its
// scroll offset, nearest integer, halves to even.
records::PtInfo DocPoint(float X, float Y);

// ---- shape tools (WorkFrmCon_shapes.cpp) -------------------------------------------
void AngleDown(platform::PictureBox& Pic, int16_t Button, float X, float Y);
void AngleMove(platform::PictureBox& Pic, int16_t Button, float X, float Y);
void AngleUp(platform::PictureBox& Pic, int16_t Button, float X, float Y);
void CircleDown(platform::PictureBox& Pic, int16_t Button, float X, float Y);
void CircleMove(platform::PictureBox& Pic, int16_t Button, float X, float Y);
void CircleUp(platform::PictureBox& Pic, int16_t Button, float X, float Y);
void TangleDown(platform::PictureBox& Pic, int16_t Button, float X, float Y);
void TangleMove(platform::PictureBox& Pic, int16_t Button, float X, float Y);
void LineDown(platform::PictureBox& Pic, int16_t Button, float X, float Y);
void LineMove(platform::PictureBox& Pic, int16_t Button, float X, float Y);
void BezierDown(platform::PictureBox& Pic, int16_t Button, float X, float Y);
void BezierMove(platform::PictureBox& Pic, int16_t Button, float X, float Y);

// ---- the tools' own point buffers (WorkFrmCon_select.cpp) --------------------------------
// Each array has lower bound 0; a tool that is done shrinks what it used back
// to one element and sets the counts to 0.
struct ToolState {
    // pointer, move point: [0] where the drag started, [1] the pointer, both
    // document points. Merge: [0] the first click, [1] the pointer (document).
    // Ruler, protractor: [0] the start, [1] the pointer, both canvas points.
    // Group: the two corners, then the closed 5-point outline. Extract: the
    // nodes taken out.
    records::VbArray<records::PtInfo> DragPt = records::VbArray<records::PtInfo>::with_bounds(0, 0);
    int32_t DragPtCount = 0;  // group, extract
    // Ruler, protractor: [0] the start. Extract: [0] the first node's click,
    // [1] the pointer. All document points, so a start stays where it was
    // picked while the canvas scrolls.
    records::VbArray<records::PtInfo> MarkPt = records::VbArray<records::PtInfo>::with_bounds(0, 0);
    int32_t MarkPtCount = 0;  // extract: 2 while it waits for the second node
    // Extract: the selected polyline's points for its outline.
    records::VbArray<records::PtInfo> OutlinePt = records::VbArray<records::PtInfo>::with_bounds(0, 0);
    int32_t OutlinePtCount = 0;

    // Everything back to its start value (tests run several start-ups in one
    // process).
    void ZeroForTests();
};
// The one instance, "WorkFrmCon.DragPt" and so on.
extern ToolState& Tools;

// ---- selection and control points (WorkFrmCon_select.cpp) ---------------------------
void ObjDown(platform::PictureBox& Pic, int16_t Button, float X, float Y);
void ObjMove(platform::PictureBox& Pic, int16_t Button, float X, float Y);
void ObjUp(platform::PictureBox& Pic, int16_t Button, float X, float Y);
void PtDown(platform::PictureBox& Pic, int16_t Button, float X, float Y);
void PtMove(platform::PictureBox& Pic, int16_t Button, float X, float Y);
void PtUp(platform::PictureBox& Pic, int16_t Button, float X, float Y);
void AddPtDown(platform::PictureBox& Pic, int16_t Button, float X, float Y);
void DelPtDown(platform::PictureBox& Pic, int16_t Button, float X, float Y);
void DelPtMove(platform::PictureBox& Pic, int16_t Button, float X, float Y);

// ---- merge, ruler, protractor, group and extract (WorkFrmCon_tools.cpp) ---------------
void LineToLineDown(platform::PictureBox& Pic, int16_t Button, float X, float Y);
void LineToLineMove(platform::PictureBox& Pic, int16_t Button, float X, float Y);
void RulerDown(platform::PictureBox& Pic, int16_t Button, float X, float Y);
void RulerMove(platform::PictureBox& Pic, int16_t Button, float X, float Y);
void RulerUp(platform::PictureBox& Pic, int16_t Button, float X, float Y);
void CircletoolDown(platform::PictureBox& Pic, int16_t Button, float X, float Y);
void CircletoolMove(platform::PictureBox& Pic, int16_t Button, float X, float Y);
void CircletoolUp(platform::PictureBox& Pic, int16_t Button, float X, float Y);
void ComposeDown(platform::PictureBox& Pic, int16_t Button, float X, float Y);
void ComposeMove(platform::PictureBox& Pic, int16_t Button, float X, float Y);
void ComposeUp(platform::PictureBox& Pic, int16_t Button, float X, float Y);
void CutLineDown(platform::PictureBox& Pic, int16_t Button, float X, float Y);
void CutLineMove(platform::PictureBox& Pic, int16_t Button, float X, float Y);

// ---- text (WorkFrmCon_text.cpp) --------------------------------------------------------
void WordDown(platform::PictureBox& Pic, int16_t Button, platform::host::ControlHost& Letrivon,
              float X, float Y);
// The end of typing: the text and the anchor in canvas pixels as the control
// reports them.
void WordDone(const std::string& Getstr, int32_t X, int32_t Y);

}  // namespace editor::WorkFrmCon

// ==== text layout (WorkFrmCon_text.cpp) ====
#include <vector>

namespace editor::WorkFrmCon {

// The top-left of each character of text laid out from anchor at size
// (points, as given, not clamped): each next x is nearest(previous x + size x
// w / t), w 10 for a character of one byte in the ANSI code page and 20 for
// one of two, t the screen's twips per pixel across, an exact half to even;
// y stays. platform::Error when a value leaves the 32-bit range.
std::vector<records::PtInfo> WordPoints(const std::string& text, records::PtInfo anchor, int32_t size);

}  // namespace editor::WorkFrmCon
// ==== end of text layout ====
