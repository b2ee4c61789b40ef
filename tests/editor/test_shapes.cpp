// The five shape-drawing tools driven by mouse events on the canvas.
#include <optional>

#include "editor/WorkFrmCon.h"
#include "editor_fixture.h"

namespace editor_test {
namespace {

using Pts = std::vector<records::PtInfo>;

constexpr QRgb kBandGrey = 0xA0A0A0;  // RGB(160, 160, 160)

class ShapeTools : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        StartBlank(400, 300);
        ASSERT_EQ(Canvas().width(), 400);
        ASSERT_EQ(Canvas().height(), 300);
    }
    void Choose(int32_t tool) { Main().ChooseShapeTool(tool); }

    // Points and name of object `index` of a kind.
    std::pair<Pts, std::string> Stored(int32_t kind, int32_t index) {
        switch (kind) {
        case 1: { auto r = Angle(index); return {PointsOf(r.points), r.name}; }
        case 2: { auto r = Tangle(index); return {PointsOf(r.points), r.name}; }
        case 3: { auto r = Circle(index); return {PointsOf(r.points), r.name}; }
        case 4: { auto r = Line(index); return {PointsOf(r.points), r.name}; }
        default: { auto r = Bezier(index); return {PointsOf(r.points), r.name}; }
        }
    }
};

TEST_F(ShapeTools, ChoosingAToolPreparesTheRecordAndMarksTheDocumentChanged) {
    MainMode.SelObj.kind = 1;
    MainMode.SelObj.index = 4;  // something selected before
    MainMode.IfChanged = 0;
    Choose(2);
    EXPECT_EQ(MainMode.NowTool, 2);
    EXPECT_EQ(MainMode.IfChanged, -1);
    EXPECT_EQ(MainMode.SelObj.kind, 2);
    EXPECT_EQ(MainMode.SelObj.index, 0);
    EXPECT_EQ(MainMode.SelObj.dlgMode, "1");
    EXPECT_EQ(MainMode.SelObj.name, "P");
    EXPECT_EQ(Main().PanelText(3), "拖动鼠标绘制多边形对象,右击鼠标结束。");
    // Without an open document nothing happens.
    MainMode.IfOpen = 0;
    MainMode.NowTool = 0;
    Choose(1);
    EXPECT_EQ(MainMode.NowTool, 0);
    MainMode.IfOpen = -1;
}

TEST_F(ShapeTools, DragToolsMakeAnObjectOnlyWhenBothCoordinatesChange) {
    struct Case {
        int32_t tool;
        QPoint from, to;
        bool makes;
    };
    const Case cases[] = {
        {1, {10, 10}, {60, 40}, true},
        {1, {60, 40}, {10, 10}, true},  // the press point stays first
        {1, {10, 10}, {10, 40}, false},
        {1, {10, 10}, {60, 10}, false},
        {1, {30, 30}, {30, 30}, false},
        {3, {100, 50}, {140, 90}, true},
        {3, {140, 90}, {100, 50}, true},
        {3, {100, 50}, {100, 90}, false},
    };
    for (const Case& c : cases) {
        Choose(c.tool);
        const int32_t before = Count(c.tool);
        Drag(c.from, c.to);
        EXPECT_EQ(MainMode.IfDrawing, 0);
        EXPECT_EQ(MainMode.WorkPtCount, 0);
        if (!c.makes) {
            EXPECT_EQ(Count(c.tool), before) << c.tool << " " << c.to.x() << "," << c.to.y();
            EXPECT_EQ(MainMode.SelObj.kind, 0);  // the record was cleared
            continue;
        }
        ASSERT_EQ(Count(c.tool), before + 1);
        const auto [pts, name] = Stored(c.tool, before + 1);
        EXPECT_EQ(pts, (Pts{{c.from.x(), c.from.y()}, {c.to.x(), c.to.y()}}));
        EXPECT_EQ(name.substr(0, 1), c.tool == 1 ? "S" : "C");
    }
}

TEST_F(ShapeTools, ClickToolsEndWithAnotherButton) {
    struct Case {
        int32_t tool;
        std::vector<QPoint> lefts;
        QPoint end;
        Qt::MouseButton endButton;
        std::optional<Pts> made;
    };
    const std::vector<Case> cases = {
        {2, {{10, 10}, {80, 10}}, {40, 70}, Qt::RightButton, Pts{{10, 10}, {80, 10}, {40, 70}, {10, 10}}},
        {2, {{10, 10}}, {40, 70}, Qt::RightButton, std::nullopt},
        {2, {{10, 10}, {80, 10}}, {40, 70}, Qt::MiddleButton, Pts{{10, 10}, {80, 10}, {40, 70}, {10, 10}}},
        {4, {{5, 5}}, {50, 60}, Qt::RightButton, Pts{{5, 5}, {50, 60}}},
        {4, {}, {50, 60}, Qt::RightButton, std::nullopt},
        {5, {{5, 5}, {30, 80}, {70, 10}}, {90, 90}, Qt::MiddleButton, Pts{{5, 5}, {30, 80}, {70, 10}, {90, 90}}},
        {5, {}, {50, 60}, Qt::MiddleButton, std::nullopt},
    };
    for (const Case& c : cases) {
        Choose(c.tool);
        const int32_t before = Count(c.tool);
        for (QPoint p : c.lefts) Click(p);
        EXPECT_EQ(Count(c.tool), before);  // nothing before the end click
        Click(c.end, c.endButton);
        EXPECT_EQ(MainMode.IfDrawing, 0);
        if (!c.made) {
            EXPECT_EQ(Count(c.tool), before) << c.tool;
            continue;
        }
        ASSERT_EQ(Count(c.tool), before + 1) << c.tool;
        EXPECT_EQ(Stored(c.tool, before + 1).first, *c.made);
    }
}

TEST_F(ShapeTools, NextFigureOfTheSameToolGetsTheSameStyleAndANewName) {
    MainMode.ObjDefault.lineStyle = 33;  // too fancy for faces: they get style 1
    MainMode.ObjDefault.fillStyle = 28;
    MainMode.ObjDefault.lineColor = 0x0000FF;
    Choose(1);
    Drag({10, 10}, {50, 50});
    Drag({60, 60}, {90, 80});
    ASSERT_EQ(Count(1), 2);
    EXPECT_EQ(Angle(1).name, "S");
    EXPECT_EQ(Angle(2).name, "S1");
    for (int i : {1, 2}) {
        EXPECT_EQ(Angle(i).lineStyle, 1);
        EXPECT_EQ(Angle(i).fillStyle, 28);
        EXPECT_EQ(Angle(i).lineColor, 0x0000FF);
        EXPECT_EQ(Angle(i).groupIndex, 0);
    }
    Choose(4);
    Click({10, 10});
    Click({50, 50}, Qt::RightButton);
    EXPECT_EQ(Line(1).lineStyle, 33);
    EXPECT_EQ(Line(1).name, "L");
}

// A figure drawn after the current-object record was cleared (by another
// command, or by a figure that made no object) is the figure as drawn, with
// the tool's proposal and the defaults for new objects.
TEST_F(ShapeTools, FigureAfterTheRecordWasClearedIsPreparedAgain) {
    Choose(1);
    Drag({10, 10}, {50, 50});
    MainMode.ClearSelObj();  // what most commands do first
    MainMode.ObjDefault.fillStyle = 0;
    Drag({100, 100}, {150, 160});
    Drag({5, 5}, {5, 60});  // no object: clears the record
    Drag({200, 20}, {260, 70});
    ASSERT_EQ(Count(1), 3);
    EXPECT_EQ(PointsOf(Angle(2).points), (Pts{{100, 100}, {150, 160}}));
    EXPECT_EQ(PointsOf(Angle(3).points), (Pts{{200, 20}, {260, 70}}));
    EXPECT_EQ(Angle(2).name, "S1");
    EXPECT_EQ(Angle(3).name, "S2");
    EXPECT_EQ(Angle(3).fillStyle, 0);
    EXPECT_EQ(MainMode.SelObj.kind, 1);
    EXPECT_EQ(MainMode.SelObj.dlgMode, "1");

    Choose(2);
    Click({10, 10});
    Click({20, 10}, Qt::RightButton);  // too few points: cleared
    Click({10, 100});
    Click({60, 100});
    Click({30, 150}, Qt::RightButton);
    ASSERT_EQ(Count(2), 1);
    EXPECT_EQ(Tangle(1).name, "P");
    EXPECT_EQ(PointsOf(Tangle(1).points), (Pts{{10, 100}, {60, 100}, {30, 150}, {10, 100}}));
}

TEST_F(ShapeTools, RubberBandFollowsTheDragAndStaysOnAZeroWidthPosition) {
    Choose(1);
    Press({10, 10});
    EXPECT_EQ(CanvasPixel(30, 10), 0xFFFFFFu);
    Move({60, 40});
    EXPECT_EQ(CanvasPixel(30, 10), kBandGrey);
    EXPECT_EQ(CanvasPixel(60, 25), kBandGrey);
    Move({10, 80});  // on the start's x: no new band, the last one stays
    EXPECT_EQ(CanvasPixel(30, 10), kBandGrey);
    EXPECT_EQ(MainMode.WorkPt[1], (records::PtInfo{60, 40}));
    Move({90, 80});
    EXPECT_EQ(CanvasPixel(30, 10), kBandGrey);
    EXPECT_EQ(CanvasPixel(90, 45), kBandGrey);
    EXPECT_EQ(CanvasPixel(60, 25), 0xFFFFFFu);
    Release({90, 80});
    EXPECT_EQ(CanvasPixel(30, 10), 0u);  // the rectangle's black outline
}

TEST_F(ShapeTools, ClickToolsShowTheBandOnlyWhenThePointerMoves) {
    Choose(4);
    Click({10, 10});
    EXPECT_EQ(CanvasPixel(30, 10), 0xFFFFFFu);
    Move({60, 10});
    EXPECT_EQ(CanvasPixel(30, 10), kBandGrey);
}

TEST_F(ShapeTools, NoToolDrawsNothing) {
    MainMode.NowTool = 0;
    Drag({10, 10}, {60, 60});
    Click({10, 10});
    Click({60, 60}, Qt::RightButton);
    EXPECT_EQ(MainMode.NowKivo().layerObjM().total, 0);
}

// The click tools hold at most 2001 points; a click without a free slot ends
// its step and the figure stays in progress.
TEST_F(ShapeTools, TwoThousandAndOnePointsAtMost) {
    using editor::WorkFrmCon::LineDown;
    using editor::WorkFrmCon::TangleDown;
    Choose(4);
    for (int i = 0; i < 2000; ++i) LineDown(Canvas(), 1, static_cast<float>(i % 300), static_cast<float>(i % 7));
    LineDown(Canvas(), 2, 5, 5);
    ASSERT_EQ(Count(4), 1);
    EXPECT_EQ(Line(1).count, 2001);

    Choose(2);
    for (int i = 0; i < 2000; ++i) TangleDown(Canvas(), 1, static_cast<float>(i % 300), static_cast<float>(i % 5));
    TangleDown(Canvas(), 2, 5, 5);  // needs two free slots, finds one
    EXPECT_EQ(Count(2), 0);
    EXPECT_EQ(MainMode.IfDrawing, -1);
    EXPECT_EQ(MainMode.WorkPtCount, 2002);
    TangleDown(Canvas(), 1, 7, 7);  // every further click fails the same way
    EXPECT_EQ(MainMode.WorkPtCount, 2003);
    EXPECT_EQ(Count(2), 0);

    Choose(2);  // choosing the tool again ends the figure
    EXPECT_EQ(MainMode.IfDrawing, 0);
    for (int i = 0; i < 1999; ++i) TangleDown(Canvas(), 1, static_cast<float>(i % 300), static_cast<float>(i % 5));
    TangleDown(Canvas(), 2, 5, 5);
    ASSERT_EQ(Count(2), 1);
    EXPECT_EQ(Tangle(1).count, 2001);
}

}  // namespace
}  // namespace editor_test
