// A component library for the registration tests: its registration entry
// blocks until the test lets it go, and its unregistration entry fails.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace {
std::mutex g_mutex;
std::condition_variable g_wake;
bool g_released = false;
bool g_running = false;
}  // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t DllRegisterServer() {
    std::unique_lock<std::mutex> lock(g_mutex);
    g_running = true;
    g_wake.wait(lock, [] { return g_released; });
    g_running = false;
    return 0;
}

__attribute__((visibility("default"))) int32_t DllUnregisterServer() {
    return static_cast<int32_t>(0x80004005u);  // a failure result
}

// Lets a blocked DllRegisterServer return; true when one was running.
__attribute__((visibility("default"))) bool ReleaseRegisterEntry() {
    std::lock_guard<std::mutex> lock(g_mutex);
    const bool was = g_running;
    g_released = true;
    g_wake.notify_all();
    return was;
}
}
