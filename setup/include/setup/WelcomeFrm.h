#pragma once
// WelcomeFrm: the first page in every role. It greets the user (or, in the
// uninstaller, asks whether to remove the program) and leads to the role's
// next page; Cancel or closing it ends the program.
#include <QDialog>
#include <functional>
#include <string>

class QLineEdit;
class QPushButton;

namespace setup {

// The pages and the package reader that the welcome page leads to, set by
// the modules that provide them. A route that is not set leads nowhere: Next
// then leaves the page as it is.
struct PageRoutes {
    std::function<void()> ShowMainExeFrm;   // the builder's first page
    std::function<void()> ShowLicenseFrm;   // the agreement page
    std::function<void()> ShowProgressFrm;  // the install and uninstall progress page
    // Loads the project record of the package Path into the project state.
    std::function<std::string(const std::string& Path)> LoadPackageInfo;
};
PageRoutes& Routes();

class WelcomeFrm : public QDialog {
    Q_OBJECT
public:
    // The loaded page, or nullptr.
    static WelcomeFrm* instance();
    // Loads the page (its load centres and fills it) and shows it, not modal.
    static WelcomeFrm* ShowForm();

    explicit WelcomeFrm(QWidget* parent = nullptr);
    ~WelcomeFrm() override;

    QLineEdit* Text1 = nullptr;
    QPushButton* NextCd = nullptr;
    QPushButton* CancelCd = nullptr;

    void NextCd_Click();
    void CancelCd_Click();
    // Escape closes the page as its frame does.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    // Closes the page on the way to `next`, without ending the program.
    void LeaveFor(const std::function<void()>& next);

    bool leaving_ = false;
};

}  // namespace setup
