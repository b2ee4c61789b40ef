// The file and folder dialogs, with the user's choice played by a chooser.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <optional>
#include <string>
#include <vector>

#include "setup/CommonDialogMd.h"
#include "setup/mainMoD.h"
#include "setup_fixture.h"

using setup::CommonDialogMd;
using setup::DialogRequest;
using setup::mainMoD;

// Most tests here install a chooser that answers in place of a dialog and records what was asked;
// the last one installs none and drives real Qt dialogs.
class DialogsTest : public SetupTest {
protected:
    // The user chooses `choice` (nothing: cancels) in every dialog.
    void Choose(std::optional<std::string> choice) {
        // The answer is captured by value and is given to every dialog until the next Choose().
        // The fixture is captured by pointer, so the chooser must not be called once the test
        // object is gone.
        CommonDialogMd.Chooser = [this, choice](const DialogRequest& r) {
            requests.push_back(r);
            return choice;
        };
    }
    std::vector<DialogRequest> requests;
};

TEST_F(DialogsTest, AChosenFileLeavesItsPathInTheBuffer) {
    Choose("/a/b.txt");
    std::string name;
    // Each label and each pattern ends in a NUL. The string is put together in pieces because
    // converting one literal with embedded NULs would stop at the first of them.
    const std::string filter = std::string("ALL FILE") + '\0' + "*.*" + '\0';
    EXPECT_EQ(CommonDialogMd.ShowOpen(0, name, "打开：", filter, 0, "", 1024), setup::kTrue);
    EXPECT_EQ(mainMoD.TrimStr(CommonDialogMd.LastOpenFile), "/a/b.txt");
    // The buffer always has 255 bytes: the 8 of "/a/b.txt" are followed by 247 of padding, which
    // is why paths are compared through TrimStr.
    EXPECT_EQ(CommonDialogMd.LastOpenFile.size(), 255u);
    EXPECT_EQ(name.size(), 255u);
    EXPECT_EQ(mainMoD.TrimStr(name), "/a/b.txt");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, DialogRequest::Kind::Open);
    EXPECT_EQ(requests[0].title, "打开：");
    EXPECT_EQ(requests[0].filter, filter);
    EXPECT_EQ(requests[0].flags, 1024);
}

TEST_F(DialogsTest, ACancelledDialogLeavesTheNamePassedIn) {
    Choose(std::nullopt);
    std::string name;
    EXPECT_EQ(CommonDialogMd.ShowOpen(0, name, "打开：", "", 0, "", 1024), setup::kFalse);
    // On cancel the caller's string is not even padded to the buffer's length, unlike after a
    // choice.
    EXPECT_EQ(name, "");
    EXPECT_EQ(mainMoD.TrimStr(CommonDialogMd.LastOpenFile), "");
    std::string save;
    EXPECT_EQ(CommonDialogMd.ShowSave(0, save, "保存：", "", 0, "", 6), setup::kFalse);
    EXPECT_EQ(mainMoD.TrimStr(CommonDialogMd.LastSaveFile), "");
    std::string folder;
    EXPECT_EQ(CommonDialogMd.BrowseFolder(0, folder, "请选择文件夹：", 1, 0), setup::kFalse);
    EXPECT_EQ(CommonDialogMd.TargetFolder, "");
}

TEST_F(DialogsTest, PathsTheOpenDialogCannotHand) {
    struct Case {
        const char* name;
        std::string path;
        bool chosen;
    };
    const Case cases[] = {
        {"255 bytes", "/" + std::string(254, 'a'), true},
        {"256 bytes", "/" + std::string(255, 'a'), false},
        // 127 two-byte characters and the slash: 255 bytes in the code page.
        {"255 code-page bytes", [] {
             // Each of these characters takes three bytes in UTF-8 but two in the code page: 1 +
             // 127 * 3 = 382 against 1 + 127 * 2 = 255. The path is accepted, so the limit counts
             // code-page bytes.
             std::string s = "/";
             for (int i = 0; i < 127; ++i) s += "图";
             return s;
         }(),
         true},
        {"a character the code page lacks", "/a/\xF0\x9F\x98\x80.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Choose(c.path);
        std::string name;
        EXPECT_EQ(CommonDialogMd.ShowOpen(0, name, "打开：", "", 0, "", 1024) == setup::kTrue, c.chosen);
        // A path that cannot be handed over looks like a cancel. Both refused cases follow an
        // accepted one, so a path left over from the dialog before would show up here.
        EXPECT_EQ(mainMoD.TrimStr(CommonDialogMd.LastOpenFile), c.chosen ? c.path : "");
    }
}

TEST_F(DialogsTest, TheSaveDialogAsksBeforeReplacingAndHandsItsWholeBuffer) {
    Choose("/out/Setup.exe");
    std::string name;
    const std::string filter = std::string("exe Files (*.exe)") + '\0' + "*.exe" + '\0';
    EXPECT_EQ(CommonDialogMd.ShowSave(0, name, "保存：", filter, 0, "", 6), setup::kTrue);
    EXPECT_EQ(mainMoD.TrimStr(CommonDialogMd.LastSaveFile), "/out/Setup.exe");
    EXPECT_EQ(mainMoD.TrimStr(name), "/out/Setup.exe");
    EXPECT_EQ(requests.at(0).kind, DialogRequest::Kind::Save);
    // Only the bit with value 2 is checked, out of the 6 passed in.
    EXPECT_EQ(requests.at(0).flags & 2, 2);
}

TEST_F(DialogsTest, AChosenFolderLosesItsTrailingSeparator) {
    struct Case {
        std::string choice;
        std::string folder;
    };
    // The root keeps its slash, since removing it would leave an empty path.
    const Case cases[] = {{"/Apps", "/Apps"}, {"/Apps/", "/Apps"}, {"/", "/"}, {"/地图/程序", "/地图/程序"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        Choose(c.choice);
        std::string folder;
        EXPECT_EQ(CommonDialogMd.BrowseFolder(0, folder, "请选择文件夹：", 1, 0), setup::kTrue);
        // Folders come back without padding, so no TrimStr is needed, unlike with the two file
        // dialogs.
        EXPECT_EQ(folder, c.folder);
        EXPECT_EQ(CommonDialogMd.TargetFolder, c.folder);
        // Requests pile up over the cases, so the newest one is at the back.
        EXPECT_EQ(requests.back().kind, DialogRequest::Kind::Folder);
    }
}

TEST_F(DialogsTest, TheDesktopDialogsShowTheTitleAndFiltersAsked) {
    write(at("pick.ico"), "icon");
    struct Seen {
        QString title;
        QStringList filters;
        bool confirmsOverwrite = false;
        bool foldersOnly = false;
    };
    // Plays the user in whichever file dialog opens next: chooses `path`.
    const auto pick = [](const std::string& path, Seen& seen) {
        // The dialog call blocks until the dialog closes, so the choice is queued beforehand and
        // runs inside the dialog's own event loop. The path is copied because the caller passes a
        // temporary; `seen` is a reference and must outlive the timer.
        QTimer::singleShot(0, [path, &seen] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!d) return;
            seen.title = d->windowTitle();
            seen.filters = d->nameFilters();
            seen.confirmsOverwrite = !d->testOption(QFileDialog::DontConfirmOverwrite);
            seen.foldersOnly = d->fileMode() == QFileDialog::Directory;
            d->selectFile(QString::fromStdString(path));
            // QFileDialog declares accept() as protected, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(d, "accept");
        });
    };

    Seen open;
    // This has to come before ShowOpen, which does not return until someone has answered the
    // dialog.
    pick(at("pick.ico"), open);
    std::string name;
    const std::string icons = std::string("ico Files (*.ico)") + '\0' + "*.ico" + '\0';
    EXPECT_EQ(CommonDialogMd.ShowOpen(0, name, "打开：", icons, 0, dir(), 1024), setup::kTrue);
    EXPECT_EQ(mainMoD.TrimStr(CommonDialogMd.LastOpenFile), at("pick.ico"));
    EXPECT_EQ(open.title.toStdString(), "打开：");
    // The label already names its pattern, so the pattern is not added a second time.
    EXPECT_EQ(open.filters, QStringList{"ico Files (*.ico)"});

    Seen save;
    pick(at("Setup.exe"), save);
    std::string out;
    const std::string two = std::string("exe Files") + '\0' + "*.exe;*.bin" + '\0' + "ALL FILE" + '\0' + "*.*" + '\0';
    EXPECT_EQ(CommonDialogMd.ShowSave(0, out, "保存：", two, 0, dir(), 6), setup::kTrue);
    EXPECT_EQ(mainMoD.TrimStr(CommonDialogMd.LastSaveFile), at("Setup.exe"));
    // Here the labels lack their patterns, so these are added in brackets, with the semicolon of
    // "*.exe;*.bin" turned into the blank that Qt expects.
    EXPECT_EQ(save.filters, (QStringList{"exe Files (*.exe *.bin)", "ALL FILE (*.*)"}));
    EXPECT_TRUE(save.confirmsOverwrite);

    Seen folder;
    pick(dir(), folder);
    std::string chosen;
    EXPECT_EQ(CommonDialogMd.BrowseFolder(0, chosen, "请选择文件夹：", 1, 0), setup::kTrue);
    EXPECT_EQ(CommonDialogMd.TargetFolder, dir());
    EXPECT_EQ(folder.title.toStdString(), "请选择文件夹：");
    EXPECT_TRUE(folder.foldersOnly);
}
