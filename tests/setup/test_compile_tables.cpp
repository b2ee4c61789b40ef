// The tables of package files and shortcuts, and the file lookup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setup/CompileMd.h"
#include "setup/InstallMd.h"
#include "setup/ProjectInfo.h"
#include "setup_fixture.h"

using setup::Project;
namespace CompileMd = setup::CompileMd;

namespace {

// The listed files as "path@position".
std::vector<std::string> Files() {
    std::vector<std::string> out;
    // The tables are one-based: slot 0 is skipped and the walk ends at FileCount, so whatever lies
    // in later slots never shows up in a comparison.
    for (int32_t i = 1; i <= Project.Info.FileCount; ++i)
        out.push_back(Project.Files.FilePaths[static_cast<size_t>(i)] + "@" +
                      Project.Files.FilePlaces[static_cast<size_t>(i)]);
    return out;
}

// The listed shortcuts as "name>target".
std::vector<std::string> Links() {
    std::vector<std::string> out;
    // Bounded by LinkCount and one-based in the same way, so a leftover name beyond the count has
    // to be checked by reading its slot directly.
    for (int32_t i = 1; i <= Project.Info.LinkCount; ++i)
        out.push_back(Project.Info.LinkNames[static_cast<size_t>(i)] + ">" +
                      Project.Info.LinkTargets[static_cast<size_t>(i)]);
    return out;
}

using Strings = std::vector<std::string>;

}  // namespace

class TablesTest : public SetupTest {
protected:
    // AddFile puts every file at "app", so the second and third positions are overwritten here.
    // With three different positions, a deletion that moved the paths but not the positions would
    // be noticed.
    void ThreeFiles() {
        CompileMd::AddFile("/src/a.dll");
        CompileMd::AddFile("/src/b.sys");
        CompileMd::AddFile("/src/c.dat");
        Project.Files.FilePlaces[2] = "sysdrivers/";
        Project.Files.FilePlaces[3] = "appdata/";
    }
};

TEST_F(TablesTest, AddedFilesGoToTheInstallationFolder) {
    EXPECT_TRUE(CompileMd::AddFile("/src/a.dll"));
    EXPECT_TRUE(CompileMd::AddFile("/src/a.dll"));  // the same path twice
    // An empty path is refused and takes no slot, while a repeated path gets a slot of its own:
    // the list below has two entries after three calls.
    EXPECT_FALSE(CompileMd::AddFile(""));
    EXPECT_EQ(Files(), (Strings{"/src/a.dll@app", "/src/a.dll@app"}));
}

TEST_F(TablesTest, APathTheCodePageCannotHoldIsRefused) {
    // These four bytes are valid UTF-8 for a single character, so the refusal comes from the code
    // page and not from broken encoding.
    EXPECT_FALSE(CompileMd::AddFile("/src/\xF0\x9F\x98\x80.dll"));
    EXPECT_FALSE(CompileMd::AddFile("/src/\xFF\xFE"));  // no UTF-8 at all
    EXPECT_TRUE(CompileMd::AddFile("/src/地图.dll"));
    EXPECT_EQ(Files(), (Strings{"/src/地图.dll@app"}));
}

TEST_F(TablesTest, TheThousandAndFirstFileChangesNothing) {
    // ASSERT stops at the first add that fails, so the checks after the loop can rely on a full
    // table. Slot 1000 is itself in use, so the arrays need room for 1001 elements.
    for (int i = 1; i <= 1000; ++i) ASSERT_TRUE(CompileMd::AddFile("/f" + std::to_string(i)));
    EXPECT_FALSE(CompileMd::AddFile("/f1001"));
    EXPECT_EQ(Project.Info.FileCount, 1000);
    EXPECT_EQ(Project.Files.FilePaths[1000], "/f1000");
}

TEST_F(TablesTest, DeletingAFileMovesTheLaterOnesUpWithTheirPositions) {
    struct Case {
        const char* name;
        std::vector<std::string> remove;
        Strings left;
    };
    // Removing the first of three moves b.sys from slot 2 to 1 and c.dat from 3 to 2, each with
    // its position, and leaves slot 3 free. The last case takes away the end, then the front, then
    // the only entry, so it also passes through a table of one.
    const Case cases[] = {
        {"the first", {"/src/a.dll"}, {"/src/b.sys@sysdrivers/", "/src/c.dat@appdata/"}},
        {"the middle", {"/src/b.sys"}, {"/src/a.dll@app", "/src/c.dat@appdata/"}},
        {"the last", {"/src/c.dat"}, {"/src/a.dll@app", "/src/b.sys@sysdrivers/"}},
        {"one not listed", {"/src/x"}, {"/src/a.dll@app", "/src/b.sys@sysdrivers/", "/src/c.dat@appdata/"}},
        {"one differing in case", {"/SRC/A.DLL"}, {"/src/a.dll@app", "/src/b.sys@sysdrivers/", "/src/c.dat@appdata/"}},
        {"all", {"/src/c.dat", "/src/a.dll", "/src/b.sys"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Project is shared by all the cases, so without this reset the files left by one case
        // would be counted in the next.
        Project = setup::ProjectState{};
        ThreeFiles();
        for (const std::string& p : c.remove) CompileMd::DelFile(p);
        EXPECT_EQ(Files(), c.left);
        // The places left free are empty again.
        EXPECT_EQ(Project.Files.FilePaths[static_cast<size_t>(Project.Info.FileCount) + 1], "");
        // The slot right after the new count is the one to look at: slot 3 after one removal, slot
        // 1 when all are gone, and the never used slot 4 when nothing matched.
        EXPECT_EQ(Project.Files.FilePlaces[static_cast<size_t>(Project.Info.FileCount) + 1], "");
    }
}

TEST_F(TablesTest, OnlyTheFirstOfTwoEqualPathsGoes) {
    CompileMd::AddFile("/src/a");
    CompileMd::AddFile("/src/b");
    CompileMd::AddFile("/src/a");
    // The two equal paths can only be told apart by position. Marking the third entry shows that
    // it is the survivor, and that it moved from slot 3 to slot 2.
    Project.Files.FilePlaces[3] = "appsecond/";
    CompileMd::DelFile("/src/a");
    EXPECT_EQ(Files(), (Strings{"/src/b@app", "/src/a@appsecond/"}));
}

TEST_F(TablesTest, TheOnlyFileGoesOnlyWhenItIsTheOneNamed) {
    CompileMd::AddFile("/src/a");
    // A table of one entry still compares the path before removing it. DelLinkEntry, which goes by
    // index, behaves differently with a single entry.
    CompileMd::DelFile("/src/b");
    EXPECT_EQ(Files(), (Strings{"/src/a@app"}));
    CompileMd::DelFile("/src/a");
    EXPECT_EQ(Files(), Strings{});
    EXPECT_EQ(Project.Files.FilePaths[1], "");
    CompileMd::DelFile("/src/a");  // an empty table stays empty
    EXPECT_EQ(Project.Info.FileCount, 0);
}

TEST_F(TablesTest, DeletedFilesKeepTheirSizesForTheNextBuild) {
    ThreeFiles();
    Project.Files.FileSizes[1] = 10;
    Project.Files.FileSizes[2] = 20;
    CompileMd::DelFile("/src/a.dll");
    // Only paths and positions move up. After the deletion b.sys is in slot 1, but FileSizes[1]
    // still holds the 10 set while a.dll was there, so sizes must not be matched to paths by index
    // at this point.
    EXPECT_EQ(Project.Files.FileSizes[1], 10);
    EXPECT_EQ(Project.Files.FileSizes[2], 20);
}

TEST_F(TablesTest, FindFileIndexComparesExactly) {
    ThreeFiles();
    CompileMd::AddFile("/src/b.sys");
    // b.sys is now in slots 2 and 4, and the lowest index is returned. Because the tables are
    // one-based, 0 is free to mean "not found".
    EXPECT_EQ(setup::InstallMd::FindFileIndex("/src/b.sys"), 2);
    EXPECT_EQ(setup::InstallMd::FindFileIndex("/src/B.sys"), 0);
    // Unused slots hold empty strings, yet an empty path must not match one of them.
    EXPECT_EQ(setup::InstallMd::FindFileIndex(""), 0);
    // Stale paths beyond the count are not found.
    Project.Files.FilePaths[9] = "/stale";
    EXPECT_EQ(setup::InstallMd::FindFileIndex("/stale"), 0);
}

TEST_F(TablesTest, ShortcutsAreAddedEditedAndRemoved) {
    // The target comes first and the name second, the reverse of the "name>target" order that
    // Links() prints.
    EXPECT_TRUE(CompileMd::AddLinkEntry("/src/a", "A"));
    EXPECT_TRUE(CompileMd::AddLinkEntry("/src/b", "B"));
    EXPECT_TRUE(CompileMd::AddLinkEntry("/src/c", "C"));
    EXPECT_FALSE(CompileMd::AddLinkEntry("", "D"));
    EXPECT_FALSE(CompileMd::AddLinkEntry("/src/d", ""));
    EXPECT_EQ(Links(), (Strings{"A>/src/a", "B>/src/b", "C>/src/c"}));

    EXPECT_TRUE(CompileMd::EditLinkEntry(2, "/src/bb", "BB"));
    // Each refused edit must leave both the name and the target alone. The second of these calls
    // has a valid index and name and fails only for its empty target.
    EXPECT_FALSE(CompileMd::EditLinkEntry(0, "/src/x", "X"));
    EXPECT_FALSE(CompileMd::EditLinkEntry(2, "", "X"));
    EXPECT_FALSE(CompileMd::EditLinkEntry(4, "/src/x", "X"));  // beyond the list
    EXPECT_EQ(Links(), (Strings{"A>/src/a", "BB>/src/bb", "C>/src/c"}));

    // Removing the middle of three moves C from slot 3 to slot 2, and slot 3 must then be blank in
    // both tables.
    CompileMd::DelLinkEntry(2);
    EXPECT_EQ(Links(), (Strings{"A>/src/a", "C>/src/c"}));
    EXPECT_EQ(Project.Info.LinkNames[3], "");
    EXPECT_EQ(Project.Info.LinkTargets[3], "");
    CompileMd::DelLinkEntry(0);
    CompileMd::DelLinkEntry(-1);
    CompileMd::DelLinkEntry(3);  // beyond the list: the last one stays
    EXPECT_EQ(Links(), (Strings{"A>/src/a", "C>/src/c"}));
    CompileMd::DelLinkEntry(1);
    EXPECT_EQ(Links(), (Strings{"C>/src/c"}));
    // Zero is ignored even with one shortcut left, whereas an index past the end is not, as the
    // call with 7 shows. A caller that passes an unchecked index can therefore lose the only
    // entry.
    CompileMd::DelLinkEntry(0);
    EXPECT_EQ(Links(), (Strings{"C>/src/c"}));
    CompileMd::DelLinkEntry(7);  // the only shortcut goes whichever index names it
    EXPECT_EQ(Links(), Strings{});
    EXPECT_EQ(Project.Info.LinkNames[1], "");
    CompileMd::DelLinkEntry(1);  // an empty list stays empty
    EXPECT_EQ(Project.Info.LinkCount, 0);
}

TEST_F(TablesTest, TheTwentyFirstShortcutChangesNothing) {
    // All twenty share one target, so equal targets are accepted and only the limit can cause the
    // refusal that follows.
    for (int i = 1; i <= 20; ++i) ASSERT_TRUE(CompileMd::AddLinkEntry("/t", "L" + std::to_string(i)));
    EXPECT_FALSE(CompileMd::AddLinkEntry("/t", "L21"));
    EXPECT_EQ(Project.Info.LinkCount, 20);
    EXPECT_EQ(Project.Info.LinkNames[20], "L20");
}

TEST_F(TablesTest, AShortcutNameMustBeAPlainName) {
    // A shortcut's name becomes a file name in the group's folder, so separators of both kinds,
    // the two dot names and control characters are refused.
    for (const char* bad : {"a/b", "a\\b", "..", ".", "tab\there"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(CompileMd::AddLinkEntry("/src/a", bad));
    }
    // The name is fine here; it is the target that the code page cannot hold.
    EXPECT_FALSE(CompileMd::AddLinkEntry("/src/\xF0\x9F\x98\x80", "Emoji target"));
    EXPECT_TRUE(CompileMd::AddLinkEntry("/src/a", "地图 编辑器"));
    // Editing applies the same rule to names as adding does, and the refused edit leaves entry 1
    // as it was.
    EXPECT_FALSE(CompileMd::EditLinkEntry(1, "/src/a", "../up"));
    EXPECT_EQ(Links(), (Strings{"地图 编辑器>/src/a"}));
}
