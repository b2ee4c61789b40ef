#pragma once
// Process-wide handles. Device contexts, pens, brushes, regions, fonts, bitmaps,
// metafiles and windows are 32-bit integers in one table inside the platform
// library, so a handle passed between the editor and a control library means the
// same object on both sides. 0 is never a valid handle.
#include <cstdint>

namespace platform {

using Handle = int32_t;
using Colour = int32_t;  // 0x00BBGGRR, red in the low byte

constexpr Handle kNoHandle = 0;
constexpr Colour kInvalidColour = -1;

constexpr Colour rgb(int r, int g, int b) {
    return static_cast<Colour>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

// One point of an outline: signed 32-bit pixels, y growing downwards.
struct Point {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

enum class HandleKind : int32_t {
    None = 0,
    DC,
    Pen,
    Brush,
    Font,
    Region,
    Bitmap,
    Metafile,
    Window,
    Object,  // component objects, see com.h
};

// The kind a live handle names, HandleKind::None for 0, unknown or deleted ones.
HandleKind handle_kind(Handle h);

// Number of live handles of one kind (tests use it to find leaks). Objects that
// live as long as the process (stock objects, the screen's DC, the default
// bitmap of memory DCs), made at their first use, are not counted.
int live_handle_count(HandleKind kind);

// Memory held by the table's slots, in bytes (tests). Slots of dead handles
// are given out again, so it follows the most handles alive at once, not all
// ever made.
int64_t handle_table_bytes();

// The most handles alive at once (permanent ones included); making one more
// fails, the call that makes it returning 0. Tests lower it to reach that
// state; a limit above the table's size is the table's size. Returns the
// limit before.
int32_t set_handle_limit(int32_t limit);

}  // namespace platform
