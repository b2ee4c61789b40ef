// The merge, ruler, protractor, group and extract tools.
//
// Merge joins two picked polylines into a new one, group makes a group of the
// objects inside a dragged rectangle, extract makes a new polyline of the part
// of the selected polyline between two picked nodes: each acts once and then
// turns itself off. The ruler and the protractor measure while the mouse is
// dragged, show the reading in the status bar and stay chosen.
//
// Outlines recorded for the next repaint take document points. The gauges
// and the extract tool's guide line are drawn straight onto the canvas after
// a repaint, in canvas points; their start is kept as a document point and
// placed on the canvas at each move, so it stays on what was picked while the
// canvas scrolls.
#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "MainFrmCon_commands.h"
#include "WorkFrmCon_toolkit.h"
#include "document/Map_Kivo.h"
#include "editor/MainFrmCon.h"
#include "editor/MainMode.h"
#include "editor/WorkFrmCon.h"
#include "geometry/Map_Ms.h"
#include "geometry/Terravoss_Line.h"
#include "platform/handles.h"
#include "platform/numeric.h"
#include "platform/picture_box.h"

namespace editor::WorkFrmCon {

using namespace toolkit;

namespace {

constexpr int32_t kGuideStyle = 3;  // dotted
constexpr platform::Colour kGuideColour = platform::rgb(150, 0, 0);

// The pointer's document x or y equals the point's: as the shape tools
// compare, in the unrounded sum.
bool SameAxis(float X, float Y, PtInfo doc) {
    const double x = static_cast<double>(X) + MainMode.ScrollX;
    const double y = static_cast<double>(Y) + MainMode.ScrollY;
    return x == doc.x || y == doc.y;
}

// ---- gauges (ruler, protractor) ------------------------------------------------------

void GaugeDown(int32_t tool, int16_t Button, float X, float Y) {
    if (Button != kLeftButton || MainMode.NowTool != tool) return;
    try {
        const PtInfo start = DocPoint(X, Y);
        Redim(Tools.DragPt, 2);
        Redim(Tools.MarkPt, 2);
        MainMode.IfDrawing = kTrue;
        Tools.MarkPt[0] = start;
    } catch (const std::exception&) {
    }
}

// Repaints the map, then draws the gauge from the start (where the document
// point now lies on the canvas) to the pointer and shows its reading.
template <class Draw>
void GaugeMove(platform::PictureBox& Pic, int32_t tool, float X, float Y, Draw&& draw) {
    if (MainMode.NowTool != tool || MainMode.IfDrawing != kTrue) return;
    try {
        const PtInfo start = ToCanvas(Tools.MarkPt[0]);
        const PtInfo end = CanvasPoint(X, Y);
        Tools.DragPt[0] = start;
        Tools.DragPt[1] = end;
        Repaint(Pic);
        commands::ShowHint(draw(Pic.hdc(), Tools.DragPt.items()));
    } catch (const std::exception&) {
    }
}

void GaugeUp(platform::PictureBox& Pic, int32_t tool, bool workCopyToo) {
    if (MainMode.NowTool != tool || MainMode.IfDrawing != kTrue) return;
    try {
        MainMode.IfDrawing = kFalse;
        MainMode.WorkPtCount = 0;
        if (workCopyToo) Shrink(MainMode.WorkPt);
        Shrink(Tools.DragPt);
        Shrink(Tools.MarkPt);
        Pic.clear();
        commands::ShowHint("");
        Repaint(Pic);
    } catch (const std::exception&) {
    }
}

// ---- merge ------------------------------------------------------------------------

// The merge tool is done: off, the record's pick forgotten.
void EndMerge() {
    records::ObjInfo& sel = MainMode.SelObj;
    MainMode.NowTool = ToolNone;
    sel.kind = 0;
    sel.index = 0;
    sel.pickedLine = 0;
    // (assign, not = "0": GCC 12 warns wrongly about an overlapping copy)
    sel.dlgMode.assign(1, '0');
    sel.spareS.assign(1, '0');
    MainMode.IfDrawing = kFalse;
    MainMode.WorkPtCount = 0;
    Shrink(MainMode.WorkPt);
    Shrink(Tools.DragPt);
}

// ---- extract ------------------------------------------------------------------------

// A new polyline of the nodes lo .. hi (1-based, both included) of the
// selected polyline S, black, line style 1, proposed as "LINE".
void AddExtract(const records::ObjInfo& S, int32_t lo, int32_t hi) {
    Tools.DragPtCount = hi - lo + 1;
    Redim(Tools.DragPt, Tools.DragPtCount);
    for (int32_t i = 0; i < Tools.DragPtCount; ++i) Tools.DragPt[i] = S.points[lo - 1 + i];

    MainMode.ClearSelObj();
    records::ObjInfo& sel = MainMode.SelObj;
    sel.kind = records::ObjLine;
    sel.id = sel.name = "LINE";
    sel.lineStyle = 1;
    sel.lineColor = 0;
    sel.opaque = kTrue;
    sel.spareI = 0;
    sel.count = Tools.DragPtCount;
    sel.points = FirstPoints(Tools.DragPt, Tools.DragPtCount);
    MainMode.PutSelObj();
    MainMode.NowKivo().Add_Line(MainMode.SelLine);
}

void EndExtract() {
    Tools.DragPtCount = 0;
    MainMode.WorkPtCount = 0;
    Tools.MarkPtCount = 0;
    Shrink(Tools.DragPt);
    Shrink(MainMode.WorkPt);
    Shrink(Tools.MarkPt);
    MainMode.NowTool = ToolNone;
    MainMode.IfDrawing = kFalse;
}

}  // namespace

// ---- merge ------------------------------------------------------------------------

void LineToLineDown(platform::PictureBox&, int16_t Button, float X, float Y) {
    if (Button != kLeftButton || MainMode.NowTool != ToolLineToLine) return;
    try {
        commands::ShowHint("移动鼠标并选中两条折线。");
        document::Map_Kivo& kivo = MainMode.NowKivo();
        const PtInfo at = DocPoint(X, Y);
        kivo.GetObj(at.x, at.y, kivo.kivoM().scale);
        records::ObjInfo& sel = MainMode.SelObj;
        sel = kivo.objM();
        const bool polyline = sel.kind == records::ObjLine;
        if (polyline && sel.pickedLine == 0) {
            // The first polyline: the guide line follows the pointer from here.
            sel.pickedLine = sel.index;
            Redim(Tools.DragPt, 2);
            Tools.DragPt[0] = at;
            MainMode.WorkPtCount = sel.count;
            MainMode.IfDrawing = kTrue;
            MainMode.WorkPt = FirstPoints(sel.points, sel.count);
            MainMode.GetSelObj();
            MainMode.PutSelObj();
            return;
        }
        // The first polyline picked again would be joined to itself: a miss.
        if (polyline && sel.index != sel.pickedLine) {
            const std::optional<records::LineInfo> second = kivo.lineM();
            if (second) kivo.LineToLine(MainMode.SelLine, *second);
            MainFrmCon::FillObjGrid();
            MainMode.ClearSelObj();
            MainMode.SetMenuState();
            MainFrmCon::FillObjGrid();
        } else {
            MainMode.ClearSelObj();
        }
        EndMerge();
    } catch (const std::exception&) {
    }
}

void LineToLineMove(platform::PictureBox& Pic, int16_t, float X, float Y) {
    if (MainMode.NowTool != ToolLineToLine || MainMode.IfDrawing != kTrue) return;
    try {
        Tools.DragPt[1] = DocPoint(X, Y);
        ShowEdge(Pic, records::ObjTangle, Tools.DragPt.items(), 2, 0, "", 0);
    } catch (const std::exception&) {
    }
}

// ---- ruler and protractor ---------------------------------------------------------------

void RulerDown(platform::PictureBox&, int16_t Button, float X, float Y) { GaugeDown(ToolRuler, Button, X, Y); }

void RulerMove(platform::PictureBox& Pic, int16_t, float X, float Y) {
    GaugeMove(Pic, ToolRuler, X, Y, [](platform::Handle dc, const std::vector<PtInfo>& pts) {
        const int32_t N = platform::round_half_even(MainMode.NowKivo().kivoM().scale);
        return geometry::Map_Ms().DRruber(dc, pts, N);
    });
}

void RulerUp(platform::PictureBox& Pic, int16_t, float, float) { GaugeUp(Pic, ToolRuler, true); }

void CircletoolDown(platform::PictureBox&, int16_t Button, float X, float Y) {
    GaugeDown(ToolCircletool, Button, X, Y);
}

void CircletoolMove(platform::PictureBox& Pic, int16_t, float X, float Y) {
    GaugeMove(Pic, ToolCircletool, X, Y, [](platform::Handle dc, const std::vector<PtInfo>& pts) {
        return geometry::Map_Ms().DRcircletool(dc, pts);
    });
}

void CircletoolUp(platform::PictureBox& Pic, int16_t, float, float) { GaugeUp(Pic, ToolCircletool, false); }

// ---- group by rectangle ------------------------------------------------------------------

void ComposeDown(platform::PictureBox&, int16_t Button, float X, float Y) {
    if (Button != kLeftButton || MainMode.NowTool != ToolCompose) return;
    try {
        const PtInfo corner = DocPoint(X, Y);
        Redim(MainMode.WorkPt, 2);
        Redim(Tools.DragPt, 2);
        MainMode.IfDrawing = kTrue;
        MainMode.WorkPtCount = 2;
        MainMode.WorkPt[0] = corner;
    } catch (const std::exception&) {
    }
}

void ComposeMove(platform::PictureBox& Pic, int16_t, float X, float Y) {
    if (MainMode.NowTool != ToolCompose || MainMode.IfDrawing != kTrue) return;
    try {
        if (SameAxis(X, Y, MainMode.WorkPt[0])) return;
        MainMode.WorkPt[1] = DocPoint(X, Y);
        ShowEdge(Pic, records::ObjCompose, MainMode.WorkPt.items(), 2, 0, "", 0);
    } catch (const std::exception&) {
    }
}

void ComposeUp(platform::PictureBox& Pic, int16_t, float X, float Y) {
    if (MainMode.NowTool != ToolCompose || MainMode.IfDrawing != kTrue) return;
    try {
        if (SameAxis(X, Y, MainMode.WorkPt[0])) {
            MainMode.ClearSelObj();
        } else {
            PtInfo a = MainMode.WorkPt[0];
            PtInfo b = DocPoint(X, Y);
            MainMode.WorkPt[1] = b;
            if (b.x < a.x) std::swap(a.x, b.x);
            if (b.y < a.y) std::swap(a.y, b.y);
            MainMode.WorkPt[0] = a;
            MainMode.WorkPt[1] = b;

            Tools.DragPt = FirstPoints(MainMode.WorkPt, 2);
            Tools.DragPtCount = 2;
            geometry::Map_Ms().GETANGLEPT(Tools.DragPt.items(), Tools.DragPtCount);

            document::Map_Kivo& kivo = MainMode.NowKivo();
            const std::vector<PtInfo>& outline = Tools.DragPt.items();
            const records::ComposeInfo C = kivo.Get_compOBJ(outline, Tools.DragPtCount, 0);
            const int64_t members = int64_t{C.lineCount} + C.bezierCount + C.circleCount + C.angleCount +
                                    C.tangleCount + C.wordCount;
            if (members > 1) {
                // The enclosed groups are dissolved, so their members join
                // the new group as free objects: groups never nest.
                kivo.Get_compOBJ(outline, Tools.DragPtCount, 1);
                kivo.Add_compose(C, 0);
                MainFrmCon::FillObjGrid();
                MainMode.ClearSelObj();
            }
        }
        MainMode.ClearSelObj();
        Repaint(Pic);
        MainMode.NowTool = ToolNone;
        MainMode.IfDrawing = kFalse;
        MainMode.WorkPtCount = 0;
        Shrink(MainMode.WorkPt);
    } catch (const std::exception&) {
        // The tool stays chosen and drawing: the next mouse down starts a
        // new rectangle.
    }
}

// ---- extract part of a polyline ------------------------------------------------------------

void CutLineDown(platform::PictureBox& Pic, int16_t Button, float X, float Y) {
    records::ObjInfo& sel = MainMode.SelObj;
    if (Button != kLeftButton || MainMode.NowTool != ToolCutLine || sel.kind != records::ObjLine) return;
    try {
        if (!SelectionIsLive()) return;
        document::Map_Kivo& kivo = MainMode.NowKivo();
        const PtInfo at = DocPoint(X, Y);
        kivo.GetPt(at.x, at.y);
        const records::ObjInfo S = kivo.objM();
        const int32_t n = S.NowPt;
        if (n == 0 || n > sel.count) return;

        if (sel.NowPt == 0) {
            // The first node; its click is kept as a document point.
            sel.NowPt = n;
            sel.index = S.index;
            MainMode.IfDrawing = kTrue;
            Redim(Tools.MarkPt, 2);
            Tools.MarkPtCount = 2;
            Tools.MarkPt[0] = at;
            Tools.MarkPt[1] = at;
            return;
        }
        const int32_t m = sel.NowPt;
        if (n == m || sel.index != S.index) return;
        AddExtract(S, std::min(m, n), std::max(m, n));
        MainMode.ClearSelObj();
        MainFrmCon::FillObjGrid();
        MainMode.SetMenuState();
        Repaint(Pic);
        EndExtract();
    } catch (const std::exception&) {
    }
}

void CutLineMove(platform::PictureBox& Pic, int16_t, float X, float Y) {
    if (MainMode.NowTool != ToolCutLine || MainMode.IfDrawing != kTrue) return;
    try {
        if (SameAxis(X, Y, Tools.MarkPt[0])) return;
        Tools.MarkPt[1] = DocPoint(X, Y);

        const records::ObjInfo& sel = MainMode.SelObj;
        Tools.OutlinePt = FirstPoints(sel.points, sel.count);
        Tools.OutlinePtCount = sel.count;
        ShowEdge(Pic, records::ObjLine, Tools.OutlinePt.items(), Tools.OutlinePtCount, 0, "", 0);

        // The guide from the first node's click, where it now lies on the
        // canvas, to the pointer.
        const std::vector<PtInfo> guide = {ToCanvas(Tools.MarkPt[0]), CanvasPoint(X, Y)};
        geometry::Terravoss_Line().DRedge(Pic.hdc(), guide, 2, kGuideStyle, kGuideColour);

        Shrink(Tools.OutlinePt);
        Tools.OutlinePtCount = 0;
    } catch (const std::exception&) {
    }
}

}  // namespace editor::WorkFrmCon
