#pragma once
// The last view of a large recording played on a surface, kept for the next
// play of the same recording at another scroll offset: what the two views
// share is taken from it, and only the rows and columns scrolled into view are
// drawn.
//
// Brush patterns line up with the surface's pixel (0, 0), so the pixels of a
// pattern fill move under the shapes when the view scrolls. The kept view
// therefore holds, where a pattern or hatch was the last to paint a pixel, a
// tag of that brush rather than its pixel, and each play puts the pattern's
// pixel for the surface position back in. Everything else a recording draws
// follows its points, whole pixels apart from one view to the next.
#include <QImage>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

#include "gdi_internal.h"

namespace platform::gdi::detail {

struct DcObject;

// Pixel values of a kept view: an RGB32 pixel (alpha byte 0xFF, as every
// drawing puts them out), a brush's tag (alpha byte 0), or a pixel no drawing
// has touched (the surface keeps what it has there).
inline constexpr uint32_t kUntouched = 0x00FFFFFFu;
inline constexpr uint32_t kMostTags = kUntouched;  // tags are 0 .. kMostTags - 1

// The brushes whose tags a kept view holds, and whether a play onto it did
// something a tag cannot stand for (a mix mode that reads the surface, a
// transparent hatch, a blit). Shared by the threads that draw the view's bands.
class SymbolicTarget {
public:
    // The tag of a pattern or hatch fill with `s`'s background; the target is
    // spoilt (and 0 given) when there is none for it.
    uint32_t tag_of(const BrushData& b, const Style& s);
    void spoil() { spoilt_.store(true, std::memory_order_relaxed); }
    bool spoilt() const { return spoilt_.load(std::memory_order_relaxed); }
    void restart() { spoilt_.store(false, std::memory_order_relaxed); }
    size_t tags() const { return tiles_.size(); }
    // The pixel that tag `t` puts at surface column x of row y (both >= 0).
    uint32_t pixel(uint32_t t, int x, int y) const {
        const Tile& tile = tiles_[t];
        return pixels_[tile.first + static_cast<size_t>(y % tile.height) * tile.width + static_cast<size_t>(x % tile.width)];
    }

private:
    struct Tile {
        size_t first;  // in pixels_
        int width, height;
    };
    // A hatch by its kind and colours; a pattern by its tile image.
    using Key = std::tuple<int, int64_t, Colour, Colour>;

    std::mutex mutex_;  // guards the tables while bands are drawn
    std::map<Key, uint32_t> known_;
    std::vector<QImage> patterns_;  // held so that their cache keys stay theirs
    std::vector<Tile> tiles_;
    std::vector<uint32_t> pixels_;
    std::atomic<bool> spoilt_{false};
};

// Plays `contents` (the contents of `mf`) onto the DC's canvas `c` at `origin`
// through the DC's kept view of it, keeping the view for the next play; false
// when the play is not one to keep (the caller plays it as usual).
bool play_through_kept_view(DcObject& d, Canvas& c, const MetafileObject& mf, const Metafile& contents, Offset origin,
                            Offset pos);

}  // namespace platform::gdi::detail
