#pragma once
// licenseFrm: the agreement viewer ("许可协议"): the end-user agreement from
// "license.txt" in the data folder, in a read-only text box that scrolls both
// ways.
//
// A fixed tool window without minimise and maximise buttons, shown modally
// and centred when it loads; one instance while it is loaded.
#include <QDialog>
#include <string>

class QFrame;
class QPlainTextEdit;
class QPushButton;

namespace editor {

class licenseFrm : public QDialog {
public:
    // The loaded viewer, or nullptr.
    static licenseFrm* instance();
    // Loads the viewer (its load handler runs first), shows it modally and
    // unloads it when it closes.
    static void ShowForm();

    explicit licenseFrm(QWidget* parent = nullptr);
    ~licenseFrm() override;

    // ---- handlers ------------------------------------------------------------------
    void Form_Load();
    // Fills the text box from "license.txt" (GBK): every line, the last one
    // included, followed by CR LF. A line ends at CR LF, CR or LF. A file that
    // is missing or cannot be read shows "文件license.txt丢失。" and leaves
    // what was read before the failure (nothing, for a missing file).
    void GetLicense();
    void Command1_Click();

    // The text box's text as GetLicense made it, CR LF line ends included.
    const std::string& TextValue() const { return text_; }

    // ---- controls --------------------------------------------------------------------
    QPlainTextEdit* Text = nullptr;
    QFrame* Picture1 = nullptr;
    QPushButton* Command1 = nullptr;  // "确     定"

private:
    std::string text_;
};

}  // namespace editor
