// The common frame of the editor's small dialogs.
#include "editor/DialogForm.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <cstdio>
#include <vector>

#include "editor/DialogWindow.h"
#include "editor/MAINFrm.h"
#include "editor/MainFrmCon.h"
#include "editor/MainMode.h"
#include "editor/UpDown.h"
#include "editor/WORKFrm.h"
#include "editor/WorkFrmCon.h"
#include "platform/picture_box.h"
#include "twips.h"

namespace editor {

using twips::Place;

// Builds the shared frame of the small dialogs: window set-up, captions, number fields with
// steppers and the OK and Cancel pair, all placed in twips. A click on the pair goes to
// Command1_Click or Command2_Click, and the end of the dialog goes through done(), where
// QueryUnload gets its turn before the result is given. Refused, ClearSelAndTool and ShowNewLayout
// are the steps around an OK: stop on a bad entry, drop selection and tool, redraw the canvas.
const std::string DialogForm::kFailedText = "数据溢出，图片未改动！";

QWidget* DialogParent() { return MAINFrm::instance(); }

DialogForm::DialogForm(QWidget* parent, const char* caption, Frame frame, double width, double height)
    : QDialog(parent) {
    if (frame == Frame::Fixed) {
        dialogs::SetUpDialog(*this, QString::fromUtf8(caption), width, height);
    } else {
        // Here the size is only a starting size, so the user can still resize the dialog.
        dialogs::SetUpDialog(*this, QString::fromUtf8(caption));
        resize(twips::ToPixelsX(width), twips::ToPixelsY(height));
    }
}

void DialogForm::Command2_Click() { done(QDialog::Rejected); }

// Escape and the close button also end here, through QDialog::reject, so QueryUnload runs for them
// as well as for Command2_Click.
void DialogForm::done(int result) {
    QueryUnload();
    QDialog::done(result);
}

QLabel* DialogForm::AddLabel(const char* text, double x, double y, double width, double height) {
    auto* l = new QLabel(QString::fromUtf8(text), this);
    Place(l, x, y, width, height);
    // The places were drawn for the fonts of another system: a caption that
    // would run into the control beside it gets a smaller size.
    QFont f = l->font();
    // The width tested is the one Place has just set. A 9 point caption that stays too wide goes
    // 8.5, 8, 7.5, 7 and stops there, even if it still does not fit.
    while (f.pointSizeF() > 7 && QFontMetrics(f).horizontalAdvance(l->text()) > l->width()) {
        f.setPointSizeF(f.pointSizeF() - 0.5);
        l->setFont(f);
    }
    return l;
}

QLineEdit* DialogForm::AddField(double x, double y, double width, double height) {
    auto* f = new QLineEdit(this);
    Place(f, x, y, width, height);
    return f;
}

UpDown* DialogForm::AddUpDown(QLineEdit* field, double lo, double hi) {
    auto* u = new UpDown(this);
    u->SetRange(static_cast<int32_t>(lo), static_cast<int32_t>(hi));
    const QRect g = field->geometry();
    // The stepper covers the last 240 twips inside the field: a field ending at 3000 gets it from
    // 2760 to 3000. The field must be placed first, because its geometry is read here.
    const double w = 240;
    Place(u, twips::FromPixelsX(g.x() + g.width()) - w, twips::FromPixelsY(g.y()), w,
          twips::FromPixelsY(g.height()));
    connect(u, &UpDown::Stepped, this, [field, lo, hi](int32_t delta) { dialogs::StepField(field, delta, lo, hi); });
    return u;
}

void DialogForm::AddButtons(double okX, double cancelX, double y, double width, double height) {
    const std::vector<QPushButton*> buttons =
        dialogs::ButtonArray(this, {"确  定", "取  消"}, {okX, cancelX}, y, width, height, [this](int i) {
            if (i == 0)
                Command1_Click();
            else
                Command2_Click();
        });
    Command1 = buttons[0];
    Command2 = buttons[1];
    // Enter presses the button that has the focus, OK when none has.
    Command1->setAutoDefault(true);
    // ButtonArray switches autoDefault off for its buttons, so both need it switched on again.
    Command2->setAutoDefault(true);
    Command1->setDefault(true);
}

// True means the message has been shown and the caller must stop; no message means the entry
// passed.
bool DialogForm::Refused(const std::optional<std::string>& message) {
    if (!message) return false;
    MainMode.ShowMsg(*message, MsgOk);
    return true;
}

void DialogForm::ClearSelAndTool() {
    MainMode.ClearSelObj();
    MainMode.NowTool = ToolNone;
    MainMode.SetMenuState();
}

void DialogForm::ShowNewLayout() {
    if (MAINFrm* m = MAINFrm::instance())
        if (m->ProPic) m->ProPic->hide();
    // The canvas is laid out before it is painted, so that the painting meets the new size.
    WorkFrmCon::SetWorkPic();
    if (WORKFrm* work = WORKFrm::instance()) MainFrmCon::PaintWork(*work->workPic, MainMode.ShowGrid);
}

}  // namespace editor
