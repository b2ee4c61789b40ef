/*
 * Reads a whole regular file into memory, keeping a path that leads nowhere, which gives an empty
 * result, apart from a failure, which is thrown.
 */
#include "Map_Kivo_fileio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace document::fileio {

std::optional<std::vector<uint8_t>> read_file_bytes(const std::string& path) {
    // c_str() would end at the NUL, so stat and open would be given a shorter path than the
    // caller's.
    if (path.find('\0') != std::string::npos)
        throw platform::Error("read file: the path holds a NUL character");
    if (path.empty()) return std::nullopt;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        throw platform::Error("read file " + path + ": " + std::strerror(errno));
    }
    if (S_ISDIR(st.st_mode)) throw platform::Error("read file " + path + ": it is a folder");
    if (!S_ISREG(st.st_mode)) throw platform::Error("read file " + path + ": not a regular file");

    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw platform::Error("read file " + path + ": " + std::strerror(errno));
    // Closes the descriptor on every way out, a throw from the read loop included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    std::vector<uint8_t> bytes;
    // The size only spares reallocations: the loop runs until read gives 0, whatever stat said.
    if (st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
    uint8_t chunk[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw platform::Error("read file " + path + ": " + std::strerror(errno));
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return bytes;
}

}  // namespace document::fileio
