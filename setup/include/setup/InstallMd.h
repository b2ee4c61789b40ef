#pragma once
// InstallMd: looking files up in the project state and reading and writing
// the project state as a record file (the project file ".istp" and the record
// inside packages and uninstallers).
#include <cstdint>
#include <string>

namespace setup::InstallMd {

// The index of the first package file whose source path is Path (exact
// comparison); 0 when none is.
int32_t FindFileIndex(const std::string& Path);

// Writes the project state to Path as one whole file, replacing any file
// there only once everything is written. "ready", or the empty text when it
// cannot be written (the old file then stays as it was).
std::string WriteInfo(const std::string& Path);

// Replaces the project state by the record file Path. "ready" after a whole,
// clean read. The empty text, the project state untouched, when Path does
// not exist, and, after the message "文件正在使用或文件错误:" with the file's
// short name, when it cannot be read or is no sound record.
std::string ReadInfo(const std::string& Path);

}  // namespace setup::InstallMd
