// The builder's pages and dialogs one by one: their texts, each check of
// what the user typed as a table of inputs and messages (a refusal changes
// nothing in the project), where Back and Next lead, and the close question.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "builder_fixture.h"
#include "setup/CompileMd.h"
#include "setup/InstallMd.h"
#include "setup/ProjectInfo.h"

namespace cm = setup::CompileMd;
using setup::Builder;
using setup::GroupFrm;
using setup::HelpFileFrm;
using setup::MainExeFrm;
using setup::Project;
using setup::RunFrm;

namespace {

// Turns a QString into UTF-8 bytes, so the Chinese literals and file paths below compare equal as
// plain std::string, provided the source itself is compiled as UTF-8.
std::string Text(const QString& s) { return s.toStdString(); }
// Reads what a line edit shows at this moment. Labels, buttons and combo boxes go through the
// QString overload with their own text instead. The pointer is used unchecked, so the page must
// still exist.
std::string Text(QLineEdit* e) { return e->text().toStdString(); }

}  // namespace

TEST_F(BuilderTest, FirstPageTextsAndDialogs) {
    MainExeFrm* f = StartBuilder();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Text(f->windowTitle()), "安装主要文件");
    EXPECT_EQ(Text(f->MainLb->text()), "主要文件");
    EXPECT_EQ(Text(f->AgreementLb->text()), "协议文件");
    EXPECT_EQ(Text(f->mainFileCd->text()), "浏览......");
    EXPECT_EQ(Text(f->OpenCd->text()), "打开文件");
    EXPECT_EQ(Text(f->NextCd->text()), "下一步");
    EXPECT_EQ(Text(f->CancelCd->text()), "取消");
    EXPECT_EQ(f->size(), QSize(432, 257));
    EXPECT_EQ(f->mainTxt->geometry(), QRect(80, 43, 257, 18));

    const std::string main = source("src/App", "MAIN");
    const std::string license = source("src/license.txt", "TERMS");
    // One answer per file dialog, taken in the order of the clicks: the main file, the agreement,
    // then nullopt for a cancelled dialog at the second click on LicenseCd.
    choices = {main, license, std::nullopt};
    f->mainFileCd->click();
    f->LicenseCd->click();
    // A file chosen in the dialog lands in the project at once, without waiting for Next; the box
    // and the project must agree.
    EXPECT_EQ(Project.Info.MainFile, main);
    EXPECT_EQ(Project.Info.AgreementFile, license);
    EXPECT_EQ(Text(f->mainTxt), main);
    EXPECT_EQ(Text(f->LicenseTxt), license);
    // A cancelled agreement dialog takes the agreement text away.
    f->LicenseCd->click();
    EXPECT_EQ(Project.Info.AgreementFile, "");
    EXPECT_EQ(Text(f->LicenseTxt), "");

    // The cancelled dialog counts as a request too, hence three for three clicks.
    ASSERT_EQ(requests.size(), 3u);
    // A filter is a label and a pattern, each ended by a NUL. It is joined piece by piece because
    // a literal with a NUL inside would be cut at that NUL when turned into a std::string.
    const std::string all = std::string("All File") + '\0' + "*" + '\0';
    const std::string text = std::string("Text Files (*.txt)") + '\0' + "*.txt" + '\0';
    for (const setup::DialogRequest& r : requests) {
        EXPECT_EQ(r.kind, setup::DialogRequest::Kind::Open);
        EXPECT_EQ(r.title, "打开：");
        EXPECT_EQ(r.flags, 1024);
        EXPECT_NE(r.owner, 0);
    }
    EXPECT_EQ(requests[0].filter, all);
    EXPECT_EQ(requests[1].filter, text);
}

TEST_F(BuilderTest, FirstPageNextTakesWhatTheBoxesShowOrRefusesIt) {
    const std::string app = source("src/App.exe", "MAIN");
    const std::string plain = source("src/terravoss", "MAIN");
    const std::string license = source("src/license.txt", "TERMS");
    const std::string bare = source("src/.exe", "MAIN");
    const std::string hidden = source("src/.hidden", "MAIN");
    // A directory that does exist. It makes sure the checks want a file at the path and not just
    // something of that name.
    std::filesystem::create_directories(at("src/folder"));
    struct Case {
        std::string main, agreement;
        std::string message;  // empty: accepted
    };
    const std::string mainError = "主要文件错误", licenseError = "协议文件错误";
    const Case cases[] = {
        {app, license, ""},
        {"  " + plain + "  ", "", ""},
        {"", license, mainError},
        {at("src/missing"), "", mainError},
        {at("src/folder"), "", mainError},
        {bare, "", mainError},     // the project file would be ".istp"
        {hidden, "", mainError},   // and here hidden
        {app, at("src/missing.txt"), licenseError},
        {app, at("src/folder"), licenseError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.main + " | " + c.agreement);
        // Every row starts from a project holding earlier paths. A refusal can then be told from a
        // change, and an accepted row must really overwrite both values.
        Project = setup::ProjectState{};
        Project.Info.MainFile = "/earlier/Old.exe";
        Project.Info.AgreementFile = "/earlier/old.txt";
        // A full copy to compare with after a refusal. In the row with an empty main file the
        // agreement is valid, yet it must not be stored either: both boxes are checked before
        // anything is written.
        const setup::ProjectState before = Project;
        messages.clear();
        MainExeFrm* f = MainExeFrm::ShowForm();
        // The boxes are set after the page has opened, so they differ from the project. Next has
        // to read the boxes and not the old paths.
        f->mainTxt->setText(QString::fromStdString(c.main));
        f->LicenseTxt->setText(QString::fromStdString(c.agreement));
        f->NextCd->click();
        Settle();
        if (c.message.empty()) {
            EXPECT_TRUE(messages.empty());
            // The main path is stored trimmed: the second row types two spaces on both sides of it
            // and expects the bare path. The same row leaves the agreement empty, which is allowed
            // and stored as empty.
            EXPECT_EQ(Project.Info.MainFile, setup::mainMoD.TrimStr(c.main));
            EXPECT_EQ(Project.Info.AgreementFile, c.agreement);
            EXPECT_EQ(MainExeFrm::instance(), nullptr);
            ASSERT_NE(HelpFileFrm::instance(), nullptr);
            // Next opened this page. Left alive, it would satisfy the instance check of a later
            // row that opened nothing.
            delete HelpFileFrm::instance();
        } else {
            EXPECT_EQ(messages, std::vector<std::string>{c.message});
            EXPECT_EQ(kinds.back(), setup::MsgOk);
            EXPECT_EQ(Project, before);
            EXPECT_EQ(MainExeFrm::instance(), f);
            EXPECT_TRUE(f->isVisible());
        }
        // After a refusal this removes the page still open. After an accepted row instance() is
        // null, and deleting a null pointer does nothing.
        delete MainExeFrm::instance();
        Settle();
    }
}

TEST_F(BuilderTest, ProjectFileOfTheCommandLineOpensOnceAndOpenReplacesTheProject) {
    const std::string main = source("src/App.exe", "MAIN");
    Project.Info.MainFile = main;
    // This is just a path: the test writes App.exe to disk but not license.txt or data.bin. Saving
    // and loading a project must therefore work without looking for these files.
    Project.Info.AgreementFile = at("src/license.txt");
    ASSERT_TRUE(cm::AddFile(at("src/data.bin")));
    ASSERT_EQ(setup::InstallMd::WriteInfo(at("saved.istp")), "ready");
    // Emptied after saving, so that whatever the page shows next can have come from the saved file
    // alone.
    Project = setup::ProjectState{};

    MainExeFrm* f = StartBuilder(at("saved.istp"));
    EXPECT_EQ(Text(f->mainTxt), main);
    EXPECT_EQ(Text(f->LicenseTxt), at("src/license.txt"));
    EXPECT_EQ(Project.Info.FileCount, 1);
    // Coming back to the page keeps what the later pages changed.
    f->LicenseTxt->clear();
    // The agreement had to be cleared first: its file does not exist, so Next would have refused
    // it and stayed on the page. The cleared value is also one of the two changes that must
    // survive the way back.
    f->NextCd->click();
    Settle();
    ASSERT_TRUE(cm::AddFile(at("src/more.bin")));
    HelpFileFrm::instance()->BackCd->click();
    Settle();
    // Reading the saved file a second time would bring the count back to 1 and the agreement path
    // back as well.
    EXPECT_EQ(Project.Info.FileCount, 2);
    EXPECT_EQ(Project.Info.AgreementFile, "");

    // A path in quotes names no file: nothing is read.
    delete MainExeFrm::instance();
    // Project and Builder are globals, so both are reset before the builder is started a second
    // time within one test.
    Project = setup::ProjectState{};
    Builder = setup::BuilderSelection{};
    f = StartBuilder("\"" + at("saved.istp") + "\"");
    EXPECT_EQ(Text(f->mainTxt), "");
    EXPECT_EQ(Project, setup::ProjectState{});

    // Open: a cancelled dialog reads nothing; a damaged file is refused with
    // its message and the project stays; a sound one replaces it.
    Project.Info.GroupName = "kept";
    write(at("damaged.istp"), "not a project");
    choices = {std::nullopt, at("damaged.istp"), at("saved.istp")};
    f->OpenCd->click();
    // The first click gets the cancelled dialog, the second the damaged file. One message after
    // both clicks shows that cancelling is silent. The message names the file without its folder.
    f->OpenCd->click();
    EXPECT_EQ(Project.Info.GroupName, "kept");
    EXPECT_EQ(messages, std::vector<std::string>{"文件正在使用或文件错误:damaged.istp"});
    f->OpenCd->click();
    // The group name works as a marker. The saved project had none, so "kept" turning empty proves
    // that loading replaces the whole project and does not merge into it.
    EXPECT_EQ(Project.Info.GroupName, "");
    EXPECT_EQ(Text(f->mainTxt), main);
    EXPECT_EQ(requests.back().filter, std::string("istp Files (*.istp)") + '\0' + "*.istp" + '\0');
}

TEST_F(BuilderTest, ClosingAPageAsksAndOnlyOkEndsTheProgram) {
    // One way of leaving a page: by its button or by closing the window, with the answer given to
    // the question and the number of times the program is then expected to end.
    struct Case {
        const char* page;
        int32_t answer;
        bool viaButton;
        int ends;
    };
    const Case cases[] = {
        {"MainExeFrm", setup::AnswerCancel, false, 0}, {"MainExeFrm", setup::AnswerOk, false, 1},
        {"MainExeFrm", setup::AnswerCancel, true, 0},  {"MainExeFrm", setup::AnswerOk, true, 1},
        {"HelpFileFrm", setup::AnswerCancel, false, 0}, {"HelpFileFrm", setup::AnswerOk, true, 1},
        {"GroupFrm", setup::AnswerCancel, false, 0},    {"GroupFrm", setup::AnswerOk, false, 1},
        {"GroupFrm", setup::AnswerCancel, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + (c.viaButton ? " button" : " frame") + std::to_string(c.answer));
        messages.clear();
        ended = 0;
        // Set before the page is closed, because the question comes up and is answered inside
        // click() or close().
        answer = c.answer;
        setup::BuilderPage* page = nullptr;
        QPushButton* button = nullptr;
        const std::string page_name = c.page;
        if (page_name == "MainExeFrm") {
            MainExeFrm* f = MainExeFrm::ShowForm();
            page = f;
            button = f->CancelCd;
        } else if (page_name == "HelpFileFrm") {
            HelpFileFrm* f = HelpFileFrm::ShowForm();
            page = f;
            button = f->CloseCd;
        } else {
            GroupFrm* f = GroupFrm::ShowForm();
            page = f;
            button = f->CloseCd;
        }
        if (c.viaButton)
            button->click();
        else
            page->close();
        // The list must hold exactly one question. A button that asked by itself and then closed
        // the window, which asks again, would fail here.
        EXPECT_EQ(messages, std::vector<std::string>{"确定关闭吗？"});
        EXPECT_EQ(kinds.back(), setup::MsgOkCancel);
        EXPECT_EQ(ended, c.ends);
        if (c.ends == 0) {
            EXPECT_TRUE(page->isVisible());
        }
        // The page object is still there after either answer, so the test deletes it itself and
        // the next row starts without an open page.
        delete page;
        Settle();
    }
    // Leaving through Next asks nothing.
    messages.clear();
    MainExeFrm* f = MainExeFrm::ShowForm();
    f->mainTxt->setText(QString::fromStdString(source("src/App", "MAIN")));
    f->NextCd->click();
    EXPECT_TRUE(messages.empty());
}

TEST_F(BuilderTest, FilesPageAddsDeletesAndLeadsOn) {
    const std::string a = source("src/a.dll", "A"), b = source("src/b.txt", "B");
    HelpFileFrm* f = HelpFileFrm::ShowForm();
    EXPECT_EQ(Text(f->windowTitle()), "辅助文件");
    EXPECT_EQ(Text(f->AddCd->text()), "新增文件");
    EXPECT_EQ(Text(f->DelCd->text()), "删除文件");
    EXPECT_EQ(Text(f->EditCd->text()), "编辑文件");
    EXPECT_FALSE(f->DelCd->isEnabled());
    EXPECT_FALSE(f->EditCd->isEnabled());

    // The same file is chosen twice on purpose: the list takes duplicates, and the order becomes
    // a, b, a.
    choices = {std::nullopt, a, b, a};
    f->AddCd->click();
    EXPECT_EQ(f->LstFile->count(), 0);  // cancelled: nothing added
    f->AddCd->click();
    f->AddCd->click();
    f->AddCd->click();
    ASSERT_EQ(f->LstFile->count(), 3);
    EXPECT_EQ(requests[0].filter, std::string("ALL FILE") + '\0' + "*" + '\0');
    // The project's lists count from 1, so index 3 is the third file. A newly added file goes to
    // "app" until it is edited.
    EXPECT_EQ(Project.Files.FilePlaces[3], "app");

    f->LstFile->setCurrentRow(1);
    // List rows count from 0 but the selection counts from 1, so row 1 gives 2. The value 0 is
    // left to mean that nothing is selected.
    EXPECT_EQ(Builder.SelFileIndex, 2);
    EXPECT_EQ(Builder.SelFileName, b);
    EXPECT_TRUE(f->DelCd->isEnabled());
    f->DelCd->click();
    EXPECT_EQ(Project.Info.FileCount, 2);
    // Deleting the second of a, b, a closes the gap: the third entry moves up to index 2. The
    // selection is dropped with it, so a second click cannot hit the file that moved up.
    EXPECT_EQ(Project.Files.FilePaths[2], a);
    EXPECT_EQ(Builder.SelFileIndex, 0);
    EXPECT_FALSE(f->DelCd->isEnabled());

    f->NextCd->click();
    Settle();
    EXPECT_NE(GroupFrm::instance(), nullptr);
    delete GroupFrm::instance();

    // Without package files Next goes straight to the build page.
    Project = setup::ProjectState{};
    HelpFileFrm::ShowForm()->NextCd->click();
    Settle();
    EXPECT_NE(RunFrm::instance(), nullptr);
    EXPECT_EQ(HelpFileFrm::instance(), nullptr);
    EXPECT_TRUE(messages.empty());
}

TEST_F(BuilderTest, DeletingAFileDropsTheShortcutsToItAndSaysSo) {
    const std::string a = source("src/a.exe", "A"), b = source("src/b.txt", "B");
    ASSERT_TRUE(cm::AddFile(a));
    ASSERT_TRUE(cm::AddFile(b));
    ASSERT_TRUE(cm::AddFile(a));
    ASSERT_TRUE(cm::AddLinkEntry(a, "Run A"));
    ASSERT_TRUE(cm::AddLinkEntry(b, "Read B"));
    ASSERT_TRUE(cm::AddLinkEntry(a, "A again"));
    HelpFileFrm* f = HelpFileFrm::ShowForm();
    // One of two entries of a goes: its shortcuts still have a file.
    f->LstFile->setCurrentRow(0);
    f->DelCd->click();
    // Shortcuts refer to a file by its path and not by its entry. With a, b, a the first a is
    // gone, but the path is still in the list, so all three shortcuts keep their target.
    EXPECT_EQ(Project.Info.LinkCount, 3);
    EXPECT_TRUE(messages.empty());
    // The last entry of a goes, and its shortcuts with it.
    f->LstFile->setCurrentRow(1);
    // The list is now b, a, so row 1 is the remaining entry of a. The check stops the test if the
    // wrong file would be deleted.
    ASSERT_EQ(Builder.SelFileName, a);
    f->DelCd->click();
    EXPECT_EQ(Project.Info.FileCount, 1);
    ASSERT_EQ(Project.Info.LinkCount, 1);
    // "Read B" was the second shortcut and moves to index 1 once the first and third are gone.
    // Both removed names appear in one message, in their old order.
    EXPECT_EQ(Project.Info.LinkNames[1], "Read B");
    EXPECT_EQ(messages, std::vector<std::string>{"已删除指向该文件的快捷方式:Run A、A again"});
}

TEST_F(BuilderTest, InstallPositionChecks) {
    const std::string a = source("src/a.dll", "A");
    // A place is stored as the base with the folder and a slash directly behind it: "app" and
    // "data" give "appdata/". Without a folder the bare base "app" is stored.
    struct Case {
        std::string before, base, folder;
        std::string shownBase, shownFolder;  // what the dialog shows for `before`
        std::string after, message;
    };
    // The dialog has to split a place again, so "sysdrivers/" shows as "sys" and "drivers". Spaces
    // around the folder are trimmed. A refusal names the offending text, a slash, backslash, tab
    // or two dots, and keeps the old place.
    const Case cases[] = {
        {"app", "app", "data", "app", "", "appdata/", ""},
        {"appdata/", "app", "", "app", "data", "app/", ""},
        {"app", "sys", "drivers", "app", "", "sysdrivers/", ""},
        {"sysdrivers/", "sys", "  drivers  ", "sys", "drivers", "sysdrivers/", ""},
        {"app", "app", "地图", "app", "", "app地图/", ""},
        {"app", "app", "a/b", "app", "", "app", "非法字符/"},
        {"app", "app", "a\\b", "app", "", "app", "非法字符\\"},
        {"appdata/", "app", "..", "app", "data", "appdata/", "非法字符.."},
        {"app", "app", std::string("a\tb"), "app", "", "app", "非法字符\t"},
        {"app", "bin", "data", "app", "", "app", ""},  // a typed base is neither item: unchanged
    };
    ASSERT_TRUE(cm::AddFile(a));
    HelpFileFrm* f = HelpFileFrm::ShowForm();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before + " -> " + c.base + "|" + c.folder);
        Project.Files.FilePlaces[1] = c.before;
        messages.clear();
        // The row is selected anew in every round, because the selection is back at 0 once the
        // dialog is done, as checked at the end of the loop.
        f->LstFile->setCurrentRow(0);
        // The first function opens the dialog, the second works in it. The result tells whether
        // the dialog was still open after OK, which is expected exactly when there is a message.
        const bool stayed = OnDialog<setup::EditFrm>([&] { f->EditCd->click(); }, [&](setup::EditFrm& d) {
            EXPECT_EQ(Text(d.windowTitle()), "编辑");
            EXPECT_EQ(Text(d.ScrText), a);
            EXPECT_TRUE(d.ScrText->isReadOnly());
            EXPECT_EQ(Text(d.PathCmb->currentText()), c.shownBase);
            EXPECT_EQ(Text(d.FolderTxt), c.shownFolder);
            // setEditText changes the text but not the current item. "app" and "sys" are therefore
            // also picked as items, while "bin" remains typed text that matches neither.
            d.PathCmb->setEditText(QString::fromStdString(c.base));
            if (c.base == "app" || c.base == "sys") d.PathCmb->setCurrentIndex(c.base == "app" ? 0 : 1);
            d.FolderTxt->setText(QString::fromStdString(c.folder));
            d.OkCd->click();
        });
        EXPECT_EQ(Project.Files.FilePlaces[1], c.after);
        EXPECT_EQ(stayed, !c.message.empty());
        EXPECT_EQ(messages, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
        EXPECT_EQ(Builder.SelFileIndex, 0);
    }
}

TEST_F(BuilderTest, GroupNameChecksOnBackAndNext) {
    const std::string a = source("src/a.exe", "A");
    ASSERT_TRUE(cm::AddFile(a));
    struct Case {
        std::string typed;
        bool next;
        std::string stored, message;
    };
    // Outer spaces are trimmed but the one inside the name stays, and an empty name is allowed.
    // The refused rows use both buttons, since Back applies the same check as Next.
    const Case cases[] = {
        {"Terravoss", true, "Terravoss", ""},
        {"  地图 工具  ", false, "地图 工具", ""},
        {"", true, "", ""},
        {"Maps/Old", true, "before", "非法字符/"},
        {"..", false, "before", "非法字符.."},
        {"a\\b", true, "before", "非法字符\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Project.Info.GroupName = "before";
        messages.clear();
        GroupFrm* f = GroupFrm::ShowForm();
        EXPECT_EQ(Text(f->GroupTxt), "before");
        f->GroupTxt->setText(QString::fromStdString(c.typed));
        (c.next ? f->NextCd : f->BackCd)->click();
        Settle();
        EXPECT_EQ(Project.Info.GroupName, c.stored);
        if (c.message.empty()) {
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(GroupFrm::instance(), nullptr);
            if (c.next)
                EXPECT_NE(RunFrm::instance(), nullptr);
            else
                EXPECT_NE(HelpFileFrm::instance(), nullptr);
        } else {
            EXPECT_EQ(messages, std::vector<std::string>{c.message});
            EXPECT_EQ(GroupFrm::instance(), f);
        }
        // Which of the three pages is open depends on the row. Deleting all three covers each
        // outcome, as the others are null.
        delete GroupFrm::instance();
        delete RunFrm::instance();
        delete HelpFileFrm::instance();
        Settle();
    }
}

TEST_F(BuilderTest, ShortcutChecks) {
    const std::string a = source("src/App.exe", "A"), b = source("src/help.txt", "B");
    // The main file matters here: "App.exe" takes the names "App" and "AppUnInstall.exe", so no
    // shortcut may use them.
    Project.Info.MainFile = a;
    ASSERT_TRUE(cm::AddFile(a));
    ASSERT_TRUE(cm::AddFile(b));
    ASSERT_TRUE(cm::AddLinkEntry(b, "Help"));
    struct Case {
        int edit;  // 0: a new shortcut, else the one to edit
        int line;  // the target line chosen, -1 none
        std::string typedTarget;  // typed into the box instead, when not empty
        std::string name;
        std::string message;
        std::vector<std::string> names, targets;  // the shortcuts afterwards
    };
    // Three outcomes are told apart. Valid input is stored. A missing target or a blank name
    // closes the dialog without a message and changes nothing. A repeated name or a forbidden
    // character brings a message and keeps the dialog open.
    const Case cases[] = {
        {0, 0, "", "Run it", "", {"Help", "Run it"}, {b, a}},
        {0, -1, "", "No target", "", {"Help"}, {b}},
        {0, -1, b, "Typed target", "", {"Help"}, {b}},
        {0, 1, "", "   ", "", {"Help"}, {b}},
        {0, 1, "", "Help", "快捷方式名称重复:Help", {"Help"}, {b}},
        {0, 0, "", "App", "快捷方式名称重复:App", {"Help"}, {b}},
        {0, 0, "", "AppUnInstall.exe", "快捷方式名称重复:AppUnInstall.exe", {"Help"}, {b}},
        {0, 0, "", "x/y", "非法字符/", {"Help"}, {b}},
        {0, 0, "", "..", "非法字符..", {"Help"}, {b}},
        {1, 0, "", "Help", "", {"Help"}, {a}},  // its own name may stay
        {1, 1, "", "Read me", "", {"Read me"}, {b}},
        {1, -1, "", "Other", "", {"Help"}, {b}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Setting the count to 0 empties the list, and the next shortcut added takes index 1
        // again. Each row thus starts with "Help" pointing to b.
        Project.Info.LinkCount = 0;
        ASSERT_TRUE(cm::AddLinkEntry(b, "Help"));
        messages.clear();
        GroupFrm* f = GroupFrm::ShowForm();
        QPushButton* open = f->AddCd;
        if (c.edit) {
            f->LstGroup->setCurrentRow(c.edit - 1);
            open = f->EditCd;
        }
        const bool stayed = OnDialog<setup::NewProgrameFrm>([&] { open->click(); }, [&](setup::NewProgrameFrm& d) {
            EXPECT_EQ(Text(d.windowTitle()), c.edit ? "编辑快捷方式" : "新建快捷方式");
            ASSERT_EQ(d.ScrFileCmb->count(), 2);
            if (c.edit) {
                EXPECT_EQ(Text(d.ProgrameTxt), "Help");
                EXPECT_EQ(d.ScrFileCmb->currentIndex(), 1);
            } else {
                EXPECT_EQ(Text(d.ProgrameTxt), "");
                EXPECT_EQ(d.ScrFileCmb->currentIndex(), -1);
            }
            d.ScrFileCmb->setCurrentIndex(c.line);
            // Typed after the line is set, because setting the line rewrites the text. The added
            // space keeps the text from being equal to a listed path.
            if (!c.typedTarget.empty()) d.ScrFileCmb->setEditText(QString::fromStdString(c.typedTarget + " "));
            d.ProgrameTxt->setText(QString::fromStdString(c.name));
            d.OkCd->click();
        });
        EXPECT_EQ(stayed, !c.message.empty());
        EXPECT_EQ(messages, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
        const int32_t n = Project.Info.LinkCount;
        // Index 0 is not used, so the comparison takes the n entries from index 1 on. Whatever
        // lies behind the count is leftover and must not be compared.
        EXPECT_EQ(std::vector<std::string>(Project.Info.LinkNames.begin() + 1, Project.Info.LinkNames.begin() + 1 + n),
                  c.names);
        EXPECT_EQ(
            std::vector<std::string>(Project.Info.LinkTargets.begin() + 1, Project.Info.LinkTargets.begin() + 1 + n),
            c.targets);
        EXPECT_EQ(f->LstGroup->count(), n);
        EXPECT_EQ(Builder.SelLinkIndex, 0);
        EXPECT_FALSE(f->EditCd->isEnabled());
        delete f;
    }
}

TEST_F(BuilderTest, TwentyShortcutsAtMostAndDeleteKeepsTheOrder) {
    const std::string a = source("src/a.exe", "A");
    ASSERT_TRUE(cm::AddFile(a));
    for (int i = 1; i <= 20; ++i) ASSERT_TRUE(cm::AddLinkEntry(a, "s" + std::to_string(i)));
    GroupFrm* f = GroupFrm::ShowForm();
    EXPECT_EQ(f->LstGroup->count(), 20);
    // At the limit the message comes instead of the dialog, so this click needs no OnDialog around
    // it.
    f->AddCd->click();
    EXPECT_EQ(messages, std::vector<std::string>{"程序组不能超过20个。"});
    EXPECT_EQ(Project.Info.LinkCount, 20);
    // Row 1 is "s2". After its deletion "s3" has to stand at index 2 in the project and in row 1
    // of the list, so both have moved up together.
    f->LstGroup->setCurrentRow(1);
    EXPECT_EQ(Builder.SelLinkIndex, 2);
    f->DelCd->click();
    EXPECT_EQ(Project.Info.LinkCount, 19);
    EXPECT_EQ(Project.Info.LinkNames[2], "s3");
    EXPECT_EQ(f->LstGroup->item(1)->text().toStdString(), "s3");
    EXPECT_EQ(Builder.SelLinkIndex, 0);
}

TEST_F(BuilderTest, AssociationChecks) {
    const std::string icon = source("src/map.ico", "ICON");
    std::filesystem::create_directories(at("src/icons"));
    struct Case {
        std::string ext, icon;
        std::string message;
        std::string storedExt, storedIcon;  // when stored
    };
    // The extension is typed with one leading dot and stored without it, trimmed. Letters, "+",
    // "_", "-" and digits pass; an inner space, a slash, a second dot or Chinese characters do
    // not. A single dot clears the association.
    const Case cases[] = {
        {".abc", "", "", "abc", ""},
        {" .kvo ", icon, "", "kvo", icon},
        {".c++", "", "", "c++", ""},
        {".my_map-2", "", "", "my_map-2", ""},
        {".", "", "", "", ""},  // no association
        {"abc", "", "关联文件错误", "", ""},
        {"", "", "关联文件错误", "", ""},
        {".a b", "", "关联文件错误", "", ""},
        {".a/b", "", "关联文件错误", "", ""},
        {".地图", "", "关联文件错误", "", ""},
        {"..abc", "", "关联文件错误", "", ""},
        {".abc", at("src/missing.ico"), "文件错误", "", ""},
        {".abc", at("src/icons"), "文件错误", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ext + " | " + c.icon);
        // Stored without its dot, the old extension must show as ".old" in the dialog. It is set
        // again for each row because accepted rows overwrite it.
        Project.Info.Assoc[1] = "old";
        Project.Info.Assoc[2] = "";
        messages.clear();
        GroupFrm* f = GroupFrm::ShowForm();
        const bool stayed = OnDialog<setup::LinkFrm>([&] { f->LinkCd->click(); }, [&](setup::LinkFrm& d) {
            EXPECT_EQ(Text(d.windowTitle()), "关联文件");
            EXPECT_EQ(Text(d.LinkLb->text()), "关联文件扩展名比如.txt");
            EXPECT_EQ(Text(d.ExtTxt), ".old");
            d.ExtTxt->setText(QString::fromStdString(c.ext));
            d.IcoTxt->setText(QString::fromStdString(c.icon));
            d.OkCd->click();
        });
        EXPECT_EQ(stayed, !c.message.empty());
        if (c.message.empty()) {
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(Project.Info.Assoc[1], c.storedExt);
            EXPECT_EQ(Project.Info.Assoc[2], c.storedIcon);
        } else {
            EXPECT_EQ(messages, std::vector<std::string>{c.message});
            // Nothing is stored, the extension included.
            EXPECT_EQ(Project.Info.Assoc[1], "old");
            EXPECT_EQ(Project.Info.Assoc[2], "");
        }
        delete f;
    }
}

TEST_F(BuilderTest, TheIconDialogFillsTheBoxAndOnlyOkStoresIt) {
    const std::string icon = source("src/map.ico", "ICON");
    Project.Info.Assoc[1] = "kvo";
    GroupFrm* f = GroupFrm::ShowForm();
    choices = {icon, std::nullopt};
    OnDialog<setup::LinkFrm>([&] { f->LinkCd->click(); }, [&](setup::LinkFrm& d) {
        d.IcoCd->click();
        EXPECT_EQ(Text(d.IcoTxt), icon);
        d.IcoCd->click();  // cancelled: the box keeps the icon
        EXPECT_EQ(Text(d.IcoTxt), icon);
        d.CancelCd->click();
    });
    // The chosen icon was in the box only; Cancel drops it. The dialog that was cancelled before
    // had merely left the box as it was.
    EXPECT_EQ(Project.Info.Assoc[2], "");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].filter, std::string("ico Files (*.ico)") + '\0' + "*.ico" + '\0');
    EXPECT_EQ(requests[0].title, "打开：");

    choices = {icon};
    OnDialog<setup::LinkFrm>([&] { f->LinkCd->click(); }, [&](setup::LinkFrm& d) {
        // The extension survived the cancelled round. OK then stores it again without the dot,
        // together with the icon.
        EXPECT_EQ(Text(d.ExtTxt), ".kvo");
        d.IcoCd->click();
        d.OkCd->click();
    });
    EXPECT_EQ(Project.Info.Assoc[1], "kvo");
    EXPECT_EQ(Project.Info.Assoc[2], icon);
}
