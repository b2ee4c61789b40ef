#pragma once
// What every dialog window shares: a modal tool window without minimise and
// maximise buttons, not shown in the task bar, and rows of push buttons laid
// out in twips.
#include <QString>
#include <functional>
#include <initializer_list>
#include <vector>

class QDialog;
class QLineEdit;
class QPushButton;
class QWidget;

namespace editor::dialogs {

// Caption, tool-window flags (title and close box only) and modality.
void SetUpDialog(QDialog& dialog, const QString& caption);

// One push button per caption at (x, y) in twips, each width x height twips,
// none of them a default button (Enter presses none); a click on button i
// calls click(i). Index i of the result is the button of captions[i].
std::vector<QPushButton*> ButtonArray(QWidget* parent, std::initializer_list<const char*> captions,
                                      std::initializer_list<double> xs, double y, double width, double height,
                                      std::function<void(int)> click);

// The field's text as a whole number stepped by delta and kept within
// lo..hi; a field that holds no number starts again from lo.
void StepField(QLineEdit* field, double delta, double lo, double hi);

}  // namespace editor::dialogs
