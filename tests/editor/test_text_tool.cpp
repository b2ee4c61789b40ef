// The text tool with the real text entry control hosted from Letrivon.ocx:
// a click starts typing on the canvas, Enter makes a text object laid out
// exactly as the control drew it, in document pixels of a scrolled view.
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include "editor/MainFrmCon.h"
#include "editor/WorkFrmCon.h"
#include "editor_fixture.h"
#include "platform/com.h"
#include "platform/system.h"
#include "textentry/Letrivon_ids.h"

namespace editor_test {
namespace {

using Pts = std::vector<records::PtInfo>;

#ifdef LETRIVON_OCX_PATH

// Runs the real control inside the canvas window and feeds its line edit with key events. SetUp
// registers the server through the entry points looked up here, opens a blank document and scrolls
// it by (100, 50). A test then goes through Click, Type and Enter in that order and reads the
// finished text object, kind 6, from the document. Stored points are canvas plus scroll, so a
// click at (30, 40) gives (130, 90). The layout test at the end calls WordPoints directly and
// needs no control.
platform::com::RegisterServerEntry Entry(const char* name) {
    const platform::system::Library lib = platform::system::Library::load(LETRIVON_OCX_PATH);
    return reinterpret_cast<platform::com::RegisterServerEntry>(lib.procedure(name));
}

class TextTool : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        // The server is registered before StartBlank, because the canvas window expects to have
        // created the control by then.
        auto reg = Entry(platform::com::kRegisterServerName);
        ASSERT_NE(reg, nullptr);
        ASSERT_EQ(reg(), platform::com::kOk);
        StartBlank(2000, 1500);
        ASSERT_TRUE(Work().Letrivon.created());
        Main().activateWindow();
        MainMode.ObjDefault.lineColor = 0x0000FF;
        Work().HScr->setValue(100);
        Work().VScr->setValue(50);
        ASSERT_EQ(MainMode.ScrollX, 100);
        ASSERT_EQ(MainMode.ScrollY, 50);
        MainMode.NowTool = editor::ToolWord;  // as the Draw menu's text item leaves it
    }
    void TearDown() override {
        EditorFixture::TearDown();
        // TearDown also runs after a failed SetUp, so the entry may be missing and is tested
        // before the call.
        if (auto unreg = Entry(platform::com::kUnregisterServerName)) unreg();
    }

    QLineEdit* TextBox() {
        QWidget* w = Work().Letrivon.window();
        return w ? w->findChild<QLineEdit*>() : nullptr;
    }

    std::string Ttext() {
        std::string t;
        Work().Letrivon.get_string(textentry::DispTtext, &t);
        return t;
    }

    // Types into the control's text box and waits until a tick has taken it.
    void Type(const QString& text) {
        QLineEdit* box = TextBox();
        ASSERT_NE(box, nullptr);
        for (const QChar c : text) {
            // The key code is 0 and the character travels as the event's text, so Chinese
            // characters need no key of their own.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &release);
        }
        // The control takes the text over with a delay, so its property is compared with the whole
        // content of the box for up to 3 seconds. Enter sent earlier could finish an incomplete
        // text.
        const std::string want = box->text().toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Ttext() == want; }, 3000));
    }

    // Sends the press and does not wait. The tests count objects directly afterwards, so the
    // object has to be made while this event is handled.
    void Enter() {
        QLineEdit* box = TextBox();
        ASSERT_NE(box, nullptr);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(box, &press);
    }

    records::WordInfo Word(int32_t i) { return Object<records::WordInfo>(6, i, &document::Map_Kivo::wordM); }
    static std::vector<int32_t> Xs(const records::WordInfo& w) {
        std::vector<int32_t> xs;
        for (const records::PtInfo& p : w.points.items()) xs.push_back(p.x);
        return xs;
    }
};

TEST_F(TextTool, TextTypedOnAScrolledCanvasLiesInDocumentPixels) {
    Click({30, 40});
    Type(QStringLiteral("ab"));
    Enter();
    ASSERT_EQ(Count(6), 1);
    const records::WordInfo w = Word(1);
    // The click plus the scroll gives (130, 90). At size 12 an ASCII character is 12 x 10 = 120
    // twips wide, 8 pixels of 15 twips, so b stands at 138.
    EXPECT_EQ(PointsOf(w.points), (Pts{{130, 90}, {138, 90}}));
    EXPECT_EQ(w.count, 2);
    EXPECT_EQ(w.text, "ab");
    EXPECT_EQ(w.color, 0x0000FF);
    EXPECT_EQ(w.size, 12);
    EXPECT_EQ(w.fontName, "宋体");
    EXPECT_EQ(w.name, "w");
    EXPECT_EQ(MainMode.NowTool, editor::ToolWord);  // the tool stays
    EXPECT_EQ(MainMode.IfChanged, -1);
    EXPECT_EQ(MainMode.ObjDefault.text, "ab");

    // Every further click starts a new text; names go on "w1", "w2".
    for (const char* expected : {"w1", "w2"}) {
        Click({200, 100});
        Type(QStringLiteral("c"));
        Enter();
        EXPECT_EQ(Word(Count(6)).name, expected);
    }
    EXPECT_EQ(MainMode.ObjDefault.text, "c");
}

TEST_F(TextTool, MixedChineseAndAsciiAdvanceByTheirByteLength) {
    struct Case {
        QString text;
        std::vector<int32_t> xs;  // at size 12 and 15 twips per pixel
    };
    // A Chinese character advances by 16 pixels, as two ASCII ones do, although it takes three
    // bytes in UTF-8. In the first row c therefore stands at 146 + 16 = 162.
    const Case cases[] = {
        {QStringLiteral("ab中c"), {130, 138, 146, 162}},
        {QStringLiteral("中a"), {130, 146}},
        {QStringLiteral("地图Map"), {130, 146, 162, 170, 178}},
    };
    int32_t n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        Click({30, 40});
        Type(c.text);
        Enter();
        ASSERT_EQ(Count(6), ++n);
        const records::WordInfo w = Word(n);
        EXPECT_EQ(w.text, c.text.toStdString());
        EXPECT_EQ(Xs(w), c.xs);
        for (const records::PtInfo& p : w.points.items()) EXPECT_EQ(p.y, 90);
    }
}

TEST_F(TextTool, TheObjectIsDrawnWhereTheControlDrewTheText) {
    Click({30, 40});
    EXPECT_FALSE(Canvas().persistent());  // typing draws over the map
    Type(QStringLiteral("ab中"));
    const QImage typed = Canvas().shown_image();
    Enter();
    EXPECT_TRUE(Canvas().persistent());
    const QImage made = Canvas().shown_image();
    // The characters' cells, left of where the caret stood.
    const QRect cells(30, 40, 32, 16);
    // Two blank images would be equal as well, so red pixels are counted to prove that there was
    // text to compare.
    int inked = 0;
    for (int y = cells.top(); y <= cells.bottom(); ++y)
        for (int x = cells.left(); x <= cells.right(); ++x) {
            EXPECT_EQ(made.pixel(x, y) & 0xFFFFFFu, typed.pixel(x, y) & 0xFFFFFFu) << x << "," << y;
            if ((made.pixel(x, y) & 0xFFFFFFu) == 0xFF0000u) ++inked;  // red text (0x0000FF)
        }
    EXPECT_GT(inked, 20);
}

TEST_F(TextTool, RightButtonStartsTypingAsTheLeftDoes) {
    Click({30, 40}, Qt::RightButton);
    Type(QStringLiteral("r"));
    Enter();
    ASSERT_EQ(Count(6), 1);
    EXPECT_EQ(PointsOf(Word(1).points), (Pts{{130, 90}}));
}

TEST_F(TextTool, ACommandWhileTypingDropsTheText) {
    Click({30, 40});
    Type(QStringLiteral("dropped"));
    MainMode.SetMenuState();  // every command ends so
    Enter();
    EXPECT_EQ(Count(6), 0);
    QApplication::processEvents();
    // The overlay is gone at the next repaint.
    editor::MainFrmCon::PaintWork(Canvas(), MainMode.ShowGrid);
    // The seven characters, 8 pixels each, stood at x 30 to 85 and y 40 to 55, so this row crosses
    // the place they covered.
    for (int x = 30; x < 90; ++x) EXPECT_EQ(CanvasPixel(x, 45), 0xFFFFFFu) << x;
}

TEST_F(TextTool, AClickWhileTypingDropsTheTextAndStartsAgainThere) {
    Click({30, 40});
    Type(QStringLiteral("lost"));
    // Nothing of the first text is stored, and the new one starts at (60 + 100, 80 + 50) = (160,
    // 130).
    Click({60, 80});
    Type(QStringLiteral("y"));
    Enter();
    ASSERT_EQ(Count(6), 1);
    EXPECT_EQ(Word(1).text, "y");
    EXPECT_EQ(PointsOf(Word(1).points), (Pts{{160, 130}}));
}

TEST_F(TextTool, EnterWithoutTextMakesNothing) {
    Click({30, 40});
    Enter();
    EXPECT_EQ(Count(6), 0);
    EXPECT_EQ(MainMode.IfChanged, 0);
}

TEST_F(TextTool, OtherToolsDoNotStartTyping) {
    MainMode.NowTool = editor::ToolPointer;
    Click({30, 40});
    int32_t state = 0;
    // state already starts at the expected 0, so the returned status is what proves that the
    // property was read.
    EXPECT_EQ(Work().Letrivon.get_int32(textentry::DispTx, &state), platform::com::kOk);
    EXPECT_EQ(state, 0);
    EXPECT_TRUE(Canvas().persistent());
    // A finished text reported while another tool is chosen makes nothing.
    editor::WorkFrmCon::WordDone("x", 10, 10);
    EXPECT_EQ(Count(6), 0);
}

#endif  // LETRIVON_OCX_PATH

// ---- the layout itself ------------------------------------------------------------------

class TextLayout : public EditorFixture {};

TEST_F(TextLayout, HalvesGoToTheEvenNeighbourAndTheSizeIsNotClamped) {
    platform::screen::set_dots_per_inch_for_tests(120);  // 12 twips per pixel
    auto xs = [](const std::string& text, int32_t x0, int32_t size) {
        std::vector<int32_t> out;
        for (const records::PtInfo& p : editor::WorkFrmCon::WordPoints(text, {x0, 7}, size)) {
            EXPECT_EQ(p.y, 7);
            out.push_back(p.x);
        }
        return out;
    };
    // Size 9 makes a step of 90 / 12 = 7.5 pixels, which is added to the rounded position: 107.5
    // becomes 108, then 108 + 7.5 becomes 116. Adding to the unrounded position would give 115.
    EXPECT_EQ(xs("abc", 100, 9), (std::vector<int32_t>{100, 108, 116}));  // 107.5, 115.5
    EXPECT_EQ(xs("ab", 100, 80), (std::vector<int32_t>{100, 167}));        // 80 x 10 / 12
    EXPECT_TRUE(xs("", 100, 12).empty());
    // The step is 720 / 12 = 60 pixels, but only 47 are left up to the largest 32-bit value, so
    // placing the second character throws instead of wrapping.
    EXPECT_THROW(editor::WorkFrmCon::WordPoints("ab", {2147483600, 0}, 72), platform::Error);
}

}  // namespace
}  // namespace editor_test
