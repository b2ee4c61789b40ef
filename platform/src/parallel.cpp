// The worker threads: made at the first job and kept for the life of the
// process, so that what each keeps for itself (scratch lists, font caches) is
// made once. One job at a time; its caller works on it too.
#include "platform/parallel.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

namespace {

constexpr unsigned kMaxThreads = 16;

thread_local bool tWorker = false;

class Workers {
public:
    static Workers& instance() {
        static Workers* workers = new Workers;  // never destroyed: its threads wait to the end
        return *workers;
    }

    int helpers() const { return static_cast<int>(threads_.size()); }

    void run(int n, const std::function<void(int)>& job) {
        std::lock_guard one_job(job_mutex_);
        {
            std::lock_guard lock(mutex_);
            job_ = &job;
            count_ = n;
            next_.store(0);
            // No more helpers than there are jobs besides the caller's: a short
            // job then waits for few threads to wake.
            wanted_ = std::min(helpers(), n - 1);
            working_ = wanted_;
            joined_ = 0;
            ++round_;
        }
        wake_.notify_all();
        tWorker = true;  // a job's own parallel work runs on its thread
        take_from(job, n);
        tWorker = false;
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return working_ == 0; });
        job_ = nullptr;
    }

private:
    Workers() {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const unsigned n = std::min(cores, kMaxThreads) - 1;
        for (unsigned i = 0; i < n; ++i) threads_.emplace_back([this] { serve(); });
        for (std::thread& t : threads_) t.detach();
    }

    void take_from(const std::function<void(int)>& job, int n) {
        for (int i = next_.fetch_add(1); i < n; i = next_.fetch_add(1)) job(i);
    }

    void serve() {
        tWorker = true;
        uint64_t seen = 0;
        for (;;) {
            const std::function<void(int)>* job;
            int n;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return round_ != seen; });
                seen = round_;
                if (joined_ == wanted_) continue;  // enough helpers on this job already
                ++joined_;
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
    int wanted_ = 0;   // helpers the job takes
    int joined_ = 0;   // of those, the ones that have started on it
    int working_ = 0;  // of those, the ones not yet done
    uint64_t round_ = 0;
    std::atomic<int> next_{0};
};

}  // namespace

void for_each_index(int count, const std::function<void(int)>& job) {
    if (count <= 0) return;
    std::vector<std::exception_ptr> failures(static_cast<size_t>(count));
    const auto guarded = [&](int i) {
        try {
            job(i);
        } catch (...) {
            failures[static_cast<size_t>(i)] = std::current_exception();
        }
    };
    if (tWorker || count == 1 || Workers::instance().helpers() == 0) {
        for (int i = 0; i < count; ++i) guarded(i);
    } else {
        Workers::instance().run(count, guarded);
    }
    for (const std::exception_ptr& f : failures)
        if (f) std::rethrow_exception(f);
}

void for_each_chunk(size_t count, size_t chunk, const std::function<void(size_t, size_t)>& job) {
    if (count == 0) return;
    // Runs are made longer when there would be more of them than an int counts.
    chunk = std::max({chunk, size_t{1}, (count + INT_MAX - 1) / INT_MAX});
    const size_t runs = (count + chunk - 1) / chunk;
    if (runs < 2) {
        job(0, count);
        return;
    }
    for_each_index(static_cast<int>(runs), [&](int r) {
        const size_t from = static_cast<size_t>(r) * chunk;
        job(from, std::min(count, from + chunk));
    });
}

void for_each_thread(int count, const std::function<void(int)>& job) {
    if (count <= 0) return;
    if (count == 1) {
        job(0);
        return;
    }
    // The caller and count - 1 helpers each take one job: a job that waits for
    // the others holds its thread, so the others go to the rest.
    Workers::instance().run(count, job);
}

int threads_at_once() { return tWorker ? 1 : worker_threads(); }

int worker_threads() { return Workers::instance().helpers() + 1; }

bool on_worker_thread() { return tWorker; }

}  // namespace platform
