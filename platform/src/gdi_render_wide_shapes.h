#pragma once
// The pixel rows of small wide-pen figures, kept to be stamped again. Between
// integer points a figure's pixels move with it, so the many equal figures of
// a patterned line are rasterised once: the key is the pen width, whether the
// figure is closed and its points relative to the first one.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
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
// come first, the longer ones after them. What stamping the shape reads
// comes first. It is not aligned to a cache line: a table of aligned shapes
// is carved from the heap with room to spare around it, and those gaps stay
// in the heap of each thread that draws a band.
struct Shape {
    int32_t left = 0, top = 0, right = 0, bottom = 0;

    // The runs as the stores that paint them, in pixels from the box's top
    // left corner on a surface whose rows lie `stride` pixels apart: one
    // pixel for a run of one, two pixels for a run of two and two overlapping
    // twos for one of three, four pixels for a run of four, two overlapping
    // fours for one of five to eight and fours along a longer one, the last
    // ending with it. Worked out for one stride at a time (0: none yet).
    ptrdiff_t stride = 0;
    std::vector<int32_t> stores;  // those of one pixel, then of two, then of four
    size_t ones = 0, twos = 0;      // stores[0, ones) of one, [ones, ones + twos) of two

    std::vector<Run> runs;
    size_t shortRuns = 0;  // runs[0, shortRuns) are of 1 to 8 pixels

    // Makes `stores` those of rows `rowStride` pixels apart (rowStride > 0);
    // false, and none, when they would not all fit in 32 bits.
    bool lay_out(ptrdiff_t rowStride);
};

constexpr int32_t kShapeMaxPoints = 32;
constexpr int32_t kShapeReach = 128;  // points within this of the first one

// What a stored figure is looked up by: the pen width, whether it is closed
// and its points after the first, relative to it (at most
// kShapeMaxPoints - 1, each within kShapeReach), with a hash of them all.
// A figure of up to kShapeWordPoints points after the first, as most are,
// is all in one word: 18 bits a point (x and y plus kShapeReach in 9 bits
// each) and, above them, the count, the closing and the width.
class ShapeKey {
public:
    // The key of a figure of n points (1 <= n <= kShapeMaxPoints), or false
    // when a point lies farther than kShapeReach from the first one (the key
    // is then of no use).
    bool set(int32_t width, bool closed, const Point* p, int32_t n) {
        const int64_t x0 = p[0].x, y0 = p[0].y;
        if (n - 1 <= kShapeWordPoints && width >= 0 && width <= kShapeWordWidth) {
            uint64_t word = (static_cast<uint64_t>(width) * 2 + (closed ? 1 : 0)) * 4 + static_cast<uint64_t>(n - 1);
            for (int32_t i = 1; i < n; ++i) {
                // Differences of int32 values, within the reach or not, without overflow.
                const uint64_t ux = static_cast<uint64_t>(p[i].x - x0 + kShapeReach);
                const uint64_t uy = static_cast<uint64_t>(p[i].y - y0 + kShapeReach);
                if (ux > 2 * kShapeReach || uy > 2 * kShapeReach) return false;
                word = word << 18 | ux << 9 | uy;
            }
            word_ = word, hash_ = hash_of_word(word);
            return true;
        }
        uint64_t h = static_cast<uint64_t>(static_cast<uint32_t>(width)) * 2 + (closed ? 1 : 0);
        for (int32_t i = 1; i < n; ++i) {
            const int64_t dx = p[i].x - x0, dy = p[i].y - y0;
            if (dx < -kShapeReach || dx > kShapeReach || dy < -kShapeReach || dy > kShapeReach) return false;
            const uint64_t packed = (static_cast<uint64_t>(static_cast<uint32_t>(dx)) << 32) | static_cast<uint32_t>(dy);
            points_[static_cast<size_t>(i - 1)] = packed;
            h = (h ^ packed) * 0x9E3779B97F4A7C15ull;
            h ^= h >> 29;
        }
        word_ = kLong, width_ = width, closed_ = closed, count_ = n - 1, hash_ = h;
        return true;
    }
    // Well mixed in its top bits.
    uint64_t hash() const { return hash_; }
    // The hash of a key all in one word.
    static uint64_t hash_of_word(uint64_t word) { return (word ^ (word >> 23)) * 0x9E3779B97F4A7C15ull; }
    // The whole key of a figure of few points; kLong for one of more, when
    // the key is all of it.
    uint64_t word() const { return word_; }
    bool operator==(const ShapeKey& o) const {
        if (word_ != o.word_) return false;
        if (word_ != kLong) return true;
        if (width_ != o.width_ || closed_ != o.closed_ || count_ != o.count_) return false;
        for (int32_t i = 0; i < count_; ++i)
            if (points_[static_cast<size_t>(i)] != o.points_[static_cast<size_t>(i)]) return false;
        return true;
    }

    // The words of figures in one word stay below 2^63 (3 points, 2 bits of
    // count, 1 of closing and 6 of width); these two are none of them.
    static constexpr uint64_t kLong = ~uint64_t{0};      // a figure of more points
    static constexpr uint64_t kNone = ~uint64_t{0} - 1;  // no key yet: equal to none that was set

private:
    static constexpr int32_t kShapeWordPoints = 3;
    static constexpr int32_t kShapeWordWidth = 32;
    static_assert(18 * kShapeWordPoints + 2 + 1 + 6 < 64 && kShapeReach * 2 < 512);

    uint64_t word_ = kNone;
    uint64_t hash_ = 0;
    int32_t width_ = 0;
    bool closed_ = false;
    int32_t count_ = 0;
    std::array<uint64_t, kShapeMaxPoints - 1> points_{};
};

// A direct-mapped table: a new figure takes the slot of its hash, and the
// whole key is compared on a hit. Figures of more runs than a slot keeps are
// not stored, which bounds the memory a thread keeps. The keys' words are
// kept apart from the rest, so that a look-up reads little besides its own
// shape. The table starts small and grows as it fills: a canvas that draws a
// few wide lines (a band of a picture, for one run of its shapes) makes a few
// kilobytes of it, not the whole table.
class ShapeCache {
public:
    // The shape of a figure, or nullptr when it is not stored.
    Shape* find(const ShapeKey& key) {
        const size_t i = slot_of(key.hash());
        if (words_[i] != key.word() || (key.word() == ShapeKey::kLong && !(*long_keys_[i] == key))) return nullptr;
        return &shapes_[i];
    }
    // Stores the runs (joined, at least one) of a figure and returns the
    // stored shape, or nullptr when the figure is too big to keep. A shape
    // returned before may move.
    Shape* store(const ShapeKey& key, const std::vector<Run>& runs);
    size_t slot_count() const { return words_.size(); }

    static constexpr int kFirstSlotBits = 6;
    static constexpr int kMostSlotBits = 10;  // a line's distinct figures seldom meet in one slot

private:
    static constexpr int kGrowBits = 2;
    static constexpr size_t kMaxRuns = 1024;
    size_t slot_of(uint64_t hash) const { return static_cast<size_t>(hash >> (64 - bits_)); }
    // Four times the slots, the figures stored kept.
    void grow();

    int bits_ = kFirstSlotBits;
    size_t used_ = 0;  // slots that hold a figure
    // The word of each slot's key (ShapeKey::kNone while the slot is free),
    // its whole key when that is a long one (made with the first long key
    // the slot holds, and null until then: a whole key is some 270 bytes,
    // and most figures are of one word), and its shape.
    std::vector<uint64_t> words_ = std::vector<uint64_t>(size_t{1} << kFirstSlotBits, ShapeKey::kNone);
    std::vector<std::unique_ptr<ShapeKey>> long_keys_ =
        std::vector<std::unique_ptr<ShapeKey>>(size_t{1} << kFirstSlotBits);
    std::vector<Shape> shapes_ = std::vector<Shape>(size_t{1} << kFirstSlotBits);
};

}  // namespace platform::gdi::detail::wide
