#pragma once
// What the builder's pages and dialogs share: positions given in twips, the
// controls placed by them, the close question, and the page frame that asks
// it when the page is closed other than on the way to another page.
#include <QDialog>
#include <functional>
#include <string>

#include "platform/handles.h"

class QCloseEvent;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace setup {

int Px(int twips);
int Py(int twips);

QPushButton* PlaceButton(QWidget* parent, const char* name, int left, int top, int width, int height);
QLabel* PlaceLabel(QWidget* parent, const char* name, int left, int top, int width, int height, bool centred);
QLineEdit* PlaceTextBox(QWidget* parent, const char* name, int left, int top, int width, int height, bool centred);
QListWidget* PlaceList(QWidget* parent, const char* name, int left, int top, int width, int height);
// A list-and-text box: the user picks a line or types a text.
QComboBox* PlaceCombo(QWidget* parent, const char* name, int left, int top, int width, int height);
// The file dialog's owner handle for a window.
platform::Handle OwnerOf(QWidget* window);
// The text of a text box or list line as a page reads it (mainMoD.TrimStr).
std::string Trimmed(const QString& text);
// The file chosen in the open dialog over `owner`, titled "打开：", with the
// one filter `description` for `pattern`; the empty text when cancelled.
std::string ChooseFileToOpen(QWidget* owner, const std::string& description, const std::string& pattern);

// Asks "确定关闭吗？"; on OK the program ends and the answer is true.
bool AskToClose();
// "非法字符" followed by the first character of `name` that a plain name
// cannot hold, or by the whole name when it is "." or "..".
std::string IllegalCharacterMessage(const std::string& name);

// A wizard page of the builder: a fixed tool window without minimise and
// maximise buttons, centred when it loads. Closing it other than through
// LeaveFor asks the close question; Cancel keeps the page open.
class BuilderPage : public QDialog {
public:
    BuilderPage(int widthTwips, int heightTwips);

    // Escape closes the page as its frame does.
    void reject() override;

protected:
    // Closes the page on the way to the page that `next` shows.
    void LeaveFor(const std::function<void()>& next);
    void closeEvent(QCloseEvent* event) override;
    // Whether a close request that is no page change may close the page.
    virtual bool MayClose();
    // Called once the page closes for good.
    virtual void PageClosed() {}

    bool changing_ = false;  // the page is closing for a page change
};

// A modal dialog over a page: fixed frame without minimise and maximise
// buttons, centred when it loads.
void SetUpDialog(QDialog& dialog, int widthTwips, int heightTwips, bool toolWindow);

}  // namespace setup
