// The ruler and the protractor driven by mouse events on the canvas.
#include "tools_fixture.h"

namespace editor_test {
namespace {

constexpr QRgb kGauge = 0xF0A0A0;  // RGB(240, 160, 160)

class MeasureTools : public ToolsFixture {
protected:
    void SetScale(float scale) {
        records::KivoInfo head = MainMode.NowKivo().kivoM();
        head.scale = scale;
        MainMode.NowKivo().kivoM(head);
    }
    // A map wider than the canvas, so the view scrolls.
    void WideMap() {
        records::KivoInfo head = MainMode.NowKivo().kivoM();
        head.width = 2000;
        MainMode.NowKivo().kivoM(head);
        editor::WorkFrmCon::SetWorkPic();
        ASSERT_EQ(MainMode.ScrollX, 0);
    }
};

TEST_F(MeasureTools, RulerReadsTheGroundDistanceWhileDraggingAndStaysChosen) {
    struct Case {
        float scale;
        std::string reading;  // of 378 pixels: 10 centimetres on the map
    };
    const Case cases[] = {
        {500.0f, "实地距离为50米"},
        {501.5f, "实地距离为50.2米"},  // the scale rounded half to even: 502
        {500.5f, "实地距离为50米"},    // 500
        {0.0f, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reading);
        SetScale(c.scale);
        Choose(kRuler);
        ASSERT_EQ(MainMode.NowTool, 12);
        Press({10, 100});
        EXPECT_EQ(MainMode.IfDrawing, -1);
        EXPECT_TRUE(White(CanvasPixel(200, 99)));
        Move({388, 100});
        EXPECT_EQ(Main().PanelText(3), c.reading);
        EXPECT_EQ(CanvasPixel(200, 99), kGauge) << "the ruler's body over the map";
        EXPECT_EQ(editor::WorkFrmCon::Tools.DragPt.items(), (Pts{{10, 100}, {388, 100}}));
        Release({388, 100});
        EXPECT_EQ(Main().PanelText(3), "");
        EXPECT_TRUE(White(CanvasPixel(200, 99))) << "the ruler is gone";
        EXPECT_EQ(MainMode.IfDrawing, 0);
        EXPECT_EQ(MainMode.NowTool, 12);
        EXPECT_EQ(editor::WorkFrmCon::Tools.DragPt.count(), 1);
        EXPECT_EQ(editor::WorkFrmCon::Tools.MarkPt.count(), 1);
        // A move without a press measures nothing.
        Move({300, 200});
        EXPECT_EQ(Main().PanelText(3), "");
    }
}

TEST_F(MeasureTools, ProtractorReadsTheDirectionInDegrees) {
    struct Case {
        QPoint rim;
        std::string reading;
    };
    const Case cases[] = {
        {{110, 110}, "45.0228259062311度"},
        {{110, 100}, "0.000100050711970056度"},
        {{100, 110}, "90.0457474836119度"},
        {{100, 90}, "270.137030607576度"},
    };
    Choose(kProtractor);
    ASSERT_EQ(MainMode.NowTool, 13);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reading);
        Press({100, 100});
        Move(c.rim);
        EXPECT_EQ(Main().PanelText(3), c.reading);
        Release(c.rim);
        EXPECT_EQ(Main().PanelText(3), "");
        EXPECT_EQ(MainMode.NowTool, 13);
        EXPECT_EQ(MainMode.IfDrawing, 0);
    }
    // The gauge shows while dragging: its rim and spokes in the gauge colour.
    Press({200, 150});
    Move({260, 150});
    EXPECT_EQ(CanvasPixel(230, 150), kGauge);
    Release({260, 150});
    EXPECT_TRUE(White(CanvasPixel(230, 150)));
}

// The start of the gauge belongs to the document: when the view scrolls
// during the drag, the start moves on the canvas with the map and the end
// follows the pointer.
TEST_F(MeasureTools, GaugeStartStaysOnTheMapWhileTheCanvasScrolls) {
    WideMap();
    const int W = Canvas().width();
    for (Button tool : {kRuler, kProtractor}) {
        SCOPED_TRACE(tool);
        MainMode.ScrollX = 0;
        Work().HScr->setValue(0);
        Choose(tool);
        Press({100, 120});
        Move({W - 10, 120});  // in the band at the right edge: the view scrolls by 30
        ASSERT_EQ(MainMode.ScrollX, 30);
        EXPECT_EQ(editor::WorkFrmCon::Tools.DragPt.items(), (Pts{{70, 120}, {W - 10, 120}}));
        Move({W - 10, 120});
        ASSERT_EQ(MainMode.ScrollX, 60);
        EXPECT_EQ(editor::WorkFrmCon::Tools.DragPt.items(), (Pts{{40, 120}, {W - 10, 120}}));
        Move({300, 120});
        EXPECT_EQ(editor::WorkFrmCon::Tools.DragPt.items(), (Pts{{40, 120}, {300, 120}}));
        EXPECT_EQ(CanvasPixel(170, tool == kRuler ? 119 : 120), kGauge);
        Release({300, 120});
    }
}

}  // namespace
}  // namespace editor_test
