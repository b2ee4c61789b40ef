#pragma once
// What a drawing paints over, whatever was under it: a box of pixels each
// of which one of its fills paints opaquely in copy mode. A play onto a
// small canvas uses it to pass over the shapes that later ones hide: on a
// large map most of what a pixel is painted with is painted over again.
#include <cstdint>
#include <memory>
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
    MetShape(const MetafileObject* n, Offset o, uint32_t st) : shape(n), off(o), style(st) {}

    const MetafileObject* shape;
    Offset off;  // where it is played
    std::shared_ptr<const Metafile> drawing;  // null: draws nothing, not drawn yet, or let go
    uint32_t style;       // what it inherits: one of its part's styles
    bool drawn = false;   // `drawing` is its drawing
    bool hidden = false;  // later shapes paint over all it may draw

    // Its reach moved by `off`.
    PixelBox reach() const {
        return PixelBox{shape->left + off.x, shape->top + off.y, shape->right + off.x, shape->bottom + off.y};
    }
};

// How many plays of deferred recordings `m` holds, itself or in the closed
// recordings it plays: the most shapes a play of it can meet.
size_t deferred_plays(const Metafile& m);

// The shapes one part of a surface (width x height pixels) meets, in play
// order, with offsets on the part.
struct PartShapes {
    std::vector<MetShape> shapes;
    std::vector<Style> styles;  // those the shapes inherit, each once in a row
    int64_t width = 0, height = 0;
    bool plain = true;  // shapes_met's: nothing but them to draw
};

// Adds to `out` the deferred recordings play_onto meets on the canvas, in its
// order, with where and with what it plays them (their drawings not looked
// up). `out.plain` is cleared when it meets anything else to draw on the way
// (the commands of the closed recordings it plays through), so that only a
// play of all of `m` draws what it draws.
void shapes_met(const Canvas& c, const Metafile& m, Offset off, const Style& inherited, PartShapes& out);

// The side of the square cells, counted from a part's pixel (0, 0), in which
// the covers found are recorded.
inline constexpr int kCoverCell = 8;

// Marks hidden each shape of each part that later ones paint over in full
// on that part, and gives every other its drawing (with `keep_drawings`;
// else each is let go once its cover is known). Only shapes that may show
// are drawn: from the last shape back, the shapes not yet hidden are drawn a
// wave at a time on the worker threads, and the covers of their drawings hide
// more of those below them.
void find_hidden(std::vector<PartShapes>& parts, bool keep_drawings = true);

// The deferred recordings that a play of `m` onto the canvas meets only
// where later ones paint over them in full, sorted: the play may pass over
// each of them. Of the others only those that may show are drawn to find
// them, and let go at once.
std::vector<const MetafileObject*> hidden_on(const Canvas& c, const Metafile& m, Offset off, const Style& inherited);

// A play of shapes found hidden or drawn onto a canvas over a piece of a
// part: play_onto's walk of the shapes it meets, and a play of those shown.
class ShapesPlay {
public:
    // The shapes of `p` that meet a canvas of w x h pixels whose pixel (0, 0)
    // is the part's pixel `at`.
    ShapesPlay(const PartShapes& p, Offset at, int64_t w, int64_t h);

    // The next shape met, or null when `n` is not it (the play then draws
    // every shape from there on as usual).
    const MetShape* next(const MetafileObject& n) {
        if (at_ < met_.size() && met_[at_]->shape == &n) return met_[at_++];
        at_ = met_.size();
        return nullptr;
    }
    // Plays the shapes not hidden in turn, each from position `pos`: the
    // whole play when nothing else draws on the way (shapes_met's `plain`).
    void play_shown(Canvas& c, Offset pos) const;

private:
    const PartShapes& part_;
    std::vector<const MetShape*> met_;
    Offset by_;  // from the part's pixels to the canvas's
    size_t at_ = 0;
};

}  // namespace platform::gdi::detail
