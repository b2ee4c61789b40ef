// The pointer and the control-point tools driven by mouse events on the
// canvas.
#include <climits>
#include <functional>

#include "tools_fixture.h"

namespace editor_test {
namespace {

// Adds objects through the fixture, works on them with presses, moves and releases, then compares
// three things: the points stored in the document, the selection record from Sel() and the outline
// held in WorkCopy(). The point tools work on an object that is already selected, so a test
// selects first, chooses the tool next and sends the mouse events last. MainMode is shared by the
// cases of a loop, so a case must not disturb the next: some loops delete the object or call
// Fresh(), others place their objects apart. Adder lets a table row carry the code that creates
// its own object.
class SelectTools : public ToolsFixture {
public:
    using Adder = std::function<int32_t(SelectTools&)>;
    // Adds an object of `kind`, picks it with the pointer at `pick` and
    // chooses a control-point tool: the object's index, or 0 when the pick or
    // the choice failed.
    int32_t AddPickAndChoose(const Adder& add, int32_t kind, QPoint pick, Button tool, int32_t toolCode) {
        // The checks here are EXPECT because ASSERT returns without a value and so cannot be used
        // in a function that returns int32_t. The same conditions are therefore tested again for
        // the result, and callers stop on 0. Object indexes start at 1, so 0 cannot be mistaken
        // for one.
        const int32_t index = add(*this);
        PickAt(pick);
        EXPECT_EQ(Sel().kind, kind);
        EXPECT_EQ(Sel().index, index);
        Choose(tool);
        EXPECT_EQ(MainMode.NowTool, toolCode);
        const bool ready = Sel().kind == kind && Sel().index == index && MainMode.NowTool == toolCode;
        return ready ? index : 0;
    }
};

// ---- pointer -------------------------------------------------------------------------------

TEST_F(SelectTools, DraggingMovesTheObjectUnderThePointerOfEveryKind) {
    // The drag starts at `grab`, and the expected offsets are measured from there.
    struct Case {
        int32_t kind;
        Adder add;
        QPoint grab;
    };
    // The objects stay in the document from one case to the next, so each is placed clear of the
    // earlier ones, including where those were dropped. An overlap could make a press pick the
    // wrong object.
    const std::vector<Case> cases = {
        {1, [](SelectTools& t) { return t.Rect({{20, 20}, {80, 60}}); }, {50, 40}},
        {2, [](SelectTools& t) { return t.Poly({{150, 20}, {250, 20}, {200, 100}, {150, 20}}); }, {200, 50}},
        {3, [](SelectTools& t) { return t.Circ({{300, 20}, {360, 80}}); }, {330, 50}},
        {4, [](SelectTools& t) { return t.PLine({{20, 150}, {100, 150}, {100, 220}}); }, {60, 150}},
        {5, [](SelectTools& t) { return t.Curve({{150, 150}, {250, 150}}); }, {200, 150}},
        {6, [](SelectTools& t) { return t.Text("ab", {{300, 150}, {308, 150}}); }, {304, 158}},
    };
    for (const Case& c : cases) {
        const int32_t index = c.add(*this);
        // Read before the press, since it is the base for the outline checks during the drag and
        // for the stored points after it.
        const Pts before = StoredPoints(c.kind, index);
        Choose(kPointer);
        Press(c.grab);
        ASSERT_EQ(Sel().kind, c.kind);
        ASSERT_EQ(Sel().index, index);
        // IfDrawing is -1 while a drag is under way and 0 otherwise.
        EXPECT_EQ(MainMode.IfDrawing, -1);
        Move(c.grab + QPoint(15, 10));
        EXPECT_EQ(WorkCopy(), Moved(before, 15, 10)) << c.kind;
        EXPECT_EQ(StoredPoints(c.kind, index), before) << "stored only at the release";
        // Offsets count from the press, not from the previous move. The moves to +15,+10 and then
        // +30,+20 must end at +30,+20; adding the steps together would give +45,+30.
        Move(c.grab + QPoint(30, 20));
        Release(c.grab + QPoint(30, 20));
        EXPECT_EQ(StoredPoints(c.kind, index), Moved(before, 30, 20)) << c.kind;
        // Still selected, the tool still chosen, the drag over.
        EXPECT_EQ(Sel().kind, c.kind);
        EXPECT_EQ(Sel().index, index);
        // The selection record has to take over the new points at the release, or a following drag
        // would start from the old position.
        EXPECT_EQ(PointsOf(Sel().points), Moved(before, 30, 20));
        EXPECT_EQ(MainMode.NowTool, 7);
        EXPECT_EQ(MainMode.IfDrawing, 0);
    }
}

// A group is stored as a box plus its members, so a move has to shift both. The offset of +25,-10
// has mixed signs, so swapping the axes or losing a sign would show.
TEST_F(SelectTools, DraggingAGroupMovesEveryMemberAndKeepsItsNameAndFlag) {
    Rect({{20, 20}, {60, 50}});
    Text("x", {{100, 30}});
    PLine({{30, 80}, {90, 90}});
    // The frame encloses the three objects, and the result 1 is the group number that Group(1)
    // reads below.
    ASSERT_EQ(GroupIn({10, 10}, {150, 120}), 1);
    const records::ComposeInfo group = Group(1);
    const Pts rect = StoredPoints(1, 1), text = StoredPoints(6, 1), line = StoredPoints(4, 1);

    Choose(kPointer);
    Press({70, 60});  // inside the box, on no member
    ASSERT_EQ(Sel().kind, 7);
    Move({95, 50});
    // During the drag the outline consists of the group's box, not of its members' points.
    EXPECT_EQ(WorkCopy(), Moved(PointsOf(group.box), 25, -10));
    Release({95, 50});
    EXPECT_EQ(StoredPoints(1, 1), Moved(rect, 25, -10));
    EXPECT_EQ(StoredPoints(6, 1), Moved(text, 25, -10));
    EXPECT_EQ(StoredPoints(4, 1), Moved(line, 25, -10));
    const records::ComposeInfo moved = Group(1);
    EXPECT_EQ(PointsOf(moved.box), Moved(PointsOf(group.box), 25, -10));
    EXPECT_EQ(moved.name, "com1");
    EXPECT_EQ(moved.visible, -1);
    EXPECT_EQ(Word(1).size, 12);  // moved, not scaled
}

// The release at the end of a pick goes through the same path as the end of a drag, with an offset
// of zero. Name, line style, fill style and opaque flag are compared besides the points, so a
// record written back with a field lost would be noticed.
TEST_F(SelectTools, AClickWithoutMovingStoresTheObjectUnchanged) {
    Poly({{150, 20}, {250, 20}, {200, 100}, {150, 20}});
    const records::TangleInfo before = Tangle(1);
    PickAt({200, 50});
    EXPECT_EQ(Sel().kind, 2);
    const records::TangleInfo after = Tangle(1);
    EXPECT_EQ(PointsOf(after.points), PointsOf(before.points));
    EXPECT_EQ(after.name, before.name);
    EXPECT_EQ(after.lineStyle, before.lineStyle);
    EXPECT_EQ(after.fillStyle, before.fillStyle);
    EXPECT_EQ(after.opaque, before.opaque);
    EXPECT_EQ(MainMode.IfDrawing, 0);
    // The outline stays on the canvas with its handles.
    EXPECT_FALSE(White(CanvasPixel(150, 20)));
}

// A right press selects like a left one but must leave no drag armed. Otherwise the move to 90,90
// would shift the outline and the release would store it.
TEST_F(SelectTools, ARightClickSelectsAndNoDragFollows) {
    Rect({{20, 20}, {80, 60}});
    const Pts before = StoredPoints(1, 1);
    Choose(kPointer);
    Press({50, 40}, Qt::RightButton);
    ClosePopup();
    EXPECT_EQ(Sel().kind, 1);
    EXPECT_EQ(Sel().index, 1);
    Move({90, 90});  // the right button held: no drag
    Release({90, 90}, Qt::RightButton);
    EXPECT_EQ(StoredPoints(1, 1), before);
    EXPECT_EQ(WorkCopy(), before);
    // The next left press starts afresh: empty canvas clears the selection.
    Click({350, 250});
    EXPECT_EQ(Sel().kind, 0);
    EXPECT_EQ(Sel().index, 0);
    // The document keeps a selection of its own beside the editor's record, and a click on empty
    // canvas has to clear both.
    EXPECT_EQ(MainMode.NowKivo().objM().kind, 0);
    EXPECT_EQ(MainMode.IfDrawing, 0);
    EXPECT_EQ(StoredPoints(1, 1), before);
}

// ---- move point ------------------------------------------------------------------------------

TEST_F(SelectTools, MovePointDragsOneControlPoint) {
    // nowPt counts points from 1, with 0 for no point hit. An empty `expect` means that the press
    // starts no drag and the stored points stay as they were.
    struct Case {
        const char* what;
        int32_t kind;
        Adder add;
        QPoint pick, press, release;
        int32_t nowPt;                // after the press
        std::function<Pts(Pts)> expect;  // from the points before; null: no drag
    };
    // The index here counts from 0 while nowPt counts from 1, so at(1, ...) belongs to a row whose
    // nowPt is 2.
    const auto at = [](int i, records::PtInfo p) {
        return [i, p](Pts pts) {
            pts[static_cast<size_t>(i)] = p;
            return pts;
        };
    };
    // A point is picked up to 2 pixels away on each axis and missed at 3. The dragged point moves
    // by the pointer's offset and does not jump to the pointer: pressed at 102,152 and released at
    // 112,162, the point 100,150 goes to 110,160. A closed polygon stores its first point again at
    // the end, so moving point 1 has to change both copies or the ring would open.
    const std::vector<Case> cases = {
        {"polygon point 1 carries the closing point", 2,
         [](SelectTools& t) { return t.Poly({{150, 20}, {250, 20}, {200, 100}, {150, 20}}); }, {200, 50}, {150, 20},
         {140, 10}, 1,
         [](Pts p) {
             p[0] = p[3] = {140, 10};
             return p;
         }},
        {"polygon point 2", 2, [](SelectTools& t) { return t.Poly({{150, 20}, {250, 20}, {200, 100}, {150, 20}}); },
         {200, 50}, {250, 20}, {270, 40}, 2, at(1, {270, 40})},
        {"rectangle corner", 1, [](SelectTools& t) { return t.Rect({{20, 20}, {80, 60}}); }, {50, 40}, {80, 60},
         {120, 90}, 2, at(1, {120, 90})},
        {"text character", 6, [](SelectTools& t) { return t.Text("ab", {{300, 150}, {308, 150}}); }, {304, 158},
         {308, 150}, {318, 170}, 2, at(1, {318, 170})},
        {"2 pixels off on both axes still picks", 4, [](SelectTools& t) { return t.PLine({{20, 150}, {100, 150}}); },
         {60, 150}, {102, 152}, {112, 162}, 2, at(1, {110, 160})},
        {"3 pixels off across picks nothing", 4, [](SelectTools& t) { return t.PLine({{20, 150}, {100, 150}}); },
         {60, 150}, {103, 150}, {140, 180}, 0, nullptr},
        {"3 pixels off down picks nothing", 5, [](SelectTools& t) { return t.Curve({{20, 150}, {100, 150}}); },
         {60, 150}, {100, 147}, {140, 180}, 0, nullptr},
        {"a ring stored open: its last point is never moved", 2,
         [](SelectTools& t) { return t.Poly({{150, 20}, {250, 20}, {200, 100}, {160, 30}}); }, {200, 50}, {160, 30},
         {170, 60}, 4, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t index = AddPickAndChoose(c.add, c.kind, c.pick, kMovePt, 8);
        ASSERT_NE(index, 0);
        const Pts before = StoredPoints(c.kind, index);
        Press(c.press);
        // A number can be found without a drag starting: for the ring stored open the press sets
        // NowPt to 4 and IfDrawing still stays 0.
        EXPECT_EQ(Sel().NowPt, c.nowPt);
        EXPECT_EQ(MainMode.IfDrawing, c.expect ? -1 : 0);
        Move(c.release);
        if (c.expect) {
            EXPECT_EQ(WorkCopy(), c.expect(before)) << "the outline follows the drag";
        }
        Release(c.release);
        EXPECT_EQ(StoredPoints(c.kind, index), c.expect ? c.expect(before) : before);
        EXPECT_EQ(MainMode.NowTool, 8);
        EXPECT_EQ(MainMode.IfDrawing, 0);
        if (c.expect) {
            EXPECT_EQ(Sel().NowPt, c.nowPt) << "the moved point stays current";
            EXPECT_TRUE(Main().Label4->isVisibleTo(&Main()));
            // nowPt - 1 turns the point number into an index. The labels must show the point's
            // stored position after the drag, which in the 2 pixels off case is 110,160 and not
            // the pointer's 112,162.
            const records::PtInfo p = c.expect(before)[static_cast<size_t>(c.nowPt - 1)];
            EXPECT_EQ(Main().Label4->text().toStdString(), "X:" + std::to_string(p.x));
            EXPECT_EQ(Main().Label5->text().toStdString(), "Y:" + std::to_string(p.y));
        }
        MainMode.NowKivo().Del_Obj();  // out of the way of the next case
        // Comes after the deletion, because Del_Obj takes no argument and depends on the selection
        // still being there.
        MainMode.ClearSelObj();
    }
}

TEST_F(SelectTools, MovePointLeavesAGroupAlone) {
    Rect({{20, 20}, {60, 50}});
    Rect({{70, 20}, {100, 50}});
    GroupIn({10, 10}, {120, 60});
    // x = 65 lies in the gap between the rectangles, which end at 60 and begin at 70, so the pick
    // can only find the group.
    PickAt({65, 30});
    ASSERT_EQ(Sel().kind, 7);
    Choose(kMovePt);
    const records::ComposeInfo before = Group(1);
    // The drag starts exactly on a corner of the first member, where a point would be picked if
    // that rectangle were selected alone.
    Drag({20, 20}, {40, 40});
    EXPECT_EQ(MainMode.IfDrawing, 0);
    EXPECT_EQ(Group(1), before);
    EXPECT_EQ(StoredPoints(1, 1), (Pts{{20, 20}, {60, 50}}));
}

// ---- add and delete points --------------------------------------------------------------------

TEST_F(SelectTools, AddPointInsertsAfterTheClickedPointOnceAndTurnsItselfOff) {
    // The `refused` clicks are sent before `click`, while the tool is still on; after a successful
    // insertion it is off and a refusal would prove nothing.
    struct Case {
        const char* what;
        int32_t kind;
        Adder add;
        QPoint pick;
        std::vector<QPoint> refused;  // clicks that insert nothing
        QPoint click;
        Pts expect;
    };
    // The new point is stored where the click fell, not at the point it was matched to: a click at
    // 101,152 matches point 2 at 100,150 and puts 101,152 behind it. Clicking 60,180 is near no
    // point, and for the polygon 150,20 and 151,21 both match its first point, so these are
    // refused.
    const std::vector<Case> cases = {
        {"polyline, after point 2", 4, [](SelectTools& t) { return t.PLine({{20, 150}, {100, 150}, {100, 220}}); },
         {60, 150}, {{60, 180}}, {101, 152}, {{20, 150}, {100, 150}, {101, 152}, {100, 220}}},
        {"polygon: not after its first point", 2,
         [](SelectTools& t) { return t.Poly({{150, 20}, {250, 20}, {200, 100}, {150, 20}}); }, {200, 50},
         {{150, 20}, {151, 21}}, {249, 21},
         {{150, 20}, {250, 20}, {249, 21}, {200, 100}, {150, 20}}},
        {"curve, after its last point", 5, [](SelectTools& t) { return t.Curve({{300, 150}, {400, 160}}); },
         {350, 155}, {}, {400, 162}, {{300, 150}, {400, 160}, {400, 162}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t index = AddPickAndChoose(c.add, c.kind, c.pick, kAddPt, 9);
        ASSERT_NE(index, 0);
        const Pts before = StoredPoints(c.kind, index);
        // Counted after the object is added and the tool chosen, so the difference checked below
        // comes from the click alone.
        const int entries = PtCombCount();
        for (QPoint p : c.refused) {
            Click(p);
            EXPECT_EQ(StoredPoints(c.kind, index), before);
            EXPECT_EQ(MainMode.NowTool, 9) << "the tool waits for a click that succeeds";
        }
        Click(c.click);
        EXPECT_EQ(StoredPoints(c.kind, index), c.expect);
        EXPECT_EQ(PointsOf(Sel().points), c.expect);
        EXPECT_EQ(Sel().count, static_cast<int32_t>(c.expect.size()));
        // One insertion ends the tool: the current point, the tool code and the work point count
        // go back to 0. The delete tool differs in staying chosen after a click.
        EXPECT_EQ(Sel().NowPt, 0);
        EXPECT_EQ(PtCombCount(), entries + 1);
        EXPECT_EQ(MainMode.NowTool, 0);
        EXPECT_EQ(MainMode.WorkPtCount, 0);
        EXPECT_EQ(MainMode.IfDrawing, 0);
        // Off: a further click adds nothing.
        Click(c.click);
        EXPECT_EQ(StoredPoints(c.kind, index), c.expect);
    }
}

TEST_F(SelectTools, DeletePointRemovesTheClickedPointWithinTheLimits) {
    struct Case {
        const char* what;
        int32_t kind;
        Adder add;
        QPoint pick, click;
        std::optional<Pts> expect;  // none: refused
        int32_t nowPt;              // after the click: the refused point's number, 0 when none was looked for
    };
    // Polylines and curves keep at least 2 points. A polygon keeps at least 4 stored ones, which
    // are three corners and the closing point. At the limit the click is refused before a point is
    // looked for, so NowPt stays 0. The first point of the 5-point polygon is found and then
    // refused, which leaves NowPt at 1.
    const std::vector<Case> cases = {
        {"polyline of 3", 4, [](SelectTools& t) { return t.PLine({{20, 150}, {100, 150}, {100, 220}}); }, {60, 150},
         {99, 151}, Pts{{20, 150}, {100, 220}}, 0},
        {"polyline of 2", 4, [](SelectTools& t) { return t.PLine({{20, 150}, {100, 150}}); }, {60, 150}, {100, 150},
         std::nullopt, 0},
        {"curve of 2", 5, [](SelectTools& t) { return t.Curve({{20, 150}, {100, 150}}); }, {60, 150}, {20, 150},
         std::nullopt, 0},
        {"polygon of 4 stored points", 2,
         [](SelectTools& t) { return t.Poly({{150, 20}, {250, 20}, {200, 100}, {150, 20}}); }, {200, 50}, {250, 20},
         std::nullopt, 0},
        {"polygon of 5: not its first point", 2,
         [](SelectTools& t) { return t.Poly({{150, 20}, {250, 20}, {250, 100}, {150, 100}, {150, 20}}); },
         {200, 50}, {150, 20}, std::nullopt, 1},
        {"polygon of 5: a corner", 2,
         [](SelectTools& t) { return t.Poly({{150, 20}, {250, 20}, {250, 100}, {150, 100}, {150, 20}}); },
         {200, 50}, {250, 100}, Pts{{150, 20}, {250, 20}, {150, 100}, {150, 20}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t index = AddPickAndChoose(c.add, c.kind, c.pick, kDelPt, 10);
        ASSERT_NE(index, 0);
        const Pts before = StoredPoints(c.kind, index);
        const int entries = PtCombCount();
        Click(c.click);
        // Without an expected list the points from before the click must still stand, and the
        // entry count below must not drop either.
        EXPECT_EQ(StoredPoints(c.kind, index), c.expect.value_or(before));
        EXPECT_EQ(PtCombCount(), c.expect ? entries - 1 : entries);
        EXPECT_EQ(MainMode.NowTool, 10) << "the tool stays chosen";
        EXPECT_EQ(Sel().NowPt, c.nowPt);
        MainMode.NowKivo().Del_Obj();
        MainMode.ClearSelObj();
    }
}

// The two deletions need no new pick between them. After the first one the point 100,220 has moved
// up from number 3 to number 2, and the click still finds it by its position.
TEST_F(SelectTools, EachDeleteClickTakesOnePointAndTheOutlineStaysWhileTheButtonIsHeld) {
    PLine({{20, 150}, {100, 150}, {100, 220}, {200, 220}});
    PickAt({60, 150});
    Choose(kDelPt);
    Click({100, 150});
    Click({100, 220});
    EXPECT_EQ(StoredPoints(4, 1), (Pts{{20, 150}, {200, 220}}));
    Click({20, 150});  // down to 2 points: refused
    EXPECT_EQ(StoredPoints(4, 1), (Pts{{20, 150}, {200, 220}}));

    MainMode.ClearSelObj();
    // The polyline now runs straight from 20,150 to 200,220 and passes x = 60 at about y = 166, so
    // the pick is made close to that line rather than at the old 60,150.
    PickAt({60, 160});
    Choose(kDelPt);
    ASSERT_TRUE(White(CanvasPixel(200, 220)) == false);  // the handle of the picked polyline
    // Painting the map again first makes the check below depend on what the press and move draw,
    // not on pixels left from the pick. The press at 300,270 is far from both points, and the
    // pixel 200,218 lies within the handle around 200,220.
    editor::MainFrmCon::PaintWork(Canvas(), MainMode.ShowGrid);
    Press({300, 270});
    Move({310, 280});
    EXPECT_FALSE(White(CanvasPixel(200, 218))) << "the outline shown again while the button is held";
    Release({310, 280});
}

// ---- bad input ---------------------------------------------------------------------------------

// A record that no longer matches the document, or a point number past the
// record's points: the point tools and the extract tool change nothing,
// neither the object nor the record.
TEST_F(SelectTools, StaleRecordsAndPointsPastTheRecordChangeNothing) {
    struct Stale {
        const char* what;
        std::function<void(SelectTools&)> spoil;
        bool pressFirst;  // false: a drag is already under way
    };
    // Each entry breaks one link between the selection record and the document. The second
    // polyline exists so that index 2 is valid: the document's selection can then name a real
    // object that differs from the one in the record. redim_preserve(0, 1) cuts the record to two
    // points while the stored polyline keeps four.
    const std::vector<Stale> stale = {
        {"the object deleted", [](SelectTools&) { MainMode.NowKivo().Del_Line(1, 0); }, true},
        {"an index past the list", [](SelectTools& t) { t.Sel().index = 9; }, true},
        {"the document's selection moved on",
         [](SelectTools&) {
             records::ObjInfo o;
             o.kind = 4;
             o.index = 2;
             MainMode.NowKivo().objM(o);
         },
         true},
        {"the record holds fewer points than the object",
         [](SelectTools& t) {
             t.Sel().count = 2;
             t.Sel().points.redim_preserve(0, 1);
         },
         true},
        {"a drag under way with a point number past the points",
         [](SelectTools& t) {
             t.Sel().NowPt = 9;
             MainMode.IfDrawing = -1;
             editor::WorkFrmCon::Tools.DragPt = records::VbArray<records::PtInfo>::of(0, {{200, 220}, {200, 220}});
         },
         false},
    };
    const Button tools[] = {kMovePt, kAddPt, kDelPt, kExtract};
    for (const Stale& s : stale) {
        for (Button tool : tools) {
            SCOPED_TRACE(std::string(s.what) + ", tool button " + std::to_string(tool));
            // Every pairing of damage and tool needs a new document, because the damage may delete
            // the polyline and would carry over into the next pairing.
            Fresh();
            PLine({{20, 150}, {100, 150}, {100, 220}, {200, 220}});
            PLine({{20, 280}, {100, 280}});
            PickAt({60, 150});
            Choose(tool);
            ASSERT_NE(MainMode.NowTool, 0);
            s.spoil(*this);
            // These copies are taken after the damage, so the damage itself is part of the
            // baseline and only changes made by the mouse events can fail the checks.
            const records::LineInfo stored = Line(1);
            const int32_t lines = Count(4);
            const records::ObjInfo record = Sel();
            const int32_t toolNow = MainMode.NowTool;
            if (s.pressFirst) Press({200, 220});  // point 4 of the stored polyline
            Move({230, 250});
            Release({230, 250});
            // These clicks fall on points 2 and 3. In the shortened record point 2 is still
            // present, so the tools cannot rely on the point number alone to notice the mismatch.
            if (s.pressFirst) {
                Click({100, 150});
                Click({100, 220});
            }
            EXPECT_EQ(Line(1), stored);
            EXPECT_EQ(Count(4), lines) << "no polyline added";
            EXPECT_EQ(Sel(), record);
            EXPECT_EQ(MainMode.NowTool, toolNow);
            MainMode.ClearSelObj();
        }
    }
}

// A drag that would take a point past either end of the 32-bit range fails
// with the object as it was; one that stays inside moves it.
TEST_F(SelectTools, DragsBeyondTheCoordinateRangeLeaveTheObjectUnchanged) {
    // `points` are document coordinates while `press` and `release` are canvas ones; a canvas x
    // plus `scroll` gives the document x.
    struct Case {
        const char* what;
        int32_t scroll;      // ScrollX
        Pts points;          // a polyline (move point) or a rectangle (pointer)
        Button tool;
        QPoint press, release;
        bool moves;
    };
    // Handles are drawn 3 pixels around a point, so the points keep 3 pixels
    // from the ends. The pointer picks by a hit test, which works on objects
    // near the origin: its objects reach from there to an end.
    const int32_t top = INT32_MAX - 400;   // the canvas then shows x top .. top + 420
    const int32_t bottom = INT32_MIN + 1;  // and bottom .. bottom + 420
    // With the scroll at top, the point INT32_MAX - 4 appears at canvas x 396. Pressed at 394 and
    // released at 400 it would move by 6 to INT32_MAX + 2, which does not fit. From INT32_MAX - 8
    // a move by 4 ends at INT32_MAX - 4 and is stored. For the rectangles the left edge INT32_MIN
    // + 50 can take a move of -40 but not one of -140.
    const std::vector<Case> cases = {
        {"point dragged past the top", top, {{top + 100, 200}, {INT32_MAX - 4, 200}}, kMovePt, {394, 200},
         {400, 200}, false},
        {"point dragged near the top", top, {{top + 100, 200}, {INT32_MAX - 8, 200}}, kMovePt, {392, 200},
         {396, 200}, true},
        {"point dragged past the bottom", bottom, {{INT32_MIN + 4, 200}, {bottom + 300, 200}}, kMovePt, {5, 200},
         {0, 200}, false},
        {"object dragged past the top", 0, {{100, 150}, {INT32_MAX - 50, 250}}, kPointer, {200, 200},
         {300, 200}, false},
        {"object dragged past the bottom", -400, {{INT32_MIN + 50, 150}, {-150, 250}}, kPointer,
         {200, 200}, {60, 200}, false},
        {"object dragged near the bottom", -400, {{INT32_MIN + 50, 150}, {-150, 250}}, kPointer,
         {200, 200}, {160, 200}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        MainMode.ScrollX = c.scroll;
        const int32_t kind = c.tool == kPointer ? 1 : 4;
        if (kind == 1)
            Rect(c.points);
        else
            PLine(c.points);
        // Selected by index and not with a pick, so that the setup does not depend on the hit test
        // at these coordinates.
        Select(kind, 1);
        Choose(c.tool);
        ASSERT_EQ(MainMode.NowTool, c.tool == kPointer ? 7 : 8);
        const Pts before = StoredPoints(kind, 1);
        // Adding, selecting or choosing must not have scrolled the view, since the canvas
        // positions in the table hold only for this scroll value.
        ASSERT_EQ(MainMode.ScrollX, c.scroll);
        Press(c.press);
        ASSERT_EQ(MainMode.IfDrawing, -1) << "the drag started";
        Move(c.release);
        Release(c.release);
        const int32_t d = c.release.x() - c.press.x();
        if (c.moves) {
            EXPECT_EQ(MainMode.IfDrawing, 0);
            const Pts expect = c.tool == kPointer ? Moved(c.points, d, 0) : Pts{c.points[0], {c.points[1].x + d, 200}};
            EXPECT_EQ(StoredPoints(kind, 1), expect);
            continue;
        }
        EXPECT_EQ(StoredPoints(kind, 1), before);
        EXPECT_EQ(PointsOf(Sel().points), c.points);
        // Nothing wrapped round into the outline either.
        for (const records::PtInfo& p : WorkCopy()) {
            // A sum that wraps lands at the opposite end of the range: past the top it turns up
            // near INT32_MIN, below the leftmost point, and past the bottom it turns up near
            // INT32_MAX, right of the rightmost one. The direction of the drag decides which side
            // to check.
            if (d > 0) {
                EXPECT_GE(p.x, std::min(c.points[0].x, c.points[1].x));
            } else {
                EXPECT_LE(p.x, std::max(c.points[0].x, c.points[1].x));
            }
        }
    }
    // ScrollX lives in the shared MainMode and would otherwise stay at the last case's -400.
    MainMode.ScrollX = 0;
}

}  // namespace
}  // namespace editor_test
