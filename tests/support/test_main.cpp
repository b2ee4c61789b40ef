// Shared main of every test executable: a QApplication on the offscreen
// platform, a fresh platform root per process, instant pauses.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>

#include "platform/events.h"

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QTemporaryDir root;
    if (!root.isValid()) return 2;
    setenv("TERRAVOSS_ROOT", root.path().toLocal8Bit().constData(), 1);
    QApplication app(argc, argv);
    platform::events::set_service(platform::events::instant_service());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
