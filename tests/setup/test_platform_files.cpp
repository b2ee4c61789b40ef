// The file services the setup program needs of the platform layer: byte
// ranges, whole-file writes with a mode, folder chains and trees, free space.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "platform/error.h"
#include "platform/files.h"
#include "setup_fixture.h"

namespace files = platform::files;

// These tests pin down how the file services report trouble as well as what they do. Reads, sizes
// and whole-file writes throw platform::Error, while the calls that make or remove a single folder
// or a chain answer false. The files they work on are made inside the fixture's folder through
// at() and write().
class PlatformFilesTest : public SetupTest {};

TEST_F(PlatformFilesTest, ByteRangesLieWhollyInsideTheFile) {
    write(at("ten"), "0123456789");
    struct Case {
        uint64_t offset;
        uint64_t count;
        const char* bytes;  // nullptr: refused
    };
    // The file has 10 bytes, so an empty range may start at 10, its very end, but not at 11. The
    // last three rows overflow 64 bits: 1 + UINT64_MAX wraps to 0 and UINT64_MAX - 2 + 5 wraps to
    // 2, both of which would pass a plain test of offset + count against the size.
    const Case cases[] = {
        {0, 10, "0123456789"},
        {7, 3, "789"},
        {10, 0, ""},
        {0, 0, ""},
        {7, 4, nullptr},
        {11, 0, nullptr},
        {UINT64_MAX, 1, nullptr},
        {1, UINT64_MAX, nullptr},  // offset + count wraps round
        {UINT64_MAX - 2, 5, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + "+" + std::to_string(c.count));
        if (c.bytes)
            EXPECT_EQ(files::read_range(at("ten"), c.offset, c.count), c.bytes);
        else
            EXPECT_THROW(files::read_range(at("ten"), c.offset, c.count), platform::Error);
    }
    // Asking for no bytes does not skip the check of the path: a missing file and a folder are
    // refused even for an empty range.
    EXPECT_THROW(files::read_range(at("missing"), 0, 0), platform::Error);
    EXPECT_THROW(files::read_range(dir(), 0, 0), platform::Error);
    EXPECT_EQ(files::file_size(at("ten")), 10u);
    EXPECT_THROW(files::file_size(dir()), platform::Error);
    EXPECT_EQ(files::read_file(at("ten")), "0123456789");
    // A pipe is no file: refused at once, not waited on.
    ASSERT_EQ(::mkfifo(at("pipe").c_str(), 0600), 0);
    EXPECT_THROW(files::read_file(at("pipe")), platform::Error);
    EXPECT_THROW(files::read_range(at("pipe"), 0, 0), platform::Error);
}

TEST_F(PlatformFilesTest, ARangeBeyondFourGigabytesIsReadAtItsOffset) {
    const std::string big = at("sparse");
    write(big, "");
    // This is 4294967301. An offset cut to 32 bits would become 5 and read zeros from the hole
    // instead of the tail.
    const uint64_t at_offset = (uint64_t{1} << 32) + 5;
    // Growing the file by truncate leaves a hole that reads as zeros, so the test need not write
    // four gigabytes.
    ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(at_offset)), 0);
    {
        // Append mode puts the tail at the current end, which is at_offset. The block closes the
        // stream, so the bytes are in the file before its size is asked.
        std::ofstream out(big, std::ios::binary | std::ios::app);
        out << "tail";
    }
    EXPECT_EQ(files::file_size(big), at_offset + 4);
    EXPECT_EQ(files::read_range(big, at_offset, 4), "tail");
    // The range straddles the end of the hole: two zero bytes, then the first byte of the tail.
    // The length 3 is given because a plain literal would end at its first zero.
    EXPECT_EQ(files::read_range(big, at_offset - 2, 3), std::string("\0\0t", 3));
    ::unlink(big.c_str());
}

TEST_F(PlatformFilesTest, AWholeFileWriteSetsTheModeAndReplacesTheOldContent) {
    const std::string p = at("prog");
    // The old text has 25 bytes and the mode is 0600, so a write that does not cut the file leaves
    // old bytes after "new", and a mode applied only on creation stays 0600.
    write(p, "an old and longer content");
    ::chmod(p.c_str(), 0600);
    files::write_file_with_mode(p, "new", 0755);
    EXPECT_EQ(read(p), "new");
    EXPECT_EQ(files::file_mode(p), 0755u);
    files::write_file_with_mode(at("fresh"), "x", 0640);
    EXPECT_EQ(files::file_mode(at("fresh")), 0640u);
    EXPECT_THROW(files::write_file_with_mode(at("no/folder/x"), "x", 0644), platform::Error);
}

TEST_F(PlatformFilesTest, FolderChainsAndEmptyFolders) {
    // A closing slash is accepted and the missing parents are made on the way, unlike
    // create_folder below, which makes one level.
    EXPECT_TRUE(files::create_folder_chain(at("a/b/c/")));
    EXPECT_TRUE(files::is_folder(at("a/b/c")));
    EXPECT_TRUE(files::create_folder_chain(at("a/b/c")));  // there already
    write(at("f"), "x");
    // "f" is a regular file, so the chain cannot pass through it.
    EXPECT_FALSE(files::create_folder_chain(at("f/g")));
    EXPECT_FALSE(files::create_folder(at("x/y")));  // one level only
    EXPECT_FALSE(files::remove_empty_folder(at("a/b")));  // not empty
    EXPECT_TRUE(files::remove_empty_folder(at("a/b/c")));
    EXPECT_TRUE(files::remove_empty_folder(at("a/b/c")));  // gone already
    // Removing c left its parent in place although that is now empty: a removal does not climb
    // upwards.
    EXPECT_TRUE(files::is_folder(at("a/b")));
}

TEST_F(PlatformFilesTest, PlainTestsTakeNoPatterns) {
    write(at("a.txt"), "x");
    EXPECT_TRUE(files::exists(at("a.txt")));
    EXPECT_TRUE(files::is_regular_file(at("a.txt")));
    // "a.txt" would match both patterns, so a true answer here could only come from expanding
    // them.
    EXPECT_FALSE(files::exists(at("*.txt")));
    EXPECT_FALSE(files::exists(at("?.txt")));
    EXPECT_FALSE(files::is_folder(at("a.txt")));
    EXPECT_TRUE(files::is_folder(dir()));
    EXPECT_FALSE(files::exists(""));
}

TEST_F(PlatformFilesTest, FreeSpaceOfAPathStillToBeMade) {
    const uint64_t here = files::free_disk_space(dir());
    const uint64_t deep = files::free_disk_space_for(at("not/yet/made/App/"));
    // The same file system, asked a moment apart.
    EXPECT_NEAR(static_cast<double>(deep), static_cast<double>(here), 64.0 * 1024 * 1024);
    // No folder named in these two paths is expected to exist, which leaves only the root or the
    // working folder to measure.
    EXPECT_GT(files::free_disk_space_for("/no/such/folder/anywhere"), 0u);
    EXPECT_GT(files::free_disk_space_for("relative/missing"), 0u);
}

TEST_F(PlatformFilesTest, DeleteTreeNeverFollowsALink) {
    files::create_folder_chain(at("outside/d"));
    write(at("outside/d/keep"), "k");
    files::create_folder_chain(at("tree/x/y"));
    write(at("tree/x/y/f"), "f");
    ASSERT_EQ(::symlink(at("outside").c_str(), at("tree/x/dirlink").c_str()), 0);
    ASSERT_EQ(::symlink(at("outside/d/keep").c_str(), at("tree/filelink").c_str()), 0);
    // A link to nothing looks absent to a test that follows links. Skipped for that reason, it
    // would keep the tree from becoming empty and from being removed.
    ASSERT_EQ(::symlink(at("nowhere").c_str(), at("tree/dangling").c_str()), 0);
    EXPECT_TRUE(files::delete_tree(at("tree")));
    EXPECT_FALSE(files::exists(at("tree")));
    EXPECT_EQ(read(at("outside/d/keep")), "k");
    // An empty path is an error, whereas a path with nothing at it counts as success.
    EXPECT_THROW(files::delete_tree(""), platform::Error);
    EXPECT_TRUE(files::delete_tree(at("tree")));  // nothing there: nothing left
}
