#pragma once
// MainExeFrm: the builder's first page. The user chooses the main program
// file and the agreement text, or opens a saved project file; a project file
// given on the command line is opened when the page first loads.
#include <string>

#include "setup/BuilderPage.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace setup {

// True when Path can be the project's main file: an existing regular file
// whose name the code page holds and gives a project file, an uninstall
// entry and an uninstaller name that are plain and not hidden.
bool MainFileAcceptable(const std::string& Path);

class MainExeFrm : public BuilderPage {
public:
    // The loaded page, or nullptr.
    static MainExeFrm* instance();
    // Loads the page and shows it, not modal.
    static MainExeFrm* ShowForm();

    MainExeFrm();
    ~MainExeFrm() override;

    QLabel* MainLb = nullptr;
    QLineEdit* mainTxt = nullptr;
    QPushButton* mainFileCd = nullptr;
    QLabel* AgreementLb = nullptr;
    QLineEdit* LicenseTxt = nullptr;
    QPushButton* LicenseCd = nullptr;
    QPushButton* OpenCd = nullptr;
    QPushButton* NextCd = nullptr;
    QPushButton* CancelCd = nullptr;

    void mainFileCd_Click();
    void LicenseCd_Click();
    void OpenCd_Click();
    void NextCd_Click();
    void CancelCd_Click();

protected:
    void PageClosed() override;

private:
    void Form_Load();
    void ShowProject();
};

}  // namespace setup
