// Start-up, the splash sequence, the command-line document, the caption, the
// close questions of both windows and the message box.
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <QMessageBox>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include "editor/MainFrmCon.h"
#include "editor/program_setup.h"
#include "editor_fixture.h"
#include "platform/events.h"
#include "platform/settings.h"

namespace editor_test {
namespace {

using editor::MAINFrm;
using editor::WORKFrm;

// Drives the editor through EditorFixture and compares what a user would see: message texts,
// captions, open windows and saved settings, together with the state in MainMode. A start-up test
// prepares its files first, calls Start and then checks. The Closing tests begin with an open
// document and set MainMode.IfChanged by hand to bring up the question. Replies go into answers
// before the action that asks, and the texts asked collect in messages. Flags in MainMode hold -1
// for true and 0 for false.
class StartUp : public EditorFixture {};

// A valid document path is passed on purpose: the main window must come up, yet everything behind
// the check for the data file, splash and command line alike, has to be skipped.
TEST_F(StartUp, MissingDataFileEndsTheProgramAfterTheMainWindowIsUp) {
    std::filesystem::remove(dataFolder + "/flashmap.KVO");
    // The counter may already be above zero, so its value before Start is kept; an equal count
    // afterwards shows that no splash step ran.
    const int pauses = platform::events::instant_pause_count();
    Start(WriteMap("a.KVO", 100, 100));
    EXPECT_EQ(messages, std::vector<std::string>{"文件flashmap.kvo丢失，程序即将关闭"});
    EXPECT_EQ(ends, 1);
    ASSERT_NE(MAINFrm::instance(), nullptr);
    EXPECT_TRUE(Main().isVisible());
    EXPECT_EQ(editor::flashFrm::instance(), nullptr);  // no splash
    EXPECT_EQ(platform::events::instant_pause_count(), pauses);
    EXPECT_EQ(WORKFrm::instance(), nullptr);  // the command line is not read
    EXPECT_EQ(MainMode.IfOpen, 0);
}

TEST_F(StartUp, EmptyCommandLineEndsAfterTheSplashWithoutDocument) {
    const int pauses = platform::events::instant_pause_count();
    const int pumps = platform::events::instant_pump_count();
    Start();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(Main().Caption(), "TerraVoss");
    EXPECT_EQ(WORKFrm::instance(), nullptr);
    EXPECT_EQ(MainMode.IfOpen, 0);
    // 25 toolbar buttons and 5 layer steps, one pause of 180 ms each.
    EXPECT_EQ(platform::events::instant_pause_count() - pauses, 30);
    EXPECT_EQ(platform::events::instant_pump_count() - pumps, 30);
    // isVisibleTo asks whether the button would show if the main window did, so the result does
    // not depend on the window being on the screen.
    for (int i = 0; i <= 24; ++i) EXPECT_TRUE(Main().toolCnd[i]->isVisibleTo(&Main())) << i;
    EXPECT_FALSE(Main().toolCnd[25]->isVisibleTo(&Main()));
    // Slot 1 holds no widget, so the loop below names its slots; counting through them would
    // dereference null.
    EXPECT_EQ(Main().LAYERCnd[1], nullptr);
    for (int i : {0, 2, 3, 4}) EXPECT_TRUE(Main().LAYERCnd[i]->isVisibleTo(&Main())) << i;
    // An object released with deleteLater lives until its DeferredDelete event is handled, so
    // these events are flushed before the splash pointer is compared with null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(editor::flashFrm::instance(), nullptr);  // the splash is gone
}

TEST_F(StartUp, MainWindowLoadSetsTheDefaultsForNewObjects) {
    // Seeded before Start, so that the check below can tell a field left alone from one reset to
    // empty.
    MainMode.ObjDefault.text = "left over";
    Start();
    const editor::ObjDefaultInfo& d = MainMode.ObjDefault;
    EXPECT_EQ(d.lineStyle, 1);
    EXPECT_EQ(d.lineColor, 0);
    EXPECT_EQ(d.fillStyle, 1);
    EXPECT_EQ(d.fillColor, 0);
    EXPECT_EQ(d.size, 12);
    EXPECT_EQ(d.fontName, "宋体");
    EXPECT_EQ(d.text, "left over");  // the default text is not touched
    EXPECT_EQ(MainMode.ShowRuler, -1);
    EXPECT_EQ(MainMode.WorkPt.count(), 2);
    EXPECT_EQ(Main().LAYERGrid->rowCount(), 0);
    EXPECT_EQ(Main().cntGrid->rowCount(), 0);
}

TEST_F(StartUp, CommandLineDocumentIsOpenedWithItsPathKeptAsGiven) {
    // The subfolder, the space and the capitals would show up any splitting, shortening or case
    // folding of the path. The map's own name titles only the canvas window.
    const std::string path = WriteMap("Maps Dir/Mixed Case.KVO", 300, 200, "城区");
    Start(path);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(MainMode.NowFile, path);
    EXPECT_EQ(Main().Caption(), "TerraVoss  " + path);
    ASSERT_NE(WORKFrm::instance(), nullptr);
    EXPECT_EQ(Work().windowTitle().toStdString(), "城区");
    EXPECT_EQ(MainMode.IfOpen, -1);
    EXPECT_EQ(MainMode.NowKivo().kivoM().name, "城区");
    EXPECT_FALSE(Main().ProPic->isVisible());
    EXPECT_EQ(platform::settings::get("KVapp", "KVsection", "KVkey"), "1");
    EXPECT_EQ(platform::settings::get("KVapp", "KVsection", "KVkey1"), path);
    // The document is on the canvas: the rectangle's outline at (5..20).
    EXPECT_EQ(CanvasPixel(10, 5), 0u);
}

// A relative path on the command line is stored and shown as the absolute
// path (case and spelling kept), so the recent entry opens from any folder.
TEST_F(StartUp, RelativeCommandLinePathIsStoredAbsoluteAndReopensFromAnotherFolder) {
    const std::string path = WriteMap("Maps Dir/Mixed Case.KVO", 300, 200, "城区");
    std::filesystem::create_directories(tempDir / "elsewhere");
    // The working directory belongs to the whole process. It is put back before the final checks,
    // or later tests would resolve relative paths from this test's folder.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(tempDir);
    Start("Maps Dir/Mixed Case.KVO");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(MainMode.NowFile, path);
    EXPECT_EQ(Main().Caption(), "TerraVoss  " + path);
    EXPECT_EQ(platform::settings::get("KVapp", "KVsection", "KVkey1"), path);

    std::filesystem::current_path(tempDir / "elsewhere");
    // Read back from the settings, so the reopening uses exactly what was stored; from the folder
    // elsewhere the relative spelling would name no file.
    const std::string stored = platform::settings::get("KVapp", "KVsection", "KVkey1");
    editor::MainFrmCon::OpenRecentFile(stored);
    std::filesystem::current_path(before);
    // front() is evaluated only when the expectation fails, so messages has an element then.
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(MainMode.NowFile, path);
    EXPECT_EQ(MainMode.NowKivo().kivoM().name, "城区");
}

TEST_F(StartUp, CommandLineFileThatIsNoDocumentOpensNothing) {
    const std::string path = (tempDir / "notes.KVO").string();
    WriteFile(path, std::string(400, 'x'));
    Start(path);
    EXPECT_EQ(messages, std::vector<std::string>{"文件错误。"});
    EXPECT_EQ(WORKFrm::instance(), nullptr);
    EXPECT_EQ(Main().Caption(), "TerraVoss");
    EXPECT_EQ(MainMode.IfOpen, 0);
    EXPECT_EQ(MainMode.NowFile, "");
    EXPECT_EQ(platform::settings::get("KVapp", "KVsection", "KVkey"), "");
}

// The start of the file stays intact and only its end is missing, so reading can get some way
// before it fails. Whatever was read by then must not reach MainMode.
TEST_F(StartUp, DamagedCommandLineDocumentLeavesNothingHalfRead) {
    const std::string good = WriteMap("good.KVO", 300, 200, "half");
    std::ifstream in(good, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string path = (tempDir / "cut.KVO").string();
    // The file must be longer than 40 bytes: size() is unsigned, so the subtraction would
    // otherwise wrap, substr would return the whole string and nothing would be cut.
    WriteFile(path, bytes.substr(0, bytes.size() - 40));
    Start(path);
    EXPECT_EQ(messages, std::vector<std::string>{"文件错误。"});
    EXPECT_EQ(WORKFrm::instance(), nullptr);
    EXPECT_EQ(MainMode.IfOpen, 0);
    EXPECT_FALSE(Main().ProPic->isVisible());
    // The editor's document holds nothing of the file.
    EXPECT_EQ(MainMode.NowKivo().kivoM().name, "");
    EXPECT_EQ(MainMode.NowKivo().layerObjM().total, 0);
}

// Both files are valid, so only the moment decides: the user's document arrives while Start still
// runs the splash, and the one from the command line must then be passed over silently.
TEST_F(StartUp, DocumentOpenedDuringTheSplashIsNotReadOver) {
    const std::string mine = WriteMap("mine.KVO", 300, 200, "chosen in the menu");
    const std::string other = WriteMap("other.KVO", 300, 200, "from the command line");
    // On the third time events are let through the user opens a document
    // from the menu, as the file command does.
    int pumps = 0;
    platform::events::Service user;
    user.pause = [](int) {};
    user.let_events_through = [&] {
        if (++pumps != 3) return;
        auto doc = std::make_unique<document::Map_Kivo>();
        ASSERT_EQ(doc->OpenKivo(mine, nullptr), 1);
        MainMode.AdoptKivo(std::move(doc));
        MainMode.NowFile = mine;
        Main().SetCaption("TerraVoss  " + mine);
        WORKFrm::ShowForm();
    };
    // The lambda refers to pumps and mine in this stack frame, so the previous service must come
    // back before the test returns, or a later call would reach dead variables.
    const platform::events::Service previous = platform::events::set_service(user);
    Start(other);
    platform::events::set_service(previous);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(MainMode.NowFile, mine);
    EXPECT_EQ(Main().Caption(), "TerraVoss  " + mine);
    EXPECT_EQ(MainMode.NowKivo().kivoM().name, "chosen in the menu");
    EXPECT_EQ(MainMode.NowKivo().layerObjM().total, 1);
}

// ---- closing ----------------------------------------------------------------------

class Closing : public EditorFixture {
protected:
    // Opens a document through the command line, so both windows are up when a test begins. When
    // this assertion fails GoogleTest skips the test body, which would use the absent canvas
    // window.
    void SetUp() override {
        EditorFixture::SetUp();
        path = WriteMap("doc.KVO", 300, 200);
        Start(path);
        ASSERT_NE(WORKFrm::instance(), nullptr);
    }
    std::string path;
};

TEST_F(Closing, UnchangedDocumentClosesWithoutQuestion) {
    // QPointer turns null when its object is deleted, so both windows can still be asked about
    // after closing.
    QPointer<MAINFrm> frm = &Main();
    QPointer<WORKFrm> work = &Work();
    EXPECT_TRUE(frm->close());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(frm.isNull());
    EXPECT_TRUE(work.isNull());
    EXPECT_EQ(MainMode.IfOpen, 0);
    EXPECT_FALSE(MainMode.HoldsKivo());
}

TEST_F(Closing, MainWindowWithChangesAnsweredCancelKeepsEverything) {
    MainMode.IfChanged = -1;
    answers = {2};
    EXPECT_FALSE(Main().close());
    EXPECT_EQ(messages, std::vector<std::string>{"文件已改动,是否退出？"});
    EXPECT_EQ(styles, std::vector<int32_t>{1});
    EXPECT_EQ(MainMode.MsgResult, 2);
    ASSERT_NE(MAINFrm::instance(), nullptr);
    ASSERT_NE(WORKFrm::instance(), nullptr);
    EXPECT_EQ(MainMode.IfOpen, -1);
    EXPECT_EQ(MainMode.IfChanged, -1);
    EXPECT_EQ(MainMode.NowFile, path);
    EXPECT_EQ(MainMode.NowKivo().layerObjM().total, 1);
}

// Closing the main window takes the canvas window with it, and that one has a close question of
// its own. After the first OK it must stay silent, hence one reply and one message.
TEST_F(Closing, MainWindowWithChangesAnsweredOkAsksOnlyOnce) {
    MainMode.IfChanged = -1;
    answers = {1};
    QPointer<WORKFrm> work = &Work();
    EXPECT_TRUE(Main().close());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(messages, std::vector<std::string>{"文件已改动,是否退出？"});
    EXPECT_TRUE(work.isNull());
    EXPECT_EQ(MAINFrm::instance(), nullptr);
    EXPECT_EQ(MainMode.IfOpen, 0);
    EXPECT_EQ(MainMode.IfChanged, 0);
}

TEST_F(Closing, CanvasWindowWithChangesAnsweredCancelStaysOpen) {
    // A selection is set up so that the checks at the end can see it dropped even though the
    // answer is Cancel.
    MainMode.SelObj.kind = 1;
    MainMode.SelObj.index = 1;
    MainMode.IfChanged = -1;
    answers = {2};
    EXPECT_FALSE(Work().close());
    EXPECT_EQ(messages.size(), 1u);
    ASSERT_NE(WORKFrm::instance(), nullptr);
    EXPECT_EQ(MainMode.IfOpen, -1);
    EXPECT_EQ(MainMode.IfChanged, -1);
    EXPECT_EQ(Main().Caption(), "TerraVoss  " + path);
    EXPECT_EQ(MainMode.SelObj.kind, 0);  // only the current object is deselected
    EXPECT_EQ(MainMode.SelObj.index, 0);
}

TEST_F(Closing, CanvasWindowClosedLeavesTheBareCaption) {
    MainMode.IfChanged = -1;
    answers = {1};
    EXPECT_TRUE(Work().close());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(WORKFrm::instance(), nullptr);
    // The two trailing spaces are what separates the name from a path, here an empty one; the
    // caption at start-up has no spaces.
    EXPECT_EQ(Main().Caption(), "TerraVoss  ");
    EXPECT_EQ(MainMode.IfOpen, 0);
    EXPECT_EQ(MainMode.IfChanged, 0);
    EXPECT_EQ(MainMode.NowFile, "");
    EXPECT_FALSE(MainMode.HoldsKivo());
    ASSERT_NE(MAINFrm::instance(), nullptr);  // the program goes on
}

// ---- Qt's own texts and the program's icon --------------------------------------------

// Qt's own texts (standard buttons, file dialogs) speak Chinese, and every
// window shows the program's own icon rather than Qt's.
TEST(ProgramSetUp, QtSpeaksChineseAndTheWindowsShowTheProgramsIcon) {
    editor::SetUpProgram();
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Open);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().toStdString(), "取消");
    EXPECT_EQ(buttons.button(QDialogButtonBox::Open)->text().toStdString(), "打开");
    // translate returns the source text when it finds no translation, so a different result proves
    // that one is loaded without fixing its wording.
    const std::string lookIn = QCoreApplication::translate("QFileDialog", "Look in:").toStdString();
    EXPECT_NE(lookIn, "Look in:");
    EXPECT_EQ(QLocale().language(), QLocale::Chinese);

    const QIcon icon = editor::ProgramIcon();
    ASSERT_FALSE(icon.isNull());
    // Both sides are brought to 64 x 64 and to ARGB32, because QImage compares images of different
    // size or format as unequal.
    const QImage own = icon.pixmap(64, 64).toImage();
    const QImage data = QImage(QStringLiteral(TERRAVOSS_SOURCE_DIR "/data/terravoss.png"))
                            .scaled(64, 64, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    ASSERT_FALSE(data.isNull());
    EXPECT_EQ(own.convertToFormat(QImage::Format_ARGB32), data.convertToFormat(QImage::Format_ARGB32));
    // A widget without an icon of its own returns the application's, so a bare window is enough
    // here.
    QWidget window;
    EXPECT_EQ(window.windowIcon().pixmap(64, 64).toImage().convertToFormat(QImage::Format_ARGB32),
              own.convertToFormat(QImage::Format_ARGB32));
}

// ---- the message box ------------------------------------------------------------------

class Messages : public EditorFixture {};

// The cases must run in this order, since MsgStyle carries over between calls. Kind 9 follows kind
// 2 and keeps style 1, so reply 2 stays Cancel; kind 0 follows kind 3 and keeps style 64, where
// reply 2 becomes 1 because that box has no Cancel.
TEST_F(Messages, KindChoosesTheButtonsAndAnOtherKindKeepsThem) {
    struct Case {
        int32_t kind;
        int32_t answer;
        int32_t style;
        int32_t result;
    };
    const Case cases[] = {
        {1, 2, 0, 1},   // OK only: any answer is OK
        {2, 2, 1, 2},   // OK and Cancel
        {2, 1, 1, 1},
        {9, 2, 1, 2},   // another kind keeps OK and Cancel
        {3, 1, 64, 1},
        {0, 2, 64, 1},  // keeps the information box, which has only OK
    };
    for (const Case& c : cases) {
        answers = {c.answer};
        MainMode.ShowMsg("?", c.kind);
        EXPECT_EQ(MainMode.MsgStyle, c.style) << c.kind;
        EXPECT_EQ(MainMode.MsgResult, c.result) << c.kind;
    }
}

// The real box: Escape (like the close box) answers Cancel where there is one.
TEST_F(Messages, EscapeOnTheRealBoxIsCancelOnlyWhenItHasCancel) {
    MainMode.MsgAnswerer = nullptr;
    std::string title;
    // ShowMsg returns only after the box has closed, so the key is arranged beforehand: the zero
    // timer fires in the event loop that the box runs. The title is taken there too, while the box
    // still exists.
    auto pressEscapeSoon = [&title] {
        QTimer::singleShot(0, [&title] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            title = box->windowTitle().toStdString();
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(box, &esc);
        });
    };
    pressEscapeSoon();
    MainMode.ShowMsg("文件已改动,是否退出？", 2);
    EXPECT_EQ(MainMode.MsgResult, 2);
    EXPECT_EQ(title, "terravoss");
    pressEscapeSoon();
    MainMode.ShowMsg("文件错误。", 1);
    EXPECT_EQ(MainMode.MsgResult, 1);
}

// Presses Enter on the real box once it shows.
void AnswerTheBoxSoon() {
    QTimer::singleShot(0, [] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
    });
}

// After the real box closes, the window and the widget that had the focus
// have it again: keyboard shortcuts work without a click.
TEST_F(Messages, TheFocusGoesBackToTheWidgetThatHadIt) {
    Start(WriteMap("a.KVO", 100, 100));
    MainMode.MsgAnswerer = nullptr;
    struct Case {
        const char* what;
        std::function<QWidget*()> focused;
    };
    const Case cases[] = {
        {"canvas", [this]() -> QWidget* { return &Canvas(); }},
        {"object grid", [this]() -> QWidget* { return Main().cntGrid; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget* w = c.focused();
        // focusWidget() reports a widget of the active window, so activation is awaited first;
        // otherwise the focus could be missing for reasons unrelated to the box.
        w->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w->window()));
        w->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), w);
        AnswerTheBoxSoon();
        MainMode.ShowMsg("文件不存在！", 1);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), w->window());
        EXPECT_EQ(QApplication::focusWidget(), w);
    }
    // A box that comes while no window is active (the one that was has
    // gone) hands the focus to the main window when it closes.
    {
        auto* passing = new QWidget;
        passing->show();
        passing->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(passing));
        // Deleting the active window leaves the application without one although the main window
        // still exists. The assertion below confirms that state before the box opens.
        delete passing;
        QApplication::processEvents();
        ASSERT_EQ(QApplication::activeWindow(), nullptr);
        AnswerTheBoxSoon();
        MainMode.ShowMsg("文件不存在！", 1);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), &Main());
    }
}

// ---- data folder services ------------------------------------------------------------

class DataFolder : public EditorFixture {};

// The file is written anew for each row. Quotes protect the comma in the first row; without them
// the item ends at the comma and loses the blanks around it. An item of digits is read as a
// number, so " 007 " gives "7".
TEST_F(DataFolder, WebSiteIsTheFirstItemOfTheFile) {
    struct Case {
        std::string file;
        std::optional<std::string> item;
    };
    const std::vector<Case> cases = {
        {"\"https://a.example/x,y\"\r\nsecond", "https://a.example/x,y"},
        {"  https://b.example/  , more\n", "https://b.example/"},
        {"https://c.example/\n", "https://c.example/"},
        {" 007 \n", "7"},
    };
    for (const Case& c : cases) {
        WriteFile(dataFolder + "/website.txt", c.file);
        EXPECT_EQ(MainMode.GetWebSite(), c.item) << c.file;
    }
    EXPECT_TRUE(messages.empty());
}

// A missing file and an empty one are treated alike, so the same text is expected twice.
TEST_F(DataFolder, MissingOrEmptyWebSiteFileGivesNothingAfterAMessage) {
    std::filesystem::remove(dataFolder + "/website.txt");
    EXPECT_EQ(MainMode.GetWebSite(), std::nullopt);
    WriteFile(dataFolder + "/website.txt", "");
    EXPECT_EQ(MainMode.GetWebSite(), std::nullopt);
    // The outer parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(messages, (std::vector<std::string>{"文件website.txt丢失。", "文件website.txt丢失。"}));
}

}  // namespace
}  // namespace editor_test
