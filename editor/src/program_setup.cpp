// Qt's translations and the program's icon: see program_setup.h.
#include "editor/program_setup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace editor {

// Installs Qt's own Chinese texts and sets the window icon. The QApplication must exist first, as
// the translator becomes its child. A successful load is remembered, so later calls do not install
// it twice, while a failed one is tried again.
bool LoadQtTranslations() {
    static QTranslator* loaded = nullptr;
    if (loaded) return true;
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    loaded = translator;
    return true;
}

QIcon ProgramIcon() { return QIcon(QStringLiteral(":/terravoss/terravoss.png")); }

void SetUpProgram() {
    // The result is ignored: without translations the program still starts.
    LoadQtTranslations();
    QApplication::setWindowIcon(ProgramIcon());
}

}  // namespace editor
