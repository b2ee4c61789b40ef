#pragma once
// EditFrm: the install position of the package file selected in
// HelpFileFrm: the installation folder ("app") or the system folder ("sys"),
// with an optional sub-folder of one level.
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace setup {

class EditFrm : public QDialog {
public:
    explicit EditFrm(QWidget* parent = nullptr);
    ~EditFrm() override;

    QLabel* ScrLb = nullptr;
    QLineEdit* ScrText = nullptr;
    QLabel* InstallPoseLb = nullptr;
    QComboBox* PathCmb = nullptr;
    QLabel* FolderNameLb = nullptr;
    QLineEdit* FolderTxt = nullptr;
    QPushButton* OkCd = nullptr;
    QPushButton* CancelCd = nullptr;

    // Shows the selected file's install position.
    void ShowFilePos();
    // Stores the position shown; a folder name that is not plain is refused
    // with "非法字符" and its first bad character, and the dialog stays open.
    void OkCd_Click();
    void CancelCd_Click();
};

}  // namespace setup
