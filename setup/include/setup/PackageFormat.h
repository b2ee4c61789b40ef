#pragma once
// The package format, for the writer and the reader alike. A package is the
// setup program's own file (the head) followed by the support files, the
// main file, the package files and the agreement text, then the project
// record, a 300-byte size block and the 20-byte tag. The uninstaller has the
// same tail behind the head and no payload. Lengths and order come from the
// project record; no part has a header of its own.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "setup/ProjectInfo.h"

namespace setup {

inline constexpr size_t kSizeBlockLength = 300;
// The size block and the tag.
inline constexpr size_t kTrailerLength = 320;

// The size block for a record of `recordLength` bytes: 0x55 ("U") bytes, then
// the length in decimal digits, 300 bytes in all.
std::string SizeBlock(uint64_t recordLength);
// The record length a size block holds; 0 when it is no sound size block
// (only "U", anything but digits after the "U" run, a leading zero).
uint64_t ParseSizeBlock(std::string_view block);

// The folder part of an install position: its characters after the first
// three. Empty for a position of at most three characters.
std::string PositionRest(const std::string& place);
// True when the position's base is the system folder ("sys").
bool PositionInSystem(const std::string& place);

// Throws platform::Error, naming it, for the first name of `project` that
// would reach outside its folder or key once it is made a path or a key: the
// short names of the main file, the package files, the support files and the
// icon, the folder of each install position (nothing, "/", or a plain name
// with or without a "/" after it), the program group, the shortcut names,
// the extension, and the names made from the main file (its uninstall entry
// and its uninstaller).
void RequireSafeNames(const ProjectState& project);
// The first such name, or nothing when every name is safe: a file's source
// path for its short name or its install position, the name itself for the
// others.
std::optional<std::string> FirstUnsafeName(const ProjectState& project);

// True when `bytes` begin a program: a script ("#!") or an executable ELF
// image (a fixed-address one, or a position-independent one that names its
// interpreter). Shared libraries are no programs.
bool LooksLikeProgram(std::string_view bytes);

// Where the parts of a package or an uninstaller lie, once its tail was
// checked.
struct PackageLayout {
    ProjectState project;   // the embedded record
    std::string record;     // its bytes
    std::string sizeBlock;  // the 300 bytes before the tag
    std::string tag;        // PackageTag or UnInstallTag
    uint64_t length = 0;    // of the whole file
    uint64_t payloadStart = 0;  // BuilderSize
    uint64_t agreementOffset = 0;  // where the agreement text starts (when there is one)
};

// Reads and checks the tail of a file of `length` bytes, whose bytes
// `read(offset, count)` hands out (it throws when it cannot). Throws
// platform::Error for anything but a sound package or uninstaller: a file
// too short for its tail, no tag, a damaged size block, a record that is not
// one whole record, names that are not safe (RequireSafeNames), no main
// file, or sizes that do not add up exactly to the file's length (computed
// in 64 bits; an uninstaller carries no payload).
PackageLayout ReadPackageLayout(uint64_t length, const std::function<std::string(uint64_t, uint64_t)>& read);
// The same for the file `path`.
PackageLayout ReadPackageFile(const std::string& path);

}  // namespace setup
