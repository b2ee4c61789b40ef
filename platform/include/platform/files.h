#pragma once
// Files and folders: the platform root, the system and program folders, the
// first-match search with wildcards, file attributes, deletion, free disk space,
// whole-file replacement and unique temporary files.
//
// Paths use "/" and keep their case. A path holding a NUL character is refused
// with platform::Error, never cut short.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::files {

// The platform root: $TERRAVOSS_ROOT, else $XDG_DATA_HOME/terravoss, else
// ~/.local/share/terravoss; absolute, without a trailing "/". Not created here.
std::string platform_root();

// <root>/system, created (with the root) when missing. Error when it cannot be.
std::string system_folder();

// The running executable's own file, read through the process's own link,
// so a renamed or moved program still finds itself. Error when it cannot be.
std::string program_file();

// The folder of the running executable, without a trailing "/" (but "/" itself).
std::string program_folder();
// Tests may fix the program folder; the empty text goes back to the real one.
void set_program_folder_for_tests(std::string folder);

struct FoundEntry {
    std::string name;  // the entry's own name, as stored
    bool is_folder = false;
};

// First-match search. The last part of `pattern` may hold the wildcards "*" and
// "?", matched without regard to case ("*.*" matches every name, a pattern
// ending in ".*" also matches names without a dot, one ending in "." matches
// names without a dot); a last part without wildcards must name the entry
// exactly. A pattern ending in "/" finds nothing. Entries "." and ".." are
// never found. The first entry is the least by case-folded name.
// nullopt when nothing matches or the folder is missing; Error when the search
// itself fails (no permission, a name too long, a NUL in the pattern).
std::optional<FoundEntry> find_first(std::string_view pattern);
// Every match, in the same order.
std::vector<FoundEntry> find_all(std::string_view pattern);
// The wildcard rule above, on one name.
bool wildcard_match(std::string_view pattern, std::string_view name);

// Deletes one file (not a folder); false when it could not be deleted.
bool delete_file(std::string_view path);

struct Attributes {
    bool read_only = false;  // no write permission bit at all
    bool hidden = false;     // name starting with "."
    bool system = false;     // neither a regular file nor a folder (device, socket, pipe)
    bool archive = false;    // a regular file
    bool folder = false;
};
// Error when the path cannot be examined (missing included).
Attributes attributes(std::string_view path);

// Bytes free for this user on the file system holding `path`; Error on a failure.
uint64_t free_disk_space(std::string_view path);

// Replaces the whole content of `path`: a temporary file in the same folder,
// flushed, then renamed over the target, so the old file survives any failure.
// A new file gets the usual permissions, an existing one keeps its own.
void write_file_replacing(std::string_view path, std::string_view bytes);

// Like write_file_replacing, but the file gets `mode` (0755 for a program,
// for instance), whether it is new or not.
void write_file_with_mode(std::string_view path, std::string_view bytes, unsigned mode);

// Plain tests on one concrete path: no wildcards, symbolic links followed.
bool exists(std::string_view path);
bool is_folder(std::string_view path);
bool is_regular_file(std::string_view path);

// The byte length of a regular file; Error when it is missing, a folder or
// cannot be examined.
uint64_t file_size(std::string_view path);
// The permission bits of a path (0644, 0755 ...); Error when it cannot be examined.
unsigned file_mode(std::string_view path);
// The whole content of a regular file; Error on any failure.
std::string read_file(std::string_view path);
// `count` bytes from the 0-based `offset` of a regular file. Error when the
// range does not lie wholly inside the file or the file cannot be read.
std::string read_range(std::string_view path, uint64_t offset, uint64_t count);

// Creates one folder level (its parent must exist). True when `path` is a
// folder afterwards, whether made now or there before.
bool create_folder(std::string_view path);
// Creates every missing folder of `path`, outside in. True when `path` is a
// folder afterwards.
bool create_folder_chain(std::string_view path);
// Removes one empty folder. True when it is gone afterwards.
bool remove_empty_folder(std::string_view path);
// Deletes `path` with everything below it. A symbolic link, wherever it is met
// (`path` itself included), is removed as a link and never followed, so nothing
// outside the tree is touched. True when `path` is gone afterwards; Error for
// an empty path.
bool delete_tree(std::string_view path);

// Bytes free for this user on the file system that holds, or would hold,
// `path`: the deepest existing folder on its way is asked, so folders still to
// be made do not matter. Error when no folder on the way can be examined.
uint64_t free_disk_space_for(std::string_view path);

// A unique, empty file in the system's temporary folder, removed when the
// object goes. `suffix` ends the name (".bmp", for instance).
class TempFile {
public:
    explicit TempFile(std::string_view suffix = {});
    ~TempFile();
    TempFile(TempFile&& other) noexcept;
    TempFile& operator=(TempFile&& other) noexcept;
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace platform::files
