#pragma once
// Plays of large recordings onto tall surfaces, shared out as bands of rows
// among the worker threads (platform/parallel.h).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "gdi_internal.h"

namespace platform::gdi::detail {

// Plays `m` onto the canvas as play_onto does, with the same pixels: in bands
// of rows on the worker threads when the surface is tall and the recording
// large enough to pay, else at once on this thread. Each band is a canvas over
// its rows of this one, the recording played onto it moved up by the band's
// top row, which it takes as its patterns' row (they line up with the
// surface's pixel (0, 0)); bands start at multiples of eight rows. An
// exception from any band is thrown here once every band is done.
void play_in_bands(Canvas& c, const Metafile& m, Offset off, const Style& inherited, Offset pos);

// Adds to `out` the deferred recordings `m` plays, directly or through the
// closed recordings it plays, whose reach meets the canvas: the shapes a paint
// of the canvas draws (some perhaps more than once).
void deferred_on_canvas(const Canvas& c, const Metafile& m, Offset off, std::vector<const MetafileObject*>& out);
// Makes the drawings of the shapes, each once, shared out among the worker
// threads (drawings are kept, so the plays after it find them made): parts of
// a canvas played at the same time that met a shape at once would wait for
// whichever drew it. Leaves `shapes` sorted, each once, and returns their
// drawings in that order. Each thread takes `chunk` shapes at a time.
std::vector<std::shared_ptr<const Metafile>> draw_each_once(std::vector<const MetafileObject*>& shapes,
                                                            size_t chunk = 16);

// A play of a recording onto a canvas laid out as one list of steps: its
// commands, and those of the closed recordings it plays in their places, in
// the order play_onto meets them; cut into parts of so many plays of deferred
// recordings (shapes). Each band of the canvas plays runs of parts in turn,
// keeping its positions from one run to the next, with the drawings of the
// run's shapes made beforehand, and draws what play_onto would draw on its
// rows.
struct FlatPlay {
    static constexpr uint32_t kNoFrame = UINT32_MAX;
    // A recording played at an offset (in the whole canvas's pixels) with the
    // modes it inherits.
    struct Frame {
        const Metafile* recording;
        Offset off;
        Style inherited;
    };
    // A command of a frame's recording. `inner`: for a play of a closed
    // recording, that recording's frame, whose steps follow; for a shape, its
    // place in `shapes`.
    struct Step {
        uint32_t frame;
        uint32_t command;
        uint32_t inner;
    };
    struct Part {
        size_t first_step;
        size_t first_shape;
    };
    // A band's own: each frame's current position, and whether the frame
    // draws on the band.
    struct BandState {
        std::vector<Offset> pos;
        std::vector<uint8_t> on;
    };

    // Shapes in `hidden` (sorted) are left out.
    FlatPlay(const Canvas& c, const Metafile& m, Offset off, const Style& inherited, size_t shapes_per_part,
             std::span<const MetafileObject* const> hidden = {});
    size_t part_count() const { return parts.size(); }
    // Where the parts after `part` start (the ends of the lists after the last).
    Part part_end(size_t part) const;
    // Readies a band's state: the band's top row in the canvas, and the
    // current position in the band's pixels.
    void start(Canvas& band, int top, Offset pos, BandState& state) const;
    // Plays parts from .. to - 1 onto a band; `drawn` holds the contents of
    // their shapes, in order.
    void play(Canvas& band, int top, size_t from, size_t to, std::span<const std::shared_ptr<const Metafile>> drawn,
              BandState& state) const;

    std::vector<Frame> frames;
    std::vector<Step> steps;
    std::vector<const MetafileObject*> shapes;  // the deferred recordings played, in order
    std::vector<Part> parts;
};

}  // namespace platform::gdi::detail
