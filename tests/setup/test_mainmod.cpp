// The start module: role test, messages, folder chains, trimming, names.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <string>

#include "platform/files.h"
#include "setup/mainMoD.h"
#include "setup_fixture.h"

using setup::mainMoD;

class MainModTest : public SetupTest {};

TEST_F(MainModTest, TheLastTwentyBytesTellTheRole) {
    const std::string zeros(20, '\0');
    const std::string package(setup::PackageTag);
    const std::string uninstaller(setup::UnInstallTag);
    struct Case {
        const char* name;
        std::string bytes;
        const char* role;
    };
    // The last twenty bytes alone decide: the package tag gives B, the uninstaller tag C, and
    // anything else A. The third case also has twenty zero bytes further in, which must not count.
    // One extra byte at the end shifts the tail, so the tag no longer matches, and files shorter
    // than a tag must be handled without reading before their start.
    const Case cases[] = {
        {"as shipped: 20 zero bytes", "program" + zeros, "A"},
        {"only the 20 zero bytes", zeros, "A"},
        {"a package", "program" + zeros + "payload" + package, "B"},
        {"the package tag alone", package, "B"},
        {"an uninstaller", "program" + uninstaller, "C"},
        {"a package tag and one byte more", "program" + package + "x", "A"},
        {"an uninstaller tag and one byte more", "program" + uninstaller + std::string(1, '\0'), "A"},
        {"the tag less its first digit", package.substr(1), "A"},
        {"shorter than a tag", "8344196019", "A"},
        {"empty", "", "A"},
        {"the tags swapped halfway", package.substr(0, 10) + uninstaller.substr(10), "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The role comes from the file, whatever its name.
        mainMoD.OwnPath = at("AnyName.bin");
        write(mainMoD.OwnPath, c.bytes);
        // The role is found by reading the file at OwnPath, so the bytes are written there before
        // the call.
        EXPECT_EQ(mainMoD.GetRunMode(), c.role);
    }
}

TEST_F(MainModTest, AnOwnFileThatCannotBeReadEndsTheProgramWithAMessage) {
    // The folder "gone" was not made, so the file cannot be opened.
    mainMoD.OwnFile = [this] { return at("gone/Setup.exe"); };
    mainMoD.Main("");
    EXPECT_EQ(ended, 1);
    ASSERT_EQ(messages.size(), 1u);
    // The message carries the file's name without its folder.
    EXPECT_EQ(messages[0], "文件正在使用或文件错误:Setup.exe");
    // No role is chosen when the file cannot be read; falling back to one would start the wrong
    // pages.
    EXPECT_EQ(mainMoD.RunMode, "");
}

TEST_F(MainModTest, ShowMsgAnswersOkForEveryKindWithoutCancel) {
    struct Case {
        int32_t kind;
        int32_t answer;
        int32_t result;
    };
    // Only kind 2 can yield 2. For the other kinds an answer of Cancel is turned into 1, so
    // callers may treat the result as consent just where a choice was offered.
    const Case cases[] = {
        {1, setup::AnswerOk, 1}, {2, setup::AnswerOk, 1}, {2, setup::AnswerCancel, 2},
        {3, setup::AnswerOk, 1}, {0, setup::AnswerOk, 1}, {4, setup::AnswerOk, 1},
        // Escape on a box without Cancel is its OK.
        {1, setup::AnswerCancel, 1}, {3, setup::AnswerCancel, 1}, {4, setup::AnswerCancel, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        answer = c.answer;
        EXPECT_EQ(mainMoD.ShowMsg("text", c.kind), c.result);
    }
    // The answerer receives the kind as it was passed, including the unlisted 0 and 4.
    EXPECT_EQ(kinds, (std::vector<int32_t>{1, 2, 2, 3, 0, 4, 1, 3, 4}));
}

TEST_F(MainModTest, CreatePathFoldersMakesEveryLevelBeforeTheLastSlash) {
    struct Case {
        std::string path;
        std::vector<std::string> made;
        std::vector<std::string> notMade;
    };
    const std::string d = dir();
    // Levels are made up to the last slash, and what follows is taken as a file name:
    // "/p/q/setup.exe" makes /p and /p/q, while "/one" makes nothing. A doubled slash adds no
    // level.
    const Case cases[] = {
        {d + "/a/b/c/", {"/a", "/a/b", "/a/b/c"}, {}},
        {d + "/p/q/setup.exe", {"/p", "/p/q"}, {"/p/q/setup.exe"}},
        {d + "/one", {}, {"/one"}},
        {d + "/x//y/", {"/x", "/x/y"}, {}},
        // Stars are names here, not patterns.
        {d + "/*/z/", {"/*", "/*/z"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        mainMoD.CreatePathFolders(c.path);
        for (const std::string& m : c.made) EXPECT_TRUE(platform::files::is_folder(d + m)) << m;
        for (const std::string& m : c.notMade) EXPECT_FALSE(platform::files::exists(d + m)) << m;
    }
    // Nothing at all for the root or a single level below it.
    mainMoD.CreatePathFolders("/");
    mainMoD.CreatePathFolders("relative");
    EXPECT_FALSE(platform::files::exists("relative"));
}

TEST_F(MainModTest, CreatePathFoldersGoesOnPastLevelsThatExist) {
    write(at("file"), "x");
    // The level that cannot be made is passed over without an exception, and the caller is not
    // told.
    mainMoD.CreatePathFolders(at("file/sub/"));  // a file where a folder should be
    EXPECT_FALSE(platform::files::exists(at("file/sub")));
    mainMoD.CreatePathFolders(at("a/b/"));
    // a and a/b exist by now, and finding them must not end the walk before c and d are made.
    mainMoD.CreatePathFolders(at("a/b/c/d/"));
    EXPECT_TRUE(platform::files::is_folder(at("a/b/c/d")));
}

TEST_F(MainModTest, TrimStrTrimsBlanksThenCutsAtTheFirstNul) {
    using std::string_literals::operator""s;
    struct Case {
        std::string in;
        std::string out;
    };
    // The order of the two steps shows in "ab  \0": the NUL is the last character when blanks are
    // trimmed, so the two before it stay and the result is "ab  ". Cutting first would give "ab".
    const Case cases[] = {
        {"  /x.exe  ", "/x.exe"},
        {"/x.exe\0\0\0"s, "/x.exe"},
        {"ab  \0"s, "ab  "},
        {"\0ab"s, ""},
        {"   ", ""},
        {"", ""},
        {"\t tab \t", "\t tab \t"},  // only the blank is trimmed
        {" a b ", "a b"},
    };
    for (const Case& c : cases) EXPECT_EQ(mainMoD.TrimStr(c.in), c.out);
}

TEST_F(MainModTest, ProgramNamesLoseOnlyAFinalExe) {
    // The ending is compared with its case and only at the very end, so "App.EXE" and "a.exe.bak"
    // stay as they are.
    EXPECT_EQ(setup::WithoutExe("Setup.exe"), "Setup");
    EXPECT_EQ(setup::WithoutExe("Pakvell"), "Pakvell");
    EXPECT_EQ(setup::WithoutExe("a.exe.bak"), "a.exe.bak");
    EXPECT_EQ(setup::WithoutExe("App.EXE"), "App.EXE");
    EXPECT_EQ(setup::WithoutExe(".exe"), "");
    // The folder is dropped and "UnInstall" goes between the name and a final ".exe"; without that
    // ending it is simply appended.
    EXPECT_EQ(setup::UninstallerName("/src/App.exe"), "AppUnInstall.exe");
    EXPECT_EQ(setup::UninstallerName("/src/mapper"), "mapperUnInstall");
    EXPECT_EQ(setup::UninstallerName("地图.exe"), "地图UnInstall.exe");
}

TEST_F(MainModTest, CenterFormPlacesTheWindowInTheMiddleOfTheScreen) {
    QWidget w;
    w.resize(300, 100);
    mainMoD.CenterForm(w);
    const QRect screen = w.screen()->geometry();
    // One pixel of tolerance, because halving an odd width or height has to round.
    EXPECT_NEAR(w.frameGeometry().center().y(), screen.center().y(), 1);
    EXPECT_NEAR(w.frameGeometry().center().x(), screen.center().x(), 1);
}

TEST_F(MainModTest, TheMessageBoxOfEachKind) {
    // With no answerer set, ShowMsg opens a real message box, which the timer below has to answer.
    mainMoD.MsgAnswerer = nullptr;
    struct Case {
        int32_t kind;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        bool pressEscape;
        int32_t result;
    };
    const Case cases[] = {
        {1, QMessageBox::NoIcon, QMessageBox::Ok, false, 1},
        {2, QMessageBox::NoIcon, QMessageBox::Ok | QMessageBox::Cancel, false, 1},
        {2, QMessageBox::NoIcon, QMessageBox::Ok | QMessageBox::Cancel, true, 2},
        {3, QMessageBox::Information, QMessageBox::Ok, true, 1},
        {7, QMessageBox::NoIcon, QMessageBox::Ok, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        QString title, text;
        // Starts as an icon that no case expects, so the check fails if the timer never found a
        // box.
        QMessageBox::Icon icon = QMessageBox::Critical;
        QMessageBox::StandardButtons buttons;
        // Has to be set up before ShowMsg, which blocks until the box is closed. The timer fires
        // inside the box's own event loop, where the local variables it refers to are still alive.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttons = box->standardButtons();
            // Escape gives 2 on the box with Cancel and 1 on those with OK alone. Kind 7 is not a
            // listed kind and is shown like kind 1.
            if (c.pressEscape)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->button(QMessageBox::Ok)->click();
        });
        EXPECT_EQ(mainMoD.ShowMsg("文件正在使用或文件错误:a.txt", c.kind), c.result);
        EXPECT_EQ(title.toStdString(), "Pakvell");
        EXPECT_EQ(text.toStdString(), "文件正在使用或文件错误:a.txt");
        EXPECT_EQ(icon, c.icon);
        EXPECT_EQ(buttons, c.buttons);
    }
}
