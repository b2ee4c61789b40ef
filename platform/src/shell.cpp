// Programs and the desktop's opener: see shell.h.
#include "platform/shell.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "files_text.h"
#include "platform/error.h"

// Starts programs without waiting for their result and hands targets to the desktop's opener. A
// help file must be an existing regular file before it goes on to open_with_desktop, which builds
// a two-word command for start_process. start_process reports failure by throwing Error, and
// open_with_desktop turns that into false.
extern char** environ;

namespace platform::shell {

std::string opener_program() {
    // A variable set to empty text counts as unset, because start_process rejects an empty program
    // name.
    if (const char* o = std::getenv("TERRAVOSS_OPENER"); o && *o) return o;
    return "xdg-open";
}

int start_process(const std::vector<std::string>& argv, std::string_view working_folder) {
    if (argv.empty() || argv[0].empty()) throw Error("start process: no program named");
    for (const std::string& a : argv) files::detail::require_no_nul(a, "start process");
    files::detail::require_no_nul(working_folder, "start process");

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // The null pointer marks the end of the list for posix_spawnp. The other entries point into
    // argv's own strings, so argv must stay unchanged until the spawn.
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) throw Error("start process: out of resources");
    const std::string folder(working_folder);
    if (!folder.empty()) {
        struct stat st;
        if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            posix_spawn_file_actions_destroy(&actions);
            throw Error("start process: the working folder " + folder + " does not exist");
        }
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    }
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so the message is built from rc and not from
    // errno.
    if (rc != 0) throw Error("start process " + argv[0] + ": " + std::strerror(rc));

    // Collect the exit so no zombie stays behind; nobody waits for the result.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait before the child has ended, so EINTR means wait again.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return pid;
}

bool open_with_desktop(std::string_view target, std::string_view working_folder) {
    files::detail::require_no_nul(target, "open");
    if (target.empty()) return false;
    std::string argument(target);
    // A leading dash would read as an option to the opener: "-a.txt" is passed as "./-a.txt".
    if (argument[0] == '-') argument = "./" + argument;
    try {
        start_process({opener_program(), argument}, working_folder);
        return true;
    } catch (const Error&) {
        return false;
    }
}

bool open_help_file(std::string_view help_file) {
    files::detail::require_no_nul(help_file, "help file");
    if (help_file.empty()) return false;
    struct stat st;
    if (::stat(std::string(help_file).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return open_with_desktop(help_file);
}

}  // namespace platform::shell
