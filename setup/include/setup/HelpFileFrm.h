#pragma once
// HelpFileFrm: the builder's page of further package files. The user adds
// and deletes files and sets each one's install position (EditFrm).
#include "setup/BuilderPage.h"

class QListWidget;
class QPushButton;

namespace setup {

class HelpFileFrm : public BuilderPage {
public:
    static HelpFileFrm* instance();
    static HelpFileFrm* ShowForm();

    HelpFileFrm();
    ~HelpFileFrm() override;

    QListWidget* LstFile = nullptr;
    QPushButton* AddCd = nullptr;
    QPushButton* DelCd = nullptr;
    QPushButton* EditCd = nullptr;
    QPushButton* NextCd = nullptr;
    QPushButton* BackCd = nullptr;
    QPushButton* CloseCd = nullptr;

    // The list anew from the project's package files.
    void FillFileList();
    // The list's selection into the shared selection.
    void GetSelFile();
    // Delete and edit are enabled exactly when a file is selected.
    void SetButtons();

    void LstFile_Click();
    void AddCd_Click();
    // Deletes the selected file, and with it the shortcuts that lead to it
    // when no other entry of the list has its path; says which went.
    void DelCd_Click();
    void EditCd_Click();
    void NextCd_Click();
    void BackCd_Click();
    void CloseCd_Click();

protected:
    void PageClosed() override;

private:
    void Form_Load();
};

}  // namespace setup
