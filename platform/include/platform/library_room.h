#pragma once
// Room for the platform library in a program that does not link it but loads
// it later with a component (the setup program registering the text entry
// control, for instance). The platform library keeps initial-exec
// thread-local data, which the loader can place in a running process only out
// of the spare room of its static TLS block; the room is fixed when the
// process starts, from the loader's settings in the environment.

namespace platform::library_room {

// When the loader's settings do not yet keep room for the platform library,
// starts the running program again, with the same arguments, with settings
// that do; returns only when they already did or the program cannot be
// started again.
void ensure_room_for_platform_library(char** argv);

}  // namespace platform::library_room
