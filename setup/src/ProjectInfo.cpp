/*
 * Turns a ProjectState into the bytes of its stored record and back. PackProject and UnpackProject
 * both run VisitFields, the one with a Writer, the other with a Reader, so the field order is the
 * format. Numbers take four bytes, low byte first, and a text is GBK behind a two-byte length.
 * List lengths are not stored: both sides rely on the sizes a new ProjectState gives its lists.
 * Bad data ends in a platform::Error, not in a partly filled state.
 */
#include "setup/ProjectInfo.h"

#include <type_traits>

#include "platform/codepage.h"
#include "platform/error.h"
#include "setup/PlainName.h"

namespace setup {

// Never deleted, so code that runs while static objects are being destroyed can still use it.
ProjectState& Project = *new ProjectState();

namespace {

// The largest length that the two bytes before a text can hold.
constexpr uint32_t kMaxTextBytes = 0xFFFF;

// Every field of the three records in stored order, handed to `io`. One list
// for the writer and the reader, so the two cannot drift apart.
template <class IO, class P>
void VisitFields(IO& io, P& p) {
    // Moving, adding or dropping a line below changes the format, and records already stored no
    // longer read back.
    auto& a = p.Info;
    io.number(a.SpareL1);
    io.text(a.SpareS1);
    io.text(a.SpareS2);
    io.text(a.BuilderFile);
    io.text(a.SpareS3);
    io.number(a.BuilderSize);
    io.number(a.SpareL2);
    io.text(a.MainFile);
    io.number(a.MainSize);
    io.text(a.AgreementFile);
    io.number(a.AgreementSize);
    io.number(a.SupportCount);
    io.number(a.FileCount);
    io.text(a.GroupName);
    io.number(a.LinkCount);
    io.texts(a.LinkNames);
    io.texts(a.LinkTargets);
    io.texts(a.Assoc);
    io.bytes(a.ReservedP);

    auto& f = p.Files;
    io.texts(f.FilePaths);
    io.texts(f.FilePlaces);
    io.numbers(f.FileSizes);
    io.texts(f.SpareNames);
    io.bytes(f.ReservedF);

    auto& s = p.Support;
    io.texts(s.SupportPaths);
    io.numbers(s.SupportSizes);
    io.texts(s.SpareSupport);
    io.bytes(s.ReservedS);
}

class Writer {
public:
    std::string out;

    void number(int32_t v) {
        const auto u = static_cast<uint32_t>(v);
        // Low byte first: 258, which is 0x102, is stored as 02 01 00 00.
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
    }
    void text(const std::string& t) {
        // Refuses the text here, since the conversion would otherwise store something other than
        // what was given.
        if (!CodePageHolds(t)) throw platform::Error("the text \"" + t + "\" cannot be held by the code page");
        const std::string gbk = platform::codepage::utf8_to_gbk(t);
        if (gbk.size() > kMaxTextBytes) throw platform::Error("a text is longer than 65,535 bytes");
        // A text of 300 bytes, 0x12C, gets the length bytes 2C 01.
        out.push_back(static_cast<char>(gbk.size() & 0xFF));
        out.push_back(static_cast<char>(gbk.size() >> 8));
        out += gbk;
    }
    void texts(const std::vector<std::string>& list) {
        // Slot 0 is skipped here and in the Reader, as the lists count from 1.
        for (size_t i = 1; i < list.size(); ++i) text(list[i]);
    }
    void numbers(const std::vector<int32_t>& list) {
        for (size_t i = 1; i < list.size(); ++i) number(list[i]);
    }
    template <size_t N>
    void bytes(const std::array<uint8_t, N>& b) {
        out.append(reinterpret_cast<const char*>(b.data()), N);
    }
};

class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) {}

    void number(int32_t& v) {
        const std::string_view b = take(4);
        uint32_t u = 0;
        // Goes from the high byte down: 02 01 00 00 gives 0, 0, 1 and then 0x102, which is 258.
        for (int i = 3; i >= 0; --i) u = u << 8 | static_cast<uint8_t>(b[static_cast<size_t>(i)]);
        v = static_cast<int32_t>(u);
    }
    void text(std::string& t) {
        const std::string_view c = take(2);
        // Each byte is made unsigned first; a signed char above 0x7F would spill ones into the
        // higher bits.
        const size_t n = static_cast<uint8_t>(c[0]) | static_cast<size_t>(static_cast<uint8_t>(c[1])) << 8;
        const std::string_view gbk = take(n);
        t = platform::codepage::gbk_to_utf8(gbk);
        // Bytes that are not proper GBK do not convert back to themselves. take has already moved
        // pos_ past the text, so pos_ - n is where it starts.
        if (platform::codepage::utf8_to_gbk(t) != gbk)
            throw platform::Error("a text at byte " + std::to_string(pos_ - n) + " is not in the code page");
    }
    void texts(std::vector<std::string>& list) {
        for (size_t i = 1; i < list.size(); ++i) text(list[i]);
    }
    void numbers(std::vector<int32_t>& list) {
        for (size_t i = 1; i < list.size(); ++i) number(list[i]);
    }
    template <size_t N>
    void bytes(std::array<uint8_t, N>& b) {
        const std::string_view r = take(N);
        for (size_t i = 0; i < N; ++i) b[i] = static_cast<uint8_t>(r[i]);
    }
    size_t left() const { return in_.size() - pos_; }

private:
    std::string_view take(size_t n) {
        // Compares with what is left instead of adding n to pos_, so the sum cannot overflow and
        // pos_ never passes the end.
        if (n > left())
            throw platform::Error("the record ends at byte " + std::to_string(in_.size()) + ", " +
                                  std::to_string(n - left()) + " bytes early");
        const std::string_view r = in_.substr(pos_, n);
        pos_ += n;
        return r;
    }

    // A view only: the caller's bytes must outlive the Reader.
    std::string_view in_;
    size_t pos_ = 0;
};

void RequireCount(int32_t count, int32_t most, const char* what) {
    if (count < 0 || count > most)
        throw platform::Error(std::string("the record's ") + what + " count " + std::to_string(count) +
                              " lies outside 0.." + std::to_string(most));
}

void RequireSize(int32_t size, const std::string& what) {
    if (size < 0) throw platform::Error("the record's size of " + what + " is negative");
}

// Counts that index the lists within their bounds, and no negative size of a
// file that the record describes.
void CheckRecord(const ProjectState& p) {
    const ProjectInfo& a = p.Info;
    // The counts come first because the loops below use them as indexes into the size lists.
    RequireCount(a.FileCount, kMaxFiles, "file");
    RequireCount(a.SupportCount, kMaxSupport, "support file");
    RequireCount(a.LinkCount, kMaxLinks, "shortcut");
    RequireSize(a.BuilderSize, "the builder");
    RequireSize(a.MainSize, "the main file");
    RequireSize(a.AgreementSize, "the agreement text");
    for (int32_t i = 1; i <= a.FileCount; ++i)
        RequireSize(p.Files.FileSizes[static_cast<size_t>(i)], "file " + std::to_string(i));
    for (int32_t i = 1; i <= a.SupportCount; ++i)
        RequireSize(p.Support.SupportSizes[static_cast<size_t>(i)], "support file " + std::to_string(i));
}

}  // namespace

std::string PackProject(const ProjectState& project) {
    Writer w;
    w.out.reserve(kEmptyProjectSize + 1024);
    VisitFields(w, project);
    // The move is needed because a member of a local is not moved by a plain return.
    return std::move(w.out);
}

ProjectState UnpackProject(std::string_view bytes) {
    ProjectState p;
    Reader r(bytes);
    VisitFields(r, p);
    // Leftover bytes mean that the data does not have this layout, even if every field could be
    // read.
    if (r.left() != 0)
        throw platform::Error("the record is followed by " + std::to_string(r.left()) + " more bytes");
    CheckRecord(p);
    return p;
}

uint64_t LargestProjectSize() {
    // Counts the texts that VisitFields passes: seven single ones, three lists for links, three
    // for files and two for support files. Each takes two bytes when empty and up to 65,535 more
    // when full. A field added there must be counted here and in kEmptyProjectSize, or the check
    // below no longer describes the record.
    constexpr uint64_t texts = 7 + 3 * kMaxLinks + 3 * kMaxFiles + 2 * kMaxSupport;
    static_assert(texts * 2 + 8 * 4 + 80 + kMaxFiles * 4 + 4000 + kMaxSupport * 4 + 160 == kEmptyProjectSize);
    return kEmptyProjectSize + texts * kMaxTextBytes;
}

}  // namespace setup
