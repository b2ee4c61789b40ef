#pragma once
// MainFrmCon: the main window's controller module: the canvas repaint and its
// grid, the side-bar grids and control-point panel, the recent documents.
#include <cstdint>
#include <vector>

#include "records/records.h"

namespace platform {
class PictureBox;
}

namespace editor::MainFrmCon {

// The one repaint of the canvas: clear, the grid when G is true (-1), then the
// base map, the document at the scroll offset and, once, a pending outline.
// Everything under the outline is kept by the box and put back while
// UnderOutlineKey(G) stays the same, so a repaint that changed only the
// outline draws only the outline.
void PaintWork(platform::PictureBox& P, const records::Flag& G);
// What the canvas picture under a pending outline is drawn from: the
// document's drawing key, the scroll offsets and the grid flag (the box adds
// its own size, ground and drawing state).
std::vector<int64_t> UnderOutlineKey(const records::Flag& G);
// The 10-pixel grid over the whole picture, fixed to the canvas.
void DrawGrid(platform::PictureBox& P);

// Side-bar grids and the control-point panel (MainFrmCon_grids.cpp).
void FillObjGrid();
void FillLayerGrid();
void ShowPtPanel();

// Recent documents of the file menu (MainFrmCon_files.cpp).
void LoadRecentMenu();

}  // namespace editor::MainFrmCon

// ==== file commands, recent documents and the file dialog (MainFrmCon_files*.cpp) ====
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace editor::MainFrmCon {

// Document commands of the file menu MNFILE and the toolbar toolCnd. Each is
// the command's body; the click handlers run their common steps around it.
// MNFILE 1 and toolCnd 0: the new-map dialog, refused while the document has
// unsaved changes.
void NewMap();
// MNFILE 3 and toolCnd 1.
void OpenFile();
// MNFILE 5 and toolCnd 2 (with a document open).
void SaveFile();
// MNFILE 6 (with a document open).
void SaveFileAs();
// MNFILE 10 to 13: path is the clicked item's caption, RecentMenu(index).caption.
void OpenRecentFile(const std::string& path);

// The file menu's recent-document items as LoadRecentMenu left them: index 9
// (the separator) to 13; any other index is a hidden item without caption.
// LoadRecentMenu also applies them to the main window's actions named
// "MNFILE_9" to "MNFILE_13" when those exist.
struct RecentMenuItem {
    bool visible = false;
    std::string caption;
};
RecentMenuItem RecentMenu(int32_t index);

// The main window's common file dialog CmDlg. Filter is given as the program
// writes it, pairs of a description and a pattern each followed by "|"
// ("file(*.KVO)|*.KVO|"); each pattern also matches its upper- and lower-case
// spelling, so "*.KVO" shows "a.KVO" and "b.kvo" on a case-sensitive file
// system. Returns the chosen path, the empty text when the dialog is cancelled.
enum class CmDlgKind { Open, Save };
std::string ShowCmDlg(CmDlgKind kind, const std::string& Filter);
// The patterns the dialog shows files by, for a filter as above.
std::vector<std::string> CmDlgPatterns(const std::string& Filter);
// Tests answer the dialog instead of showing it: called with the kind and the
// patterns, returns the chosen path (empty: cancelled). Null shows the dialog.
using CmDlgAnswerer = std::function<std::string(CmDlgKind kind, const std::vector<std::string>& patterns)>;
void SetCmDlgAnswerer(CmDlgAnswerer answerer);

// Closes the canvas window as its close box does and unloads it at once, so a
// new one can be shown right after: false when the close was refused (the
// window then stays). True when no canvas window is loaded.
bool CloseWorkWindow();
// The new-map dialog tells the file commands that MainMode.NowFile now holds
// the map's name and no path, so a save goes through save as until then.
void NowFileIsMapName(const std::string& name);

}  // namespace editor::MainFrmCon
// ==== end of file commands, recent documents and the file dialog ====

// ==== side-bar grids, control-point panel and main-window commands (MainFrmCon_grids.cpp, MainFrmCon_commands*.cpp) ====
#include <cstdint>
#include <functional>
#include <string>

namespace editor::MainFrmCon {

// Refills the control-point list from the current-object record.
void FillPtComb();
// The selection's length and area texts into status panels 3 and 4.
void ShowObjMeasure();

// Presses on the side-bar grids, X and Y in twips inside the grid; the grid
// has made the pressed row current before. Button 1 left, 2 right, 4 middle.
void LAYERGrid_MouseDown(int16_t Button, int16_t Shift, double X, double Y);
void cntGrid_MouseDown(int16_t Button, int16_t Shift, double X, double Y);
// The user chose an item of the control-point list.
void PtComb_Click();

// Dialogs and commands that live in modules of their own (the property
// dialogs, print and picture export, the map and layer dialogs, the about box)
// are reached by name: "PropertyFrm", "ComposeFrm", "MirrerFrm", "OdjustFrm",
// "MvKivoFrm", "PlateFrm", "NewLayerFrm", "LayerNam", "licenseFrm",
// "aboutFrm", "PrintPic", "SavePicAs" (argument 1 JPG, 2 BMP). A dialog runs
// modally and returns when it has closed. A name nobody registered runs
// nothing; RunCommand then returns false.
using PartCommand = std::function<void(int32_t arg)>;
void RegisterCommand(const std::string& name, PartCommand command);
bool RunCommand(const std::string& name, int32_t arg = 0);
// Whether a command is registered under name.
bool HasCommand(const std::string& name);

}  // namespace editor::MainFrmCon
// ==== end of side-bar grids, control-point panel and main-window commands ====
