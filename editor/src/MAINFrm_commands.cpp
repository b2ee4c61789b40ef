// The click handlers of the main window's control arrays: the menus, the
// toolbar and side-bar buttons. Each dispatches on the index of the clicked
// item; an index without an action does only the steps its handler runs for
// every click.
//
// Commands that work on the current object act only when the current-object
// record names an object stored in the current layer: a record being set up
// for a new object (index 0) is left alone.
#include <QDockWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QAction>
#include <string>

#include "MainFrmCon_commands.h"
#include "document/Map_Kivo.h"
#include "editor/MAINFrm.h"
#include "editor/MainFrmCon.h"
#include "editor/MainMode.h"
#include "editor/WORKFrm.h"
#include "editor/aboutFrm.h"
#include "geometry/Map_Ms.h"
#include "platform/window.h"
#include "utilities/MAP_filecon.h"

namespace editor {

using namespace commands;

namespace {

// Hints shown in status panel 3 when a tool is chosen.
const char* ToolHint(int32_t tool) {
    // A tool without a hint gives an empty string, not null, so the result can go straight into
    // the panel.
    switch (tool) {
    case ToolAngle: return "拖动鼠标绘制方形对象。";
    case ToolTangle: return "拖动鼠标绘制多边形对象,右击鼠标结束。";
    case ToolCircle: return "拖动鼠标绘制圆形对象。";
    case ToolLine: return "拖动鼠标绘制直线对象,右击鼠标结束。";
    case ToolBezier: return "拖动鼠标绘制曲线对象,右击鼠标结束。";
    case ToolWord: return "左击鼠标绘制文字对象,回车键结束。";
    case ToolCompose: return "拖动鼠标选择对象。";
    case ToolCutLine: return "选择两个节点，其中间部分将自动建立新的线对象。";
    default: return "";
    }
}

// The flag makes Form_QueryUnload ask before closing, and the handlers for a new map read it too.
void MarkChanged() { MainMode.IfChanged = kTrue; }

// The kinds whose points may be added, deleted or mirrored; the point tools and Mirror turn other
// kinds away.
bool KindIsPolyLike(int32_t kind) {
    return kind == records::ObjTangle || kind == records::ObjLine || kind == records::ObjBezier;
}

template <class T>
void SetEnabled(std::vector<T*>& array, int index, bool on) {
    // The negative test comes before the cast, which would turn -1 into a huge index. A place
    // without an item is skipped.
    if (index >= 0 && static_cast<size_t>(index) < array.size() && array[static_cast<size_t>(index)])
        array[static_cast<size_t>(index)]->setEnabled(on);
}

// ---- shared command bodies ------------------------------------------------------------

// Delete, and cut (the selection copied into the clipboard file first).
void DeleteSel(bool cut, bool toolbar) {
    if (!DocOpen()) return;
    // The tool is dropped even if nothing is selected and the command then ends.
    MainMode.NowTool = ToolNone;
    if (toolbar) Refresh();
    if (!HasSel()) return;
    document::Map_Kivo& kivo = MainMode.NowKivo();
    // The copy has to come before the delete, while the object is still in the map.
    if (cut) kivo.Copy_Obj();
    kivo.Del_Obj();
    Repaint();
    Clear();
    MainMode.SetMenuState();
    MainMode.NowTool = ToolNone;
    // Reached only after a delete, so a click without a selection does not mark the document
    // changed.
    MarkChanged();
    MainFrmCon::FillObjGrid();
}

// Copying leaves the map as it is, so nothing is marked changed here.
void CopySel() {
    if (!DocOpen()) return;
    MainMode.NowTool = ToolNone;
    if (!HasSel()) return;
    MainMode.NowKivo().Copy_Obj();
    Clear();
    Refresh();
}

// Paste at the top-left corner of the visible canvas, or at the stored place.
void Paste(bool atView, bool toolbar) {
    if (!DocOpen()) return;
    if (toolbar)
        Reset();
    else
        MainMode.NowTool = ToolNone;
    int32_t x = atView ? MainMode.ScrollX : 0;
    int32_t y = atView ? MainMode.ScrollY : 0;
    // With the canvas scrolled to (300, 120), a paste at the view passes 300, 120 and kTrue; a
    // paste at the stored place passes 0, 0 and kFalse.
    MainMode.NowKivo().Paste_Obj(x, y, atView ? kTrue : kFalse);
    Repaint();
    Clear();
    MainMode.SetMenuState();
    MainMode.NowTool = ToolNone;
    MarkChanged();
    MainFrmCon::FillObjGrid();
}

void ObjectProperties(bool toolbar) {
    if (!DocOpen()) return;
    MainMode.NowTool = ToolNone;
    MainMode.SetMenuState();
    if (toolbar) MainFrmCon::FillObjGrid();
    if (!HasSel()) return;
    // "2" stands for an object that exists already, while ChooseShapeTool writes "1" for a new
    // one. It is set before the form opens.
    MainMode.SelObj.dlgMode = "2";
    MarkChanged();
    // The comparison relies on the order of the kinds: ObjCompose and any kind numbered above it
    // open ComposeFrm, lower ones PropertyFrm.
    MainFrmCon::RunCommand(MainMode.SelObj.kind >= records::ObjCompose ? "ComposeFrm" : "PropertyFrm");
    if (toolbar) {
        Clear();
        Refresh();
    }
}

void ChooseTextTool() {
    if (!DocOpen()) return;
    // Reset comes before the tool is stored, here and in the other tool choosers, so the new
    // choice is what remains.
    Reset();
    MainMode.NowTool = ToolWord;
    ShowHint(ToolHint(ToolWord));
}

void ChoosePointer() {
    if (!DocOpen()) return;
    Reset();
    MainMode.NowTool = ToolPointer;
    MarkChanged();
}

void ChooseMerge() {
    if (!DocOpen()) return;
    MainMode.NowTool = ToolNone;
    MarkChanged();
    // Reset runs with no tool active, and the merge tool is set only afterwards.
    Reset();
    MainMode.NowTool = ToolLineToLine;
}

void ChooseMeasure(int32_t tool) {
    if (!DocOpen()) return;
    Reset();
    MainMode.NowTool = tool;
}

void MovePointTool(bool toolbar) {
    if (!DocOpen()) return;
    MainMode.NowTool = ToolNone;
    if (!HasSel()) return;
    // Set only with a selection; otherwise the tool stays at none. Unlike the add and delete
    // tools, this one takes a selection of any kind.
    MainMode.NowTool = ToolMovePt;
    if (toolbar) Refresh();
}

void AddOrDeletePointTool(int32_t tool, bool toolbar) {
    if (!DocOpen()) return;
    MainMode.NowTool = ToolNone;
    // The tool has already been set to none, so a refused selection also ends whatever tool was
    // active.
    if (!HasSel() || !KindIsPolyLike(MainMode.SelObj.kind)) return;
    MainMode.NowTool = tool;
    MainFrmCon::ShowPtPanel();
    if (toolbar) Refresh();
}

// Polyline to polygon (toLine false) and polygon to polyline (true): a new
// object is added, the source stays.
void Convert(bool toLine, bool toolbar) {
    if (!DocOpen()) return;
    MainMode.NowTool = ToolNone;
    MarkChanged();
    if (toolbar) Refresh();
    const records::ObjInfo& sel = MainMode.SelObj;
    // A polygon needs three points: a polyline with 2 is refused, one with 3 is converted. The
    // other way round, any stored polygon will do.
    const bool fits = toLine ? sel.kind == records::ObjTangle : (sel.kind == records::ObjLine && sel.count > 2);
    if (!fits || !NamesStoredObject(sel.kind, sel.index)) return;
    MainMode.PutSelObj();
    if (toLine)
        MainMode.NowKivo().TangleToLine(MainMode.SelTangle);
    else
        MainMode.NowKivo().LineToTangle(MainMode.SelLine);
    if (toolbar) {
        Clear();
        Refresh();
        Repaint();
    } else {
        Clear();
        MainMode.SetMenuState();
        Repaint();
        MainFrmCon::FillObjGrid();
    }
}

void Mirror() {
    if (!DocOpen()) return;
    MainMode.NowTool = ToolNone;
    MarkChanged();
    Refresh();
    const records::ObjInfo& sel = MainMode.SelObj;
    if (!KindIsPolyLike(sel.kind) || !NamesStoredObject(sel.kind, sel.index)) return;
    // The form is started before Clear, while the current object is still there for it to work on.
    MainFrmCon::RunCommand("MirrerFrm");
    Clear();
    Refresh();
}

void ExtractTool(bool toolbar) {
    if (toolbar) Refresh();
    if (!DocOpen()) return;
    records::ObjInfo& sel = MainMode.SelObj;
    // This reads the tool being left, so it must stay ahead of the line that sets it to none.
    // Leaving a point tool also lets go of the current point.
    if (MainMode.NowTool == ToolMovePt || MainMode.NowTool == ToolAddPt || MainMode.NowTool == ToolDelPt)
        sel.NowPt = 0;
    MainMode.NowTool = ToolNone;
    MarkChanged();
    MainFrmCon::ShowPtPanel();
    MainMode.SetMenuState();
    // The user picks two nodes and the part between them becomes a new line, so a polyline of only
    // 2 points is not offered the tool.
    if (sel.kind == records::ObjLine && sel.count > 2 && NamesStoredObject(sel.kind, sel.index)) {
        MainMode.NowTool = ToolCutLine;
        ShowHint(ToolHint(ToolCutLine));
    }
}

void ReversePoints() {
    if (!DocOpen()) return;
    MainMode.NowTool = ToolNone;
    MarkChanged();
    Refresh();
    records::ObjInfo& sel = MainMode.SelObj;
    // Only a stored polyline goes further; for anything else the command ends with the tool at
    // none.
    if (sel.kind != records::ObjLine || !NamesStoredObject(sel.kind, sel.index)) return;
    geometry::Map_Ms ms;
    ms.resetPt(sel.points.items(), sel.count);
    // resetPt works on the points in the current-object record. Without this store the object in
    // the map would keep its old order.
    StoreSelObj();
    MainMode.NowTool = ToolNone;
    Clear();
    Refresh();
}

void OtherForm(const char* form) {
    if (!DocOpen()) return;
    Reset();
    MainFrmCon::RunCommand(form);
}

// Layer commands: 0 new, 2 delete, 3 up, 4 down (the side buttons' indices).
void LayerCommand(int which, bool sideButton) {
    if (!DocOpen()) return;
    MarkChanged();
    Reset();
    document::Map_Kivo& kivo = MainMode.NowKivo();
    const int32_t N = kivo.kivoM().layerCount;
    // Layers are numbered from 1 to N. Both numbers are read after Reset and serve for the whole
    // command.
    const int32_t current = kivo.mNowLayerM();
    switch (which) {
    case 0:
        MainFrmCon::RunCommand("NewLayerFrm");
        if (sideButton) Refresh();
        return;
    case 2:
        // The last layer cannot be deleted, so the map keeps at least one.
        if (N == 1) return;
        MainMode.ShowMsg("是否确定删除？", MsgOkCancel);
        if (MainMode.MsgResult == AnswerCancel) return;
        kivo.Del_Layer(current);
        Repaint();
        MainFrmCon::FillLayerGrid();
        MainMode.SetMenuState();
        if (sideButton) MainFrmCon::FillObjGrid();
        return;
    case 3:
    case 4:
        // Up moves towards N. With 3 layers, up is refused on layer 3 and down on layer 1; with a
        // single layer both are.
        if (N == 1 || (which == 3 && current == N) || (which == 4 && current == 1)) return;
        // The direction is 1 for up and 2 for down: moving layer 2 up calls LayerUpOrDown(2, 1).
        kivo.LayerUpOrDown(current, which == 3 ? 1 : 2);
        Repaint();
        MainFrmCon::FillLayerGrid();
        MainMode.SetMenuState();
        return;
    default: return;
    }
}

// The base-map commands that need a base map: delete, hide, show and the
// paint modes.
template <class Change>
void BaseMapCommand(Change&& change) {
    if (!DocOpen()) return;
    // The copy is read afresh for each command, so a change that stores it back alters only what
    // it sets itself.
    MainMode.BmapCopy = MainMode.NowKivo().bmapM();
    // Without a base map the command ends before the document is marked changed.
    if (MainMode.BmapCopy.hasMap == kFalse) return;
    MarkChanged();
    MainMode.NowTool = ToolNone;
    Clear();
    MainFrmCon::FillObjGrid();
    // The change runs after the selection is cleared and before the repaint, which then shows its
    // effect.
    change(MainMode.NowKivo());
    Repaint();
    MainMode.SetMenuState();
}

// "TerraVoss" with blanks trimmed at both ends: no document is shown.
bool CaptionIsBare(const std::string& caption) {
    // "TerraVoss  " is bare, "TerraVoss  a" is not. A title of blanks alone gives false, and past
    // that test the search for the last character always finds one.
    const size_t b = caption.find_first_not_of(' ');
    if (b == std::string::npos) return false;
    const size_t e = caption.find_last_not_of(' ');
    return caption.substr(b, e - b + 1) == "TerraVoss";
}

}  // namespace

void MAINFrm::ChooseShapeTool(int32_t tool) {
    if (MainMode.IfOpen == kFalse) return;
    Reset();
    MainMode.SelObj.dlgMode = "1";  // a new object is being set up
    // The tool number is stored as the object's kind, so each shape tool must have the same number
    // as the kind it draws.
    MainMode.SelObj.kind = tool;
    MarkChanged();
    // The defaults are applied after the kind is set and after Reset, so they go to the new
    // object's record.
    MainMode.SetObjDefault();
    MainMode.NowTool = tool;
    SetPanelText(3, ToolHint(tool));
}

// ---- menus ---------------------------------------------------------------------------------

void MAINFrm::MNFILE_Click(int Index) {
    Clear();
    Refresh();
    switch (Index) {
    case 1: {
        // Read before NewMap, which may change the flag. When unsaved changes block the command,
        // the menus are left alone.
        const bool refused = MainMode.IfChanged != kFalse;  // the command only tells so
        MainFrmCon::NewMap();
        if (!refused) MainMode.SetMenuState();
        break;
    }
    case 3:
        MainFrmCon::OpenFile();
        MainMode.SetMenuState();
        break;
    case 5:
        if (!DocOpen()) return;
        MainFrmCon::SaveFile();
        MainMode.SetMenuState();
        break;
    case 6:
        if (!DocOpen()) return;
        MainFrmCon::SaveFileAs();
        MainMode.SetMenuState();
        break;
    case 8: MainMode.SetMenuState(); break;
    case 10:
    case 11:
    case 12:
    case 13:
        // The menu index is also the index into the recent list, and the item's caption is the
        // file name that gets opened.
        MainFrmCon::OpenRecentFile(MainFrmCon::RecentMenu(Index).caption);
        MainMode.SetMenuState();
        break;
    case 15:
        MainMode.SetMenuState();
        // This runs closeEvent, which may still refuse. If it accepts, the window is on its way to
        // deletion, so nothing may use it after this call.
        close();
        break;
    default: break;
    }
}

void MAINFrm::MNFILEout_Click(int Index) {
    Clear();
    Refresh();
    if (Index < 1 || Index > 3) return;
    if (!DocOpen()) return;
    MainMode.NowTool = ToolNone;
    Clear();
    Refresh();
    if (Index == 1)
        MainFrmCon::RunCommand("PrintPic");
    else
        MainFrmCon::RunCommand("SavePicAs", Index == 2 ? 1 : 2);
}

// Item 1 deletes and item 3 cuts; item 6 pastes at the visible corner and item 8 at the stored
// place.
void MAINFrm::MNEDIT_Click(int Index) {
    switch (Index) {
    case 1: DeleteSel(false, false); break;
    case 3: DeleteSel(true, false); break;
    case 4: CopySel(); break;
    case 6: Paste(true, false); break;
    case 8: Paste(false, false); break;
    default: break;
    }
}

void MAINFrm::MNOBJ_Click(int Index) {
    switch (Index) {
    case 1: ChooseShapeTool(ToolAngle); break;
    case 2: ChooseShapeTool(ToolTangle); break;
    case 3: ChooseShapeTool(ToolCircle); break;
    case 5: ChooseShapeTool(ToolLine); break;
    case 6: ChooseShapeTool(ToolBezier); break;
    case 8: ChooseTextTool(); break;
    case 10: ObjectProperties(false); break;
    default: break;
    }
}

void MAINFrm::MNMODIFY_Click(int Index) {
    MainMode.SetMenuState();
    switch (Index) {
    case 1: ChoosePointer(); break;
    case 3: MovePointTool(false); break;
    case 5: AddOrDeletePointTool(ToolAddPt, false); break;
    case 6: AddOrDeletePointTool(ToolDelPt, false); break;
    default: break;
    }
}

void MAINFrm::MNTURN_Click(int Index) {
    switch (Index) {
    case 1: ChooseMerge(); break;
    case 3: Convert(false, false); break;
    case 4: Convert(true, false); break;
    case 6: Mirror(); break;
    case 8: ExtractTool(false); break;
    default: break;
    }
}

// The menu items 1, 3, 5 and 6 are turned into the side buttons' numbers 0, 2, 3 and 4, which
// LayerCommand expects.
void MAINFrm::MNLAYEREDIT_Click(int Index) {
    switch (Index) {
    case 1: LayerCommand(0, false); break;
    case 3: LayerCommand(2, false); break;
    case 5: LayerCommand(3, false); break;
    case 6: LayerCommand(4, false); break;
    default: break;
    }
}

void MAINFrm::MNbasemap_Click(int Index) {
    switch (Index) {
    case 1: {
        if (!DocOpen()) return;
        MarkChanged();
        Reset();
        const std::string name = MainFrmCon::ShowCmDlg(MainFrmCon::CmDlgKind::Open, "File(*.BMP)|*.BMP|");
        utilities::MAP_filecon fc;
        // An empty name is caught before the file test and gets the same message as a missing
        // file.
        if (!name.empty() && fc.FILExit(name) == 1) {
            MainMode.NowKivo().AddBmap(name, 1);
            Refresh();
            Repaint();
        } else {
            MainMode.ShowMsg("文件不存在！", MsgOk);
        }
        break;
    }
    case 2:
        if (!DocOpen()) return;
        MarkChanged();
        Reset();
        // A result other than 0 means a picture was taken from the clipboard.
        if (MainMode.NowKivo().GetMapFromClipboard(1) != 0) {
            Repaint();
            Refresh();
        } else {
            MainMode.ShowMsg("粘帖板中无图片！", MsgOk);
        }
        break;
    case 3: BaseMapCommand([](document::Map_Kivo& k) { k.DelBmap(); }); break;
    case 4: BaseMapCommand([](document::Map_Kivo& k) { k.BaseMapVisible(0); }); break;
    case 5: BaseMapCommand([](document::Map_Kivo& k) { k.BaseMapVisible(1); }); break;
    case 7:
    case 8:
    case 9:
    case 10:
    case 11: {
        // Items 7 to 11 become modes 1 to 5, so the items must stay in the order of the modes.
        const int32_t mode = Index - 6;  // BmapTopLeft .. BmapOriginal
        BaseMapCommand([mode](document::Map_Kivo& k) {
            // BaseMapCommand has just filled BmapCopy from the map, so only the mode differs when
            // the record is stored back.
            MainMode.BmapCopy.mode = mode;
            k.bmapM(MainMode.BmapCopy);
        });
        break;
    }
    default: break;
    }
}

void MAINFrm::MNothertool_Click(int Index) {
    switch (Index) {
    case 3:
        if (!DocOpen()) return;
        Reset();
        MainFrmCon::RunCommand("OdjustFrm");
        MarkChanged();
        MainMode.SetMenuState();
        break;
    case 5: ChooseMeasure(ToolRuler); break;
    case 6: ChooseMeasure(ToolCircletool); break;
    case 8: OtherForm("MvKivoFrm"); break;
    // This form opens without a document, so there is no DocOpen test as in the cases above.
    case 10:
        Clear();
        Refresh();
        MainFrmCon::RunCommand("PlateFrm");
        break;
    default: break;
    }
}

void MAINFrm::MNwindow_Click(int Index) {
    Clear();
    Refresh();
    // Items 1/2, 4/5 and 7/8 show and hide a bar; the item just used is
    // disabled and its partner enabled.
    const auto toggle = [this](QWidget* bar, bool show, int used, int partner) {
        bar->setVisible(show);
        SetEnabled(MNwindow, used, false);
        SetEnabled(MNwindow, partner, true);
    };
    switch (Index) {
    case 1: toggle(CoolBar2, true, 1, 2); break;
    case 2: toggle(CoolBar2, false, 2, 1); break;
    case 4:
        toggle(CoolBar1, true, 4, 5);
        // The grid is refilled when its bar comes back into view.
        MainFrmCon::FillLayerGrid();
        break;
    case 5: toggle(CoolBar1, false, 5, 4); break;
    case 7: toggle(StatuB, true, 7, 8); break;
    case 8: toggle(StatuB, false, 8, 7); break;
    case 10:
    case 11:
        if (!DocOpen()) return;
        MainMode.ShowGrid = Index == 10 ? kTrue : kFalse;
        // The grid pair follows the same rule as the bars: after item 10 shows the grid, 10 is
        // disabled and 11 enabled.
        SetEnabled(MNwindow, 10, Index == 11);
        SetEnabled(MNwindow, 11, Index == 10);
        Repaint();
        break;
    default: break;
    }
}

void MAINFrm::MNHelp_Click(int Index) {
    Clear();
    Refresh();
    switch (Index) {
    case 1: MainMode.ShowHelp(); break;
    case 2: {
        const std::string site = MainMode.GetWebSite().value_or(std::string());
        utilities::MAP_filecon fc;
        // A missing site leaves an empty text; the address is tested here before it is handed to
        // EnterWeb.
        if (IsWebAddress(site)) fc.EnterWeb(platform::window::register_widget(this), site);
        break;
    }
    case 5: MainFrmCon::RunCommand("licenseFrm"); break;
    case 8: MainFrmCon::RunCommand("aboutFrm"); break;
    default: break;
    }
}

// ---- buttons -------------------------------------------------------------------------------

void MAINFrm::toolCnd_Click(int Index) {
    switch (Index) {
    case 0: {
        Clear();
        Refresh();
        const bool refused = MainMode.IfChanged != kFalse;
        MainFrmCon::NewMap();
        if (!refused) Refresh();
        break;
    }
    case 1:
        Clear();
        Refresh();
        MainFrmCon::OpenFile();
        Refresh();
        break;
    case 2:
        Clear();
        Refresh();
        if (!DocOpen()) return;
        MainFrmCon::SaveFile();
        Refresh();
        break;
    case 3:
        Clear();
        Refresh();
        // Printing goes by the title instead of DocOpen: a title with only the program's name
        // means there is nothing to print.
        if (CaptionIsBare(Caption())) return;
        Reset();
        MainFrmCon::RunCommand("PrintPic");
        Refresh();
        break;
    case 4:
        Clear();
        Refresh();
        close();
        break;
    case 5: CopySel(); break;
    case 6: DeleteSel(true, true); break;
    case 7: Paste(true, true); break;
    case 8:
    case 9:
    case 10:
    case 11:
    // Buttons 8 to 12 become tools 1 to 5, so the buttons must keep the order of the shape tools'
    // numbers.
    case 12: ChooseShapeTool(Index - 7); break;
    case 13: ChooseTextTool(); break;
    case 14: ObjectProperties(true); break;
    case 15: ChoosePointer(); break;
    case 16: MovePointTool(true); break;
    case 17: AddOrDeletePointTool(ToolAddPt, true); break;
    case 18: AddOrDeletePointTool(ToolDelPt, true); break;
    case 19: ChooseMerge(); break;
    case 20: Convert(false, true); break;
    case 21: Convert(true, true); break;
    case 22: ChooseMeasure(ToolRuler); break;
    case 23: ChooseMeasure(ToolCircletool); break;
    case 24:
        if (!DocOpen()) return;
        Reset();
        MainFrmCon::RunCommand("OdjustFrm");
        MarkChanged();
        Refresh();
        break;
    case 26: Mirror(); break;
    case 27: ExtractTool(true); break;
    case 28: ReversePoints(); break;
    default: break;
    }
}

void MAINFrm::Composecd_Click(int Index) {
    if (Index == 0) {
        if (!DocOpen()) return;
        Reset();
        MainMode.NowTool = ToolCompose;
        ShowHint(ToolHint(ToolCompose));
    } else if (Index == 1) {
        Refresh();
        if (!DocOpen()) return;
        const records::ObjInfo& sel = MainMode.SelObj;
        // Only a stored group can be dissolved; any other selection is left as it is.
        if (sel.kind != records::ObjCompose || !NamesStoredObject(sel.kind, sel.index)) return;
        MainMode.NowKivo().Dis_compose(sel.index, 0);
        MarkChanged();  // the dissolved group is a change to save
        MainMode.NowTool = ToolNone;
        Clear();
        Refresh();
    }
}

void MAINFrm::LAYERCnd_Click(int Index) {
    // Button 1 has no action and is filtered out here.
    if (Index == 0 || Index == 2 || Index == 3 || Index == 4) LayerCommand(Index, true);
}

void MAINFrm::MVlayerCD_Click(int Index) {
    // The range test protects the table lookup below.
    if (Index < 0 || Index > 3) return;
    if (!DocOpen()) return;
    MainMode.NowTool = ToolNone;
    MarkChanged();
    Clear();
    Refresh();
    // 0 up, 1 down, 2 left, 3 right: (offset, 1 along x or 2 along y).
    static constexpr int32_t kMove[4][2] = {{-1, 2}, {1, 2}, {-1, 1}, {1, 1}};
    // Button 2, for example, passes -1 and 1: one step left along x.
    MainMode.NowKivo().MoveLayer(kMove[Index][0], kMove[Index][1], 0);
    Repaint();
}

void MAINFrm::closelayer_Click() {
    // Does what item 5 of the window menu does to the bar, so the pair 4 and 5 must be switched
    // here too or the menu would not offer to show it again.
    CoolBar1->hide();
    SetEnabled(MNwindow, 5, false);
    SetEnabled(MNwindow, 4, true);
}

}  // namespace editor
