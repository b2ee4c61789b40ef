/*
 * Lets the user change where one file of the package will be installed: a base, app or sys, plus
 * an optional folder. The dialog works on the entry that Builder.SelFileIndex names, so the caller
 * sets that index and Builder.SelFileName before opening it. The constructor loads the stored
 * place into the controls, and OK writes the edited place back to Project.Files.FilePlaces. Cancel
 * leaves the project as it was.
 */
#include "setup/EditFrm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "QtText.h"
#include "setup/BuilderPage.h"
#include "setup/BuilderState.h"
#include "setup/PackageFormat.h"
#include "setup/PlainName.h"
#include "setup/ProjectInfo.h"
#include "setup/mainMoD.h"

namespace setup {

namespace {

// Index 0 means no selection and entries run from 1 to FileCount, so both ends are checked before
// the index reaches FilePlaces.
bool SelectionValid() { return Builder.SelFileIndex >= 1 && Builder.SelFileIndex <= Project.Info.FileCount; }

}  // namespace

EditFrm::EditFrm(QWidget* parent) : QDialog(parent) {
    SetUpDialog(*this, 6150, 3975, true);
    ScrLb = PlaceLabel(this, "ScrLb", 360, 480, 735, 255, true);
    ScrText = PlaceTextBox(this, "ScrText", 1200, 480, 4335, 270, true);
    InstallPoseLb = PlaceLabel(this, "InstallPoseLb", 360, 1560, 975, 255, true);
    PathCmb = PlaceCombo(this, "PathCmb", 1320, 1560, 1095, 300);
    FolderNameLb = PlaceLabel(this, "FolderNameLb", 2760, 1560, 735, 255, true);
    FolderTxt = PlaceTextBox(this, "FolderTxt", 3600, 1560, 1935, 270, false);
    OkCd = PlaceButton(this, "OkCd", 840, 2760, 1575, 495);
    CancelCd = PlaceButton(this, "CancelCd", 3960, 2760, 1575, 495);
    connect(OkCd, &QPushButton::clicked, this, [this] { OkCd_Click(); });
    connect(CancelCd, &QPushButton::clicked, this, [this] { CancelCd_Click(); });

    mainMoD.CenterForm(*this);
    setWindowTitle(QStringLiteral("编辑"));
    ScrLb->setText(QStringLiteral("源") + QStringLiteral("文件"));
    InstallPoseLb->setText(QStringLiteral("安装") + QStringLiteral("位置"));
    FolderNameLb->setText(QStringLiteral("文件夹"));
    OkCd->setText(QStringLiteral("确定"));
    CancelCd->setText(QStringLiteral("取消"));
    ScrText->setText(QtText(Builder.SelFileName));
    ScrText->setReadOnly(true);
    PathCmb->addItem(QStringLiteral("app"));
    PathCmb->addItem(QStringLiteral("sys"));
    // The combo items must be in before this call, because ShowFilePos picks one by position: 0 is
    // app, 1 is sys.
    ShowFilePos();
}

// However the dialog closes, nothing is selected afterwards.
EditFrm::~EditFrm() { Builder.SelFileIndex = 0; }

void EditFrm::ShowFilePos() {
    if (!SelectionValid()) return;
    const std::string& place = Project.Files.FilePlaces[static_cast<size_t>(Builder.SelFileIndex)];
    PathCmb->setCurrentIndex(PositionInSystem(place) ? 1 : 0);
    std::string folder = PositionRest(place);
    // OK appends a slash of its own, so the stored one is taken off for display.
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    FolderTxt->setText(QtText(folder));
}

void EditFrm::OkCd_Click() {
    const std::string folder = Trimmed(FolderTxt->text());
    if (!folder.empty() && !IsPlainName(folder)) {
        mainMoD.ShowMsg(IllegalCharacterMessage(folder), MsgOk);
        return;
    }
    const QString base = PathCmb->currentText();
    // An empty folder gives the base alone, as in app/, while base sys with folder data is stored
    // as sysdata/.
    if (SelectionValid() && (base == "app" || base == "sys"))
        Project.Files.FilePlaces[static_cast<size_t>(Builder.SelFileIndex)] = base.toStdString() + folder + "/";
    accept();
}

void EditFrm::CancelCd_Click() { reject(); }

}  // namespace setup
