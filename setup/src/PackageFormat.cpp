/*
 * Reads and checks the layout of a package, which is, from front to back, a program head, the
 * payload, the project record, a size block and a tag. ReadPackageLayout works from the end: the
 * tag gives the kind of file, the size block the length of the record, and the record the sizes
 * that must add up to the rest. Names in the record are checked by RequireSafeNames before a
 * layout is handed out. SizeBlock and ParseSizeBlock are the two directions of the same encoding,
 * and LooksLikeProgram tells programs from other files by their first bytes.
 */
#include "setup/PackageFormat.h"

#include "platform/codepage.h"
#include "platform/error.h"
#include "platform/files.h"
#include "setup/MAP_filecon.h"
#include "setup/PlainName.h"
#include "setup/mainMoD.h"

namespace setup {

namespace {

size_t At(int32_t i) { return static_cast<size_t>(i); }

// The byte length of the first `count` characters of the UTF-8 text `s`.
size_t PrefixBytes(const std::string& s, size_t count) {
    size_t i = 0;
    for (size_t n = 0; n < count && i < s.size(); ++n) {
        // Steps over one lead byte, and the loop below then skips its continuation bytes, whose
        // top bits are 10. Three ASCII characters make 3 bytes and three common Chinese ones 9; a
        // shorter text ends at its size.
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

// Reads n bytes as one number in either byte order, as big says: the bytes 34 12 give 0x1234 when
// big is false and 0x3412 when it is true. The caller must make sure that at + n lies within b.
uint64_t Little(std::string_view b, size_t at, size_t n, bool big) {
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint64_t byte = static_cast<unsigned char>(b[at + (big ? i : n - 1 - i)]);
        v = (v << 8) | byte;
    }
    return v;
}

}  // namespace

// Fills up with "U" on the left to kSizeBlockLength, so 1234 becomes a run of "U" followed by
// "1234". The number must not have more digits than the block has places.
std::string SizeBlock(uint64_t recordLength) {
    const std::string digits = std::to_string(recordLength);
    return std::string(kSizeBlockLength - digits.size(), 'U') + digits;
}

// Returns 0 for whatever SizeBlock would not write, a record length of 0 included. A leading zero
// is refused, so a length has just one accepted spelling.
uint64_t ParseSizeBlock(std::string_view block) {
    if (block.size() != kSizeBlockLength) return 0;
    const size_t first = block.find_first_not_of('U');
    if (first == std::string_view::npos || block[first] == '0') return 0;
    const std::string_view digits = block.substr(first);
    // Eighteen digits stay below 10^18, which fits into 64 bits, so the loop below cannot
    // overflow.
    if (digits.size() > 18) return 0;
    uint64_t v = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return 0;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    return v;
}

// Cuts the three-character marker off a place: "sysdata/" leaves "data/". Counting characters
// instead of bytes keeps a marker outside ASCII from being split.
std::string PositionRest(const std::string& place) { return place.substr(PrefixBytes(place, 3)); }

bool PositionInSystem(const std::string& place) { return place.substr(0, PrefixBytes(place, 3)) == "sys"; }

// Returns the first entry that fails, or nothing when all pass. For a file with a bad folder part
// it returns the file's path, not the folder. Empty optional entries, such as the group name, are
// skipped, but a shortcut's name is tested even when empty.
std::optional<std::string> FirstUnsafeName(const ProjectState& project) {
    const ProjectInfo& info = project.Info;
    MAP_filecon fc;
    const auto shortUnsafe = [&](const std::string& path) { return !IsPlainName(fc.GetFileShortN(path)); };
    if (!info.MainFile.empty()) {
        // The stem and the uninstaller's name are derived from the main file and used as names
        // themselves, so a plain short name alone is not enough.
        if (shortUnsafe(info.MainFile) || !IsPlainName(WithoutExe(fc.GetFileShortN(info.MainFile))) ||
            !IsPlainName(UninstallerName(info.MainFile)))
            return info.MainFile;
    }
    for (int32_t i = 1; i <= info.FileCount; ++i) {
        const std::string& path = project.Files.FilePaths[At(i)];
        if (shortUnsafe(path)) return path;
        std::string rest = PositionRest(project.Files.FilePlaces[At(i)]);
        // One trailing slash is part of the notation, so "data/" is tested as "data"; an empty
        // rest means the base folder itself.
        if (!rest.empty() && rest.back() == '/') rest.pop_back();
        if (!rest.empty() && !IsPlainName(rest)) return path;
    }
    for (int32_t i = 1; i <= info.SupportCount; ++i)
        if (shortUnsafe(project.Support.SupportPaths[At(i)])) return project.Support.SupportPaths[At(i)];
    if (!info.GroupName.empty() && !IsPlainName(info.GroupName)) return info.GroupName;
    for (int32_t i = 1; i <= info.LinkCount; ++i)
        if (!IsPlainName(info.LinkNames[At(i)])) return info.LinkNames[At(i)];
    if (!info.Assoc[1].empty() && !IsPlainName(info.Assoc[1])) return info.Assoc[1];
    if (!info.Assoc[2].empty() && shortUnsafe(info.Assoc[2])) return info.Assoc[2];
    return std::nullopt;
}

// Turns the finding into an exception, so ReadPackageLayout stops before it hands out a layout
// with such a name.
void RequireSafeNames(const ProjectState& project) {
    if (const std::optional<std::string> bad = FirstUnsafeName(project))
        throw platform::Error("the name \"" + *bad + "\" would reach outside its folder or key");
}

bool LooksLikeProgram(std::string_view b) {
    if (b.substr(0, 2) == "#!") return true;
    // The literal is split because "\x7fE" would be read as one longer hex escape, E being a hex
    // digit. In an ELF header byte 4 tells 32-bit from 64-bit and byte 5 gives the byte order.
    if (b.size() < 52 || b.substr(0, 4) != "\x7f" "ELF") return false;
    const bool wide = b[4] == 2;
    const bool big = b[5] == 2;
    const uint64_t type = Little(b, 16, 2, big);
    if (type == 2) return true;  // a fixed-address executable
    if (type != 3) return false;
    // A position-independent image is a program when it names an interpreter.
    const uint64_t phoff = wide ? Little(b, 32, 8, big) : Little(b, 28, 4, big);
    const uint64_t phentsize = Little(b, wide ? 54 : 42, 2, big);
    const uint64_t phnum = Little(b, wide ? 56 : 44, 2, big);
    // The type read below takes the first 4 bytes of an entry, so a smaller entry cannot be a
    // program header.
    if (phentsize < 4) return false;
    for (uint64_t i = 0; i < phnum; ++i) {
        const uint64_t at = phoff + i * phentsize;
        // The offset comes from the file itself. Comparing it with the size first keeps the
        // subtraction from wrapping below zero.
        if (at > b.size() || b.size() - at < 4) return false;
        if (Little(b, static_cast<size_t>(at), 4, big) == 3) return true;  // an interpreter header
    }
    // A shared library normally ends up here: it is position-independent too, but names no
    // interpreter.
    return false;
}

// Takes the reading as a function, so the checks do not depend on where the bytes come from. It
// throws at the first thing that does not fit, so a returned layout has passed all of them.
PackageLayout ReadPackageLayout(uint64_t length, const std::function<std::string(uint64_t, uint64_t)>& read) {
    using platform::Error;
    if (length < kTrailerLength) throw Error("the file is too short for a package");
    PackageLayout p;
    p.length = length;
    p.tag = read(length - kTagLength, kTagLength);
    const bool package = p.tag == PackageTag;
    if (!package && p.tag != UnInstallTag) throw Error("the file ends in no package tag");
    p.sizeBlock = read(length - kTrailerLength, kSizeBlockLength);
    const uint64_t a = ParseSizeBlock(p.sizeBlock);
    // The last test keeps recordAt below from wrapping, and the upper limit bounds how much is
    // read for the record.
    if (a < kEmptyProjectSize || a > LargestProjectSize() || a > length - kTrailerLength)
        throw Error("the size block holds no sound record length");
    const uint64_t recordAt = length - kTrailerLength - a;
    p.record = read(recordAt, a);
    p.project = UnpackProject(p.record);
    RequireSafeNames(p.project);
    const ProjectInfo& info = p.project.Info;
    if (info.MainFile.empty()) throw Error("the record names no main file");
    // Tested while still signed, because a negative size would turn into a huge number in the cast
    // to payloadStart.
    if (info.BuilderSize <= 0) throw Error("the record holds no program head");
    // Every size is at most 2^31 - 1 and there are at most 1,042 of them, so
    // the sum cannot overflow 64 bits.
    uint64_t payload = 0;
    // A file with UnInstallTag has no payload: its record follows the head directly, and the
    // payload sizes in it are left out of the sum.
    if (package) {
        for (int32_t i = 1; i <= info.SupportCount; ++i)
            payload += static_cast<uint64_t>(p.project.Support.SupportSizes[static_cast<size_t>(i)]);
        payload += static_cast<uint64_t>(info.MainSize);
        for (int32_t i = 1; i <= info.FileCount; ++i)
            payload += static_cast<uint64_t>(p.project.Files.FileSizes[static_cast<size_t>(i)]);
        if (!info.AgreementFile.empty()) payload += static_cast<uint64_t>(info.AgreementSize);
    }
    p.payloadStart = static_cast<uint64_t>(info.BuilderSize);
    // The sum has to match exactly. A head of 1000 bytes and a payload of 500 need the record at
    // 1500; one byte more or less is refused.
    if (p.payloadStart + payload != recordAt) throw Error("the sizes in the record do not add up to the file's length");
    // The agreement is the last part of the payload, so its start is counted back from the record.
    // Without an agreement the offset is that of the record.
    p.agreementOffset =
        recordAt - (package && !info.AgreementFile.empty() ? static_cast<uint64_t>(info.AgreementSize) : 0);
    return p;
}

// Fetches just the ranges asked for, so a large payload is not loaded to read the record.
PackageLayout ReadPackageFile(const std::string& path) {
    const uint64_t length = platform::files::file_size(path);
    return ReadPackageLayout(length, [&](uint64_t offset, uint64_t count) {
        return platform::files::read_range(path, offset, count);
    });
}

}  // namespace setup
