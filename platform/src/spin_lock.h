#pragma once
// A lock for a writer's few instructions: one locked exchange to take, a plain
// store to give back. A waiter that keeps finding it taken lets its time slice
// go, so a holder that was preempted gets to finish. Many threads taking it at
// once wait in user space, where a mutex would put each of them to sleep and
// wake it through the kernel.
#include <atomic>
#include <thread>

namespace platform::detail {

class SpinLock {
public:
    void lock() {
        for (int tries = 0; taken_.exchange(true, std::memory_order_acquire); ++tries) {
            while (taken_.load(std::memory_order_relaxed)) {
                if (++tries > 64) std::this_thread::yield();
            }
        }
    }
    void unlock() { taken_.store(false, std::memory_order_release); }

private:
    std::atomic<bool> taken_{false};
};

}  // namespace platform::detail
