#pragma once
// What a drawing paints over, whatever was under it: a box of pixels each
// of which one of its fills paints opaquely in copy mode. A play onto a
// small canvas uses it to pass over the shapes that later ones hide: on a
// large map most of what a pixel is painted with is painted over again.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "gdi_internal.h"

namespace platform::gdi::detail {

// A box of pixels that all lie in the shape; empty when none is found.
// Not the largest such box, but near it for the shapes fills have: convex
// and near-convex polygons, rectangles, and the rows of larger shapes.
PixelBox inner_box(const RegionShape& s);

// Sets m.bounds_exact (a recording just made).
void find_bounds_exact(Metafile& m);
// What the recording paints over, found the first time it is asked for.
const Cover& cover_of(const Metafile& m);

// A deferred recording as a play meets it: where, with what, and what it draws.
struct MetShape {
    const MetafileObject* shape = nullptr;
    Offset off;       // where it is played
    Style style;      // what it inherits
    PixelBox reach;   // its reach moved by `off`
    std::shared_ptr<const Metafile> drawing;  // null: draws nothing
    bool hidden = false;
};

// The deferred recordings play_onto meets on the canvas, in its order, with
// where and with what it plays them (their drawings not looked up). `plain`
// is cleared when it meets anything else to draw on the way (the commands of
// the closed recordings it plays through), so that only a play of all of
// `m` draws what it draws.
void shapes_met(const Canvas& c, const Metafile& m, Offset off, const Style& inherited, std::vector<MetShape>& out,
                bool& plain);

// Drawings made for a play: shapes in address order, each with its drawing.
struct DrawnShapes {
    std::span<const MetafileObject* const> shapes;
    std::span<const std::shared_ptr<const Metafile>> drawings;
    // The drawing of `n`, made now if it is not among them.
    std::shared_ptr<const Metafile> of(const MetafileObject& n) const;
};

// The shapes one play onto a canvas meets, in the order it meets them, and
// those of them that later ones hide there.
class HiddenShapes {
public:
    using Met = MetShape;
    // Square cells of the canvas that covers are kept for.
    static constexpr int kCell = 8;

    // The shapes `met` (in order) on `c`, their drawings taken from `drawn`.
    HiddenShapes(const Canvas& c, std::vector<MetShape> met, const DrawnShapes& drawn);

    // The next shape met, or null when `n` is not it (the play then draws
    // every shape from there on as usual).
    const Met* next(const MetafileObject& n) {
        if (at_ < met_.size() && met_[at_].shape == &n) return &met_[at_++];
        at_ = met_.size();
        return nullptr;
    }
    // Plays the shapes not hidden in turn, each from position `pos`: the
    // whole play when nothing else draws on the way (shapes_met's `plain`).
    void play_shown(Canvas& c, Offset pos) const;
    const std::vector<Met>& shapes() const { return met_; }

private:
    std::vector<Met> met_;
    size_t at_ = 0;
};

}  // namespace platform::gdi::detail
