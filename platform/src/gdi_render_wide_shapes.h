#pragma once
// The pixel rows of small wide-pen figures, kept to be stamped again. Between
// integer points a figure's pixels move with it, so the many equal figures of
// a patterned line are rasterised once: the key is the pen width, whether the
// figure is closed and its points relative to the first one.
#include <array>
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

// A figure's runs and the box they lie in. The runs of up to eight pixels
// come first, the longer ones after them.
struct Shape {
    std::vector<Run> runs;
    size_t shortRuns = 0;  // runs[0, shortRuns) are of 1 to 8 pixels
    int32_t left = 0, top = 0, right = 0, bottom = 0;

    // The short runs as the stores that paint them, in pixels from the box's
    // top left corner on a surface whose rows lie `stride` pixels apart: one
    // pixel for a run of one, two pixels for a run of two and two overlapping
    // twos for one of three, four pixels for a run of four and two
    // overlapping fours for one of five to eight. Worked out for one stride
    // at a time (0: none yet).
    ptrdiff_t stride = 0;
    std::vector<ptrdiff_t> stores;  // those of one pixel, then of two, then of four
    size_t ones = 0, twos = 0;      // stores[0, ones) of one, [ones, ones + twos) of two

    // Makes `stores` those of rows `rowStride` pixels apart (rowStride > 0).
    void lay_out(ptrdiff_t rowStride);
};

constexpr int32_t kShapeMaxPoints = 32;
constexpr int32_t kShapeReach = 128;  // points within this of the first one

// What a stored figure is looked up by: the pen width, whether it is closed
// and its points after the first, relative to it (at most
// kShapeMaxPoints - 1, each within kShapeReach), with a hash of them all.
class ShapeKey {
public:
    void start(int32_t width, bool closed) {
        width_ = width, closed_ = closed, count_ = 0;
        hash_ = static_cast<uint64_t>(static_cast<uint32_t>(width)) * 2 + (closed ? 1 : 0);
    }
    // Room for kShapeMaxPoints - 1 points.
    void push(Point p) {
        const uint64_t packed = pack(p);
        points_[static_cast<size_t>(count_++)] = packed;
        hash_ = (hash_ ^ packed) * 0x9E3779B97F4A7C15ull;
        hash_ ^= hash_ >> 29;
    }
    uint64_t hash() const { return hash_; }
    bool operator==(const ShapeKey& o) const {
        if (width_ != o.width_ || closed_ != o.closed_ || count_ != o.count_) return false;
        for (int32_t i = 0; i < count_; ++i)
            if (points_[static_cast<size_t>(i)] != o.points_[static_cast<size_t>(i)]) return false;
        return true;
    }

private:
    static uint64_t pack(Point p) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(p.x)) << 32) | static_cast<uint32_t>(p.y);
    }

    int32_t width_ = 0;
    bool closed_ = false;
    int32_t count_ = -1;  // no key yet: equal to none that was started
    uint64_t hash_ = 0;
    std::array<uint64_t, kShapeMaxPoints - 1> points_{};
};

// A direct-mapped table: a new figure takes the slot of its hash, and the
// whole key is compared on a hit. Figures of more runs than a slot keeps are
// not stored, which bounds the memory a thread keeps.
class ShapeCache {
public:
    // The shape of a figure, or nullptr when it is not stored.
    Shape* find(const ShapeKey& key) {
        Slot& s = slots_[slot_of(key)];
        return s.key == key ? &s.shape : nullptr;
    }
    // Stores the runs (joined, at least one) of a figure and returns the
    // stored shape, or nullptr when the figure is too big to keep.
    Shape* store(const ShapeKey& key, const std::vector<Run>& runs);

private:
    static constexpr size_t kSlots = 256;
    static constexpr size_t kMaxRuns = 1024;
    struct Slot {
        ShapeKey key;  // never started while the slot is free
        Shape shape;
    };
    static size_t slot_of(const ShapeKey& key) { return static_cast<size_t>(key.hash() % kSlots); }

    std::vector<Slot> slots_ = std::vector<Slot>(kSlots);
};

}  // namespace platform::gdi::detail::wide
