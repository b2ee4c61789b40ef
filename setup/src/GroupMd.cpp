// The program group and its shortcuts as desktop entries.
#include "setup/GroupMd.h"

#include <exception>

#include "platform/desktop.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/shell.h"
#include "setup/PlainName.h"

namespace setup::GroupMd {

std::string GetProgramsPath() { return platform::desktop::programs_folder(); }

// The name is checked before it is joined into a path, and the other functions here that take a
// group all get their folder through this one.
std::string GroupFolder(const std::string& G) {
    RequirePlainName(G, "the program group");
    return GetProgramsPath() + "/" + G;
}

std::string LinkFile(const std::string& G, const std::string& N) {
    RequirePlainName(N, "the shortcut");
    return GroupFolder(G) + "/" + platform::desktop::shortcut_file_name(N);
}

bool CreateGroup(const std::string& G) {
    try {
        const std::string folder = GroupFolder(G);
        // False covers both a folder that already exists and a failure; CreateLinks ignores the
        // result and goes on to the shortcuts.
        if (platform::files::is_folder(folder)) return false;
        platform::files::create_folder_chain(GetProgramsPath());
        return platform::files::create_folder(folder);
    } catch (const std::exception&) {
        return false;
    }
}

void CreateLink(const std::string& G, const std::string& N, const std::string& Target) {
    const std::string file = LinkFile(G, N);
    bool program = false;
    try {
        // One execute bit is enough: 0755 & 0111 is nonzero, 0644 & 0111 is 0. A check that throws
        // leaves program false, so the target goes to the opener.
        program = platform::files::is_regular_file(Target) && (platform::files::file_mode(Target) & 0111) != 0;
    } catch (const std::exception&) {
    }
    // A program is its own command; another target is handed to the opener as its argument.
    const std::vector<std::string> argv =
        program ? std::vector<std::string>{Target}
                : std::vector<std::string>{platform::shell::opener_program(), Target};
    platform::files::write_file_with_mode(file, platform::desktop::shortcut_text(N, argv), 0644);
}

void KillLinkFile(const std::string& G, const std::string& N) {
    const std::string file = LinkFile(G, N);
    if (!platform::files::delete_file(file)) throw platform::Error("the shortcut " + file + " cannot be deleted");
}

void RemoveGroup(const std::string& G) {
    const std::string folder = GroupFolder(G);
    if (!platform::files::is_folder(folder)) throw platform::Error("the program group " + folder + " is missing");
    // Only an empty folder is removed, so the shortcuts have to be deleted first; a folder that
    // still holds something raises the error.
    if (!platform::files::remove_empty_folder(folder))
        throw platform::Error("the program group " + folder + " cannot be removed");
}

}  // namespace setup::GroupMd
