#include "platform/library_room.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace platform::library_room {

namespace {

// The platform library's thread-local block with room to spare.
constexpr const char* kTunable = "glibc.rtld.optional_static_tls";
constexpr const char* kRoom = "glibc.rtld.optional_static_tls=1048576";

}  // namespace

void ensure_room_for_platform_library(char** argv) {
    const char* now = std::getenv("GLIBC_TUNABLES");
    if (now && std::string(now).find(kTunable) != std::string::npos) return;
    std::string tunables = kRoom;
    if (now && *now) tunables = std::string(now) + ":" + tunables;
    if (::setenv("GLIBC_TUNABLES", tunables.c_str(), 1) != 0) return;
    ::execv("/proc/self/exe", argv);
    // Not started again: go on without the room.
}

}  // namespace platform::library_room
