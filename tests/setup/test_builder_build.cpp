// The build page and the builder's whole route: the output names, the folder
// chain, a failed build that saves nothing and can be tried again, a build
// that cannot be closed half-way, and packages built through the pages that
// are byte for byte those the package writer builds from the same project,
// also after the saved project was opened again from the command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "builder_fixture.h"
#include "platform/events.h"
#include "platform/files.h"
#include "setup/CompileMd.h"
#include "setup/InstallMd.h"
#include "setup/ProjectInfo.h"

namespace cm = setup::CompileMd;
namespace fs = std::filesystem;
using setup::GroupFrm;
using setup::HelpFileFrm;
using setup::MainExeFrm;
using setup::Project;
using setup::RunFrm;

// Opens the build page directly, without the pages that lead to it, over whatever Project holds at
// that moment.
class BuildPageTest : public BuilderTest {
protected:
    // A build page over a project with only a main file, App.exe.
    RunFrm* PageWithMain() {
        Project.Info.MainFile = source("src/App.exe", "MAIN:the program");
        return RunFrm::ShowForm();
    }
};

TEST_F(BuildPageTest, TextsAndTheSaveDialog) {
    RunFrm* f = RunFrm::ShowForm();
    EXPECT_EQ(f->windowTitle().toStdString(), "安装文件位置");
    EXPECT_EQ(f->DestCd->text().toStdString(), "安装文件位置");
    EXPECT_EQ(f->RunCd->text().toStdString(), "编辑生成");
    EXPECT_EQ(f->BackCd->text().toStdString(), "返回上一步");
    EXPECT_EQ(f->CloseCd->text().toStdString(), "关闭");
    // The queue answers the first click with a path and the second with a cancel; the cancel
    // empties the box instead of keeping the earlier path.
    choices = {at("out/setup.exe"), std::nullopt};
    f->DestCd->click();
    EXPECT_EQ(f->InstallTxt->text().toStdString(), at("out/setup.exe"));
    f->DestCd->click();
    EXPECT_EQ(f->InstallTxt->text().toStdString(), "");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].kind, setup::DialogRequest::Kind::Save);
    EXPECT_EQ(requests[0].title, "保存：");
    // Each half of the filter ends in a NUL. They are appended as characters because a std::string
    // made from a plain literal would stop at the first one.
    EXPECT_EQ(requests[0].filter, std::string("exe Files (*.exe)") + '\0' + "*.exe" + '\0');
    EXPECT_EQ(requests[0].flags, 6);
}

TEST_F(BuildPageTest, OutputNames) {
    struct Case {
        std::string typed;    // below the scratch folder
        bool padded;          // typed with blanks around it
        std::string shown;    // the box afterwards
        std::string package;  // empty: nothing built
        std::string project;  // empty: none saved
    };
    // A missing extension is added both to the box and to the file: setup becomes setup.exe. A
    // name ending in exe without the dot goes differently: setupexe is built as setupexe.exe, but
    // the box keeps setupexe and no project is saved. A bare exe or .exe builds nothing, and that
    // without a message.
    const Case cases[] = {
        {"out1/setup", false, "out1/setup.exe", "out1/setup.exe", "out1/App.istp"},
        {"out2/a/b/SETUP.EXE", true, "out2/a/b/SETUP.EXE", "out2/a/b/SETUP.EXE", "out2/a/b/App.istp"},
        {"out3/setupexe", false, "out3/setupexe", "out3/setupexe.exe", ""},
        {"out4/.exe", false, "out4/.exe", "", ""},  // a name of 4 characters
        {"out5/exe", false, "out5/exe", "", ""},
        {"out6/a", false, "out6/a.exe", "out6/a.exe", "out6/App.istp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        RunFrm* f = PageWithMain();
        // Padded input has two blanks in front and one behind; the box is expected to show the
        // path without them.
        f->InstallTxt->setText(QString::fromStdString(c.padded ? "  " + at(c.typed) + " " : at(c.typed)));
        f->RunCd->click();
        EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages[0]);
        // The first four characters, such as out1, are the folder of this case alone. A name that
        // builds nothing must not even create it.
        const std::string folder = at(c.typed.substr(0, 4));
        if (c.package.empty()) {
            EXPECT_EQ(f->InstallTxt->text().toStdString(), at(c.shown));
            EXPECT_FALSE(exists(folder)) << folder;
            EXPECT_EQ(f->CloseCd->text().toStdString(), "关闭");
            EXPECT_TRUE(f->RunCd->isEnabled());
        } else {
            EXPECT_EQ(f->InstallTxt->text().toStdString(), at(c.shown));
            EXPECT_TRUE(exists(at(c.package)));
            // LastOut holds the package really written, which for setupexe differs from the text
            // in the box.
            EXPECT_EQ(f->LastOut, at(c.package));
            EXPECT_EQ(f->CloseCd->text().toStdString(), "完成");
            EXPECT_TRUE(f->CloseCd->isEnabled());
            EXPECT_FALSE(f->RunCd->isEnabled());
            EXPECT_FALSE(f->BackCd->isEnabled());
            std::vector<std::string> istp;
            // Searching the whole folder instead of testing one path also finds a project saved
            // under an unexpected name.
            for (const auto& e : fs::recursive_directory_iterator(folder))
                if (e.path().extension() == ".istp") istp.push_back(e.path().string());
            EXPECT_EQ(istp, c.project.empty() ? std::vector<std::string>{} : std::vector<std::string>{at(c.project)});
            if (!c.project.empty()) {
                // The project saved is the one built, sizes included.
                const setup::ProjectState built = Project;
                // Cleared first, so that equality can come only from what ReadInfo loads out of
                // the file.
                Project = setup::ProjectState{};
                ASSERT_EQ(setup::InstallMd::ReadInfo(at(c.project)), "ready");
                EXPECT_EQ(Project, built);
            }
        }
        // Page and project both go, so that no disabled button or table entry reaches the next
        // case.
        delete f;
        Project = setup::ProjectState{};
    }
}

TEST_F(BuildPageTest, AProgramWithoutExeNamesItsProjectWhole) {
    Project.Info.MainFile = source("src/terravoss", "MAIN");
    RunFrm* f = RunFrm::ShowForm();
    f->InstallTxt->setText(QString::fromStdString(at("out/terravoss-setup.exe")));
    f->RunCd->click();
    // App.exe gives App.istp, but this name has no extension to drop, so nothing may be cut from
    // its end. The project lies beside the package in out, not beside the main file in src.
    EXPECT_TRUE(exists(at("out/terravoss.istp")));
}

TEST_F(BuildPageTest, AFolderChainThatCannotBeMadeIsRefused) {
    // A plain file at this path makes it impossible to create the folder blocker/sub.
    write(at("blocker"), "a file where a folder should be");
    struct Case {
        std::string out, message;
    };
    // The message names only the last part of a path: blocker where the chain gets stuck, or the
    // output file itself when the path is relative.
    const Case cases[] = {
        {at("blocker/sub/setup.exe"), "文件正在使用或文件错误:blocker"},
        {"setup.exe", "文件正在使用或文件错误:setup.exe"},  // no folder at all
        {"rel/setup.exe", "文件正在使用或文件错误:setup.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        messages.clear();
        RunFrm* f = PageWithMain();
        f->InstallTxt->setText(QString::fromStdString(c.out));
        f->RunCd->click();
        // Comparing the whole list also shows that the refusal is reported once, with no second
        // message after it.
        EXPECT_EQ(messages, std::vector<std::string>{c.message});
        EXPECT_TRUE(f->RunCd->isEnabled());
        EXPECT_EQ(f->CloseCd->text().toStdString(), "关闭");
        delete f;
    }
    // Relative names would resolve against the working directory, so that is where leftovers would
    // appear.
    EXPECT_FALSE(exists("rel"));
    EXPECT_FALSE(exists("setup.exe"));
}

TEST_F(BuildPageTest, AFailedBuildSavesNothingAndCanBeTriedAgain) {
    RunFrm* f = PageWithMain();
    // AddFile accepts a path with no file behind it; the gap is noticed only when the build needs
    // the content.
    ASSERT_TRUE(cm::AddFile(at("src/later.bin")));  // not there yet
    f->InstallTxt->setText(QString::fromStdString(at("out/setup.exe")));
    f->RunCd->click();
    EXPECT_EQ(messages, std::vector<std::string>{"文件不存在或文件错误:later.bin"});
    EXPECT_FALSE(exists(at("out/setup.exe")));
    EXPECT_FALSE(exists(at("out/App.istp")));
    EXPECT_EQ(f->CloseCd->text().toStdString(), "关闭");
    EXPECT_TRUE(f->RunCd->isEnabled());
    EXPECT_TRUE(f->BackCd->isEnabled());
    EXPECT_TRUE(f->CloseCd->isEnabled());
    // A failed run leaves LastOut empty, so it does not name a package that was never finished.
    EXPECT_EQ(f->LastOut, "");

    // The page and its text stay as they were; only the file's arrival makes the second run
    // succeed.
    source("src/later.bin", "LATER");
    messages.clear();
    f->RunCd->click();
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(exists(at("out/setup.exe")));
    EXPECT_TRUE(exists(at("out/App.istp")));
    EXPECT_EQ(f->CloseCd->text().toStdString(), "完成");
    f->CloseCd->click();
    EXPECT_EQ(ended, 1);
    // A question before closing would have been recorded here, so the empty list shows that none
    // was asked after a finished build.
    EXPECT_TRUE(messages.empty());
}

TEST_F(BuildPageTest, AProjectFileThatCannotBeWrittenIsSaid) {
    RunFrm* f = PageWithMain();
    // A folder cannot be opened for writing as a file, so saving the project fails while the
    // package itself succeeds. The page still counts the build as done and only reports the
    // project file.
    fs::create_directories(at("out/App.istp"));  // a folder in its place
    f->InstallTxt->setText(QString::fromStdString(at("out/setup.exe")));
    f->RunCd->click();
    EXPECT_TRUE(exists(at("out/setup.exe")));
    EXPECT_EQ(messages, std::vector<std::string>{"文件正在使用或文件错误:App.istp"});
    EXPECT_EQ(f->CloseCd->text().toStdString(), "完成");
}

TEST_F(BuildPageTest, ClosingDuringABuildIsRefused) {
    RunFrm* f = PageWithMain();
    ASSERT_TRUE(cm::AddFile(source("src/data.bin", "DATA")));
    f->InstallTxt->setText(QString::fromStdString(at("out/setup.exe")));
    // The user closes the window while the build lets events through.
    int tries = 0;
    bool enabledDuring = true;
    // Starting from the instant service keeps the pauses instant and changes only the event hook.
    platform::events::Service closing = platform::events::instant_service();
    closing.let_events_through = [&] {
        ++tries;
        enabledDuring = enabledDuring && (f->RunCd->isEnabled() || f->BackCd->isEnabled() || f->CloseCd->isEnabled());
        // The check on Building() matters: a close outside the build would really end the program
        // and upset the count of zero expected below.
        if (f->Building()) f->close();
    };
    const platform::events::Service previous = platform::events::set_service(closing);
    f->RunCd->click();
    // The hook refers to local variables of this test, so the earlier service must be back before
    // they go out of scope.
    platform::events::set_service(previous);
    // If the build never let events through, no close was tried and the checks below would prove
    // nothing.
    EXPECT_GT(tries, 0);
    EXPECT_FALSE(enabledDuring);
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(exists(at("out/setup.exe")));
    EXPECT_TRUE(messages.empty());
    // Afterwards the frame ends the program, without a question.
    f->close();
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(messages.empty());
}

TEST_F(BuildPageTest, BackLeadsToTheGroupPageOnlyWithAGroupAndShortcuts) {
    const std::string a = source("src/a.exe", "A");
    struct Case {
        std::string group;
        bool link;
        bool toGroup;
    };
    // One case has both a group and a shortcut, and the other two lack one each. Lacking either is
    // enough to make Back skip the group page and open the help file page.
    const Case cases[] = {{"Maps", true, true}, {"Maps", false, false}, {"", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group + (c.link ? " with a shortcut" : ""));
        Project = setup::ProjectState{};
        ASSERT_TRUE(cm::AddFile(a));
        Project.Info.GroupName = c.group;
        if (c.link) {
            ASSERT_TRUE(cm::AddLinkEntry(a, "A"));
        }
        RunFrm::ShowForm()->BackCd->click();
        // A closed page is deleted later through the event queue; without this, instance() could
        // still return it.
        Settle();
        EXPECT_EQ(RunFrm::instance(), nullptr);
        EXPECT_EQ(GroupFrm::instance() != nullptr, c.toGroup);
        EXPECT_EQ(HelpFileFrm::instance() != nullptr, !c.toGroup);
        // One of these is null, and deleting null does nothing. The page that did open must go, or
        // the next case would find it still there.
        delete GroupFrm::instance();
        delete HelpFileFrm::instance();
        Settle();
    }
    EXPECT_TRUE(messages.empty());
}

// Holds the source files that both route tests share. Their contents all differ, so a swapped or
// missing file changes the bytes of the package.
class BuilderRouteTest : public BuilderTest {
protected:
    void SetUp() override {
        // The base must run first, because it deletes the Support folder that is filled below.
        BuilderTest::SetUp();
        main = source("src/App.exe", "MAIN:the map editor\n");
        license = source("src/license.txt", "TERMS: use it well\n");
        data = source("src/maps.dat", "DATA:maps");
        help = source("src/help.html", "<p>help</p>");
        icon = source("src/map.ico", "ICON");
        fs::create_directories(builder() + "Support");
        write(builder() + "Support/runtime.so", "SUPPORT");
    }
    std::string main, license, data, help, icon;

    // The project that the route below makes, made with the tables alone.
    void ExpectedProject() {
        Project = setup::ProjectState{};
        Project.Info.MainFile = main;
        Project.Info.AgreementFile = license;
        ASSERT_TRUE(cm::AddFile(data));
        ASSERT_TRUE(cm::AddFile(help));
        // Index 1 belongs to the first file added, which is row 0 in the page's list. Typing data
        // in the edit dialog has to lead to this same value, appdata/.
        Project.Files.FilePlaces[1] = "appdata/";
        Project.Info.GroupName = "Terravoss";
        ASSERT_TRUE(cm::AddLinkEntry(help, "Help"));
        // Stored without the dot, although the route test types .kvo into the dialog.
        Project.Info.Assoc[1] = "kvo";
        Project.Info.Assoc[2] = icon;
    }

    // Each page after the first: Next until the build page, which builds
    // into `out`.
    void OnToTheBuild(const std::string& out) {
        // The help file page must already be open; the caller gets there from the first page.
        HelpFileFrm::instance()->NextCd->click();
        Settle();
        ASSERT_NE(GroupFrm::instance(), nullptr);
        GroupFrm::instance()->NextCd->click();
        Settle();
        RunFrm* r = RunFrm::instance();
        ASSERT_NE(r, nullptr);
        r->InstallTxt->setText(QString::fromStdString(out));
        r->RunCd->click();
        // The click on RunCd returns only when the build is over, so the outcome can be checked
        // straight away.
        ASSERT_EQ(r->CloseCd->text().toStdString(), "完成");
    }
};

TEST_F(BuilderRouteTest, APackageBuiltThroughThePagesIsTheWritersOwn) {
    MainExeFrm* m = StartBuilder();
    ASSERT_NE(m, nullptr);
    // File dialogs take their answers from the front of this queue, so the order here must match
    // the order of the clicks below.
    choices = {main, license};
    m->mainFileCd->click();
    m->LicenseCd->click();
    m->NextCd->click();
    Settle();

    HelpFileFrm* h = HelpFileFrm::instance();
    ASSERT_NE(h, nullptr);
    choices = {data, help};
    h->AddCd->click();
    h->AddCd->click();
    h->LstFile->setCurrentRow(0);
    // The second callback is scheduled before the first one opens the dialog, since opening blocks
    // until the dialog closes. The result is not checked: had the dialog refused its input, the
    // package comparison at the end would fail.
    OnDialog<setup::EditFrm>([&] { h->EditCd->click(); }, [](setup::EditFrm& d) {
        d.FolderTxt->setText("data");
        d.OkCd->click();
    });
    h->NextCd->click();
    Settle();

    GroupFrm* g = GroupFrm::instance();
    ASSERT_NE(g, nullptr);
    g->GroupTxt->setText("Terravoss");
    OnDialog<setup::NewProgrameFrm>([&] { g->AddCd->click(); }, [](setup::NewProgrameFrm& d) {
        // Index 1 has to select help.html, the file that ExpectedProject links under the name
        // Help.
        d.ScrFileCmb->setCurrentIndex(1);
        d.ProgrameTxt->setText("Help");
        d.OkCd->click();
    });
    // Queued before the dialog opens, because IcoCd asks for the icon while the dialog is still
    // up.
    choices = {icon};
    OnDialog<setup::LinkFrm>([&] { g->LinkCd->click(); }, [](setup::LinkFrm& d) {
        d.ExtTxt->setText(".kvo");
        d.IcoCd->click();
        d.OkCd->click();
    });
    g->NextCd->click();
    Settle();

    RunFrm* r = RunFrm::instance();
    ASSERT_NE(r, nullptr);
    // Neither the extension nor the folder out/pkg exists yet, so the build has to supply both.
    choices = {at("out/pkg/setup")};
    r->DestCd->click();
    r->RunCd->click();
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages[0]);
    ASSERT_EQ(r->CloseCd->text().toStdString(), "完成");
    const std::string throughPages = read(at("out/pkg/setup.exe"));
    // read returns an empty string for a missing file, so two failed builds would otherwise
    // compare as equal.
    ASSERT_FALSE(throughPages.empty());
    EXPECT_TRUE(exists(at("out/pkg/App.istp")));

    // This starts from an empty project, so nothing the pages stored can slip into the expected
    // package.
    ExpectedProject();
    ASSERT_TRUE(cm::BuildPackage(at("expected.exe")));
    EXPECT_EQ(throughPages, read(at("expected.exe")));

    r->CloseCd->click();
    EXPECT_EQ(ended, 1);
}

TEST_F(BuilderRouteTest, ASavedProjectOpenedFromTheCommandLineBuildsTheSamePackage) {
    ExpectedProject();
    fs::create_directories(at("first"));
    RunFrm::ShowForm()->InstallTxt->setText(QString::fromStdString(at("first/setup.exe")));
    RunFrm::instance()->RunCd->click();
    const std::string first = read(at("first/setup.exe"));
    ASSERT_FALSE(first.empty());
    ASSERT_TRUE(exists(at("first/App.istp")));
    // With the page gone and Project cleared below, the second build can draw only on the saved
    // App.istp.
    delete RunFrm::instance();
    Settle();

    Project = setup::ProjectState{};
    MainExeFrm* m = StartBuilder(at("first/App.istp"));
    ASSERT_NE(m, nullptr);
    // The paths shown on the first page come from the project file named on the command line, as
    // Project was empty before the start.
    EXPECT_EQ(m->mainTxt->text().toStdString(), main);
    EXPECT_EQ(m->LicenseTxt->text().toStdString(), license);
    m->NextCd->click();
    Settle();
    // The remaining pages are only passed through, so their Next buttons must leave the loaded
    // entries as they are.
    OnToTheBuild(at("second/setup.exe"));
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages[0]);
    // The two builds write to different folders, so equal bytes also show that neither the package
    // nor the project file depends on the output path.
    EXPECT_EQ(read(at("second/setup.exe")), first);
    EXPECT_EQ(read(at("second/App.istp")), read(at("first/App.istp")));
}
