/*
 * Adds a shortcut to the project or edits one, as Builder.SelLinkIndex says: 0 means a new one,
 * and a number from 1 to LinkCount names the one to edit. The index has to be set before the
 * dialog is built, since the constructor takes the title and the contents from it. OkCd_Click
 * checks the name and passes the change to CompileMd. Each way of closing through the two buttons
 * puts the index back to 0, so the next dialog starts as a new shortcut.
 */
#include "setup/NewProgrameFrm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "QtText.h"
#include "setup/BuilderPage.h"
#include "setup/BuilderState.h"
#include "setup/CompileMd.h"
#include "setup/MAP_filecon.h"
#include "setup/PlainName.h"
#include "setup/ProjectInfo.h"
#include "setup/mainMoD.h"

namespace setup {

namespace {

size_t At(int32_t i) { return static_cast<size_t>(i); }

// True when another shortcut of the group would have the name `name`: one
// of the project's other than shortcut `self`, or one of the two that every
// installation makes for the main program and its uninstaller.
bool NameTaken(const std::string& name, int32_t self) {
    const ProjectInfo& info = Project.Info;
    // For a new shortcut self is 0, which matches no position, so it is compared with the whole
    // list.
    for (int32_t i = 1; i <= info.LinkCount; ++i)
        if (i != self && info.LinkNames[At(i)] == name) return true;
    // Without a main file the two names made for it do not exist yet.
    if (info.MainFile.empty()) return false;
    return name == WithoutExe(MAP_filecon().GetFileShortN(info.MainFile)) || name == UninstallerName(info.MainFile);
}

}  // namespace

NewProgrameFrm::NewProgrameFrm(QWidget* parent) : QDialog(parent) {
    SetUpDialog(*this, 4680, 2745, true);
    ProgrameLb = PlaceLabel(this, "ProgrameLb", 120, 360, 855, 255, false);
    ProgrameTxt = PlaceTextBox(this, "ProgrameTxt", 1080, 360, 3135, 270, true);
    ScrFileLb = PlaceLabel(this, "ScrFileLb", 120, 1080, 975, 255, false);
    ScrFileCmb = PlaceCombo(this, "ScrFileCmb", 1080, 960, 3135, 300);
    OkCd = PlaceButton(this, "OkCd", 480, 1800, 1575, 375);
    CancelCd = PlaceButton(this, "CancelCd", 2640, 1800, 1575, 375);
    connect(OkCd, &QPushButton::clicked, this, [this] { OkCd_Click(); });
    connect(CancelCd, &QPushButton::clicked, this, [this] { CancelCd_Click(); });

    mainMoD.CenterForm(*this);
    setWindowTitle(Builder.SelLinkIndex == 0 ? QStringLiteral("新建快捷方式") : QStringLiteral("编辑快捷方式"));
    ProgrameLb->setText(QStringLiteral("快捷方式"));
    ScrFileLb->setText(QStringLiteral("目标") + QStringLiteral("文件"));
    OkCd->setText(QStringLiteral("确定"));
    CancelCd->setText(QStringLiteral("取消"));
    FillLinkInfo();
}

void NewProgrameFrm::FillLinkInfo() {
    const ProjectInfo& info = Project.Info;
    ScrFileCmb->clear();
    for (int32_t i = 1; i <= info.FileCount; ++i) ScrFileCmb->addItem(QtText(Project.Files.FilePaths[At(i)]));
    // Qt selects the first item added to an empty box. Undoing that keeps a file the user did not
    // pick from becoming the target.
    ScrFileCmb->setCurrentIndex(-1);
    ScrFileCmb->setEditText(QString());
    const int32_t k = Builder.SelLinkIndex;
    // Covers the 0 of a new shortcut as well as an index beyond the list; both start with an empty
    // name and no target.
    if (k < 1 || k > info.LinkCount) {
        ProgrameTxt->clear();
        return;
    }
    ProgrameTxt->setText(QtText(info.LinkNames[At(k)]));
    // Case counts, because "/a/Run" and "/a/run" can be two different files.
    const int line = ScrFileCmb->findText(QtText(info.LinkTargets[At(k)]), Qt::MatchExactly | Qt::MatchCaseSensitive);
    ScrFileCmb->setCurrentIndex(line);
    // The target may have been taken off the file list since. The box then stays blank, and
    // confirming without a new choice leaves the shortcut unchanged.
    if (line < 0) ScrFileCmb->setEditText(QString());
}

void NewProgrameFrm::OkCd_Click() {
    const int line = ScrFileCmb->currentIndex();
    // A typed text is no target: only a line of the list is.
    if (line < 0 || ScrFileCmb->currentText() != ScrFileCmb->itemText(line)) {
        // The dialog still closes as accepted here, but no shortcut is added or changed.
        Builder.SelLinkIndex = 0;
        accept();
        return;
    }
    const std::string target = Trimmed(ScrFileCmb->itemText(line));
    const std::string name = Trimmed(ProgrameTxt->text());
    // An empty name also closes the dialog without touching the list.
    if (!name.empty()) {
        if (!IsPlainName(name)) {
            mainMoD.ShowMsg(IllegalCharacterMessage(name), MsgOk);
            return;
        }
        // Passing the index of the edited shortcut lets it keep its own name.
        if (NameTaken(name, Builder.SelLinkIndex)) {
            mainMoD.ShowMsg("快捷方式名称重复:" + name, MsgOk);
            return;
        }
        if (Builder.SelLinkIndex == 0)
            CompileMd::AddLinkEntry(target, name);
        else
            CompileMd::EditLinkEntry(Builder.SelLinkIndex, target, name);
    }
    // Reset after the entry is stored. The early returns above leave the index alone, so after a
    // message the user still edits the same shortcut.
    Builder.SelLinkIndex = 0;
    accept();
}

void NewProgrameFrm::CancelCd_Click() {
    Builder.SelLinkIndex = 0;
    reject();
}

}  // namespace setup
