#pragma once
// setupMD: calling the self-registration entry of a component library. The
// entry runs on a worker thread of its own; the caller waits for it at most
// ten seconds and gets a status code (the entry's own result is not part of
// it, see RegistrationCall for that).
#include <chrono>
#include <cstdint>
#include <string>

namespace setup::setupMD {

// Status codes of RegisterDll and UnRegisterDll.
enum RegistrationStatus : int32_t {
    NoThread = 0,          // the worker thread could not be started
    NotALibrary = 1,       // the file does not load as a library
    NoEntry = 2,           // the library has no such entry
    RegisterTimedOut = 3,  // the entry had not returned within the time limit
    Registered = 4,        // DllRegisterServer returned in time
    Unregistered = 5,      // DllUnregisterServer returned in time
    UnregisterTimedOut = 6,
    NoFileName = 7,  // an empty file name; nothing was loaded
};

// What one call found: the status code, and the entry's own result when it
// returned in time (0 otherwise).
struct RegistrationCall {
    int32_t status = NoFileName;
    int32_t entryResult = 0;
};

// Calls DllRegisterServer of the library FileName (an absolute path) and
// returns the status code. A library stays loaded for the rest of the run,
// so a worker still running in it after a time-out never loses its code.
int32_t RegisterDll(std::string FileName);
// The same with DllUnregisterServer and the codes 5 and 6 for 4 and 3.
int32_t UnRegisterDll(std::string FileName);

// Both, with the entry's own result.
RegistrationCall CallRegisterEntry(const std::string& FileName);
RegistrationCall CallUnregisterEntry(const std::string& FileName);

// True when `call` is a registration that went wrong: the entry timed out or
// failed, the thread could not be started, or the file is a shared library
// that does not load (a missing dependency, for instance). A file that is no
// library at all, and a library without the entry, are no failures.
bool RegistrationFailed(const std::string& FileName, const RegistrationCall& call);

// The time the caller waits for an entry: ten seconds. Tests shorten it.
std::chrono::milliseconds TimeLimit();
void SetTimeLimitForTests(std::chrono::milliseconds limit);

}  // namespace setup::setupMD
