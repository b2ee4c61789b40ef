#pragma once
// NewProgrameFrm: adds a shortcut to one of the package files, or edits the
// shortcut selected in GroupFrm.
#include <QDialog>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace setup {

class NewProgrameFrm : public QDialog {
public:
    explicit NewProgrameFrm(QWidget* parent = nullptr);

    QLabel* ProgrameLb = nullptr;
    QLineEdit* ProgrameTxt = nullptr;
    QLabel* ScrFileLb = nullptr;
    QComboBox* ScrFileCmb = nullptr;
    QPushButton* OkCd = nullptr;
    QPushButton* CancelCd = nullptr;

    void FillLinkInfo();
    // Without a chosen target file, or with an empty name, nothing changes.
    // A name that is not plain ("非法字符" and its first bad character) or
    // that another shortcut of the group has ("快捷方式名称重复:" and the
    // name) is refused, and the dialog stays open.
    void OkCd_Click();
    void CancelCd_Click();
};

}  // namespace setup
