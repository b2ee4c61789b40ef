#pragma once
// The pixel rows of small wide-pen figures, kept to be stamped again. Between
// integer points a figure's pixels move with it, so the many equal figures of
// a patterned line are rasterised once: the key is the pen width, whether the
// figure is closed and its points relative to the first one.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/handles.h"

namespace platform::gdi::detail::wide {

// Columns lo..hi of row y, relative to the figure's first point. A figure's
// runs never overlap, so each pixel is in one.
struct Run {
    int32_t y, lo, hi;
    bool operator<(const Run& o) const { return y != o.y ? y < o.y : lo < o.lo; }
};

// A figure's runs and the box they lie in. The runs come by length: those
// of one pixel, then those of two to four, then the longer ones, so that
// painting them needs no guess at each run's length.
struct Shape {
    std::vector<Run> runs;
    size_t ones = 0, fours = 0;  // runs[0, ones) are 1 pixel, [ones, fours) 2 to 4
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

constexpr int32_t kShapeMaxPoints = 32;
constexpr int32_t kShapeReach = 128;  // points within this of the first one

// A direct-mapped table: a new figure takes the slot of its hash, and the
// whole key is compared on a hit. Figures of more runs than a slot keeps are
// not stored, which bounds the memory a thread keeps.
class ShapeCache {
public:
    // The shape of a figure whose points after the first, relative to it, are
    // `key`, or nullptr when it is not stored.
    const Shape* find(int32_t width, bool closed, const std::vector<Point>& key);
    // Stores the runs (joined, at least one) of a figure and returns the
    // stored shape, or nullptr when the figure is too big to keep.
    const Shape* store(int32_t width, bool closed, const std::vector<Point>& key, const std::vector<Run>& runs);

private:
    static constexpr size_t kSlots = 256;
    static constexpr size_t kMaxRuns = 1024;
    struct Slot {
        bool used = false;
        int32_t width = 0;
        bool closed = false;
        std::vector<Point> key;
        Shape shape;
    };
    static size_t slot_of(int32_t width, bool closed, const std::vector<Point>& key);

    std::vector<Slot> slots_ = std::vector<Slot>(kSlots);
};

}  // namespace platform::gdi::detail::wide
