/*
 * Gives the screen resolution, taken from a test override if one is set and otherwise from the
 * environment, and derives twips per pixel from it.
 */
#include "platform/screen.h"

#include <atomic>
#include <cstdlib>
#include <string>

namespace platform::screen {
namespace {

std::atomic<int> test_dpi{0};

int dpi_from_setting() {
    const char* v = std::getenv("TERRAVOSS_DPI");
    if (!v || !*v) return 96;
    char* end = nullptr;
    const long d = std::strtol(v, &end, 10);
    if (end == v || *end != '\0' || d < 24 || d > 1440) return 96;  // unusable: the default
    return static_cast<int>(d);
}

}  // namespace

int dots_per_inch() {
    const int d = test_dpi.load();
    return d > 0 ? d : dpi_from_setting();
}

// 1440 twips make an inch, so 96 dots give 15.0.
double twips_per_pixel_x() { return 1440.0 / dots_per_inch(); }
double twips_per_pixel_y() { return 1440.0 / dots_per_inch(); }

// Zero or less removes the override.
void set_dots_per_inch_for_tests(int dpi) { test_dpi.store(dpi > 0 ? dpi : 0); }

}  // namespace platform::screen
