#pragma once
// Screen metrics. The layer reports 96 dots per inch (15 twips per pixel) unless
// the setting TERRAVOSS_DPI says otherwise, so measures agree on every machine.
namespace platform::screen {

int dots_per_inch();
// 1440 / dots per inch, as a real number (15.0 at 96 dpi).
double twips_per_pixel_x();
double twips_per_pixel_y();
// Tests may fix the dpi; 0 goes back to the setting.
void set_dots_per_inch_for_tests(int dpi);

}  // namespace platform::screen
