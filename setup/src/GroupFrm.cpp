/*
 * Shows the page on which the user names the program group and keeps its list of shortcuts. The
 * list mirrors Project.Info.LinkNames, with Builder.SelLinkIndex as the selected entry, counted
 * from 1, and 0 for none. A completed add, edit or delete clears that index, updates the buttons
 * and refills the list. The group name stays in its text box until Back or Next checks and stores
 * it and then moves to the neighbouring page.
 */
#include "setup/GroupFrm.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include "QtText.h"
#include "setup/BuilderState.h"
#include "setup/CompileMd.h"
#include "setup/HelpFileFrm.h"
#include "setup/LinkFrm.h"
#include "setup/NewProgrameFrm.h"
#include "setup/PlainName.h"
#include "setup/ProjectInfo.h"
#include "setup/RunFrm.h"
#include "setup/mainMoD.h"

namespace setup {

namespace {

// The current page, set by the constructor and cleared by the destructor, so that a later ShowForm
// builds a new one.
GroupFrm* g_form = nullptr;

}  // namespace

GroupFrm* GroupFrm::instance() { return g_form; }

GroupFrm* GroupFrm::ShowForm() {
    // The pointer from new can be dropped here because the constructor stores it in g_form.
    if (!g_form) new GroupFrm;
    g_form->show();
    return g_form;
}

GroupFrm::GroupFrm() : BuilderPage(5475, 4530) {
    g_form = this;
    GroupNameLb = PlaceLabel(this, "GroupNameLb", 240, 240, 975, 255, true);
    GroupTxt = PlaceTextBox(this, "GroupTxt", 1440, 240, 3735, 270, true);
    LstGroup = PlaceList(this, "LstGroup", 1440, 720, 3735, 2220);
    LinkCd = PlaceButton(this, "LinkCd", 240, 720, 1095, 375);
    AddCd = PlaceButton(this, "AddCd", 240, 1320, 1095, 375);
    EditCd = PlaceButton(this, "EditCd", 240, 1920, 1095, 375);
    DelCd = PlaceButton(this, "DelCd", 240, 2520, 1095, 375);
    NextCd = PlaceButton(this, "NextCd", 240, 3360, 1455, 615);
    BackCd = PlaceButton(this, "BackCd", 2040, 3360, 1455, 615);
    CloseCd = PlaceButton(this, "CloseCd", 3840, 3360, 1455, 615);
    ProgrameNameLb = PlaceLabel(this, "ProgrameNameLb", 240, 240, 975, 255, true);
    ProgrameNameLb->hide();
    connect(LstGroup, &QListWidget::itemSelectionChanged, this, [this] { LstGroup_Click(); });
    connect(LinkCd, &QPushButton::clicked, this, [this] { LinkCd_Click(); });
    connect(AddCd, &QPushButton::clicked, this, [this] { AddCd_Click(); });
    connect(EditCd, &QPushButton::clicked, this, [this] { EditCd_Click(); });
    connect(DelCd, &QPushButton::clicked, this, [this] { DelCd_Click(); });
    connect(NextCd, &QPushButton::clicked, this, [this] { NextCd_Click(); });
    connect(BackCd, &QPushButton::clicked, this, [this] { BackCd_Click(); });
    connect(CloseCd, &QPushButton::clicked, this, [this] { CloseCd_Click(); });
    Form_Load();
}

GroupFrm::~GroupFrm() {
    if (g_form == this) g_form = nullptr;
}

void GroupFrm::Form_Load() {
    mainMoD.CenterForm(*this);
    GroupTxt->setText(QtText(Project.Info.GroupName));
    FillLinkList();
    setWindowTitle(QStringLiteral("关联") + QStringLiteral("文件") + QStringLiteral("和") + QStringLiteral("程序组"));
    GroupNameLb->setText(QStringLiteral("程序组") + QStringLiteral("名称"));
    ProgrameNameLb->setText(QStringLiteral("快捷方式") + QStringLiteral("名称"));
    LinkCd->setText(QStringLiteral("关联") + QStringLiteral("文件"));
    AddCd->setText(QStringLiteral("新增"));
    EditCd->setText(QStringLiteral("编辑"));
    DelCd->setText(QStringLiteral("删除"));
    NextCd->setText(QStringLiteral("下一步"));
    BackCd->setText(QStringLiteral("返回上一步"));
    CloseCd->setText(QStringLiteral("关闭"));
    Builder.SelLinkIndex = 0;
    SetButtons();
    changing_ = false;
}

void GroupFrm::FillLinkList() {
    // Without the blocker, clearing a list that has a selection could run LstGroup_Click in the
    // middle of the refill. As no signal comes, callers reset SelLinkIndex and the buttons
    // themselves.
    const QSignalBlocker quiet(LstGroup);
    LstGroup->clear();
    for (int32_t i = 1; i <= Project.Info.LinkCount; ++i)
        LstGroup->addItem(QtText(Project.Info.LinkNames[static_cast<size_t>(i)]));
}

void GroupFrm::GetSelLink() {
    const QList<QListWidgetItem*> selected = LstGroup->selectedItems();
    // Rows count from 0 and links from 1: the third row, row 2, becomes index 3.
    Builder.SelLinkIndex = selected.isEmpty() ? 0 : LstGroup->row(selected.first()) + 1;
}

void GroupFrm::SetButtons() {
    DelCd->setEnabled(Builder.SelLinkIndex > 0);
    EditCd->setEnabled(Builder.SelLinkIndex > 0);
}

void GroupFrm::LstGroup_Click() {
    GetSelLink();
    SetButtons();
}

void GroupFrm::AddCd_Click() {
    if (Project.Info.LinkCount >= kMaxLinks) {
        mainMoD.ShowMsg("程序组不能超过20个。", MsgOk);
        return;
    }
    // The dialog opens with index 0 for a new entry and with the entry's number for an edit, so a
    // leftover selection must go first.
    Builder.SelLinkIndex = 0;
    ShowShortcutDialog();
}

void GroupFrm::EditCd_Click() {
    if (Builder.SelLinkIndex != 0) ShowShortcutDialog();
}

void GroupFrm::ShowShortcutDialog() {
    {
        // The inner block destroys the dialog before the selection is reset and the list refilled,
        // so nothing its destructor does comes after them.
        NewProgrameFrm dialog(this);
        dialog.exec();
    }
    Builder.SelLinkIndex = 0;
    SetButtons();
    FillLinkList();
}

void GroupFrm::DelCd_Click() {
    if (Builder.SelLinkIndex == 0) return;
    // The entry is deleted by its number, so this has to come before the index is set to 0.
    CompileMd::DelLinkEntry(Builder.SelLinkIndex);
    Builder.SelLinkIndex = 0;
    SetButtons();
    FillLinkList();
}

void GroupFrm::LinkCd_Click() {
    LinkFrm dialog(this);
    dialog.exec();
}

bool GroupFrm::TakeGroupName() {
    const std::string name = Trimmed(GroupTxt->text());
    // An empty name is accepted, and CreateLinks then makes no shortcuts at install. A refused
    // name leaves GroupName unchanged and, through the false result, keeps the user on this page.
    if (!name.empty() && !IsPlainName(name)) {
        mainMoD.ShowMsg(IllegalCharacterMessage(name), MsgOk);
        return false;
    }
    Project.Info.GroupName = name;
    return true;
}

void GroupFrm::BackCd_Click() {
    if (TakeGroupName()) LeaveFor([] { HelpFileFrm::ShowForm(); });
}

void GroupFrm::NextCd_Click() {
    if (TakeGroupName()) LeaveFor([] { RunFrm::ShowForm(); });
}

void GroupFrm::CloseCd_Click() {
    if (AskToClose()) return;
    // When AskToClose returns false the page carries on with no selection, in step with the
    // refilled list.
    Builder.SelLinkIndex = 0;
    SetButtons();
    FillLinkList();
}

void GroupFrm::PageClosed() {
    Builder.SelFileIndex = 0;
    Builder.SelLinkIndex = 0;
}

}  // namespace setup
