#pragma once
// DialogForm: what the editor's small modal dialogs share. Each is a tool
// window without minimise and maximise buttons, laid out in twips, with the
// buttons OK "确  定" (Command1) and Cancel "取  消" (Command2). A failed field
// check is shown in one OK-only box and leaves the dialog open; a document
// change that cannot be made (an overflow) is shown the same way and leaves
// the document as it was. QueryUnload runs whenever the dialog closes,
// whichever way.
#include <QDialog>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include "editor/DialogFields.h"
#include "editor/DialogWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace editor {

class UpDown;

class DialogForm : public QDialog {
public:
    // OK and Cancel; the form connects their clicks to these handlers.
    virtual void Command1_Click() = 0;
    // Closes the dialog.
    virtual void Command2_Click();

    // Runs the query-unload step, then closes.
    void done(int result) override;

    QPushButton* Command1 = nullptr;  // "确  定"
    QPushButton* Command2 = nullptr;  // "取  消"

    // The message shown when a change of the document fails part way (a
    // coordinate would leave the 32-bit range); the document is then put
    // back as it was.
    static const std::string kFailedText;

protected:
    enum class Frame { Fixed, Sizable };
    // A dialog with the given caption and client size in twips.
    DialogForm(QWidget* parent, const char* caption, Frame frame, double width, double height);

    // What closing the dialog does besides closing it.
    virtual void QueryUnload() {}

    QLabel* AddLabel(const char* text, double x, double y, double width, double height = 255);
    QLineEdit* AddField(double x, double y, double width, double height);
    // A spin button at the right end of `field` that steps its whole number
    // within lo..hi.
    UpDown* AddUpDown(QLineEdit* field, double lo, double hi);
    // OK and Cancel, each width x height, at (okX, y) and (cancelX, y).
    void AddButtons(double okX, double cancelX, double y, double width, double height);

    // Shows the message in an OK box when there is one: true when it did.
    static bool Refused(const std::optional<std::string>& message);
    // No current object, no tool, the commands enabled afresh.
    static void ClearSelAndTool();
    // Lays the canvas out from the document header and repaints it, with
    // the main window's progress bar hidden.
    static void ShowNewLayout();
};

// The main window, the parent of every dialog (null before it loads).
QWidget* DialogParent();

// Loads a dialog of type Form (its load handler runs first), shows it
// modally and unloads it when it closes; a loaded one is shown again.
template <class Form>
void ShowDialog() {
    dialogs::ShowModal(Form::instance(), DialogParent());
}

}  // namespace editor
