#pragma once
// What the small modal tool windows of the Help menu share: the frame, the
// placing of controls in twips, the thin horizontal rule and the showing of
// the one instance.
#include <QDialog>
#include <QFrame>
#include <QString>
#include <memory>

#include "editor/DialogWindow.h"
#include "editor/MAINFrm.h"
#include "twips.h"

namespace editor::tool_window {

// A fixed tool window of width x height twips without minimise and maximise
// buttons, modal, with its caption.
inline void Setup(QDialog& form, const QString& caption, double width, double height) {
    dialogs::SetUpDialog(form, caption);
    form.setFixedSize(twips::ToPixelsX(width), twips::ToPixelsY(height));
}

// A thin horizontal rule placed in twips.
inline QFrame* Rule(QWidget* parent, double x, double y, double width, double height) {
    auto* rule = new QFrame(parent);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    twips::Place(rule, x, y, width, height);
    return rule;
}

// Shows the loaded form modally, or loads one (its load handler first),
// shows it modally and unloads it when it closes.
template <class Form>
void ShowModal(Form* loaded) {
    if (loaded) {
        loaded->exec();
        return;
    }
    std::unique_ptr<Form> form(new Form(MAINFrm::instance()));
    form->Form_Load();
    form->exec();
}

}  // namespace editor::tool_window
