#pragma once
// ProgressFrm: the last page of the installer and of the uninstaller. The
// installer chooses the installation folder here and runs the installation;
// the uninstaller runs the removal. The list shows each file as the run
// handles it; once the run is over the close button becomes the finish
// button.
#include <QDialog>
#include <string>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace setup {

class ProgressFrm : public QDialog {
    Q_OBJECT
public:
    static ProgressFrm* instance();
    // Loads the page and shows it, not modal.
    static ProgressFrm* ShowForm();

    explicit ProgressFrm(QWidget* parent = nullptr);
    ~ProgressFrm() override;

    QLineEdit* DestTxt = nullptr;
    QPushButton* DestCd = nullptr;
    QListWidget* LstFile = nullptr;
    QPushButton* RunCd = nullptr;
    QPushButton* CloseCd = nullptr;

    void DestCd_Click();
    void RunCd_Click();
    void CloseCd_Click();
    void reject() override;

    // The page's state: ready, running (a run is going on), done.
    enum class State { Ready, Running, Done };
    State state() const { return state_; }
    // True when the finished run did all it had to.
    bool succeeded() const { return succeeded_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    // Checks the installation folder T (ending in "/"): each level of it that
    // exists is a folder and the deepest one takes new files. False after
    // the message "目标位置错误".
    bool PrepareTarget(const std::string& T);
    void AddLine(const std::string& line);
    void Finish(bool ok);

    State state_ = State::Ready;
    bool succeeded_ = false;
    bool ending_ = false;
};

// Sets the welcome page's routes of the installer and the uninstaller: the
// package reader, the agreement page and this page.
void SetInstallerRoutes();

}  // namespace setup
