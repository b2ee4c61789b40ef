// Banded plays: the rows of a tall surface shared out among the worker threads.
#include "gdi_bands.h"

#include "gdi_cover.h"
#include "platform/parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <vector>

namespace platform::gdi::detail {

namespace {

constexpr int kBandAlign = 8;     // a band's top row is a multiple of this
constexpr int kMinBandRows = 64;  // a thinner band does not pay for its own pass over the recording
constexpr int kBandsAThread = 3;  // bands differ in cost: more bands than threads share the work out evenly
// A picture whose drawings are not kept is played a run of shapes at a time by
// all its bands: the drawings a run makes serve every band that meets them and
// are given up before the next run. Runs are of whole parts of kShapesAPart
// shapes, as many as make about kRunBytes of drawings by the last run's
// measure, at most kMostParts.
constexpr size_t kShapesAPart = 32;
constexpr size_t kMostParts = 16;
constexpr int64_t kRunBytes = int64_t{8} << 20;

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

// The bands play the recording a run of shapes at a time, all of them one run
// before the next: the run's shapes are drawn first, each by one thread, held
// while the bands play the run and let go before the next, so that a shape
// over several bands is drawn once and the drawings held at a time are those
// of one run. A band's canvas serves one run: what it keeps for its fills and
// pens grows with the shapes drawn on it. A band that throws plays no further
// run.
void play_in_runs(Canvas& c, const Metafile& m, Offset off, const Style& inherited, Offset pos, int rows,
                  int bands) {
    // Shapes that later ones paint over in full are neither drawn nor played.
    const FlatPlay plan(c, m, off, inherited, kShapesAPart, hidden_on(c, m, off, inherited));
    const auto count = static_cast<size_t>(bands);
    std::vector<FlatPlay::BandState> states(count);
    std::vector<QImage> views(count);
    auto view_of = [&](int i) { return c.rows_view(i * rows, std::min(rows, c.height() - i * rows)); };
    for (int i = 0; i < bands; ++i) {
        Canvas band(view_of(i));
        plan.start(band, i * rows, Offset{pos.x, pos.y - i * rows}, states[static_cast<size_t>(i)]);
    }
    std::vector<std::exception_ptr> failed(count);
    std::vector<std::shared_ptr<const Metafile>> drawn;
    size_t parts = 1;  // of the first run, before any is measured
    for (size_t from = 0; from < plan.part_count();) {
        const size_t to = std::min(from + parts, plan.part_count());
        const size_t first = plan.parts[from].first_shape;
        drawn.assign(plan.part_end(to - 1).first_shape - first, nullptr);
        std::atomic<int64_t> bytes{0};
        for_each_chunk(drawn.size(), 4, [&](size_t a, size_t b) {
            int64_t made = 0;
            for (size_t i = a; i < b; ++i)
                if ((drawn[i] = contents_of(*plan.shapes[first + i]))) made += drawing_bytes(*drawn[i]);
            bytes += made;
        });
        for (int i = 0; i < bands; ++i) views[static_cast<size_t>(i)] = view_of(i);
        for_each_index(bands, [&](int i) {
            const auto b = static_cast<size_t>(i);
            if (failed[b]) return;
            try {
                Canvas band(std::move(views[b]));
                band.set_pattern_row(i * rows);
                plan.play(band, i * rows, from, to, drawn, states[b]);
            } catch (...) {
                failed[b] = std::current_exception();
            }
        });
        // The drawings this run held set the length of the next.
        const auto most = static_cast<int64_t>(to - from) * kRunBytes;
        const int64_t held = bytes.load();
        parts = held <= most / static_cast<int64_t>(kMostParts) ? kMostParts
                                                                 : std::max<size_t>(1, static_cast<size_t>(most / held));
        drawn.clear();
        give_up_passing();  // no later run needs them
        from = to;
    }
    for (const std::exception_ptr& f : failed)
        if (f) std::rethrow_exception(f);
}

}  // namespace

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

std::vector<std::shared_ptr<const Metafile>> draw_each_once(std::vector<const MetafileObject*>& shapes, size_t chunk) {
    std::sort(shapes.begin(), shapes.end());
    shapes.erase(std::unique(shapes.begin(), shapes.end()), shapes.end());
    std::vector<std::shared_ptr<const Metafile>> drawn(shapes.size());
    for_each_chunk(shapes.size(), chunk, [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) drawn[i] = contents_of(*shapes[i]);
    });
    return drawn;
}

void play_in_bands(Canvas& c, const Metafile& m, Offset off, const Style& inherited, Offset pos) {
    const int threads = worker_threads();
    const int rows = band_rows(c.height(), threads);
    const int bands = (c.height() + rows - 1) / rows;
    if (on_worker_thread() || threads < 2 || bands < 2 || !worth_bands(c, m)) {
        play_onto(c, m, off, inherited, pos);
        return;
    }
    // The painter on the whole surface and the bands' own write the same
    // memory: it is closed first, so nothing of it is pending meanwhile.
    c.end();
    // A whole picture, whose drawings are not kept: the store holds only a
    // few of them, which bands far apart in the recording would not share.
    if (!drawings_kept()) {
        play_in_runs(c, m, off, inherited, pos, rows, bands);
        return;
    }
    // The shapes the bands will meet are drawn first, each by one thread:
    // bands that met a shape at the same time would wait for whichever drew it
    // (over a second of waiting, all threads together, in the first view of a
    // 100,000-object map).
    std::vector<const MetafileObject*> shapes;
    deferred_on_canvas(c, m, off, shapes);
    draw_each_once(shapes);
    std::vector<QImage> views;
    for (int i = 0; i < bands; ++i) views.push_back(c.rows_view(i * rows, std::min(rows, c.height() - i * rows)));
    for_each_index(bands, [&](int i) {
        const int top = i * rows;
        Canvas band(std::move(views[static_cast<size_t>(i)]));
        band.set_pattern_row(top);
        band.set_symbolic(c.symbolic());
        Offset at = pos;
        at.y -= top;
        play_onto(band, m, Offset{off.x, off.y - top}, inherited, at);
    });
}

}  // namespace platform::gdi::detail
