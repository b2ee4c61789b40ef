// Canvas input: every mouse event of the canvas is offered to the tools in a
// fixed order, each acting only while MainMode.NowTool holds its code; the
// mouse move also scrolls near the edges and shows the pointer's document
// position; Delete and the arrow keys act on the current object.
#include <QCursor>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "document/Map_Kivo.h"
#include "editor/MAINFrm.h"
#include "editor/MainFrmCon.h"
#include "editor/MainMode.h"
#include "editor/WORKFrm.h"
#include "editor/WorkFrmCon.h"
#include "platform/numeric.h"
#include "platform/picture_box.h"

namespace editor {

namespace {

// Passes canvas presses, moves, releases and keys on to the drawing tools and the selected object.
// The handlers share their state through MainMode: the current tool, the selection record, the
// scroll offsets and the working copy WorkPt. A move runs as separate steps under Skipping, so one
// failure does not stop the next step, while an exception from a press, a release or a key ends
// that handler and is caught in eventFilter. An arrow key changes the record first, then the
// stored object, then the outline and the picture.
constexpr int32_t kEdgeBand = 50;   // pixels at each canvas edge that scroll the view
// Applied once per mouse move, so the view scrolls only while the pointer keeps moving inside the
// band.
constexpr int32_t kScrollStep = 30;

// Runs one statement of a handler that goes on after a failing statement.
void Skipping(const std::function<void()>& statement) {
    try {
        statement();
    } catch (const std::exception&) {
    }
}

// A number in its shortest decimal form.
std::string NumberText(double v) {
    char buf[40];
    // %.15g drops trailing zeros, so 120.0 gives 120 and 12.5 stays 12.5; sign, point and exponent
    // included, the result fits the 40 characters.
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

using ToolProc = void (*)(platform::PictureBox&, int16_t, float, float);

}  // namespace

void WORKFrm::workPic_MouseDown(int16_t Button, int16_t, float X, float Y) {
    using namespace WorkFrmCon;
    platform::PictureBox& pic = *workPic;
    // The order matters: AddPtDown sets NowTool to ToolNone after an insertion, so the procedures
    // behind it no longer see its tool. One that throws ends the whole press.
    static constexpr ToolProc downs[] = {AngleDown,   TangleDown, CircleDown,     LineDown,
                                         BezierDown,  ObjDown,    PtDown,         AddPtDown,
                                         DelPtDown,   LineToLineDown, RulerDown,  CircletoolDown,
                                         ComposeDown, CutLineDown};
    for (ToolProc proc : downs) proc(pic, Button, X, Y);
    // Called outside the table because it also needs the text entry control.
    WordDown(pic, Button, Letrivon, X, Y);

    // Tested after the tools have run, so the menu depends on the tool they leave behind.
    if (Button == 2 && (MainMode.NowTool == ToolNone || MainMode.NowTool == ToolPointer)) {
        if (MAINFrm* m = MAINFrm::instance())
            m->PopupEditMenu(workPic->mapToGlobal(QPoint(static_cast<int>(X), static_cast<int>(Y))));
    }
}

void WORKFrm::workPic_MouseMove(int16_t Button, int16_t, float X, float Y) {
    using namespace WorkFrmCon;
    records::KivoInfo header;
    Skipping([&] { header = MainMode.NowKivo().kivoM(); });

    if (MainMode.NowTool != ToolNone) {
        // Read before any scrolling, because setValue runs the layout, which can resize the
        // canvas.
        const int32_t W = workPic->width();
        const int32_t H = workPic->height();
        Skipping([&] {
            // Scrolling goes through the bar, whose change handler stores the offset and repaints.
            // It stops at the edge: from 20 the view goes to 0, not to -10.
            if (0 < X && X < kEdgeBand && MainMode.ScrollX > 0)
                HScr->setValue(std::max(MainMode.ScrollX - kScrollStep, 0));
        });
        Skipping([&] {
            if (W - kEdgeBand < X && X < W &&
                static_cast<double>(W) + MainMode.ScrollX < static_cast<double>(header.width)) {
                // The offset that shows the document's right edge: a width of 1000 on a canvas of
                // 600 gives 400, so from 390 the view moves to 400, not 420.
                const int32_t last = platform::round_half_even(static_cast<double>(header.width) - W);
                HScr->setValue(std::min(platform::checked_add(MainMode.ScrollX, kScrollStep), last));
            }
        });
        Skipping([&] {
            if (0 < Y && Y < kEdgeBand && MainMode.ScrollY > 0)
                VScr->setValue(std::max(MainMode.ScrollY - kScrollStep, 0));
        });
        Skipping([&] {
            if (H - kEdgeBand < Y && Y < H &&
                static_cast<double>(H) + MainMode.ScrollY < static_cast<double>(header.height)) {
                const int32_t last = platform::round_half_even(static_cast<double>(header.height) - H);
                VScr->setValue(std::min(platform::checked_add(MainMode.ScrollY, kScrollStep), last));
            }
        });
    }

    // Refreshed at each move, so a tool reset since the last one, as after inserting a point,
    // shows in the pointer.
    Skipping([&] { SetToolCursor(); });

    platform::PictureBox& pic = *workPic;
    static constexpr ToolProc moves[] = {AngleMove,  TangleMove,     CircleMove, LineMove,
                                         BezierMove, ObjMove,        PtMove,     LineToLineMove,
                                         RulerMove,  CircletoolMove, ComposeMove, CutLineMove,
                                         DelPtMove};
    // X and Y stay canvas pixels, but DocPoint adds the offset as scrolled above, so a drag
    // carries on into the part of the document just brought into view.
    for (ToolProc proc : moves) Skipping([&] { proc(pic, Button, X, Y); });

    Skipping([&] {
        if (MAINFrm* m = MAINFrm::instance()) {
            m->SetPanelText(1, "X: " + NumberText(static_cast<double>(X) + MainMode.ScrollX));
            m->SetPanelText(2, "Y: " + NumberText(static_cast<double>(Y) + MainMode.ScrollY));
        }
    });
}

void WORKFrm::workPic_MouseUp(int16_t Button, int16_t, float X, float Y) {
    using namespace WorkFrmCon;
    platform::PictureBox& pic = *workPic;
    static constexpr ToolProc ups[] = {AngleUp, CircleUp, ObjUp, PtUp, RulerUp, CircletoolUp, ComposeUp};
    for (ToolProc proc : ups) proc(pic, Button, X, Y);
}

void WORKFrm::workPic_KeyDown(int16_t KeyCode, int16_t) {
    // Tested before the document is asked for, since closing releases it and sets IfOpen to false.
    if (MainMode.IfOpen == kFalse) return;
    records::ObjInfo& sel = MainMode.SelObj;
    const bool exists = sel.index != 0 && sel.kind != 0;
    document::Map_Kivo& kivo = MainMode.NowKivo();

    if (KeyCode == 46) {
        // Delete removes whole objects only; with a control point picked it does nothing.
        if (sel.NowPt != 0 || !exists) return;
        // No index is passed, so this runs while the selection is still set; the record is cleared
        // afterwards.
        kivo.Del_Obj();
        MainFrmCon::PaintWork(*workPic, MainMode.ShowGrid);
        MainMode.ClearSelObj();
        MainMode.SetMenuState();
        MainMode.NowTool = ToolNone;
        MainMode.IfChanged = kTrue;
        MainFrmCon::FillObjGrid();
        return;
    }

    int32_t dx = 0, dy = 0;
    // One document unit per key press; y grows downwards, so up is -1.
    switch (KeyCode) {
    case 37: dx = -1; break;
    case 38: dy = -1; break;
    case 39: dx = 1; break;
    case 40: dy = 1; break;
    default: return;
    }
    if (!exists) return;

    auto step = [dx, dy](PtInfo& p) {
        p.x = platform::checked_add(p.x, dx);
        p.y = platform::checked_add(p.y, dy);
    };
    // Hands the record of the current kind back to the document.
    auto modify = [&kivo, &sel] {
        int32_t index = sel.index;
        int32_t ifRecord = 0;
        switch (sel.kind) {
        case records::ObjWord: kivo.Mody_Word(index, MainMode.SelWord, ifRecord); break;
        case records::ObjBezier: kivo.Mody_Bezier(index, MainMode.SelBezier, ifRecord); break;
        case records::ObjLine: kivo.Mody_Line(index, MainMode.SelLine, ifRecord); break;
        case records::ObjCircle: kivo.Mody_Circle(index, MainMode.SelCircle, ifRecord); break;
        case records::ObjTangle: kivo.Mody_Tangle(index, MainMode.SelTangle, ifRecord); break;
        case records::ObjAngle: kivo.Mody_Angle(index, MainMode.SelAngle, ifRecord); break;
        default: break;
        }
    };
    auto outline = [&kivo, &sel](int32_t nowPt) {
        int32_t kind = sel.kind;
        int32_t count = MainMode.WorkPtCount;
        int32_t size = sel.size;
        std::string text = sel.text;
        kivo.DrawerEadge(kind, MainMode.WorkPt.items(), count, size, text, nowPt);
    };

    if (sel.NowPt != 0) {
        // A picked point moves only under the move-point tool. A composed object is moved as a
        // whole, and a polygon's last point cannot move alone because it repeats the first.
        if (MainMode.NowTool != ToolMovePt || sel.kind == records::ObjCompose ||
            (sel.kind == records::ObjTangle && sel.NowPt == sel.count))
            return;
        // NowPt counts from 1, the arrays from 0: point 3 is entry 2.
        const int32_t i = sel.NowPt - 1;
        step(sel.points[i]);
        MainMode.WorkPt[i] = sel.points[i];
        // Keeps the ring closed: with 5 stored points, moving point 1 also rewrites entry 4.
        if (sel.kind == records::ObjTangle && sel.NowPt == 1) {
            sel.points[sel.count - 1] = sel.points[0];
            MainMode.WorkPt[sel.count - 1] = sel.points[0];
        }
        // Must come before modify, which stores the record of the kind, such as SelLine, and not
        // SelObj itself.
        MainMode.PutSelObj();
        modify();
        outline(sel.NowPt);
        MainFrmCon::PaintWork(*workPic, MainMode.ShowGrid);
        MainFrmCon::ShowPtPanel();
        return;
    }

    // With no point picked the whole object moves; a polygon stays closed because its first and
    // last points shift alike.
    for (int32_t i = 0; i < sel.count; ++i) step(sel.points[i]);
    for (int32_t i = 0; i < MainMode.WorkPtCount; ++i) MainMode.WorkPt[i] = sel.points[i];
    MainMode.PutSelObj();
    // modify has no case for this kind, which is stored with its name, visibility and full point
    // array.
    if (sel.kind == records::ObjCompose) {
        int32_t index = sel.index;
        std::string name = MainMode.SelCompose.name;
        records::Flag visible = MainMode.SelCompose.visible;
        int32_t ifRecord = 0;
        kivo.Mody_compose(index, name, visible, sel.points, ifRecord);
    } else {
        modify();
    }
    outline(0);
    MainFrmCon::PaintWork(*workPic, MainMode.ShowGrid);
}

}  // namespace editor
