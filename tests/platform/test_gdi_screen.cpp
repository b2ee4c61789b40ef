// Screen metrics: 96 dpi unless the setting says otherwise.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/screen.h"

namespace {

using namespace platform::screen;

class ScreenMetrics : public ::testing::Test {
protected:
    // Runs after a failed test too, so neither the variable nor a fixed dpi leaks into the next
    // test.
    void TearDown() override {
        unsetenv("TERRAVOSS_DPI");
        set_dots_per_inch_for_tests(0);
    }
};

TEST_F(ScreenMetrics, SettingAndDefault) {
    struct Case {
        const char* setting;  // nullptr: unset
        int dpi;
        double twips;
    };
    // Twips are 1440 / dpi, so 120 gives 12. Empty, non-numeric, partly numeric, zero and negative
    // settings must all give 96.
    for (const Case& c : {Case{nullptr, 96, 15.0}, Case{"120", 120, 12.0}, Case{"180", 180, 8.0},
                          Case{"", 96, 15.0}, Case{"abc", 96, 15.0}, Case{"96x", 96, 15.0}, Case{"0", 96, 15.0},
                          Case{"-5", 96, 15.0}}) {
        // No reset comes between cases, so a dpi cached from an earlier case would fail here.
        if (c.setting) setenv("TERRAVOSS_DPI", c.setting, 1);
        else unsetenv("TERRAVOSS_DPI");
        EXPECT_EQ(dots_per_inch(), c.dpi) << (c.setting ? c.setting : "unset");
        EXPECT_DOUBLE_EQ(twips_per_pixel_x(), c.twips);
        EXPECT_DOUBLE_EQ(twips_per_pixel_y(), c.twips);
    }
}

TEST_F(ScreenMetrics, TestsMayFixTheDpi) {
    // Differs from 96, so the last check tells a return to the setting from a return to the
    // default.
    setenv("TERRAVOSS_DPI", "120", 1);
    set_dots_per_inch_for_tests(72);
    EXPECT_EQ(dots_per_inch(), 72);
    EXPECT_DOUBLE_EQ(twips_per_pixel_x(), 20.0);
    set_dots_per_inch_for_tests(0);
    EXPECT_EQ(dots_per_inch(), 120);
}

}  // namespace
