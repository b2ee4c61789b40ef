#pragma once
// The pixels of a painting made onto a white memory surface.
#include <cstdint>
#include <vector>

#include "platform/gdi.h"

namespace paint_test {

// paint(dc) onto a white w x h surface; its pixels row by row.
template <class Paint>
std::vector<uint32_t> pixels_of(int w, int h, Paint&& paint) {
    namespace gdi = platform::gdi;
    const platform::Handle dc = gdi::create_memory_dc();
    const platform::Handle bitmap = gdi::create_bitmap(w, h);
    const platform::Handle old = gdi::select_object(dc, bitmap);
    const platform::Handle white = gdi::create_solid_brush(0xFFFFFF);
    gdi::fill_rect(dc, gdi::Rect{0, 0, w, h}, white);
    paint(dc);
    std::vector<uint32_t> pixels;
    pixels.reserve(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) pixels.push_back(static_cast<uint32_t>(gdi::get_pixel(dc, i, j)));
    gdi::select_object(dc, old);
    gdi::delete_object(bitmap);
    gdi::delete_object(white);
    gdi::delete_dc(dc);
    return pixels;
}

}  // namespace paint_test
