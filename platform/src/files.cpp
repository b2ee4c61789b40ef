// Files and folders on Linux: see files.h.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QList>
#include <QString>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <filesystem>
#include <mutex>
#include <random>

#include "files_text.h"
#include "platform/error.h"

namespace platform::files {

namespace detail {

// Returns case-folded code points, one element for each, so that a "?" in a pattern stands for one
// whole character and not for one byte. Bytes that are not valid UTF-8 turn into replacement
// characters.
std::u32string fold(std::string_view utf8) {
    const QString folded =
        QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toCaseFolded();
    const QList<uint> points = folded.toUcs4();
    return std::u32string(points.begin(), points.end());
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
    const auto ascii = [](std::string_view s) {
        // The cast is needed because char may be signed: a byte above 0x7F would then be negative
        // and pass as ASCII.
        return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    };
    // The quick comparison, and its length test above all, holds for pure ASCII alone. Other text
    // may differ in bytes and still be equal: the Kelvin sign takes three bytes and folds to the
    // one-byte "k".
    if (ascii(a) && ascii(b)) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            char x = a[i], y = b[i];
            if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
            if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
            if (x != y) return false;
        }
        return true;
    }
    return fold(a) == fold(b);
}

// The system calls take C strings and would act on the part before the NUL, which is a different
// path; functions here call this before they use a path from outside.
void require_no_nul(std::string_view path, const char* what) {
    if (path.find('\0') != std::string_view::npos)
        throw Error(std::string(what) + ": the path holds a NUL character");
}

}  // namespace detail

namespace {

using detail::fold;
using detail::require_no_nul;

std::string errno_text(int e) { return std::strerror(e); }

// Stops at one character, so the root stays "/" and does not become empty; an empty string stays
// empty.
std::string without_trailing_slashes(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

// Guards the override below, which one thread may set while another reads it. An empty override
// means that none is set.
std::mutex g_program_folder_mutex;
std::string g_program_folder_override;

// ---- wildcards --------------------------------------------------------------
// The pattern's characters become tokens in the classic desktop manner: "*"
// before a "." stops at the name's last dot, "." before "*", "?" or the end also
// matches the end of the name, and "?" matches zero characters in front of a dot
// or the end.
enum class Tok { Literal, Star, DosStar, DosQm, DosDot };
struct Token {
    Tok kind;
    char32_t c;
};

// Looks one character ahead to choose the token. "*.txt" becomes a DosStar and four literals;
// "*.*" becomes DosStar, DosDot, Star and so also matches "README", where the DosDot matches the
// end of the name.
std::vector<Token> tokenize(const std::u32string& p) {
    std::vector<Token> out;
    for (size_t i = 0; i < p.size(); ++i) {
        const char32_t c = p[i];
        const bool last = i + 1 == p.size();
        // After the last character 0 stands in, which equals none of the characters it is compared
        // with; the dot rule asks for `last` separately.
        const char32_t next = last ? 0 : p[i + 1];
        if (c == U'*')
            out.push_back({next == U'.' ? Tok::DosStar : Tok::Star, c});
        else if (c == U'?')
            out.push_back({Tok::DosQm, c});
        else if (c == U'.' && (last || next == U'*' || next == U'?'))
            out.push_back({Tok::DosDot, c});
        else
            out.push_back({Tok::Literal, c});
    }
    return out;
}

// Matches by trying each way a star can stretch, and stores the answer for every pair of pattern
// and name position. A pattern with many stars therefore costs a bounded number of steps and does
// not grow exponentially. An object serves for one pattern and one name.
class Matcher {
public:
    Matcher(std::vector<Token> p, std::u32string n)
        : p_(std::move(p)), n_(std::move(n)), memo_((p_.size() + 1) * (n_.size() + 1), -1) {
        // Searched in the member, since the parameter has been moved from by now. Without a dot
        // the result is npos and a DosStar may take the whole name.
        last_dot_ = n_.rfind(U'.');
    }
    bool run() { return match(0, 0); }

private:
    // Tells whether the pattern from `pi` on matches the name from `ni` on. The table has a row
    // for each pattern position, end included: with a name of 5 characters, position 2, 3 lies at
    // 2 * 6 + 3 = 15.
    bool match(size_t pi, size_t ni) {
        // The reference stays valid through the recursion because the table is not resized after
        // construction.
        int8_t& m = memo_[pi * (n_.size() + 1) + ni];
        if (m < 0) m = compute(pi, ni) ? 1 : 0;
        return m == 1;
    }
    bool compute(size_t pi, size_t ni) {
        const size_t n = n_.size();
        // With the pattern used up, the name must be used up too; a match of the beginning alone
        // does not count.
        if (pi == p_.size()) return ni == n;
        const Token& t = p_[pi];
        switch (t.kind) {
            case Tok::Literal:
                return ni < n && n_[ni] == t.c && match(pi + 1, ni + 1);
            case Tok::Star:
                // Starts at `ni` and includes `n`, so the star can take nothing at all or the
                // whole rest.
                for (size_t k = ni; k <= n; ++k)
                    if (match(pi + 1, k)) return true;
                return false;
            case Tok::DosStar: {
                // May not swallow the name's last dot.
                size_t limit = n;
                // For "*.txt" and "a.b.txt" the last dot is at 3, so the star takes at most "a.b"
                // and the literal dot meets the last one. Past the last dot the limit does not
                // apply.
                if (last_dot_ != std::u32string::npos && last_dot_ >= ni) limit = last_dot_;
                for (size_t k = ni; k <= limit; ++k)
                    if (match(pi + 1, k)) return true;
                return false;
            }
            case Tok::DosQm: {
                if (ni == n || n_[ni] == U'.') {
                    size_t pj = pi;
                    while (pj < p_.size() && p_[pj].kind == Tok::DosQm) ++pj;
                    return match(pj, ni);
                }
                return match(pi + 1, ni + 1);
            }
            case Tok::DosDot:
                if (ni < n && n_[ni] == U'.') return match(pi + 1, ni + 1);
                // Here the dot stands for the end of the name, so the pattern "a." matches "a".
                return ni == n && match(pi + 1, ni);
        }
        return false;
    }

    // Members are initialized in the order of declaration, and the size of memo_ is computed from
    // p_ and n_, so these two must stay in front of it.
    std::vector<Token> p_;
    std::u32string n_;
    // Holds -1 for not yet computed, 0 for no match and 1 for a match.
    std::vector<int8_t> memo_;
    size_t last_dot_ = std::u32string::npos;
};

bool has_wildcards(std::string_view name) {
    return name.find_first_of("*?") != std::string_view::npos;
}

// stat() follows links, so a link to a folder counts as a folder. A path that cannot be examined
// gives false, the same as one that does not exist.
bool is_folder_path(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// Takes the first source that is set: TERRAVOSS_ROOT as it stands, even when relative, then an
// absolute XDG_DATA_HOME, then the home folder from HOME or the password database. It computes the
// path and creates nothing. With no source at all it throws.
std::string platform_root() {
    std::string base;
    if (const char* r = std::getenv("TERRAVOSS_ROOT"); r && *r) {
        base = r;
    } else if (const char* x = std::getenv("XDG_DATA_HOME"); x && x[0] == '/') {
        base = std::string(x) + "/terravoss";
    } else {
        std::string home;
        if (const char* h = std::getenv("HOME"); h && *h) {
            home = h;
        } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) {
            home = pw->pw_dir;
        } else {
            throw Error("the platform root cannot be found: no home folder");
        }
        base = home + "/.local/share/terravoss";
    }
    require_no_nul(base, "platform root");
    std::error_code ec;
    // A relative root is joined to the current folder, so it can change when the process changes
    // folders. The normalizing below works on the text alone and asks no links: "/a/./b/../c/"
    // becomes "/a/c".
    std::filesystem::path p = std::filesystem::absolute(base, ec);
    if (ec) throw Error("the platform root cannot be found: " + ec.message());
    return without_trailing_slashes(p.lexically_normal().string());
}

// Creates the folder and missing parents on the way, so a caller can write into the returned path
// at once. An existing folder is fine; something else under that name makes it throw.
std::string system_folder() {
    const std::string folder = without_trailing_slashes(platform_root() + "/system");
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || !is_folder_path(folder))
        throw Error("the system folder " + folder + " cannot be made" +
                    (ec ? ": " + ec.message() : std::string()));
    return folder;
}

std::string program_file() {
    std::error_code ec;
    // The kernel keeps this link pointing at the running executable, so the answer depends neither
    // on the current folder nor on how the program was called.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) throw Error("the program's own file cannot be found: " + ec.message());
    return exe.string();
}

std::string program_folder() {
    {
        // The lock covers just the test and the copy of the override; reading the link below
        // shares no state and runs without it.
        std::lock_guard<std::mutex> lock(g_program_folder_mutex);
        if (!g_program_folder_override.empty()) return g_program_folder_override;
    }
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) throw Error("the program folder cannot be found: " + ec.message());
    std::string folder = exe.parent_path().string();
    if (folder.empty()) folder = "/";
    return without_trailing_slashes(folder);
}

// An empty string takes the override away again, and program_folder goes back to the executable's
// own folder.
void set_program_folder_for_tests(std::string folder) {
    std::lock_guard<std::mutex> lock(g_program_folder_mutex);
    g_program_folder_override = folder.empty() ? std::string() : without_trailing_slashes(std::move(folder));
}

// Both sides are folded first, so case makes no difference, and the pattern must cover the whole
// name. No folder is looked at; a slash is a character like any other.
bool wildcard_match(std::string_view pattern, std::string_view name) {
    Matcher m(tokenize(fold(pattern)), fold(name));
    return m.run();
}

// Splits the pattern at its last slash; wildcards work in the last part alone, and the folder part
// is taken literally. The entries carry bare names without the folder. Nothing found is an empty
// list, while a folder that cannot be read throws.
std::vector<FoundEntry> find_all(std::string_view pattern) {
    require_no_nul(pattern, "file search");
    std::vector<FoundEntry> found;
    if (pattern.empty()) return found;
    const size_t slash = pattern.rfind('/');
    const std::string name(slash == std::string_view::npos ? pattern : pattern.substr(slash + 1));
    if (name.empty()) return found;  // a folder path with a trailing "/"
    // The three cases are "a*" with folder ".", "/a*" with folder "/" and "/x/a*" with folder
    // "/x". The middle one needs its own branch, because the part before the slash is empty.
    std::string folder = slash == std::string_view::npos ? std::string(".")
                         : slash == 0                    ? std::string("/")
                                                         : std::string(pattern.substr(0, slash));

    // A plain name is asked for directly, without reading the folder. This way is case-sensitive
    // where the file system is, unlike the wildcard search below, which folds case.
    if (!has_wildcards(name)) {
        const std::string path(pattern);
        struct stat st;
        if (::stat(path.c_str(), &st) == 0) {
            found.push_back({name, S_ISDIR(st.st_mode)});
            return found;
        }
        // Saved at once, because the lstat() below may overwrite errno.
        const int e = errno;
        if (e == ENOENT || e == ENOTDIR) {
            // A link whose target has gone is still an entry of its folder.
            if (::lstat(path.c_str(), &st) == 0) found.push_back({name, false});
            return found;
        }
        throw Error("file search for " + path + " failed: " + errno_text(e));
    }

    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        const int e = errno;
        // A folder that does not exist holds no matches, so this is an empty result. Other causes,
        // such as a lack of permission, throw, so that they are not taken for "nothing there".
        if (e == ENOENT || e == ENOTDIR) return found;
        throw Error("file search in " + folder + " failed: " + errno_text(e));
    }
    const std::vector<Token> tokens = tokenize(fold(name));
    std::vector<std::pair<std::u32string, FoundEntry>> keyed;
    // readdir() returns null both at the end and on an error, and errno alone tells them apart. It
    // must be 0 before each call, hence the reset here and at the end of the loop body.
    errno = 0;
    while (dirent* d = ::readdir(dir)) {
        const std::string entry = d->d_name;
        if (entry == "." || entry == "..") continue;
        std::u32string folded = fold(entry);
        // The matcher takes its own copies; `folded` is needed afterwards as the sort key.
        if (!Matcher(tokens, folded).run()) continue;
        bool folder_entry = d->d_type == DT_DIR;
        // The entry type usually comes with the name and saves a stat() call. Where the file
        // system does not report it, or the entry is a link, the target is examined; a link to a
        // folder then counts as a folder.
        if (d->d_type == DT_UNKNOWN || d->d_type == DT_LNK)
            folder_entry = is_folder_path((folder == "/" ? std::string() : folder) + "/" + entry);
        keyed.push_back({std::move(folded), {entry, folder_entry}});
        errno = 0;
    }
    const int e = errno;
    ::closedir(dir);
    // Checked after the folder is closed, with the saved errno, so a read that broke off does not
    // pass as a complete list.
    if (e != 0) throw Error("file search in " + folder + " failed: " + errno_text(e));
    // readdir() gives no useful order, so the entries are sorted by folded name. Names that differ
    // in case alone, such as "A" and "a", are ordered by their exact bytes, which keeps the result
    // the same on each call.
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        return a.second.name < b.second.name;
    });
    found.reserve(keyed.size());
    for (auto& k : keyed) found.push_back(std::move(k.second));
    return found;
}

// With wildcards this is the first entry in the sorted order of find_all, not the first one the
// folder happens to list; the whole folder is read even for one result.
std::optional<FoundEntry> find_first(std::string_view pattern) {
    std::vector<FoundEntry> all = find_all(pattern);
    if (all.empty()) return std::nullopt;
    return std::move(all.front());
}

bool delete_file(std::string_view path) {
    require_no_nul(path, "delete file");
    if (path.empty()) return false;
    // unlink() removes a link and not its target, and it refuses folders. False covers every
    // failure, a missing file included.
    return ::unlink(std::string(path).c_str()) == 0;
}

Attributes attributes(std::string_view path) {
    require_no_nul(path, "file attributes");
    const std::string p(path);
    struct stat st;
    // For an empty path no system call has set errno, so ENOENT is supplied for the message.
    if (p.empty() || ::stat(p.c_str(), &st) != 0)
        throw Error("the attributes of " + p + " cannot be read: " + errno_text(p.empty() ? ENOENT : errno));
    Attributes a;
    a.folder = S_ISDIR(st.st_mode);
    // Here `archive` means a regular file, and `system` means whatever is neither file nor folder,
    // such as a device or a pipe.
    a.archive = S_ISREG(st.st_mode);
    a.system = !a.folder && !a.archive;
    // Looks at the mode bits of owner, group and others, not at what this process may do: 0444 is
    // read-only, 0644 is not.
    a.read_only = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    // The slashes go first, since the file name part of "/a/.b/" would be empty and the leading
    // dot missed. The length test below keeps "." itself from counting as hidden.
    const std::string base = std::filesystem::path(without_trailing_slashes(p)).filename().string();
    a.hidden = base.size() > 1 && base[0] == '.' && base != "..";
    return a;
}

uint64_t free_disk_space(std::string_view path) {
    require_no_nul(path, "free disk space");
    struct statvfs sv;
    const std::string p = path.empty() ? std::string(".") : std::string(path);
    if (::statvfs(p.c_str(), &sv) != 0)
        throw Error("the free space of " + p + " cannot be read: " + errno_text(errno));
    // f_bavail counts the blocks open to ordinary users, without the reserve for root, in units of
    // f_frsize. Both are widened before the multiplication so that large disks do not overflow.
    return static_cast<uint64_t>(sv.f_bavail) * static_cast<uint64_t>(sv.f_frsize);
}

namespace {

// The whole-file write of write_file_replacing and write_file_with_mode: a new
// file gets `mode` when given, else the usual permissions; an existing one
// gets `mode` when given, else keeps its own.
void write_whole(std::string_view path, std::string_view bytes, std::optional<unsigned> mode) {
    require_no_nul(path, "write file");
    const std::string target(path);
    if (target.empty() || target.back() == '/') throw Error("write file: no file name in \"" + target + "\"");
    const std::filesystem::path tp(target);
    const std::string folder = tp.has_parent_path() ? tp.parent_path().string() : std::string(".");
    std::string base = tp.filename().string();
    // Leaves room for the parts added below within the 255 bytes that Linux file systems commonly
    // allow in a name.
    if (base.size() > 180) base.resize(180);

    struct stat old;
    // Follows links, so for a link the mode kept later is that of its target.
    const bool existed = ::stat(target.c_str(), &old) == 0;
    if (existed && S_ISDIR(old.st_mode)) throw Error("write file: " + target + " is a folder");

    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = folder + "/." + base + "." + std::to_string(::getpid()) + "." +
               std::to_string(counter++) + "." + std::to_string(rd()) + ".tmp";
        // When a file is replaced, its new content stays private to the owner until the old mode
        // is set; the old file may have been closed to others. A new file starts with 0666, from
        // which the process's umask takes away bits.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, existed ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) throw Error("write file: cannot make a temporary file beside " + target + ": " + errno_text(errno));

    // Closes and deletes the temporary file, then throws, so a call to it does not return. The
    // error number is a parameter because close() and unlink() may change errno before the message
    // is built.
    const auto fail = [&](const std::string& what, int e) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        throw Error("write file " + target + ": " + what + ": " + errno_text(e));
    };
    size_t done = 0;
    // Goes on after partial writes and repeats interrupted ones, so the file is complete when the
    // loop ends.
    while (done < bytes.size()) {
        const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w < 0) {
            if (errno == EINTR) continue;
            fail("write", errno);
        }
        done += static_cast<size_t>(w);
    }
    if (mode) {
        // fchmod() is not subject to the umask, so the file gets exactly the bits asked for.
        if (::fchmod(fd, *mode & 07777) != 0) fail("permissions", errno);
    } else if (existed && ::fchmod(fd, old.st_mode & 07777) != 0) {
        fail("permissions", errno);
    }
    // The data must reach the disk before the rename does; otherwise a crash could leave the
    // target's name on an empty or partial file.
    if (::fsync(fd) != 0) fail("flush", errno);
    const int c = ::close(fd);
    // Tells `fail` that the descriptor is gone, so that a failed close or rename does not close it
    // a second time.
    fd = -1;
    if (c != 0) fail("close", errno);
    if (::rename(temp.c_str(), target.c_str()) != 0) fail("rename", errno);
    // Make the rename itself durable; a failure here loses nothing already written.
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

// An open descriptor, closed when the object goes.
class Fd {
public:
    // Takes over the descriptor; the caller must not close it as well. A negative number is
    // accepted and ignored on destruction.
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    // Two copies would close the same number twice, and the second close could hit a file opened
    // in between.
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Opens a regular file for reading; its size in `size`. Without blocking, so
// a pipe or a device named instead is refused rather than waited on.
int open_regular_for_reading(const std::string& p, uint64_t& size) {
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) throw Error("the file " + p + " cannot be opened: " + errno_text(errno));
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        // Saved before close(), which may change errno.
        const int e = errno;
        ::close(fd);
        throw Error("the file " + p + " cannot be examined: " + errno_text(e));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throw Error("the file " + p + " cannot be read: it is not a plain file");
    }
    size = static_cast<uint64_t>(st.st_size);
    // The caller owns the descriptor from here on; the readers below wrap it in an Fd at once.
    return fd;
}

// Fills `out` with exactly `count` bytes or throws. pread() takes the position as an argument, so
// the descriptor's own offset neither matters nor moves.
void read_exactly(int fd, const std::string& p, uint64_t offset, char* out, uint64_t count) {
    uint64_t done = 0;
    while (done < count) {
        // Pieces of at most 1 GiB stay below what a single read on Linux can transfer.
        const size_t chunk = static_cast<size_t>(std::min<uint64_t>(count - done, 1u << 30));
        const ssize_t r = ::pread(fd, out + done, chunk, static_cast<off_t>(offset + done));
        if (r < 0) {
            if (errno == EINTR) continue;
            throw Error("the file " + p + " cannot be read: " + errno_text(errno));
        }
        // The callers have checked the range against the size at opening, so an early end means
        // that the file was cut short meanwhile.
        if (r == 0) throw Error("the file " + p + " ended early");
        done += static_cast<uint64_t>(r);
    }
}

// Removes everything inside the open folder `dfd` (named `where` in errors),
// never following a link.
void empty_folder_at(int dfd, const std::string& where) {
    // closedir() also closes the descriptor it was given, while `dfd` is still needed for the
    // calls below and belongs to the caller; hence the duplicate.
    const int copy = ::dup(dfd);
    if (copy < 0) throw Error("the folder " + where + " cannot be read: " + errno_text(errno));
    DIR* dir = ::fdopendir(copy);
    if (!dir) {
        const int e = errno;
        ::close(copy);
        throw Error("the folder " + where + " cannot be read: " + errno_text(e));
    }
    // All names are collected before the first removal, because deleting entries during a
    // readdir() pass leaves open which ones it still reports. It also means that the DIR is closed
    // before the recursion starts.
    std::vector<std::string> names;
    errno = 0;
    while (dirent* d = ::readdir(dir)) {
        const std::string n = d->d_name;
        if (n != "." && n != "..") names.push_back(n);
        errno = 0;
    }
    const int e = errno;
    ::closedir(dir);
    if (e != 0) throw Error("the folder " + where + " cannot be read: " + errno_text(e));
    for (const std::string& n : names) {
        struct stat st;
        // Examines the entry itself, so a link to a folder is unlinked like a file and its target
        // keeps its content.
        if (::fstatat(dfd, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            // An entry that another process has removed in the meantime is what was wanted; the
            // removals below treat ENOENT the same way.
            if (errno == ENOENT) continue;
            throw Error("the entry " + where + "/" + n + " cannot be examined: " + errno_text(errno));
        }
        if (S_ISDIR(st.st_mode)) {
            // Opened relative to `dfd` and without following links: if the entry was exchanged for
            // a link after the test above, the open fails and the removal does not wander off
            // elsewhere.
            const int sub = ::openat(dfd, n.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0) throw Error("the folder " + where + "/" + n + " cannot be opened: " + errno_text(errno));
            Fd guard(sub);
            // The subfolder must be empty before AT_REMOVEDIR can take it away. One descriptor
            // stays open for each level, so the depth of the tree is limited by the number of open
            // files allowed.
            empty_folder_at(sub, where + "/" + n);
            if (::unlinkat(dfd, n.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT)
                throw Error("the folder " + where + "/" + n + " cannot be removed: " + errno_text(errno));
        } else if (::unlinkat(dfd, n.c_str(), 0) != 0 && errno != ENOENT) {
            throw Error("the file " + where + "/" + n + " cannot be removed: " + errno_text(errno));
        }
    }
}

}  // namespace

// Without a mode, an existing file keeps its permissions and a new one gets the usual ones.
void write_file_replacing(std::string_view path, std::string_view bytes) { write_whole(path, bytes, std::nullopt); }

void write_file_with_mode(std::string_view path, std::string_view bytes, unsigned mode) {
    write_whole(path, bytes, mode);
}

// A link whose target has gone counts as missing, unlike in find_all, which still lists it. An
// empty path gives false, but one with a NUL throws.
bool exists(std::string_view path) {
    require_no_nul(path, "file test");
    struct stat st;
    return !path.empty() && ::stat(std::string(path).c_str(), &st) == 0;
}

bool is_folder(std::string_view path) {
    require_no_nul(path, "folder test");
    return !path.empty() && is_folder_path(std::string(path));
}

// Follows links, so a link to a regular file passes; folders, pipes and devices do not.
bool is_regular_file(std::string_view path) {
    require_no_nul(path, "file test");
    struct stat st;
    return !path.empty() && ::stat(std::string(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

uint64_t file_size(std::string_view path) {
    require_no_nul(path, "file size");
    const std::string p(path);
    struct stat st;
    if (p.empty() || ::stat(p.c_str(), &st) != 0)
        throw Error("the size of " + p + " cannot be read: " + errno_text(p.empty() ? ENOENT : errno));
    // The size that stat() reports for folders and devices is no count of readable bytes, so these
    // are refused.
    if (!S_ISREG(st.st_mode)) throw Error("the size of " + p + " cannot be read: it is not a file");
    return static_cast<uint64_t>(st.st_size);
}

unsigned file_mode(std::string_view path) {
    require_no_nul(path, "file mode");
    const std::string p(path);
    struct stat st;
    if (p.empty() || ::stat(p.c_str(), &st) != 0)
        throw Error("the mode of " + p + " cannot be read: " + errno_text(p.empty() ? ENOENT : errno));
    // Drops the file type bits; the result can go straight into write_file_with_mode.
    return static_cast<unsigned>(st.st_mode & 07777);
}

// Reads as many bytes as the file had when it was opened: what is appended later is not included,
// and a file that shrinks during the read makes it throw.
std::string read_file(std::string_view path) {
    require_no_nul(path, "read file");
    const std::string p(path);
    uint64_t size = 0;
    // The guard closes the file on each way out, including the exceptions below.
    Fd fd(open_regular_for_reading(p, size));
    if (size > static_cast<uint64_t>(std::string().max_size())) throw Error("the file " + p + " is too large");
    std::string bytes(static_cast<size_t>(size), '\0');
    read_exactly(fd.get(), p, 0, bytes.data(), size);
    return bytes;
}

// The range must lie wholly inside the file; nothing is cut to fit. A count of 0 at the very end
// is allowed and gives an empty string.
std::string read_range(std::string_view path, uint64_t offset, uint64_t count) {
    require_no_nul(path, "read file");
    const std::string p(path);
    uint64_t size = 0;
    Fd fd(open_regular_for_reading(p, size));
    // The second test subtracts because offset + count could overflow; the first makes sure that
    // the subtraction does not go below zero. In a file of 100 bytes, offset 96 allows a count of
    // up to 4.
    if (offset > size || count > size - offset)
        throw Error("the file " + p + " holds no bytes " + std::to_string(offset) + " to " +
                    std::to_string(offset) + " + " + std::to_string(count) + " (it has " + std::to_string(size) + ")");
    if (count > static_cast<uint64_t>(std::string().max_size()) ||
        offset > static_cast<uint64_t>(std::numeric_limits<off_t>::max()))
        throw Error("the range of " + p + " is too large");
    std::string bytes(static_cast<size_t>(count), '\0');
    read_exactly(fd.get(), p, offset, bytes.data(), count);
    return bytes;
}

bool create_folder(std::string_view path) {
    require_no_nul(path, "create folder");
    const std::string p = without_trailing_slashes(std::string(path));
    if (p.empty()) return false;
    // An existing entry is not an error yet, but it may be a file, so the line below decides by
    // what is there now. An existing folder therefore gives true.
    if (::mkdir(p.c_str(), 0777) != 0 && errno != EEXIST) return false;
    return is_folder_path(p);
}

// Creates each missing level from the top down. Levels made before a failure are left in place.
bool create_folder_chain(std::string_view path) {
    require_no_nul(path, "create folders");
    const std::string p = without_trailing_slashes(std::string(path));
    if (p.empty()) return false;
    // Starts at 1 to skip the slash of the root. For "/a/b/c" the loop handles "/a" and "/a/b",
    // and create_folder makes the last level.
    for (size_t slash = p.find('/', 1); slash != std::string::npos; slash = p.find('/', slash + 1)) {
        // In "a//b" the second slash would give "a/" once more; it is passed over.
        if (slash > 0 && p[slash - 1] == '/') continue;
        const std::string level = p.substr(0, slash);
        // Another process may create the level between the test and mkdir(); EEXIST is accepted
        // for that reason. If the entry is not a folder, the next level fails.
        if (!is_folder_path(level) && ::mkdir(level.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    return create_folder(p);
}

bool remove_empty_folder(std::string_view path) {
    require_no_nul(path, "remove folder");
    const std::string p = without_trailing_slashes(std::string(path));
    if (p.empty()) return false;
    if (::rmdir(p.c_str()) == 0) return true;
    struct stat st;
    // Nothing left at the path counts as success, so removing twice gives true both times. A
    // folder with content gives false and is not touched.
    return ::lstat(p.c_str(), &st) != 0 && errno == ENOENT;
}

// Removes a file, a link or a whole folder tree. True means that nothing is left at the path, also
// when nothing was there to begin with. Errors inside the tree throw, and what was removed by then
// stays removed.
bool delete_tree(std::string_view path) {
    require_no_nul(path, "delete folder");
    const std::string p = without_trailing_slashes(std::string(path));
    if (p.empty()) throw Error("delete folder: no path");
    struct stat st;
    // Looks at the entry itself, so for a link to a folder the link alone is deleted below.
    // Stripping the trailing slashes matters here, since "link/" would lead to the target.
    if (::lstat(p.c_str(), &st) != 0) {
        if (errno == ENOENT) return true;
        throw Error("the entry " + p + " cannot be examined: " + errno_text(errno));
    }
    if (!S_ISDIR(st.st_mode)) return ::unlink(p.c_str()) == 0 || errno == ENOENT;
    const int dfd = ::open(p.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dfd < 0) throw Error("the folder " + p + " cannot be opened: " + errno_text(errno));
    {
        // The block ends the guard's life, so the folder is closed before rmdir() removes it.
        Fd guard(dfd);
        empty_folder_at(dfd, p);
    }
    if (::rmdir(p.c_str()) == 0) return true;
    // rmdir() fails if something was added after the emptying, which gives false; if another
    // process removed the folder first, the result is still true.
    return ::lstat(p.c_str(), &st) != 0 && errno == ENOENT;
}

// Answers for a path that does not exist yet by asking its nearest existing parent: for
// "/data/new/sub" with only "/data" present, it tries "/data/new" and then "/data".
uint64_t free_disk_space_for(std::string_view path) {
    require_no_nul(path, "free disk space");
    std::string p = path.empty() ? std::string(".") : without_trailing_slashes(std::string(path));
    while (!is_folder_path(p)) {
        // "/" and "." are their own parents in this walk, so without this exit the loop would run
        // forever if neither can be examined.
        if (p == "/" || p == ".")
            throw Error("the free space for " + std::string(path) + " cannot be read: no folder on its way");
        const size_t slash = p.rfind('/');
        p = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/")
                                                                    : without_trailing_slashes(p.substr(0, slash));
    }
    return free_disk_space(p);
}

// Creates an empty file with a unique name, which stays on disk until the object is destroyed.
// TMPDIR is used when it is absolute, "/tmp" otherwise.
TempFile::TempFile(std::string_view suffix) {
    require_no_nul(suffix, "temporary file");
    // A slash would move the file into another folder than the one chosen here.
    if (suffix.find('/') != std::string_view::npos) throw Error("temporary file: the suffix holds a \"/\"");
    std::string folder = "/tmp";
    if (const char* t = std::getenv("TMPDIR"); t && t[0] == '/') folder = without_trailing_slashes(t);
    std::string name = (folder == "/" ? std::string() : folder) + "/terravoss-XXXXXX" + std::string(suffix);
    // mkostemps() writes the chosen name over the six X characters, so it needs a writable,
    // NUL-terminated copy. The suffix length tells it where the X characters end.
    std::vector<char> buf(name.begin(), name.end());
    buf.push_back('\0');
    const int fd = ::mkostemps(buf.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    if (fd < 0) throw Error("temporary file in " + folder + " cannot be made: " + errno_text(errno));
    ::close(fd);
    // Set after success alone; when the constructor throws, there is no file to remove.
    path_ = buf.data();
}

TempFile::~TempFile() {
    // An empty path marks an object whose file was moved to another one; there is nothing to
    // delete then.
    if (!path_.empty()) ::unlink(path_.c_str());
}

// A moved-from string may still hold text, so it is cleared explicitly; otherwise both objects
// would delete the same file.
TempFile::TempFile(TempFile&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }

TempFile& TempFile::operator=(TempFile&& other) noexcept {
    // Without this test, assigning an object to itself would delete its own file.
    if (this != &other) {
        // The file held so far has no other owner and would stay behind if it were not deleted
        // before the new path takes its place.
        if (!path_.empty()) ::unlink(path_.c_str());
        path_ = std::move(other.path_);
        other.path_.clear();
    }
    return *this;
}

}  // namespace platform::files
