// The dialogs' window set-up and button rows.
#include "editor/DialogWindow.h"

#include <QDialog>
#include <QPushButton>

#include "twips.h"

namespace editor::dialogs {

void SetUpDialog(QDialog& dialog, const QString& caption) {
    dialog.setWindowTitle(caption);
    dialog.setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog.setModal(true);
}

std::vector<QPushButton*> ButtonArray(QWidget* parent, std::initializer_list<const char*> captions,
                                      std::initializer_list<double> xs, double y, double width, double height,
                                      std::function<void(int)> click) {
    std::vector<QPushButton*> out;
    auto x = xs.begin();
    for (const char* caption : captions) {
        auto* b = new QPushButton(QString::fromUtf8(caption), parent);
        twips::Place(b, x != xs.end() ? *x++ : 0, y, width, height);
        b->setAutoDefault(false);
        const int i = static_cast<int>(out.size());
        QObject::connect(b, &QPushButton::clicked, parent, [click, i] { click(i); });
        out.push_back(b);
    }
    return out;
}

}  // namespace editor::dialogs
