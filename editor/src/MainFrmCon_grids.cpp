// The side bar's layer grid, object grid and control-point panel, and the
// selection's measures in the status bar. The grids keep nothing of their
// own: every fill rebuilds them from the document. A fill keeps the grid's
// current row when the grid still has it, as the presses rely on.
#include <QComboBox>
#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "MainFrmCon_commands.h"
#include "document/Map_Kivo.h"
#include "editor/MAINFrm.h"
#include "editor/MainFrmCon.h"
#include "editor/MainMode.h"
#include "editor/WORKFrm.h"
#include "platform/picture_box.h"
#include "twips.h"

namespace editor::MainFrmCon {

namespace {

constexpr double kRowTwips = 210.0;  // one row, as the scrolling decisions take it

const char* FlagText(records::Flag f) { return f != 0 ? "T" : "F"; }

// The side bar shows and a document is open.
MAINFrm* SideBarForm() {
    MAINFrm* m = MAINFrm::instance();
    if (!m || !m->CoolBar1 || m->CoolBar1->isHidden() || MainMode.IfOpen == kFalse) return nullptr;
    return m;
}

// ---- grid helpers ----------------------------------------------------------------------------

double HeightTwips(const QTableWidget* g) { return twips::FromPixelsY(g->height()); }

int TopRow(QTableWidget* g) { return g->verticalScrollBar()->value(); }

// The first row shown; the grid keeps the last row at the bottom, so a top
// row beyond that is limited.
void SetTopRow(QTableWidget* g, int row) {
    g->doItemsLayout();
    const int rowHeight = std::max(1, g->verticalHeader()->defaultSectionSize());
    const int shown = std::max(1, g->viewport()->height() / rowHeight);
    const int last = std::max(0, g->rowCount() - shown);
    g->verticalScrollBar()->setValue(std::clamp(row, 0, last));
}

void SetColumns(QTableWidget* g, std::initializer_list<int> widthsTwips) {
    g->setColumnCount(static_cast<int>(widthsTwips.size()));
    int c = 0;
    for (int w : widthsTwips) g->setColumnWidth(c++, twips::ToPixelsX(w));
}

void SetCell(QTableWidget* g, int row, int col, const std::string& text) {
    auto* item = new QTableWidgetItem(QString::fromStdString(text));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    g->setItem(row, col, item);
}

std::string CellText(const QTableWidget* g, int row, int col) {
    const QTableWidgetItem* item = g->item(row, col);
    return item ? item->text().toStdString() : std::string();
}

// The leading decimal number of a text, 0 when it starts with none.
int32_t NumberOf(const std::string& text) {
    const char* s = text.c_str();
    while (*s == ' ') ++s;
    char* end = nullptr;
    const long v = std::strtol(s, &end, 10);
    if (end == s || v < INT32_MIN || v > INT32_MAX) return 0;
    return static_cast<int32_t>(v);
}

// Rebuilds a grid; `fill` sets the columns and rows. The current row stays
// when the grid still has it.
template <class Fill>
void Rebuild(QTableWidget* g, Fill&& fill) {
    const int keep = g->currentRow();
    const bool wasBlocked = g->blockSignals(true);
    g->clearContents();
    fill();
    if (keep >= 0 && keep < g->rowCount() && g->columnCount() > 0) g->setCurrentCell(keep, 0);
    g->blockSignals(wasBlocked);
}

// Makes `row` the grid's current, highlighted row; -1 leaves none.
void MarkRow(QTableWidget* g, int row) {
    const bool wasBlocked = g->blockSignals(true);
    if (row >= 0 && row < g->rowCount() && g->columnCount() > 0) {
        g->setCurrentCell(row, 0);
    } else {
        g->setCurrentCell(-1, -1);
        g->clearSelection();
    }
    g->blockSignals(wasBlocked);
}

// Cell height of the grid's rows in twips.
double CellHeightTwips(const QTableWidget* g) {
    const int row = g->currentRow() >= 0 ? g->currentRow() : 0;
    const int px = g->rowCount() > 0 ? g->rowHeight(row) : g->verticalHeader()->defaultSectionSize();
    return twips::FromPixelsY(px);
}

// The text of a string array element, or nothing when the index lies outside.
std::optional<std::string> Element(const records::VbArray<std::string>& a, int32_t i) {
    if (!a.dimensioned() || i < a.lower() || i > a.upper()) return std::nullopt;
    return a[i];
}

platform::PictureBox* Canvas() {
    WORKFrm* work = WORKFrm::instance();
    return work ? work->workPic : nullptr;
}

}  // namespace

// ---- fills ---------------------------------------------------------------------------------------

void FillLayerGrid() {
    MAINFrm* m = SideBarForm();
    if (!m) return;
    QTableWidget* g = m->LAYERGrid;
    document::Map_Kivo& kivo = MainMode.NowKivo();
    const records::KivoInfo h = kivo.kivoM();
    std::vector<int32_t> live;  // layer index of the live layer numbered k at k - 1
    for (int32_t i = 1; i <= h.layerCount; ++i)
        if (h.layerDeleted[i] == kFalse) live.push_back(i);
    const int L = static_cast<int>(live.size());
    const std::optional<std::string> current = Element(h.layerNames2, kivo.mNowLayerM());

    Rebuild(g, [&] {
        if (L == 0) {
            g->setColumnCount(0);
            g->setRowCount(0);
            return;
        }
        SetColumns(g, {400, 1800, 500});
        g->setRowCount(L);
        for (int j = 0; j < L; ++j) {
            const int k = L - j;
            const int32_t layer = live[static_cast<size_t>(k - 1)];
            std::string name = h.layerNames[layer];
            if (current && h.layerNames2[layer] == *current) {
                name = "WORK:  " + name;
                if (HeightTwips(g) < (g->rowCount() - TopRow(g)) * kRowTwips) SetTopRow(g, j);
            }
            SetCell(g, j, 1, name);
            SetCell(g, j, 2, FlagText(h.layerVisible[layer]));
            SetCell(g, j, 0, std::to_string(k));
        }
    });
    FillObjGrid();
}

void FillObjGrid() {
    MAINFrm* m = SideBarForm();
    if (!m) return;
    QTableWidget* g = m->cntGrid;
    const records::LayerObjList list = MainMode.NowKivo().layerObjM();
    if (list.listed == 0) {
        Rebuild(g, [g] {
            g->setColumnCount(0);
            g->setRowCount(0);
        });
        MarkRow(g, -1);
        return;
    }
    const records::ObjInfo& sel = MainMode.SelObj;
    // The highlight follows the current object; without one there is none.
    int selectedRow = -1;
    Rebuild(g, [&] {
        SetColumns(g, {400, 500, 1200, 550});
        const int rows = list.listed;
        g->setRowCount(rows);
        int i = 0;
        for (int32_t e = 1; e <= list.total && i < rows; ++e) {
            if (list.grouped[e] != 0 || list.deleted[e] != 0) continue;
            SetCell(g, i, 0, std::to_string(list.kind[e]));
            SetCell(g, i, 1, std::to_string(list.index[e]));
            SetCell(g, i, 3, FlagText(list.opaque[e]));
            if (sel.kind > 0 && sel.index > 0 && list.kind[e] == sel.kind && list.index[e] == sel.index) {
                selectedRow = i;
                SetCell(g, i, 2, "Work: " + list.name[e]);
                const double height = HeightTwips(g);
                SetTopRow(g, height >= rows * kRowTwips ? 0 : i);
                const int top = TopRow(g);
                if (height - kRowTwips > (rows - top) * kRowTwips)
                    SetTopRow(g, static_cast<int>(std::floor((rows * kRowTwips - height) / kRowTwips)) + 2);
            } else {
                SetCell(g, i, 2, list.name[e]);
            }
            ++i;
        }
    });
    MarkRow(g, selectedRow);
    ShowObjMeasure();
    FillPtComb();
}

void FillPtComb() {
    const records::ObjInfo& sel = MainMode.SelObj;
    if (sel.index == 0 || sel.kind == 0) return;
    MAINFrm* m = MAINFrm::instance();
    if (!m || !m->PtComb) return;
    QComboBox* list = m->PtComb;
    const bool wasBlocked = list->blockSignals(true);
    list->clear();
    for (int32_t i = 1; i <= sel.count; ++i)
        list->addItem(QString::fromStdString("第   " + std::to_string(i) + "   个控制点"));
    list->setCurrentIndex(sel.NowPt - 1);  // -1: no item
    list->blockSignals(wasBlocked);
}

void ShowPtPanel() {
    MAINFrm* m = MAINFrm::instance();
    if (!m || !m->PtComb) return;
    const records::ObjInfo& sel = MainMode.SelObj;
    const bool show = sel.NowPt != 0 && MainMode.NowTool == ToolMovePt;
    for (QWidget* w : {static_cast<QWidget*>(m->Label3), static_cast<QWidget*>(m->Label4),
                       static_cast<QWidget*>(m->Label5), static_cast<QWidget*>(m->PtComb)})
        if (w) w->setVisible(show);
    if (!show) return;
    const bool wasBlocked = m->PtComb->blockSignals(true);
    m->PtComb->setCurrentIndex(sel.NowPt - 1);
    m->PtComb->blockSignals(wasBlocked);
    const PtInfo p = MainMode.WorkPt.at(sel.NowPt - 1);
    m->Label4->setText(QString::fromStdString("X:" + std::to_string(p.x)));
    m->Label5->setText(QString::fromStdString("Y:" + std::to_string(p.y)));
}

void ShowObjMeasure() {
    MAINFrm* m = MAINFrm::instance();
    if (!m) return;
    const records::ObjInfo o = MainMode.NowKivo().objM();
    m->SetPanelText(3, "");
    m->SetPanelText(4, "");
    if (o.kind == 0 || o.index == 0) return;
    switch (o.kind) {
    case records::ObjAngle:
    case records::ObjTangle:
    case records::ObjCircle:
        m->SetPanelText(4, o.areaText);
        m->SetPanelText(3, o.lengthText);
        break;
    case records::ObjLine:
    case records::ObjBezier: m->SetPanelText(3, o.lengthText); break;
    default: break;
    }
}

// ---- presses -------------------------------------------------------------------------------------

namespace {

// What a press on a grid starts with: no tool, no selection, the menus and the
// object grid brought up to date. Gives the grid, with its current row in
// `row`, or null for a press right of the columns or below the rows, or with
// no row current.
QTableWidget* PressedGrid(QTableWidget* MAINFrm::*which, double X, double Y, int* row) {
    // The pressed row, taken before the fill below drops the object grid's
    // highlight with the selection; the fill keeps the rows where they are.
    MAINFrm* before = MAINFrm::instance();
    const int pressed = before ? (before->*which)->currentRow() : -1;
    MainMode.NowTool = ToolNone;
    MainMode.ClearSelObj();
    MainMode.SetMenuState();
    FillObjGrid();

    MAINFrm* m = MAINFrm::instance();
    if (!m) return nullptr;
    QTableWidget* g = m->*which;
    if (X > 2750 || Y > CellHeightTwips(g) * g->rowCount() - 30) return nullptr;
    *row = pressed < g->rowCount() ? pressed : -1;
    return *row < 0 ? nullptr : g;
}

}  // namespace

void LAYERGrid_MouseDown(int16_t, int16_t, double X, double Y) {
    int row = -1;
    QTableWidget* g = PressedGrid(&MAINFrm::LAYERGrid, X, Y, &row);
    if (!g) return;
    enum Zone { Number, Name, Flag };
    const Zone zone = X > 2200 ? Flag : (X > 500 && X < 2200 ? Name : Number);
    const std::string text = CellText(g, row, 1);

    document::Map_Kivo& kivo = MainMode.NowKivo();
    records::KivoInfo h = kivo.kivoM();
    int32_t layer = 0;
    for (int32_t i = 1; i <= h.layerCount; ++i) {
        if (h.layerNames[i] == text || "WORK:  " + h.layerNames[i] == text) {
            layer = i;
            break;
        }
    }
    // A row that names no layer of the document changes nothing.
    if (layer == 0) return;

    kivo.mNowLayerM(layer);
    if (zone == Flag) {
        records::Flag& v = h.layerVisible[layer];
        if (v == kTrue)
            v = kFalse;
        else if (v == kFalse)
            v = kTrue;
        // Showing or hiding a layer is a change the user may want to save.
        MainMode.IfChanged = kTrue;
    }
    records::LayerInfo info = kivo.layerM();
    info.visible = h.layerVisible[layer];
    kivo.layerM(info);
    kivo.kivoM(h);

    FillLayerGrid();
    MainMode.SetMenuState();
    FillObjGrid();

    if (zone == Flag) {
        commands::Repaint();
    } else if (zone == Name) {
        RunCommand("LayerNam");
    }
}

void cntGrid_MouseDown(int16_t, int16_t, double X, double Y) {
    MainMode.IfChanged = kTrue;
    int row = -1;
    QTableWidget* g = PressedGrid(&MAINFrm::cntGrid, X, Y, &row);
    if (!g) return;

    records::ObjInfo& sel = MainMode.SelObj;
    const int32_t kind = NumberOf(CellText(g, row, 0));
    const int32_t index = NumberOf(CellText(g, row, 1));
    if (!commands::NamesStoredObject(kind, index)) return;
    sel.kind = kind;
    sel.index = index;
    MainMode.GetSelObj();

    MainMode.WorkPtCount = sel.count;
    MainMode.WorkPt.redim(0, sel.count - 1);
    for (int32_t i = 0; i < sel.count; ++i) MainMode.WorkPt[i] = sel.points[i];
    {
        int32_t k = sel.kind;
        int32_t count = MainMode.WorkPtCount;
        int32_t size = sel.size;
        std::string text = sel.text;
        MainMode.NowKivo().DrawerEadge(k, MainMode.WorkPt.items(), count, size, text, 0);
    }

    commands::Repaint();
    MainMode.SetMenuState();
    FillObjGrid();

    if (X > 850) {
        sel.dlgMode = "2";
        MainMode.IfChanged = kTrue;
        RunCommand(sel.kind >= records::ObjCompose ? "ComposeFrm" : "PropertyFrm");
    }
    MainMode.SetMenuState();
    FillObjGrid();

    if (X <= 850 && sel.kind != 0 && sel.index != 0) {
        if (platform::PictureBox* canvas = Canvas()) canvas->setFocus(Qt::OtherFocusReason);
    }
}

void PtComb_Click() {
    MAINFrm* m = MAINFrm::instance();
    if (!m || !m->PtComb) return;
    records::ObjInfo& sel = MainMode.SelObj;
    if (MainMode.IfOpen == kFalse || sel.index == 0 || sel.kind == 0 || sel.NowPt == 0 ||
        MainMode.NowTool != ToolMovePt || sel.kind == records::ObjCompose ||
        (sel.kind == records::ObjTangle && sel.NowPt == sel.count))
        return;
    const int chosen = m->PtComb->currentIndex();
    if (chosen < 0 || chosen >= sel.count) return;
    sel.NowPt = chosen + 1;
    MainMode.WorkPt.at(sel.NowPt - 1) = sel.points.at(sel.NowPt - 1);
    if (sel.kind == records::ObjTangle && sel.NowPt == 1) {
        sel.points.at(sel.count - 1) = sel.points.at(0);
        MainMode.WorkPt.at(sel.count - 1) = sel.points.at(0);
    }
    commands::StoreSelObj();
    {
        int32_t k = sel.kind;
        int32_t count = MainMode.WorkPtCount;
        int32_t size = sel.size;
        std::string text = sel.text;
        int32_t nowPt = sel.NowPt;
        MainMode.NowKivo().DrawerEadge(k, MainMode.WorkPt.items(), count, size, text, nowPt);
    }
    commands::Repaint();
    ShowPtPanel();
    if (platform::PictureBox* canvas = Canvas()) canvas->setFocus(Qt::OtherFocusReason);
    MainMode.SetMenuState();
}

}  // namespace editor::MainFrmCon
