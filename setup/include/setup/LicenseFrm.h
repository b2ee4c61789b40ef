#pragma once
// LicenseFrm: the installer's agreement page. It shows the agreement text the
// package carries and leads on to the progress page only once the user has
// chosen to agree.
#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace setup {

class LicenseFrm : public QDialog {
    Q_OBJECT
public:
    static LicenseFrm* instance();
    // Loads the page and shows it, not modal.
    static LicenseFrm* ShowForm();

    explicit LicenseFrm(QWidget* parent = nullptr);
    ~LicenseFrm() override;

    QPlainTextEdit* LicenseTxt = nullptr;
    QRadioButton* AgreeOp = nullptr;
    QRadioButton* UnAgreeOp = nullptr;
    QPushButton* NextCd = nullptr;
    QPushButton* CancelCd = nullptr;

    // Fills the text box with the package's agreement text, each line ended
    // by CR LF. The text is held in memory only: the file it is extracted to
    // is gone before this returns. A text that cannot be extracted leaves
    // the box empty.
    void LoadLicenseText();
    void AgreeOp_Click();
    void UnAgreeOp_Click();
    void NextCd_Click();
    void CancelCd_Click();
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();

    bool leaving_ = false;
};

// The agreement text as the page shows it: each line of `bytes` (a line ends
// at CR, LF or CR LF) followed by CR LF.
std::string LicenseLines(const std::string& bytes);

}  // namespace setup
