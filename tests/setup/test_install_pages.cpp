// The installer's and uninstaller's pages: the progress page with its target
// checks, its run and its finish button, the agreement page with its options
// and its text, and the page driver that stays off outside the tests.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "package_fixture.h"
#include "platform/events.h"
#include "platform/screen.h"
#include "setup/CommonDialogMd.h"
#include "setup/LicenseFrm.h"
#include "setup/PageDriver.h"
#include "setup/ProgressFrm.h"
#include "setup/WelcomeFrm.h"
#include "setup/mainMoD.h"

namespace cm = setup::CompileMd;
using setup::LicenseFrm;
using setup::mainMoD;
using setup::ProgressFrm;
using setup::Project;

namespace {

// What the page says when it refuses a target, kept as a string so that it can be compared with
// the recorded messages.
const std::string kTargetError = "目标位置错误";

}  // namespace

class InstallPagesTest : public PackageTest {
protected:
    // The pages are single instances that outlive a test unless deleted here. Pending deferred
    // deletions are flushed next, so that no widget lingers into the next case. The event service
    // is put back because one test installs functions that refer to its own local variables.
    void TearDown() override {
        if (ProgressFrm* f = ProgressFrm::instance()) delete f;
        if (LicenseFrm* f = LicenseFrm::instance()) delete f;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::events::set_service(platform::events::instant_service());
        PackageTest::TearDown();
    }
    // A package of a main program and one file, with an agreement text when
    // one is given; it becomes the running program.
    std::string Package(const std::string& agreement = "") {
        Project.Info.MainFile = source("src/App", "#!/bin/sh\n");
        cm::AddFile(source("src/readme.txt", "README"));
        if (!agreement.empty()) Project.Info.AgreementFile = source("src/license.txt", agreement);
        pkg = at("pkg/App_Setup");
        std::filesystem::create_directories(at("pkg"));
        // EXPECT is used because ASSERT needs a function returning void, and this one returns the
        // path.
        EXPECT_TRUE(cm::BuildPackage(pkg));
        // Emptied after the build, so what an installer page knows has to come from the package
        // file and not from state left by the build.
        Project = setup::ProjectState{};
        mainMoD.OwnPath = pkg;
        // Reads the member when called, so the fixture has to outlive this function's use.
        mainMoD.OwnFile = [this] { return pkg; };
        mainMoD.RunMode = setup::RoleInstaller;
        return pkg;
    }
    // The role is set before the page is shown because captions, the folder row and the list's
    // place depend on it.
    ProgressFrm* Page(const char* role) {
        mainMoD.RunMode = role;
        return ProgressFrm::ShowForm();
    }
    // The package installed into T; its uninstaller then runs, on its page.
    ProgressFrm* InstalledUninstaller() {
        Package();
        EXPECT_TRUE(setup::InstallMd::InstallAll(at("T") + "/", nullptr).ok);
        const std::string self = at("T/AppUnInstall");
        mainMoD.OwnPath = self;
        // Captures its own copy of the path: self is local to this function, while OwnFile is
        // called later by the page.
        mainMoD.OwnFile = [self] { return self; };
        Project = setup::ProjectState{};
        return Page(setup::RoleUninstaller);
    }
    std::string pkg;
};

TEST_F(InstallPagesTest, TheProgressPageInEachRole) {
    struct Case {
        const char* role;
        QString caption, run;
        bool folderBox;
        int listTop, listHeight;  // in twips
    };
    // Without the folder row the uninstaller's list starts 600 twips higher and is 440 taller. At
    // 15 twips to a pixel, 840 becomes 56 and 3840 becomes 256, while 4280 gives 285.3 and is
    // rounded to 285.
    const Case cases[] = {
        {setup::RoleInstaller, "文件编辑生成", "安装", true, 840, 3840},
        {setup::RoleUninstaller, "删除文件", "卸载", false, 240, 4280},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        ProgressFrm* p = Page(c.role);
        EXPECT_EQ(p->windowTitle(), c.caption);
        EXPECT_EQ(p->RunCd->text(), c.run);
        EXPECT_EQ(p->CloseCd->text(), "关闭");
        EXPECT_EQ(p->DestCd->text(), "浏览......");
        EXPECT_EQ(p->DestTxt->isVisible(), c.folderBox);
        EXPECT_EQ(p->DestCd->isVisible(), c.folderBox);
        const QRect list = p->LstFile->geometry();
        const double perPixel = platform::screen::twips_per_pixel_y();
        EXPECT_EQ(list.top(), std::lround(c.listTop / perPixel));
        EXPECT_EQ(list.height(), std::lround(c.listHeight / perPixel));
        EXPECT_EQ(p->state(), ProgressFrm::State::Ready);
        // Deleted before the next round, so that no page of the first role is left when the second
        // is shown.
        delete p;
    }
}

TEST_F(InstallPagesTest, BrowsingFillsTheTargetWithItsSlash) {
    std::vector<std::string> titles;
    std::optional<std::string> answer = "/opt/Prog";
    // Stands in for the folder dialog and notes each title. The local answer is an optional path
    // and hides the fixture's answer, which other tests use for message boxes.
    setup::CommonDialogMd.Chooser = [&](const setup::DialogRequest& r) {
        titles.push_back(r.title);
        return answer;
    };
    ProgressFrm* p = Page(setup::RoleInstaller);
    p->DestCd_Click();
    EXPECT_EQ(p->DestTxt->text(), "/opt/Prog/");
    EXPECT_EQ(titles, std::vector<std::string>{"请选择文件夹："});
    // A cancelled choice leaves a lone "/", which is no target.
    answer.reset();
    p->DestCd_Click();
    // The slash is appended even to an empty choice, and the result replaces "/opt/Prog/", so
    // cancelling does not keep the earlier target.
    EXPECT_EQ(p->DestTxt->text(), "/");
    p->RunCd_Click();
    EXPECT_EQ(messages, std::vector<std::string>{kTargetError});
    EXPECT_EQ(p->state(), ProgressFrm::State::Ready);
}

// A target that cannot hold the installation is refused before anything
// is written or made.
TEST_F(InstallPagesTest, BadTargetsAreRefusedAndNothingIsMade) {
    Package();
    write(at("a file"), "x");
    // The list covers blank text, the root, relative paths, a file in the folder's place, a path
    // below a file, and a place under /proc where no folder can be made.
    const std::vector<std::string> targets = {
        "", "  ", "/", "ab", "relative/folder", at("a file"), at("a file") + "/below", "/proc/no such/folder",
    };
    // Taken once before the loop and compared once after it, so a trace left by any of the eight
    // targets fails the test.
    const Tree before = Snapshot(Everything());
    for (const std::string& T : targets) {
        SCOPED_TRACE(T);
        messages.clear();
        ProgressFrm* p = Page(setup::RoleInstaller);
        p->DestTxt->setText(QString::fromStdString(T));
        p->RunCd_Click();
        EXPECT_EQ(messages, std::vector<std::string>{kTargetError});
        EXPECT_EQ(p->state(), ProgressFrm::State::Ready);
        // A refusal leaves the page ready with its button enabled, so another target can be typed
        // and the run started again.
        EXPECT_TRUE(p->RunCd->isEnabled());
        EXPECT_EQ(p->LstFile->count(), 0);
        delete p;
    }
    EXPECT_EQ(Snapshot(Everything()), before);
}

// A target below folders that do not exist yet: the run makes them all,
// then "完成" deletes the package and ends the program.
TEST_F(InstallPagesTest, AnInstallIntoAMissingChainFinishes) {
    Package();
    ProgressFrm* p = Page(setup::RoleInstaller);
    // The blanks around the path must be trimmed before it is used; the files are looked for below
    // under the path without them.
    p->DestTxt->setText(QString::fromStdString("  " + at("a/b/c") + "  "));
    p->RunCd_Click();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(p->state(), ProgressFrm::State::Done);
    EXPECT_TRUE(p->succeeded());
    // The close button changes its meaning with its text: after the run a click finishes the
    // program without asking.
    EXPECT_EQ(p->CloseCd->text(), "完成");
    EXPECT_TRUE(p->CloseCd->isEnabled());
    EXPECT_FALSE(p->RunCd->isEnabled());
    EXPECT_EQ(read(at("a/b/c/App")), "#!/bin/sh\n");
    EXPECT_EQ(read(at("a/b/c/readme.txt")), "README");
    // Two packed files and the uninstaller make three rows, with the uninstaller last.
    ASSERT_EQ(p->LstFile->count(), 3);
    EXPECT_EQ(p->LstFile->item(2)->text().toStdString(), at("a/b/c/AppUnInstall"));
    p->CloseCd_Click();
    EXPECT_EQ(ended, 1);
    // The package is deleted by the finishing click, and only because the run succeeded; the next
    // test shows the other outcome.
    EXPECT_FALSE(platform::files::exists(pkg));
}

TEST_F(InstallPagesTest, AFailedInstallKeepsThePackage) {
    Package();
    const std::string bytes = read(pkg);
    // A folder that holds a file occupies the uninstaller's name, so no file can be put in its
    // place and the installation fails there.
    std::filesystem::create_directories(at("T/AppUnInstall"));
    write(at("T/AppUnInstall/keep"), "k");
    ProgressFrm* p = Page(setup::RoleInstaller);
    p->DestTxt->setText(QString::fromStdString(at("T")));
    p->RunCd_Click();
    EXPECT_EQ(messages, std::vector<std::string>{"文件正在使用或文件错误:AppUnInstall"});
    EXPECT_EQ(p->state(), ProgressFrm::State::Done);
    // Done says that the run is over, not that it went well. The finish button looks the same in
    // both cases, so succeeded() has to be asked.
    EXPECT_FALSE(p->succeeded());
    EXPECT_EQ(p->CloseCd->text(), "完成");
    p->CloseCd_Click();
    EXPECT_EQ(ended, 1);
    // The package stays byte for byte, so the installation can be tried again, and no program file
    // is left in the target.
    EXPECT_EQ(read(pkg), bytes);
    EXPECT_FALSE(platform::files::exists(at("T/App")));
}

// While the run goes on, neither the close box nor the close button ends
// the page; the run reaches its end.
TEST_F(InstallPagesTest, ThePageStaysOpenWhileARunGoesOn) {
    Package();
    ProgressFrm* p = Page(setup::RoleInstaller);
    p->DestTxt->setText(QString::fromStdString(at("T")));
    int tries = 0;
    bool stayed = true;
    // The second function is called while the run hands time to the event loop, which is the
    // moment a user could close the page. It tries both ways out on each call and remembers
    // whether the page was ever hidden or left the Running state.
    platform::events::set_service({[](int) {}, [&] {
                                       ++tries;
                                       p->close();
                                       p->CloseCd_Click();
                                       stayed = stayed && p->isVisible() && p->state() == ProgressFrm::State::Running;
                                   }});
    p->RunCd_Click();
    // Without at least one call, stayed would still be true and prove nothing.
    EXPECT_GT(tries, 0);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(p->state(), ProgressFrm::State::Done);
    EXPECT_TRUE(platform::files::exists(at("T/AppUnInstall")));
}

TEST_F(InstallPagesTest, CloseBeforeTheRunAsksFirst) {
    ProgressFrm* p = Page(setup::RoleInstaller);
    // The same question is answered twice: Cancel leaves the program running, OK ends it. The
    // recorded messages are checked between the clicks because the second click may add another.
    answer = setup::AnswerCancel;
    p->CloseCd_Click();
    EXPECT_EQ(messages, std::vector<std::string>{"确定关闭吗？"});
    EXPECT_EQ(kinds, std::vector<int32_t>{setup::MsgOkCancel});
    EXPECT_EQ(ended, 0);
    answer = setup::AnswerOk;
    p->CloseCd_Click();
    EXPECT_EQ(ended, 1);
}

// The uninstaller's page runs the removal; "完成" deletes the uninstaller
// and the emptied installation folder.
TEST_F(InstallPagesTest, TheUninstallerRemovesTheInstallationAndItself) {
    ProgressFrm* p = InstalledUninstaller();
    p->RunCd_Click();
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(p->succeeded());
    // The rows name the packed files, readme.txt before App. The uninstaller is not among them, as
    // it is still running and is removed by the finishing click, after which the empty folder can
    // go too.
    ASSERT_EQ(p->LstFile->count(), 2);
    EXPECT_EQ(p->LstFile->item(0)->text().toStdString(), at("T/readme.txt"));
    EXPECT_EQ(p->LstFile->item(1)->text().toStdString(), at("T/App"));
    p->CloseCd_Click();
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(platform::files::exists(at("T")));
}

// An uninstall that leaves a file behind lists it, and keeps the uninstaller.
TEST_F(InstallPagesTest, AnUninstallThatLeavesAFileKeepsTheUninstaller) {
    ProgressFrm* p = InstalledUninstaller();
    platform::files::delete_file(at("T/readme.txt"));
    // A folder with something in it takes the file's name, so deleting readme.txt as a file fails.
    std::filesystem::create_directories(at("T/readme.txt/inside"));
    const std::string self = mainMoD.OwnPath;
    p->RunCd_Click();
    const std::string failure = "文件不存在或文件错误:" + at("T/readme.txt");
    EXPECT_EQ(messages, std::vector<std::string>{failure});
    EXPECT_FALSE(p->succeeded());
    ASSERT_GT(p->LstFile->count(), 0);
    // The failure is both shown as a message and added as the last row of the list.
    EXPECT_EQ(p->LstFile->item(p->LstFile->count() - 1)->text().toStdString(), failure);
    p->CloseCd_Click();
    EXPECT_EQ(ended, 1);
    // Finishing after a failed removal keeps the uninstaller, so it can be run again for what is
    // left.
    EXPECT_TRUE(platform::files::exists(self));
}

TEST_F(InstallPagesTest, AgreementLines) {
    struct Case {
        std::string bytes, shown;
    };
    // "\r\n", a lone "\r" and a lone "\n" each end a line and come out as "\r\n". A last line
    // without an ending gets one, an ending already there is not doubled, and an empty text stays
    // empty. "a\rb\nc\r\n" therefore gives three lines.
    const Case cases[] = {
        {"", ""},
        {"one", "one\r\n"},
        {"a\r\nb\r\nc", "a\r\nb\r\nc\r\n"},
        {"a\rb\nc\r\n", "a\r\nb\r\nc\r\n"},
        {"a\r\n\r\nb", "a\r\n\r\nb\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(setup::LicenseLines(c.bytes), c.shown) << c.bytes;
}

TEST_F(InstallPagesTest, TheAgreementPageLetsOnOnlyWhenAgreed) {
    Package("first\r\nsecond\r\nthird");
    // Lists the names in the temporary folder, so that the listings before and after can be
    // compared for leftovers.
    const auto tmp = [] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(std::getenv("TMPDIR")))
            names.push_back(e.path().filename().string());
        return names;
    };
    const std::vector<std::string> tmpBefore = tmp();
    LicenseFrm* l = LicenseFrm::ShowForm();
    EXPECT_EQ(l->windowTitle(), "App_Setup");
    EXPECT_EQ(l->AgreeOp->text(), "我同意以上协议");
    EXPECT_EQ(l->UnAgreeOp->text(), "我不同意以上协议");
    // Carriage returns are dropped before comparing, so the check does not depend on how the text
    // box keeps its line ends. The final newline is the one LicenseLines adds.
    EXPECT_EQ(l->LicenseTxt->toPlainText().remove('\r'), "first\nsecond\nthird\n");
    // The text is held by the page: no extracted file is left.
    EXPECT_EQ(tmp(), tmpBefore);

    // Disagreement is the starting choice, so the next button stays disabled until the user
    // actively agrees. Going back to disagreement has to disable it again.
    EXPECT_TRUE(l->UnAgreeOp->isChecked());
    EXPECT_FALSE(l->AgreeOp->isChecked());
    EXPECT_FALSE(l->NextCd->isEnabled());
    l->AgreeOp->click();
    EXPECT_TRUE(l->NextCd->isEnabled());
    EXPECT_FALSE(l->UnAgreeOp->isChecked());
    l->UnAgreeOp->click();
    EXPECT_FALSE(l->NextCd->isEnabled());
    EXPECT_FALSE(l->AgreeOp->isChecked());

    // Cancel asks; the close box ends without a question.
    answer = setup::AnswerCancel;
    l->CancelCd_Click();
    EXPECT_EQ(messages, std::vector<std::string>{"确定关闭吗？"});
    EXPECT_EQ(ended, 0);
    l->close();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(tmp(), tmpBefore);
}

TEST_F(InstallPagesTest, TheAgreementLeadsToTheProgressPage) {
    Package("text");
    LicenseFrm* l = LicenseFrm::ShowForm();
    l->AgreeOp->click();
    l->NextCd->click();
    // Closing the agreement page ends the program, as the test before shows. Moving on must
    // therefore put the page away without counting as a close.
    EXPECT_EQ(ended, 0);
    ASSERT_NE(ProgressFrm::instance(), nullptr);
    EXPECT_TRUE(ProgressFrm::instance()->isVisible());
    EXPECT_FALSE(l->isVisible());
}

// A package whose agreement cannot be read shows an empty box and goes on.
TEST_F(InstallPagesTest, AnAgreementThatCannotBeReadShowsNothing) {
    Package("text");
    // Written over the finished package, so the page finds a file that holds no agreement to read.
    write(pkg, "no package");
    LicenseFrm* l = LicenseFrm::ShowForm();
    EXPECT_EQ(l->LicenseTxt->toPlainText(), "");
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(messages.empty());
}

TEST_F(InstallPagesTest, TheWelcomePageLeadsThroughTheInstallersPages) {
    struct Case {
        const char* role;
        std::string agreement;
        bool license;
    };
    const Case cases[] = {
        {setup::RoleInstaller, "text", true},
        {setup::RoleInstaller, "", false},
        {setup::RoleUninstaller, "", false},
    };
    // Fills the shared routes that the welcome page follows. They are emptied at the end so that
    // later tests do not inherit them.
    setup::SetInstallerRoutes();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.role) + c.agreement);
        Package(c.agreement);
        // Set after Package, which switches the role to installer.
        mainMoD.RunMode = c.role;
        setup::WelcomeFrm* w = setup::WelcomeFrm::ShowForm();
        w->NextCd_Click();
        EXPECT_EQ(LicenseFrm::instance() != nullptr, c.license);
        EXPECT_EQ(ProgressFrm::instance() != nullptr, !c.license);
        EXPECT_EQ(ended, 0);
        // Called by hand to give each case its own folder and no page from the case before. The
        // final SetUp pairs with the TearDown the framework runs after the test.
        TearDown();
        SetUp();
    }
    setup::Routes() = setup::PageRoutes{};
}

// Outside the tests the driver never starts, whatever the settings say.
TEST_F(InstallPagesTest, ThePageDriverIsOffOutsideTheTests) {
    // Copied before the variable is changed, and a null pointer is kept apart from an empty value.
    const char* was = std::getenv("TERRAVOSS_TEST");
    const std::string saved = was ? was : "";
    write(at("steps"), "WelcomeFrm click NextCd\n");
    // The null pointer stands for an unset variable. The cast gives the three entries one type,
    // which the list needs.
    for (const char* test : {static_cast<const char*>(nullptr), "0", "yes"}) {
        if (test)
            setenv("TERRAVOSS_TEST", test, 1);
        else
            unsetenv("TERRAVOSS_TEST");
        // The script is named in every round, so it is the test variable alone that has to keep
        // the driver off.
        setenv("PAKVELL_PAGE_SCRIPT", at("steps").c_str(), 1);
        setup::StartPageDriver();
        // Messages still go to the answerer the program had.
        mainMoD.ShowMsg("asked", setup::MsgOk);
    }
    unsetenv("PAKVELL_PAGE_SCRIPT");
    if (was) setenv("TERRAVOSS_TEST", saved.c_str(), 1);
    // Three rounds, three messages: a driver that had taken over the answering in one of them
    // would leave a gap here.
    EXPECT_EQ(messages, (std::vector<std::string>{"asked", "asked", "asked"}));
}
