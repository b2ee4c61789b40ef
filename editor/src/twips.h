#pragma once
// Twips and screen pixels: windows, rulers and dialogs are measured in twips
// (567 to the centimetre), the canvas in pixels.
#include <QWidget>
#include <cstdint>

#include "platform/numeric.h"
#include "platform/screen.h"

namespace editor::twips {

inline double PerPixelX() { return platform::screen::twips_per_pixel_x(); }
inline double PerPixelY() { return platform::screen::twips_per_pixel_y(); }

// Pixels of a length in twips, nearest, halves to even.
inline int32_t ToPixelsX(double tw) { return platform::round_half_even(tw / PerPixelX()); }
inline int32_t ToPixelsY(double tw) { return platform::round_half_even(tw / PerPixelY()); }

// Places a control at (x, y) with the given size, all in twips.
inline void Place(QWidget* w, double x, double y, double width, double height) {
    w->setGeometry(ToPixelsX(x), ToPixelsY(y), ToPixelsX(width), ToPixelsY(height));
}

inline double FromPixelsX(double px) { return px * PerPixelX(); }
inline double FromPixelsY(double px) { return px * PerPixelY(); }

}  // namespace editor::twips
