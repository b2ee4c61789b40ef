// The dialogs' window set-up and button rows.
#include "editor/DialogWindow.h"

#include <QDialog>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <cstdio>
#include <optional>

#include "editor/DialogFields.h"
#include "twips.h"

namespace editor::dialogs {

// Gives dialogs their modal tool-window look and holds the helpers for their contents: button
// rows, rules, and the reading and stepping of number fields. Measures come in twips and are
// turned into pixels here. The overload with a size runs this one first and then fixes the size.
// New widgets belong to the parent passed in, so callers do not delete them.
void SetUpDialog(QDialog& dialog, const QString& caption) {
    dialog.setWindowTitle(caption);
    dialog.setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog.setModal(true);
}

void SetUpDialog(QDialog& dialog, const QString& caption, double width, double height) {
    SetUpDialog(dialog, caption);
    dialog.setFixedSize(twips::ToPixelsX(width), twips::ToPixelsY(height));
}

std::vector<QPushButton*> ButtonArray(QWidget* parent, std::initializer_list<const char*> captions,
                                      std::initializer_list<double> xs, double y, double width, double height,
                                      std::function<void(int)> click) {
    std::vector<QPushButton*> out;
    auto x = xs.begin();
    for (const char* caption : captions) {
        auto* b = new QPushButton(QString::fromUtf8(caption), parent);
        // A caption without an x of its own is placed at 0 instead of reading past the list.
        twips::Place(b, x != xs.end() ? *x++ : 0, y, width, height);
        b->setAutoDefault(false);
        // The size before the push is this button's index, so the first caption reports 0.
        const int i = static_cast<int>(out.size());
        QObject::connect(b, &QPushButton::clicked, parent, [click, i] { click(i); });
        out.push_back(b);
    }
    return out;
}

QFrame* Rule(QWidget* parent, double x, double y, double width, double height) {
    auto* rule = new QFrame(parent);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    twips::Place(rule, x, y, width, height);
    return rule;
}

std::string Text(const QLineEdit* field) { return field->text().toStdString(); }

// Red is in the lowest byte: 0xFF8000 gives red 0, green 128, blue 255. Bits above the low 24 are
// dropped.
QColor QColorOf(int32_t colour) { return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF); }

void StepField(QLineEdit* field, double delta, double lo, double hi) {
    const std::optional<double> v = ReadNumber(field->text().toStdString());
    // Text that is no number gives lo itself, without the step. Otherwise the value is floored
    // first: 7.6 with a delta of 1 gives 8.
    double next = v ? std::floor(*v) + delta : lo;
    // Written as a negation so that a NaN, which fails every comparison, also ends at lo.
    if (!(next >= lo)) next = lo;
    if (next > hi) next = hi;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", next);
    field->setText(QString::fromLatin1(buf));
}

}  // namespace editor::dialogs
