#pragma once
// Small helpers shared by the document file, the layer blocks and the base
// map: whole-file reading, flag normalising and the damaged-file error.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/error.h"
#include "records/records.h"

namespace document::fileio {

// The whole content of the file at path; nullopt when nothing exists there.
// A folder, a file that cannot be opened or read, or a path holding a NUL
// throws platform::Error.
std::optional<std::vector<uint8_t>> read_file_bytes(const std::string& path);

// A flag as read from a file: any value other than 0 is true (-1).
inline records::Flag normal_flag(records::Flag f) { return f != 0 ? records::kTrue : records::kFalse; }

// The error of a file whose content cannot be a document written by us; the
// reader that opened the file names it in front.
inline platform::Error damaged(const std::string& what) { return platform::Error(what); }

}  // namespace document::fileio
