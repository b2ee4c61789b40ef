#pragma once
// Kernel services: memory status, pauses, windows kept on top, libraries and a
// worker thread with a timed wait.
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "platform/error.h"
#include "platform/handles.h"

namespace platform::system {

struct MemoryStatus {
    uint32_t memory_load = 0;         // per cent of the physical memory in use
    uint64_t total_physical = 0;      // bytes
    uint64_t available_physical = 0;  // bytes
};
// Error when the figures cannot be read.
MemoryStatus memory_status();

// Blocks the calling thread (through the injectable pause of events.h, so tests
// run it instantly); a negative time pauses not at all.
void pause(int milliseconds);

// Places the window above all windows that are not kept on top, keeps it there
// and shows it without activating it; false for a bad handle.
bool show_on_top(Handle window);

// A shared library, loaded by its absolute path only (a bare name would search
// the library path) and never unloaded while the process runs.
class Library {
public:
    // Error when the path is not absolute or the library cannot be loaded.
    static Library load(const std::string& absolute_path);
    // The address of an exported symbol; nullptr when there is none.
    void* procedure(const std::string& name) const;
    const std::string& path() const { return path_; }

private:
    Library(void* handle, std::string path) : handle_(handle), path_(std::move(path)) {}
    void* handle_ = nullptr;
    std::string path_;
};

// Runs `work` on a thread of its own and waits at most `limit` for its result.
// nullopt when the time ran out: the thread is then left running on its own
// (detached) and its result is dropped. An exception thrown by `work` reaches
// the caller.
template <class R>
std::optional<R> run_with_time_limit(std::function<R()> work, std::chrono::milliseconds limit) {
    auto promise = std::make_shared<std::promise<R>>();
    std::future<R> result = promise->get_future();
    std::thread worker;
    try {
        worker = std::thread([promise, work = std::move(work)]() mutable {
            try {
                promise->set_value(work());
            } catch (...) {
                promise->set_exception(std::current_exception());
            }
        });
    } catch (const std::system_error& e) {
        throw Error(std::string("worker thread cannot be started: ") + e.what());
    }
    if (result.wait_for(limit) != std::future_status::ready) {
        worker.detach();
        return std::nullopt;
    }
    worker.join();
    return result.get();
}

}  // namespace platform::system
