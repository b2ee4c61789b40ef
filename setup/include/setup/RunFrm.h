#pragma once
// RunFrm: the builder's last page. The user names the package file and
// builds it; after a successful build the project is saved beside the
// package, named after the main file.
#include <string>

#include "setup/BuilderPage.h"

class QLineEdit;
class QPushButton;

namespace setup {

// The project file saved beside a package in Folder (ending in "/") for the
// main file MainFile: Folder, the main file's name without ".exe", ".istp".
std::string ProjectFileFor(const std::string& Folder, const std::string& MainFile);

class RunFrm : public BuilderPage {
public:
    static RunFrm* instance();
    static RunFrm* ShowForm();

    RunFrm();
    ~RunFrm() override;

    QLineEdit* InstallTxt = nullptr;
    QPushButton* DestCd = nullptr;
    QPushButton* RunCd = nullptr;
    QPushButton* BackCd = nullptr;
    QPushButton* CloseCd = nullptr;

    // The package file of the last successful build.
    std::string LastOut;
    // True while a build runs.
    bool Building() const { return building_; }

    void DestCd_Click();
    // Builds the package named in InstallTxt (".exe" added when the name
    // does not end in it). The package's folder is made first; a folder that
    // cannot be made, or a name with no folder, is refused with
    // "文件正在使用或文件错误:" and its short name. Only a successful build
    // saves the project and offers "完成"; after a failure the page is ready
    // for another try.
    void RunCd_Click();
    void BackCd_Click();
    void CloseCd_Click();

protected:
    // Closing the page by its frame ends the program, except during a build,
    // when it is refused.
    bool MayClose() override;

private:
    void Form_Load();
    bool building_ = false;
};

}  // namespace setup
