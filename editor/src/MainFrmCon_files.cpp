// The document file commands: new map, open (from the file dialog or the
// recent documents), save and save as, and the file menu's recent-document
// items, read once while the main window loads.
//
// Paths are used as the dialog or the recent list gives them; the recent list
// stores them unchanged, so a document reopens on a case-sensitive file system.
#include <QAction>
#include <QString>
#include <array>
#include <memory>

#include "document/Map_Kivo.h"
#include "editor/MAINFrm.h"
#include "editor/MainFrmCon.h"
#include "editor/MainMode.h"
#include "editor/NewFrm.h"
#include "editor/WORKFrm.h"
#include "platform/picture_box.h"
#include "utilities/MAP_filecon.h"

namespace editor::MainFrmCon {

namespace {

constexpr const char* kKvoFilter = "file(*.KVO)|*.KVO|";
constexpr const char* kKvoEnding = ".KVO";
constexpr const char* kAppName = "KVapp";
constexpr const char* kSection = "KVsection";
constexpr const char* kKey = "KVkey";

// Told when a file cannot be read as a document (not one, or damaged); the
// editor goes on with the document it had.
constexpr const char* kNotADocument = "文件错误。";
// Told, with the file's name, when a document cannot be written.
constexpr const char* kCannotWrite = "文件正在使用或文件错误:";

// Items 9 (separator) to 13 of the file menu.
constexpr int32_t kRecentFirst = 9;
constexpr int32_t kRecentLast = 13;

struct FilesState {
    std::array<RecentMenuItem, kRecentLast - kRecentFirst + 1> recentMenu;
    // MainMode.NowFile holds the name the new-map dialog gave, not a path.
    bool nowFileIsMapName = false;
    std::string mapName;
};

FilesState& State() {
    static FilesState state;
    return state;
}

// Whether MainMode.NowFile names the file the document was read from or
// saved to (a new map's name is never taken for a path).
bool NowFileIsPath() {
    const FilesState& s = State();
    if (MainMode.NowFile.empty()) return false;
    return !(s.nowFileIsMapName && MainMode.NowFile == s.mapName);
}

void NowFileIsPathAgain() {
    State().nowFileIsMapName = false;
    State().mapName.clear();
}

// The last four characters, upper-cased, are ".KVO".
bool HasKvoEnding(const std::string& name) {
    const QString tail = QString::fromStdString(name).right(4);
    std::string upper = tail.toStdString();
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper == kKvoEnding;
}

// No tool, no current object, the object grid refilled.
void EndCommand() {
    MainMode.NowTool = ToolNone;
    MainMode.ClearSelObj();
    FillObjGrid();
}

platform::PictureBox* ProPic() {
    MAINFrm* m = MAINFrm::instance();
    return m ? m->ProPic : nullptr;
}

void HideProPic() {
    if (platform::PictureBox* p = ProPic()) p->hide();
}

void SetDocumentCaption(const std::string& document) {
    if (MAINFrm* m = MAINFrm::instance()) m->SetDocumentCaption(document);
}

// Writes the document to Fn; a failure is told and reported as false, and
// nothing else changes (the file on disk stays as it was).
bool WriteDocument(const std::string& Fn) {
    try {
        MainMode.NowKivo().SaveAsKivo(Fn);
        return true;
    } catch (const std::exception&) {
        utilities::MAP_filecon fc;
        MainMode.ShowMsg(kCannotWrite + fc.GetFileShortN(Fn), MsgOk);
        return false;
    }
}

// Opens the document file `path` in place of the open one. The file is read
// into a document of its own first: a file that is not a document, or a
// damaged one, is told and the open document stays as it was.
void OpenDocument(const std::string& path, bool addToRecent) {
    auto doc = std::make_unique<document::Map_Kivo>();
    int32_t opened = 0;
    try {
        opened = doc->OpenKivo(path, ProPic());
    } catch (const std::exception&) {
        opened = 0;
    }
    if (opened == 0) {
        HideProPic();
        MainMode.ShowMsg(kNotADocument, MsgOk);
        return;
    }

    // Nothing is unsaved (the opens refuse to run otherwise), so the window
    // closes without a question.
    if (!CloseWorkWindow()) {
        HideProPic();
        return;
    }
    utilities::MAP_filecon fc;
    fc.GetRest(500);

    MainMode.NowFile = path;
    NowFileIsPathAgain();
    MainMode.AdoptKivo(std::move(doc));
    HideProPic();
    SetDocumentCaption(MainMode.NowFile);
    try {
        WORKFrm* work = WORKFrm::ShowForm();
        PaintWork(*work->workPic, MainMode.ShowGrid);
    } catch (const std::exception&) {
        // The document is not left open without its window.
        delete WORKFrm::instance();
        MainMode.ResetBmapInfo();
        MainMode.ResetDocState();
        MainMode.IfOpen = kFalse;
        SetDocumentCaption("");
        MainMode.ShowMsg("工作窗口错误！", MsgOk);
        return;
    }
    if (addToRecent) fc.SAVE_RECENT_file(kAppName, kSection, kKey, MainMode.NowFile);
}

}  // namespace

// ---- the canvas window ----------------------------------------------------------------

bool CloseWorkWindow() {
    WORKFrm* work = WORKFrm::instance();
    if (!work) return true;
    // A window already closed waits only for its deletion.
    if (!work->isHidden() && !work->close()) return false;
    delete work;
    return true;
}

void NowFileIsMapName(const std::string& name) {
    State().nowFileIsMapName = true;
    State().mapName = name;
}

// ---- new map ---------------------------------------------------------------------------

void NewMap() {
    if (MainMode.IfChanged != kFalse) {
        MainMode.ShowMsg("文件已改动,请保存后再新建!", MsgOk);
        return;
    }
    NewFrm::ShowForm();
}

// ---- save -------------------------------------------------------------------------------

void SaveFileAs() {
    const std::string name = ShowCmDlg(CmDlgKind::Save, kKvoFilter);
    if (!HasKvoEnding(name)) {
        MainMode.ShowMsg("非法文件名!", MsgOk);
        return;
    }
    utilities::MAP_filecon fc;
    if (fc.FILExit(name) == 1) {
        MainMode.ShowMsg("文件已存在,是否替换？", MsgOkCancel);
        if (MainMode.MsgResult != AnswerOk) {
            EndCommand();
            return;
        }
    }
    if (!WriteDocument(name)) return;
    MainMode.IfChanged = kFalse;
    MainMode.NowFile = name;
    NowFileIsPathAgain();
    SetDocumentCaption(MainMode.NowFile);
    fc.SAVE_RECENT_file(kAppName, kSection, kKey, MainMode.NowFile);
    EndCommand();
}

void SaveFile() {
    utilities::MAP_filecon fc;
    if (NowFileIsPath() && fc.FILExit(MainMode.NowFile) == 1) {
        if (!WriteDocument(MainMode.NowFile)) return;
        MainMode.IfChanged = kFalse;
        EndCommand();
        return;
    }
    SaveFileAs();
}

// ---- open --------------------------------------------------------------------------------

void OpenFile() {
    if (MainMode.IfChanged != kFalse) {
        MainMode.ShowMsg("文件已改动,请保存后再打开新文件!", MsgOk);
        return;
    }
    const std::string name = ShowCmDlg(CmDlgKind::Open, kKvoFilter);
    utilities::MAP_filecon fc;
    if (name.empty() || fc.FILExit(name) != 1) {
        MainMode.ShowMsg("文件不存在！", MsgOk);
        return;
    }
    OpenDocument(name, true);
}

void OpenRecentFile(const std::string& path) {
    if (MainMode.IfChanged != kFalse) {
        MainMode.ShowMsg("文件已改动,请保存后再打开新文件!", MsgOk);
        return;
    }
    utilities::MAP_filecon fc;
    if (path.empty() || fc.FILExit(path) != 1) {
        MainMode.ShowMsg("文件不存在！", MsgOk);
        return;
    }
    // The path is one of the list's entries already: the list stays.
    OpenDocument(path, false);
}

// ---- recent documents ------------------------------------------------------------------

void LoadRecentMenu() {
    utilities::MAP_filecon fc;
    try {
        MainMode.RecentFiles = fc.GET_RECENT_files(kAppName, kSection, kKey);
    } catch (const std::exception&) {
        // A settings store that cannot be read holds no recent documents.
        MainMode.RecentFiles = utilities::RecentList();
    }
    FilesState& s = State();
    s.recentMenu.fill(RecentMenuItem());
    const utilities::RecentList& list = MainMode.RecentFiles;
    if (list.count > 0) {
        s.recentMenu[0].visible = true;
        // Four slots: only the first four entries can be shown.
        for (int32_t i = 1; i <= list.count && kRecentFirst + i <= kRecentLast; ++i) {
            RecentMenuItem& item = s.recentMenu[static_cast<size_t>(i)];
            item.visible = true;
            if (static_cast<size_t>(i) < list.names.size()) item.caption = list.names[static_cast<size_t>(i)];
        }
    }

    MAINFrm* m = MAINFrm::instance();
    if (!m) return;
    for (int32_t index = kRecentFirst; index <= kRecentLast; ++index) {
        auto* action = m->findChild<QAction*>(QStringLiteral("MNFILE_%1").arg(index));
        if (!action) continue;
        const RecentMenuItem& item = s.recentMenu[static_cast<size_t>(index - kRecentFirst)];
        if (index > kRecentFirst) {
            // A "&" in a path is shown, not taken for a shortcut mark.
            action->setText(QString::fromStdString(item.caption).replace(QLatin1Char('&'), QStringLiteral("&&")));
        }
        action->setVisible(item.visible);
    }
}

RecentMenuItem RecentMenu(int32_t index) {
    if (index < kRecentFirst || index > kRecentLast) return RecentMenuItem();
    return State().recentMenu[static_cast<size_t>(index - kRecentFirst)];
}

}  // namespace editor::MainFrmCon
