// The setup build of MAP_filecon: existence, folders, paths, copying, the
// uninstall entry and the file type, and the plain-name check guarding them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/error.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "setup/MAP_filecon.h"
#include "setup/PlainName.h"
#include "setup_fixture.h"

using setup::MAP_filecon;
namespace reg = platform::registry;
using reg::Root;

namespace {

// Joins the setup's uninstall key and a program name with one backslash. The name goes in as it
// is, so Uninstall("") yields the parent key with a bare backslash behind it.
std::string Uninstall(const std::string& name) { return std::string(setup::kUninstallKey) + "\\" + name; }

// Hands back an optional so that a value that is absent stays distinct from one that is empty:
// EXPECT_FALSE(Text(...)) below asserts absence, while a comparison with a string fails if the
// value is not there.
std::optional<std::string> Text(Root root, const std::string& key, const std::string& name) {
    return reg::get_text(root, key, name);
}

}  // namespace

class FileconTest : public SetupTest {
protected:
    // The base fixture is set up first, then the files behind both roots are deleted. Tests that
    // compare a whole snapshot or list the top-level keys rely on this, as with the subkey list
    // that must hold "kvo FILE" alone.
    void SetUp() override {
        SetupTest::SetUp();
        // Registry roots of their own for each case.
        for (Root r : {Root::ClassesRoot, Root::LocalMachine}) platform::files::delete_file(reg::root_file(r));
    }
    MAP_filecon fc;
};

TEST_F(FileconTest, FILExitTellsFilesFromFoldersAndFailures) {
    using std::string_literals::operator""s;
    write(at("notes.txt"), "x");
    platform::files::create_folder(at("sub"));
    struct Case {
        std::string path;
        int32_t result;
    };
    // Results: 1 is a file, 2 a folder, 0 nothing found, 3 a name that cannot be looked up because
    // of its NUL. The last part of the path may be a pattern, so "*.txt" finds notes.txt and gives
    // 1, and "s?b" finds sub and gives 2. The s suffix keeps the bytes after the NUL; a plain
    // literal would be cut to "bad", which is simply missing and would give 0.
    const Case cases[] = {
        {at("notes.txt"), 1},
        {at("sub"), 2},
        {at("sub/"), 0},  // a trailing separator finds nothing
        {at("missing"), 0},
        {"", 0},
        {at("*.txt"), 1},
        {at("*.doc"), 0},
        {at("s?b"), 2},
        {at("bad\0name"s), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(fc.FILExit(c.path), c.result);
    }
}

TEST_F(FileconTest, TheSystemFolderEndsInASeparator) {
    // The call comes before the folder check because the folder has to exist once the path has
    // been handed out. The closing separator lets a caller append a file name directly.
    const std::string sys = fc.getSYSpath();
    EXPECT_EQ(sys, platform::files::platform_root() + "/system/");
    EXPECT_TRUE(platform::files::is_folder(sys));
}

TEST_F(FileconTest, TheSystemFolderFailsLoudlyWhenItCannotBeMade) {
    // Copied into a string at once, since setenv may invalidate the pointer getenv returned. The
    // variable has to be set here: a string cannot be built from a null pointer.
    const std::string old = std::getenv("TERRAVOSS_ROOT");
    write(at("plainfile"), "x");
    setenv("TERRAVOSS_ROOT", at("plainfile").c_str(), 1);  // no folder can be made below a file
    // EXPECT rather than ASSERT, so a failure still reaches the line that restores the variable.
    // Otherwise whatever runs later in this process would have a plain file as its root.
    EXPECT_THROW(fc.getSYSpath(), platform::Error);
    setenv("TERRAVOSS_ROOT", old.c_str(), 1);
}

TEST_F(FileconTest, STRterminAndGetFilePath) {
    using std::string_literals::operator""s;
    EXPECT_EQ(fc.STRtermin("abc"), "abc");
    // The text ends at its first NUL, wherever that is: a leading NUL leaves nothing, and the five
    // bytes "ab\0c\0" leave "ab".
    EXPECT_EQ(fc.STRtermin("\0abc"s), "");
    EXPECT_EQ(fc.STRtermin("ab\0c\0"s), "ab");
    // The path part runs up to and including the last slash, so a text ending in a slash comes
    // back whole and one without a slash gives an empty path. GetFileShortN returns the rest
    // behind that slash.
    EXPECT_EQ(fc.GetFilePath("/A/b.exe"), "/A/");
    EXPECT_EQ(fc.GetFilePath("b.exe"), "");
    EXPECT_EQ(fc.GetFilePath("/A/"), "/A/");
    EXPECT_EQ(fc.GetFilePath("/"), "/");
    EXPECT_EQ(fc.GetFileShortN("/A/b.exe"), "b.exe");
}

TEST_F(FileconTest, CreateFolderPReportsOnlyWhatItMade) {
    const std::string A = at("A");
    // A folder made by this very call is reported by its path with a slash at the end. An empty
    // result covers both "already there" and "could not be made", so a caller who must know which
    // has to look at the disk.
    EXPECT_EQ(fc.CreateFolderP(A), A + "/");
    EXPECT_TRUE(platform::files::is_folder(A));
    EXPECT_EQ(fc.CreateFolderP(A), "");  // there already
    EXPECT_EQ(fc.CreateFolderP(A + "/"), "");
    // One level only: with its parent missing nothing is made, and that is said.
    EXPECT_EQ(fc.CreateFolderP(at("B/C")), "");
    EXPECT_FALSE(platform::files::exists(at("B")));
    // A file in the way is no folder made.
    write(at("F"), "x");
    EXPECT_EQ(fc.CreateFolderP(at("F")), "");
    // A name with a star is a name, not a pattern that an existing folder matches.
    EXPECT_EQ(fc.CreateFolderP(at("A*")), at("A*") + "/");
    // Folder A still exists from the first step, so a lookup that took "A*" as a pattern would
    // find it and report nothing made. FILExit does treat a star that way; this method must not.
    EXPECT_TRUE(platform::files::is_folder(at("A*")));
}

TEST_F(FileconTest, DelFolderDeletesTheTreeAndNothingBeyondIt) {
    // This tree lies outside T and is reached from it through two links. precious.txt is the
    // witness: it vanishes if the deletion follows either link.
    platform::files::create_folder_chain(at("keep/inner"));
    write(at("keep/inner/precious.txt"), "p");
    platform::files::create_folder_chain(at("T/sub/deeper"));
    write(at("T/a.txt"), "a");
    write(at("T/sub/deeper/b.txt"), "b");
    // One link leads to a folder and the next to a file, because a recursive deletion may treat
    // the two differently. Both are asserted, as the survival of precious.txt proves nothing if a
    // link was not created.
    ASSERT_EQ(::symlink(at("keep").c_str(), at("T/sub/link-to-keep").c_str()), 0);
    ASSERT_EQ(::symlink(at("keep/inner/precious.txt").c_str(), at("T/file-link").c_str()), 0);

    // A named string is needed because DelFolder changes its argument: "T/" becomes "T", and that
    // shortened path is also the result on success.
    std::string folder = at("T/");
    EXPECT_EQ(fc.DelFolder(folder), at("T"));
    EXPECT_EQ(folder, at("T"));  // the caller's text loses its separator
    EXPECT_FALSE(platform::files::exists(at("T")));
    EXPECT_EQ(read(at("keep/inner/precious.txt")), "p");

    // A link named as the folder goes as a link; its target stays whole.
    ASSERT_EQ(::symlink(at("keep").c_str(), at("L").c_str()), 0);
    std::string link = at("L");
    EXPECT_EQ(fc.DelFolder(link), at("L"));
    EXPECT_EQ(read(at("keep/inner/precious.txt")), "p");
    struct stat st;
    // lstat looks at the link itself. A check that follows links would answer for the folder
    // behind the link, which is meant to survive.
    EXPECT_NE(::lstat(at("L").c_str(), &st), 0);

    std::string missing = at("never");
    // Success means that nothing stands at the path afterwards, so a folder that never existed
    // gives its path back as a deleted one does. For an empty path the result is empty, the same
    // text that reports a failure.
    EXPECT_EQ(fc.DelFolder(missing), at("never"));  // nothing is left there
    std::string empty;
    EXPECT_EQ(fc.DelFolder(empty), "");
}

TEST_F(FileconTest, DelFolderSaysSoWhenTheFolderStays) {
    // The superuser may delete entries whatever the mode of their folder, so the obstacle built
    // below would not hold.
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop the superuser";
    platform::files::create_folder_chain(at("locked/inner"));
    write(at("locked/inner/x"), "x");
    ::chmod(at("locked/inner").c_str(), 0500);
    std::string folder = at("locked");
    // Unlinking x needs write permission on inner, which mode 0500 withholds while still letting
    // its owner list it. The deletion therefore finds x but cannot remove it, and the empty result
    // reports that. The mode is set back at the end so that the tree can be deleted again.
    EXPECT_EQ(fc.DelFolder(folder), "");
    EXPECT_TRUE(platform::files::exists(at("locked/inner/x")));
    ::chmod(at("locked/inner").c_str(), 0700);
}

TEST_F(FileconTest, DelFolderSaysSoWhenTheSystemKeepsTheFolder) {
    // The kernel's own folders refuse every removal, the superuser's too.
    std::string folder = "/proc/self/fdinfo/";
    // Without this the case could pass for the wrong reason, since a missing folder takes the
    // other path through DelFolder.
    ASSERT_TRUE(platform::files::is_folder(folder));
    EXPECT_EQ(fc.DelFolder(folder), "");
    // The separator is taken off the caller's text even when the deletion fails, so the argument
    // cannot serve to tell success from failure.
    EXPECT_EQ(folder, "/proc/self/fdinfo");
    EXPECT_TRUE(platform::files::is_folder(folder));
}

TEST_F(FileconTest, CopyFileToReplacesTheTargetWholeWithTheSourceMode) {
    write(at("src"), "short");
    ::chmod(at("src").c_str(), 0755);
    // The old content has 25 bytes and the new one 5. Writing over the target without truncating
    // it would leave 20 old bytes behind, which the read below would show.
    write(at("dst"), "a much longer old content");
    fc.CopyFileTo(at("src"), at("dst"));
    EXPECT_EQ(read(at("dst")), "short");
    // The target existed before the copy, and rewriting a file's content does not alter its mode,
    // so 0755 has to be carried over from the source explicitly.
    EXPECT_EQ(platform::files::file_mode(at("dst")), 0755u);
    EXPECT_THROW(fc.CopyFileTo(at("nothing"), at("dst")), platform::Error);
    // Read again after the throw: a copy that emptied the target before finding its source missing
    // would have lost the content.
    EXPECT_EQ(read(at("dst")), "short");
}

TEST_F(FileconTest, PlainNames) {
    using std::string_literals::operator""s;
    struct Case {
        std::string name;
        bool plain;
    };
    // Dots are refused just where they form the whole name "." or "..", so "..." and "tar.gz"
    // pass. Both kinds of slash are refused because a name is used in file paths and in registry
    // keys. "\xC2\x85" is valid UTF-8 for U+0085, so a check for bytes below 0x20 would miss it,
    // whereas "\xFF" is not UTF-8 at all.
    const Case cases[] = {
        {"App", true},
        {"地图编辑器", true},
        {"My App 2.0", true},
        {"tar.gz", true},
        {"...", true},
        {"", false},
        {".", false},
        {"..", false},
        {"a/b", false},
        {"a\\b", false},
        {"/", false},
        {"\\", false},
        {"tab\tname", false},
        {"nul\0name"s, false},
        {"del\x7F", false},
        {"c1\xC2\x85", false},            // a control character of the second range
        {"emoji\xF0\x9F\x98\x80", false},  // the code page cannot hold it
        {"bad\xFF", false},                // no UTF-8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(setup::IsPlainName(c.name), c.plain);
    }
    // The same rule in throwing form, tried with one name from each side of the table.
    EXPECT_THROW(setup::RequirePlainName("..", "the entry"), platform::Error);
    EXPECT_NO_THROW(setup::RequirePlainName("App", "the entry"));
}

TEST_F(FileconTest, TheUninstallEntryIsWrittenAndRemovedOnlyWhenOurs) {
    // Three witnesses are written first: a neighbouring entry, an entry with the name under test
    // but another program's path, and a key outside the uninstall branch.
    reg::set_text(Root::LocalMachine, Uninstall("Other"), "UninstallString", "/opt/other/remove");
    reg::set_text(Root::LocalMachine, Uninstall("App"), "UninstallString", "/opt/someone/else");
    reg::set_text(Root::LocalMachine, "SOFTWARE\\Unrelated", "", "kept");

    // Another program's entry of the same name is not removed.
    EXPECT_EQ(fc.DelRegInfo("App", "/opt/App/AppUnInstall"), "");
    // Ownership is decided by UninstallString, not by the name: "/opt/someone/else" differs from
    // the path handed in, so the entry stays and the result is empty.
    EXPECT_EQ(Text(Root::LocalMachine, Uninstall("App"), "UninstallString"), "/opt/someone/else");

    fc.CreateRegInfo("地图", "/opt/地图/地图UnInstall");
    EXPECT_EQ(Text(Root::LocalMachine, Uninstall("地图"), "DisplayName"), "地图");
    EXPECT_EQ(Text(Root::LocalMachine, Uninstall("地图"), "UninstallString"), "/opt/地图/地图UnInstall");
    EXPECT_EQ(Text(Root::LocalMachine, Uninstall("地图"), "QuietUninstallString"), "/opt/地图/地图UnInstall/SILENT");

    EXPECT_EQ(fc.DelRegInfo("地图", "/opt/地图/地图UnInstall"), "地图");
    // With its values removed the entry's key goes too. A second removal still answers with the
    // name, since success means that no entry of ours is left, not that this call deleted one.
    EXPECT_FALSE(reg::key_exists(Root::LocalMachine, Uninstall("地图")));
    EXPECT_EQ(fc.DelRegInfo("地图", "/opt/地图/地图UnInstall"), "地图");  // nothing left to remove

    EXPECT_EQ(Text(Root::LocalMachine, Uninstall("Other"), "UninstallString"), "/opt/other/remove");
    EXPECT_EQ(Text(Root::LocalMachine, "SOFTWARE\\Unrelated", ""), "kept");
    // Clearing an entry must stop below the shared parent key, under which other programs keep
    // theirs.
    EXPECT_TRUE(reg::key_exists(Root::LocalMachine, setup::kUninstallKey));
}

TEST_F(FileconTest, AnUninstallEntryKeepsWhatOthersAddedToIt) {
    fc.CreateRegInfo("App", "/opt/App/AppUnInstall");
    reg::set_text(Root::LocalMachine, Uninstall("App"), "Publisher", "someone");
    // The result is the name although the key survives. The values CreateRegInfo wrote are gone,
    // and Publisher alone keeps the key in place.
    EXPECT_EQ(fc.DelRegInfo("App", "/opt/App/AppUnInstall"), "App");
    EXPECT_EQ(Text(Root::LocalMachine, Uninstall("App"), "Publisher"), "someone");
    EXPECT_FALSE(Text(Root::LocalMachine, Uninstall("App"), "UninstallString"));
}

TEST_F(FileconTest, NamesThatAreNotPlainReachNoKey) {
    // An empty UninstallString equals the empty path handed to DelRegInfo below, so the ownership
    // comparison would agree to a removal. The name check has to stop it first.
    reg::set_text(Root::LocalMachine, Uninstall("Other"), "UninstallString", "");
    reg::set_text(Root::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", "", "kept");
    // The whole root is compared as text, so a stray write or removal shows up wherever a bad name
    // might have led.
    const std::string before = reg::serialize(reg::snapshot(Root::LocalMachine));
    for (const char* bad : {"", "\\", "/", "\\\\", "..", ".", "..\\Run", "../Run", "Other\\..", "a\nb"}) {
        SCOPED_TRACE(bad);
        // Even an entry whose UninstallString is empty is not removed by an
        // empty program path through a name that is not plain.
        EXPECT_EQ(fc.DelRegInfo(bad, ""), "");
        // CreateRegInfo is given no result to check here, so its refusal shows in the unchanged
        // snapshot.
        fc.CreateRegInfo(bad, "/x");
    }
    EXPECT_EQ(reg::serialize(reg::snapshot(Root::LocalMachine)), before);
}

TEST_F(FileconTest, AFileTypeIsWrittenAndRemovedLeavingItsParentKeys) {
    EXPECT_EQ(fc.setMINEFILEtype("kvo", "/opt/App/App", "/opt/icons/kvo.ico"), setup::kTrue);
    // The extension's default value names the type key "kvo FILE", and the open command and the
    // icon hang below that key. The program path gets " %1" appended, the place for the opened
    // document.
    EXPECT_EQ(Text(Root::ClassesRoot, ".kvo", ""), "kvo FILE");
    EXPECT_EQ(Text(Root::ClassesRoot, ".kvo", "CONTENT TYPE"), "kvo\\PLAIN");
    EXPECT_EQ(Text(Root::ClassesRoot, "kvo FILE\\SHELL\\OPEN\\COMMAND", ""), "/opt/App/App %1");
    EXPECT_EQ(Text(Root::ClassesRoot, "kvo FILE\\DefaultIcon", ""), "/opt/icons/kvo.ico");

    fc.DelMyFileType("kvo");
    EXPECT_FALSE(reg::key_exists(Root::ClassesRoot, ".kvo"));
    EXPECT_FALSE(reg::key_exists(Root::ClassesRoot, "kvo FILE\\SHELL\\OPEN\\COMMAND"));
    EXPECT_FALSE(reg::key_exists(Root::ClassesRoot, "kvo FILE\\DefaultIcon"));
    // Removal takes the COMMAND key but leaves OPEN above it, so the type's key remains as an
    // empty branch. The subkey list then shows that nothing else stays at the top, such as a note
    // of earlier values.
    EXPECT_TRUE(reg::key_exists(Root::ClassesRoot, "kvo FILE\\SHELL\\OPEN"));
    EXPECT_EQ(reg::subkey_names(Root::ClassesRoot, ""), (std::vector<std::string>{"kvo FILE"}));
}

TEST_F(FileconTest, RemovingAFileTypePutsBackWhatStoodBefore) {
    reg::set_text(Root::ClassesRoot, ".txt", "", "txtfile");
    reg::set_text(Root::ClassesRoot, ".txt", "PerceivedType", "text");
    reg::set_text(Root::ClassesRoot, "txt FILE\\SHELL\\OPEN\\COMMAND", "", "/usr/bin/editor %1");
    reg::set_text(Root::ClassesRoot, ".png", "", "pngfile");
    // Taken before the first install and compared after the removal, so txtfile, the editor
    // command and the untouched PerceivedType must all be back exactly.
    const std::string other = reg::serialize(reg::snapshot(Root::ClassesRoot));

    ASSERT_EQ(fc.setMINEFILEtype("txt", "/opt/App/App", ""), setup::kTrue);
    // Installed again over itself: what stood before the first install is kept.
    ASSERT_EQ(fc.setMINEFILEtype("txt", "/opt/App/App", ""), setup::kTrue);
    // At the second install the current value is already "txt FILE". Saving that as the earlier
    // value would make the removal restore "txt FILE" instead of "txtfile".
    EXPECT_EQ(Text(Root::ClassesRoot, ".txt", ""), "txt FILE");

    fc.DelMyFileType("txt");
    EXPECT_EQ(reg::serialize(reg::snapshot(Root::ClassesRoot)), other);
}

TEST_F(FileconTest, AFileTypeChangedSinceIsLeftAlone) {
    ASSERT_EQ(fc.setMINEFILEtype("kvo", "/opt/App/App", "/opt/icons/kvo.ico"), setup::kTrue);
    // Another program took the extension over, and changed the icon.
    reg::set_text(Root::ClassesRoot, ".kvo", "", "OtherProgram.Document");
    reg::set_text(Root::ClassesRoot, "kvo FILE\\DefaultIcon", "", "/opt/other.ico");

    fc.DelMyFileType("kvo");
    // Each value is judged by itself. The default of .kvo no longer holds what was written and
    // stays, while "CONTENT TYPE" is unchanged and goes, although both sit in one key.
    EXPECT_EQ(Text(Root::ClassesRoot, ".kvo", ""), "OtherProgram.Document");
    EXPECT_FALSE(Text(Root::ClassesRoot, ".kvo", "CONTENT TYPE"));  // still ours: gone
    EXPECT_EQ(Text(Root::ClassesRoot, "kvo FILE\\DefaultIcon", ""), "/opt/other.ico");
    EXPECT_FALSE(reg::key_exists(Root::ClassesRoot, "kvo FILE\\SHELL\\OPEN\\COMMAND"));
}

TEST_F(FileconTest, FileTypesThisProgramDidNotWriteAreLeftAlone) {
    reg::set_text(Root::ClassesRoot, ".doc", "", "doc FILE");  // the same values, written by someone else
    reg::set_text(Root::ClassesRoot, ".doc", "CONTENT TYPE", "doc\\PLAIN");
    const std::string before = reg::serialize(reg::snapshot(Root::ClassesRoot));
    // Equal values are not proof of ownership: no install ran for doc, so its removal has nothing
    // to take back and must leave the key as it is.
    fc.DelMyFileType("doc");
    fc.DelMyFileType("");
    for (const char* bad : {"..", "a\\b", "x/y", "\t"}) {
        SCOPED_TRACE(bad);
        fc.DelMyFileType(bad);
        EXPECT_EQ(fc.setMINEFILEtype(bad, "/opt/App/App", ""), setup::kFalse);
    }
    // An empty extension counts as nothing to do and succeeds, unlike the bad names above, which
    // give kFalse. Neither may write anything, as the snapshot confirms.
    EXPECT_EQ(fc.setMINEFILEtype("", "/opt/App/App", ""), setup::kTrue);
    EXPECT_EQ(reg::serialize(reg::snapshot(Root::ClassesRoot)), before);
}
