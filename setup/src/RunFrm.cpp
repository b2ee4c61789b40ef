/*
 * Shows the page that takes the package's file name and builds the package. RunCd_Click completes
 * the name, has MakeFolders create the folders, calls CompileMd::BuildPackage and, after a good
 * build, stores the project in an .istp file in the same folder. While the build runs, building_
 * makes MayClose refuse and the buttons are disabled. A failed build opens them again, and a good
 * one leaves just CloseCd, which then ends the program.
 */
#include "setup/RunFrm.h"

#include <QLineEdit>
#include <QPushButton>
#include <cctype>

#include "QtText.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "setup/CommonDialogMd.h"
#include "setup/CompileMd.h"
#include "setup/GroupFrm.h"
#include "setup/HelpFileFrm.h"
#include "setup/InstallMd.h"
#include "setup/MAP_filecon.h"
#include "setup/ProjectInfo.h"
#include "setup/mainMoD.h"

namespace setup {

namespace {

// Set by the constructor and cleared by the destructor, so ShowForm reuses a living page and makes
// a new one otherwise.
RunFrm* g_form = nullptr;

std::string Upper(std::string s) {
    // toupper is undefined for negative values, which the bytes of UTF-8 text can be as plain
    // char.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The ending must be given in capitals, since only s is raised.
bool EndsInUpper(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && Upper(s.substr(s.size() - end.size())) == end;
}

void InUse(const std::string& path) {
    mainMoD.ShowMsg("文件正在使用或文件错误:" + MAP_filecon().GetFileShortN(path), MsgOk);
}

// A lookup that throws counts as no folder, so MakeFolders can report the path instead of passing
// the exception on.
bool IsFolder(const std::string& path) {
    try {
        return platform::files::is_folder(path);
    } catch (const std::exception&) {
        return false;
    }
}

// Makes the folders of the package file Out; false after the message when
// Out names no folder or one of its folders cannot be made.
bool MakeFolders(const std::string& Out) {
    const std::string folder = MAP_filecon().GetFilePath(Out);
    if (folder.empty() || folder[0] != '/') {
        InUse(Out);
        return false;
    }
    // Success is judged by looking for the folder afterwards, not by this call.
    mainMoD.CreatePathFolders(folder);
    if (IsFolder(folder)) return true;
    // The first level that is no folder, for the message.
    for (size_t at = folder.find('/', 1); at != std::string::npos; at = folder.find('/', at + 1)) {
        // For "/a/b/c/" this tries "/a", "/a/b" and "/a/b/c", and names the first that fails.
        if (!IsFolder(folder.substr(0, at))) {
            InUse(folder.substr(0, at));
            return false;
        }
    }
    InUse(folder);
    return false;
}

}  // namespace

std::string ProjectFileFor(const std::string& Folder, const std::string& MainFile) {
    return Folder + WithoutExe(MAP_filecon().GetFileShortN(MainFile)) + ".istp";
}

RunFrm* RunFrm::instance() { return g_form; }

RunFrm* RunFrm::ShowForm() {
    if (!g_form) new RunFrm;
    g_form->show();
    return g_form;
}

RunFrm::RunFrm() : BuilderPage(6285, 2715) {
    g_form = this;
    InstallTxt = PlaceTextBox(this, "InstallTxt", 120, 480, 4575, 375, true);
    DestCd = PlaceButton(this, "DestCd", 4680, 480, 1455, 375);
    RunCd = PlaceButton(this, "RunCd", 480, 1440, 1575, 615);
    BackCd = PlaceButton(this, "BackCd", 2280, 1440, 1575, 615);
    CloseCd = PlaceButton(this, "CloseCd", 4080, 1440, 1575, 615);
    connect(DestCd, &QPushButton::clicked, this, [this] { DestCd_Click(); });
    connect(RunCd, &QPushButton::clicked, this, [this] { RunCd_Click(); });
    connect(BackCd, &QPushButton::clicked, this, [this] { BackCd_Click(); });
    connect(CloseCd, &QPushButton::clicked, this, [this] { CloseCd_Click(); });
    // Last, because it sets the captions of the buttons made above.
    Form_Load();
}

RunFrm::~RunFrm() {
    if (g_form == this) g_form = nullptr;
}

void RunFrm::Form_Load() {
    mainMoD.CenterForm(*this);
    setWindowTitle(QStringLiteral("安装") + QStringLiteral("文件") + QStringLiteral("位置"));
    DestCd->setText(QStringLiteral("安装") + QStringLiteral("文件") + QStringLiteral("位置"));
    RunCd->setText(QStringLiteral("编辑生成"));
    BackCd->setText(QStringLiteral("返回上一步"));
    CloseCd->setText(QStringLiteral("关闭"));
    changing_ = false;
}

void RunFrm::DestCd_Click() {
    std::string name;
    // The null characters are added one at a time, as a single literal with them inside would be
    // cut at the first.
    CommonDialogMd.ShowSave(OwnerOf(this), name, "保存：", std::string("exe Files (*.exe)") + '\0' + "*.exe" + '\0', 0,
                            "", 6);
    InstallTxt->setText(QtText(mainMoD.TrimStr(CommonDialogMd.LastSaveFile)));
}

void RunFrm::RunCd_Click() {
    MAP_filecon fc;
    std::string Out = Trimmed(InstallTxt->text());
    if (Out.empty()) return;
    // The case does not matter: "tool" becomes "tool.exe", while "tool.EXE" stays as it is.
    if (!EndsInUpper(fc.GetFileShortN(Out), "EXE")) Out += ".exe";
    // Leaves quietly when there is no real name before the ending, as with ".exe" or "exe".
    // Characters are counted, not bytes.
    if (platform::codepage::to_u32(fc.GetFileShortN(Out)).size() <= 4) return;
    InstallTxt->setText(QtText(Out));
    if (!MakeFolders(Out)) return;

    // Set before the build, so that a close request handled during it is refused.
    building_ = true;
    RunCd->setEnabled(false);
    CloseCd->setEnabled(false);
    BackCd->setEnabled(false);
    // A name ending in "exe" without its dot gets the ".exe" and no project file.
    const bool dotted = EndsInUpper(Out, ".EXE");
    // "/out/toolexe" passes the earlier test for "EXE" without a dot and becomes
    // "/out/toolexe.exe" here.
    const std::string target = dotted ? Out : Out + ".exe";
    const bool built = CompileMd::BuildPackage(target);
    if (built && dotted) {
        // Named after the main file, not the package: two packages of one main file built into the
        // same folder share one project file.
        const std::string projectFile = ProjectFileFor(fc.GetFilePath(Out), Project.Info.MainFile);
        // An empty result is taken as a failed write. It brings up a message, but the package
        // still counts as built.
        if (InstallMd::WriteInfo(projectFile).empty()) InUse(projectFile);
    }
    building_ = false;
    if (built) {
        LastOut = target;
        CloseCd->setText(QStringLiteral("完成"));
        CloseCd->setEnabled(true);
        return;
    }
    RunCd->setEnabled(true);
    BackCd->setEnabled(true);
    CloseCd->setEnabled(true);
}

void RunFrm::BackCd_Click() {
    // Goes back to the shortcut page only when there is a group with links; otherwise to the help
    // file page.
    if (!Project.Info.GroupName.empty() && Project.Info.LinkCount > 0)
        LeaveFor([] { GroupFrm::ShowForm(); });
    else
        LeaveFor([] { HelpFileFrm::ShowForm(); });
}

void RunFrm::CloseCd_Click() {
    // The caption doubles as the state: RunCd_Click sets this text only after a good build, so
    // changing it there means changing it here.
    if (CloseCd->text() == QStringLiteral("完成")) {
        if (mainMoD.EndProgram) mainMoD.EndProgram();
        return;
    }
    AskToClose();
}

bool RunFrm::MayClose() {
    // Refusing comes first, so EndProgram is not called in the middle of a build.
    if (building_) return false;
    if (mainMoD.EndProgram) mainMoD.EndProgram();
    return true;
}

}  // namespace setup
