// The five shape-drawing tools: rectangles and circles by dragging, polygons,
// polylines and curves by clicking their points (left button) and ending with
// a click of another button. A rubber band shows the figure while it is drawn;
// a complete figure becomes an object of the current layer.
#include <string>

#include "document/Map_Kivo.h"
#include "editor/MainFrmCon.h"
#include "editor/MainMode.h"
#include "editor/WorkFrmCon.h"
#include "platform/numeric.h"
#include "platform/picture_box.h"

namespace editor::WorkFrmCon {

namespace {

constexpr int16_t kLeftButton = 1;
constexpr int32_t kClickSlots = 2001;  // slots 0..2000 of the click tools

// Records the rubber band of `kind` through the first `count` working points
// and repaints the canvas with it.
void RubberBand(platform::PictureBox& Pic, int32_t kind, int32_t count) {
    int32_t style = kind;
    int32_t n = count;
    int32_t size = 0;
    std::string text;
    int32_t nowPt = 0;
    MainMode.NowKivo().DrawerEadge(style, MainMode.WorkPt.items(), n, size, text, nowPt);
    MainFrmCon::PaintWork(Pic, MainMode.ShowGrid);
}

// The end of a figure: nothing in progress, the buffer down to one slot.
void EndFigure() {
    MainMode.IfDrawing = kFalse;
    MainMode.WorkPtCount = 0;
    MainMode.WorkPt.redim(0, 0);
}

// Hands the first n working points to the document as a new object of
// `kind`. When the current-object record no longer holds a new object of
// this kind (another command cleared it, or a figure without an object did),
// it is set up again first, so the object gets the tool's proposal and the
// defaults rather than whatever the kind's record last held.
void HandOver(platform::PictureBox& Pic, int32_t kind, int32_t n) {
    records::ObjInfo& sel = MainMode.SelObj;
    if (sel.kind != kind || sel.index != 0) MainMode.PrepareNewObj(kind);
    sel.count = n;
    sel.points.redim(0, n - 1);
    for (int32_t i = 0; i < n; ++i) sel.points[i] = MainMode.WorkPt[i];
    MainMode.PutSelObj();
    document::Map_Kivo& kivo = MainMode.NowKivo();
    switch (kind) {
    case records::ObjAngle: kivo.Add_Angle(MainMode.SelAngle); break;
    case records::ObjTangle: kivo.Add_Tangle(MainMode.SelTangle); break;
    case records::ObjCircle: kivo.Add_Circle(MainMode.SelCircle); break;
    case records::ObjLine: kivo.Add_Line(MainMode.SelLine); break;
    case records::ObjBezier: kivo.Add_Bezier(MainMode.SelBezier); break;
    default: return;
    }
    MainFrmCon::FillObjGrid();
    MainFrmCon::PaintWork(Pic, MainMode.ShowGrid);
}

// ---- drag tools (rectangle, circle) -------------------------------------------------

void DragDown(int32_t tool, int16_t Button, float X, float Y) {
    if (MainMode.NowTool != tool || Button != kLeftButton) return;
    MainMode.WorkPt = records::VbArray<PtInfo>::with_bounds(0, 1);
    MainMode.IfDrawing = kTrue;
    MainMode.WorkPtCount = 2;
    MainMode.WorkPt[0] = DocPoint(X, Y);
}

void DragMove(platform::PictureBox& Pic, int32_t tool, float X, float Y) {
    if (MainMode.NowTool != tool || MainMode.IfDrawing == kFalse) return;
    const double x = static_cast<double>(X) + MainMode.ScrollX;
    const double y = static_cast<double>(Y) + MainMode.ScrollY;
    const PtInfo first = MainMode.WorkPt[0];
    if (x == first.x || y == first.y) return;
    MainMode.WorkPt[1] = DocPoint(X, Y);
    RubberBand(Pic, tool, 2);
}

void DragUp(platform::PictureBox& Pic, int32_t tool, float X, float Y) {
    if (MainMode.NowTool != tool || MainMode.IfDrawing == kFalse) return;
    try {
        const double x = static_cast<double>(X) + MainMode.ScrollX;
        const double y = static_cast<double>(Y) + MainMode.ScrollY;
        const PtInfo first = MainMode.WorkPt[0];
        if (x != first.x && y != first.y) {
            MainMode.WorkPt[1] = DocPoint(X, Y);
            HandOver(Pic, tool, 2);
        } else {
            MainMode.ClearSelObj();
        }
        EndFigure();
    } catch (const std::exception&) {
        // The step ends where it failed; the figure stays as it was left.
    }
}

// ---- click tools (polygon, polyline, curve) ------------------------------------------

// closing: a polygon repeats its first point at the end; objectAbove: the
// figure becomes an object when it then has more points than this.
void ClickDown(platform::PictureBox& Pic, int32_t tool, int16_t Button, float X, float Y,
               bool closing, int32_t objectAbove) {
    if (MainMode.NowTool != tool) return;
    try {
        if (Button == kLeftButton) {
            if (MainMode.IfDrawing == kFalse) MainMode.WorkPtCount = 0;
            MainMode.IfDrawing = kTrue;
            if (MainMode.WorkPtCount == 0) MainMode.WorkPt = records::VbArray<PtInfo>::with_bounds(0, kClickSlots - 1);
            MainMode.WorkPtCount = platform::checked_add(MainMode.WorkPtCount, 1);
            MainMode.WorkPt[MainMode.WorkPtCount - 1] = DocPoint(X, Y);
            return;
        }
        MainMode.WorkPtCount = platform::checked_add(MainMode.WorkPtCount, 1);
        MainMode.WorkPt[MainMode.WorkPtCount - 1] = DocPoint(X, Y);
        if (closing) {
            MainMode.WorkPtCount = platform::checked_add(MainMode.WorkPtCount, 1);
            MainMode.WorkPt[MainMode.WorkPtCount - 1] = MainMode.WorkPt[0];
        }
        if (MainMode.WorkPtCount > objectAbove) {
            HandOver(Pic, tool, MainMode.WorkPtCount);
        } else {
            MainMode.ClearSelObj();
        }
        EndFigure();
    } catch (const std::exception&) {
        // The step ends where it failed; the figure stays as it was left.
    }
}

void ClickMove(platform::PictureBox& Pic, int32_t tool, float X, float Y) {
    if (MainMode.NowTool != tool || MainMode.IfDrawing == kFalse) return;
    MainMode.WorkPt[MainMode.WorkPtCount] = DocPoint(X, Y);
    RubberBand(Pic, tool, MainMode.WorkPtCount + 1);
}

}  // namespace

void AngleDown(platform::PictureBox&, int16_t Button, float X, float Y) {
    DragDown(ToolAngle, Button, X, Y);
}
void AngleMove(platform::PictureBox& Pic, int16_t, float X, float Y) { DragMove(Pic, ToolAngle, X, Y); }
void AngleUp(platform::PictureBox& Pic, int16_t, float X, float Y) { DragUp(Pic, ToolAngle, X, Y); }

void CircleDown(platform::PictureBox&, int16_t Button, float X, float Y) {
    DragDown(ToolCircle, Button, X, Y);
}
void CircleMove(platform::PictureBox& Pic, int16_t, float X, float Y) { DragMove(Pic, ToolCircle, X, Y); }
void CircleUp(platform::PictureBox& Pic, int16_t, float X, float Y) { DragUp(Pic, ToolCircle, X, Y); }

// A polygon needs three vertices and its closing point (more than 3 points);
// a polyline or a curve two points (more than 1).
void TangleDown(platform::PictureBox& Pic, int16_t Button, float X, float Y) {
    ClickDown(Pic, ToolTangle, Button, X, Y, true, 3);
}
void TangleMove(platform::PictureBox& Pic, int16_t, float X, float Y) { ClickMove(Pic, ToolTangle, X, Y); }

void LineDown(platform::PictureBox& Pic, int16_t Button, float X, float Y) {
    ClickDown(Pic, ToolLine, Button, X, Y, false, 1);
}
void LineMove(platform::PictureBox& Pic, int16_t, float X, float Y) { ClickMove(Pic, ToolLine, X, Y); }

void BezierDown(platform::PictureBox& Pic, int16_t Button, float X, float Y) {
    ClickDown(Pic, ToolBezier, Button, X, Y, false, 1);
}
void BezierMove(platform::PictureBox& Pic, int16_t, float X, float Y) { ClickMove(Pic, ToolBezier, X, Y); }

}  // namespace editor::WorkFrmCon
