// Pakvell: the setup program. Its role (builder, installer, uninstaller) is
// told by the end of its own file.
#include <QApplication>
#include <string>

#include "setup/BuilderState.h"
#include "setup/PageDriver.h"
#include "setup/ProgressFrm.h"
#include "setup/mainMoD.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Pakvell");
    // Pages close themselves before they show the next one, so the program
    // ends only where a page ends it, never because no window is open.
    QApplication::setQuitOnLastWindowClosed(false);
    bool ended = false;
    setup::mainMoD.EndProgram = [&ended] {
        ended = true;
        QCoreApplication::exit(0);
    };
    setup::UseBuilderPages();
    setup::SetInstallerRoutes();
    setup::StartPageDriver();
    setup::mainMoD.Main(argc > 1 ? std::string(argv[1]) : std::string());
    if (ended) return 0;
    return app.exec();
}
