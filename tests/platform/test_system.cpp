// Kernel services: memory status, pauses, libraries and the timed worker.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/events.h"
#include "platform/system.h"

namespace sys = platform::system;
namespace events = platform::events;

TEST(SystemMemory, FiguresAreTheMachines) {
    const sys::MemoryStatus m = sys::memory_status();
    // Physical pages times page size; 4 GiB is 1,048,576 pages of 4,096 bytes. The cast makes the
    // product 64 bits wide even where long has 32 bits.
    const uint64_t total = static_cast<uint64_t>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE);
    EXPECT_EQ(m.total_physical, total);
    EXPECT_LE(m.available_physical, m.total_physical);
    EXPECT_LE(m.memory_load, 100u);
}

TEST(SystemPause, NegativeTimesPauseNotAtAll) {
    std::vector<int> asked;
    // Replaces the pause callback with one that notes the milliseconds asked for, so the test
    // takes no real time.
    events::Service recording{[&](int ms) { asked.push_back(ms); }, [] {}};
    const events::Service old = events::set_service(recording);
    sys::pause(180);
    sys::pause(0);
    sys::pause(-1);
    // The earlier service goes back before the check, because the recording one holds a reference
    // to the local vector and must not outlive it.
    events::set_service(old);
    // -1 reaches the service as 0, and a pause of 0 is still passed on, hence three entries.
    EXPECT_EQ(asked, (std::vector<int>{180, 0, 0}));
}

TEST(SystemWindow, BadHandleIsNotShown) {
    EXPECT_FALSE(sys::show_on_top(0));
    EXPECT_FALSE(sys::show_on_top(123456));
}

TEST(SystemLibrary, LoadsByAbsolutePathOnly) {
    Dl_info info{};
    // dladdr names the file that strlen was loaded from, which gives a real library path without
    // writing one into the test.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&strlen), &info), 0);
    ASSERT_NE(info.dli_fname, nullptr);
    const std::string libc = info.dli_fname;
    ASSERT_EQ(libc[0], '/');

    const sys::Library lib = sys::Library::load(libc);
    EXPECT_EQ(lib.path(), libc);
    EXPECT_NE(lib.procedure("strlen"), nullptr);
    EXPECT_EQ(lib.procedure("no_such_procedure_here"), nullptr);
    EXPECT_EQ(lib.procedure(""), nullptr);

    // Keeps what follows the last slash: "/usr/lib/libc.so.6" gives "libc.so.6".
    const std::string bare = libc.substr(libc.rfind('/') + 1);
    // The dynamic loader would search its own folders for a bare name and could well find this
    // one, so the refusal has to come from load itself.
    EXPECT_THROW(sys::Library::load(bare), platform::Error);
    EXPECT_THROW(sys::Library::load("./" + bare), platform::Error);
    EXPECT_THROW(sys::Library::load(""), platform::Error);
    EXPECT_THROW(sys::Library::load("/no/such/library.so"), platform::Error);
    // An absolute path to a text file passes the path rule but is not a shared object.
    EXPECT_THROW(sys::Library::load("/etc/hostname"), platform::Error);
}

TEST(SystemWorker, ResultInTime) {
    // The limit of 10 seconds is far more than the work needs, so a slow machine does not turn
    // this into a time-out.
    const std::optional<int32_t> r =
        sys::run_with_time_limit<int32_t>([] { return 42; }, std::chrono::milliseconds(10000));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, 42);
}

TEST(SystemWorker, ExceptionReachesTheCaller) {
    EXPECT_THROW(sys::run_with_time_limit<int32_t>([]() -> int32_t { throw platform::Error("inside"); },
                                                   std::chrono::milliseconds(10000)),
                 platform::Error);
}

TEST(SystemWorker, TimeOutLeavesTheWorkerRunning) {
    // The work blocks until released; the wait gives up first.
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> gate = release->get_future().share();
    // The work holds its own shared copies of the gate and the flag, because it goes on after
    // run_with_time_limit has returned.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    const std::optional<int32_t> r = sys::run_with_time_limit<int32_t>(
        [gate, finished] {
            gate.wait();
            finished->store(true);
            return 1;
        },
        std::chrono::milliseconds(50));
    EXPECT_FALSE(r.has_value());
    // The gate is still closed, so the call came back while the work was waiting and not because
    // it had ended.
    EXPECT_FALSE(finished->load());
    release->set_value();
    // The call hands back nothing to join, so the test polls the flag for up to about 5 seconds.
    for (int i = 0; i < 500 && !finished->load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(finished->load());
}
