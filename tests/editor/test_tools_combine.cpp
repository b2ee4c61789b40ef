// The merge, group and extract tools driven by mouse events on the canvas.
#include <optional>

#include "tools_fixture.h"

namespace editor_test {
namespace {

// Checks three canvas tools that make a new object out of existing ones: merge joins two
// polylines, group collects what a dragged rectangle encloses, and extract copies the nodes
// between two picks. A test draws its sources, chooses the tool and sends mouse events, then
// compares the document, the selection and the guide points kept in WorkFrmCon::Tools. A finished
// tool leaves NowTool and IfDrawing at 0 and has to be chosen again for another run. Kind 4 is a
// polyline and kind 7 a group.
constexpr QRgb kGuideRed = 0x960000;  // RGB(150, 0, 0)

class CombineTools : public ToolsFixture {
protected:
    // How many pixels of a colour the canvas shows in the box of side 2r + 1
    // around a canvas point.
    int PixelsNear(QPoint at, int r, QRgb colour) {
        // Positions outside the image are skipped, so the box may reach over the canvas edge. The
        // mask removes alpha, which the colours passed in do not carry.
        int n = 0;
        const QImage shown = Canvas().shown_image();
        for (int y = at.y() - r; y <= at.y() + r; ++y)
            for (int x = at.x() - r; x <= at.x() + r; ++x)
                if (shown.rect().contains(x, y) && (shown.pixel(x, y) & 0xFFFFFFu) == colour) ++n;
        return n;
    }
    // Names of the members of group g by kind, in the group's order.
    static std::vector<std::string> Names(const records::VbArray<std::string>& list, int32_t count) {
        std::vector<std::string> out;
        for (int32_t i = 1; i <= count; ++i) out.push_back(list[i]);
        return out;
    }
};

// ---- merge ------------------------------------------------------------------------------

TEST_F(CombineTools, MergeJoinsTheSecondPolylineThenTheFirstUnderTheSecondsName) {
    PLine({{20, 50}, {80, 50}, {80, 100}}, "LA");
    // This polyline gets a style and a colour other than the defaults, so the checks below can
    // tell defaults (1 and 0) from values copied out of a source.
    records::LineInfo b = records::new_line_info();
    b.id = b.name = "LB";
    b.lineStyle = 12;
    b.lineColor = 0x0000FF;
    SetPoints(b, {{200, 50}, {300, 50}});
    MainMode.NowKivo().Add_Line(b);

    Choose(kMerge);
    ASSERT_EQ(MainMode.NowTool, 11);
    Click({50, 50});  // A first
    EXPECT_EQ(Main().PanelText(3), "移动鼠标并选中两条折线。");
    EXPECT_EQ(MainMode.NowTool, 11);
    EXPECT_EQ(MainMode.IfDrawing, -1);
    EXPECT_EQ(Sel().pickedLine, 1);
    // The guide from the first click follows the pointer.
    Move({150, 150});
    EXPECT_EQ(editor::WorkFrmCon::Tools.DragPt.items(), (Pts{{50, 50}, {150, 150}}));
    EXPECT_FALSE(White(CanvasPixel(150, 150)));
    Click({250, 50});  // then B
    ASSERT_EQ(Count(4), 3);
    const records::LineInfo merged = Line(3);
    // The second pick leads: two points of LB, then the three of LA in their own order. The name
    // also comes from LB, with 1 appended, while LB keeps its own.
    EXPECT_EQ(PointsOf(merged.points), (Pts{{200, 50}, {300, 50}, {20, 50}, {80, 50}, {80, 100}}));
    EXPECT_EQ(merged.count, 5);
    EXPECT_EQ(merged.name, "LB1");
    EXPECT_EQ(merged.lineStyle, 1);
    EXPECT_EQ(merged.lineColor, 0);
    // The sources stay; the tool is off and nothing is selected.
    EXPECT_EQ(PointsOf(Line(1).points), (Pts{{20, 50}, {80, 50}, {80, 100}}));
    EXPECT_EQ(PointsOf(Line(2).points), (Pts{{200, 50}, {300, 50}}));
    EXPECT_EQ(MainMode.NowTool, 0);
    EXPECT_EQ(MainMode.IfDrawing, 0);
    EXPECT_EQ(Sel().kind, 0);
    EXPECT_EQ(Sel().pickedLine, 0);
}

// A wrong first click ends the tool at once, so those rows have a single click; the others fail at
// the second. The rows can share one document because none of them may add a polyline.
TEST_F(CombineTools, MergeEndsWithoutANewObjectOnAnythingButASecondPolyline) {
    struct Case {
        const char* what;
        std::vector<QPoint> clicks;
    };
    const std::vector<Case> cases = {
        {"the same polyline twice", {{50, 50}, {60, 50}}},
        {"a polygon first", {{200, 200}}},
        {"empty canvas first", {{350, 250}}},
        {"a polygon second", {{50, 50}, {200, 200}}},
        {"empty canvas second", {{50, 50}, {350, 250}}},
    };
    PLine({{20, 50}, {80, 50}, {80, 100}});
    Poly({{150, 150}, {250, 150}, {200, 250}, {150, 150}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Choose(kMerge);
        for (QPoint p : c.clicks) Click(p);
        EXPECT_EQ(Count(4), 1) << "no polyline made";
        EXPECT_EQ(MainMode.NowTool, 0);
        EXPECT_EQ(MainMode.IfDrawing, 0);
        EXPECT_EQ(Sel().kind, 0);
        EXPECT_EQ(Sel().pickedLine, 0);
        EXPECT_EQ(MainMode.NowKivo().objM().pickedLine, 0);
    }
}

// ---- group by rectangle ----------------------------------------------------------------------

TEST_F(CombineTools, GroupTakesWhatLiesInsideTheDraggedRectangle) {
    struct Case {
        const char* what;
        QPoint from, to;
        int32_t scrollX = 0, scrollY = 0;
        std::optional<std::vector<std::string>> rects;  // the new group's rectangles; none: no group
    };
    // In the scrolled row the canvas rectangle (10, 10) to (125, 95) is (40, 30) to (155, 115) in
    // the document. It leaves out S, which starts at 20, and encloses S1 and the moved S2. With
    // the scroll amounts swapped it would begin at y 40 and lose S2, whose top is 35.
    const std::vector<Case> cases = {
        {"around two", {10, 10}, {150, 120}, 0, 0, std::vector<std::string>{"S", "S1"}},
        {"the same dragged the other way", {150, 120}, {10, 10}, 0, 0, std::vector<std::string>{"S", "S1"}},
        {"dragged up and right", {10, 120}, {150, 10}, 0, 0, std::vector<std::string>{"S", "S1"}},
        {"zero width", {10, 10}, {10, 120}, 0, 0, std::nullopt},
        {"zero height", {10, 10}, {150, 10}, 0, 0, std::nullopt},
        {"around one", {10, 10}, {70, 70}, 0, 0, std::nullopt},
        {"around nothing", {300, 200}, {400, 280}, 0, 0, std::nullopt},
        {"around two and one seen through", {10, 10}, {300, 120}, 0, 0, std::vector<std::string>{"S", "S1"}},
        // Scrolled by different amounts across and down: exactly the
        // rectangle shown, in the document.
        {"scrolled", {10, 10}, {125, 95}, 30, 20, std::vector<std::string>{"S1", "S2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        Rect({{20, 20}, {60, 60}});     // S
        Rect({{80, 40}, {140, 110}});   // S1
        Rect({{160, 20}, {260, 100}});  // S2: opaque 0, never grouped by rectangle
        // s2 is a copy, so a change takes effect only when Mody_Angle writes it back.
        records::AngleInfo s2 = Angle(3);
        s2.opaque = 0;
        MainMode.NowKivo().Mody_Angle(3, s2, 0);
        // Only the scrolled row gets here; it moves S2 to (45, 35) to (125, 100) and makes it
        // eligible for grouping.
        if (c.scrollX) {
            s2.opaque = -1;  // seen through only where the case says so
            s2.points = records::VbArray<records::PtInfo>::of(0, {{45, 35}, {125, 100}});
            MainMode.NowKivo().Mody_Angle(3, s2, 0);
        }
        MainMode.ScrollX = c.scrollX;
        MainMode.ScrollY = c.scrollY;

        ChooseGroupTool();
        ASSERT_EQ(MainMode.NowTool, 14);
        EXPECT_EQ(Main().PanelText(3), "拖动鼠标选择对象。");
        Press(c.from);
        Move(c.to);
        Release(c.to);
        EXPECT_EQ(MainMode.NowTool, 0) << "the tool turns off in every case";
        EXPECT_EQ(MainMode.IfDrawing, 0);
        EXPECT_EQ(Sel().kind, 0) << "the new group is not selected";
        // A single enclosed object makes no group, just as none does. These rows are all
        // unscrolled, so leaving before the reset at the end of the loop changes nothing.
        if (!c.rects) {
            EXPECT_EQ(Groups(), 0);
            continue;
        }
        ASSERT_EQ(Groups(), 1);
        const records::ComposeInfo g = Group(1);
        EXPECT_EQ(g.name, "com1");
        EXPECT_EQ(Names(g.angleNames, g.angleCount), *c.rects);
        // Back to zero, because the next row draws its objects before it sets its own scroll.
        MainMode.ScrollX = MainMode.ScrollY = 0;
    }
}

TEST_F(CombineTools, GroupAroundAGroupAndAnObjectDissolvesTheOldGroup) {
    Rect({{20, 20}, {60, 60}});
    PLine({{80, 40}, {140, 110}});
    ASSERT_EQ(GroupIn({10, 10}, {150, 120}), 1);
    Text("ab", {{200, 40}, {208, 40}});
    ChooseGroupTool();
    Drag({5, 5}, {260, 130});
    ASSERT_EQ(Groups(), 2);
    // The old group keeps its slot and is only marked as deleted, which is why the new one has
    // index 2.
    EXPECT_EQ(Group(1).deleted, -1);
    const records::ComposeInfo g = Group(2);
    EXPECT_EQ(g.deleted, 0);
    EXPECT_EQ(g.name, "com11");
    EXPECT_EQ(Names(g.angleNames, g.angleCount), (std::vector<std::string>{"S"}));
    EXPECT_EQ(Names(g.lineNames, g.lineCount), (std::vector<std::string>{"L"}));
    EXPECT_EQ(Names(g.wordNames, g.wordCount), (std::vector<std::string>{"w"}));
    for (auto index : {Angle(1).groupIndex, Line(1).groupIndex, Word(1).groupIndex}) EXPECT_EQ(index, 2);
    // The pointer now picks the new group as one.
    PickAt({170, 60});
    // x 170 lies in the gap between the polyline, which ends at 140, and the text, which begins at
    // 200, so the hit comes from the group as a whole.
    EXPECT_EQ(Sel().kind, 7);
    EXPECT_EQ(Sel().index, 2);
}

TEST_F(CombineTools, GroupRectangleFollowsTheDrag) {
    ChooseGroupTool();
    Press({20, 20});
    Move({120, 90});
    EXPECT_EQ(WorkCopy(), (Pts{{20, 20}, {120, 90}}));
    EXPECT_FALSE(White(CanvasPixel(70, 20)));
    Move({20, 150});  // on the first corner's x: nothing happens
    // The move back to x 20 would leave a rectangle without width, so it is ignored and the last
    // real one stays.
    EXPECT_EQ(WorkCopy(), (Pts{{20, 20}, {120, 90}}));
    Release({20, 150});  // nor is anything grouped
    EXPECT_EQ(MainMode.NowTool, 0);
}

// ---- extract ---------------------------------------------------------------------------------------

TEST_F(CombineTools, ExtractMakesANewPolylineOfTheNodesBetweenTwoPicks) {
    PLine({{20, 50}, {60, 50}, {100, 50}, {140, 50}, {180, 50}, {220, 50}});
    const Pts source = StoredPoints(4, 1);
    struct Case {
        QPoint first, second;
        Pts expect;
        const char* name;
    };
    // The new line keeps the source's direction whichever end is picked first, as the first two
    // rows show. The third clicks slightly beside its nodes, (101, 51) for (100, 50), and still
    // hits them. The names count up because the earlier results stay.
    const Case cases[] = {
        {{180, 50}, {60, 50}, {{60, 50}, {100, 50}, {140, 50}, {180, 50}}, "LINE"},
        {{60, 50}, {180, 50}, {{60, 50}, {100, 50}, {140, 50}, {180, 50}}, "LINE1"},
        {{101, 51}, {140, 48}, {{100, 50}, {140, 50}}, "LINE2"},
    };
    int32_t lines = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous run ended with nothing selected, so the source is picked again. x 30 lies
        // on its first segment, where no extracted line can be hit instead, since those start at x
        // 60 or further right.
        PickAt({30, 50});
        ASSERT_EQ(Sel().index, 1);
        Choose(kExtract);
        ASSERT_EQ(MainMode.NowTool, 16);
        EXPECT_EQ(Main().PanelText(3), "选择两个节点，其中间部分将自动建立新的线对象。");
        Click({40, 70});  // no node: the tool keeps waiting
        EXPECT_EQ(MainMode.IfDrawing, 0);
        Click(c.first);
        EXPECT_EQ(MainMode.IfDrawing, -1);
        Click(c.first);  // the same node again: still waiting
        EXPECT_EQ(Count(4), lines);
        EXPECT_EQ(MainMode.NowTool, 16);
        Click(c.second);
        ASSERT_EQ(Count(4), ++lines);
        const records::LineInfo made = Line(lines);
        EXPECT_EQ(PointsOf(made.points), c.expect);
        EXPECT_EQ(made.name, c.name);
        EXPECT_EQ(made.lineStyle, 1);
        EXPECT_EQ(made.lineColor, 0);
        EXPECT_EQ(made.opaque, -1);
        EXPECT_EQ(StoredPoints(4, 1), source) << "the source stays";
        EXPECT_EQ(MainMode.NowTool, 0);
        EXPECT_EQ(MainMode.IfDrawing, 0);
        EXPECT_EQ(Sel().kind, 0);
        EXPECT_EQ(editor::WorkFrmCon::Tools.MarkPtCount, 0);
        EXPECT_EQ(editor::WorkFrmCon::Tools.DragPtCount, 0);
    }
}

// The guide line runs from the first picked node to the pointer, also after
// the canvas scrolled under it.
TEST_F(CombineTools, ExtractGuideStartsAtThePickedNodeWhileTheCanvasScrolls) {
    // Widened so that the view has room to scroll sideways; SetWorkPic comes after the new width
    // is stored in the document.
    records::KivoInfo head = MainMode.NowKivo().kivoM();
    head.width = 2000;
    MainMode.NowKivo().kivoM(head);
    editor::WorkFrmCon::SetWorkPic();
    const int W = Canvas().width();
    PLine({{100, 200}, {200, 200}, {300, 200}});
    PickAt({150, 200});
    Choose(kExtract);
    Click({200, 200});  // node 2
    Move({250, 100});
    // The guide runs from (200, 200) to (250, 100), two pixels up for each one across, so it
    // passes x 205 at y 190.
    EXPECT_GT(PixelsNear({205, 190}, 5, kGuideRed), 0) << "the guide leaves the node";
    Move({W - 10, 100});  // the view scrolls by 30: the node is now at canvas x 170
    ASSERT_EQ(MainMode.ScrollX, 30);
    // A further move at the right edge scrolls by 30 again, which brings the node to canvas x 200
    // - 60 = 140.
    Move({W - 10, 100});
    ASSERT_EQ(MainMode.ScrollX, 60);
    // The mark is kept in document pixels, so scrolling leaves it alone and only its place on the
    // canvas shifts.
    EXPECT_EQ(editor::WorkFrmCon::Tools.MarkPt[0], (records::PtInfo{200, 200}));
    EXPECT_GT(PixelsNear({143, 198}, 4, kGuideRed), 0) << "the guide starts where the node now is";
    EXPECT_EQ(PixelsNear({203, 198}, 4, kGuideRed), 0) << "not where the node was picked on the canvas";
    Click({240, 200});  // node 3, now at canvas x 240
    ASSERT_EQ(Count(4), 2);
    // Nodes 2 and 3 alone: canvas x 240 plus the scroll of 60 is 300.
    EXPECT_EQ(PointsOf(Line(2).points), (Pts{{200, 200}, {300, 200}}));
}

}  // namespace
}  // namespace editor_test
