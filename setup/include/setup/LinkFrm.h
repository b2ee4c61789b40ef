#pragma once
// LinkFrm: the file association of the package: the extension whose files
// the main program opens, and the icon those files get.
#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace setup {

// True when Ext (without its dot) may name a file type: letters, digits,
// "_", "+" and "-" only, at least one of them.
bool ExtensionAcceptable(const std::string& Ext);

class LinkFrm : public QDialog {
public:
    explicit LinkFrm(QWidget* parent = nullptr);

    QLabel* LinkLb = nullptr;
    QLineEdit* ExtTxt = nullptr;
    QLabel* IcoLb = nullptr;
    QLineEdit* IcoTxt = nullptr;
    QPushButton* IcoCd = nullptr;
    QPushButton* OkCd = nullptr;
    QPushButton* CancelCd = nullptr;

    // Shows the chosen icon file; the project gets it with OK.
    void IcoCd_Click();
    // Stores extension and icon together once both are sound: the extension
    // a "." followed by nothing (no association) or by an acceptable
    // extension, else "关联文件错误"; the icon nothing or an existing
    // regular file, else "文件错误". A refusal changes nothing and keeps the
    // dialog open.
    void OkCd_Click();
    void CancelCd_Click();
};

}  // namespace setup
