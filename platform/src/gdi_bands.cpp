// Banded plays: the rows of a tall surface shared out among paint threads.
#include "gdi_bands.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::gdi::detail {

namespace {

constexpr int kBandAlign = 8;     // a band's top row is a multiple of this
constexpr int kMinBandRows = 64;  // fewer rows a band do not pay for its own pass over the recording
constexpr int kBandsAThread = 3;  // bands differ in cost: more bands than threads share the work out evenly
constexpr unsigned kMaxThreads = 8;

std::atomic<int> gOffPhasePatterns{0};

// True on the paint threads, and on a caller while it paints bands with them:
// a play there is never shared out again.
thread_local bool tPaintThread = false;

// The threads that paint bands, made at the first banded play and kept for
// the life of the process, so that what each keeps for itself (scratch lists,
// font caches) is made once. One job at a time; its caller works on it too.
class PaintThreads {
public:
    static PaintThreads& instance() {
        static PaintThreads* threads = new PaintThreads;  // never destroyed: its threads wait to the end
        return *threads;
    }

    // Helpers besides the calling thread.
    int helpers() const { return static_cast<int>(threads_.size()); }

    // Runs job(0) .. job(n - 1) on the threads and the caller; returns once all have ended.
    void run(int n, const std::function<void(int)>& job) {
        std::lock_guard one_job(job_mutex_);
        {
            std::lock_guard lock(mutex_);
            job_ = &job;
            count_ = n;
            next_.store(0);
            working_ = helpers();
            ++round_;
        }
        wake_.notify_all();
        // The caller is a paint thread too while it paints bands: a play its
        // band makes onto another tall surface is not shared out again.
        tPaintThread = true;
        take_from(job, n);
        tPaintThread = false;
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return working_ == 0; });
        job_ = nullptr;
    }

private:
    PaintThreads() {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const unsigned n = std::min(cores, kMaxThreads) - 1;
        for (unsigned i = 0; i < n; ++i) threads_.emplace_back([this] { serve(); });
        for (std::thread& t : threads_) t.detach();
    }

    void take_from(const std::function<void(int)>& job, int n) {
        for (int i = next_.fetch_add(1); i < n; i = next_.fetch_add(1)) job(i);
    }

    void serve() {
        tPaintThread = true;
        uint64_t seen = 0;
        for (;;) {
            const std::function<void(int)>* job;
            int n;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return round_ != seen; });
                seen = round_;
                job = job_;
                n = count_;
            }
            take_from(*job, n);
            std::lock_guard lock(mutex_);
            if (--working_ == 0) done_.notify_one();
        }
    }

    std::vector<std::thread> threads_;
    std::mutex job_mutex_;  // one job at a time
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(int)>* job_ = nullptr;
    int count_ = 0;
    int working_ = 0;
    uint64_t round_ = 0;
    std::atomic<int> next_{0};
};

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

}  // namespace

bool BandedPhase::bands_keep_patterns() { return gOffPhasePatterns.load(std::memory_order_relaxed) == 0; }

void BandedPhase::count(int change) {
    if (change) gOffPhasePatterns.fetch_add(change, std::memory_order_relaxed);
}

void play_in_bands(Canvas& c, const Metafile& m, Offset off, const Style& inherited, Offset pos) {
    if (tPaintThread || !worth_bands(c, m) || !BandedPhase::bands_keep_patterns()) {
        play_onto(c, m, off, inherited, pos);
        return;
    }
    PaintThreads& threads = PaintThreads::instance();
    const int rows = band_rows(c.height(), threads.helpers() + 1);
    const int bands = (c.height() + rows - 1) / rows;
    if (threads.helpers() == 0 || bands < 2) {
        play_onto(c, m, off, inherited, pos);
        return;
    }
    // The painter on the whole surface and the bands' own write the same
    // memory: it is closed first, so nothing of it is pending meanwhile.
    c.end();
    std::vector<QImage> views;
    for (int i = 0; i < bands; ++i) views.push_back(c.rows_view(i * rows, std::min(rows, c.height() - i * rows)));
    std::vector<std::exception_ptr> failures(static_cast<size_t>(bands));
    threads.run(bands, [&](int i) {
        try {
            const int top = i * rows;
            Canvas band(std::move(views[static_cast<size_t>(i)]));
            Offset at = pos;
            at.y -= top;
            play_onto(band, m, Offset{off.x, off.y - top}, inherited, at);
        } catch (...) {
            failures[static_cast<size_t>(i)] = std::current_exception();
        }
    });
    for (const std::exception_ptr& f : failures)
        if (f) std::rethrow_exception(f);
}

}  // namespace platform::gdi::detail
