// The project record: its byte format, a whole round trip, and damaged
// record files refused with the project state kept.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/files.h"
#include "setup/CompileMd.h"
#include "setup/InstallMd.h"
#include "setup/MAP_filecon.h"
#include "setup/ProjectInfo.h"
#include "setup_fixture.h"

using setup::Project;
using setup::ProjectState;
namespace InstallMd = setup::InstallMd;

namespace {

// Offsets of some fields in a record whose texts are all empty.
constexpr size_t kMainFileAt = 20;
// An empty text is just its two-byte count, so this number follows 2 bytes after kMainFileAt. A
// text with content pushes all later fields back by its length, so these offsets hold only while
// the texts before them are empty.
constexpr size_t kMainSizeAt = 22;
constexpr size_t kAgreementSizeAt = 28;
constexpr size_t kSupportCountAt = 32;
constexpr size_t kFileCountAt = 36;
constexpr size_t kLinkCountAt = 42;
// After the link count come 60 empty texts (names, targets and associations of 20 links) and 80
// reserved bytes: 46 + 120 + 80 = 246.
constexpr size_t kFileListAt = 246;
constexpr size_t kFileSizesAt = kFileListAt + 4000;
// The file part takes 14000 bytes when its texts are empty: 4000 for paths and places, 4000 for
// sizes, 2000 for spare names and 4000 reserved.
constexpr size_t kSupportListAt = kFileListAt + 14000;
constexpr size_t kSupportSizesAt = kSupportListAt + 80;

std::string le32(int32_t v) {
    // Unsigned shifts give the plain bit pattern of negative values too: -2 becomes FE FF FF FF.
    const auto u = static_cast<uint32_t>(v);
    return std::string{static_cast<char>(u & 0xFF), static_cast<char>(u >> 8 & 0xFF), static_cast<char>(u >> 16 & 0xFF),
                       static_cast<char>(u >> 24)};
}

// Overwrites in place, so the record keeps its length. At least four bytes must stand from `at`
// onwards, or the replacement would lengthen the string.
void poke32(std::string& bytes, size_t at, int32_t v) { bytes.replace(at, 4, le32(v)); }

// Every field holds a value of its own, the spare and reserved ones included.
ProjectState EveryFieldSet() {
    ProjectState p;
    auto& a = p.Info;
    // Negative on purpose: the sign check on the main and agreement sizes does not extend to this
    // spare number.
    a.SpareL1 = -7;
    a.SpareS1 = "spare one";
    a.SpareS2 = "备用二";
    a.BuilderFile = "/opt/builder/Pakvell";
    a.SpareS3 = "spare three";
    a.BuilderSize = 11382256;
    a.SpareL2 = 0x7FFFFFFF;
    a.MainFile = "/src/地图/App.exe";
    a.MainSize = 4096;
    a.AgreementFile = "/src/license.txt";
    a.AgreementSize = 77;
    // The three counts stand at their upper limits, 40, 1000 and 20. One more of each is refused
    // in the damaged-record test.
    a.SupportCount = 40;
    a.FileCount = 1000;
    a.GroupName = "地图软件";
    a.LinkCount = 20;
    // Lists are numbered from 1 and slot 0 is left at its default, whereas the reserved byte
    // blocks below are filled from 0.
    for (size_t i = 1; i <= 20; ++i) {
        a.LinkNames[i] = "快捷" + std::to_string(i);
        a.LinkTargets[i] = "/src/t" + std::to_string(i);
        a.Assoc[i] = "assoc" + std::to_string(i);
    }
    for (size_t i = 0; i < a.ReservedP.size(); ++i) a.ReservedP[i] = static_cast<uint8_t>(i + 1);
    for (size_t i = 1; i <= 1000; ++i) {
        p.Files.FilePaths[i] = "/src/f" + std::to_string(i);
        p.Files.FilePlaces[i] = i % 2 ? "appdata/" : "sysdrivers/";
        p.Files.FileSizes[i] = static_cast<int32_t>(i * 3);
        p.Files.SpareNames[i] = "n" + std::to_string(i);
    }
    // The product wraps at 256, so index 37 holds 259 - 256 = 3. Neighbouring bytes differ, which
    // makes a shifted block show up.
    for (size_t i = 0; i < p.Files.ReservedF.size(); ++i) p.Files.ReservedF[i] = static_cast<uint8_t>(i * 7);
    for (size_t i = 1; i <= 40; ++i) {
        p.Support.SupportPaths[i] = "/opt/builder/Support/s" + std::to_string(i) + ".so";
        p.Support.SupportSizes[i] = static_cast<int32_t>(i * 1000);
        p.Support.SpareSupport[i] = "x" + std::to_string(i);
    }
    for (size_t i = 0; i < p.Support.ReservedS.size(); ++i) p.Support.ReservedS[i] = static_cast<uint8_t>(255 - i);
    return p;
}

// A project that differs from the empty one in a few fields, to tell whether
// a failed read left it alone.
ProjectState Sentinel() {
    ProjectState p;
    p.Info.MainFile = "/keep/Main.exe";
    p.Info.FileCount = 1;
    p.Files.FilePaths[1] = "/keep/data.bin";
    p.Files.FilePlaces[1] = "app";
    p.Info.Assoc[1] = "kvo";
    return p;
}

}  // namespace

// The tests share the global setup::Project: WriteInfo stores it in a file and ReadInfo replaces
// it from one. Both answer "ready" on success and an empty string on failure, and a failed read
// must leave Project as it was.
class ProjectRecordTest : public SetupTest {};

TEST_F(ProjectRecordTest, EmptyProjectIsTheBareRecord) {
    const std::string path = at("empty.istp");
    ASSERT_EQ(InstallMd::WriteInfo(path), "ready");
    const std::string bytes = read(path);
    ASSERT_EQ(bytes.size(), 14726u);
    // Every text count and number is zero, every reserved byte too.
    EXPECT_EQ(bytes, std::string(14726, '\0'));
    EXPECT_EQ(setup::PackProject(ProjectState{}), bytes);

    // Starting from a filled project shows that reading an empty record clears the old fields
    // rather than leaving them.
    Project = Sentinel();
    ASSERT_EQ(InstallMd::ReadInfo(path), "ready");
    EXPECT_EQ(Project, ProjectState{});
}

TEST_F(ProjectRecordTest, TextsAreCountedInCodePageBytesWhereTheyStand) {
    struct Case {
        const char* name;
        std::function<void(ProjectState&)> fill;
        size_t size;
        size_t countAt;
        std::string stored;  // the bytes after the count
    };
    // Each size is 14726 plus the stored bytes. The path with two Chinese characters has 11
    // characters but 13 bytes, hence 14739.
    const Case cases[] = {
        {"main file", [](ProjectState& p) { p.Info.MainFile = "/src/App.exe"; }, 14738, kMainFileAt, "/src/App.exe"},
        // Two Chinese characters take two bytes each in the code page.
        {"two Chinese characters", [](ProjectState& p) { p.Info.MainFile = "/src/地图.exe"; }, 14739, kMainFileAt,
         "/src/\xB5\xD8\xCD\xBC.exe"},
        {"first package file", [](ProjectState& p) { p.Files.FilePaths[1] = "/a"; }, 14728, kFileListAt, "/a"},
        {"first support file", [](ProjectState& p) { p.Support.SupportPaths[1] = "/s"; }, 14728, kSupportListAt, "/s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectState p;
        c.fill(p);
        Project = p;
        const std::string path = at("sized.istp");
        ASSERT_EQ(InstallMd::WriteInfo(path), "ready");
        const std::string bytes = read(path);
        ASSERT_EQ(bytes.size(), c.size);
        const size_t n = c.stored.size();
        // The count is two bytes, low byte first. These texts are shorter than 256 bytes, so the
        // high byte must be zero.
        EXPECT_EQ(static_cast<uint8_t>(bytes[c.countAt]), n);
        EXPECT_EQ(bytes[c.countAt + 1], '\0');
        EXPECT_EQ(bytes.substr(c.countAt + 2, n), c.stored);
        // Every other byte is where an empty project has it.
        std::string rest = bytes;
        // Taking out the count and the text leaves the 14726 - 2 other bytes of an empty record,
        // which must all still be zero.
        rest.erase(c.countAt, 2 + n);
        EXPECT_EQ(rest, std::string(14724, '\0'));
    }
}

TEST_F(ProjectRecordTest, NumbersStandLittleEndianAtTheirOffsets) {
    ProjectState p;
    p.Info.MainSize = 0x01020304;
    p.Info.AgreementSize = 5;
    p.Info.SupportCount = 2;
    p.Info.FileCount = 3;
    p.Info.LinkCount = 4;
    // Comes to 2147483647, the largest size that is not negative.
    p.Files.FileSizes[1] = -1 & 0x7FFFFFFF;
    p.Files.FileSizes[1000] = 9;
    p.Support.SupportSizes[40] = 0x0A0B0C0D;
    p.Info.ReservedP[79] = 0xEE;
    p.Files.ReservedF[3999] = 0xDD;
    p.Support.ReservedS[159] = 0xCC;
    std::string want(14726, '\0');
    // Written low byte first, so the file holds 04 03 02 01 here.
    poke32(want, kMainSizeAt, 0x01020304);
    poke32(want, kAgreementSizeAt, 5);
    poke32(want, kSupportCountAt, 2);
    poke32(want, kFileCountAt, 3);
    poke32(want, kLinkCountAt, 4);
    poke32(want, kFileSizesAt, 0x7FFFFFFF);
    // File 1000 is the last of a list numbered from 1, so it lies 999 four-byte steps after the
    // first.
    poke32(want, kFileSizesAt + 999 * 4, 9);
    poke32(want, kSupportSizesAt + 39 * 4, 0x0A0B0C0D);
    // The last reserved byte of a part lies directly before the next part, so this and the two
    // lines below also fix where the parts end.
    want[kFileListAt - 1] = '\xEE';
    want[kSupportListAt - 1] = '\xDD';
    want[14725] = '\xCC';
    EXPECT_EQ(setup::PackProject(p), want);
}

TEST_F(ProjectRecordTest, EveryFieldSurvivesWriteAndRead) {
    const ProjectState full = EveryFieldSet();
    Project = full;
    const std::string path = at("full.istp");
    ASSERT_EQ(InstallMd::WriteInfo(path), "ready");
    // Cleared so that equality below can come only from what the file held.
    Project = ProjectState{};
    ASSERT_EQ(InstallMd::ReadInfo(path), "ready");
    EXPECT_EQ(Project, full);
    EXPECT_TRUE(messages.empty());
    // What was read writes the same bytes again.
    EXPECT_EQ(setup::PackProject(Project), read(path));
}

TEST_F(ProjectRecordTest, WritingReplacesALongerFileWhole) {
    const std::string path = at("over.istp");
    Project = EveryFieldSet();
    // The full record is longer than the empty one. If the second write left its tail behind, the
    // read would refuse the file for its surplus bytes.
    ASSERT_EQ(InstallMd::WriteInfo(path), "ready");
    Project = ProjectState{};
    ASSERT_EQ(InstallMd::WriteInfo(path), "ready");
    EXPECT_EQ(read(path).size(), 14726u);
    Project = Sentinel();
    ASSERT_EQ(InstallMd::ReadInfo(path), "ready");
    EXPECT_EQ(Project, ProjectState{});
}

TEST_F(ProjectRecordTest, AFailedWriteLeavesTheOldFile) {
    const std::string path = at("old.istp");
    write(path, "old bytes");
    // The code page cannot hold this character: stored, it would become "?".
    Project.Info.MainFile = "/src/\xF0\x9F\x98\x80.exe";
    // The text is refused before the file is touched; a write that opened the file first would
    // already have destroyed the old bytes.
    EXPECT_EQ(InstallMd::WriteInfo(path), "");
    EXPECT_EQ(read(path), "old bytes");
    // Cleared so that the missing folder is the only cause of the next failure.
    Project = ProjectState{};
    EXPECT_EQ(InstallMd::WriteInfo(at("no/such/folder/x.istp")), "");
    EXPECT_FALSE(platform::files::exists(at("no/such/folder/x.istp")));
}

TEST_F(ProjectRecordTest, WriteInfoFileWritesIntoTheBuilderFolder) {
    Project.Info.MainFile = "/src/App.exe";
    const std::string path = setup::CompileMd::WriteInfoFile();
    EXPECT_EQ(path, setup::MAP_filecon().App_path() + "InfoFileNow.INstp");
    EXPECT_EQ(read(path).size(), 14738u);
    // The record lies in the builder's own folder rather than in the test's, so it is removed by
    // hand.
    platform::files::delete_file(path);
}

TEST_F(ProjectRecordTest, MissingFileChangesNothingAndSaysNothing) {
    Project = Sentinel();
    // A missing file fails without a message; a file that exists but cannot be read as a record
    // gives one.
    EXPECT_EQ(InstallMd::ReadInfo(at("missing.istp")), "");
    // A pattern names no file here, whatever it would match.
    write(at("real.istp"), std::string(14726, '\0'));
    EXPECT_EQ(InstallMd::ReadInfo(at("*.istp")), "");
    EXPECT_EQ(Project, Sentinel());
    EXPECT_TRUE(messages.empty());
}

TEST_F(ProjectRecordTest, DamagedRecordsAreRefusedWithTheStateKept) {
    const std::string empty(14726, '\0');
    struct Case {
        const char* name;
        std::function<std::string()> bytes;
    };
    const auto poked = [&](size_t at, int32_t v) {
        // The returned function is called after this one has ended, so it copies `at` and `v`
        // instead of referring to them.
        return [=] {
            std::string b = empty;
            poke32(b, at, v);
            return b;
        };
    };
    // The rows cover wrong lengths first, then counts outside their limits, negative sizes, and
    // last a text that cannot be decoded.
    const Case cases[] = {
        {"no bytes", [] { return std::string(); }},
        {"one byte short", [&] { return empty.substr(0, 14725); }},
        {"cut inside a text", [&] {
             std::string b = empty;
             b[kMainFileAt] = 10;  // a main file of 10 bytes of which only 4 are there
             // Cuts the file to 20 + 2 + 4 = 26 bytes.
             b.resize(kMainFileAt + 2 + 4);
             return b;
         }},
        {"a text longer than the file", [&] {
             std::string b = empty;
             // Both count bytes are FF, which announces 65535 bytes, far more than the file has.
             // Taken as a signed number it would be -1 and could slip past a test for too large.
             b[kMainFileAt] = '\xFF';
             b[kMainFileAt + 1] = '\xFF';
             return b;
         }},
        {"one byte too many", [&] { return empty + "x"; }},
        {"1001 files", poked(kFileCountAt, 1001)},
        {"a negative file count", poked(kFileCountAt, -1)},
        {"41 support files", poked(kSupportCountAt, 41)},
        {"a negative support count", poked(kSupportCountAt, INT32_MIN)},
        {"21 shortcuts", poked(kLinkCountAt, 21)},
        {"a negative shortcut count", poked(kLinkCountAt, -3)},
        {"a negative main size", poked(kMainSizeAt, -1)},
        {"a negative agreement size", poked(kAgreementSizeAt, -5)},
        {"a negative size of a listed file", [&] {
             std::string b = empty;
             // The count has to list the file, because sizes beyond the count are not checked.
             poke32(b, kFileCountAt, 1);
             poke32(b, kFileSizesAt, -2);
             return b;
         }},
        {"a negative size of a listed support file", [&] {
             std::string b = empty;
             poke32(b, kSupportCountAt, 2);
             // Four bytes on is support file 2, so a check that stops after the first entry would
             // miss it.
             poke32(b, kSupportSizesAt + 4, -2);
             return b;
         }},
        {"a text outside the code page", [&] {
             std::string b = empty;
             b[kMainFileAt] = 2;
             // Count and inserted bytes agree, so the record has a consistent length of 14728 and
             // only the decoding can fail.
             b.insert(kMainFileAt + 2, "\x81\x20");  // a lead byte without its trail byte
             return b;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = at("damaged.istp");
        const std::string bytes = c.bytes();
        write(path, bytes);
        // Set anew for each row, so a state spoilt by one row cannot affect the next.
        Project = Sentinel();
        messages.clear();
        EXPECT_EQ(InstallMd::ReadInfo(path), "");
        EXPECT_EQ(Project, Sentinel());
        ASSERT_EQ(messages.size(), 1u);
        // The message names the file without its folder.
        EXPECT_EQ(messages[0], "文件正在使用或文件错误:damaged.istp");
        EXPECT_EQ(read(path), bytes);
    }
}

TEST_F(ProjectRecordTest, StaleSizesBeyondTheCountsAreNoDamage) {
    std::string b(14726, '\0');
    poke32(b, kFileCountAt, 1);
    poke32(b, kFileSizesAt + 4, -1);  // file 2 is not listed
    poke32(b, kSupportSizesAt, -1);   // nor is support file 1
    write(at("stale.istp"), b);
    EXPECT_EQ(InstallMd::ReadInfo(at("stale.istp")), "ready");
    // The unlisted size is kept as it was read, not reset to zero, so packing the project gives
    // the same bytes again.
    EXPECT_EQ(Project.Files.FileSizes[2], -1);
    EXPECT_EQ(setup::PackProject(Project), b);
}

TEST_F(ProjectRecordTest, AFolderIsNoRecord) {
    Project = Sentinel();
    // A folder exists, so it is reported with a message like a damaged record instead of being
    // passed over in silence like a missing file.
    EXPECT_EQ(InstallMd::ReadInfo(dir()), "");
    EXPECT_EQ(Project, Sentinel());
    EXPECT_EQ(messages.size(), 1u);
}
