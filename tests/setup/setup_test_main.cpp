// Main of the setup tests: a QApplication on the offscreen platform, instant
// pauses, and one fresh folder per process that holds everything a setup test
// can write: the platform root, the temporary files, the desktop's data
// folders (where the programs folder lies) and the program folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>

#include "platform/events.h"
#include "platform/files.h"

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QTemporaryDir fresh;
    if (!fresh.isValid()) return 2;
    const std::string top = fresh.path().toStdString();
    const auto folder = [&](const char* name) {
        const std::string f = top + "/" + name;
        QDir().mkpath(QString::fromStdString(f));
        return f;
    };
    setenv("TERRAVOSS_ROOT", folder("root").c_str(), 1);
    setenv("TMPDIR", folder("tmp").c_str(), 1);
    setenv("XDG_DATA_HOME", folder("data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", folder("config").c_str(), 1);
    setenv("XDG_CACHE_HOME", folder("cache").c_str(), 1);
    platform::files::set_program_folder_for_tests(folder("program"));
    QApplication app(argc, argv);
    platform::events::set_service(platform::events::instant_service());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
