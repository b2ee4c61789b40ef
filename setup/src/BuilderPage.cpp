/*
 * Gives the builder's pages their shared helpers: widgets placed from twip measures, the file
 * chooser, message texts and one way of closing. Escape and the window frame both lead to
 * closeEvent, which asks MayClose unless LeaveFor has marked the close as a move to another page.
 * The default MayClose asks the user and ends the program on OK, so a page that moves on must go
 * through LeaveFor.
 */
#include "setup/BuilderPage.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <cmath>

#include "PageLayout.h"
#include "platform/codepage.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "setup/BuilderState.h"
#include "setup/CommonDialogMd.h"
#include "setup/MainExeFrm.h"
#include "setup/PlainName.h"
#include "setup/WelcomeFrm.h"
#include "setup/mainMoD.h"

namespace setup {

BuilderSelection& Builder = *new BuilderSelection();

// Until this has run, Next on the welcome page has no builder page to go to.
void UseBuilderPages() { Routes().ShowMainExeFrm = [] { MainExeFrm::ShowForm(); }; }

// At 15 twips per pixel, 300 twips give 20 pixels.
int Px(int twips) { return static_cast<int>(std::nearbyint(twips / platform::screen::twips_per_pixel_x())); }
int Py(int twips) { return static_cast<int>(std::nearbyint(twips / platform::screen::twips_per_pixel_y())); }

QPushButton* PlaceButton(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setGeometry(Px(left), Py(top), Px(width), Py(height));
    // Qt makes a dialog's push buttons auto-default, so Enter in a text box could otherwise press
    // one.
    b->setAutoDefault(false);
    return b;
}

QLabel* PlaceLabel(QWidget* parent, const char* name, int left, int top, int width, int height, bool centred) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setGeometry(Px(left), Py(top), Px(width), Py(height));
    l->setAlignment(centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

QLineEdit* PlaceTextBox(QWidget* parent, const char* name, int left, int top, int width, int height, bool centred) {
    auto* t = new QLineEdit(parent);
    t->setObjectName(name);
    t->setGeometry(Px(left), Py(top), Px(width), Py(height));
    t->setAlignment(centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    return t;
}

QListWidget* PlaceList(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* l = new QListWidget(parent);
    l->setObjectName(name);
    l->setGeometry(Px(left), Py(top), Px(width), Py(height));
    return l;
}

QComboBox* PlaceCombo(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setGeometry(Px(left), Py(top), Px(width), Py(height));
    c->setEditable(true);
    // Text typed by the user stays in the edit field; Enter does not add it to the list.
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

platform::Handle OwnerOf(QWidget* window) { return platform::window::register_widget(window); }

std::string Trimmed(const QString& text) { return mainMoD.TrimStr(text.toStdString()); }

// Returns an empty string on cancel: LastOpenFile then holds only the NUL padding, which TrimStr
// cuts away. The NULs are appended as characters because a C string literal would end at them.
std::string ChooseFileToOpen(QWidget* owner, const std::string& description, const std::string& pattern) {
    std::string name;
    CommonDialogMd.ShowOpen(OwnerOf(owner), name, "打开：", description + '\0' + pattern + '\0', 0, "", 1024);
    return mainMoD.TrimStr(CommonDialogMd.LastOpenFile);
}

bool AskToClose() {
    if (mainMoD.ShowMsg(std::string("确定") + "关闭" + "吗？", MsgOkCancel) != AnswerOk) return false;
    if (mainMoD.EndProgram) mainMoD.EndProgram();
    return true;
}

// Names the first character that fails by itself. A name can be refused as a whole although its
// characters pass one by one; then the whole name is shown.
std::string IllegalCharacterMessage(const std::string& name) {
    for (const char32_t c : platform::codepage::to_u32(name)) {
        const std::string one = platform::codepage::from_u32(std::u32string(1, c));
        if (!IsPlainName(one) && one != "." ) return "非法字符" + one;
    }
    return "非法字符" + name;
}

BuilderPage::BuilderPage(int widthTwips, int heightTwips) { PreparePage(*this, widthTwips, heightTwips); }

void BuilderPage::reject() { close(); }

void BuilderPage::LeaveFor(const std::function<void()>& next) {
    // Must be set before close(), or closeEvent would ask MayClose and could end the program.
    changing_ = true;
    close();
    if (next) next();
}

bool BuilderPage::MayClose() { return AskToClose(); }

void BuilderPage::closeEvent(QCloseEvent* event) {
    if (!changing_ && !MayClose()) {
        event->ignore();
        return;
    }
    event->accept();
    PageClosed();
}

void SetUpDialog(QDialog& dialog, int widthTwips, int heightTwips, bool toolWindow) {
    // CustomizeWindowHint drops the default frame buttons, leaving the title and the close button.
    // Call this before the dialog is shown: changing the flags hides a visible window, and
    // modality takes effect on showing.
    dialog.setWindowFlags((toolWindow ? Qt::Tool : Qt::Dialog) | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint);
    dialog.setFixedSize(Px(widthTwips), Py(heightTwips));
    dialog.setWindowModality(Qt::ApplicationModal);
}

}  // namespace setup
