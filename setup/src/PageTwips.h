#pragma once
// Page layouts are given in twips; these turn them into pixels of the screen.
#include <QRect>
#include <cmath>

#include "platform/screen.h"

namespace setup {

inline int Px(int twips) { return static_cast<int>(std::nearbyint(twips / platform::screen::twips_per_pixel_x())); }
inline int Py(int twips) { return static_cast<int>(std::nearbyint(twips / platform::screen::twips_per_pixel_y())); }
// A control's place and size in twips.
inline QRect TwipsRect(int left, int top, int width, int height) {
    return QRect(Px(left), Py(top), Px(width), Py(height));
}

}  // namespace setup
