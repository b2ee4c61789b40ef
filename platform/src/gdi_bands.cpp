// Banded plays: the rows of a tall surface shared out among the worker threads.
#include "gdi_bands.h"

#include "gdi_cover.h"
#include "platform/parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <iterator>
#include <memory>
#include <mutex>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace platform::gdi::detail {

namespace {

// Gives the free pages of every thread's heap back to the system.
void give_back_free_pages() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

constexpr int kBandAlign = 8;     // a band's top row is a multiple of this
constexpr int kMinBandRows = 64;  // a thinner band does not pay for its own pass over the recording
constexpr int kBandsAThread = 3;  // bands differ in cost: more bands than threads share the work out evenly
// A picture whose drawings are not kept is played a run of shapes at a time by
// all its bands: the drawings a run makes serve every band that meets them and
// are given up once every band has played the run. Runs are of whole parts of
// kShapesAPart shapes, as many as make about kRunBytes of drawings by the
// measure of the runs drawn before, at most kMostParts; kRunsHeld runs are
// held at a time. Short runs keep the drawings held, and what the threads
// make and free around them, small.
constexpr size_t kShapesAPart = 32;
constexpr size_t kMostParts = 16;
constexpr int64_t kRunBytes = int64_t{512} << 10;
constexpr size_t kRunsHeld = 2;
constexpr size_t kShapesAChunk = 4;  // shapes a thread takes to draw at a time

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

// The bands play the recording a run of shapes at a time: a run's shapes are
// drawn first, each by one thread, and held until every band has played the
// run, so that a shape over several bands is drawn once and the drawings held
// at a time are those of at most kRunsHeld runs. Each band plays the runs in
// order, as soon as their drawings are made: the threads take whatever is
// ready, a band's next run (the band furthest behind first) or the shapes of
// the next run to draw, so that no thread waits for a slow band while there is
// work. A thread plays the bands it takes in one run on a canvas of its own,
// made for that run: what it keeps for its fills and pens serves those bands
// and is freed before the thread moves on. A band that throws plays no
// further run; a drawing that throws ends the paint. Shapes that later ones
// paint over in full are left out of the runs (hidden_on, which draws the
// others once before to find them).
class RunPlay {
public:
    RunPlay(Canvas& c, const Metafile& m, Offset off, const Style& inherited, Offset pos, int rows, int bands)
        : c_(c), plan_(c, m, off, inherited, kShapesAPart, hidden_on(c, m, off, inherited)), rows_(rows),
          bands_(bands), states_(count()), failed_(count()), next_run_(count(), 0), busy_(count(), 0) {
        // The search for the hidden shapes has drawn the others once, on every
        // thread, and let them go with its lists: their pages go back before
        // the runs draw those shapes again, rather than staying under the
        // runs' own.
        give_back_free_pages();
        for (int i = 0; i < bands; ++i) {
            Canvas band(view_of(i));
            plan_.start(band, i * rows, Offset{pos.x, pos.y - i * rows}, states_[static_cast<size_t>(i)]);
        }
    }

    void play() {
        const int threads = std::min(threads_at_once(), bands_);
        for_each_thread(threads, [&](int) { work(); });
        // Whatever a failure left held goes before the paint returns.
        runs_.clear();
        give_up_passing();
        if (drawing_failed_) std::rethrow_exception(drawing_failed_);
        for (const std::exception_ptr& f : failed_)
            if (f) std::rethrow_exception(f);
    }

private:
    struct Run {
        size_t from, to, first;  // parts from .. to - 1 of the plan, the first shape of them
        std::vector<std::shared_ptr<const Metafile>> drawn;
        size_t taken = 0, made = 0;  // of its shapes, taken to draw and drawn
        int64_t bytes = 0;
        int played = 0;  // bands that have played it
        bool ready() const { return made == drawn.size(); }
    };
    // A piece of work: a band's next run, or shapes of a run to draw.
    struct Task {
        enum Kind { None, Band, Draw } kind = None;
        int band = 0;
        size_t run = 0, runs = 0;  // the runs' numbers from the first: run .. runs - 1 for a band
        size_t from = 0, to = 0;   // the shapes, in the run's list
    };

    size_t count() const { return static_cast<size_t>(bands_); }
    QImage view_of(int i) { return c_.rows_view(i * rows_, std::min(rows_, c_.height() - i * rows_)); }
    Run& run(size_t n) { return runs_[n - first_run_]; }
    bool all_laid_out() const { return laid_out_ == plan_.part_count(); }

    // Begins the next run of the plan, of as many parts as make about
    // kRunBytes of drawings by the measure of the runs drawn so far.
    void begin_run() {
        size_t parts = 1;  // before any is measured
        if (measured_parts_ > 0)
            parts = measured_bytes_ * static_cast<int64_t>(kMostParts) <= kRunBytes * static_cast<int64_t>(measured_parts_)
                        ? kMostParts
                        : std::max<size_t>(1, static_cast<size_t>(kRunBytes * static_cast<int64_t>(measured_parts_) /
                                                                  measured_bytes_));
        Run r;
        r.from = laid_out_;
        r.to = std::min(laid_out_ + parts, plan_.part_count());
        r.first = plan_.parts[r.from].first_shape;
        r.drawn.assign(plan_.part_end(r.to - 1).first_shape - r.first, nullptr);
        runs_.push_back(std::move(r));
        laid_out_ = runs_.back().to;
    }

    // The next piece of work, waiting while there is none yet; None once the
    // paint is over (or has failed). Called with the lock held.
    Task next_task(std::unique_lock<std::mutex>& lock) {
        for (;;) {
            const size_t runs_end = first_run_ + runs_.size();
            Task t;
            bool all_played = true;
            for (int b = 0; b < bands_; ++b) {
                const size_t n = next_run_[static_cast<size_t>(b)];
                if (n < runs_end || !all_laid_out()) all_played = false;
                if (busy_[static_cast<size_t>(b)] || n >= runs_end || !run(n).ready()) continue;
                if (t.kind == Task::None || n < t.run) t = Task{Task::Band, b, n, n + 1, 0, 0};
            }
            if (all_played || drawing_failed_) return Task{};
            if (t.kind == Task::Band) {
                // The band plays every run made from its next on, at one go.
                busy_[static_cast<size_t>(t.band)] = 1;
                for (t.runs = t.run + 1; t.runs < runs_end && run(t.runs).ready(); ++t.runs) {
                }
                return t;
            }
            for (size_t n = first_run_; n < runs_end; ++n) {
                Run& r = run(n);
                if (r.taken == r.drawn.size()) continue;
                const size_t from = r.taken;
                r.taken = std::min(from + kShapesAChunk, r.drawn.size());
                return Task{Task::Draw, 0, n, n + 1, from, r.taken};
            }
            // Every shape held is taken: the next run, unless enough are held.
            if (!all_laid_out() && runs_.size() < kRunsHeld) {
                begin_run();
                wake_.notify_all();  // its shapes are work for the threads waiting
                continue;
            }
            wake_.wait(lock);
        }
    }

    // Does the work there is until the paint is over; a failure of its own
    // (out of memory) ends the paint for every thread.
    void work() noexcept {
        try {
            take_work();
        } catch (...) {
            const std::lock_guard lock(mutex_);
            if (!drawing_failed_) drawing_failed_ = std::current_exception();
            wake_.notify_all();
        }
    }

    void take_work() {
        std::unique_ptr<Canvas> canvas;  // for the bands this thread plays of one run
        size_t canvas_run = SIZE_MAX;
        std::unique_lock lock(mutex_);
        for (Task t = next_task(lock); t.kind != Task::None; t = next_task(lock)) {
            if (t.kind == Task::Band) {
                const auto b = static_cast<size_t>(t.band);
                std::vector<Run*> runs;  // held until the band has played them
                std::vector<QImage> views;  // one for each run: a view shared would be copied when painted
                for (size_t n = t.run; n < t.runs; ++n) {
                    runs.push_back(&run(n));
                    views.push_back(failed_[b] ? QImage() : view_of(t.band));
                }
                lock.unlock();
                for (size_t k = 0; k < runs.size() && !failed_[b]; ++k) {
                    const Run& r = *runs[k];
                    if (canvas_run != t.run + k) canvas.reset(), canvas = std::make_unique<Canvas>(), canvas_run = t.run + k;
                    try {
                        canvas->end_paint();  // the rows its fills kept are of the last band's shapes
                        canvas->reset(std::move(views[k]));
                        canvas->set_pattern_row(t.band * rows_);
                        plan_.play(*canvas, t.band * rows_, r.from, r.to, r.drawn, states_[b]);
                    } catch (...) {
                        failed_[b] = std::current_exception();
                    }
                }
                std::vector<std::shared_ptr<const Metafile>> done;  // freed after the lock
                lock.lock();
                busy_[b] = 0;
                next_run_[b] = t.runs;
                for (Run* r : runs) ++r->played;
                bool given_up = false;
                while (!runs_.empty() && runs_.front().played == bands_) {
                    std::vector<std::shared_ptr<const Metafile>>& drawn = runs_.front().drawn;
                    done.insert(done.end(), std::make_move_iterator(drawn.begin()), std::make_move_iterator(drawn.end()));
                    runs_.pop_front();
                    ++first_run_;
                    given_up = true;
                }
                // A run given up lets the next be begun (or ends the paint); a band
                // free again with its next run made is work for one thread.
                const size_t n = next_run_[b];
                if (given_up)
                    wake_.notify_all();
                else if (n < first_run_ + runs_.size() && run(n).ready())
                    wake_.notify_one();
                if (given_up) {
                    lock.unlock();
                    done.clear();
                    give_up_passing();  // no later run needs them; those of the runs held are held here
                    lock.lock();
                }
                continue;
            }
            canvas.reset();
            canvas_run = SIZE_MAX;
            Run& r = run(t.run);
            lock.unlock();
            int64_t made = 0;
            std::exception_ptr failed;
            for (size_t i = t.from; i < t.to && !failed; ++i) {
                try {
                    if ((r.drawn[i] = contents_of(*plan_.shapes[r.first + i]))) made += drawing_bytes(*r.drawn[i]);
                } catch (...) {
                    failed = std::current_exception();
                }
            }
            lock.lock();
            if (failed && !drawing_failed_) drawing_failed_ = failed;
            r.made += t.to - t.from;
            r.bytes += made;
            if (r.ready()) {
                measured_bytes_ += r.bytes;
                measured_parts_ += r.to - r.from;
            }
            if (r.ready() || drawing_failed_) wake_.notify_all();  // the bands may play it, or the paint ends
        }
    }

    Canvas& c_;
    const FlatPlay plan_;
    const int rows_, bands_;
    std::vector<FlatPlay::BandState> states_;
    std::vector<std::exception_ptr> failed_;

    // Guarded by the lock: the runs held, the first of them run number
    // first_run_; the parts laid out into runs; each band's next run and
    // whether a thread plays it; the measure of the runs drawn so far.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Run> runs_;
    size_t first_run_ = 0;
    size_t laid_out_ = 0;
    std::vector<size_t> next_run_;
    std::vector<uint8_t> busy_;
    int64_t measured_bytes_ = 0;
    size_t measured_parts_ = 0;
    std::exception_ptr drawing_failed_;
};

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
        RunPlay(c, m, off, inherited, pos, rows, bands).play();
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
