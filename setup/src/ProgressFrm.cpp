/*
 * Shows the page that runs an installation or a removal, lists its progress and then ends the
 * program. mainMoD.RunMode decides which of the two it is, both for the layout and for the run.
 * RunCd_Click takes state_ from Ready to Running, calls InstallAll or UnInstallAll with a sink
 * that adds lines to the list, and passes the outcome to Finish, which sets Done. The close paths
 * read state_ to refuse, ask or end at once.
 */
#include "setup/ProgressFrm.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <exception>

#include "PageLayout.h"
#include "QtText.h"
#include "platform/events.h"
#include "platform/files.h"
#include "setup/CommonDialogMd.h"
#include "setup/InstallMd.h"
#include "setup/LicenseFrm.h"
#include "setup/MAP_filecon.h"
#include "setup/PageDriver.h"
#include "setup/PageLog.h"
#include "setup/UnInstallMd.h"
#include "setup/WelcomeFrm.h"
#include "setup/mainMoD.h"

namespace setup {

namespace {

// The living page, or null. The constructor sets it and the destructor clears it, since the page
// deletes itself once closed.
ProgressFrm* g_form = nullptr;

bool Installer() { return mainMoD.RunMode == RoleInstaller; }

void TargetError() { mainMoD.ShowMsg(std::string("目标") + "位置" + "错误", MsgOk); }

// True when a file can be made in the folder (ending in "/").
bool CanWriteIn(const std::string& folder) {
    // The process id keeps the probes of two running copies apart: process 4711 writes
    // ".pakvell-4711.probe".
    const std::string probe =
        folder + ".pakvell-" + std::to_string(QCoreApplication::applicationPid()) + ".probe";
    try {
        platform::files::write_file_with_mode(probe, "", 0600);
    } catch (const std::exception&) {
        return false;
    }
    platform::files::delete_file(probe);
    return true;
}

}  // namespace

ProgressFrm* ProgressFrm::instance() { return g_form; }

ProgressFrm* ProgressFrm::ShowForm() {
    // The constructor stores the new page in g_form, so the pointer is set for the next line.
    if (!g_form) new ProgressFrm;
    g_form->show();
    return g_form;
}

ProgressFrm::ProgressFrm(QWidget* parent) : QDialog(parent) {
    g_form = this;
    PreparePage(*this, 8070, 5955);

    DestTxt = new QLineEdit(this);
    DestTxt->setObjectName("DestTxt");
    DestTxt->setAlignment(Qt::AlignCenter);
    DestTxt->setGeometry(TwipsRect(240, 240, 5895, 375));
    DestCd = new QPushButton(this);
    DestCd->setObjectName("DestCd");
    DestCd->setGeometry(TwipsRect(6120, 240, 1695, 375));
    LstFile = new QListWidget(this);
    LstFile->setObjectName("LstFile");
    LstFile->setGeometry(TwipsRect(240, 840, 7575, 3840));
    RunCd = new QPushButton(this);
    RunCd->setObjectName("RunCd");
    RunCd->setGeometry(TwipsRect(1440, 5040, 1575, 615));
    CloseCd = new QPushButton(this);
    CloseCd->setObjectName("CloseCd");
    CloseCd->setGeometry(TwipsRect(4800, 5040, 1575, 615));
    // In a QDialog, Enter in the text box would otherwise press one of these buttons and could
    // start the run.
    for (QPushButton* b : {DestCd, RunCd, CloseCd}) b->setAutoDefault(false);

    connect(DestCd, &QPushButton::clicked, this, [this] { DestCd_Click(); });
    connect(RunCd, &QPushButton::clicked, this, [this] { RunCd_Click(); });
    connect(CloseCd, &QPushButton::clicked, this, [this] { CloseCd_Click(); });

    Form_Load();
}

ProgressFrm::~ProgressFrm() {
    if (g_form == this) g_form = nullptr;
}

void ProgressFrm::Form_Load() {
    mainMoD.CenterForm(*this);
    setWindowTitle(QStringLiteral("文件") + QStringLiteral("编辑生成"));
    RunCd->setText(QStringLiteral("安装"));
    DestCd->setText(QStringLiteral("浏览......"));
    if (mainMoD.RunMode == RoleUninstaller) {
        DestTxt->hide();
        DestCd->hide();
        // The list takes over the row of the hidden target controls: its top moves from 840 to 240
        // twips and it grows by 440.
        LstFile->setGeometry(TwipsRect(240, 240, 7575, 3840 + 440));
        setWindowTitle(QStringLiteral("删除") + QStringLiteral("文件"));
        RunCd->setText(QStringLiteral("卸载"));
    }
    CloseCd->setText(QStringLiteral("关闭"));
}

void ProgressFrm::DestCd_Click() {
    std::string folder;
    CommonDialogMd.BrowseFolder(0, folder, "请选择文件夹：", 1, 0);
    std::string chosen = mainMoD.TrimStr(CommonDialogMd.TargetFolder);
    // An empty choice becomes "/", which RunCd_Click then turns down as shorter than three
    // characters.
    if (chosen.empty() || chosen.back() != '/') chosen += '/';
    DestTxt->setText(QtText(chosen));
}

bool ProgressFrm::PrepareTarget(const std::string& T) {
    try {
        // Every level of the path that is there must be a folder, and the
        // deepest of them must take new files: the run then makes the
        // missing levels before it writes anything.
        std::string deepest = "/";
        // Starts after the root slash and sees only levels followed by a slash, so T must end in
        // "/". With "/opt/app/" where only "/opt" is there, deepest becomes "/opt/", "/opt/app"
        // ends the loop, and the probe is made in "/opt/".
        for (size_t slash = T.find('/', 1); slash != std::string::npos; slash = T.find('/', slash + 1)) {
            const std::string level = T.substr(0, slash);
            if (platform::files::is_folder(level)) {
                deepest = level + "/";
                continue;
            }
            if (platform::files::exists(level)) {
                TargetError();
                return false;
            }
            break;
        }
        if (!CanWriteIn(deepest)) {
            TargetError();
            return false;
        }
    } catch (const std::exception&) {
        TargetError();
        return false;
    }
    return true;
}

void ProgressFrm::AddLine(const std::string& line) {
    LstFile->addItem(QtText(line));
    LstFile->scrollToBottom();
}

void ProgressFrm::RunCd_Click() {
    // Lets one run through for the life of the page; neither Running nor Done leads back to Ready.
    if (state_ != State::Ready) return;
    const InstallMd::ListSink list = [this](const std::string& line) { AddLine(line); };
    if (Installer()) {
        std::string T = mainMoD.TrimStr(DestTxt->text().toStdString());
        MAP_filecon fc;
        // Only a full path names one place whatever the folder the package
        // was started from.
        if (T.size() < 3 || T.front() != '/' || fc.FILExit(T) == FileFound) {
            TargetError();
            return;
        }
        // PrepareTarget needs the final slash to look at the last level too.
        if (T.back() != '/') T += '/';
        if (!PrepareTarget(T)) return;
        // Set only after the checks, so a refused target leaves the page Ready for another try.
        state_ = State::Running;
        CloseCd->setEnabled(false);
        RunCd->setEnabled(false);
        InstallMd::InstallReport report;
        {
            // Lives just for this block, so it is gone before Finish opens the close button.
            platform::events::InputBlocker blocker;
            report = InstallMd::InstallAll(T, list);
        }
        // A component whose registration went wrong is named in the list.
        for (const std::string& f : report.failedRegistrations) AddLine("文件正在使用或文件错误:" + f);
        // A failed registration counts as a failed run even when report.ok is true, which keeps
        // the package file from being deleted on closing.
        Finish(report.ok && report.failedRegistrations.empty());
    } else {
        state_ = State::Running;
        CloseCd->setEnabled(false);
        RunCd->setEnabled(false);
        UnInstallMd::UninstallReport report;
        {
            platform::events::InputBlocker blocker;
            report = UnInstallMd::UnInstallAll(list);
        }
        // Each step that failed stays in the list once its message is gone.
        for (const std::string& f : report.failures) AddLine(f);
        Finish(report.ok);
    }
}

void ProgressFrm::Finish(bool ok) {
    // Kept for CloseCd_Click, which deletes the program's own file only when this is true.
    succeeded_ = ok;
    state_ = State::Done;
    CloseCd->setText(QStringLiteral("完成"));
    CloseCd->setEnabled(true);
    RunCd->setEnabled(false);
}

void ProgressFrm::CloseCd_Click() {
    if (state_ == State::Running) return;
    if (state_ == State::Done) {
        // The program's own file goes only after a run that did everything:
        // a package whose install failed can be run again, an uninstaller
        // that left something behind too.
        if (succeeded_) UnInstallMd::SelfDelete(mainMoD.OwnPath);
        // Set before EndProgram, so that a closeEvent it brings about does not call EndProgram a
        // second time.
        ending_ = true;
        if (mainMoD.EndProgram) mainMoD.EndProgram();
        return;
    }
    if (mainMoD.ShowMsg(std::string("确定") + "关闭" + "吗？", MsgOkCancel) == AnswerOk) {
        ending_ = true;
        if (mainMoD.EndProgram) mainMoD.EndProgram();
    }
}

// Escape reaches a QDialog as reject. Sending it on to close() takes it through closeEvent, which
// refuses during a run.
void ProgressFrm::reject() { close(); }

void ProgressFrm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    NotePageShown("ProgressFrm", windowTitle().toStdString(), RunCd->text().toStdString());
    PageShown(*this);
}

void ProgressFrm::closeEvent(QCloseEvent* event) {
    // A run is never cut off in the middle of a write.
    if (state_ == State::Running) {
        event->ignore();
        return;
    }
    event->accept();
    // Closing by the title bar ends the program as well, without the question that CloseCd_Click
    // asks.
    if (!ending_ && mainMoD.EndProgram) mainMoD.EndProgram();
}

// Fills the shared route table with this program's pages, so callers can open them without knowing
// their classes. It has to run before a route is used.
void SetInstallerRoutes() {
    PageRoutes& r = Routes();
    r.LoadPackageInfo = [](const std::string& Path) { return InstallMd::LoadPackageInfo(Path); };
    r.ShowLicenseFrm = [] { LicenseFrm::ShowForm(); };
    r.ShowProgressFrm = [] { ProgressFrm::ShowForm(); };
}

}  // namespace setup
