#pragma once
// Starting programs and opening documents, addresses and help files with the
// desktop's opener. Programs are started with an argument vector, never through
// a shell command line, and are not waited for (their exit is collected in the
// background).
#include <string>
#include <string_view>
#include <vector>

namespace platform::shell {

// The opener program: the setting TERRAVOSS_OPENER when it is set (one program,
// a name or a path, never split into words), else "xdg-open".
std::string opener_program();

// Starts argv[0] (looked up on PATH when it holds no "/") with the arguments
// argv[1..], in `working_folder` when it is not empty. Returns the process id;
// Error when the program cannot be started or an argument holds a NUL.
int start_process(const std::vector<std::string>& argv, std::string_view working_folder = {});

// Hands `target` (a document path or a web address) to the opener as its one
// argument. A target that starts with "-" goes as "./..." so the opener cannot
// take it for an option. False for an empty target or when the opener cannot
// be started.
bool open_with_desktop(std::string_view target, std::string_view working_folder = {});

// Opens a help file with the opener; false when the file does not exist or the
// opener cannot be started.
bool open_help_file(std::string_view help_file);

}  // namespace platform::shell
