// Pieced replacement of files, file identity and keeping files aside: see
// file_output.h.
#include "platform/file_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include "platform/error.h"
#include "platform/files.h"

namespace platform::files {

namespace {

std::string errno_text(int e) { return std::strerror(e); }

// System calls stop reading a path at the first NUL, so "a\0b" would act on the file "a" without a
// word.
void require_no_nul(std::string_view path, const char* what) {
    if (path.find('\0') != std::string_view::npos)
        throw Error(std::string(what) + ": the path holds a NUL character");
}

// A bare file name has no parent part; "." then stands for the current folder, so that the result
// can be opened and joined with a slash.
std::string folder_of(const std::string& path) {
    const std::filesystem::path p(path);
    return p.has_parent_path() ? p.parent_path().string() : std::string(".");
}

// A name beside `target` that is not taken yet, made with O_EXCL; the open
// descriptor in `fd` (-1 with errno set when none could be made).
std::string unique_beside(const std::string& target, const char* kind, int& fd, mode_t mode) {
    static std::atomic<unsigned> counter{0};
    // Names differ by process and count; the random part, drawn once, keeps
    // a name of another process from being guessed.
    static const unsigned seed = std::random_device{}();
    std::string base = std::filesystem::path(target).filename().string();
    // Linux file systems commonly allow 255 bytes in a name. Cutting the base at 180 leaves 75 for
    // the dots, the process id, the count, the seed and the suffix.
    if (base.size() > 180) base.resize(180);
    const std::string folder = folder_of(target);
    std::string name;
    fd = -1;
    // A name already taken is the one error worth another try, and the raised counter gives the
    // next try a new name. Any other error would repeat, so the loop stops with errno as open()
    // left it.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        name = folder + "/." + base + "." + std::to_string(::getpid()) + "." + std::to_string(counter++) + "." +
               std::to_string(seed) + kind;
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST) break;
    }
    return name;
}

// write() may take fewer bytes than offered, so the loop goes on from where it stopped: of 10000
// bytes with 4096 taken, the next call offers the remaining 5904. An interrupted call is repeated.
void write_all(int fd, std::string_view bytes, const std::string& what) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w < 0) {
            if (errno == EINTR) continue;
            throw Error("write file " + what + ": " + errno_text(errno));
        }
        done += static_cast<size_t>(w);
    }
}

}  // namespace

// Prepares a replacement without touching the target: append fills a temporary file, and commit
// moves it into place. The temporary file lies in the target's folder because rename() cannot
// cross file systems.
ReplacingOutput::ReplacingOutput(std::string_view target) : target_(target) {
    require_no_nul(target, "write file");
    if (target_.empty() || target_.back() == '/') throw Error("write file: no file name in \"" + target_ + "\"");
    struct stat st;
    if (::stat(target_.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        throw Error("write file: " + target_ + " is a folder");
    // Mode 0600 keeps the unfinished content to the owner until commit sets the final mode. If
    // this fails no file was made, so the throw below leaves nothing behind, although the
    // destructor does not run for it.
    temp_ = unique_beside(target_, ".part", fd_, 0600);
    if (fd_ < 0) throw Error("write file: cannot make a temporary file beside " + target_ + ": " + errno_text(errno));
}

// Without a successful commit the temporary file is deleted and the target keeps its old content.
// This also covers a commit that threw halfway.
ReplacingOutput::~ReplacingOutput() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) ::unlink(temp_.c_str());
}

void ReplacingOutput::append(std::string_view bytes) {
    if (fd_ < 0) throw Error("write file " + target_ + ": the file is closed");
    write_all(fd_, bytes, target_);
    // Counted after the whole piece is written; a failed append leaves the count as it was, though
    // part of the piece may be in the file.
    written_ += bytes.size();
}

// The order matters: permissions and flush need the open descriptor, and the rename comes last so
// that the target's name never leads to incomplete content. After success or a failed close,
// further calls to append or commit throw.
void ReplacingOutput::commit(unsigned mode, bool flush) {
    if (fd_ < 0) throw Error("write file " + target_ + ": the file is closed");
    // The mask keeps the permission, set-id and sticky bits and drops the file type, so a full
    // st_mode can be passed: 0100644 becomes 0644.
    if (::fchmod(fd_, mode & 07777) != 0) throw Error("write file " + target_ + ": permissions: " + errno_text(errno));
    if (flush && ::fsync(fd_) != 0) throw Error("write file " + target_ + ": flush: " + errno_text(errno));
    const int c = ::close(fd_);
    // Linux gives up the descriptor even when close() reports an error, so the field is cleared
    // before the result is looked at. Otherwise the destructor could close a number that now
    // belongs to another file.
    fd_ = -1;
    if (c != 0) throw Error("write file " + target_ + ": close: " + errno_text(errno));
    if (::rename(temp_.c_str(), target_.c_str()) != 0)
        throw Error("write file " + target_ + ": rename: " + errno_text(errno));
    // From here on the temporary name no longer belongs to this object, and the flag keeps the
    // destructor from unlinking it.
    committed_ = true;
    if (flush) {
        // Flushing the file does not cover its new name; that is stored in the folder, which needs
        // a flush of its own. The new file is already in place, so errors here are not reported.
        const int dfd = ::open(folder_of(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
    }
}

// Replaces the content of `out` with the range, which lets a caller reuse one buffer for many
// reads. Errors found before the resize leave `out` alone; a later read error leaves it resized
// and partly filled.
void read_range_into(std::string_view path, uint64_t offset, uint64_t count, std::string& out) {
    require_no_nul(path, "read file");
    const std::string p(path);
    // Not blocking: a pipe in place of the file is refused, never waited on.
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) throw Error("the file " + p + " cannot be opened: " + errno_text(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) throw Error("the file " + p + " cannot be read");
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    // The count is compared with what remains, because offset + count could wrap around. With a
    // size of 100 and offset 90, a count of 10 passes and 20 is refused.
    if (offset > size || count > size - offset || count > out.max_size())
        throw Error("the file " + p + " holds no bytes " + std::to_string(offset) + " + " + std::to_string(count));
    out.resize(static_cast<size_t>(count));
    uint64_t done = 0;
    while (done < count) {
        // A single read on Linux transfers a little under 2 GiB at most, so larger ranges go in
        // pieces of up to 1 GiB.
        const ssize_t r = ::pread(fd, out.data() + done, static_cast<size_t>(std::min<uint64_t>(count - done, 1u << 30)),
                                  static_cast<off_t>(offset + done));
        if (r < 0) {
            if (errno == EINTR) continue;
            throw Error("the file " + p + " cannot be read: " + errno_text(errno));
        }
        // The range fitted the size taken above, so an early end means that the file has shrunk
        // since. Without this test the loop would not finish.
        if (r == 0) throw Error("the file " + p + " ended early");
        done += static_cast<uint64_t>(r);
    }
}

// Device and inode number together identify a file, so two hard links, or a link and its target,
// count as the same. False also comes back when either path cannot be examined, so it does not
// prove that both files exist and differ.
bool same_file(std::string_view a, std::string_view b) {
    if (a.find('\0') != std::string_view::npos || b.find('\0') != std::string_view::npos) return false;
    struct stat sa, sb;
    if (::stat(std::string(a).c_str(), &sa) != 0 || ::stat(std::string(b).c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Gives the current file a second name beside it and returns that name; the file also stays where
// it is. The caller can later hand the returned name to put_back.
std::string keep_aside(std::string_view path) {
    require_no_nul(path, "keep a file aside");
    const std::string p(path);
    if (!is_regular_file(p)) throw Error("keep a file aside: " + p + " is not a file");
    int fd = -1;
    // link() refuses a name that exists, so the file made here serves to find an unused name and
    // is removed again before the link is made.
    const std::string kept = unique_beside(p, ".kept", fd, 0600);
    if (fd < 0) throw Error("keep a file aside: no name beside " + p + ": " + errno_text(errno));
    ::close(fd);
    ::unlink(kept.c_str());
    // Both names now share one file. The kept one holds the old content as long as the original is
    // replaced by a rename; writing into it in place would change both.
    if (::link(p.c_str(), kept.c_str()) == 0) return kept;
    // No hard links here: a copy with the file's mode.
    write_file_with_mode(kept, read_file(p), file_mode(p));
    return kept;
}

// rename() swaps the file in as one step, so at no moment is `path` missing. Both names must lie
// on one file system, which holds for a name that keep_aside made beside the file.
void put_back(std::string_view kept, std::string_view path) {
    require_no_nul(kept, "put a file back");
    require_no_nul(path, "put a file back");
    if (::rename(std::string(kept).c_str(), std::string(path).c_str()) != 0)
        throw Error("put a file back at " + std::string(path) + ": " + errno_text(errno));
}

}  // namespace platform::files
