#pragma once
// Writing a file in pieces that appears at its path only when it is whole,
// telling two paths of one file apart from two files, and keeping a file's
// present content aside so that a replacement can be undone.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::files {

// A file written in pieces into a temporary file beside its target and put
// in place by a rename on commit, so the target is never seen half written
// and an earlier file at the target survives any failure. Without a commit
// the temporary file goes when the object does.
class ReplacingOutput {
public:
    // Error when the target is a folder or no temporary file can be made
    // beside it (a missing folder, no permission).
    explicit ReplacingOutput(std::string_view target);
    ~ReplacingOutput();
    ReplacingOutput(const ReplacingOutput&) = delete;
    ReplacingOutput& operator=(const ReplacingOutput&) = delete;

    // Error when the bytes cannot be written (disk full, ...).
    void append(std::string_view bytes);
    // The bytes appended so far.
    uint64_t written() const { return written_; }
    // Gives the file `mode`, flushes it to the disk when `flush` is set, and
    // renames it over the target. Error on a failure, the target then as it was.
    void commit(unsigned mode, bool flush = true);

    const std::string& target() const { return target_; }
    const std::string& temporary() const { return temp_; }

private:
    std::string target_;
    std::string temp_;
    int fd_ = -1;
    uint64_t written_ = 0;
    bool committed_ = false;
};

// Reads `count` bytes from the 0-based `offset` of the regular file `path`
// into `out`, whose storage is reused (no fresh allocation for a buffer
// that is large enough already). Error when the range does not lie wholly
// inside the file or it cannot be read.
void read_range_into(std::string_view path, uint64_t offset, uint64_t count, std::string& out);

// True when both paths name one existing file (links followed): the same
// device and the same file number. False when either is missing.
bool same_file(std::string_view a, std::string_view b);

// Gives the regular file `path` a second, hidden name in its own folder and
// returns it, so the content can come back after `path` was replaced. The
// second name is a hard link where the file system allows one, else a copy.
// Error when neither can be made.
std::string keep_aside(std::string_view path);
// Puts a file kept aside back at `path` (a rename over whatever is there).
// Error on a failure.
void put_back(std::string_view kept, std::string_view path);

}  // namespace platform::files
