// The control's logic: layout, caret, keys, Enter and WorkEnd, focus, handles.
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <optional>

#include "letrivon_fixture.h"

namespace {

using letrivon_test::LetrivonFixture;
using platform::gdi::CommandKind;
using platform::gdi::RecordedCommand;
using textentry::LetrivonCont;

// Drives the control as a C++ object: a test starts typing through start(), sends key, input
// method or focus events to the text box, runs ticks by hand and checks the properties, the text
// record, the recorded drawing and the repaints. A tick carries the box's text into the control
// and draws it, so layout checks come after run_tick(). take_drawing() and invalidations() both
// reset what they return, so calling them early separates setup from the step under test. The
// WorkEnd handler copies its arguments and the control's state into calls, because that state is
// cleared before Enter returns.
struct WorkEndCall {
    int32_t X = 0, Y = 0;
    std::string Getstr;
    // What the handler read from the control itself.
    int32_t Tx = 0, Ty = 0, PicHdc = 0, TypeState = 0;
    std::string Ttext;
};

class LetrivonControl : public LetrivonFixture {
protected:
    void SetUp() override {
        // The base creates ctl, so it has to run before a handler can be attached.
        LetrivonFixture::SetUp();
        ctl->WorkEnd = [this](int32_t& X, int32_t& Y, std::string& Getstr) {
            // The values fill WorkEndCall by position. Several neighbours are plain integers, so a
            // changed field order would still compile and mix them up.
            calls.push_back({X, Y, Getstr, ctl->Tx, ctl->Ty, ctl->PicHdc, ctl->TypeState,
                             ctl->Ttext});
        };
    }
    QLineEdit* box() const { return ctl->text_box(); }
    void type(const QString& text) { letrivon_test::type_keys(box(), text); }
    void press(Qt::Key key) { QTest::keyClick(box(), key); }
    // Delivers finished text with an empty composition string. No key press is involved, so this
    // reaches the box by a different way than type().
    void commit(const QString& text) {
        QInputMethodEvent ev(QString(), {});
        ev.setCommitString(text);
        QApplication::sendEvent(box(), &ev);
    }
    // The caret line of a drawing: the one polyline drawn.
    static std::optional<RecordedCommand> caret(const std::vector<RecordedCommand>& drawing) {
        const auto lines = of_kind(drawing, CommandKind::Polyline);
        // No polyline or more than one gives no result, so a caller's has_value() check also
        // proves that one caret was drawn since the last take_drawing().
        if (lines.size() != 1) return std::nullopt;
        return lines[0];
    }
    // The common end state of Enter, EndLetrivon and lost focus: state 2, timer off, box disabled
    // and empty, and the host's settings and handles back to zero or empty.
    void expect_idle_and_cleared() {
        EXPECT_EQ(ctl->TypeState, 2);
        EXPECT_EQ(ctl->PicHdc, 0);
        EXPECT_EQ(ctl->mPicWdc, 0);
        EXPECT_EQ(ctl->Tx, 0);
        EXPECT_EQ(ctl->Ty, 0);
        EXPECT_EQ(ctl->Tcolor, 0);
        EXPECT_EQ(ctl->Tsize, 0);
        EXPECT_EQ(ctl->Tfacena, "");
        EXPECT_EQ(ctl->Ttext, "");
        EXPECT_EQ(ctl->CaretPhase, 0);
        EXPECT_FALSE(ctl->timer_enabled());
        EXPECT_FALSE(box()->isEnabled());
        EXPECT_TRUE(box()->text().isEmpty());
    }

    // Grows during a test and is not emptied, so a check at the end of a loop covers its earlier
    // rounds too.
    std::vector<WorkEndCall> calls;
};

TEST_F(LetrivonControl, StartsIdleInAWindowOf256Twips) {
    LetrivonCont fresh;
    EXPECT_EQ(fresh.TypeState, 2);
    EXPECT_EQ(fresh.PicHdc, 0);
    EXPECT_EQ(fresh.Tsize, 0);
    EXPECT_EQ(fresh.Ttext, "");
    EXPECT_FALSE(fresh.timer_enabled());
    EXPECT_FALSE(fresh.text_box()->isEnabled());
    EXPECT_EQ(fresh.window()->size(), QSize(17, 17));  // 256 twips at 15 twips per pixel
    // The window keeps its size: a resize by the host has no effect.
    fresh.window()->resize(200, 100);
    EXPECT_EQ(fresh.window()->size(), QSize(17, 17));
    EXPECT_FALSE(fresh.run_tick());  // the timer is off: no tick
}

TEST_F(LetrivonControl, ReadyInStartsTypingAndKeepsTheHostsSettings) {
    // Text is put into the box before typing starts, to show that ReadyIn empties it.
    box()->setText("left over");
    start(50, 40, 12, 0x00FF00, "黑体");
    EXPECT_EQ(ctl->TypeState, 1);
    EXPECT_TRUE(ctl->timer_enabled());
    EXPECT_TRUE(box()->isEnabled());
    EXPECT_TRUE(box()->text().isEmpty());
    EXPECT_EQ(ctl->Ttext, "");
    EXPECT_EQ(ctl->CaretPhase, 0);
    EXPECT_EQ(ctl->Tx, 50);
    EXPECT_EQ(ctl->Ty, 40);
    EXPECT_EQ(ctl->Tcolor, 0x00FF00);
    EXPECT_EQ(ctl->Tfacena, "黑体");
    EXPECT_EQ(ctl->Tsize, 12);
    EXPECT_EQ(ctl->PicHdc, dc);
    EXPECT_EQ(ctl->mPicWdc, hwnd);
}

TEST_F(LetrivonControl, CaretOfAnEmptyBoxBlinksWhiteThenBlack) {
    start(50, 40, 12);
    // Four ticks cover two full blinks, which shows that the colour goes back to the first one
    // after the second.
    const platform::Colour expected[] = {0xFFFFF5, 0x000000, 0xFFFFF5, 0x000000};
    for (platform::Colour colour : expected) {
        ASSERT_TRUE(ctl->run_tick());
        const auto drawing = take_drawing();
        EXPECT_TRUE(of_kind(drawing, CommandKind::TextOut).empty());
        const auto line = caret(drawing);
        ASSERT_TRUE(line.has_value());
        // The line stands one pixel right of the anchor, 50 + 1 = 51. It runs from 40 + 2 = 42
        // down to 40 + 20 x 12 / 15 - 2 = 54.
        EXPECT_EQ(line->points, (std::vector<platform::Point>{{51, 42}, {51, 54}}));
        EXPECT_EQ(line->pen.colour, colour);
        EXPECT_EQ(line->pen.width, 1);
        EXPECT_EQ(line->pen.style, platform::gdi::PenSolid);
    }
    // Blinking draws straight on the device context and asks for no repaint, as long as the text
    // stays the same.
    EXPECT_EQ(invalidations(), 0);  // nothing changed
}

TEST_F(LetrivonControl, LaysOutSingleAndDoubleByteCharactersAndDrawsThem) {
    start(50, 40, 12, 0x0000FF, "宋体");
    type(QString::fromUtf8("ab中c"));
    ASSERT_TRUE(ctl->run_tick());
    EXPECT_EQ(ctl->Ttext, "ab中c");
    // CaretPos is the index of the character left of the caret, counted in characters and not in
    // bytes: four characters with the caret at the end give 3.
    EXPECT_EQ(ctl->CaretPos, 3);
    // A single-byte character advances 10 x 12 / 15 = 8 pixels and a double-byte one twice that,
    // so the character after 66 starts at 82.
    EXPECT_EQ(laid_out_x(), (std::vector<int32_t>{50, 58, 66, 82}));
    const records::WordInfo& rec = ctl->word_record();
    EXPECT_EQ(rec.count, 4);
    EXPECT_EQ(rec.opaque, -1);
    EXPECT_EQ(rec.text, "ab中c");
    EXPECT_EQ(rec.color, 0x0000FF);
    EXPECT_EQ(rec.fontName, "宋体");
    EXPECT_EQ(rec.size, 12);

    const auto drawing = take_drawing();
    const auto chars = of_kind(drawing, CommandKind::TextOut);
    ASSERT_EQ(chars.size(), 4u);
    const char* texts[] = {"a", "b", "中", "c"};
    const int32_t xs[] = {50, 58, 66, 82};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(chars[i].points.at(0), (platform::Point{xs[i], 40})) << i;
        EXPECT_EQ(chars[i].text, texts[i]) << i;
        EXPECT_EQ(chars[i].text_colour, 0x0000FF) << i;
        EXPECT_EQ(chars[i].font.face, "宋体") << i;
        // 20 x 12 twips at 15 twips per pixel are 16 pixels. The sign is negative because GDI then
        // takes the value as character height, not cell height.
        EXPECT_EQ(chars[i].font.height, -16) << i;
    }
    // The caret one pixel right of the end of the last character.
    const auto line = caret(drawing);
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->points, (std::vector<platform::Point>{{91, 42}, {91, 54}}));
    EXPECT_EQ(line->pen.colour, 0xFFFFF5);
    // The changed text costs one repaint, while the caret drawn in the same tick adds none.
    EXPECT_EQ(invalidations(), 1);
}

TEST_F(LetrivonControl, CaretFollowsTheInsertionPoint) {
    start(50, 40, 12);
    type("abc");
    struct Case {
        Qt::Key key;
        int32_t caret_pos;
        int32_t caret_x;
    };
    // The cases build on each other: Right moves on from where Home left the insertion point, so
    // their order matters.
    const Case cases[] = {
        {Qt::Key_Home, -1, 51},  // before the first character
        {Qt::Key_Right, 0, 59},  // after 'a' (x 50, advance 8)
        {Qt::Key_End, 2, 75},    // after 'c' (x 66)
    };
    for (const Case& c : cases) {
        press(c.key);
        ASSERT_TRUE(ctl->run_tick());
        EXPECT_EQ(ctl->CaretPos, c.caret_pos);
        const auto line = caret(take_drawing());
        ASSERT_TRUE(line.has_value());
        EXPECT_EQ(line->points.at(0), (platform::Point{c.caret_x, 42}));
    }
}

TEST_F(LetrivonControl, LayoutAt12TwipsPerPixelTakesHalvesToEven) {
    // Overrides the 96 dots set by the fixture before anything is laid out. TearDown takes the
    // override away again.
    platform::screen::set_dots_per_inch_for_tests(120);  // 1440 / 120 = 12 twips per pixel
    start(100, 10, 9);
    type("abc");
    ASSERT_TRUE(ctl->run_tick());
    // One advance is 10 x 9 / 12 = 7.5 pixels, added to the previous x after that was rounded: 100
    // + 7.5 gives 108, then 108 + 7.5 gives 116. Rounding only the full sum would give 115 for the
    // last one.
    EXPECT_EQ(laid_out_x(), (std::vector<int32_t>{100, 108, 116}));  // 107.5 and 115.5
    // Caret: nearest(90 / 12 + 117) = 124.5 -> 124; height nearest(180 / 12 + 10 - 2) = 23.
    const auto line = caret(take_drawing());
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->points, (std::vector<platform::Point>{{124, 12}, {124, 23}}));
}

TEST_F(LetrivonControl, Size80AdvancesUnclampedButDrawsAt72) {
    start(0, 0, 80);
    type("ab中");
    ASSERT_TRUE(ctl->run_tick());
    // 800 / 15 = 53.33 per single-byte character.
    EXPECT_EQ(laid_out_x(), (std::vector<int32_t>{0, 53, 106}));
    // The record keeps the size the host asked for. The limit of 72 applies to the font alone;
    // without it the height would be about 107 pixels instead of 96.
    EXPECT_EQ(ctl->word_record().size, 80);
    const auto chars = of_kind(take_drawing(), CommandKind::TextOut);
    ASSERT_EQ(chars.size(), 3u);
    for (const auto& c : chars) EXPECT_EQ(c.font.height, -96);  // 20 x 72 / 15
}

TEST_F(LetrivonControl, SpacesAreDiscardedFromKeysAndInputMethods) {
    start(50, 40, 12);
    type(" ");
    EXPECT_TRUE(box()->text().isEmpty());
    ASSERT_TRUE(ctl->run_tick());
    // The discarded space leaves the text as it was, so the tick finds no change to repaint for.
    EXPECT_EQ(invalidations(), 0);  // a space changes nothing

    type("a b");
    EXPECT_EQ(box()->text(), "ab");
    // Spaces inside and at the end of one commit are both dropped, and the rest goes in behind the
    // existing text.
    commit(QString::fromUtf8("中 文 "));
    EXPECT_EQ(box()->text(), QString::fromUtf8("ab中文"));
    commit(QString::fromUtf8("　"));  // the full-width space is a character of its own
    EXPECT_EQ(box()->text(), QString::fromUtf8("ab中文　"));
}

TEST_F(LetrivonControl, TextFromAnInputMethodIsReportedLikeTypedText) {
    start(20, 30, 12);
    commit(QString::fromUtf8("地图 文字"));
    ASSERT_TRUE(ctl->run_tick());
    // Four double-byte characters of 16 pixels each. A space left in the commit would show here as
    // a fifth position.
    EXPECT_EQ(laid_out_x(), (std::vector<int32_t>{20, 36, 52, 68}));
    press(Qt::Key_Return);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Getstr, "地图文字");
}

TEST_F(LetrivonControl, EnterRaisesWorkEndOnceThenClearsEverything) {
    start(50, 40, 12, 0x123456, "宋体");
    type("ab");
    ASSERT_TRUE(ctl->run_tick());
    invalidations();
    // Enter first raises the event and then clears, which is why the handler's copies below still
    // differ from the end state.
    press(Qt::Key_Return);

    ASSERT_EQ(calls.size(), 1u);
    const WorkEndCall& c = calls[0];
    EXPECT_EQ(c.X, 50);
    EXPECT_EQ(c.Y, 40);
    EXPECT_EQ(c.Getstr, "ab");
    // Inside the handler the properties still hold the text and the anchor.
    EXPECT_EQ(c.Ttext, "ab");
    EXPECT_EQ(c.Tx, 50);
    EXPECT_EQ(c.Ty, 40);
    EXPECT_EQ(c.PicHdc, dc);
    EXPECT_EQ(c.TypeState, 1);
    expect_idle_and_cleared();

    press(Qt::Key_Return);  // idle: nothing more
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_FALSE(ctl->run_tick());
}

TEST_F(LetrivonControl, AReadyInFromTheHandlerIsOverriddenByTheEndOfTyping) {
    // Replaces the recording handler of SetUp. ReadyIn starts typing anew inside the event, but
    // the clearing that follows the handler ends it again, so a host has to restart after the
    // event.
    ctl->WorkEnd = [this](int32_t&, int32_t&, std::string&) { ctl->ReadyIn(); };
    start(50, 40, 12);
    type("ab");
    press(Qt::Key_Return);
    expect_idle_and_cleared();
}

TEST_F(LetrivonControl, EnterReportsKeysTypedSinceTheLastTick) {
    start(50, 40, 12);
    type("ab");
    ASSERT_TRUE(ctl->run_tick());
    // The tick has seen just "ab". Enter must fetch the box's text again before it raises the
    // event, or the last key would be lost.
    type("c");
    press(Qt::Key_Return);  // less than a tick after the 'c'
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Getstr, "abc");
    EXPECT_EQ(calls[0].Ttext, "abc");
}

TEST_F(LetrivonControl, EnterBeforeTheFirstTickStillReportsTheText) {
    start(50, 40, 12);
    type("x");
    // No tick has run, so Ttext has not yet been filled from the box when Enter arrives.
    press(Qt::Key_Return);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Getstr, "x");
}

TEST_F(LetrivonControl, EnterWithoutTextErasesTheOverlayAndRaisesNothing) {
    start(50, 40, 12);
    ASSERT_TRUE(ctl->run_tick());
    invalidations();
    press(Qt::Key_Return);
    EXPECT_TRUE(calls.empty());
    // The caret was drawn over the picture, so a repaint is requested to remove it even though no
    // event is raised.
    EXPECT_EQ(invalidations(), 1);
    expect_idle_and_cleared();
}

TEST_F(LetrivonControl, DeletingTheLastCharacterInvalidatesOnceAndLeavesTheCaret) {
    start(50, 40, 12);
    type("a");
    ASSERT_TRUE(ctl->run_tick());
    EXPECT_EQ(invalidations(), 1);
    // Empties the recording, so that the drawing checked below comes from the tick after Backspace
    // and no longer holds the 'a'.
    take_drawing();
    press(Qt::Key_Backspace);
    ASSERT_TRUE(ctl->run_tick());
    // Going back to empty text counts as a change like typing does; without this repaint the old
    // character would stay visible.
    EXPECT_EQ(invalidations(), 1);
    const auto drawing = take_drawing();
    EXPECT_TRUE(of_kind(drawing, CommandKind::TextOut).empty());
    const auto line = caret(drawing);
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->points.at(0), (platform::Point{51, 42}));
    // A second tick on the same empty text shows that the repaint is not requested again.
    ASSERT_TRUE(ctl->run_tick());
    EXPECT_EQ(invalidations(), 0);
}

TEST_F(LetrivonControl, EndLetrivonAbandonsTypingWithoutAnEvent) {
    start(50, 40, 12);
    type("ab");
    ASSERT_TRUE(ctl->run_tick());
    invalidations();
    ctl->EndLetrivon();
    EXPECT_TRUE(calls.empty());
    // Abandoning removes the drawn text through one repaint, just as ending with Enter on an empty
    // box does.
    EXPECT_EQ(invalidations(), 1);
    expect_idle_and_cleared();

    ctl->EndLetrivon();  // idle: no window left to invalidate
    EXPECT_EQ(invalidations(), 0);
    expect_idle_and_cleared();
}

TEST_F(LetrivonControl, OnlyFocusMovingToAnotherControlAbandonsTyping) {
    struct Case {
        Qt::FocusReason reason;
        bool abandons;
    };
    const Case cases[] = {
        {Qt::PopupFocusReason, false},        // a popup menu opens
        {Qt::ActiveWindowFocusReason, false},  // a message box or another window
        {Qt::MouseFocusReason, true},
        {Qt::TabFocusReason, true},
        {Qt::OtherFocusReason, true},
    };
    for (const Case& c : cases) {
        start(50, 40, 12);
        type("ab");
        invalidations();
        // The event is sent by hand, so the real focus does not move and the reason is the one
        // thing that differs between the cases.
        QFocusEvent out(QEvent::FocusOut, c.reason);
        QApplication::sendEvent(box(), &out);
        EXPECT_EQ(ctl->TypeState, c.abandons ? 2 : 1) << c.reason;
        EXPECT_EQ(invalidations(), c.abandons ? 1 : 0) << c.reason;
        // Ends typing in the cases that go on, so that the next round starts from idle; after an
        // abandoned one it meets an idle control.
        ctl->ReadyOut();
    }
    EXPECT_TRUE(calls.empty());
}

TEST_F(LetrivonControl, ClickingAnotherControlOfTheFormAbandonsTyping) {
    auto* other = new QLineEdit(form.get());
    other->setGeometry(0, 280, 100, 20);
    other->show();
    form->activateWindow();
    // A widget can hold the keyboard focus only in the active window, so the test waits for
    // activation before it starts typing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    start(50, 40, 12);
    // The box is disabled until typing starts, so having the focus here means that ReadyIn took
    // it.
    ASSERT_TRUE(box()->hasFocus());

    // Another window taking the focus over is no loss of focus.
    QWidget message;
    message.resize(120, 60);
    message.show();
    message.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&message));
    EXPECT_EQ(ctl->TypeState, 1);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(ctl->TypeState, 1);

    // Within the active window the focus change is delivered during this call, so the state can be
    // checked without processing events.
    other->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(ctl->TypeState, 2);
    EXPECT_TRUE(calls.empty());
}

TEST_F(LetrivonControl, BadHandlesDrawNothingAndInvalidateNothing) {
    const platform::Handle staleDc = platform::gdi::create_memory_dc();
    // Deleting the context leaves a handle that was valid once, unlike the unknown numbers in the
    // table.
    platform::gdi::delete_dc(staleDc);
    platform::Handle staleWindow = 0;
    {
        QWidget gone;
        // The widget dies at the end of this block while its handle is kept, which makes the
        // handle stale.
        staleWindow = platform::window::register_widget(&gone);
    }
    struct Case {
        const char* what;
        platform::Handle hdc;
        platform::Handle hwnd;
    };
    const Case cases[] = {
        {"zero", 0, 0},
        {"unknown", 0x7FFF0001, 0x7FFF0002},
        {"stale", staleDc, staleWindow},
        {"wrong kinds", hwnd, dc},
    };
    for (const Case& c : cases) {
        start(50, 40, 12);
        // Set after start(), which stored good handles. That nothing is drawn shows that a tick
        // uses the current properties and not copies made by ReadyIn.
        ctl->PicHdc = c.hdc;
        ctl->mPicWdc = c.hwnd;
        type("ab");
        ASSERT_TRUE(ctl->run_tick()) << c.what;
        EXPECT_EQ(ctl->Ttext, "ab") << c.what;  // typing goes on
        EXPECT_EQ(invalidations(), 0) << c.what;
        EXPECT_TRUE(take_drawing().empty()) << c.what;
        ctl->EndLetrivon();
        EXPECT_EQ(invalidations(), 0) << c.what;
    }
}

TEST_F(LetrivonControl, ASizeTheLayoutCannotHoldDrawsNothing) {
    // Only 647 pixels are left between this x and the largest 32-bit value, while one advance at
    // this size is over a billion, so the second position overflows.
    start(2147483000, 40, 2147483647);
    type("ab");
    ASSERT_TRUE(ctl->run_tick());
    // Even the 'a', whose own x would still fit, is not drawn: a layout that fails is dropped as a
    // whole.
    EXPECT_TRUE(of_kind(take_drawing(), CommandKind::TextOut).empty());
    EXPECT_EQ(ctl->TypeState, 1);
    press(Qt::Key_Return);  // still reported
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Getstr, "ab");
}

TEST_F(LetrivonControl, TheRealTimerTicksWhileTyping) {
    // The fixture turns manual ticks on. Here the event loop has to run, which the qWait() below
    // takes care of, for at most about five seconds.
    ctl->set_manual_ticks(false);
    start(50, 40, 12);
    QElapsedTimer waited;
    waited.start();
    while (ctl->CaretPhase == 0 && waited.elapsed() < 5000) QTest::qWait(20);
    // Expecting exactly 1 relies on the 20 ms polls noticing the first tick before a second one
    // changes the phase.
    EXPECT_EQ(ctl->CaretPhase, 1);
    ctl->ReadyOut();
    EXPECT_FALSE(ctl->timer_enabled());
}

}  // namespace
