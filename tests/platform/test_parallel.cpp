// The worker threads: every index runs once, a job's own parallel work runs on
// its thread, and a failure reaches the caller after all jobs have ended.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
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
