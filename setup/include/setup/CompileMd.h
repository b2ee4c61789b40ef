#pragma once
// CompileMd: the builder's side of the project state: the tables of package
// files and shortcuts, and the project record file written for a build.
// Each member works on the process's project state (setup/ProjectInfo.h).
#include <cstdint>
#include <string>

namespace platform::files {
class ReplacingOutput;
}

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

// ---- the package writer ----------------------------------------------------------
// The folder beside the builder whose files travel in every package.
inline constexpr const char* kSupportFolderName = "Support";

// Writes the installation package of the project state to OutPath. The
// package is written beside OutPath and put in place only once it is whole,
// so a failed build leaves an earlier file at OutPath as it was; the project
// record and the size block are made in memory, and every size stored is the
// length of the bytes actually written. Updates the builder's file and size,
// the main file's, package files' and agreement text's sizes and the support
// table. A failure shows its message and answers false: a file missing or a
// folder ("文件不存在或文件错误:" and its short name), a file that cannot be
// read, is empty, or is 2 GiB or larger, an output that is one of the inputs
// or cannot be written, a name that would reach outside its folder
// ("文件正在使用或文件错误:" and the short name).
bool BuildPackage(const std::string& OutPath);
// Fills the support table: the regular files directly in the support folder
// in the order of the folder listing (sub-folders are not taken), then the
// association's icon. False after a message for an entry that is neither a
// file nor a folder (a pipe, for instance), more than 40 entries, a file of
// 2 GiB or more, or an icon that is missing.
bool CollectSupportFiles();
// The byte length of the file Path; -1 when there is no file (a folder
// included) or its length cannot be read.
int64_t GetFileSize(const std::string& Path);
// Reads the whole file Path and appends it to Out; the number of bytes
// appended, or -1 when the file is missing, cannot be read, is empty, or
// cannot be appended.
int64_t AppendFile(const std::string& Path, platform::files::ReplacingOutput& Out);
// Appends each character of Text as one byte of the code page.
void AppendText(const std::string& Text, platform::files::ReplacingOutput& Out);

}  // namespace setup::CompileMd
