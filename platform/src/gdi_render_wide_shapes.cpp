// The cache of small wide-pen figures.
#include "gdi_render_wide_shapes.h"

#include <algorithm>

namespace platform::gdi::detail::wide {

size_t ShapeCache::slot_of(int32_t width, bool closed, const std::vector<Point>& key) {
    uint64_t h = static_cast<uint64_t>(width) * 2 + (closed ? 1 : 0);
    for (const Point& p : key) {
        h ^= (static_cast<uint64_t>(static_cast<uint32_t>(p.x)) << 32) | static_cast<uint32_t>(p.y);
        h *= 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    }
    return static_cast<size_t>(h % kSlots);
}

const Shape* ShapeCache::find(int32_t width, bool closed, const std::vector<Point>& key) {
    const Slot& s = slots_[slot_of(width, closed, key)];
    if (!s.used || s.width != width || s.closed != closed || s.key != key) return nullptr;
    return &s.shape;
}

const Shape* ShapeCache::store(int32_t width, bool closed, const std::vector<Point>& key, const std::vector<Run>& runs) {
    if (runs.empty() || runs.size() > kMaxRuns) return nullptr;
    Slot& s = slots_[slot_of(width, closed, key)];
    s.used = true, s.width = width, s.closed = closed;
    s.key = key;
    Shape& shape = s.shape;
    shape.runs = runs;
    auto length = [](const Run& r) { return r.hi - r.lo + 1; };
    const auto ones = std::stable_partition(shape.runs.begin(), shape.runs.end(), [&](const Run& r) { return length(r) == 1; });
    const auto fours = std::stable_partition(ones, shape.runs.end(), [&](const Run& r) { return length(r) <= 4; });
    shape.ones = static_cast<size_t>(ones - shape.runs.begin());
    shape.fours = static_cast<size_t>(fours - shape.runs.begin());
    shape.left = runs.front().lo, shape.right = runs.front().hi;
    shape.top = runs.front().y, shape.bottom = runs.front().y;
    for (const Run& r : runs) {
        shape.left = std::min(shape.left, r.lo), shape.right = std::max(shape.right, r.hi);
        shape.top = std::min(shape.top, r.y), shape.bottom = std::max(shape.bottom, r.y);
    }
    return &shape;
}

}  // namespace platform::gdi::detail::wide
