#pragma once
// CompileMd: the builder's side of the project state: the tables of package
// files and shortcuts, and the project record file written for a build.
// Each member works on the process's project state (setup/ProjectInfo.h).
#include <cstdint>
#include <string>

namespace setup::CompileMd {

// The builder's own program file, looked up under this name in its folder:
// the head of every package.
inline constexpr const char* kBuilderFileName = "Pakvell";
// The project record file's name in the builder's folder.
inline constexpr const char* kInfoFileName = "InfoFileNow.INstp";

// Appends a package file with the install position "app". Nothing for an
// empty path, a full table, or a path the code page cannot hold whole (it
// would no longer name its file once stored). True when the file was added.
bool AddFile(const std::string& Path);
// Removes the first package file whose source path is Path; later files
// move up with their install positions. Nothing when it is not listed.
void DelFile(const std::string& Path);
void DelFileEntry(const std::string& Path);
// Empties the file table.
void ClearFiles();

// Appends a shortcut Name (a plain name) to Target (a text the code page
// holds). Nothing when either is empty or refused, or the table is full.
// True when the shortcut was added.
bool AddLinkEntry(const std::string& Target, const std::string& Name);
// Replaces shortcut Index (1 to LinkCount) under the same conditions; true
// when it was replaced.
bool EditLinkEntry(int32_t Index, const std::string& Target, const std::string& Name);
// Removes shortcut Index (1 to LinkCount; any index but 0 when there is only
// one); later ones move up. Any other index changes nothing.
void DelLinkEntry(int32_t Index);

// Writes the project state to the builder's folder as kInfoFileName; its
// path, or the empty text when it cannot be written.
std::string WriteInfoFile();

}  // namespace setup::CompileMd
