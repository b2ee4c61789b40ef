#pragma once
// GroupMd: the program group of an installation and its shortcuts, in the
// desktop's programs folder: the group is a sub-folder named after it, each
// shortcut a desktop entry file named after the shortcut. Group and shortcut
// names must be plain names (setup/PlainName.h); anything else is refused.
#include <string>

namespace setup::GroupMd {

// The desktop's programs folder, without a trailing "/".
std::string GetProgramsPath();
// The folder of the group G.
std::string GroupFolder(const std::string& G);
// The shortcut file of N in the group G.
std::string LinkFile(const std::string& G, const std::string& N);

// Creates the group folder (the programs folder too when it is missing).
// True when the folder was made now; false when it was there already or
// cannot be made (or G is not plain).
bool CreateGroup(const std::string& G);
// Writes the shortcut N of the group G that opens Target with no arguments:
// a program (a file with an executable mode) is started, any other file is
// handed to the desktop's opener. Replaces an earlier shortcut of that name.
// Throws platform::Error when the names are not plain or the file cannot be
// written.
void CreateLink(const std::string& G, const std::string& N, const std::string& Target);
// Deletes the shortcut file of G and N. Throws platform::Error when it is
// missing or cannot be deleted (or a name is not plain).
void KillLinkFile(const std::string& G, const std::string& N);
// Removes the group folder when it is empty. Throws platform::Error when it
// is missing, still holds anything, or G is not plain.
void RemoveGroup(const std::string& G);

}  // namespace setup::GroupMd
