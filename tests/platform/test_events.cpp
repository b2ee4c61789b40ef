// Pauses, event pumping and the input blocker.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include "platform/events.h"

namespace {

using namespace platform::events;

// Exercises the pause and pump calls behind a replaceable service, and the blocker that holds back
// user input. Tests on the RealEvents fixture swap in the real service first, since posted Qt
// events reach a widget only when a pump really runs. This widget counts what arrives at its event
// handler, which tells a swallowed key from a delivered one.
class Counting : public QWidget {
public:
    int keys = 0, paints = 0, custom = 0;

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::KeyPress) ++keys;
        if (e->type() == QEvent::User) ++custom;
        return QWidget::event(e);
    }
};

// Runs with the real service, and puts the tests' instant one back after.
class RealEvents : public ::testing::Test {
protected:
    void SetUp() override { previous_ = set_service(real_service()); }
    void TearDown() override { set_service(previous_); }
    Service previous_;
};

TEST(Events, InstantServiceCountsAndWaitsForNothing) {
    const int pauses = instant_pause_count(), pumps = instant_pump_count();
    // A real wait of this length would hold the test up for 100 seconds.
    pause(100000);
    let_events_through();
    EXPECT_EQ(instant_pause_count(), pauses + 1);
    EXPECT_EQ(instant_pump_count(), pumps + 1);
}

TEST(Events, SetServiceReturnsThePreviousOne) {
    int mine = 0;
    Service s;
    s.pause = [&](int ms) { mine += ms; };
    Service old = set_service(s);
    pause(7);
    let_events_through();  // no pump given: nothing happens
    EXPECT_EQ(mine, 7);
    // The service handed back still carries the lambda, so calling it directly adds 3 to the
    // earlier 7.
    Service back = set_service(old);
    back.pause(3);
    EXPECT_EQ(mine, 10);
}

TEST_F(RealEvents, UserInputIsSwallowedWhileBlocked) {
    Counting w;
    {
        InputBlocker block;
        EXPECT_TRUE(input_blocked());
        QCoreApplication::postEvent(&w, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
        QCoreApplication::postEvent(&w, new QEvent(QEvent::User));
        let_events_through();
        EXPECT_EQ(w.keys, 0);
        EXPECT_EQ(w.custom, 1);  // other events still go through
    }
    EXPECT_FALSE(input_blocked());
    // The earlier key was dropped, not held back: only this one arrives, so the count is 1 and not
    // 2.
    QCoreApplication::postEvent(&w, new QKeyEvent(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b"));
    let_events_through();
    EXPECT_EQ(w.keys, 1);
}

TEST_F(RealEvents, BlockersNest) {
    InputBlocker outer;
    {
        InputBlocker inner;
    }
    EXPECT_TRUE(input_blocked());
}

}  // namespace
