// Kernel services on Linux: see system.h.
#include "platform/system.h"

#include <dlfcn.h>
#include <unistd.h>

#include <QWidget>

#include "platform/events.h"
#include "platform/window.h"

namespace platform::system {

// Answers memory figures from sysconf, shows a window above others, and loads shared libraries by
// absolute path. A Library comes from load, which throws on failure, and procedure then looks up
// symbols through the handle it holds.
MemoryStatus memory_status() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long free_pages = ::sysconf(_SC_AVPHYS_PAGES);
    const long page_size = ::sysconf(_SC_PAGESIZE);
    // Zero free pages is a valid reading, but a zero total would be a division by zero below.
    if (pages <= 0 || free_pages < 0 || page_size <= 0) throw Error("memory status cannot be read");
    MemoryStatus m;
    m.total_physical = static_cast<uint64_t>(pages) * static_cast<uint64_t>(page_size);
    m.available_physical = static_cast<uint64_t>(free_pages) * static_cast<uint64_t>(page_size);
    if (m.available_physical > m.total_physical) m.available_physical = m.total_physical;
    // With 8000 bytes in total and 2000 available this gives 100 - 25 = 75. The clamp above keeps
    // the subtraction from going below zero.
    m.memory_load = static_cast<uint32_t>(100 - m.available_physical * 100 / m.total_physical);
    return m;
}

void pause(int milliseconds) { events::pause(milliseconds < 0 ? 0 : milliseconds); }

bool show_on_top(Handle window) {
    QWidget* w = window::widget_of(window);
    if (!w) return false;
    if (!window::set_topmost(window, true)) return false;
    w->setAttribute(Qt::WA_ShowWithoutActivating, true);
    w->show();
    return true;
}

Library Library::load(const std::string& absolute_path) {
    if (absolute_path.empty() || absolute_path[0] != '/')
        throw Error("library \"" + absolute_path + "\": only an absolute path is loaded");
    if (absolute_path.find('\0') != std::string::npos) throw Error("library path holds a NUL character");
    ::dlerror();
    // RTLD_NOW makes unresolved functions fail here and not at their first call; RTLD_LOCAL keeps
    // the library's symbols from serving libraries loaded later.
    void* h = ::dlopen(absolute_path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        // dlerror clears its message when read, so it is called once and the result kept.
        const char* why = ::dlerror();
        throw Error("library " + absolute_path + " cannot be loaded: " + (why ? why : "unknown error"));
    }
    return Library(h, absolute_path);
}

void* Library::procedure(const std::string& name) const {
    if (!handle_ || name.empty() || name.find('\0') != std::string::npos) return nullptr;
    ::dlerror();
    return ::dlsym(handle_, name.c_str());
}

}  // namespace platform::system
