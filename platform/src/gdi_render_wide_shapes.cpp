// The cache of small wide-pen figures.
#include "gdi_render_wide_shapes.h"

#include <algorithm>
#include <limits>

namespace platform::gdi::detail::wide {

// Clears the old layout and sets stride only after the size check, so a refusal leaves stride 0
// and no stores. Separate passes over the short runs then group the stores by width, which is how
// ones and twos can mark where each group ends.
bool Shape::lay_out(ptrdiff_t rowStride) {
    stores.clear();
    stride = 0;
    // The farthest store from the corner is at most one row's stride past the last row's start.
    if (static_cast<int64_t>(bottom - top + 1) * rowStride > std::numeric_limits<int32_t>::max()) return false;
    stride = rowStride;
    auto at = [&](const Run& r, int32_t x) {
        return static_cast<int32_t>(static_cast<ptrdiff_t>(r.y - top) * rowStride + (x - left));
    };
    auto length = [](const Run& r) { return r.hi - r.lo + 1; };
    for (size_t i = 0; i < shortRuns; ++i)
        if (length(runs[i]) == 1) stores.push_back(at(runs[i], runs[i].lo));
    ones = stores.size();
    for (size_t i = 0; i < shortRuns; ++i) {
        const Run& r = runs[i];
        if (length(r) == 2 || length(r) == 3) stores.push_back(at(r, r.lo));
        // A run 5..7 gives twos at 5 and 6, both painting pixel 6.
        if (length(r) == 3) stores.push_back(at(r, r.hi - 1));
    }
    twos = stores.size() - ones;
    for (size_t i = 0; i < shortRuns; ++i) {
        const Run& r = runs[i];
        if (length(r) >= 4) stores.push_back(at(r, r.lo));
        // Columns 10..14 give fours at 10 and 11; eight pixels, 10..17, give 10 and 14, which just
        // meet.
        if (length(r) >= 5) stores.push_back(at(r, r.hi - 3));
    }
    for (size_t i = shortRuns; i < runs.size(); ++i) {  // fours along the run, the last ending with it
        const Run& r = runs[i];
        // The strict bound leaves the last four pixels to the store below: 0..11 gives 0, 4, then
        // 8 once, and 0..8 gives 0, 4, then 5.
        for (int32_t x = r.lo; x < r.hi - 3; x += 4) stores.push_back(at(r, x));
        stores.push_back(at(r, r.hi - 3));
    }
    return true;
}

void ShapeCache::grow() {
    const int bits = bits_ + kGrowBits;
    const size_t slots = size_t{1} << bits;
    std::vector<uint64_t> words(slots, ShapeKey::kNone);
    std::vector<std::unique_ptr<ShapeKey>> long_keys(slots);
    std::vector<Shape> shapes(slots);
    // A slot's hashes all start with its index: the figures of two slots
    // never meet in one slot of the larger table.
    for (size_t i = 0; i < words_.size(); ++i) {
        const uint64_t word = words_[i];
        if (word == ShapeKey::kNone) continue;
        const uint64_t hash = word == ShapeKey::kLong ? long_keys_[i]->hash() : ShapeKey::hash_of_word(word);
        // Going from 6 to 8 bits, slot i spreads over slots 4i to 4i + 3, so used_ stays right.
        const auto to = static_cast<size_t>(hash >> (64 - bits));
        words[to] = word;
        if (word == ShapeKey::kLong) long_keys[to] = std::move(long_keys_[i]);
        shapes[to] = std::move(shapes_[i]);
    }
    words_ = std::move(words);
    long_keys_ = std::move(long_keys);
    shapes_ = std::move(shapes);
    bits_ = bits;
}

Shape* ShapeCache::store(const ShapeKey& key, const std::vector<Run>& runs) {
    if (runs.empty() || runs.size() > kMaxRuns) return nullptr;
    if (bits_ < kMostSlotBits && (used_ + 1) * 4 > words_.size()) grow();  // a quarter full: few figures lost to others
    // Taken only after any growth, since grow() changes bits_ and with it the slot.
    const size_t i = slot_of(key.hash());
    if (words_[i] == ShapeKey::kNone) ++used_;
    words_[i] = key.word();
    // A one-word key leaves an older long key allocated here; find() reads it only when the word
    // is kLong.
    if (key.word() == ShapeKey::kLong) {
        if (long_keys_[i])
            *long_keys_[i] = key;
        else
            long_keys_[i] = std::make_unique<ShapeKey>(key);
    }
    Shape& shape = shapes_[i];
    shape.runs = runs;
    // The difference is one less than the length: 0..7 is short, 0..8 long. lay_out() relies on
    // this split.
    const auto shortEnd = std::stable_partition(shape.runs.begin(), shape.runs.end(), [](const Run& r) { return r.hi - r.lo < 8; });
    shape.shortRuns = static_cast<size_t>(shortEnd - shape.runs.begin());
    shape.left = runs.front().lo, shape.right = runs.front().hi;
    shape.top = runs.front().y, shape.bottom = runs.front().y;
    for (const Run& r : runs) {
        shape.left = std::min(shape.left, r.lo), shape.right = std::max(shape.right, r.hi);
        shape.top = std::min(shape.top, r.y), shape.bottom = std::max(shape.bottom, r.y);
    }
    // The slot may still hold a replaced figure's layout, which must not pass for this one's.
    shape.stride = 0;
    shape.stores.clear();
    return &shape;
}

}  // namespace platform::gdi::detail::wide
