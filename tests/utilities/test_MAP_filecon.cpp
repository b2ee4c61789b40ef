// MAP_filecon: names, file tests, folders, file types, the recent-file list,
// the opener, windows and pauses.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QTemporaryDir>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/error.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/settings.h"
#include "platform/window.h"
#include "utilities/MAP_filecon.h"

using utilities::kFalse;
using utilities::kTrue;
using utilities::MAP_filecon;
using utilities::RecentList;
namespace reg = platform::registry;
namespace fs = std::filesystem;

namespace {

// Opens in binary so that bytes come back unchanged, NUL included, which the opener tests rely on
// when they split the recorded output. A file that cannot be opened reads as an empty string, just
// like an empty one.
std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A platform root of its own for each case.
class FileconTest : public ::testing::Test {
protected:
    // Runs before each test body. A fatal failure here makes gtest skip the body, so no test goes
    // on without its own folder.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        if (const char* old = std::getenv("TERRAVOSS_ROOT")) old_ = old;
        // Only the variable is set; the root folder itself is not created here.
        // GetSysPathIsMadeAndHasNoTrailingSlash relies on that when it checks that the call makes
        // the folder.
        setenv("TERRAVOSS_ROOT", (dir() + "/root").c_str(), 1);
    }
    void TearDown() override {
        setenv("TERRAVOSS_ROOT", old_.c_str(), 1);
        // The program folder override would otherwise last into the next test. The empty name
        // drops it, after which App_path goes by the running executable again.
        platform::files::set_program_folder_for_tests("");
    }
    std::string dir() const { return dir_.path().toStdString(); }
    std::string at(const std::string& name) const { return dir() + "/" + name; }
    // The temporary stream is destroyed at the end of the statement, so the one-byte file is
    // written and closed before the next line of a test looks at it.
    void touch(const std::string& name) const { std::ofstream(at(name)) << "x"; }

    // Declared first and therefore destroyed last: the folder is removed only after fc is gone.
    QTemporaryDir dir_;
    std::string old_;
    // Constructed together with the fixture, before SetUp sets TERRAVOSS_ROOT. The tests therefore
    // count on the root being looked up at each call and not once in the constructor.
    MAP_filecon fc;
};

}  // namespace

// ---- GetNewName ----------------------------------------------------------------

struct NameCase {
    // The proposal, the names already in use, and the name that must come back.
    std::string proposal;
    std::vector<std::string> taken;
    std::string expected;
};

class GetNewNameTest : public ::testing::TestWithParam<NameCase> {};

// The expected name is the proposal itself when free, otherwise the proposal followed by the
// smallest number from 1 that is not taken. With S, S1 and S3 taken, S1 is skipped and the gap at
// S2 is used.
TEST_P(GetNewNameTest, FirstFreeSuffix) {
    const NameCase& c = GetParam();
    MAP_filecon fc;
    EXPECT_EQ(fc.GetNewName(c.proposal, c.taken), c.expected);
}

// An empty proposal comes back empty whatever is taken. A digit at the end of the proposal is part
// of the name and is not counted up: com1 is taken, com1 followed by 1 is com11 and taken too, so
// com1 followed by 2 gives com12. The L row checks the step from one digit to two.
INSTANTIATE_TEST_SUITE_P(
    Table, GetNewNameTest,
    ::testing::Values(NameCase{"", {"S", "S1"}, ""}, NameCase{"", {}, ""},
                      NameCase{"S", {"S", "S1", "S3"}, "S2"},
                      NameCase{"S", {"S3", "S1", "S"}, "S2"},        // order of the list does not matter
                      NameCase{"S", {"A", "B"}, "S"},                // free proposal kept as given
                      NameCase{"s", {"S", "S1"}, "s"},               // case counts
                      NameCase{"S", {"s", "S"}, "S1"},
                      NameCase{"P", {"P1", "P"}, "P2"},
                      NameCase{"com1", {"", "com1", "com11"}, "com12"},  // element 0 of a 1-based list
                      NameCase{"L", {"L", "L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8", "L9"}, "L10"},
                      NameCase{"w", {}, "w"}, NameCase{"中", {"中", "中1"}, "中2"}));

TEST(GetNewNameLarge, ManyTakenNames) {
    std::vector<std::string> taken{"S"};
    // The list ends up as S and S1 to S19999, so S20000 is the first free name. A search that
    // rescans the list for each suffix would need some 200 million string comparisons here.
    for (int i = 1; i < 20000; ++i) taken.push_back("S" + std::to_string(i));
    MAP_filecon fc;
    EXPECT_EQ(fc.GetNewName("S", taken), "S20000");
}

// ---- files and folders -----------------------------------------------------------

TEST_F(FileconTest, FILExitFindsFilesFoldersAndPatterns) {
    // The extensions are in capitals on purpose, so that the lower-case patterns below show
    // whether matching depends on case.
    touch("Map.KVO");
    touch("Base.BMP");
    fs::create_directory(at("Kivo_Dll"));

    EXPECT_EQ(fc.FILExit(at("Map.KVO")), 1);
    EXPECT_EQ(fc.FILExit(at("Kivo_Dll")), 1);
    // A trailing slash gives 0 even though the folder exists. Callers have to pass a folder name
    // without it.
    EXPECT_EQ(fc.FILExit(at("Kivo_Dll/")), 0);
    EXPECT_EQ(fc.FILExit(dir() + "/"), 0);
    // Patterns ignore case: *.bmp finds Base.BMP, and M?p.kvo finds Map.KVO with the question mark
    // standing for one character.
    EXPECT_EQ(fc.FILExit(at("*.bmp")), 1);
    EXPECT_EQ(fc.FILExit(at("*.jpg")), 0);
    EXPECT_EQ(fc.FILExit(at("M?p.kvo")), 1);
    EXPECT_EQ(fc.FILExit(at("missing.KVO")), 0);
    EXPECT_EQ(fc.FILExit(""), 0);
    // The explicit length keeps the NUL inside the string: 7 characters, the NUL and 4 more make
    // 12. The result 2 marks a name that cannot be looked up at all, as opposed to 0 for one that
    // is not there.
    EXPECT_EQ(fc.FILExit(std::string("Map.KVO\0.txt", 12)), 2);
    // A single name of 5000 characters is beyond what Linux takes for a path, so the lookup itself
    // fails and gives 2 again.
    EXPECT_EQ(fc.FILExit(at(std::string(5000, 'a'))), 2);
}

TEST_F(FileconTest, DELETEfile) {
    touch("Edit_File");
    fs::create_directory(at("folder"));
    EXPECT_EQ(fc.DELETE_file(at("Edit_File")), kTrue);
    EXPECT_EQ(fc.FILExit(at("Edit_File")), 0);
    // The file is gone after the first call, so deleting it again reports failure and not success.
    EXPECT_EQ(fc.DELETE_file(at("Edit_File")), kFalse);
    // A folder is refused even when it is empty; only files can be deleted this way.
    EXPECT_EQ(fc.DELETE_file(at("folder")), kFalse);
    EXPECT_EQ(fc.DELETE_file(""), kFalse);
    // The length of 3 keeps the NUL in the name. Without it the string would end after the a and
    // the case would test an ordinary missing file.
    EXPECT_EQ(fc.DELETE_file(std::string("a\0b", 3)), kFalse);
}

TEST_F(FileconTest, AppPathEndsInOneSlash) {
    // The file system root already ends in a slash, so none may be added; the next case has none
    // and gets one.
    platform::files::set_program_folder_for_tests("/");
    EXPECT_EQ(fc.App_path(), "/");
    platform::files::set_program_folder_for_tests("/MAP");
    EXPECT_EQ(fc.App_path(), "/MAP/");
    platform::files::set_program_folder_for_tests("");
    // Without an override the folder is that of the running executable, which Linux gives as the
    // link /proc/self/exe.
    EXPECT_EQ(fc.App_path(), fs::read_symlink("/proc/self/exe").parent_path().string() + "/");
}

TEST_F(FileconTest, GetSysPathIsMadeAndHasNoTrailingSlash) {
    const std::string sys = fc.getSYSpath();
    EXPECT_EQ(sys, dir() + "/root/system");
    // Nothing before the call created root or system, so both must have been made by getSYSpath.
    EXPECT_TRUE(fs::is_directory(sys));
    // Ties the two methods together: FILExit gives 0 for a name with a trailing slash, so the path
    // from getSYSpath can be tested as it is only because it has none.
    EXPECT_EQ(fc.FILExit(sys), 1);
}

TEST_F(FileconTest, GetSysPathFailureIsNoFolderName) {
    // A regular file stands where a parent folder is needed. That makes creating the folder fail
    // whatever rights the test runs with, which removing write permission would not do for the
    // superuser.
    touch("plainfile");
    setenv("TERRAVOSS_ROOT", at("plainfile/root").c_str(), 1);
    // The failure must surface as an exception; a returned string could be taken for a usable
    // folder name.
    EXPECT_THROW(fc.getSYSpath(), platform::Error);
}

struct ShortNameCase {
    std::string path;
    std::string expected;
};

class GetFileShortNTest : public ::testing::TestWithParam<ShortNameCase> {};

TEST_P(GetFileShortNTest, PartAfterTheLastSlash) {
    MAP_filecon fc;
    EXPECT_EQ(fc.GetFileShortN(GetParam().path), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, GetFileShortNTest,
                         ::testing::Values(ShortNameCase{"/MAP/A.KVO", "A.KVO"}, ShortNameCase{"A.KVO", "A.KVO"},
                                           ShortNameCase{"/MAP/", ""}, ShortNameCase{"", ""},
                                           ShortNameCase{"/", ""}, ShortNameCase{"a/b/中文.KVO", "中文.KVO"},
                                           ShortNameCase{"C:\\MAP\\A.KVO", "C:\\MAP\\A.KVO"}));

// ---- file types ------------------------------------------------------------------

TEST_F(FileconTest, SetMineFileTypeWritesTheFourValues) {
    ASSERT_EQ(fc.setMINEFILEtype("kvo", "/opt/terravoss/terravoss", "/opt/terravoss/kvo.ico"), kTrue);
    // The checks read the registry back through a snapshot and so see what was stored, not what
    // the call reported. A new snapshot is needed after each further call.
    const reg::Key root = reg::snapshot(reg::Root::ClassesRoot);
    const reg::Key* ext = root.find(".kvo");
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(ext->name(), ".kvo");
    // The value with the empty name is the key's default value. It holds the name of the second
    // key, kvo FILE, under which the command and the icon are kept.
    EXPECT_EQ(ext->value("")->text, "kvo FILE");
    EXPECT_EQ(ext->value("CONTENT TYPE")->text, "kvo\\PLAIN");
    // Exactly the default value and CONTENT TYPE; nothing else may be written to the extension
    // key.
    EXPECT_EQ(ext->values().size(), 2u);
    const reg::Key* cmd = root.find("kvo FILE\\SHELL\\OPEN\\COMMAND");
    ASSERT_NE(cmd, nullptr);
    // The command is stored with a space and %1 added, the place for the name of the opened file.
    EXPECT_EQ(cmd->value("")->text, "/opt/terravoss/terravoss %1");
    const reg::Key* icon = root.find("kvo FILE\\DefaultIcon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->value("")->text, "/opt/terravoss/kvo.ico");
    // The names are compared in order, so SHELL has to be created before DefaultIcon.
    EXPECT_EQ(root.find("kvo FILE")->subkey_names(), (std::vector<std::string>{"SHELL", "DefaultIcon"}));

    // Registering again replaces the texts in the same keys.
    ASSERT_EQ(fc.setMINEFILEtype("KVO", "/usr/bin/tv", ""), kTrue);
    const reg::Key again = reg::snapshot(reg::Root::ClassesRoot);
    // KVO finds the keys made for kvo, because key names are matched without regard to case. The
    // keys keep their first spelling, while the default text below takes the new one, KVO FILE.
    EXPECT_EQ(again.subkey_names(), (std::vector<std::string>{".kvo", "kvo FILE"}));
    EXPECT_EQ(again.find(".kvo")->value("")->text, "KVO FILE");
    EXPECT_EQ(again.find("kvo file\\shell\\open\\command")->value("")->text, "/usr/bin/tv %1");
    // An empty icon argument leaves the icon of the first registration in place and does not clear
    // it.
    EXPECT_EQ(again.find("kvo FILE\\DefaultIcon")->value("")->text, "/opt/terravoss/kvo.ico");
}

TEST_F(FileconTest, SetMineFileTypeWithoutCommandOrIcon) {
    ASSERT_EQ(fc.setMINEFILEtype("KVO", "", ""), kTrue);
    const reg::Key root = reg::snapshot(reg::Root::ClassesRoot);
    // With neither a command nor an icon there is nothing to put under KVO FILE, so that key is
    // not created at all.
    EXPECT_EQ(root.subkey_names(), std::vector<std::string>{".KVO"});
    EXPECT_EQ(root.find(".KVO")->values().size(), 2u);
}

TEST_F(FileconTest, SetMineFileTypeEmptyExtensionWritesNothing) {
    // An empty extension counts as success although nothing is done; the missing registry file
    // proves that no write took place.
    EXPECT_EQ(fc.setMINEFILEtype("", "/usr/bin/tv", "icon"), kTrue);
    EXPECT_FALSE(fs::exists(reg::root_file(reg::Root::ClassesRoot)));
}

TEST_F(FileconTest, SetMineFileTypeOnADamagedRegistryFails) {
    // Creating a key first makes the registry file exist, so the next lines can overwrite it with
    // text that cannot be parsed.
    reg::create_key(reg::Root::ClassesRoot, "x");
    const std::string file = reg::root_file(reg::Root::ClassesRoot);
    std::ofstream(file, std::ios::trunc) << "not a registry";
    EXPECT_EQ(fc.setMINEFILEtype("KVO", "a", "b"), kFalse);
    // A failed registration must leave the unreadable file as it stood and not replace it with a
    // new registry.
    EXPECT_EQ(read_all(file), "not a registry");
}

// ---- the recent-file list ----------------------------------------------------------

namespace {

const std::string kApp = "KVapp";
const std::string kSection = "KVsection";
const std::string kKey = "KVkey";

std::string stored(const std::string& name) {
    // The default text tells an entry that is absent from one that is stored empty.
    return platform::settings::get(kApp, kSection, name, "<missing>");
}

std::vector<std::string> listed(const RecentList& r) {
    // Element 0 of names is an unused empty string, so that the entries count from 1. Skipping it
    // needs at least one element, which holds even for an empty list, as the next test checks.
    return std::vector<std::string>(r.names.begin() + 1, r.names.end());
}

}  // namespace

TEST_F(FileconTest, RecentListOnAnEmptyStore) {
    const RecentList r = fc.GET_RECENT_files(kApp, kSection, kKey);
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(r.names, std::vector<std::string>{""});

    // An empty path is accepted but not stored, and not even the registry file comes into being.
    EXPECT_EQ(fc.SAVE_RECENT_file(kApp, kSection, kKey, ""), kTrue);
    EXPECT_FALSE(fs::exists(reg::root_file(reg::Root::CurrentUser)));

    const std::string first = "/home/u/Maps/First Map.KVO";
    EXPECT_EQ(fc.SAVE_RECENT_file(kApp, kSection, kKey, first), kTrue);
    // The bare key holds the number of entries; each path lies under the key followed by its
    // position, starting at 1.
    EXPECT_EQ(stored("KVkey"), "1");
    EXPECT_EQ(stored("KVkey1"), first);
    EXPECT_EQ(stored("KVkey2"), "<missing>");
}

TEST_F(FileconTest, RecentListKeepsPathsAsGiven) {
    std::string path = "/home/u/Maps/river.KVO";
    const std::string copy = path;
    fc.SAVE_RECENT_file(kApp, kSection, kKey, path);
    EXPECT_EQ(path, copy) << "the caller's variable is left alone";
    EXPECT_EQ(stored("KVkey1"), "/home/u/Maps/river.KVO");

    // The same path again changes nothing; one differing in case is another file.
    fc.SAVE_RECENT_file(kApp, kSection, kKey, path);
    EXPECT_EQ(stored("KVkey"), "1");
    // Paths are compared with case, unlike registry keys, so this one is added as a second entry.
    fc.SAVE_RECENT_file(kApp, kSection, kKey, "/HOME/U/MAPS/RIVER.KVO");
    EXPECT_EQ(listed(fc.GET_RECENT_files(kApp, kSection, kKey)),
              (std::vector<std::string>{"/home/u/Maps/river.KVO", "/HOME/U/MAPS/RIVER.KVO"}));
}

TEST_F(FileconTest, RecentListRotatesAtFour) {
    // Entries are appended, so position 1 is the oldest path and position 4 the newest.
    for (const char* p : {"/a.KVO", "/b.KVO", "/c.KVO", "/d.KVO"}) fc.SAVE_RECENT_file(kApp, kSection, kKey, p);
    RecentList r = fc.GET_RECENT_files(kApp, kSection, kKey);
    EXPECT_EQ(r.count, 4);
    EXPECT_EQ(r.names, (std::vector<std::string>{"", "/a.KVO", "/b.KVO", "/c.KVO", "/d.KVO"}));

    // A listed path, even the oldest, changes nothing.
    fc.SAVE_RECENT_file(kApp, kSection, kKey, "/a.KVO");
    EXPECT_EQ(fc.GET_RECENT_files(kApp, kSection, kKey).names, r.names);

    // The list is full, so the oldest entry drops out and the rest move down: a, b, c, d becomes
    // b, c, d, e, and the stored count stays 4.
    fc.SAVE_RECENT_file(kApp, kSection, kKey, "/e.KVO");
    r = fc.GET_RECENT_files(kApp, kSection, kKey);
    EXPECT_EQ(r.count, 4);
    EXPECT_EQ(listed(r), (std::vector<std::string>{"/b.KVO", "/c.KVO", "/d.KVO", "/e.KVO"}));
    EXPECT_EQ(stored("KVkey"), "4");

    // A second addition shows that the shift also works on a list that has already been rotated.
    fc.SAVE_RECENT_file(kApp, kSection, kKey, "/f.KVO");
    EXPECT_EQ(listed(fc.GET_RECENT_files(kApp, kSection, kKey)),
              (std::vector<std::string>{"/c.KVO", "/d.KVO", "/e.KVO", "/f.KVO"}));
}

TEST_F(FileconTest, RecentListsAreKeptApartByTheirNames) {
    // The second list differs only in the key and the third only in the application name. Either
    // difference alone must be enough to keep the lists separate.
    fc.SAVE_RECENT_file(kApp, kSection, kKey, "/a.KVO");
    fc.SAVE_RECENT_file(kApp, kSection, "Other", "/b.KVO");
    fc.SAVE_RECENT_file("Another", kSection, kKey, "/c.KVO");
    EXPECT_EQ(listed(fc.GET_RECENT_files(kApp, kSection, kKey)), std::vector<std::string>{"/a.KVO"});
    EXPECT_EQ(listed(fc.GET_RECENT_files(kApp, kSection, "Other")), std::vector<std::string>{"/b.KVO"});
    EXPECT_EQ(listed(fc.GET_RECENT_files("Another", kSection, kKey)), std::vector<std::string>{"/c.KVO"});
}

struct DamagedCountCase {
    // The text stored as the count, which need not be a number.
    std::string count;
    std::vector<std::string> read;          // what GET_RECENT_files gives
    std::vector<std::string> after_adding;  // the list once "/new.KVO" is added
};

// Takes the parameter through WithParamInterface because FileconTest already derives from
// testing::Test; TestWithParam would bring in a second Test base.
class RecentDamagedCountTest : public FileconTest, public ::testing::WithParamInterface<DamagedCountCase> {};

TEST_P(RecentDamagedCountTest, ReadsTheValidPartAndAddsToIt) {
    const DamagedCountCase& c = GetParam();
    // Six paths are stored in every case, two more than a list may hold, so what is read depends
    // on the count text alone.
    platform::settings::save_all(kApp, kSection,
                                 {{"KVkey", c.count},
                                  {"KVkey1", "/1.KVO"},
                                  {"KVkey2", "/2.KVO"},
                                  {"KVkey3", "/3.KVO"},
                                  {"KVkey4", "/4.KVO"},
                                  {"KVkey5", "/5.KVO"},
                                  {"KVkey6", "/6.KVO"}});
    // Declared outside the macro, which runs its statement in a block of its own; r is still
    // needed afterwards.
    RecentList r;
    ASSERT_NO_THROW(r = fc.GET_RECENT_files(kApp, kSection, kKey));
    EXPECT_EQ(r.count, static_cast<int32_t>(c.read.size()));
    EXPECT_EQ(listed(r), c.read);
    ASSERT_EQ(r.names.size(), c.read.size() + 1);

    EXPECT_EQ(fc.SAVE_RECENT_file(kApp, kSection, kKey, "/new.KVO"), kTrue);
    EXPECT_EQ(listed(fc.GET_RECENT_files(kApp, kSection, kKey)), c.after_adding);
    // Adding a path also replaces the damaged count with the true one. For a count of 6, four
    // entries are read, the oldest makes room for the new path, and 4 is stored.
    EXPECT_EQ(stored("KVkey"), std::to_string(c.after_adding.size()));
}

// Text that is no whole number counts as 0, as do zero and negative numbers. Anything above 4 is
// held to 4, even a number too large for an integer, and blanks around the number are ignored.
INSTANTIATE_TEST_SUITE_P(
    Table, RecentDamagedCountTest,
    ::testing::Values(
        DamagedCountCase{"abc", {}, {"/new.KVO"}}, DamagedCountCase{"0", {}, {"/new.KVO"}},
        DamagedCountCase{"-3", {}, {"/new.KVO"}}, DamagedCountCase{"2.5", {}, {"/new.KVO"}},
        DamagedCountCase{"", {}, {"/new.KVO"}},
        DamagedCountCase{"99999999999999999999", {"/1.KVO", "/2.KVO", "/3.KVO", "/4.KVO"},
                         {"/2.KVO", "/3.KVO", "/4.KVO", "/new.KVO"}},
        DamagedCountCase{"-99999999999999999999", {}, {"/new.KVO"}},
        DamagedCountCase{"6", {"/1.KVO", "/2.KVO", "/3.KVO", "/4.KVO"}, {"/2.KVO", "/3.KVO", "/4.KVO", "/new.KVO"}},
        DamagedCountCase{" 2 ", {"/1.KVO", "/2.KVO"}, {"/1.KVO", "/2.KVO", "/new.KVO"}}));

TEST_F(FileconTest, RecentListMissingEntryReadsEmpty) {
    // KVkey2 is left out. The gap must keep its place as an empty string, so that the third path
    // stays at position 3.
    platform::settings::save_all(kApp, kSection, {{"KVkey", "3"}, {"KVkey1", "/1.KVO"}, {"KVkey3", "/3.KVO"}});
    EXPECT_EQ(listed(fc.GET_RECENT_files(kApp, kSection, kKey)), (std::vector<std::string>{"/1.KVO", "", "/3.KVO"}));
}

TEST_F(FileconTest, RecentListOnADamagedRegistry) {
    fc.SAVE_RECENT_file(kApp, kSection, kKey, "/a.KVO");
    const std::string file = reg::root_file(reg::Root::CurrentUser);
    // The first line has the form of a header and the second breaks off inside a quoted name, so
    // parsing fails partway through the file.
    std::ofstream(file, std::ios::trunc) << "TERRAVOSS REGISTRY 1\nkey \"unclosed\n";
    EXPECT_THROW(fc.GET_RECENT_files(kApp, kSection, kKey), platform::Error);
    // Reading throws, but saving turns the same failure into kFalse and must leave the file's
    // bytes alone.
    EXPECT_EQ(fc.SAVE_RECENT_file(kApp, kSection, kKey, "/b.KVO"), kFalse);
    EXPECT_EQ(read_all(file), "TERRAVOSS REGISTRY 1\nkey \"unclosed\n");
}

// ---- opener, help, windows, memory, pauses -------------------------------------------

namespace {

// Puts a shell script in the place of the system's opener. It records the folder it was started in
// and its arguments, so the tests see what would have been opened without starting a browser or a
// help viewer.
class OpenerFileconTest : public FileconTest {
protected:
    void SetUp() override {
        FileconTest::SetUp();
        script_ = at("opener.sh");
        // Each item ends with a NUL, which cannot occur in an argument, so blanks and line breaks
        // survive. The output is written under a temporary name and then renamed: once the .out
        // file exists, it is complete.
        std::ofstream(script_) << "#!/bin/sh\n"
                                  "printf '%s\\0' \"$PWD\" \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.out\"\n";
        chmod(script_.c_str(), 0755);
        // The optional tells a variable that was not set from one set to an empty text, so
        // TearDown can restore either state.
        if (const char* o = std::getenv("TERRAVOSS_OPENER")) old_opener_ = o;
        setenv("TERRAVOSS_OPENER", script_.c_str(), 1);
    }
    void TearDown() override {
        if (old_opener_) setenv("TERRAVOSS_OPENER", old_opener_->c_str(), 1);
        else unsetenv("TERRAVOSS_OPENER");
        FileconTest::TearDown();
    }
    std::optional<std::vector<std::string>> recorded() const {
        const std::string out = script_ + ".out";
        // The opener may still be running when the call returns, so this waits for its output, at
        // most 500 times 10 ms, or 5 seconds.
        for (int i = 0; i < 500 && !fs::exists(out); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!fs::exists(out)) return std::nullopt;
        const std::string all = read_all(out);
        std::vector<std::string> parts;
        size_t start = 0;
        // Each NUL closes the part that began at start. The bytes /d NUL u NUL give /d at i = 2,
        // then start becomes 3 and u follows at i = 4.
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i] == '\0') {
                parts.push_back(all.substr(start, i - start));
                start = i + 1;
            }
        return parts;
    }

    std::string script_;
    std::optional<std::string> old_opener_;
};

}  // namespace

TEST_F(OpenerFileconTest, EnterWebHandsTheAddressOverInTheProgramFolder) {
    platform::files::set_program_folder_for_tests(dir());
    // Contains an ampersand, a semicolon, spaces and a variable. It must arrive as one unchanged
    // argument, which shows that no shell has split or expanded it.
    const std::string address = "http://www.example.com/map?a=1&b=2;rm -rf $HOME";
    fc.EnterWeb(0, address);
    const auto rec = recorded();
    ASSERT_TRUE(rec.has_value());
    EXPECT_EQ(*rec, (std::vector<std::string>{dir(), address}));
}

TEST_F(OpenerFileconTest, EnterWebIgnoresAMissingOpener) {
    setenv("TERRAVOSS_OPENER", at("no-opener").c_str(), 1);
    // EnterWeb has no result to report with, so an opener that cannot be started must pass without
    // an exception.
    EXPECT_NO_THROW(fc.EnterWeb(0, "http://www.example.com"));
}

TEST_F(OpenerFileconTest, ShowHelpOpensTheHelpFile) {
    EXPECT_EQ(fc.SHOWhlp(at("helper.hlp"), 0), kFalse);
    touch("helper.hlp");
    EXPECT_EQ(fc.SHOWhlp(at("helper.hlp"), 0), kTrue);
    const auto rec = recorded();
    ASSERT_TRUE(rec.has_value());
    // The starting folder and one argument. Only the argument is compared, since this test sets no
    // program folder.
    ASSERT_EQ(rec->size(), 2u);
    EXPECT_EQ((*rec)[1], at("helper.hlp"));
}

TEST_F(FileconTest, WindowsEnabledAndKeptOnTop) {
    EXPECT_EQ(fc.setENABLEmouse(0, 1), kFalse);
    EXPECT_EQ(fc.setFIRSTwinpos(0), kFalse);
    // A number under which no window is registered is refused just like 0.
    EXPECT_EQ(fc.setFIRSTwinpos(987654), kFalse);

    QWidget splash;
    const platform::Handle h = platform::window::register_widget(&splash);
    ASSERT_NE(h, 0);
    EXPECT_EQ(fc.setENABLEmouse(h, 0), kTrue);
    EXPECT_FALSE(splash.isEnabled());
    // Any value other than 0 enables the window, not only 1.
    EXPECT_EQ(fc.setENABLEmouse(h, 7), kTrue);
    EXPECT_TRUE(splash.isEnabled());

    EXPECT_EQ(fc.setFIRSTwinpos(h), kTrue);
    // The test never shows the widget itself, so setFIRSTwinpos must do so as well as set the
    // flag.
    EXPECT_TRUE(splash.isVisible());
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(FileconTest, SysAvailPhysIsTheTotalHeldTo32Bits) {
    const uint64_t total = platform::system::memory_status().total_physical;
    const int32_t r = fc.sysAVAILPHYS();
    EXPECT_GT(r, 0);
    // The total is capped at the largest signed 32-bit value: a machine with 16 GiB gives
    // 2147483647, one with 1 GiB its exact 1073741824.
    EXPECT_EQ(static_cast<uint64_t>(r), std::min<uint64_t>(total, 2147483647u));
}

TEST_F(FileconTest, GetRestPausesForTheTimeGiven) {
    std::vector<int> asked;
    // The replacement service only notes the requested times, so the test does not really wait.
    const platform::events::Service old =
        platform::events::set_service({[&](int ms) { asked.push_back(ms); }, [] {}});
    fc.GetRest(180);
    fc.GetRest(500);
    fc.GetRest(-1);
    // Restored before the check and before asked goes out of scope, because the replacement holds
    // a reference to it.
    platform::events::set_service(old);
    // A negative time becomes 0 but is still passed on, hence three entries.
    EXPECT_EQ(asked, (std::vector<int>{180, 500, 0}));
}
