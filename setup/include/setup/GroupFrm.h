#pragma once
// GroupFrm: the builder's page of the program group, its shortcuts
// (NewProgrameFrm) and the file association (LinkFrm).
#include "setup/BuilderPage.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace setup {

class GroupFrm : public BuilderPage {
public:
    static GroupFrm* instance();
    static GroupFrm* ShowForm();

    GroupFrm();
    ~GroupFrm() override;

    QLabel* GroupNameLb = nullptr;
    QLineEdit* GroupTxt = nullptr;
    QListWidget* LstGroup = nullptr;
    QPushButton* LinkCd = nullptr;
    QPushButton* AddCd = nullptr;
    QPushButton* EditCd = nullptr;
    QPushButton* DelCd = nullptr;
    QPushButton* NextCd = nullptr;
    QPushButton* BackCd = nullptr;
    QPushButton* CloseCd = nullptr;
    QLabel* ProgrameNameLb = nullptr;  // hidden

    void FillLinkList();
    void GetSelLink();
    void SetButtons();

    void LstGroup_Click();
    void AddCd_Click();
    void EditCd_Click();
    void DelCd_Click();
    void LinkCd_Click();
    // Back and Next take the group name over: empty (no shortcuts are made)
    // or a plain name; any other is refused with "非法字符" and its first bad
    // character, and the page stays.
    void BackCd_Click();
    void NextCd_Click();
    void CloseCd_Click();

protected:
    void PageClosed() override;

private:
    void Form_Load();
    bool TakeGroupName();
    // The shortcut dialog for SelLinkIndex (0: a new shortcut), then nothing selected.
    void ShowShortcutDialog();
};

}  // namespace setup
