// The file commands: save as with its ending and replace question, save,
// open from the dialog and from the recent documents, and what a failed save
// or a file that is no document leaves behind.
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QTimer>

#include "editor/WorkFrmCon.h"
#include "platform/events.h"
#include "test_files_support.h"
#include "utilities/MAP_filecon.h"

namespace editor_test {
namespace {

using editor::MainFrmCon::CmDlgKind;
using editor::WORKFrm;
namespace files = editor::MainFrmCon;

// Each test runs a file command against queued answers and then checks what it left behind. The
// queue paths answers the file dialog and answers the message boxes, while messages, dialogKinds
// and dialogPatterns record what was shown. An empty paths queue counts as Cancel, so a test that
// queues nothing still runs through. The outcome is read from MainMode, the main window's caption,
// the stored recent list and the files under tempDir.
class Files : public FilesFixture {
protected:
    // Fetches text number i through the same typed accessor as the other kinds; 6 is the kind
    // number of texts in the object grid and in Count.
    records::WordInfo Word(int32_t i) {
        return Object<records::WordInfo>(6, i, &document::Map_Kivo::wordM);
    }
    // An open document read from a file, with one rectangle.
    std::string StartOn(const std::string& name) {
        // The map's name "opened" differs from its file name, so a test can tell whether a name
        // came from the document or from the path.
        const std::string path = WriteMap(name, 400, 300, "opened");
        // The path goes in as the start argument, so no dialog is recorded and the queues stay
        // untouched. Opening this way still puts the path in the recent list, which later
        // expectations count on.
        Start(path);
        EXPECT_NE(WORKFrm::instance(), nullptr);
        return path;
    }
};

// ---- the whole road --------------------------------------------------------------------

TEST_F(Files, NewMapDrawSaveCloseAndReopenFromTheRecentListGivesTheSameObjects) {
    Start();
    // The name mixes Chinese characters and a blank, so the round trip also covers text that is
    // not plain ASCII.
    NewMap("城区 map");
    ASSERT_NE(WORKFrm::instance(), nullptr);
    Main().ChooseShapeTool(1);
    Drag({10, 10}, {60, 40});
    Main().ChooseShapeTool(3);
    Drag({100, 100}, {140, 130});
    MainMode.NowTool = editor::ToolWord;
    // Ends the text entry directly with its text and position instead of typing into the canvas.
    editor::WorkFrmCon::WordDone("路a", 20, 150);
    ASSERT_EQ(Count(1), 1);
    ASSERT_EQ(Count(3), 1);
    ASSERT_EQ(Count(6), 1);
    // Copies of the records as they stand in memory before the save; the reopened document is
    // compared with these, not with the drag coordinates.
    const records::AngleInfo angle = Angle(1);
    const records::CircleInfo circle = Circle(1);
    const records::WordInfo word = Word(1);
    const records::KivoInfo head = MainMode.NowKivo().kivoM();

    // A new map is saved through save as.
    const std::string path = Temp("Maps/City.kvo");
    // The folder has to exist first: a save into a missing folder fails, as
    // FailedSaveIsToldAndTheDocumentStaysChanged shows.
    std::filesystem::create_directories(tempDir / "Maps");
    paths = {path};
    // The plain save command is called on purpose. The map has no file yet, so the command must
    // turn to the dialog, which takes the one queued path.
    files::SaveFile();
    EXPECT_EQ(dialogKinds, std::vector<CmDlgKind>{CmDlgKind::Save});
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(MainMode.IfChanged, 0);
    EXPECT_EQ(MainMode.NowFile, path);
    EXPECT_EQ(MainMode.NowTool, 0);
    EXPECT_EQ(Main().Caption(), "TerraVoss  " + path);
    EXPECT_EQ(StoredRecent(), std::vector<std::string>{path});
    // The menu shows it only from the next start.
    EXPECT_FALSE(files::RecentMenu(10).visible);

    EXPECT_TRUE(Work().close());
    // Deferred deletes are handled by an event loop, and none is running here. Without this flush
    // the closed window could still be alive and instance() not yet null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(WORKFrm::instance(), nullptr);

    // Restart zeroes MainMode and loads the main window again, so whatever the menu shows next
    // came from the stored settings and not from memory.
    Restart();
    // Item 9 carries no path; it shows whenever at least one recent item does. The paths start at
    // item 10.
    EXPECT_TRUE(files::RecentMenu(9).visible);
    EXPECT_EQ(files::RecentMenu(10).caption, path);
    files::OpenRecentFile(files::RecentMenu(10).caption);
    EXPECT_TRUE(messages.empty());
    ASSERT_NE(WORKFrm::instance(), nullptr);
    EXPECT_EQ(MainMode.IfOpen, -1);
    EXPECT_EQ(MainMode.NowFile, path);
    EXPECT_EQ(Main().Caption(), "TerraVoss  " + path);
    const records::KivoInfo back = MainMode.NowKivo().kivoM();
    EXPECT_EQ(back.name, head.name);
    EXPECT_EQ(back.scale, head.scale);
    EXPECT_EQ(back.width, head.width);
    EXPECT_EQ(back.height, head.height);
    // Stops here on a wrong count, because the next line indexes layerNames, which counts from 1.
    ASSERT_EQ(back.layerCount, 1);
    EXPECT_EQ(back.layerNames[1], "layer01");
    EXPECT_EQ(Angle(1), angle);
    EXPECT_EQ(Circle(1), circle);
    EXPECT_EQ(Word(1), word);
    // Opening a path that is already stored adds no second entry.
    EXPECT_EQ(StoredRecent(), std::vector<std::string>{path});
}

// ---- save as ------------------------------------------------------------------------------

TEST_F(Files, SaveAsTakesOnlyAKvoEndingInAnyCase) {
    StartOn("doc.KVO");
    struct Case {
        std::string name;  // empty: the dialog is cancelled
        bool accepted;
    };
    // The refused names cover no ending at all, the right ending in the middle, an ending cut
    // short and a cancelled dialog. All four give the same message.
    const Case cases[] = {
        {"a.KVO", true}, {"b.kvo", true}, {"c.Kvo", true},   {"地图.KVO", true},
        {"plain", false}, {"d.KVO.bak", false}, {"e.KV", false}, {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.name.empty() ? std::string() : Temp(c.name);
        // Read anew for each case, because every accepted save moves NowFile on to the new path.
        const std::string before = MainMode.NowFile;
        MainMode.IfChanged = -1;
        // A tool is set beforehand so that both outcomes show: an accepted save resets it to 0, a
        // refused name leaves it.
        MainMode.NowTool = editor::ToolPointer;
        messages.clear();
        paths = {path};
        files::SaveFileAs();
        if (c.accepted) {
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(MainMode.IfChanged, 0);
            EXPECT_EQ(MainMode.NowFile, path);
            EXPECT_EQ(MainMode.NowTool, 0);
            // Reading the file into a fresh document proves that the content was written, not
            // merely that a file appeared.
            document::Map_Kivo back;
            EXPECT_EQ(back.OpenKivo(path, nullptr), 1);
            EXPECT_EQ(back.kivoM().name, "opened");
        } else {
            EXPECT_EQ(messages, std::vector<std::string>{"非法文件名!"});
            EXPECT_EQ(MainMode.IfChanged, -1);
            EXPECT_EQ(MainMode.NowFile, before);
            EXPECT_EQ(MainMode.NowTool, editor::ToolPointer);  // nothing changes
            if (!path.empty()) {
                EXPECT_FALSE(std::filesystem::exists(path));
            }
        }
    }
    // The fixture overwrites dialogPatterns at each call, so this checks the last dialog's
    // patterns, in both spellings.
    EXPECT_EQ(dialogPatterns, (std::vector<std::string>{"*.KVO", "*.kvo"}));
    // doc.KVO from the start plus the four accepted names makes five paths, and the list holds
    // four.
    EXPECT_EQ(StoredRecent().size(), 4u);  // the first path fell out again
}

// A refusal must leave both the target file and the document's changed state as they were, and the
// same target must then be accepted once the answer is OK.
TEST_F(Files, ReplaceQuestionRefusedWritesNothing) {
    StartOn("doc.KVO");
    const std::string target = Temp("taken.KVO");
    WriteFile(target, "precious");
    MainMode.IfChanged = -1;
    // A selection and a tool are set up so that the save command can be seen dropping them.
    MainMode.SelObj.kind = 1;
    MainMode.SelObj.index = 1;
    MainMode.NowTool = editor::ToolPointer;
    paths = {target};
    // The question offers OK as 1 and Cancel as 2.
    answers = {2};
    files::SaveFileAs();
    EXPECT_EQ(messages, std::vector<std::string>{"文件已存在,是否替换？"});
    EXPECT_EQ(styles, std::vector<int32_t>{1});
    EXPECT_EQ(ReadAll(target), "precious");
    EXPECT_EQ(MainMode.IfChanged, -1);
    // The tool and the selection are dropped even though nothing was written. A wrong ending is
    // turned down earlier and leaves the tool in place, so the ending check has to stay ahead of
    // this reset.
    EXPECT_EQ(MainMode.NowTool, 0);
    EXPECT_EQ(MainMode.SelObj.index, 0);
    EXPECT_NE(MainMode.NowFile, target);

    // Answered OK it is replaced by the document.
    paths = {target};
    answers = {1};
    files::SaveFileAs();
    EXPECT_EQ(MainMode.NowFile, target);
    EXPECT_EQ(MainMode.IfChanged, 0);
    document::Map_Kivo back;
    // OpenKivo gives 1 on success, so the old text "precious" has been replaced by a readable
    // document.
    EXPECT_EQ(back.OpenKivo(target, nullptr), 1);
}

TEST_F(Files, FailedSaveIsToldAndTheDocumentStaysChanged) {
    const std::string opened = StartOn("doc.KVO");
    // A folder with a valid ending passes the name check and counts as existing, yet cannot be
    // written as a file.
    std::filesystem::create_directories(tempDir / "folder.KVO");
    struct Case {
        std::string target;
        std::string shortName;
        std::vector<std::string> messages;
    };
    // The first target does not exist, so no replace question comes before the failure. The second
    // exists, so the question comes first and the failure follows the OK. The message gives the
    // short name, not the whole path.
    const Case cases[] = {
        {Temp("no such folder/x.KVO"), "x.KVO", {"文件正在使用或文件错误:x.KVO"}},
        {Temp("folder.KVO"), "folder.KVO", {"文件已存在,是否替换？", "文件正在使用或文件错误:folder.KVO"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        messages.clear();
        MainMode.IfChanged = -1;
        paths = {c.target};
        // Only the folder case uses this answer; assigning the queue anew in each round discards
        // what the other case left over.
        answers = {1};
        files::SaveFileAs();
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(MainMode.IfChanged, -1);
        // The path, the caption and the recent list may move on only after a successful write,
        // otherwise the next save would go to a target that does not work.
        EXPECT_EQ(MainMode.NowFile, opened);
        EXPECT_EQ(Main().Caption(), "TerraVoss  " + opened);
        EXPECT_EQ(StoredRecent(), std::vector<std::string>{opened});
    }
    // Agreeing to the replacement must not delete the folder before the write is known to work.
    EXPECT_TRUE(std::filesystem::is_directory(tempDir / "folder.KVO"));
}

// ---- save -----------------------------------------------------------------------------------

TEST_F(Files, SaveAfterOpenWritesToTheOpenedFileWithoutDialog) {
    const std::string path = StartOn("doc.KVO");
    Main().ChooseShapeTool(1);
    Drag({50, 50}, {90, 80});
    // Checks that the drag really marked the document as changed; without this the 0 expected
    // after the save would prove nothing.
    ASSERT_EQ(MainMode.IfChanged, -1);
    files::SaveFile();
    EXPECT_TRUE(dialogKinds.empty());
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(MainMode.IfChanged, 0);
    EXPECT_EQ(MainMode.NowTool, 0);
    EXPECT_EQ(Main().Caption(), "TerraVoss  " + path);
    document::Map_Kivo back;
    ASSERT_EQ(back.OpenKivo(path, nullptr), 1);
    // Two objects: the rectangle written with the map and the one just drawn.
    EXPECT_EQ(back.layerObjM().total, 2);
}

TEST_F(Files, SaveOfAnOpenedFileThatWasRemovedAsksForAName) {
    const std::string path = StartOn("doc.KVO");
    // With its file gone the document is treated like a new map, so the save goes through the
    // dialog instead of silently creating the old path again.
    std::filesystem::remove(path);
    files::SaveFile();
    EXPECT_EQ(dialogKinds, std::vector<CmDlgKind>{CmDlgKind::Save});
    EXPECT_EQ(messages, std::vector<std::string>{"非法文件名!"});  // cancelled
}

TEST_F(Files, ANewMapsNameIsNeverTakenForAPath) {
    Start();
    // The map is named like an existing file; saving must not write over it.
    const std::string victim = Temp("victim.KVO");
    WriteFile(victim, "precious");
    // A new map keeps its name in NowFile, the same field that holds the path of an opened file.
    // Here that name is the path of an existing file, so a save that only tested whether NowFile
    // exists would overwrite it.
    NewMap(victim);
    ASSERT_EQ(MainMode.NowFile, victim);
    MainMode.IfChanged = -1;
    files::SaveFile();
    EXPECT_EQ(dialogKinds, std::vector<CmDlgKind>{CmDlgKind::Save});
    EXPECT_EQ(messages, std::vector<std::string>{"非法文件名!"});
    EXPECT_EQ(ReadAll(victim), "precious");
    EXPECT_EQ(MainMode.IfChanged, -1);

    // Once saved as, it is saved to its file.
    const std::string path = Temp("new.KVO");
    paths = {path};
    files::SaveFile();
    messages.clear();
    files::SaveFile();
    // The cancelled save and the accepted one each showed a dialog, which makes two; the third
    // save went straight to the file and added none.
    EXPECT_EQ(dialogKinds.size(), 2u);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(std::filesystem::exists(path));
}

// ---- open ------------------------------------------------------------------------------------

TEST_F(Files, OpenShowsTheDocumentAndStoresItsPathAsGiven) {
    StartOn("first.KVO");
    // Folder and ending mix upper and lower case and the folder has a blank, so a path whose case
    // was changed on its way to the settings would differ.
    const std::string path = WriteMap("Mixed Case/Second.Kvo", 500, 400, "第二");
    // The counter runs on through the whole program, so the test measures the difference from
    // here.
    const int pauses = platform::events::instant_pause_count();
    paths = {path};
    files::OpenFile();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(dialogKinds, std::vector<CmDlgKind>{CmDlgKind::Open});
    ASSERT_NE(WORKFrm::instance(), nullptr);
    // The window's title is the map's name, while the main window's caption carries the path.
    EXPECT_EQ(Work().windowTitle().toStdString(), "第二");
    EXPECT_EQ(MainMode.NowKivo().kivoM().name, "第二");
    EXPECT_EQ(MainMode.NowFile, path);
    EXPECT_EQ(MainMode.IfChanged, 0);
    EXPECT_EQ(MainMode.IfOpen, -1);
    EXPECT_EQ(Main().Caption(), "TerraVoss  " + path);
    EXPECT_FALSE(Main().ProPic->isVisible());
    EXPECT_EQ(StoredRecent().back(), path);
    // 500 ms after the window closed, and the reader's own pauses.
    EXPECT_GE(platform::events::instant_pause_count() - pauses, 3);
    EXPECT_EQ(CanvasPixel(10, 5), 0u);  // the rectangle is on the canvas
}

TEST_F(Files, OpenIsRefusedWhileTheDocumentHasChanges) {
    StartOn("doc.KVO");
    // Marks a change without drawing. The recent item below names the very file that is open, and
    // it is refused as well.
    MainMode.IfChanged = -1;
    files::OpenFile();
    files::OpenRecentFile(MainMode.NowFile);
    EXPECT_EQ(messages, (std::vector<std::string>{"文件已改动,请保存后再打开新文件!",
                                                  "文件已改动,请保存后再打开新文件!"}));
    // The refusal comes before the dialog, so the user is not asked for a file that will not be
    // opened.
    EXPECT_TRUE(dialogKinds.empty());
}

TEST_F(Files, OpenOfNothingOrAMissingFileSaysSo) {
    const std::string path = StartOn("doc.KVO");
    // The empty text is a cancelled dialog and the second entry a path without a file. With the
    // recent item that makes three calls and three equal messages.
    paths = {"", Temp("gone.KVO")};
    files::OpenFile();
    files::OpenFile();
    files::OpenRecentFile(Temp("gone.KVO"));
    EXPECT_EQ(messages, std::vector<std::string>(3, "文件不存在！"));
    EXPECT_EQ(MainMode.NowFile, path);
    EXPECT_NE(WORKFrm::instance(), nullptr);
}

TEST_F(Files, AFileThatIsNoDocumentLeavesTheOpenDocumentAndTheProgramRunning) {
    const std::string good = WriteMap("good.KVO", 300, 200, "good");
    // A valid document's bytes, from which the damaged copy is cut.
    const std::string bytes = ReadAll(good);
    struct Case {
        std::string name;
        std::string content;
    };
    // The three contents fail at different points: 400 bytes that are no document at all, a valid
    // start with the last 40 bytes missing, and nothing to read.
    const Case cases[] = {
        {"notes.KVO", std::string(400, 'x')},
        {"cut.KVO", bytes.substr(0, bytes.size() - 40)},
        {"empty.KVO", ""},
    };
    const std::string path = StartOn("doc.KVO");
    // Draws a rectangle that is not in doc.KVO. Its survival shows that the document in memory was
    // kept and not read again from disk.
    Main().ChooseShapeTool(1);
    Drag({50, 50}, {90, 80});
    // The drag marked the document as changed, and with that mark set the open command would
    // refuse before it looked at the file.
    MainMode.IfChanged = 0;
    WORKFrm* window = WORKFrm::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        WriteFile(Temp(c.name), c.content);
        paths = {Temp(c.name)};
        files::OpenFile();
        EXPECT_EQ(messages, std::vector<std::string>{"文件错误。"});
        EXPECT_EQ(ends, 0);
        // The same pointer as before: the window was not closed and built again.
        EXPECT_EQ(WORKFrm::instance(), window);
        EXPECT_EQ(MainMode.IfOpen, -1);
        EXPECT_EQ(MainMode.NowFile, path);
        EXPECT_EQ(Main().Caption(), "TerraVoss  " + path);
        EXPECT_EQ(MainMode.NowKivo().kivoM().name, "opened");
        EXPECT_EQ(Count(1), 2);
        EXPECT_FALSE(Main().ProPic->isVisible());
        EXPECT_EQ(StoredRecent(), std::vector<std::string>{path});
    }
    // The editor goes on working on its document.
    Drag({150, 50}, {190, 80});
    // Two rectangles before the failed opens and one drawn after them.
    EXPECT_EQ(Count(1), 3);
}

// ---- recent documents -------------------------------------------------------------------------

TEST_F(Files, RecentItemsShowTheStoredPathsOldestFirst) {
    struct Case {
        std::vector<std::string> stored;
    };
    const Case cases[] = {{{}}, {{"/maps/one.KVO", "/maps/two.kvo"}}, {{"/a.KVO", "/b.KVO", "/c.KVO", "/d.KVO"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.size());
        // Clears the list of the case before; otherwise its paths would be counted along with the
        // new ones.
        platform::settings::remove_application("KVapp");
        utilities::MAP_filecon fc;
        for (const std::string& p : c.stored) fc.SAVE_RECENT_file("KVapp", "KVsection", "KVkey", p);
        Restart();
        EXPECT_EQ(MainMode.RecentFiles.count, static_cast<int32_t>(c.stored.size()));
        EXPECT_EQ(files::RecentMenu(9).visible, !c.stored.empty());
        // Path i belongs to item 9 + i, so the four places are items 10 to 13. Places without a
        // path are hidden and have an empty caption.
        for (int32_t i = 1; i <= 4; ++i) {
            const bool shown = static_cast<size_t>(i) <= c.stored.size();
            EXPECT_EQ(files::RecentMenu(9 + i).visible, shown) << i;
            EXPECT_EQ(files::RecentMenu(9 + i).caption, shown ? c.stored[static_cast<size_t>(i - 1)] : "");
        }
    }
    // Items 8 and 14 lie just outside the block and read as not visible.
    EXPECT_FALSE(files::RecentMenu(8).visible);
    EXPECT_FALSE(files::RecentMenu(14).visible);
}

TEST_F(Files, RecentItemsAreAppliedToTheFileMenusActions) {
    Start();
    std::vector<QAction*> items;
    for (int i = 9; i <= 13; ++i) {
        items.push_back(new QAction(&Main()));
        // The menu code finds the actions by object name below the main window, so these stand for
        // the real menu items. They start hidden so that becoming visible is the effect of the
        // load.
        items.back()->setObjectName(QStringLiteral("MNFILE_%1").arg(i));
        items.back()->setVisible(false);
    }
    utilities::MAP_filecon fc;
    fc.SAVE_RECENT_file("KVapp", "KVsection", "KVkey", "/maps/R&D.KVO");
    files::LoadRecentMenu();
    EXPECT_TRUE(items[0]->isVisible());
    EXPECT_TRUE(items[1]->isVisible());
    // Qt takes a single "&" in an action's text as a shortcut mark, so it is doubled for display.
    // RecentMenu keeps the plain path, because its caption is what gets opened.
    EXPECT_EQ(items[1]->text(), QStringLiteral("/maps/R&&D.KVO"));  // shown with its "&"
    EXPECT_EQ(files::RecentMenu(10).caption, "/maps/R&D.KVO");
    for (int i = 2; i <= 4; ++i) EXPECT_FALSE(items[static_cast<size_t>(i)]->isVisible()) << i;
}

TEST_F(Files, OpeningARecentDocumentKeepsTheStoredList) {
    const std::string a = WriteMap("a.KVO", 300, 200, "a");
    const std::string b = WriteMap("b.KVO", 300, 200, "b");
    const std::string gone = Temp("gone.KVO");
    utilities::MAP_filecon fc;
    // The missing file goes in the middle, so items 10, 11 and 12 are a, gone and b.
    for (const std::string& p : {a, gone, b}) fc.SAVE_RECENT_file("KVapp", "KVsection", "KVkey", p);
    Start();
    files::OpenRecentFile(files::RecentMenu(10).caption);
    EXPECT_EQ(MainMode.NowKivo().kivoM().name, "a");
    files::OpenRecentFile(files::RecentMenu(11).caption);
    EXPECT_EQ(messages, std::vector<std::string>{"文件不存在！"});
    EXPECT_EQ(MainMode.NowKivo().kivoM().name, "a");
    files::OpenRecentFile(files::RecentMenu(12).caption);
    EXPECT_EQ(MainMode.NowKivo().kivoM().name, "b");
    // Opening a stored document does not move it to the end, and a missing one is not removed.
    EXPECT_EQ(StoredRecent(), (std::vector<std::string>{a, gone, b}));
    EXPECT_TRUE(dialogKinds.empty());
}

// ---- the file dialog --------------------------------------------------------------------------

TEST_F(Files, DialogPatternsFindBothSpellingsOnACaseSensitiveFileSystem) {
    for (const char* name : {"a.KVO", "b.kvo", "c.txt", "d.BMP", "e.bmp", "f.KVO.bak"})
        WriteFile(Temp(name), "x");
    // Applies the command's patterns to the folder as a file dialog would; sorting by name makes
    // the result comparable. A pattern must match the whole name, which keeps f.KVO.bak out.
    auto shown = [&](const std::string& filter) {
        QStringList patterns;
        for (const std::string& p : files::CmDlgPatterns(filter)) patterns << QString::fromStdString(p);
        QStringList found = QDir(QString::fromStdString(tempDir.string())).entryList(patterns, QDir::Files, QDir::Name);
        std::vector<std::string> out;
        for (const QString& f : found) out.push_back(f.toStdString());
        return out;
    };
    EXPECT_EQ(shown("file(*.KVO)|*.KVO|"), (std::vector<std::string>{"a.KVO", "b.kvo"}));
    EXPECT_EQ(shown("File(*.BMP)|*.BMP|"), (std::vector<std::string>{"d.BMP", "e.bmp"}));
}

TEST_F(Files, TheRealDialogShowsBothSpellingsAndAsksNoQuestionOfItsOwn) {
    Start();
    // Takes away the fixture's queue, so ShowCmDlg opens a real dialog.
    files::SetCmDlgAnswerer(nullptr);
    const std::string existing = Temp("there.kvo");
    WriteFile(existing, "x");
    struct Case {
        CmDlgKind kind;
        std::string chosen;
    };
    for (const Case& c : {Case{CmDlgKind::Open, existing}, Case{CmDlgKind::Save, existing}}) {
        QStringList filters;
        int acceptMode = -1;
        // ShowCmDlg blocks until the dialog closes, so the timer is set beforehand and fires
        // inside the dialog's own event loop. The captured locals outlive it, since the call
        // returns only afterwards.
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            filters = dlg->nameFilters();
            acceptMode = dlg->acceptMode();
            dlg->setDirectory(QString::fromStdString(tempDir.string()));
            dlg->selectFile(QString::fromStdString(c.chosen));
            // accept is protected in QFileDialog but public in QDialog; the call is virtual, so
            // the file dialog's own version still runs.
            static_cast<QDialog*>(dlg)->accept();  // an existing file is taken without a question
        });
        EXPECT_EQ(files::ShowCmDlg(c.kind, "file(*.KVO)|*.KVO|"), c.chosen);
        EXPECT_EQ(filters, QStringList{QStringLiteral("file (*.KVO *.kvo)")});
        EXPECT_EQ(acceptMode, c.kind == CmDlgKind::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    }
    // Cancelled: the empty text.
    QTimer::singleShot(0, [] {
        // Closes whatever dialog is active, as pressing Cancel would.
        if (QWidget* dlg = QApplication::activeModalWidget()) static_cast<QDialog*>(dlg)->reject();
    });
    EXPECT_EQ(files::ShowCmDlg(CmDlgKind::Open, "file(*.KVO)|*.KVO|"), "");
}

}  // namespace
}  // namespace editor_test
