/*
 * Runs the builder page on which the main file and an optional agreement file are chosen or an
 * existing project is opened. Form_Load reads a project named on the command line once, and
 * ShowProject copies the paths from the global Project into the boxes. The browse buttons write
 * straight to Project without a check, so NextCd_Click is the gate: it tests what the boxes hold,
 * stores it and moves on to HelpFileFrm. The Builder state outlives the page and is reset in part
 * when the page closes.
 */
#include "setup/MainExeFrm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include "QtText.h"
#include "platform/files.h"
#include "setup/BuilderState.h"
#include "setup/HelpFileFrm.h"
#include "setup/InstallMd.h"
#include "setup/MAP_filecon.h"
#include "setup/PlainName.h"
#include "setup/ProjectInfo.h"
#include "setup/mainMoD.h"

namespace setup {

namespace {

// Points to the page from its constructor to its destructor and is null otherwise.
MainExeFrm* g_form = nullptr;

// A query that throws, as well as an empty path, counts as no file.
bool IsFile(const std::string& path) {
    try {
        return !path.empty() && platform::files::is_regular_file(path);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

// Accepts an existing regular file whose path the code page can hold and whose derived names can
// all be used. For "/x/app.exe" the names tested are the short name "app.exe", its stem "app" and
// the name of the uninstaller.
bool MainFileAcceptable(const std::string& Path) {
    if (!IsFile(Path) || !CodePageHolds(Path)) return false;
    const std::string name = MAP_filecon().GetFileShortN(Path);
    const std::string stem = WithoutExe(name);
    // The project file is named after the stem: an empty stem gives ".istp",
    // a stem starting with "." a hidden file.
    if (stem.empty() || stem[0] == '.') return false;
    // FirstUnsafeName puts the same three names to the same test when a package is read, so a name
    // let through here alone would give a package that its own reader refuses.
    return IsPlainName(name) && IsPlainName(stem) && IsPlainName(UninstallerName(Path));
}

MainExeFrm* MainExeFrm::instance() { return g_form; }

MainExeFrm* MainExeFrm::ShowForm() {
    // The constructor enters the new page in g_form, which the next line relies on.
    if (!g_form) new MainExeFrm;
    g_form->show();
    return g_form;
}

MainExeFrm::MainExeFrm() : BuilderPage(6480, 3855) {
    g_form = this;
    MainLb = PlaceLabel(this, "MainLb", 240, 645, 855, 255, false);
    mainTxt = PlaceTextBox(this, "mainTxt", 1200, 645, 3855, 270, true);
    mainFileCd = PlaceButton(this, "mainFileCd", 5160, 600, 1095, 280);
    AgreementLb = PlaceLabel(this, "AgreementLb", 240, 1605, 855, 255, false);
    LicenseTxt = PlaceTextBox(this, "LicenseTxt", 1200, 1605, 3855, 270, true);
    LicenseCd = PlaceButton(this, "LicenseCd", 5160, 1605, 1095, 280);
    OpenCd = PlaceButton(this, "OpenCd", 360, 2520, 1695, 615);
    NextCd = PlaceButton(this, "NextCd", 2400, 2520, 1695, 615);
    CancelCd = PlaceButton(this, "CancelCd", 4440, 2520, 1695, 615);
    connect(mainFileCd, &QPushButton::clicked, this, [this] { mainFileCd_Click(); });
    connect(LicenseCd, &QPushButton::clicked, this, [this] { LicenseCd_Click(); });
    connect(OpenCd, &QPushButton::clicked, this, [this] { OpenCd_Click(); });
    connect(NextCd, &QPushButton::clicked, this, [this] { NextCd_Click(); });
    connect(CancelCd, &QPushButton::clicked, this, [this] { CancelCd_Click(); });
    Form_Load();
}

MainExeFrm::~MainExeFrm() {
    if (g_form == this) g_form = nullptr;
}

void MainExeFrm::Form_Load() {
    mainMoD.CenterForm(*this);
    setWindowTitle(QStringLiteral("安装") + QStringLiteral("主要") + QStringLiteral("文件"));
    MainLb->setText(QStringLiteral("主要") + QStringLiteral("文件"));
    AgreementLb->setText(QStringLiteral("协议") + QStringLiteral("文件"));
    mainFileCd->setText(QStringLiteral("浏览......"));
    LicenseCd->setText(QStringLiteral("浏览......"));
    OpenCd->setText(QStringLiteral("打开") + QStringLiteral("文件"));
    NextCd->setText(QStringLiteral("下一步"));
    CancelCd->setText(QStringLiteral("取消"));
    // The flag sits in Builder and not in the page, because a page made anew would otherwise read
    // the project again and overwrite what was edited since.
    if (!mainMoD.CmdLine.empty() && !Builder.CmdLineOpened) {
        Builder.CmdLineOpened = true;
        InstallMd::ReadInfo(mainMoD.CmdLine);
    }
    // Comes after ReadInfo, so the boxes show the project that was just read.
    ShowProject();
    changing_ = false;
}

void MainExeFrm::ShowProject() {
    // Without a main file both boxes keep what they show, the agreement included.
    if (Project.Info.MainFile.empty()) return;
    mainTxt->setText(QtText(Project.Info.MainFile));
    LicenseTxt->setText(QtText(Project.Info.AgreementFile));
}

void MainExeFrm::mainFileCd_Click() {
    const std::string chosen = ChooseFileToOpen(this, "All File", "*");
    // Stored unchecked and even when empty, so an empty result clears the earlier path. The tests
    // wait until NextCd_Click.
    Project.Info.MainFile = chosen;
    mainTxt->setText(QtText(chosen));
}

void MainExeFrm::LicenseCd_Click() {
    const std::string chosen = ChooseFileToOpen(this, "Text Files (*.txt)", "*.txt");
    Project.Info.AgreementFile = chosen;
    LicenseTxt->setText(QtText(chosen));
}

void MainExeFrm::OpenCd_Click() {
    const std::string chosen = ChooseFileToOpen(this, "istp Files (*.istp)", "*.istp");
    // Here an empty result keeps the open project, unlike at the two browse buttons.
    if (chosen.empty()) return;
    InstallMd::ReadInfo(chosen);
    ShowProject();
}

void MainExeFrm::NextCd_Click() {
    // What the boxes show is what the project gets, typed or chosen; a path
    // that cannot serve changes nothing.
    const std::string main = Trimmed(mainTxt->text());
    const std::string agreement = Trimmed(LicenseTxt->text());
    // The same text is tested and stored, so a path typed by hand meets the same rules as a chosen
    // one.
    if (!MainFileAcceptable(main)) {
        mainMoD.ShowMsg(std::string("主要") + "文件" + "错误", MsgOk);
        return;
    }
    // The agreement is optional, so an empty box passes. Otherwise it needs an existing file, a
    // path that the code page holds and a plain short name.
    if (!agreement.empty() && (!IsFile(agreement) || !CodePageHolds(agreement) ||
                               !IsPlainName(MAP_filecon().GetFileShortN(agreement)))) {
        mainMoD.ShowMsg(std::string("协议") + "文件" + "错误", MsgOk);
        return;
    }
    Project.Info.MainFile = main;
    Project.Info.AgreementFile = agreement;
    // The next page is handed over as a callback, which leaves the moment of opening it to
    // LeaveFor.
    LeaveFor([] { HelpFileFrm::ShowForm(); });
}

void MainExeFrm::CancelCd_Click() { AskToClose(); }

// The file lists count from 1, so 0 points at no file.
void MainExeFrm::PageClosed() { Builder.SelFileIndex = 0; }

}  // namespace setup
