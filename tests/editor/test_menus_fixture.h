#pragma once
// The main window's commands and side bar under test: the editor started on
// a document with one object of each kind, the dialogs and commands of other
// modules recorded instead of shown, and helpers to read the enabled states,
// to select objects and to press the side-bar grids at twip positions.
#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "editor/MainFrmCon.h"
#include "editor_fixture.h"

namespace editor_test {

using Pts = std::vector<records::PtInfo>;

class MenusFixture : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        for (const char* name : kForms) {
            const std::string n = name;
            editor::MainFrmCon::RegisterCommand(n, [this, n](int32_t arg) {
                forms.push_back(arg ? n + ":" + std::to_string(arg) : n);
            });
        }
        editor::MainFrmCon::SetCmDlgAnswerer([this](editor::MainFrmCon::CmDlgKind, const std::vector<std::string>&) {
            ++dialogs;
            return dialogAnswer;
        });
    }
    void TearDown() override {
        for (const char* name : kForms) editor::MainFrmCon::RegisterCommand(name, nullptr);
        editor::MainFrmCon::SetCmDlgAnswerer(nullptr);
        EditorFixture::TearDown();
    }

    static constexpr const char* kForms[] = {"PropertyFrm", "ComposeFrm", "MirrerFrm", "OdjustFrm",
                                             "MvKivoFrm",   "PlateFrm",   "NewLayerFrm", "LayerNam",
                                             "licenseFrm",  "aboutFrm",   "PrintPic",    "SavePicAs"};

    // ---- the document ----
    // An open 600 x 400 map whose layer 1 holds rectangle 1, polygon 1,
    // circle 1, polylines 1 (3 points) and 2 (2 points), curve 1, text 1 and
    // group 1 of rectangles 2 and 3.
    void StartWithObjects() {
        StartBlank(600, 400, "map");
        document::Map_Kivo& k = MainMode.NowKivo();
        AddAngle({{10, 10}, {50, 40}});
        records::TangleInfo t = records::new_tangle_info();
        t.id = t.name = "P";
        SetPoints(t, {{100, 10}, {150, 10}, {120, 60}, {100, 10}});
        k.Add_Tangle(t);
        records::CircleInfo c = records::new_circle_info();
        c.id = c.name = "C";
        SetPoints(c, {{200, 10}, {240, 50}});
        k.Add_Circle(c);
        AddLine({{10, 100}, {60, 120}, {110, 100}});
        AddLine({{10, 200}, {60, 220}});
        records::BezierInfo b = records::new_bezier_info();
        b.id = b.name = "B";
        SetPoints(b, {{300, 10}, {320, 60}, {360, 10}});
        k.Add_Bezier(b);
        records::WordInfo w = records::new_word_info();
        w.id = w.name = "w";
        w.text = "ab";
        w.size = 12;
        SetPoints(w, {{400, 10}, {408, 10}});
        k.Add_Word(w);
        AddAngle({{300, 300}, {320, 320}});
        AddAngle({{330, 300}, {350, 320}});
        std::vector<records::PtInfo> frame = {{290, 290}, {360, 290}, {360, 330}, {290, 330}, {290, 290}};
        records::ComposeInfo g = k.Get_compOBJ(frame, 5, 0);
        k.Add_compose(g, 0);
        editor::MainFrmCon::FillLayerGrid();
    }
    template <class Rec>
    static void SetPoints(Rec& r, const Pts& pts) {
        r.count = static_cast<int32_t>(pts.size());
        r.points = records::VbArray<records::PtInfo>::of(0, pts);
    }
    void AddAngle(const Pts& pts) {
        records::AngleInfo a = records::new_angle_info();
        a.id = a.name = "S";
        SetPoints(a, pts);
        MainMode.NowKivo().Add_Angle(a);
    }
    void AddLine(const Pts& pts) {
        records::LineInfo l = records::new_line_info();
        l.id = l.name = "L";
        SetPoints(l, pts);
        MainMode.NowKivo().Add_Line(l);
    }

    // Makes object `index` of kind `kind` the selection, as a pick does.
    void Select(int32_t kind, int32_t index) {
        MainMode.ClearSelObj();
        MainMode.SelObj.kind = kind;
        MainMode.SelObj.index = index;
        MainMode.GetSelObj();
        MainMode.WorkPtCount = MainMode.SelObj.count;
        MainMode.WorkPt = MainMode.SelObj.points;
        MainMode.SetMenuState();
        editor::MainFrmCon::FillObjGrid();
    }

    // A layer's visible and deleted flags from the header.
    records::Flag LayerVisible(int32_t i) { return MainMode.NowKivo().kivoM().layerVisible[i]; }
    records::Flag LayerDeleted(int32_t i) { return MainMode.NowKivo().kivoM().layerDeleted[i]; }
    int32_t NowLayer() { return MainMode.NowKivo().mNowLayerM(); }

    // ---- controls ----
    void Trigger(QAction* a) {
        ASSERT_NE(a, nullptr);
        a->trigger();
    }
    void Press(QToolButton* b) {
        ASSERT_NE(b, nullptr);
        b->click();
    }
    std::string Hint() { return Main().PanelText(3); }

    // A press on a grid at a position in twips inside it.
    void PressGrid(QTableWidget* g, double xTwips, double yTwips, Qt::MouseButton b = Qt::LeftButton) {
        const double tx = platform::screen::twips_per_pixel_x();
        const double ty = platform::screen::twips_per_pixel_y();
        QTest::mousePress(g->viewport(), b, Qt::NoModifier,
                          QPoint(static_cast<int>(xTwips / tx), static_cast<int>(yTwips / ty)));
    }
    // The y in twips of the middle of a grid row shown now.
    double RowY(QTableWidget* g, int row) {
        const int top = g->rowViewportPosition(row);
        return (top + g->rowHeight(row) / 2) * platform::screen::twips_per_pixel_y();
    }
    std::vector<std::vector<std::string>> Cells(QTableWidget* g) {
        std::vector<std::vector<std::string>> out;
        for (int r = 0; r < g->rowCount(); ++r) {
            std::vector<std::string> row;
            for (int c = 0; c < g->columnCount(); ++c) {
                const QTableWidgetItem* it = g->item(r, c);
                row.push_back(it ? it->text().toStdString() : std::string());
            }
            out.push_back(row);
        }
        return out;
    }

    // A hidden menu item reads as disabled; its own state shows once it is shown.
    static bool Enabled(QAction* a) {
        if (a->isVisible()) return a->isEnabled();
        a->setVisible(true);
        const bool on = a->isEnabled();
        a->setVisible(false);
        return on;
    }
    static bool Enabled(QWidget* w) { return w->isEnabled(); }

    // Every control whose enabled state the enabling decides, by name
    // ("MNEDIT1", "toolCnd5", ...), that is enabled now.
    std::set<std::string> EnabledControls() {
        std::set<std::string> on;
        auto scan = [&on](const std::string& name, const auto& array, std::initializer_list<int> indices) {
            for (int i : indices) {
                ASSERT_LT(static_cast<size_t>(i), array.size()) << name << i;
                ASSERT_NE(array[static_cast<size_t>(i)], nullptr) << name << i;
                if (Enabled(array[static_cast<size_t>(i)])) on.insert(name + std::to_string(i));
            }
        };
        editor::MAINFrm& m = Main();
        scan("MNFILE", m.MNFILE, {5, 6});
        scan("MNFILEout", m.MNFILEout, {1, 2, 3});
        scan("MNEDIT", m.MNEDIT, {1, 3, 4, 6, 8});
        scan("MNOBJ", m.MNOBJ, {1, 2, 3, 5, 6, 8, 10});
        scan("MNMODIFY", m.MNMODIFY, {1, 3, 5, 6});
        scan("MNTURN", m.MNTURN, {1, 3, 4, 6, 8});
        scan("MNLAYEREDIT", m.MNLAYEREDIT, {1, 3, 5, 6});
        scan("MNbasemap", m.MNbasemap, {1, 2, 3, 4, 5, 7, 8, 9, 10, 11});
        scan("MNothertool", m.MNothertool, {3, 5, 6, 8, 10});
        scan("toolCnd", m.toolCnd, {2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
                                    23, 24, 25, 26, 27, 28});
        scan("LAYERCnd", m.LAYERCnd, {0, 2, 3, 4});
        scan("MVlayerCD", m.MVlayerCD, {0, 1, 2, 3});
        scan("Composecd", m.Composecd, {0, 1});
        return on;
    }

    // A 24-bit BMP file of 8 x 8 pixels.
    std::string WriteBmp(const std::string& name) {
        const std::string path = (tempDir / name).string();
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(QColor(200, 30, 30));
        img.save(QString::fromStdString(path), "BMP");
        return path;
    }

    std::vector<std::string> forms;  // dialogs and commands run, in order
    int dialogs = 0;                 // file dialogs shown
    std::string dialogAnswer;        // what the file dialog answers
};

}  // namespace editor_test
