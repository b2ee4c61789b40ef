#pragma once
// The desktop's programs folder and its shortcuts: freedesktop Desktop Entry
// files, one per shortcut, in a sub-folder of the programs folder per group.
#include <string>
#include <string_view>
#include <vector>

namespace platform::desktop {

// The folder of the desktop's program entries, without a trailing "/": the
// setting TERRAVOSS_PROGRAMS_FOLDER when it holds an absolute path, else
// $XDG_DATA_HOME/applications, else ~/.local/share/applications. Not created
// here.
std::string programs_folder();

// The shortcut file name for the shortcut `name`: `name` & ".desktop".
std::string shortcut_file_name(std::string_view name);

// One argument of an Exec line: in double quotes, with '"', '`', '$' and '\'
// escaped by a backslash, and '%' doubled (field codes are not wanted).
std::string quote_exec_argument(std::string_view argument);
// A string value of a desktop entry: '\' doubled, line breaks, tabs and
// carriage returns as "\n", "\t", "\r", so the value stays one line.
std::string escape_value(std::string_view value);

// The whole text of an application entry named `name` that starts `argv`
// (each argument quoted and escaped).
std::string shortcut_text(std::string_view name, const std::vector<std::string>& argv);

}  // namespace platform::desktop
