// The canvas window: layout and scroll bars, rulers, grid, resizing and the
// size grip, and the canvas input dispatch (automatic scrolling, the status
// readout, the popup menu, the keys).
#include <QMenu>
#include <QScrollBar>
#include <cmath>

#include "editor/MainFrmCon.h"
#include "editor/WorkFrmCon.h"
#include "editor_fixture.h"
#include "platform/com.h"
#include "platform/system.h"
#include "textentry/Letrivon_ids.h"

namespace editor_test {
namespace {

using Pts = std::vector<records::PtInfo>;
// Plain 24-bit values without alpha, to match pixels that have had their top byte masked off.
constexpr QRgb kWhite = 0xFFFFFF;
constexpr QRgb kGridGrey = 0xE7E7E7;  // RGB(231, 231, 231)

// Both limits are the outer window size less a fixed allowance, in twips at 15 to a pixel, rounded
// down. An outer width of 8000 gives 6866 / 15 = 457 pixels, and an outer height of 7000 gives
// 5600 / 15 = 373.
class Canvas_ : public EditorFixture {
protected:
    // The widest document, in pixels, that fits the canvas window as loaded.
    int FittingWidth() { return static_cast<int>(std::floor((Work().OuterWidth() - 1134) / 15.0)); }
    int FittingHeight() { return static_cast<int>(std::floor((Work().OuterHeight() - 1400) / 15.0)); }
    // Coordinates are those of the surface around the canvas, so the rulers can be read too. The
    // mask drops alpha, which would otherwise make an opaque black differ from 0.
    QRgb SurfacePixel(int x, int y) { return Work().surface->shown_image().pixel(x, y) & 0xFFFFFFu; }
};

TEST_F(Canvas_, LoadedWindowHasItsDesignSizeAndTheMapName) {
    StartBlank(300, 200, "地图一");
    // The tolerance of 8 twips is about half a pixel, since a window measured in whole pixels
    // cannot be 8000 twips wide: 533 pixels make 7995.
    EXPECT_NEAR(Work().OuterWidth(), 8000, 8);
    EXPECT_NEAR(Work().OuterHeight(), 7000, 8);
    EXPECT_EQ(Work().windowTitle().toStdString(), "地图一");
    EXPECT_EQ(Canvas().pos(), QPoint(38, 38));
    // Flags are -1 for true and 0 for false.
    EXPECT_EQ(MainMode.IfOpen, -1);
    EXPECT_EQ(MainMode.NowTool, 0);
}

TEST_F(Canvas_, ScrollBarsAppearOnlyWhenTheDocumentDoesNotFit) {
    StartBlank(100, 100);
    const int fitW = FittingWidth();
    const int fitH = FittingHeight();
    struct Case {
        float width, height;
        bool hBar, vBar;
    };
    // Each limit is tried at the exact fit and one pixel over. The second and third rows also
    // require that a bar in one direction does not bring up the other when that one just fits.
    const Case cases[] = {
        {float(fitW), float(fitH), false, false},
        {float(fitW + 1), float(fitH), true, false},
        {float(fitW), float(fitH + 1), false, true},
        {float(fitW + 500), float(fitH + 300), true, true},
    };
    for (const Case& c : cases) {
        // head is a copy, so the new size counts only after it is written back, and SetWorkPic
        // must then run to lay out the bars and the canvas again.
        records::KivoInfo head = MainMode.NowKivo().kivoM();
        head.width = c.width;
        head.height = c.height;
        MainMode.NowKivo().kivoM(head);
        editor::WorkFrmCon::SetWorkPic();
        // isVisibleTo asks whether the bar would show with its window, so the answer does not
        // depend on the window itself being on screen.
        EXPECT_EQ(Work().HScr->isVisibleTo(&Work()), c.hBar) << c.width;
        EXPECT_EQ(Work().VScr->isVisibleTo(&Work()), c.vBar) << c.height;
        if (!c.hBar) {
            EXPECT_EQ(Canvas().width(), int(c.width));
        } else {
            // The bar's value is the first visible document pixel, so its maximum is the hidden
            // remainder: a 957 pixel document in a 457 pixel canvas can scroll by 500.
            EXPECT_EQ(Work().HScr->maximum(), int(c.width) - Canvas().width());
            EXPECT_EQ(Work().HScr->width(), Canvas().width());
        }
        if (!c.vBar) {
            EXPECT_EQ(Canvas().height(), int(c.height));
        } else {
            EXPECT_EQ(Work().VScr->maximum(), int(c.height) - Canvas().height());
        }
    }
}

TEST_F(Canvas_, RulerLabelsFollowTheScrolledOffCentimetres) {
    StartBlank(1000, 100);
    // No scrolling: the first long tick lies on the canvas edge (twips 567).
    EXPECT_EQ(SurfacePixel(38, 15), 0u);
    // The next long tick is one centimetre on: 2 * 567 = 1134 twips, or 75.6 pixels, drawn at 76.
    EXPECT_EQ(SurfacePixel(76, 15), 0u);
    // 189 pixels are exactly 5 cm: the first long tick is 567 twips inside.
    Work().HScr->setValue(189);
    EXPECT_EQ(MainMode.ScrollX, 189);
    // The offset of 189 pixels is 2835 twips, or 5 * 567. The canvas edge at 38 now has no tick on
    // this row, while the one at 76 stays.
    EXPECT_NE(SurfacePixel(38, 15), 0u);
    EXPECT_EQ(SurfacePixel(76, 15), 0u);
    // A third of a centimetre is 189 twips, so this tick lies at 567 + 189 = 756 twips, or 50.4
    // pixels. It is read at row 5, nearer the top than the long ticks' row 15.
    EXPECT_EQ(SurfacePixel(50, 5), 0u);  // a third-of-a-centimetre tick
}

TEST_F(Canvas_, GridLiesUnderTheMapAndStaysWhenScrolled) {
    StartBlank(1000, 100);
    MainMode.ShowGrid = -1;
    // Setting the flag does not repaint by itself, so the canvas is painted explicitly here and
    // again after the flag is cleared.
    editor::MainFrmCon::PaintWork(Canvas(), MainMode.ShowGrid);
    // The three points are a horizontal line at y = 0, a vertical line at x = 10 and the inside of
    // a cell.
    EXPECT_EQ(CanvasPixel(5, 0), kGridGrey);
    EXPECT_EQ(CanvasPixel(10, 5), kGridGrey);
    EXPECT_EQ(CanvasPixel(5, 5), kWhite);
    Work().HScr->setValue(7);
    // The grid belongs to the view and not to the document: after scrolling by 7 the line is still
    // at x = 10 and has not been shifted by 7 to x = 17.
    EXPECT_EQ(CanvasPixel(10, 5), kGridGrey);
    EXPECT_EQ(CanvasPixel(17, 5), kWhite);
    MainMode.ShowGrid = 0;
    editor::MainFrmCon::PaintWork(Canvas(), MainMode.ShowGrid);
    EXPECT_EQ(CanvasPixel(10, 5), kWhite);
}

TEST_F(Canvas_, ResizingSnapsToTheMinimumAndScrollsBackToTheOrigin) {
    StartBlank(2000, 2000);
    Work().HScr->setValue(40);
    Work().VScr->setValue(25);
    EXPECT_EQ(MainMode.ScrollX, 40);
    EXPECT_EQ(MainMode.ScrollY, 25);
    // A width of 3000 is under the minimum of 4000 twips, and rounding up to whole pixels may add
    // a little: 267 pixels are 4005. The height of 9000 is exactly 600 pixels and is kept.
    Work().SetOuterSize(3000, 9000);
    EXPECT_GE(Work().OuterWidth(), 4000);
    EXPECT_LT(Work().OuterWidth(), 4020);
    EXPECT_NEAR(Work().OuterHeight(), 9000, 8);
    // The 2000 pixel document still does not fit, so offsets of 40 and 25 would remain valid. The
    // zeros therefore come from a real reset and not from clamping to a new maximum.
    EXPECT_EQ(MainMode.ScrollX, 0);
    EXPECT_EQ(MainMode.ScrollY, 0);
    EXPECT_EQ(Work().HScr->value(), 0);
}

TEST_F(Canvas_, SizeGripDragResizesTheWindowByTheDrag) {
    StartBlank(300, 200);
    platform::PictureBox& s = *Work().surface;
    const QSize before = Work().size();
    // The grip is at the bottom right corner of the surface; this point is 3 pixels in from both
    // edges.
    const QPoint grip(s.width() - 3, s.height() - 3);
    QTest::mousePress(&s, Qt::LeftButton, Qt::NoModifier, grip);
    EXPECT_EQ(Work().IfSizing, -1);
    // The release applies the resize from its distance to the press, with no move event in
    // between. The remaining width is far above the minimum, so the full 40 pixels come off.
    QTest::mouseRelease(&s, Qt::LeftButton, Qt::NoModifier, grip - QPoint(40, 30));
    EXPECT_EQ(Work().IfSizing, 0);
    EXPECT_EQ(Work().size(), before - QSize(40, 30));
    // A press away from the corner is no grip.
    QTest::mousePress(&s, Qt::LeftButton, Qt::NoModifier, QPoint(s.width() / 2, s.height() - 3));
    // This press is on the same bottom row as the grip, so its horizontal position alone must rule
    // it out.
    EXPECT_EQ(Work().IfSizing, 0);
}

// ---- automatic scrolling -----------------------------------------------------------------

TEST_F(Canvas_, AutomaticScrollingStopsExactlyAtBothEnds) {
    // Each move inside an edge band scrolls by one step of 30 pixels, cut short at the end of the
    // range. With a canvas 450 wide the last offset is 1550: 51 moves reach 1530 and the 52nd adds
    // just 20. A hundred moves are more than enough in either direction.
    StartBlank(2000, 1500);
    // A tool has to be active, because without one the edge bands do not scroll.
    Main().ChooseShapeTool(1);
    const int W = Canvas().width();
    const int H = Canvas().height();
    const int lastX = 2000 - W;
    const int lastY = 1500 - H;
    for (int i = 0; i < 100; ++i) Move({W - 10, H / 2});
    EXPECT_EQ(MainMode.ScrollX, lastX);
    EXPECT_EQ(Work().HScr->value(), Work().HScr->maximum());
    for (int i = 0; i < 100; ++i) Move({10, H / 2});
    EXPECT_EQ(MainMode.ScrollX, 0);
    Move({W / 2, H - 5});
    EXPECT_EQ(MainMode.ScrollY, 30);
    for (int i = 0; i < 100; ++i) Move({W / 2, H - 5});
    EXPECT_EQ(MainMode.ScrollY, lastY);
    Work().VScr->setValue(20);  // below one step from the top
    // From 20 a full step up would give -10, so the offset has to stop at 0.
    Move({W / 2, 5});
    EXPECT_EQ(MainMode.ScrollY, 0);
    // The band is inside the canvas only.
    Move({W / 2, H + 5});
    // Both offsets are 0 here, so a step triggered from beyond the bottom or right edge would show
    // up as 30.
    Move({W + 5, H / 2});
    EXPECT_EQ(MainMode.ScrollX, 0);
    EXPECT_EQ(MainMode.ScrollY, 0);
}

TEST_F(Canvas_, WithoutAToolTheViewNeverScrollsByItself) {
    StartBlank(2000, 1500);
    const int W = Canvas().width();
    // The pointer is in the right band, where five moves with a shape tool would scroll by 150.
    for (int i = 0; i < 5; ++i) Move({W - 10, 40});
    EXPECT_EQ(MainMode.ScrollX, 0);
}

// The scroll happens before the tools see the move, so a drag can reach past
// the visible canvas.
TEST_F(Canvas_, DragWithAutomaticScrollingReleasesAtTheNewOffset) {
    // The height of 300 fits the window, so the view can scroll sideways only.
    StartBlank(2000, 300);
    Main().ChooseShapeTool(1);
    const int W = Canvas().width();
    Press({10, 10});
    for (int i = 0; i < 3; ++i) Move({W - 10, 20});
    EXPECT_EQ(MainMode.ScrollX, 90);
    // Work points are held in document pixels, the canvas position plus the scroll offset. Three
    // steps of 30 give the 90.
    EXPECT_EQ(MainMode.WorkPt[1], (records::PtInfo{W - 10 + 90, 20}));
    // The release uses the offset already reached and does not scroll a fourth step, so the stored
    // corner equals the last work point.
    Release({W - 10, 20});
    ASSERT_EQ(Count(1), 1);
    EXPECT_EQ(PointsOf(Angle(1).points), (Pts{{10, 10}, {W - 10 + 90, 20}}));
}

TEST_F(Canvas_, StatusBarShowsTheDocumentPosition) {
    StartBlank(2000, 300);
    Move({25, 35});
    EXPECT_EQ(Main().PanelText(1), "X: 25");
    EXPECT_EQ(Main().PanelText(2), "Y: 35");
    Work().HScr->setValue(30);
    // The pointer is at the same canvas place, but the readout adds the offset: 25 + 30 = 55.
    Move({25, 35});
    EXPECT_EQ(Main().PanelText(1), "X: 55");
    EXPECT_EQ(Main().PanelText(2), "Y: 35");
}

TEST_F(Canvas_, RightClickOpensTheEditMenuOnlyWithoutADrawingTool) {
    StartBlank(300, 200);
    struct Case {
        int32_t tool;
        bool popup;
    };
    // Tools 1 and 2 draw shapes and keep the right button for themselves; with tool 2 it ends a
    // polygon.
    for (const Case c : {Case{0, true}, Case{7, true}, Case{1, false}, Case{2, false}}) {
        MainMode.NowTool = c.tool;
        Click({50, 50}, Qt::RightButton);
        EXPECT_EQ(Main().MNNEDIT->isVisible(), c.popup) << c.tool;
        // The menu is hidden again so that a popup from one case cannot be mistaken for one in the
        // next.
        Main().MNNEDIT->hide();
    }
}

TEST_F(Canvas_, PointerFollowsTheTool) {
    StartBlank(300, 200);
    MainMode.NowTool = 7;
    Move({50, 50});
    // The cursors are compared by their images. The picture index is not the tool number: tool 7
    // uses picture 5.
    EXPECT_EQ(Canvas().cursor().pixmap().toImage(), Main().ImgLst1[5].pixmap().toImage());
    MainMode.NowTool = 1;
    Move({50, 50});
    EXPECT_EQ(Canvas().cursor().pixmap().toImage(), Main().ImgLst1[1].pixmap().toImage());
}

// ---- keys ---------------------------------------------------------------------------------

class CanvasKeys : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        StartBlank(300, 200);
    }
    // Selects object `index` of `kind` as the selection tools do.
    void Select(int32_t kind, int32_t index) {
        // Kind and index must be set before GetSelObj, which loads the object's points from them.
        // The work points and their count are then copied from the loaded selection, so both
        // describe the same object.
        MainMode.SelObj.kind = kind;
        MainMode.SelObj.index = index;
        MainMode.GetSelObj();
        MainMode.WorkPt = records::VbArray<records::PtInfo>::of(0, MainMode.SelObj.points.items());
        MainMode.WorkPtCount = MainMode.SelObj.count;
    }
};

TEST_F(CanvasKeys, DeleteRemovesTheCurrentObjectUnlessAPointIsPicked) {
    Main().ChooseShapeTool(1);
    Drag({10, 10}, {50, 50});
    // Drawing may already have set the flag, so it is cleared to let the later -1 prove that
    // Delete set it.
    MainMode.IfChanged = 0;
    Select(1, 1);
    // NowPt counts picked points from 1, and 0 means that none is picked. With a point picked,
    // Delete leaves the object alone.
    MainMode.SelObj.NowPt = 1;
    Key(Qt::Key_Delete);
    EXPECT_EQ(Count(1), 1);
    MainMode.SelObj.NowPt = 0;
    // A tool other than 0 is set first, so that the return to 0 after the delete can be seen.
    MainMode.NowTool = 7;
    Key(Qt::Key_Delete);
    EXPECT_EQ(Count(1), 0);
    EXPECT_EQ(MainMode.IfChanged, -1);
    EXPECT_EQ(MainMode.NowTool, 0);
    EXPECT_EQ(MainMode.SelObj.kind, 0);
}

TEST_F(CanvasKeys, ArrowsMoveTheWholeObjectOnePixel) {
    Main().ChooseShapeTool(1);
    Drag({10, 10}, {50, 50});
    Select(1, 1);
    MainMode.IfChanged = 0;
    Key(Qt::Key_Right);
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    EXPECT_EQ(PointsOf(Angle(1).points), (Pts{{11, 12}, {51, 52}}));
    // The work points move together with the stored object, so the outline drawn from them does
    // not lag behind.
    EXPECT_EQ(MainMode.WorkPt[0], (records::PtInfo{11, 12}));
    EXPECT_EQ(MainMode.IfChanged, 0);  // the arrows do not mark the document changed
    // Repainted where it now lies, with its outline.
    EXPECT_EQ(CanvasPixel(30, 10), kWhite);
    // Row 10 held the old top edge and row 12 holds the new one, so both the erasing and the
    // redrawing are checked.
    EXPECT_NE(CanvasPixel(30, 12), kWhite);
}

TEST_F(CanvasKeys, ArrowsMoveAPickedPointOnlyWithTheMovePointTool) {
    Main().ChooseShapeTool(2);
    Click({10, 10});
    Click({80, 10});
    // The right click adds the third corner and closes the shape, which is stored as four points
    // with the first repeated at the end.
    Click({40, 70}, Qt::RightButton);
    Select(2, 1);
    MainMode.NowTool = 8;
    MainMode.SelObj.NowPt = 4;  // the closing point: nothing
    Key(Qt::Key_Left);
    EXPECT_EQ(PointsOf(Tangle(1).points), (Pts{{10, 10}, {80, 10}, {40, 70}, {10, 10}}));
    MainMode.SelObj.NowPt = 1;  // the first point drags the closing point along
    Key(Qt::Key_Left);
    EXPECT_EQ(PointsOf(Tangle(1).points), (Pts{{9, 10}, {80, 10}, {40, 70}, {9, 10}}));
    // Point 2 is neither the first nor the closing one, so it moves alone: (80, 10) becomes (80,
    // 9).
    MainMode.SelObj.NowPt = 2;
    Key(Qt::Key_Up);
    EXPECT_EQ(PointsOf(Tangle(1).points), (Pts{{9, 10}, {80, 9}, {40, 70}, {9, 10}}));
    MainMode.NowTool = 7;  // another tool: nothing
    Key(Qt::Key_Up);
    EXPECT_EQ(PointsOf(Tangle(1).points), (Pts{{9, 10}, {80, 9}, {40, 70}, {9, 10}}));
}

TEST_F(CanvasKeys, KeysDoNothingWithoutAnOpenDocument) {
    Main().ChooseShapeTool(1);
    Drag({10, 10}, {50, 50});
    Select(1, 1);
    // Only the flag changes; the object stays in memory and selected, so a key that got through
    // would either move it or remove it.
    MainMode.IfOpen = 0;
    Key(Qt::Key_Right);
    Key(Qt::Key_Delete);
    MainMode.IfOpen = -1;
    EXPECT_EQ(PointsOf(Angle(1).points), (Pts{{10, 10}, {50, 50}}));
}

// ---- the hosted text entry control ---------------------------------------------------------

#ifdef LETRIVON_OCX_PATH
TEST_F(Canvas_, TextEntryControlIsHostedByItsClassName) {
    // The library must stay loaded until the unregister call at the end, since both entry points
    // lie inside it.
    const platform::system::Library lib = platform::system::Library::load(LETRIVON_OCX_PATH);
    auto reg = reinterpret_cast<platform::com::RegisterServerEntry>(
        lib.procedure(platform::com::kRegisterServerName));
    ASSERT_NE(reg, nullptr);
    // Registration comes before StartBlank, because the control can be created by its class name
    // only once it is registered.
    ASSERT_EQ(reg(), platform::com::kOk);
    StartBlank(300, 200);
    ASSERT_TRUE(Work().Letrivon.created());
    ASSERT_NE(Work().Letrivon.window(), nullptr);
    EXPECT_EQ(Work().Letrivon.window()->parentWidget(), Work().surface);
    // Driven by dispatch identifier: a property written reads back.
    ASSERT_EQ(Work().Letrivon.put(textentry::DispTsize, 14), platform::com::kOk);
    int32_t size = 0;
    ASSERT_EQ(Work().Letrivon.get_int32(textentry::DispTsize, &size), platform::com::kOk);
    EXPECT_EQ(size, 14);
    auto unreg = reinterpret_cast<platform::com::RegisterServerEntry>(
        lib.procedure(platform::com::kUnregisterServerName));
    ASSERT_NE(unreg, nullptr);
    unreg();
}
#endif

TEST_F(Canvas_, WithoutTheControlRegisteredTheCanvasStillWorks) {
    StartBlank(300, 200);
    // A failed creation must not stop the window from loading or a shape from being drawn.
    EXPECT_FALSE(Work().Letrivon.created());
    Main().ChooseShapeTool(1);
    Drag({10, 10}, {50, 50});
    EXPECT_EQ(Count(1), 1);
}

}  // namespace
}  // namespace editor_test
