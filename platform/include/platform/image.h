#pragma once
// Bridges between the layer's bitmaps and Qt images (export, tests, widgets).
#include <QImage>

#include "platform/handles.h"

namespace platform::gdi {

// A copy of the pixels under a memory DC (its selected bitmap) or a window DC.
QImage image_of_dc(Handle dc);
QImage image_of_bitmap(Handle bitmap);
// A new bitmap holding a copy of the image (converted to RGB32); 0 for a null image.
Handle bitmap_from_image(const QImage& image);

}  // namespace platform::gdi
