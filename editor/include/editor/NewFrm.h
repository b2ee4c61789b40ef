#pragma once
// NewFrm: the new-map dialog ("新建文件"). The user names the map and gives
// its width and height in centimetres and its scale 1:N; OK closes the open
// canvas window, gives a fresh document that header and opens the canvas
// window on it. Cancel closes the canvas window too.
//
// A fixed tool window without minimise and maximise buttons, shown modally
// and centred when it loads; one instance while it is loaded.
#include <QDialog>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace editor {

class UpDown;

class NewFrm : public QDialog {
public:
    // The loaded dialog, or nullptr.
    static NewFrm* instance();
    // Loads the dialog (its load handler runs first), shows it modally and
    // unloads it when it closes.
    static void ShowForm();

    explicit NewFrm(QWidget* parent = nullptr);
    ~NewFrm() override;

    // The message of the first check that the fields fail, in the order
    // name, height, width, scale (each: empty, number, range, whole); no
    // value when every check passes.
    std::optional<std::string> CheckFields() const;

    // ---- handlers ------------------------------------------------------------------
    void Form_Load();
    // OK: checks the fields, then makes the new map.
    void Command1_Click();
    // Cancel: closes the canvas window, then the dialog.
    void Command2_Click();

    // ---- controls --------------------------------------------------------------------
    QLineEdit* NameTxt = nullptr;
    QLineEdit* Wtxt = nullptr;
    QLineEdit* Htxt = nullptr;
    QLineEdit* Stxt = nullptr;
    QPushButton* Command1 = nullptr;  // "确  定"
    QPushButton* Command2 = nullptr;  // "取  消"
    // The spin buttons beside width, height and scale, and the up and down
    // button of each.
    UpDown* UpDowns[3] = {};
    QToolButton* UpDownUp[3] = {};
    QToolButton* UpDownDown[3] = {};

private:
};

}  // namespace editor
