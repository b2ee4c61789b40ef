#pragma once
// The process's worker threads, for work that splits into independent pieces
// (the bands of a paint, the recordings of a layer's objects).
#include <cstddef>
#include <functional>

namespace platform {

// Runs job(0) .. job(count - 1) on the worker threads and the calling thread,
// and returns once all have ended. Called on a worker, or from within such a
// job, it runs them all at once on the caller. When jobs throw, the first
// exception (by index) is thrown here after all have ended.
void for_each_index(int count, const std::function<void(int)>& job);

// Runs job(from, to) over 0 .. count - 1 in runs of `chunk` indices (the last
// shorter), as for_each_index does: on the caller alone when there are fewer
// than two runs.
void for_each_chunk(size_t count, size_t chunk, const std::function<void(size_t from, size_t to)>& job);

// Runs job(0) .. job(count - 1) at once, each on a thread of its own (the
// caller's among them), and returns once all have ended: unlike the jobs of
// for_each_index, these may wait for each other. `count` must not exceed
// threads_at_once(). The jobs must not throw.
void for_each_thread(int count, const std::function<void(int)>& job);

// The most jobs for_each_thread runs at once from here: worker_threads(), or 1
// on a worker thread (whose jobs run on it alone).
int threads_at_once();

// Threads that run such jobs, the caller included (1: everything runs on the caller).
int worker_threads();

// True on a worker thread, or on a caller while it runs jobs with them.
bool on_worker_thread();

}  // namespace platform
