// The side bar's layer grid, object grid and control-point panel: what they
// show, and what a press does by zone (presses at twip positions, 15 twips
// to the pixel).
#include <QApplication>
#include <algorithm>
#include <functional>

#include "test_menus_fixture.h"

namespace editor_test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// The tests run on a window with a fixed set of objects, press the grids at twip positions, and
// compare the cells, MainMode and the forms asked for. FillLayerGrid and FillObjGrid copy the
// document into the grids, so a test that changes the document directly calls them before it looks
// or presses.
class Grids : public MenusFixture {
protected:
    void SetUp() override {
        MenusFixture::SetUp();
        StartWithObjects();
        // Cleared after the objects are added, so that a later -1 comes from the press under test.
        MainMode.IfChanged = 0;
        Main().activateWindow();  // the focus goes only to an active window
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
    }
    QTableWidget* LayerGrid() { return Main().LAYERGrid; }
    QTableWidget* ObjGrid() { return Main().cntGrid; }
    // Layers "layer01", "two" (deleted), "three", "four"; current `current`.
    void FourLayers(int32_t current) {
        document::Map_Kivo& k = MainMode.NowKivo();
        k.Add_Layer("two");
        k.Add_Layer("three");
        k.Add_Layer("four");
        // Del_Layer is preceded by making layer 2 current. The deleted layer keeps its number, so
        // "three" and "four" stay layers 3 and 4 while the grid numbers the live ones 1 to 3.
        k.mNowLayerM(2);
        k.Del_Layer(2);
        // The argument counts the deleted layer too: FourLayers(3) makes "three" current, which
        // the grid shows as number 2.
        k.mNowLayerM(current);
        editor::MainFrmCon::FillLayerGrid();
    }
    // The row of the layer grid that shows live layer number k.
    int LayerRow(int k) { return LayerGrid()->rowCount() - k; }
};

// ---- contents -------------------------------------------------------------------------------

TEST_F(Grids, LayerRowsRunFromTheHighestLiveLayerDown) {
    FourLayers(3);
    EXPECT_EQ(Cells(LayerGrid()), (Rows{{"3", "four", "T"}, {"2", "WORK:  three", "T"}, {"1", "layer01", "T"}}));
    // At 15 twips to the pixel 400 gives 26.7 and is rounded to 27; 1800 gives 120, and 500 gives
    // 33.3, so 33.
    EXPECT_EQ(LayerGrid()->columnWidth(0), 27);  // 400, 1800, 500 twips
    EXPECT_EQ(LayerGrid()->columnWidth(1), 120);
    EXPECT_EQ(LayerGrid()->columnWidth(2), 33);
    // A hidden layer reads "F".
    MainMode.NowKivo().mNowLayerM(4);
    // layerM reads and writes the current layer, which is why layer 4 is made current first. The
    // record is fetched, changed and put back whole.
    records::LayerInfo info = MainMode.NowKivo().layerM();
    info.visible = 0;
    MainMode.NowKivo().layerM(info);
    editor::MainFrmCon::FillLayerGrid();
    EXPECT_EQ(Cells(LayerGrid())[0], (std::vector<std::string>{"3", "WORK:  four", "F"}));
}

TEST_F(Grids, ObjectRowsListSingleObjectsByKindThenGroups) {
    // The columns are kind, index, name and flag. Rectangles 2 and 3 belong to the group, so they
    // have no rows of their own and kind 1 shows a single row.
    EXPECT_EQ(Cells(ObjGrid()), (Rows{{"1", "1", "S", "T"},
                                     {"2", "1", "P", "T"},
                                     {"3", "1", "C", "T"},
                                     {"4", "1", "L", "T"},
                                     {"4", "2", "L1", "T"},
                                     {"5", "1", "B", "T"},
                                     {"6", "1", "w", "T"},
                                     {"7", "1", "com1", "T"}}));
    // 400 twips round to 27 pixels, and 550 / 15 = 36.7 to 37.
    EXPECT_EQ(ObjGrid()->columnWidth(0), 27);  // 400, 500, 1200, 550 twips
    EXPECT_EQ(ObjGrid()->columnWidth(3), 37);

    // Deleted objects and hidden groups: a deleted one disappears, a
    // transparent one and a hidden group read "F".
    Select(4, 2);
    MainMode.NowKivo().Del_Obj();
    Select(3, 1);
    MainMode.SelObj.opaque = 0;
    // Stores the changed selection in the object's record; Mody_Circle then writes the circle
    // itself.
    MainMode.PutSelObj();
    MainMode.NowKivo().Mody_Circle(1, MainMode.SelCircle, 0);
    Select(7, 1);
    MainMode.NowKivo().Mody_compose(1, "com1", 0, MainMode.SelObj.points, 0);
    MainMode.ClearSelObj();
    editor::MainFrmCon::FillObjGrid();
    const Rows rows = Cells(ObjGrid());
    // Eight rows less the deleted polyline. Its row closes up, so the kind 5 object moves from row
    // 5 to row 4.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[2], (std::vector<std::string>{"3", "1", "C", "F"}));
    EXPECT_EQ(rows[4], (std::vector<std::string>{"5", "1", "B", "T"}));
    EXPECT_EQ(rows[6], (std::vector<std::string>{"7", "1", "com1", "F"}));
}

TEST_F(Grids, TheSelectionsRowIsMarkedAndItsMeasuresShown) {
    struct Case {
        int32_t kind;
        int row;
        bool length, area;
    };
    // The row is not simply kind - 1: polylines take rows 3 and 4, so kinds 5 to 7 sit at rows 5
    // to 7.
    for (const Case c : {Case{1, 0, true, true}, Case{3, 2, true, true}, Case{4, 3, true, false},
                         Case{5, 5, true, false}, Case{6, 6, false, false}, Case{7, 7, false, false}}) {
        SCOPED_TRACE(c.kind);
        // Old text is put in both panels so that a kind without that measure can be seen to clear
        // it.
        Main().SetPanelText(3, "old");
        Main().SetPanelText(4, "old");
        Select(c.kind, 1);
        editor::MainFrmCon::FillObjGrid();
        const Rows rows = Cells(ObjGrid());
        int marked = 0;
        // rfind with position 0 tests whether the name starts with the mark; exactly one row may
        // carry it.
        for (const auto& r : rows) marked += r[2].rfind("Work: ", 0) == 0;
        EXPECT_EQ(marked, 1);
        EXPECT_EQ(rows[static_cast<size_t>(c.row)][2].substr(0, 6), "Work: ");
        const records::ObjInfo o = MainMode.NowKivo().objM();
        EXPECT_EQ(Main().PanelText(3), c.length ? o.lengthText : "");
        EXPECT_EQ(Main().PanelText(4), c.area ? o.areaText : "");
        // Without this the comparison would also hold if the length had never been worked out.
        if (c.length) {
            EXPECT_NE(o.lengthText, "0");
        }
    }
}

TEST_F(Grids, ALayerWithoutObjectsEmptiesTheGridAndKeepsTheMeasures) {
    MainMode.NowKivo().Add_Layer("empty");
    MainMode.NowKivo().mNowLayerM(2);
    Main().SetPanelText(3, "length");
    Main().SetPanelText(4, "area");
    // Filling the layer grid also refills the object grid, so no separate call is needed.
    editor::MainFrmCon::FillLayerGrid();
    EXPECT_EQ(ObjGrid()->rowCount(), 0);
    EXPECT_EQ(ObjGrid()->columnCount(), 0);
    // With no objects the measures stay as they were, whereas a refill with a text or group
    // selected empties them.
    EXPECT_EQ(Main().PanelText(3), "length");
    EXPECT_EQ(Main().PanelText(4), "area");
}

TEST_F(Grids, TheSelectedRowIsScrolledIntoView) {
    // Adds rectangles 4 to 33 after the three that exist, more rows than the grid can show at
    // once.
    for (int i = 0; i < 30; ++i) AddAngle({{i, 0}, {i + 5, 5}});
    editor::MainFrmCon::FillObjGrid();
    const int rows = ObjGrid()->rowCount();
    // Row 0 is rectangle 1 and row 1 is rectangle 4, so rectangle 25 is at 25 - 3 = 22.
    Select(1, 25);  // row 22: rectangles 2 and 3 belong to the group
    editor::MainFrmCon::FillObjGrid();
    ASSERT_EQ(Cells(ObjGrid())[22][2].substr(0, 6), "Work: ");
    // The position is relative to the visible part, so a row scrolled off the top would be
    // negative.
    const int y = ObjGrid()->rowViewportPosition(22);
    EXPECT_GE(y, 0);
    EXPECT_LE(y + ObjGrid()->rowHeight(22), ObjGrid()->viewport()->height());
    EXPECT_GT(ObjGrid()->verticalScrollBar()->value(), 0);
    // When every row fits, the grid shows its first row.
    Select(1, 1);
    // Removes the same rectangles 4 to 33, leaving few enough rows that no scrolling is needed.
    for (int i = 0; i < 30; ++i) MainMode.NowKivo().Del_Angle(i + 4, 0);
    editor::MainFrmCon::FillObjGrid();
    EXPECT_LT(ObjGrid()->rowCount(), rows);
    EXPECT_EQ(ObjGrid()->verticalScrollBar()->value(), 0);
}

// ---- presses on the layer grid ------------------------------------------------------------

TEST_F(Grids, LayerPressByZone) {
    struct Case {
        const char* zone;
        double x;
        bool toggles, renames;
    };
    // The zones do not follow the columns: the name column starts at 400 twips, but its zone only
    // past 500. A press lands on whole pixels, so 2190 is the last position at or below 2200 and
    // 2205 the first beyond it.
    const Case cases[] = {
        {"number", 100, false, false},
        {"name, up to 2200", 2190, false, true},  // 146 px
        {"number, 400 to 500 over the name column", 480, false, false},
        {"name", 1000, false, true},
        {"flag, past 2200", 2205, true, false},  // 147 px
    };
    FourLayers(4);
    document::Map_Kivo& k = MainMode.NowKivo();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        // layer01 shown and not current, as at the start of every case
        k.mNowLayerM(1);
        records::LayerInfo info = k.layerM();
        info.visible = -1;
        k.layerM(info);
        // Another layer is current before the press, so NowLayer() being 1 afterwards is the
        // press's doing.
        k.mNowLayerM(4);
        editor::MainFrmCon::FillLayerGrid();
        forms.clear();
        MainMode.SelObj.kind = 1;  // a selection the press drops
        MainMode.SelObj.index = 1;
        MainMode.NowTool = 7;
        MainMode.IfChanged = 0;
        // Three live layers are shown from the top down, so number 1 is in row 3 - 1 = 2.
        const int row = LayerRow(1);  // layer01
        PressGrid(LayerGrid(), c.x, RowY(LayerGrid(), row));
        EXPECT_EQ(NowLayer(), 1);
        EXPECT_EQ(LayerVisible(1), c.toggles ? 0 : -1);
        // Only the flag changes the document. Making a layer current, or opening the form for its
        // name, does not mark it.
        EXPECT_EQ(MainMode.IfChanged, c.toggles ? -1 : 0);
        EXPECT_EQ(forms, c.renames ? std::vector<std::string>{"LayerNam"} : std::vector<std::string>{});
        EXPECT_EQ(MainMode.NowTool, 0);
        EXPECT_EQ(MainMode.SelObj.index, 0);
        EXPECT_EQ(Cells(LayerGrid())[static_cast<size_t>(row)][1], "WORK:  layer01");
        EXPECT_EQ(Cells(LayerGrid())[static_cast<size_t>(row)][2], c.toggles ? "F" : "T");
        // A press that changes the layer refills the object grid as well; layers three and four
        // have no objects, so eight rows can only be those of layer01.
        EXPECT_EQ(Cells(ObjGrid()).size(), 8u);  // the objects of layer01
    }
}

// At 144 dots per inch a pixel is 10 twips, so a press can fall exactly on
// the zone borders: 500 and 2200 belong to the number zone.
class GridsAt144 : public MenusFixture {
protected:
    void SetUp() override {
        MenusFixture::SetUp();
        // Set before the window is built, so the column widths and the presses use the same scale.
        platform::screen::set_dots_per_inch_for_tests(144);
        StartWithObjects();
        MainMode.IfChanged = 0;
    }
};

TEST_F(GridsAt144, PressesOnTheZoneBordersOnlyMakeTheLayerCurrent) {
    MainMode.NowKivo().Add_Layer("two");
    MainMode.NowKivo().mNowLayerM(2);
    editor::MainFrmCon::FillLayerGrid();
    QTableWidget* g = Main().LAYERGrid;
    // 1800 / 10 = 180 pixels; checked first, because at another scale the presses would miss the
    // borders.
    ASSERT_EQ(g->columnWidth(1), 180);  // 1800 twips
    for (const double x : {500.0, 2200.0}) {
        SCOPED_TRACE(x);
        // Layer 2 is made current again for each position, so both presses have something to
        // change.
        MainMode.NowKivo().mNowLayerM(2);
        editor::MainFrmCon::FillLayerGrid();
        PressGrid(g, x, RowY(g, 1));  // layer01
        EXPECT_EQ(NowLayer(), 1);
        EXPECT_EQ(LayerVisible(1), -1);
        EXPECT_TRUE(forms.empty());
    }
    // One pixel past 2200 is already the flag zone, and 510 below is one pixel past 500 and so in
    // the name zone.
    PressGrid(g, 2210, RowY(g, 1));
    EXPECT_EQ(LayerVisible(1), 0);
    PressGrid(g, 510, RowY(g, 1));
    EXPECT_EQ(forms, std::vector<std::string>{"LayerNam"});
}

TEST_F(Grids, AFlagPressTogglesBackAndRepaints) {
    const int row = LayerRow(1);
    // Paints once by hand so that the first pixel is read from an up-to-date canvas; after that
    // the presses have to repaint it.
    editor::MainFrmCon::PaintWork(Canvas(), MainMode.ShowGrid);
    const QRgb before = CanvasPixel(30, 10);
    ASSERT_EQ(before, 0u);  // on rectangle 1's top edge
    PressGrid(LayerGrid(), 2500, RowY(LayerGrid(), row));
    EXPECT_EQ(LayerVisible(1), 0);
    EXPECT_NE(CanvasPixel(30, 10), before);  // the hidden layer is gone from the canvas
    PressGrid(LayerGrid(), 2500, RowY(LayerGrid(), row));
    EXPECT_EQ(LayerVisible(1), -1);
    EXPECT_EQ(CanvasPixel(30, 10), before);
}

TEST_F(Grids, LayerPressOutsideTheRowsOnlyClears) {
    FourLayers(4);
    // The columns end at 400 + 1800 + 500 = 2700 twips, so 2760 is to their right; the second
    // point is below the last row.
    for (const QPointF at : {QPointF(2760, RowY(LayerGrid(), 0)), QPointF(1000, 1300)}) {
        MainMode.SelObj.kind = 1;
        MainMode.SelObj.index = 1;
        MainMode.NowTool = 7;
        PressGrid(LayerGrid(), at.x(), at.y());
        // The current layer stays, though the tool and the selection are dropped as with a press
        // on a row.
        EXPECT_EQ(NowLayer(), 4);
        EXPECT_EQ(MainMode.NowTool, 0);
        EXPECT_EQ(MainMode.SelObj.index, 0);
        EXPECT_TRUE(forms.empty());
    }
}

TEST_F(Grids, ARowNamingNoLayerChangesNothing) {
    FourLayers(4);
    // A press looks its layer up by the name in the row, so a name the document does not have
    // finds nothing.
    LayerGrid()->item(LayerRow(1), 1)->setText(QStringLiteral("ghost"));
    const records::KivoInfo before = MainMode.NowKivo().kivoM();
    // One press in the flag zone and one in the name zone, since both would act on the layer they
    // found.
    PressGrid(LayerGrid(), 2500, RowY(LayerGrid(), LayerRow(1)));
    PressGrid(LayerGrid(), 1000, RowY(LayerGrid(), LayerRow(1)));
    EXPECT_EQ(MainMode.NowKivo().kivoM(), before);
    EXPECT_EQ(NowLayer(), 4);
    EXPECT_EQ(MainMode.IfChanged, 0);
    EXPECT_TRUE(forms.empty());
}

// ---- presses on the object grid ------------------------------------------------------------

TEST_F(Grids, ObjectPressSelectsAndByColumnFocusesOrOpensTheDialog) {
    struct Case {
        int row;
        double x;
        int32_t kind, index;
        const char* dialog;  // nullptr: the canvas takes the focus
    };
    // The columns start at 0, 400, 900 and 2100 twips. Positions up to 850 only select, and beyond
    // that a dialog opens: ComposeFrm for a group, PropertyFrm for the circle.
    const Case cases[] = {
        {2, 200, 3, 1, nullptr},        // kind column
        {4, 800, 4, 2, nullptr},        // index column, up to 850
        {2, 1000, 3, 1, "PropertyFrm"}, // name column
        {7, 2500, 7, 1, "ComposeFrm"},  // flag column of the group
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        forms.clear();
        MainMode.IfChanged = 0;
        MainMode.NowTool = 7;
        // The grid gets the focus first, so finding it on the canvas later shows that the press
        // moved it.
        Main().cntGrid->setFocus();
        PressGrid(ObjGrid(), c.x, RowY(ObjGrid(), c.row));
        EXPECT_EQ(MainMode.SelObj.kind, c.kind);
        EXPECT_EQ(MainMode.SelObj.index, c.index);
        EXPECT_EQ(MainMode.NowTool, 0);
        // Selecting through this grid marks the document as changed, unlike a press that only
        // makes a layer current.
        EXPECT_EQ(MainMode.IfChanged, -1);
        EXPECT_EQ(MainMode.WorkPtCount, MainMode.SelObj.count);
        // The press also loads the working points from the selection, which the canvas tools then
        // work on.
        EXPECT_EQ(PointsOf(MainMode.WorkPt), PointsOf(MainMode.SelObj.points));
        if (c.dialog) {
            EXPECT_EQ(forms, std::vector<std::string>{c.dialog});
            EXPECT_EQ(MainMode.SelObj.dlgMode, "2");
        } else {
            EXPECT_TRUE(forms.empty());
            EXPECT_TRUE(Canvas().hasFocus());
        }
        EXPECT_EQ(Cells(ObjGrid())[static_cast<size_t>(c.row)][2].substr(0, 6), "Work: ");
        EXPECT_TRUE(Main().MNEDIT[1]->isEnabled());
    }
}

// The grid's highlight is the current object's row, or none: a cleared
// selection leaves no row highlighted, and a conversion, which adds a row
// and clears the selection, highlights nothing that was never selected.
TEST_F(Grids, TheHighlightFollowsTheCurrentObjectOrThereIsNone) {
    // Qt keeps the current cell apart from the selected cells, and either can show as a highlight.
    // The row of each is gathered once, so an empty result means neither is left.
    auto highlighted = [&] {
        const QList<QTableWidgetItem*> items = ObjGrid()->selectedItems();
        std::vector<int> rows;
        for (const QTableWidgetItem* item : items)
            if (std::find(rows.begin(), rows.end(), item->row()) == rows.end()) rows.push_back(item->row());
        if (ObjGrid()->currentRow() >= 0 &&
            std::find(rows.begin(), rows.end(), ObjGrid()->currentRow()) == rows.end())
            rows.push_back(ObjGrid()->currentRow());
        return rows;
    };
    struct Case {
        const char* what;
        std::function<void()> after;
        std::vector<int> rows;
    };
    // The steps run on one shared document. The conversion has to come last, because its extra row
    // would shift what the other cases expect.
    const Case cases[] = {
        {"pressed", [] {}, {3}},
        {"selection cleared",
         [] {
             MainMode.ClearSelObj();
             editor::MainFrmCon::FillObjGrid();
         },
         {}},
        {"another object selected",
         [&] {
             Select(3, 1);
             editor::MainFrmCon::FillObjGrid();
         },
         {2}},
        {"converted to a polygon", [&] { Main().MNTURN_Click(3); }, {}},  // last: it adds a row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same highlight on row 3, so a stale one would show up as 3 in
        // the result.
        PressGrid(ObjGrid(), 200, RowY(ObjGrid(), 3));  // polyline L
        ASSERT_EQ(MainMode.SelObj.kind, records::ObjLine);
        c.after();
        EXPECT_EQ(highlighted(), c.rows);
    }
}

TEST_F(Grids, ObjectPressDrawsTheSelectionOutline) {
    // Circle 1 spans (200, 10) - (240, 50); its box's top edge lies off the circle.
    EXPECT_EQ(CanvasPixel(230, 10), 0xFFFFFFu);
    PressGrid(ObjGrid(), 200, RowY(ObjGrid(), 2));
    // The circle's centre is (220, 30) and its radius 20. This point is about 22.4 away from the
    // centre, so the grey can only come from the outline's box.
    EXPECT_EQ(CanvasPixel(230, 10), 0xA0A0A0u);
}

TEST_F(Grids, ObjectPressBelowTheRowsClearsAndMarksChanged) {
    // Deleting polyline 1 does not renumber polyline 2, so index 2 still names it in the last
    // round.
    for (const auto& [kind, index] : {std::pair{7, 1}, {6, 1}, {5, 1}, {4, 1}, {4, 2}}) {
        Select(kind, index);
        MainMode.NowKivo().Del_Obj();
    }
    Select(1, 1);
    // Eight rows less five deleted; the group's own rectangles do not come back as rows. At 240
    // twips a row the press at 1000 is below them.
    ASSERT_EQ(ObjGrid()->rowCount(), 3);  // 720 twips of rows
    MainMode.NowTool = 7;
    MainMode.IfChanged = 0;
    PressGrid(ObjGrid(), 200, 1000);
    EXPECT_EQ(MainMode.SelObj.index, 0);
    EXPECT_EQ(MainMode.NowTool, 0);
    // Even a press that hits no object marks the document as changed.
    EXPECT_EQ(MainMode.IfChanged, -1);
    EXPECT_TRUE(forms.empty());
    EXPECT_FALSE(Main().MNEDIT[1]->isEnabled());
}

// ---- the control-point panel --------------------------------------------------------------

class PointPanel : public Grids {
protected:
    QComboBox* List() { return Main().PtComb; }
    std::vector<std::string> Items() {
        std::vector<std::string> out;
        for (int i = 0; i < List()->count(); ++i) out.push_back(List()->itemText(i).toStdString());
        return out;
    }
    void Choose(int position) {
        // Setting the index from code does not emit activated, which Qt sends only for a user's
        // choice, so the signal is emitted by hand as well.
        List()->setCurrentIndex(position);
        emit List()->activated(position);
    }
};

TEST_F(PointPanel, ListsThePointsAndShowsOnlyWithTheMovePointTool) {
    Select(4, 1);
    editor::MainFrmCon::FillObjGrid();
    EXPECT_EQ(Items(), (std::vector<std::string>{"第   1   个控制点", "第   2   个控制点", "第   3   个控制点"}));
    // No control point is current yet, so no item is chosen.
    EXPECT_EQ(List()->currentIndex(), -1);
    // isVisibleTo asks whether the list would show if the main window did, so the result does not
    // depend on the window itself being on screen.
    EXPECT_FALSE(List()->isVisibleTo(&Main()));

    MainMode.SelObj.NowPt = 3;  // the last point of the polyline
    // A current point alone is not enough: the panel shows only when the tool is 8 and NowPt is
    // not 0. The steps below try each condition without the other.
    MainMode.NowTool = 7;
    MainMode.SetMenuState();
    EXPECT_FALSE(List()->isVisibleTo(&Main()));
    MainMode.NowTool = 8;
    MainMode.SetMenuState();
    for (QWidget* w : {static_cast<QWidget*>(Main().Label3), static_cast<QWidget*>(Main().Label4),
                       static_cast<QWidget*>(Main().Label5), static_cast<QWidget*>(List())})
        EXPECT_TRUE(w->isVisibleTo(&Main()));
    EXPECT_EQ(Main().Label4->text().toStdString(), "X:110");
    EXPECT_EQ(Main().Label5->text().toStdString(), "Y:100");
    editor::MainFrmCon::FillObjGrid();  // a refill keeps the point's own item
    // Points count from 1 and list items from 0, so point 3 is item 2.
    EXPECT_EQ(List()->currentIndex(), 2);
    MainMode.SelObj.NowPt = 0;
    MainMode.SetMenuState();
    EXPECT_FALSE(List()->isVisibleTo(&Main()));
}

TEST_F(PointPanel, ChoosingAPointResetsItsWorkingCopyAndStoresTheRecord) {
    Select(2, 1);  // (100,10) (150,10) (120,60) (100,10)
    MainMode.NowTool = 8;
    MainMode.SelObj.NowPt = 2;
    // The first and the last working point are spoiled, so the choice must restore the whole set
    // and not just the chosen point.
    MainMode.WorkPt[0] = {0, 0};  // a working copy that went astray
    MainMode.WorkPt[3] = {1, 1};
    MainMode.SetMenuState();
    Choose(0);
    EXPECT_EQ(MainMode.SelObj.NowPt, 1);
    // The triangle is stored with four points, the last repeating the first to close it.
    EXPECT_EQ(PointsOf(MainMode.WorkPt), (Pts{{100, 10}, {150, 10}, {120, 60}, {100, 10}}));
    EXPECT_EQ(Main().Label4->text().toStdString(), "X:100");
    EXPECT_EQ(Main().Label5->text().toStdString(), "Y:10");
    EXPECT_EQ(PointsOf(Tangle(1).points), (Pts{{100, 10}, {150, 10}, {120, 60}, {100, 10}}));
    EXPECT_TRUE(Canvas().hasFocus());
    // The closing point: choosing it makes it current; then choices are ignored.
    Choose(3);
    EXPECT_EQ(MainMode.SelObj.NowPt, 4);
    Choose(1);
    // Once the closing point is current the next choice has no effect, so NowPt stays 4 and does
    // not become 2.
    EXPECT_EQ(MainMode.SelObj.NowPt, 4);
}

TEST_F(PointPanel, ChoicesNeedTheMovePointToolAndACurrentPoint) {
    Select(4, 1);
    MainMode.SelObj.NowPt = 2;
    MainMode.NowTool = 7;
    // Fills the list for the polyline, so Choose has items to pick and a refusal is not just an
    // empty list.
    editor::MainFrmCon::FillPtComb();
    Choose(0);
    EXPECT_EQ(MainMode.SelObj.NowPt, 2);
    MainMode.NowTool = 8;
    // Now the tool fits but no point is current; a choice must not make one current by itself.
    MainMode.SelObj.NowPt = 0;
    Choose(0);
    EXPECT_EQ(MainMode.SelObj.NowPt, 0);
}

}  // namespace
}  // namespace editor_test
