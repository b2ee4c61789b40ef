// The worker threads: every index runs once, a job's own parallel work runs on
// its thread, a failure reaches the caller after all jobs have ended, and jobs
// that wait for each other run at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/parallel.h"

namespace {

TEST(Workers, EveryIndexRunsOnceAndNestedWorkStaysOnItsThread) {
    constexpr int kOuter = 200, kInner = 50;
    std::vector<std::atomic<int>> runs(kOuter * kInner);
    std::atomic<int> nested_on_worker{0};
    platform::for_each_index(kOuter, [&](int i) {
        platform::for_each_index(kInner, [&](int j) {
            if (platform::on_worker_thread()) ++nested_on_worker;
            ++runs[static_cast<size_t>(i * kInner + j)];
        });
    });
    for (const std::atomic<int>& r : runs) ASSERT_EQ(r.load(), 1);
    EXPECT_EQ(nested_on_worker.load(), kOuter * kInner);
    EXPECT_FALSE(platform::on_worker_thread());
    EXPECT_GE(platform::worker_threads(), 1);
}

TEST(Workers, TheFirstFailureIsThrownOnceAllHaveEnded) {
    std::atomic<int> ended{0};
    try {
        platform::for_each_index(64, [&](int i) {
            ++ended;
            if (i == 40) throw std::runtime_error("forty");
            if (i == 7) throw std::runtime_error("seven");
        });
        FAIL() << "nothing thrown";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "seven");
    }
    EXPECT_EQ(ended.load(), 64);
    platform::for_each_index(3, [&](int) { ++ended; });  // the threads still serve
    EXPECT_EQ(ended.load(), 67);
}

}  // namespace

// Jobs that wait for each other: each runs on a thread of its own, all at
// once (two jobs on one thread would wait for ever, so each gives up after a
// while and the test fails instead); on a worker, one job runs on it alone.
TEST(Workers, JobsRunAtOnceOnThreadsOfTheirOwn) {
    const int n = platform::threads_at_once();
    ASSERT_EQ(n, platform::worker_threads());
    for (int round = 0; round < 20; ++round) {
        std::atomic<int> started{0}, met{0};
        std::vector<std::thread::id> ids(static_cast<size_t>(n));
        platform::for_each_thread(n, [&](int i) {
            ids[static_cast<size_t>(i)] = std::this_thread::get_id();
            ++started;
            const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (started.load() < n && std::chrono::steady_clock::now() < give_up) std::this_thread::yield();
            if (started.load() == n) ++met;
        });
        ASSERT_EQ(met.load(), n) << "round " << round;
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
    }
    std::atomic<int> inner{0};
    platform::for_each_index(4, [&](int) {
        EXPECT_EQ(platform::threads_at_once(), 1);
        const std::thread::id here = std::this_thread::get_id();
        platform::for_each_thread(1, [&](int i) {
            EXPECT_EQ(i, 0);
            EXPECT_EQ(std::this_thread::get_id(), here);
            ++inner;
        });
    });
    EXPECT_EQ(inner.load(), 4);
    platform::for_each_index(3, [&](int) { ++inner; });  // the threads still serve
    EXPECT_EQ(inner.load(), 7);
}
