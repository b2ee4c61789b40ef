// Calling a library's self-registration entry on a worker thread with a
// timed wait.
#include "setup/setupMD.h"

#include <atomic>
#include <exception>
#include <optional>

#include "platform/com.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/system.h"

namespace setup::setupMD {

namespace {

// Milliseconds; atomic, so a change is seen cleanly by a thread that reads the limit.
std::atomic<int64_t> g_limit_ms{10000};

// The literal is split because "E" is a hex digit and would otherwise be read as part of the \x7f
// escape. A file that cannot be read counts as no ELF image.
bool HasElfMagic(const std::string& path) {
    try {
        return platform::files::file_size(path) >= 4 && platform::files::read_range(path, 0, 4) == "\x7f" "ELF";
    } catch (const std::exception&) {
        return false;
    }
}

// Shared by registering and unregistering: `returned` and `timedOut` are the status codes the
// caller wants for the two outcomes of the wait. An empty name comes back with the default values
// of RegistrationCall.
RegistrationCall CallEntry(const std::string& FileName, const char* entryName, int32_t returned, int32_t timedOut) {
    RegistrationCall call;
    if (FileName.empty()) return call;
    // What is no ELF image cannot load; the loader need not be asked.
    if (!HasElfMagic(FileName)) {
        call.status = NotALibrary;
        return call;
    }
    std::optional<platform::system::Library> library;
    try {
        library = platform::system::Library::load(FileName);
    } catch (const std::exception&) {
        call.status = NotALibrary;
        return call;
    }
    const auto entry = reinterpret_cast<platform::com::RegisterServerEntry>(library->procedure(entryName));
    if (!entry) {
        call.status = NoEntry;
        return call;
    }
    try {
        // The library is never unloaded, so a worker left running after the
        // time limit keeps its code.
        const std::optional<int32_t> result =
            platform::system::run_with_time_limit<int32_t>([entry] { return entry(); }, TimeLimit());
        // An empty result means the time limit ran out; entryResult is filled in only when the
        // entry came back.
        if (result) {
            call.status = returned;
            call.entryResult = *result;
        } else {
            call.status = timedOut;
        }
    } catch (const platform::Error&) {
        // The platform's error stands for a worker that could not be run. It has to be caught
        // ahead of the general handler, which would record a timeout instead.
        call.status = NoThread;
    } catch (const std::exception&) {
        // The entry threw: it did not return.
        call.status = timedOut;
    }
    return call;
}

// Reads the ELF header: byte 5 gives the byte order (2 is big-endian) and bytes 16 and 17 the
// object type, where 3 is a shared object. With little-endian bytes 3, 0 the type is (0 << 8) | 3
// = 3. Position-independent executables carry this type too.
bool IsSharedLibrary(const std::string& path) {
    try {
        const std::string head = platform::files::read_range(path, 0, 18);
        if (head.substr(0, 4) != "\x7f" "ELF") return false;
        const bool big = head[5] == 2;
        const unsigned type = big ? (static_cast<unsigned char>(head[16]) << 8) | static_cast<unsigned char>(head[17])
                                  : (static_cast<unsigned char>(head[17]) << 8) | static_cast<unsigned char>(head[16]);
        return type == 3;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

RegistrationCall CallRegisterEntry(const std::string& FileName) {
    return CallEntry(FileName, platform::com::kRegisterServerName, Registered, RegisterTimedOut);
}

RegistrationCall CallUnregisterEntry(const std::string& FileName) {
    return CallEntry(FileName, platform::com::kUnregisterServerName, Unregistered, UnregisterTimedOut);
}

int32_t RegisterDll(std::string FileName) { return CallRegisterEntry(FileName).status; }

int32_t UnRegisterDll(std::string FileName) { return CallUnregisterEntry(FileName).status; }

// Files without the entry are ordinary and do not count as failures. One that did not load counts
// only if it is a shared library, so a data file passes while a library with a missing dependency
// fails. Timeouts and NoThread fall to the default and fail.
bool RegistrationFailed(const std::string& FileName, const RegistrationCall& call) {
    switch (call.status) {
        case NoEntry:
        case NoFileName: return false;
        case Registered:
        case Unregistered: return platform::com::failed(call.entryResult);
        case NotALibrary: return IsSharedLibrary(FileName);
        default: return true;
    }
}

std::chrono::milliseconds TimeLimit() { return std::chrono::milliseconds(g_limit_ms.load()); }

void SetTimeLimitForTests(std::chrono::milliseconds limit) { g_limit_ms.store(limit.count()); }

}  // namespace setup::setupMD
