/*
 * Shows the page that lists the additional files of the package and lets the user add, delete or
 * edit them. Selecting a row puts its path and 1-based number into Builder.SelFileName and
 * Builder.SelFileIndex, which Delete, Edit and the EditFrm dialog then read. Once such an action
 * is done, the index returns to 0 and the list is refilled from Project.Files.FilePaths. Deleting
 * a file can also remove shortcuts from Project.Info, since those refer to files by path.
 */
#include "setup/HelpFileFrm.h"

#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include "QtText.h"
#include "setup/BuilderState.h"
#include "setup/CompileMd.h"
#include "setup/EditFrm.h"
#include "setup/GroupFrm.h"
#include "setup/InstallMd.h"
#include "setup/MainExeFrm.h"
#include "setup/ProjectInfo.h"
#include "setup/RunFrm.h"
#include "setup/mainMoD.h"

namespace setup {

namespace {

HelpFileFrm* g_form = nullptr;

// Turns an int32_t counter into a table index; i must not be negative, or it would wrap to a huge
// number.
size_t At(int32_t i) { return static_cast<size_t>(i); }

}  // namespace

HelpFileFrm* HelpFileFrm::instance() { return g_form; }

HelpFileFrm* HelpFileFrm::ShowForm() {
    // The constructor registers the new page in g_form, so the pointer is set by the time show()
    // is called.
    if (!g_form) new HelpFileFrm;
    g_form->show();
    return g_form;
}

HelpFileFrm::HelpFileFrm() : BuilderPage(7680, 6015) {
    g_form = this;
    LstFile = PlaceList(this, "LstFile", 240, 360, 6015, 4020);
    AddCd = PlaceButton(this, "AddCd", 6360, 840, 1095, 375);
    DelCd = PlaceButton(this, "DelCd", 6360, 1680, 1095, 375);
    EditCd = PlaceButton(this, "EditCd", 6360, 2520, 1095, 375);
    NextCd = PlaceButton(this, "NextCd", 960, 4920, 1575, 615);
    BackCd = PlaceButton(this, "BackCd", 3000, 4920, 1575, 615);
    CloseCd = PlaceButton(this, "CloseCd", 5040, 4920, 1695, 615);
    connect(LstFile, &QListWidget::itemSelectionChanged, this, [this] { LstFile_Click(); });
    connect(AddCd, &QPushButton::clicked, this, [this] { AddCd_Click(); });
    connect(DelCd, &QPushButton::clicked, this, [this] { DelCd_Click(); });
    connect(EditCd, &QPushButton::clicked, this, [this] { EditCd_Click(); });
    connect(NextCd, &QPushButton::clicked, this, [this] { NextCd_Click(); });
    connect(BackCd, &QPushButton::clicked, this, [this] { BackCd_Click(); });
    connect(CloseCd, &QPushButton::clicked, this, [this] { CloseCd_Click(); });
    Form_Load();
}

HelpFileFrm::~HelpFileFrm() {
    if (g_form == this) g_form = nullptr;
}

void HelpFileFrm::Form_Load() {
    mainMoD.CenterForm(*this);
    setWindowTitle(QStringLiteral("辅助") + QStringLiteral("文件"));
    AddCd->setText(QStringLiteral("新增") + QStringLiteral("文件"));
    DelCd->setText(QStringLiteral("删除") + QStringLiteral("文件"));
    EditCd->setText(QStringLiteral("编辑") + QStringLiteral("文件"));
    NextCd->setText(QStringLiteral("下一步"));
    BackCd->setText(QStringLiteral("返回上一步"));
    CloseCd->setText(QStringLiteral("关闭"));
    FillFileList();
    SetButtons();
    changing_ = false;
}

void HelpFileFrm::FillFileList() {
    // Signals are held back so that clearing the rows does not run LstFile_Click and overwrite the
    // selection in Builder.
    const QSignalBlocker quiet(LstFile);
    LstFile->clear();
    for (int32_t i = 1; i <= Project.Info.FileCount; ++i) LstFile->addItem(QtText(Project.Files.FilePaths[At(i)]));
}

void HelpFileFrm::GetSelFile() {
    const QList<QListWidgetItem*> selected = LstFile->selectedItems();
    if (selected.isEmpty()) {
        Builder.SelFileName.clear();
        Builder.SelFileIndex = 0;
        return;
    }
    Builder.SelFileName = Trimmed(selected.first()->text());
    // Row 0 is file 1, as the project tables are counted from 1.
    Builder.SelFileIndex = LstFile->row(selected.first()) + 1;
}

void HelpFileFrm::SetButtons() {
    DelCd->setEnabled(Builder.SelFileIndex > 0);
    EditCd->setEnabled(Builder.SelFileIndex > 0);
}

void HelpFileFrm::LstFile_Click() {
    GetSelFile();
    SetButtons();
}

void HelpFileFrm::AddCd_Click() {
    // A cancelled dialog gives the empty text, which the table ignores.
    CompileMd::AddFile(ChooseFileToOpen(this, "ALL FILE", "*"));
    Builder.SelFileIndex = 0;
    SetButtons();
    FillFileList();
}

void HelpFileFrm::DelCd_Click() {
    // Other handlers reset only the index, so SelFileName may still hold an earlier path; a name
    // alone does not prove a selection.
    if (Builder.SelFileName.empty() || Builder.SelFileIndex == 0) return;
    const std::string path = Builder.SelFileName;
    CompileMd::DelFile(path);
    // A shortcut to a file that is no longer in the package would have
    // nothing to open.
    std::string dropped;
    // If the same path is still listed under another entry, its shortcuts still have a file to
    // open and are kept.
    if (InstallMd::FindFileIndex(path) == 0) {
        ProjectInfo& info = Project.Info;
        // Counting down keeps a removal from shifting entries that are still to be checked.
        for (int32_t i = info.LinkCount; i >= 1; --i) {
            if (info.LinkTargets[At(i)] != path) continue;
            // The name is read before its entry goes, and put in front because the loop runs
            // backwards: hits at 5 (B) and then 2 (A) give A、B.
            dropped = info.LinkNames[At(i)] + (dropped.empty() ? "" : "、") + dropped;
            CompileMd::DelLinkEntry(i);
        }
    }
    FillFileList();
    Builder.SelFileIndex = 0;
    SetButtons();
    if (!dropped.empty()) mainMoD.ShowMsg("已删除指向该文件的快捷方式:" + dropped, MsgOk);
}

void HelpFileFrm::EditCd_Click() {
    if (Builder.SelFileName.empty() || Builder.SelFileIndex == 0) return;
    {
        // The dialog reads SelFileIndex when it opens and again on OK, so the index is reset only
        // after it has closed.
        EditFrm dialog(this);
        dialog.exec();
    }
    Builder.SelFileIndex = 0;
    SetButtons();
    FillFileList();
}

void HelpFileFrm::BackCd_Click() {
    LeaveFor([] { MainExeFrm::ShowForm(); });
}

void HelpFileFrm::NextCd_Click() {
    // Shortcut targets are looked up among the package files, so with none listed the group page
    // is skipped.
    if (Project.Info.FileCount > 0)
        LeaveFor([] { GroupFrm::ShowForm(); });
    else
        LeaveFor([] { RunFrm::ShowForm(); });
}

void HelpFileFrm::CloseCd_Click() { AskToClose(); }

void HelpFileFrm::PageClosed() { Builder.SelFileIndex = 0; }

}  // namespace setup
