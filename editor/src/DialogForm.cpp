// The common frame of the editor's small dialogs.
#include "editor/DialogForm.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <cstdio>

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

const std::string DialogForm::kFailedText = "数据溢出，图片未改动！";

QWidget* DialogParent() { return MAINFrm::instance(); }

DialogForm::DialogForm(QWidget* parent, const char* caption, Frame frame, double width, double height)
    : QDialog(parent) {
    setWindowTitle(QString::fromUtf8(caption));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    const QSize size(twips::ToPixelsX(width), twips::ToPixelsY(height));
    if (frame == Frame::Fixed)
        setFixedSize(size);
    else
        resize(size);
}

void DialogForm::Command2_Click() { done(QDialog::Rejected); }

void DialogForm::done(int result) {
    QueryUnload();
    QDialog::done(result);
}

void DialogForm::Place(QWidget* w, double x, double y, double width, double height) {
    w->setGeometry(twips::ToPixelsX(x), twips::ToPixelsY(y), twips::ToPixelsX(width), twips::ToPixelsY(height));
}

QLabel* DialogForm::AddLabel(const char* text, double x, double y, double width, double height) {
    auto* l = new QLabel(QString::fromUtf8(text), this);
    Place(l, x, y, width, height);
    // The places were drawn for the fonts of another system: a caption that
    // would run into the control beside it gets a smaller size.
    QFont f = l->font();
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
    const double w = 240;
    Place(u, twips::FromPixelsX(g.x() + g.width()) - w, twips::FromPixelsY(g.y()), w,
          twips::FromPixelsY(g.height()));
    connect(u, &UpDown::Stepped, this, [field, lo, hi](int32_t delta) { dialogs::StepField(field, delta, lo, hi); });
    return u;
}

void DialogForm::AddButtons(double okX, double cancelX, double y, double width, double height) {
    Command1 = new QPushButton(QStringLiteral("确  定"), this);
    Place(Command1, okX, y, width, height);
    Command1->setDefault(true);
    Command2 = new QPushButton(QStringLiteral("取  消"), this);
    Place(Command2, cancelX, y, width, height);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

std::string DialogForm::Text(const QLineEdit* field) { return field->text().toStdString(); }

bool DialogForm::Refused(const std::optional<std::string>& message) {
    if (!message) return false;
    MainMode.ShowMsg(*message, MsgOk);
    return true;
}

std::optional<std::string> DialogForm::FirstFailure(
    std::initializer_list<std::pair<std::string, dialogs::NumberField>> fields) {
    for (const auto& [text, rule] : fields) {
        const dialogs::NumberCheck c = dialogs::CheckNumber(text, rule);
        if (!c.ok()) return c.message;
    }
    return std::nullopt;
}

void DialogForm::ClearSelAndTool() {
    MainMode.ClearSelObj();
    MainMode.NowTool = ToolNone;
    MainMode.SetMenuState();
}

void DialogForm::ShowNewLayout() {
    if (MAINFrm* m = MAINFrm::instance())
        if (m->ProPic) m->ProPic->hide();
    WorkFrmCon::SetWorkPic();
    if (WORKFrm* work = WORKFrm::instance()) MainFrmCon::PaintWork(*work->workPic, MainMode.ShowGrid);
}

}  // namespace editor
