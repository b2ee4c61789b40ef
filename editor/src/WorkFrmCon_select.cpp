// The pointer tool, which picks the object under the pointer and moves it by
// dragging, and the control-point tools, which move, insert and delete the
// control points of the object already selected.
//
// Polygons store their ring closed, the last point repeating the first: the
// point tools keep it so. Moving point 1 moves the last point with it, the
// last point is never picked to move, nothing is inserted after the first or
// the last point, and neither of them is deleted.
//
// Each procedure traps its own failures: it ends where the error arose and
// resets nothing. What it computes (a point moved beyond the 32-bit range,
// an index past the record's points) fails before anything is changed, and a
// store that fails puts the object back, so an event never leaves the record
// or the document half-changed.
#include <exception>
#include <vector>

#include "WorkFrmCon_toolkit.h"
#include "document/Map_Kivo.h"
#include "editor/MainFrmCon.h"
#include "editor/MainMode.h"
#include "editor/WorkFrmCon.h"
#include "geometry/Map_Ms.h"
#include "platform/picture_box.h"

namespace editor::WorkFrmCon {

using namespace toolkit;

namespace {

bool IsPolygon(const records::ObjInfo& sel) { return sel.kind == records::ObjTangle; }

// The kinds whose control points can be inserted and deleted.
bool HasFreePoints(int32_t kind) {
    return kind == records::ObjTangle || kind == records::ObjLine || kind == records::ObjBezier;
}

// Hit-tests the selected object's control points at the document point `at`
// and hands the number found (1-based, 0 none) to the record. A number past
// the record's own points means the record no longer matches the object: it
// is refused and the record keeps its number.
bool PickPoint(PtInfo at) {
    document::Map_Kivo& kivo = MainMode.NowKivo();
    kivo.GetPt(at.x, at.y);
    const int32_t n = kivo.objM().NowPt;
    records::ObjInfo& sel = MainMode.SelObj;
    if (n > sel.count || sel.count > sel.points.count()) return false;
    sel.NowPt = n;
    return n != 0;
}

// Where a polygon's ring protects the picked point: its last point for a
// move, its first and last for an insertion or a deletion.
bool RingProtects(const records::ObjInfo& sel, bool firstToo) {
    if (!IsPolygon(sel)) return false;
    return sel.NowPt == sel.count || (firstToo && sel.NowPt == 1);
}

// The picked point k (0-based) of the record moved by the drag so far to the
// document point `to`, the closing point of a polygon with it: the new
// working copy. Nothing changes here; an overflow throws.
std::vector<PtInfo> MovedPoint(PtInfo to) {
    const records::ObjInfo& sel = MainMode.SelObj;
    const int32_t k = sel.NowPt - 1;
    std::vector<PtInfo> pts = FirstPoints(sel.points, sel.count).items();
    pts.at(static_cast<size_t>(k)) = Shifted(sel.points[k], Tools.DragPt[0], to);
    if (IsPolygon(sel) && sel.NowPt == 1) pts.back() = pts.front();
    return pts;
}

// Every point of the record moved by the drag so far.
std::vector<PtInfo> MovedObject(PtInfo to) {
    const records::ObjInfo& sel = MainMode.SelObj;
    const int32_t n = MainMode.WorkPtCount;
    std::vector<PtInfo> pts(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) pts[static_cast<size_t>(i)] = Shifted(sel.points[i], Tools.DragPt[0], to);
    return pts;
}

void SetWorkCopy(std::vector<PtInfo> pts) {
    MainMode.WorkPtCount = static_cast<int32_t>(pts.size());
    MainMode.WorkPt = Points::of(0, std::move(pts));
}

// A drag starts at the document point `at`.
void StartDrag(PtInfo at) {
    Redim(Tools.DragPt, 2);
    Tools.DragPt[0] = at;
}

// One step of a drag to the document point of (X, Y): the working copy
// becomes moved(to); at the release (store) the record and the object take it
// first. Then the outline is shown with point h.
template <class Moved>
void DragStep(platform::PictureBox& Pic, float X, float Y, Moved&& moved, bool store, int32_t h) {
    const PtInfo to = DocPoint(X, Y);
    std::vector<PtInfo> pts = moved(to);
    if (store) StoreSelPoints(pts, static_cast<int32_t>(pts.size()));
    Tools.DragPt[1] = to;
    SetWorkCopy(std::move(pts));
    ShowSelOutline(Pic, h);
}

// The point tools edit the object already selected, of a kind they accept.
bool EditsSelection(int32_t tool, bool freePointsOnly) {
    const records::ObjInfo& sel = MainMode.SelObj;
    if (MainMode.NowTool != tool || sel.index == 0) return false;
    if (freePointsOnly ? !HasFreePoints(sel.kind) : (sel.kind == 0 || sel.kind == records::ObjCompose))
        return false;
    return SelectionIsLive();
}

// Inserting or deleting a point: the record takes the new points, the object
// is stored and its outline shown; no point stays picked.
void StoreEditedPoints(platform::PictureBox& Pic, const std::vector<PtInfo>& pts) {
    const int32_t n = static_cast<int32_t>(pts.size());
    StoreSelPoints(pts, n);
    SetWorkCopy(pts);
    ShowSelOutline(Pic, 0);
    MainMode.SelObj.NowPt = 0;
}

}  // namespace

// ---- pointer -------------------------------------------------------------------------

void ObjDown(platform::PictureBox& Pic, int16_t, float X, float Y) {
    if (MainMode.NowTool != ToolPointer) return;
    try {
        MainMode.ClearSelObj();
        document::Map_Kivo& kivo = MainMode.NowKivo();
        const PtInfo at = DocPoint(X, Y);
        kivo.GetObj(at.x, at.y, kivo.kivoM().scale);
        MainMode.SelObj = kivo.objM();
        if (MainMode.SelObj.kind == records::ObjNone) {
            MainMode.ClearSelObj();
            MainMode.SetMenuState();
            MainFrmCon::FillObjGrid();
            return;
        }
        StartDrag(at);
        MainMode.GetSelObj();
        const records::ObjInfo& sel = MainMode.SelObj;
        SetWorkCopy(FirstPoints(sel.points, sel.count).items());
        ShowSelOutline(Pic, 0);
        MainMode.SetMenuState();
        MainFrmCon::FillObjGrid();
        MainMode.IfDrawing = kTrue;
    } catch (const std::exception&) {
        // The step ends where it failed.
    }
}

void ObjMove(platform::PictureBox& Pic, int16_t Button, float X, float Y) {
    if (Button != kLeftButton || MainMode.NowTool != ToolPointer || MainMode.IfDrawing != kTrue) return;
    try {
        DragStep(Pic, X, Y, MovedObject, false, 0);
    } catch (const std::exception&) {
    }
}

void ObjUp(platform::PictureBox& Pic, int16_t Button, float X, float Y) {
    if (Button != kLeftButton || MainMode.NowTool != ToolPointer || MainMode.IfDrawing != kTrue) return;
    try {
        DragStep(Pic, X, Y, MovedObject, true, 0);
        MainMode.IfDrawing = kFalse;
    } catch (const std::exception&) {
    }
}

// ---- move point --------------------------------------------------------------------

void PtDown(platform::PictureBox& Pic, int16_t Button, float X, float Y) {
    if (Button != kLeftButton || !EditsSelection(ToolMovePt, false)) return;
    try {
        const PtInfo at = DocPoint(X, Y);
        if (!PickPoint(at) || RingProtects(MainMode.SelObj, false)) return;
        StartDrag(at);
        const records::ObjInfo& sel = MainMode.SelObj;
        SetWorkCopy(FirstPoints(sel.points, sel.count).items());
        ShowSelOutline(Pic, sel.NowPt);
        MainMode.IfDrawing = kTrue;
    } catch (const std::exception&) {
    }
}

void PtMove(platform::PictureBox& Pic, int16_t, float X, float Y) {
    if (MainMode.NowTool != ToolMovePt || MainMode.IfDrawing != kTrue) return;
    try {
        DragStep(Pic, X, Y, MovedPoint, false, MainMode.SelObj.NowPt);
    } catch (const std::exception&) {
    }
}

void PtUp(platform::PictureBox& Pic, int16_t, float X, float Y) {
    if (MainMode.NowTool != ToolMovePt || MainMode.IfDrawing != kTrue) return;
    try {
        DragStep(Pic, X, Y, MovedPoint, true, MainMode.SelObj.NowPt);
        MainFrmCon::ShowPtPanel();
        MainMode.NowKivo().objM(MainMode.SelObj);
        MainMode.IfDrawing = kFalse;
    } catch (const std::exception&) {
    }
}

// ---- add and delete points ----------------------------------------------------------

void AddPtDown(platform::PictureBox& Pic, int16_t Button, float X, float Y) {
    if (Button != kLeftButton || !EditsSelection(ToolAddPt, true)) return;
    try {
        const PtInfo at = DocPoint(X, Y);
        if (!PickPoint(at) || RingProtects(MainMode.SelObj, true)) return;
        const records::ObjInfo& sel = MainMode.SelObj;
        std::vector<PtInfo> pts = FirstPoints(sel.points, sel.count).items();
        int32_t n = sel.count;
        geometry::Map_Ms().ADD_pt(pts, n, sel.NowPt - 1, static_cast<float>(at.x), static_cast<float>(at.y));
        StoreEditedPoints(Pic, pts);
        MainFrmCon::FillPtComb();
        MainMode.NowKivo().objM(MainMode.SelObj);
        // One insertion per choice of the tool.
        MainMode.NowTool = ToolNone;
        MainMode.IfDrawing = kFalse;
        MainMode.WorkPtCount = 0;
        Shrink(MainMode.WorkPt);
        Shrink(Tools.DragPt);
    } catch (const std::exception&) {
    }
}

void DelPtDown(platform::PictureBox& Pic, int16_t Button, float X, float Y) {
    if (Button != kLeftButton || !EditsSelection(ToolDelPt, true)) return;
    // A polyline or a curve keeps 2 points, a polygon 3 corners and its
    // closing point.
    const records::ObjInfo& sel = MainMode.SelObj;
    if (sel.count < (IsPolygon(sel) ? 5 : 3)) return;
    try {
        const PtInfo at = DocPoint(X, Y);
        if (!PickPoint(at) || RingProtects(sel, true)) return;
        std::vector<PtInfo> pts = FirstPoints(sel.points, sel.count).items();
        int32_t n = sel.count;
        geometry::Map_Ms().Del_pt(pts, n, sel.NowPt - 1);
        StoreEditedPoints(Pic, pts);
        MainMode.NowKivo().objM(MainMode.SelObj);
        MainFrmCon::FillPtComb();
        MainMode.IfDrawing = kFalse;
    } catch (const std::exception&) {
    }
}

void DelPtMove(platform::PictureBox& Pic, int16_t Button, float, float) {
    if (Button != kLeftButton || MainMode.NowTool != ToolDelPt) return;
    try {
        ShowSelOutline(Pic, 0);
    } catch (const std::exception&) {
    }
}

}  // namespace editor::WorkFrmCon
