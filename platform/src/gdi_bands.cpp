// Banded plays: the rows of a tall surface shared out among the worker threads.
#include "gdi_bands.h"

#include "platform/parallel.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace platform::gdi::detail {

namespace {

constexpr int kBandAlign = 8;     // a band's top row is a multiple of this
constexpr int kMinBandRows = 64;  // a thinner band does not pay for its own pass over the recording
constexpr int kBandsAThread = 3;  // bands differ in cost: more bands than threads share the work out evenly

std::atomic<int> gOffPhasePatterns{0};

// Band rows for a surface of `height` rows shared among `threads`: at least
// kMinBandRows, a multiple of kBandAlign.
int band_rows(int height, int threads) {
    const int wanted = (height + threads * kBandsAThread - 1) / (threads * kBandsAThread);
    const int rows = std::max(wanted, kMinBandRows);
    return (rows + kBandAlign - 1) / kBandAlign * kBandAlign;
}

// A recording that plays others (a document's layers and shapes) or has many
// commands of its own is worth the threads.
bool worth_bands(const Canvas& c, const Metafile& m) {
    return c.height() >= 2 * kMinBandRows && c.width() > 0 && (!m.nested.empty() || m.commands.size() >= 512);
}

// The deferred recordings `m` plays, directly or through the closed
// recordings it plays, whose reach meets the canvas: the shapes a paint of the
// canvas draws.
void deferred_on_canvas(const Canvas& c, const Metafile& m, Offset off, std::vector<const MetafileObject*>& out) {
    if (m.has_bounds && !meets_canvas(m, off, c)) return;
    for (const MetaCommand& cmd : m.commands) {
        if (cmd.kind != CommandKind::Play) continue;
        const MetafileObject& n = *m.nested[cmd.extra].object;
        const MetaState& s = m.states[cmd.state];
        const Offset o{off.x + s.origin.x, off.y + s.origin.y};
        if (n.meta) {
            deferred_on_canvas(c, *n.meta, o, out);
        } else if (n.deferred() && meets_canvas(n, o, c)) {
            out.push_back(&n);
        }
    }
}

}  // namespace

bool BandedPhase::bands_keep_patterns() { return gOffPhasePatterns.load(std::memory_order_relaxed) == 0; }

void BandedPhase::count(int change) {
    if (change) gOffPhasePatterns.fetch_add(change, std::memory_order_relaxed);
}

void play_in_bands(Canvas& c, const Metafile& m, Offset off, const Style& inherited, Offset pos) {
    const int threads = worker_threads();
    const int rows = band_rows(c.height(), threads);
    const int bands = (c.height() + rows - 1) / rows;
    if (on_worker_thread() || threads < 2 || bands < 2 || !worth_bands(c, m) ||
        !BandedPhase::bands_keep_patterns()) {
        play_onto(c, m, off, inherited, pos);
        return;
    }
    // The painter on the whole surface and the bands' own write the same
    // memory: it is closed first, so nothing of it is pending meanwhile.
    c.end();
    // The shapes the bands will meet are drawn first, each by one thread:
    // bands that met a shape at the same time would wait for whichever drew it
    // (over a second of waiting, all threads together, in the first view of a
    // 100,000-object map). Not while drawings are not kept (a whole-map
    // picture): the small store of such a paint would give up most of them
    // before the bands came to them, and they would be drawn twice.
    if (drawings_kept()) {
        std::vector<const MetafileObject*> shapes;
        deferred_on_canvas(c, m, off, shapes);
        std::sort(shapes.begin(), shapes.end());
        shapes.erase(std::unique(shapes.begin(), shapes.end()), shapes.end());
        for_each_chunk(shapes.size(), 16, [&](size_t from, size_t to) {
            for (size_t i = from; i < to; ++i) contents_of(*shapes[i]);
        });
    }
    std::vector<QImage> views;
    for (int i = 0; i < bands; ++i) views.push_back(c.rows_view(i * rows, std::min(rows, c.height() - i * rows)));
    for_each_index(bands, [&](int i) {
        const int top = i * rows;
        Canvas band(std::move(views[static_cast<size_t>(i)]));
        band.set_symbolic(c.symbolic());
        Offset at = pos;
        at.y -= top;
        play_onto(band, m, Offset{off.x, off.y - top}, inherited, at);
    });
}

}  // namespace platform::gdi::detail
