// The welcome page: its texts in each role and where Next and Cancel lead.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <string>
#include <vector>

#include "setup/ProjectInfo.h"
#include "setup/WelcomeFrm.h"
#include "setup/mainMoD.h"
#include "setup_fixture.h"

using setup::mainMoD;
using setup::WelcomeFrm;

// Starts the program under a chosen file name and file ending, then works the welcome page that
// comes up. Start writes the file and runs mainMoD.Main, which picks the role from the ending and
// shows the page; a test then clicks and looks at visited, ended and mainMoD. The page, the
// routes, mainMoD and Project are shared by the whole process, so a test that starts several pages
// must get rid of each one before the next.
class WelcomeTest : public SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        setup::Routes() = setup::PageRoutes{};
    }
    void TearDown() override {
        // The page may have closed and deleted itself during the test, so there may be none left.
        if (WelcomeFrm* f = WelcomeFrm::instance()) delete f;
        // The handlers hold this fixture's address and must not outlive it.
        setup::Routes() = setup::PageRoutes{};
        SetupTest::TearDown();
    }
    // Starts the program from a file named `name` whose end is `tail`.
    WelcomeFrm* Start(const std::string& name, const std::string& tail) {
        const std::string path = at(name);
        write(path, "program" + tail);
        // The path is captured by value because mainMoD keeps the function after Start has
        // returned.
        mainMoD.OwnFile = [path] { return path; };
        mainMoD.Main("/some/project.istp");
        return WelcomeFrm::instance();
    }
    // Page names in the order their routes were called.
    std::vector<std::string> visited;
    // The handlers only note the name, so no further page opens and Next can be tested alone.
    void RouteAll() {
        setup::Routes().ShowMainExeFrm = [this] { visited.push_back("MainExeFrm"); };
        setup::Routes().ShowLicenseFrm = [this] { visited.push_back("LicenseFrm"); };
        setup::Routes().ShowProgressFrm = [this] { visited.push_back("ProgressFrm"); };
    }
};

TEST_F(WelcomeTest, TextsInEachRole) {
    struct Case {
        const char* name;
        std::string tail;
        const char* role;
        const char* caption;
        const char* text;
    };
    // The ending alone decides the role: twenty zero bytes give A, the package tag B, the
    // uninstall tag C. The caption is the file's name without .exe, so MyApp_Setup.exe shows as
    // MyApp_Setup, and a name without that extension is kept whole.
    const Case cases[] = {
        {"Pakvell", std::string(20, '\0'), "A", "Pakvell", "欢迎使用Pakvell软件"},
        {"MyApp_Setup.exe", std::string(setup::PackageTag), "B", "MyApp_Setup", "欢迎使用MyApp_Setup软件"},
        {"AppUnInstall.exe", std::string(setup::UnInstallTag), "C", "AppUnInstall",
         "确定删除AppUnInstall和相关文件及程序吗？"},
        {"mapperUnInstall", std::string(setup::UnInstallTag), "C", "mapperUnInstall",
         "确定删除mapperUnInstall和相关文件及程序吗？"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WelcomeFrm* f = Start(c.name, c.tail);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(mainMoD.RunMode, c.role);
        EXPECT_EQ(mainMoD.CmdLine, "/some/project.istp");
        EXPECT_EQ(mainMoD.UnInstallName, "");
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->windowTitle().toStdString(), c.caption);
        EXPECT_EQ(f->Text1->text().toStdString(), c.text);
        EXPECT_EQ(f->NextCd->text().toStdString(), "下一步");
        EXPECT_EQ(f->CancelCd->text().toStdString(), "取消安装");
        EXPECT_EQ(f->Text1->font().pointSize(), 12);
        // Deleted at once, so that instance() cannot hand back this page in the next round.
        delete f;
    }
}

TEST_F(WelcomeTest, ThePageIsLaidOutAsDrawnAndCentred) {
    WelcomeFrm* f = Start("Pakvell", std::string(20, '\0'));
    EXPECT_EQ(f->size(), QSize(485, 219));
    EXPECT_EQ(f->Text1->geometry(), QRect(0, 48, 481, 57));
    EXPECT_EQ(f->NextCd->geometry(), QRect(112, 136, 105, 41));
    EXPECT_EQ(f->CancelCd->geometry(), QRect(264, 136, 105, 41));
    // Masked, so a vertical alignment flag does not matter here.
    EXPECT_EQ(f->Text1->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    const QRect screen = f->screen()->geometry();
    // Centred when it loads, before the window system adds its frame.
    EXPECT_NEAR(f->frameGeometry().center().x(), screen.center().x(), 4);
    EXPECT_NEAR(f->frameGeometry().center().y(), screen.center().y(), 4);
    EXPECT_FALSE(f->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(f->windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(WelcomeTest, NextLeadsToEachRolesPage) {
    RouteAll();
    struct Case {
        const char* name;
        std::string tail;
        std::string agreement;
        const char* page;
    };
    // The agreement counts only for a package: with one, Next leads to the licence page, without
    // one straight to progress. The uninstaller goes to progress even though an agreement is set.
    const Case cases[] = {
        {"Pakvell", std::string(20, '\0'), "", "MainExeFrm"},
        {"Setup.exe", std::string(setup::PackageTag), "/src/license.txt", "LicenseFrm"},
        {"Setup.exe", std::string(setup::PackageTag), "", "ProgressFrm"},
        {"AppUnInstall.exe", std::string(setup::UnInstallTag), "/src/license.txt", "ProgressFrm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        visited.clear();
        WelcomeFrm* f = Start(c.name, c.tail);
        // Set after Start and before the click, which works because the page looks at the
        // agreement only when Next is pressed.
        setup::Project.Info.AgreementFile = c.agreement;
        f->NextCd->click();
        EXPECT_EQ(visited, std::vector<std::string>{c.page});
        // The page has closed itself, and the program runs on.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Closing only schedules the deletion. No event loop runs here, so the call above delivers
        // it by hand.
        EXPECT_EQ(WelcomeFrm::instance(), nullptr);
        EXPECT_EQ(ended, 0);
        // Otherwise this round's agreement would still be in the shared project when the next page
        // starts.
        setup::Project = setup::ProjectState{};
    }
}

TEST_F(WelcomeTest, APackageLoadsItsRecordAndNamesItsUninstaller) {
    RouteAll();
    std::vector<std::string> loaded;
    // Fills the shared project as a side effect, and Next later builds the uninstaller's name from
    // it: /src/App.exe gives AppUnInstall.exe.
    setup::Routes().LoadPackageInfo = [&](const std::string& path) {
        loaded.push_back(path);
        setup::Project.Info.MainFile = "/src/App.exe";
        return std::string("ready");
    };
    WelcomeFrm* f = Start("Setup.exe", std::string(setup::PackageTag));
    // Loaded once, while the page starts, from the running file itself.
    EXPECT_EQ(loaded, std::vector<std::string>{at("Setup.exe")});
    EXPECT_EQ(mainMoD.UnInstallName, "");
    f->NextCd->click();
    EXPECT_EQ(mainMoD.UnInstallName, "AppUnInstall.exe");
}

TEST_F(WelcomeTest, TheBuilderAndTheUninstallerLoadNoRecord) {
    int loads = 0;
    setup::Routes().LoadPackageInfo = [&](const std::string&) {
        ++loads;
        return std::string();
    };
    delete Start("Pakvell", std::string(20, '\0'));
    delete Start("AppUnInstall", std::string(setup::UnInstallTag));
    EXPECT_EQ(loads, 0);
}

TEST_F(WelcomeTest, APackageWithoutAMainFileLeavesTheUninstallerUnnamed) {
    RouteAll();
    // No loader is routed, so the main file stays empty. Next then leaves the name empty as well,
    // but still moves on.
    Start("Setup.exe", std::string(setup::PackageTag))->NextCd->click();
    EXPECT_EQ(mainMoD.UnInstallName, "");
    EXPECT_EQ(visited, std::vector<std::string>{"ProgressFrm"});
}

TEST_F(WelcomeTest, WithoutItsNextPageNextLeavesThePageAsItIs) {
    // RouteAll is left out on purpose, so Next finds no page to lead to and must not close this
    // one.
    WelcomeFrm* f = Start("Pakvell", std::string(20, '\0'));
    f->NextCd->click();
    EXPECT_EQ(WelcomeFrm::instance(), f);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(ended, 0);
}

TEST_F(WelcomeTest, CancelTheFrameAndEscapeEndTheProgram) {
    Start("Pakvell", std::string(20, '\0'))->CancelCd->click();
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(messages.empty());  // at once, without a question

    // Back to zero, so that each way out is counted by itself and shown to end the program exactly
    // once.
    ended = 0;
    delete WelcomeFrm::instance();
    Start("Pakvell", std::string(20, '\0'))->close();
    EXPECT_EQ(ended, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(WelcomeFrm::instance(), nullptr);

    ended = 0;
    // Qt dialogs call reject() when Escape is pressed, so this stands for the key.
    Start("Pakvell", std::string(20, '\0'))->reject();
    EXPECT_EQ(ended, 1);
}
