// The new-map dialog: its checks in their order with their exact messages,
// the header it makes, and what OK and Cancel do to the open document.
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "platform/events.h"
#include "platform/screen.h"
#include "test_files_support.h"

namespace editor_test {
namespace {

using editor::NewFrm;
using editor::WORKFrm;
namespace files = editor::MainFrmCon;

// These two texts differ by one blank, and the tests compare whole strings, so which one comes
// back tells which check refused the input. A bad height gives kSize. A width gives kWidth when it
// is no number or out of range, as "abc", "2.9" and "101" are, but kSize when it is in range and
// not whole, as "8.5" is.
const std::string kSize = "图片高宽请输入3--100 之间的整数！";   // with the blank
const std::string kWidth = "图片高宽请输入3--100之间的整数！";   // without it
const std::string kScale = "比例尺请输入1--1000000000 之间的整数！";

// Adds nothing to FilesFixture; it only gives these tests their own suite name.
class NewMapDialog : public FilesFixture {};

TEST_F(NewMapDialog, ChecksRunInTheirOrderWithTheirMessages) {
    Start();
    struct Case {
        std::string name, width, height, scale;
        std::string message;  // empty: accepted
    };
    // The fields are read as numbers, not as digit strings: "+8", "8." and "1E3" (1000) pass,
    // while "0x10" and "1 000" do not. The limits themselves are accepted, 3 and 100 for the size,
    // 1 and 1000000000 for the scale.
    const Case cases[] = {
        {"m", "3", "100", "1", ""},
        {"m", " 8 ", "8", "  12  ", ""},  // blanks around are dropped
        {"m", "+8", "8.", "1E3", ""},
        {"m", "8", "8", "1000000000", ""},
        {"   ", "8", "8", "1", "名称不能为空！"},
        {"", "", "", "", "名称不能为空！"},
        {"m", "8", "", "1", "高度不能为空！"},
        {"m", "8", "  ", "1", "高度不能为空！"},
        {"m", "8", "abc", "1", kSize},
        {"m", "8", "2.9", "1", kSize},
        {"m", "8", "101", "1", kSize},
        {"m", "8", "8.5", "1", kSize},
        {"m", "8", "1e400", "1", kSize},
        {"m", "letters", "2", "1", kSize},  // the height is checked first
        {"m", "", "8", "1", "宽度不能为空！"},
        {"m", "abc", "8", "1", kWidth},
        {"m", "8e", "8", "1", kWidth},
        {"m", "2.9", "8", "1", kWidth},
        {"m", "101", "8", "1", kWidth},
        {"m", "200", "8", "1", kWidth},
        {"m", "8.5", "8", "1", kSize},
        {"m", "8", "8", "", "比例尺不能为空！"},
        {"m", "8", "8", "0", kScale},
        {"m", "8", "8", "1.5", kScale},
        {"m", "8", "8", "1e10", kScale},
        {"m", "8", "8", "-5", kScale},
        {"m", "8", "8", "0x10", kScale},
        {"m", "8", "8", "1 000", kScale},
    };
    // Every row gets a new dialog and an emptied message list, so neither typed text nor a message
    // of the row before can decide the result.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + "|" + c.width + "|" + c.height + "|" + c.scale);
        messages.clear();
        NewFrm dlg(&Main());
        // After Form_Load the fields hold their defaults, so the texts of the row are set after
        // it, not before.
        dlg.Form_Load();
        dlg.NameTxt->setText(QString::fromStdString(c.name));
        dlg.Wtxt->setText(QString::fromStdString(c.width));
        dlg.Htxt->setText(QString::fromStdString(c.height));
        dlg.Stxt->setText(QString::fromStdString(c.scale));
        // The handler is called directly on a dialog that was never shown, so no event loop runs
        // and the outcome is read from result().
        dlg.Command1_Click();
        if (c.message.empty()) {
            EXPECT_TRUE(messages.empty());
            EXPECT_NE(WORKFrm::instance(), nullptr);
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            // An accepted row leaves a document open. It is closed here because a later refused
            // row expects no work window at all.
            files::CloseWorkWindow();
        } else {
            // Comparing the whole list also proves that the first failed check ends the click: the
            // row with four empty fields gives the name message alone.
            EXPECT_EQ(messages, std::vector<std::string>{c.message});
            EXPECT_EQ(styles.back(), 0);  // an OK box
            EXPECT_EQ(WORKFrm::instance(), nullptr);
            // The dialog keeps what was typed.
            EXPECT_EQ(dlg.Wtxt->text().toStdString(), c.width);
            EXPECT_EQ(dlg.Stxt->text().toStdString(), c.scale);
        }
    }
}

TEST_F(NewMapDialog, OkMakesAFreshDocumentWithTheGivenHeader) {
    const std::string old = WriteMap("old.KVO", 300, 200, "old");
    Start(old);
    // The old map must hold something, or the zero total checked after OK would prove nothing.
    ASSERT_EQ(Count(1), 1);
    // Taken after the old map was opened, to show below that a new map, which has no file yet,
    // leaves the stored list of recent files alone.
    const auto recent = StoredRecent();

    NewFrm dlg(&Main());
    dlg.Form_Load();
    EXPECT_EQ(dlg.windowTitle().toStdString(), "新建文件");
    EXPECT_EQ(dlg.NameTxt->text().toStdString(), "");
    EXPECT_EQ(dlg.Wtxt->text().toStdString(), "8");
    EXPECT_EQ(dlg.Htxt->text().toStdString(), "8");
    EXPECT_EQ(dlg.Stxt->text().toStdString(), "1");
    EXPECT_EQ(dlg.Command1->text().toStdString(), "确  定");
    EXPECT_EQ(dlg.Command2->text().toStdString(), "取  消");
    // The blanks tell the uses of the name apart: the header, NowFile and the work window get it
    // trimmed, the main caption gets it untrimmed. The width stays at its default of 8.
    dlg.NameTxt->setText(QStringLiteral("  城区图 "));
    dlg.Htxt->setText(QStringLiteral("20"));
    dlg.Stxt->setText(QStringLiteral("50000"));
    // The counter keeps running across calls, so only its growth during the click counts.
    const int pauses = platform::events::instant_pause_count();
    dlg.Command1_Click();

    EXPECT_TRUE(messages.empty());
    ASSERT_NE(WORKFrm::instance(), nullptr);
    const records::KivoInfo head = MainMode.NowKivo().kivoM();
    EXPECT_EQ(head.name, "城区图");
    // A centimetre is 567 twips, so 8 cm give 8 * 567 / 15 = 302.4 pixels and 20 cm give 756. The
    // fraction is kept in the header, not rounded.
    EXPECT_EQ(head.width, 302.4f);  // 8 cm at 15 twips per pixel
    EXPECT_EQ(head.height, 756.0f);
    EXPECT_EQ(head.scale, 50000.0f);
    EXPECT_EQ(head.magic, "KVO008");
    ASSERT_EQ(head.layerCount, 1);
    // Layer names count from 1, so this is the first and only layer.
    EXPECT_EQ(head.layerNames[1], "layer01");
    EXPECT_EQ(MainMode.NowKivo().layerObjM().total, 0);  // nothing of the old map
    EXPECT_EQ(Main().Caption(), "TerraVoss    城区图 ");  // the name as typed
    EXPECT_EQ(MainMode.NowFile, "城区图");
    // A map just made counts as unchanged although it was never saved; the flags use 0 for false
    // and -1 for true.
    EXPECT_EQ(MainMode.IfChanged, 0);
    EXPECT_EQ(MainMode.IfOpen, -1);
    EXPECT_EQ(Work().windowTitle().toStdString(), "城区图");
    EXPECT_EQ(platform::events::instant_pause_count() - pauses, 1);
    EXPECT_EQ(StoredRecent(), recent);
}

TEST_F(NewMapDialog, SizeInPixelsFollowsTheScreensTwipsPerPixel) {
    // An inch has 1440 twips, and 1440 / 120 = 12. The expected sizes are then 3 * 567 / 12 =
    // 141.75 and 100 * 567 / 12 = 4725 pixels.
    platform::screen::set_dots_per_inch_for_tests(120);  // 12 twips per pixel
    Start();
    NewMap("m", "3", "100");
    const records::KivoInfo head = MainMode.NowKivo().kivoM();
    EXPECT_EQ(head.width, 3.0f * 567.0f / 12.0f);
    EXPECT_EQ(head.height, 100.0f * 567.0f / 12.0f);
}

TEST_F(NewMapDialog, CancelClosesTheOpenDocumentToo) {
    Start(WriteMap("old.KVO", 300, 200, "old"));
    ASSERT_NE(WORKFrm::instance(), nullptr);
    NewFrm dlg(&Main());
    dlg.Form_Load();
    // Cancel is not a mere dismissal: the old map is closed without a question, and the caption
    // falls back to the bare program name.
    dlg.Command2_Click();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(WORKFrm::instance(), nullptr);
    EXPECT_EQ(MainMode.IfOpen, 0);
    EXPECT_EQ(Main().Caption(), "TerraVoss  ");
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

TEST_F(NewMapDialog, NewMapIsRefusedWhileTheDocumentHasChanges) {
    Start(WriteMap("old.KVO", 300, 200, "old"));
    MainMode.IfChanged = -1;
    bool shown = false;
    // Should the dialog open after all, this timer fires inside its modal loop, notes it and
    // cancels it, so the test fails instead of hanging.
    QTimer::singleShot(0, [&] {
        shown = NewFrm::instance() != nullptr;
        if (NewFrm* f = NewFrm::instance()) f->Command2_Click();
    });
    files::NewMap();
    // When NewMap returns at once the timer is still pending. It has to run here, while the local
    // flag it refers to is alive.
    QApplication::processEvents();
    EXPECT_EQ(messages, std::vector<std::string>{"文件已改动,请保存后再新建!"});
    EXPECT_FALSE(shown);
    EXPECT_EQ(MainMode.NowKivo().kivoM().name, "old");
}

TEST_F(NewMapDialog, NewMapShowsTheDialogModallyAndUnloadsIt) {
    Start();
    // The timer is queued before NewMap, which does not return until the dialog is closed; the
    // click on OK inside the callback is what ends it.
    QTimer::singleShot(0, [] {
        NewFrm* f = NewFrm::instance();
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->isModal());
        f->NameTxt->setText(QStringLiteral("modal"));
        f->Command1->click();
    });
    files::NewMap();
    EXPECT_EQ(NewFrm::instance(), nullptr);
    ASSERT_NE(WORKFrm::instance(), nullptr);
    EXPECT_EQ(MainMode.NowKivo().kivoM().name, "modal");
}

TEST_F(NewMapDialog, SpinButtonsStepTheirFieldWithinItsRange) {
    Start();
    NewFrm dlg(&Main());
    dlg.Form_Load();
    // The spin buttons are indexed by field: 0 is the width, 1 the height and 2 the scale.
    dlg.UpDownUp[0]->click();  // width 8 -> 9
    EXPECT_EQ(dlg.Wtxt->text().toStdString(), "9");
    dlg.Htxt->setText(QStringLiteral("3"));
    dlg.UpDownDown[1]->click();  // height stays at 3
    EXPECT_EQ(dlg.Htxt->text().toStdString(), "3");
    dlg.Stxt->setText(QStringLiteral("letters"));
    // Text that is no number is no error for a step: the field ends at 1, the lowest scale
    // allowed.
    dlg.UpDownUp[2]->click();
    EXPECT_EQ(dlg.Stxt->text().toStdString(), "1");
}

}  // namespace
}  // namespace editor_test
