#pragma once
// What every dialog window shares: a modal tool window without minimise and
// maximise buttons, not shown in the task bar, rows of push buttons laid out
// in twips, the showing of the one instance of a form, and small helpers for
// its fields.
#include <QColor>
#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class QDialog;
class QFrame;
class QLineEdit;
class QPushButton;
class QWidget;

namespace editor::dialogs {

// Caption, tool-window flags (title and close box only) and modality.
void SetUpDialog(QDialog& dialog, const QString& caption);
// The same, for a window of a fixed client size of width x height twips.
void SetUpDialog(QDialog& dialog, const QString& caption, double width, double height);

// One push button per caption at (x, y) in twips, each width x height twips,
// none of them a default button (Enter presses none); a click on button i
// calls click(i). Index i of the result is the button of captions[i].
std::vector<QPushButton*> ButtonArray(QWidget* parent, std::initializer_list<const char*> captions,
                                      std::initializer_list<double> xs, double y, double width, double height,
                                      std::function<void(int)> click);

// A thin horizontal rule placed in twips.
QFrame* Rule(QWidget* parent, double x, double y, double width, double height);

// The field's text as typed.
std::string Text(const QLineEdit* field);

// A colour 0x00BBGGRR (red in the low byte) as the widgets take it.
QColor QColorOf(int32_t colour);

// The field's text as a whole number stepped by delta and kept within
// lo..hi; a field that holds no number starts again from lo.
void StepField(QLineEdit* field, double delta, double lo, double hi);

// Shows the loaded form modally; with none loaded, makes one over parent,
// runs its load handler, shows it modally and unloads it when it closes.
template <class Form>
void ShowModal(Form* loaded, QWidget* parent) {
    if (loaded) {
        loaded->exec();
        return;
    }
    std::unique_ptr<Form> form(new Form(parent));
    form->Form_Load();
    form->exec();
}

}  // namespace editor::dialogs
