#pragma once
// Plays of large recordings onto tall surfaces, shared out as bands of rows
// among the worker threads (platform/parallel.h).
#include "gdi_internal.h"

namespace platform::gdi::detail {

// Plays `m` onto the canvas as play_onto does, with the same pixels: in bands
// of rows on the worker threads when the surface is tall and the recording
// large enough to pay, else at once on this thread. Each band is a canvas over
// its rows of this one, the recording played onto it moved up by the band's
// top row; bands start at multiples of eight rows, so hatches and eight-pixel
// patterns, which line up with the surface's pixel (0, 0), fall on the same
// pixels. An exception from any band is thrown here once every band is done.
void play_in_bands(Canvas& c, const Metafile& m, Offset off, const Style& inherited, Offset pos);

}  // namespace platform::gdi::detail
