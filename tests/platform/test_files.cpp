// Files and folders: the platform root, wildcard search, attributes, deletion,
// whole-file replacement and temporary files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/files.h"

namespace files = platform::files;
namespace fs = std::filesystem;

namespace {

// Checks file search, attributes, deletion, whole-file replacement, temporary files and the
// special folders against the real file system. Tests on the fixture build what they need in a
// temporary folder of their own and name it through at(), while wildcard matching touches no files
// and runs from a table. The environment, the current folder and the program folder belong to the
// whole process, so a test that changes one puts it back for the tests after it.
void touch(const std::string& path, const std::string& text = "x") {
    std::ofstream(path, std::ios::binary) << text;
}

// Binary mode and a copy of the whole buffer keep zero bytes. A file that cannot be opened gives
// an empty string, the same as an empty file.
std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Restores an environment setting when it goes.
class EnvGuard {
public:
    explicit EnvGuard(const char* name) : name_(name) {
        // The value is copied at once, because a later setenv may make the pointer from getenv
        // invalid.
        if (const char* v = std::getenv(name)) old_ = v;
    }
    // A setting that was absent is removed again rather than left empty; the optional tells the
    // two apart.
    ~EnvGuard() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; the tests pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

class FilesTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running without a folder.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    std::string at(const std::string& name) const { return dir_.path().toStdString() + "/" + name; }

    QTemporaryDir dir_;
};

}  // namespace

struct WildcardCase {
    const char* pattern;
    const char* name;
    bool match;
};

class WildcardTest : public ::testing::TestWithParam<WildcardCase> {};

TEST_P(WildcardTest, MatchesAsTheOldSearchDid) {
    const WildcardCase& c = GetParam();
    EXPECT_EQ(files::wildcard_match(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, WildcardTest,
    ::testing::Values(WildcardCase{"*.bmp", "MAP.BMP", true}, WildcardCase{"*.BMP", "map.bmp", true},
                      WildcardCase{"*.bmp", "a.bmp.bak", false}, WildcardCase{"*.bmp", "a.b.bmp", true},
                      WildcardCase{"*", "anything.at.all", true}, WildcardCase{"*", ".hidden", true},
                      WildcardCase{"*.*", "README", true}, WildcardCase{"*.*", "a.b.c", true},
                      WildcardCase{"a.*", "a", true}, WildcardCase{"a.*", "ab", false},
                      WildcardCase{"*.", "Makefile", true}, WildcardCase{"*.", "a.txt", false},
                      WildcardCase{"a?", "a", true}, WildcardCase{"a?", "ab", true},
                      WildcardCase{"a?", "abc", false}, WildcardCase{"a?c", "abc", true},
                      WildcardCase{"a?c", "a.c", false}, WildcardCase{"?.kvo", "a.KVO", true},
                      WildcardCase{"?.kvo", "ab.kvo", false}, WildcardCase{"??.kvo", "a.kvo", true},
                      WildcardCase{"*a*", "BAB", true}, WildcardCase{"*a*", "bcd", false},
                      WildcardCase{"中*.txt", "中文.TXT", true}, WildcardCase{"?文.txt", "中文.txt", true},
                      WildcardCase{"é*", "École", true}, WildcardCase{"abc", "ABC", true},
                      WildcardCase{"abc", "abcd", false}));

TEST_F(FilesTest, FindFirstLiteralNamesAreExact) {
    touch(at("Map.KVO"));
    fs::create_directory(at("Folder"));

    const auto file = files::find_first(at("Map.KVO"));
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->name, "Map.KVO");
    EXPECT_FALSE(file->is_folder);

    // A name without wildcards is opened as given later, so only its own case counts.
    EXPECT_FALSE(files::find_first(at("MAP.KVO")).has_value());

    const auto folder = files::find_first(at("Folder"));
    ASSERT_TRUE(folder.has_value());
    EXPECT_TRUE(folder->is_folder);

    // The folder exists, yet a literal name ending in a slash finds nothing.
    EXPECT_FALSE(files::find_first(at("Folder/")).has_value());
    EXPECT_FALSE(files::find_first(at("")).has_value()) << "the folder itself with a trailing /";
    EXPECT_FALSE(files::find_first("/").has_value());
    EXPECT_FALSE(files::find_first("").has_value());
    EXPECT_FALSE(files::find_first(at("missing")).has_value());
    EXPECT_FALSE(files::find_first(at("missing/deeper")).has_value());
    EXPECT_FALSE(files::find_first(at("Map.KVO/inside")).has_value()) << "a file is no folder";
}

TEST_F(FilesTest, FindWildcardsIgnoreCaseAndGiveTheLeastName) {
    touch(at("b.BMP"));
    touch(at("A.bmp"));
    touch(at("c.jpg"));
    fs::create_directory(at("d.bmp"));

    // The files were made with b before A, so the expected order is by name and not by creation.
    // Folders that match are listed along with files.
    const std::vector<files::FoundEntry> all = files::find_all(at("*.Bmp"));
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].name, "A.bmp");
    EXPECT_EQ(all[1].name, "b.BMP");
    EXPECT_EQ(all[2].name, "d.bmp");
    EXPECT_TRUE(all[2].is_folder);
    EXPECT_FALSE(all[0].is_folder);
    EXPECT_EQ(files::find_first(at("*.bmp"))->name, "A.bmp");

    EXPECT_FALSE(files::find_first(at("*.png")).has_value());
    EXPECT_FALSE(files::find_first(at("nofolder/*.bmp")).has_value());
    // Neither "." nor ".." is ever found.
    fs::create_directory(at("empty"));
    EXPECT_FALSE(files::find_first(at("empty/*")).has_value());
    EXPECT_FALSE(files::find_first(at("empty/*.*")).has_value());
}

TEST_F(FilesTest, FindInTheCurrentFolderAndAtTheRoot) {
    const fs::path before = fs::current_path();
    // Bare names carry no folder part, so they can only be found if the search falls back to the
    // current folder.
    fs::current_path(dir_.path().toStdString());
    touch("here.txt");
    EXPECT_TRUE(files::find_first("here.txt").has_value());
    EXPECT_TRUE(files::find_first("*.TXT").has_value());
    fs::current_path(before);
    // Here the only slash is both the root and the separator; cutting it off would leave an empty
    // folder name.
    EXPECT_TRUE(files::find_first("/*").has_value());
}

TEST_F(FilesTest, FindReportsAFailingSearch) {
    // The explicit length keeps the zero byte and the "b"; built from the plain literal, the
    // string would end at "a".
    EXPECT_THROW(files::find_first(std::string("a\0b", 3)), platform::Error);
    // Far longer than the 255 bytes Linux file systems usually allow in a name, so the lookup
    // itself fails, which is reported as an error and not as "not found".
    EXPECT_THROW(files::find_first(at(std::string(5000, 'n'))), platform::Error);
    // Root passes over permission bits, so a folder of mode 0 would not stop the search there.
    if (geteuid() != 0) {
        fs::create_directory(at("locked"));
        touch(at("locked/x.txt"));
        chmod(at("locked").c_str(), 0);
        EXPECT_THROW(files::find_first(at("locked/*.txt")), platform::Error);
        EXPECT_THROW(files::find_first(at("locked/x.txt")), platform::Error);
        // Access is given back so that the temporary folder can be emptied and removed at the end.
        chmod(at("locked").c_str(), 0755);
    }
}

TEST_F(FilesTest, ADanglingLinkIsStillAnEntry) {
    // The target is never made, so a lookup that followed the link would find nothing.
    fs::create_symlink(at("nowhere"), at("link"));
    const auto e = files::find_first(at("link"));
    ASSERT_TRUE(e.has_value());
    EXPECT_FALSE(e->is_folder);
}

TEST_F(FilesTest, DeleteFileDeletesFilesOnly) {
    touch(at("gone.txt"));
    fs::create_directory(at("folder"));
    EXPECT_TRUE(files::delete_file(at("gone.txt")));
    EXPECT_FALSE(fs::exists(at("gone.txt")));
    EXPECT_FALSE(files::delete_file(at("gone.txt")));
    // The folder is empty, so a call that also removes empty folders, as C's remove does, would
    // fail this check.
    EXPECT_FALSE(files::delete_file(at("folder")));
    EXPECT_TRUE(fs::exists(at("folder")));
    EXPECT_FALSE(files::delete_file(""));
    EXPECT_THROW(files::delete_file(std::string("a\0b", 3)), platform::Error);
}

TEST_F(FilesTest, Attributes) {
    touch(at("plain.txt"));
    touch(at(".hidden"));
    touch(at("locked.txt"));
    chmod(at("locked.txt").c_str(), 0444);
    fs::create_directory(at("folder"));

    const files::Attributes plain = files::attributes(at("plain.txt"));
    EXPECT_FALSE(plain.read_only);
    EXPECT_FALSE(plain.hidden);
    EXPECT_FALSE(plain.folder);
    EXPECT_TRUE(plain.archive);
    EXPECT_FALSE(plain.system);
    EXPECT_TRUE(files::attributes(at(".hidden")).hidden);
    EXPECT_TRUE(files::attributes(at("locked.txt")).read_only);
    // A trailing slash is accepted here, unlike in find_first.
    const files::Attributes folder = files::attributes(at("folder/"));
    EXPECT_TRUE(folder.folder);
    EXPECT_FALSE(folder.archive);
    // A character device, neither a plain file nor a folder.
    EXPECT_TRUE(files::attributes("/dev/null").system);
    EXPECT_THROW(files::attributes(at("missing")), platform::Error);
    EXPECT_THROW(files::attributes(""), platform::Error);
}

TEST_F(FilesTest, PlatformRootComesFromTheSettings) {
    // The guards come before the first setenv, so each one saves the value from outside the test.
    EnvGuard root("TERRAVOSS_ROOT");
    EnvGuard xdg("XDG_DATA_HOME");
    EnvGuard home("HOME");

    // Both trailing slashes are expected to go, so that joining a name later gives no doubled
    // slash.
    setenv("TERRAVOSS_ROOT", (at("r") + "//").c_str(), 1);
    EXPECT_EQ(files::platform_root(), at("r"));

    // This setting wins over the other two, so it must go before they can be seen.
    unsetenv("TERRAVOSS_ROOT");
    setenv("XDG_DATA_HOME", at("data").c_str(), 1);
    EXPECT_EQ(files::platform_root(), at("data") + "/terravoss");

    // A relative value counts as not set, and the choice falls through to HOME.
    setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
    setenv("HOME", at("home").c_str(), 1);
    EXPECT_EQ(files::platform_root(), at("home") + "/.local/share/terravoss");
}

TEST_F(FilesTest, SystemFolderIsMadeOnDemand) {
    EnvGuard root("TERRAVOSS_ROOT");
    // Neither "new" nor "new/root" exists, so the whole chain of folders has to be made.
    setenv("TERRAVOSS_ROOT", at("new/root").c_str(), 1);
    const std::string sys = files::system_folder();
    EXPECT_EQ(sys, at("new/root") + "/system");
    EXPECT_TRUE(fs::is_directory(sys));
    // The second call meets a folder that is already there and must not fail on it.
    EXPECT_EQ(files::system_folder(), sys);

    touch(at("file"));
    // "file" is a plain file, so no folder can be made below it.
    setenv("TERRAVOSS_ROOT", at("file/root").c_str(), 1);
    EXPECT_THROW(files::system_folder(), platform::Error);
}

TEST_F(FilesTest, ProgramFolderIsTheExecutablesFolder) {
    const std::string real = fs::read_symlink("/proc/self/exe").parent_path().string();
    EXPECT_EQ(files::program_folder(), real);
    files::set_program_folder_for_tests("/opt/map/");
    EXPECT_EQ(files::program_folder(), "/opt/map");
    // Ends the override, which would otherwise last into later tests.
    files::set_program_folder_for_tests("");
    EXPECT_EQ(files::program_folder(), real);
}

TEST_F(FilesTest, FreeDiskSpace) {
    EXPECT_GT(files::free_disk_space(dir_.path().toStdString()), 0u);
    EXPECT_THROW(files::free_disk_space(at("missing")), platform::Error);
}

TEST_F(FilesTest, WriteFileReplacingSwapsTheWholeFile) {
    const std::string target = at("doc.KVO");
    // Five letters, a zero byte and five more letters make 11; without the length only "first"
    // would be written.
    files::write_file_replacing(target, std::string("first\0bytes", 11));
    EXPECT_EQ(read_all(target), std::string("first\0bytes", 11));

    // A mode that a new file would not usually get, so finding it afterwards shows that the
    // replacement took over the old file's mode.
    chmod(target.c_str(), 0640);
    files::write_file_replacing(target, "second");
    EXPECT_EQ(read_all(target), "second");
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // Nothing is left beside it.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_.path().toStdString())) ++entries;
    EXPECT_EQ(entries, 1);

    EXPECT_THROW(files::write_file_replacing(at("missing/doc.KVO"), "x"), platform::Error);
    fs::create_directory(at("folder"));
    EXPECT_THROW(files::write_file_replacing(at("folder"), "x"), platform::Error);
    EXPECT_THROW(files::write_file_replacing(at("folder/"), "x"), platform::Error);
    EXPECT_TRUE(fs::is_directory(at("folder")));
}

TEST_F(FilesTest, TempFilesAreUniqueAndGoAway) {
    EnvGuard tmp("TMPDIR");
    // Sends the temporary files into the test's own folder, where the count at the end can see a
    // leftover.
    setenv("TMPDIR", dir_.path().toStdString().c_str(), 1);
    std::string first_path;
    {
        files::TempFile a(".bmp");
        files::TempFile b(".bmp");
        // Saved now, because the move below empties a's path.
        first_path = a.path();
        EXPECT_NE(a.path(), b.path());
        EXPECT_TRUE(fs::exists(a.path()));
        EXPECT_EQ(fs::path(a.path()).parent_path(), fs::path(dir_.path().toStdString()));
        EXPECT_EQ(fs::path(a.path()).extension(), ".bmp");

        files::TempFile moved(std::move(a));
        EXPECT_EQ(moved.path(), first_path);
        EXPECT_TRUE(a.path().empty());
        // b already owns a file, which must be deleted and not just forgotten when it takes over
        // the other: the final count of 0 covers both files.
        b = std::move(moved);
        EXPECT_EQ(b.path(), first_path);
        EXPECT_TRUE(fs::exists(first_path));
    }
    EXPECT_FALSE(fs::exists(first_path));
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_.path().toStdString())) ++entries;
    EXPECT_EQ(entries, 0);
    // A suffix with a slash would lead into another folder, so it is refused.
    EXPECT_THROW(files::TempFile("/x"), platform::Error);
}
