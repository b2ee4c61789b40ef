// The registry of our own: text files per root, names without regard to case,
// whole-file writes under a lock.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/registry.h"

// Exercises the registry through its public calls and through the raw text file behind each root.
// The fixture points TERRAVOSS_ROOT at a fresh temporary folder before each case, so what a case
// writes through the registry calls or straight into a root's file meets no earlier data. Most
// cases write with one call and check with another, while some compare the file's bytes to show
// that a refused change left them alone. The last part starts this executable again as several
// child processes that write to one root together, then counts what arrived.
extern char** environ;

namespace reg = platform::registry;
using reg::Root;

namespace {

// Reads in binary so comparisons see the exact bytes; a file that can't be opened gives an empty
// string.
std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces the whole file byte for byte, going round the registry's own writer. The folder must
// already exist, as ofstream creates none.
void write_all(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Each case gets a platform root of its own.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The old value is copied before setenv, which may invalidate the pointer getenv returned.
        if (const char* old = std::getenv("TERRAVOSS_ROOT")) old_ = old;
        setenv("TERRAVOSS_ROOT", dir_.path().toStdString().c_str(), 1);
    }
    void TearDown() override { setenv("TERRAVOSS_ROOT", old_.c_str(), 1); }
    std::string root() const { return dir_.path().toStdString(); }

    // Removes the folder and its registry files when the fixture is destroyed, after TearDown.
    QTemporaryDir dir_;
    std::string old_;
};

}  // namespace

// A root whose file doesn't exist counts as an empty tree, not an error. Opening the file for
// reading serves as the existence check.
TEST_F(RegistryTest, MissingRootReadsEmptyAndReadingCreatesNothing) {
    EXPECT_FALSE(reg::key_exists(Root::CurrentUser, "Software"));
    EXPECT_FALSE(reg::get_value(Root::CurrentUser, "Software", "x").has_value());
    EXPECT_TRUE(reg::subkey_names(Root::LocalMachine, "").empty());
    // A change that changes nothing writes nothing either.
    EXPECT_FALSE(reg::delete_key(Root::ClassesRoot, "a\\b"));
    EXPECT_FALSE(std::ifstream(reg::root_file(Root::CurrentUser)).good());
    EXPECT_FALSE(std::ifstream(reg::root_file(Root::ClassesRoot)).good());
}

// Covers bytes that a line-based, quoted format has to escape: quotes, backslashes, line breaks,
// control characters and a NUL. The NUL text is given its length, 10, because construction from a
// plain literal would stop after "nul".
TEST_F(RegistryTest, ValuesSurviveTheFileWhateverTheyHold) {
    const std::vector<std::string> texts = {
        "", "plain", "with \"quotes\" and \\backslashes\\", "line\nbreak\r\ttab",
        std::string("nul\0inside", 10), "\x01\x1f\x7f control", "中文 路径 C:\\MAP\\A.KVO", "trailing blank ",
    };
    for (size_t i = 0; i < texts.size(); ++i)
        reg::set_text(Root::LocalMachine, "Odd\\Texts", "v" + std::to_string(i), texts[i]);
    reg::set_number(Root::LocalMachine, "Odd\\Numbers", "zero", 0);
    // The largest number 32 bits can hold; the damaged-file case below shows that one more is
    // refused.
    reg::set_number(Root::LocalMachine, "Odd\\Numbers", "max", 4294967295u);
    // An empty value name is a name of its own, the key's default value, and sits beside v0 to v7
    // without clashing.
    reg::set_text(Root::LocalMachine, "Odd\\Texts", "", "default value");

    for (size_t i = 0; i < texts.size(); ++i) {
        const auto v = reg::get_value(Root::LocalMachine, "Odd\\Texts", "v" + std::to_string(i));
        ASSERT_TRUE(v.has_value()) << i;
        EXPECT_EQ(v->kind, reg::Value::Kind::Text);
        EXPECT_EQ(v->text, texts[i]) << i;
    }
    EXPECT_EQ(reg::get_text(Root::LocalMachine, "Odd\\Texts", ""), "default value");
    const auto max = reg::get_value(Root::LocalMachine, "Odd\\Numbers", "max");
    ASSERT_TRUE(max.has_value());
    EXPECT_EQ(max->kind, reg::Value::Kind::Number);
    EXPECT_EQ(max->number, 4294967295u);
    // Asking for text from a number value gives its decimal form.
    EXPECT_EQ(reg::get_text(Root::LocalMachine, "Odd\\Numbers", "zero"), "0");

    // The text form reads back as the same tree, line by line.
    const std::string text = read_all(reg::root_file(Root::LocalMachine));
    EXPECT_EQ(reg::serialize(reg::parse(text)), text);
}

// The second write under another spelling must find the existing key and value, change the data
// and leave the stored name alone. Folding has to reach beyond ASCII, as Ä and Ö show; the ß is
// the same in both spellings, so no mapping to SS is tested.
TEST_F(RegistryTest, NamesCompareWithoutCaseAndKeepTheirFirstSpelling) {
    reg::set_text(Root::CurrentUser, "Software\\KVapp\\KVsection", "KVkey", "1");
    reg::set_text(Root::CurrentUser, "SOFTWARE\\kvapp\\kvSECTION", "kvkey", "2");
    reg::set_text(Root::CurrentUser, "software/Ärger", "Größe", "x");
    reg::set_text(Root::CurrentUser, "SOFTWARE/ärger", "GRÖßE", "y");

    EXPECT_EQ(reg::subkey_names(Root::CurrentUser, ""), std::vector<std::string>{"Software"});
    EXPECT_EQ(reg::subkey_names(Root::CurrentUser, "software"), (std::vector<std::string>{"KVapp", "Ärger"}));
    EXPECT_EQ(reg::value_names(Root::CurrentUser, "Software\\KVapp\\KVsection"), std::vector<std::string>{"KVkey"});
    EXPECT_EQ(reg::get_text(Root::CurrentUser, "software\\KVAPP\\kvsection", "KVKEY"), "2");
    EXPECT_EQ(reg::value_names(Root::CurrentUser, "Software\\Ärger"), std::vector<std::string>{"Größe"});
    EXPECT_EQ(reg::get_text(Root::CurrentUser, "Software\\ÄRGER", "größe"), "y");
    // Different names stay different.
    EXPECT_FALSE(reg::get_value(Root::CurrentUser, "Software\\KVapp\\KVsection", "KVkey1").has_value());
}

// Leading, doubled and trailing separators yield empty names that are dropped, so the path here
// comes down to KVO FILE, SHELL, OPEN, COMMAND.
TEST_F(RegistryTest, KeyPathsSkipEmptyNamesAndTakeBothSeparators) {
    reg::set_text(Root::ClassesRoot, "\\KVO FILE\\\\SHELL/OPEN\\COMMAND\\", "", "cmd %1");
    EXPECT_EQ(reg::get_text(Root::ClassesRoot, "KVO FILE/SHELL/OPEN/COMMAND", ""), "cmd %1");
    EXPECT_EQ(reg::subkey_names(Root::ClassesRoot, ""), std::vector<std::string>{"KVO FILE"});
}

TEST_F(RegistryTest, DeletingAKeyDeletesItsSubtreeOnly) {
    reg::set_text(Root::ClassesRoot, "kvo FILE\\SHELL\\OPEN\\COMMAND", "", "a");
    reg::set_text(Root::ClassesRoot, "kvo FILE\\DefaultIcon", "", "b");
    reg::set_text(Root::ClassesRoot, ".kvo", "", "kvo FILE");

    // SHELL goes together with OPEN and COMMAND below it, while its sibling DefaultIcon and the
    // parent key stay.
    EXPECT_TRUE(reg::delete_key(Root::ClassesRoot, "KVO file\\shell"));
    EXPECT_FALSE(reg::key_exists(Root::ClassesRoot, "kvo FILE\\SHELL"));
    EXPECT_FALSE(reg::key_exists(Root::ClassesRoot, "kvo FILE\\SHELL\\OPEN\\COMMAND"));
    EXPECT_EQ(reg::get_text(Root::ClassesRoot, "kvo FILE\\DefaultIcon", ""), "b");
    EXPECT_EQ(reg::get_text(Root::ClassesRoot, ".kvo", ""), "kvo FILE");
    // Deleting a key that is already gone returns false and doesn't throw.
    EXPECT_FALSE(reg::delete_key(Root::ClassesRoot, "kvo FILE\\SHELL"));

    EXPECT_TRUE(reg::delete_value(Root::ClassesRoot, ".KVO", ""));
    EXPECT_FALSE(reg::delete_value(Root::ClassesRoot, ".KVO", ""));
    EXPECT_TRUE(reg::key_exists(Root::ClassesRoot, ".kvo"));  // the key outlives its values

    // A path without any names means the root itself. Deleting that is an error, also when the
    // path is only separators, and the check after these two shows that nothing was removed first.
    EXPECT_THROW(reg::delete_key(Root::ClassesRoot, ""), platform::Error);
    EXPECT_THROW(reg::delete_key(Root::ClassesRoot, "\\/"), platform::Error);
    EXPECT_TRUE(reg::key_exists(Root::ClassesRoot, ".kvo"));
}

// Once its only value is deleted, C has neither values nor subkeys, yet it must still be written
// to the file and read back.
TEST_F(RegistryTest, EmptyKeysAreKept) {
    reg::create_key(Root::LocalMachine, "A\\B\\C");
    reg::set_text(Root::LocalMachine, "A\\B\\C", "v", "x");
    reg::delete_value(Root::LocalMachine, "A\\B\\C", "v");
    EXPECT_TRUE(reg::key_exists(Root::LocalMachine, "a\\b\\c"));
}

TEST_F(RegistryTest, RootsAreSeparateFiles) {
    reg::set_text(Root::ClassesRoot, "K", "v", "classes");
    reg::set_text(Root::CurrentUser, "K", "v", "user");
    reg::set_text(Root::LocalMachine, "K", "v", "machine");
    EXPECT_EQ(reg::get_text(Root::ClassesRoot, "K", "v"), "classes");
    EXPECT_EQ(reg::get_text(Root::CurrentUser, "K", "v"), "user");
    EXPECT_EQ(reg::get_text(Root::LocalMachine, "K", "v"), "machine");
    // rfind with position 0 matches only at the start, so a result of 0 means the path begins with
    // this folder.
    EXPECT_EQ(reg::root_file(Root::CurrentUser).rfind(root() + "/registry/", 0), 0u);
    EXPECT_NE(reg::root_file(Root::CurrentUser), reg::root_file(Root::LocalMachine));
}

// The callback edits the tree and then throws. The exception must reach the caller and the
// half-made edits must be dropped, so the file keeps its former bytes.
TEST_F(RegistryTest, AFailedChangeWritesNothing) {
    reg::set_text(Root::CurrentUser, "K", "v", "before");
    const std::string before = read_all(reg::root_file(Root::CurrentUser));
    EXPECT_THROW(reg::update(Root::CurrentUser,
                             [](reg::Key& r) {
                                 r.create("K").set_text("v", "after");
                                 r.create("New");
                                 throw platform::Error("stop");
                             }),
                 platform::Error);
    EXPECT_EQ(read_all(reg::root_file(Root::CurrentUser)), before);
}

TEST_F(RegistryTest, ReferencesToKeysStayValidAcrossChanges) {
    reg::Key tree;
    reg::Key& a = tree.create("A");
    // Fifty siblings are enough to make a growing array move its elements, which would leave the
    // reference a dangling. Removing S3 tests the same for erasure.
    for (int i = 0; i < 50; ++i) tree.create("S" + std::to_string(i)).set_number("n", i);
    a.set_text("still", "here");
    tree.remove("S3");
    a.set_text("again", "yes");
    EXPECT_EQ(tree.find("a")->value("STILL")->text, "here");
    EXPECT_EQ(tree.find("a")->value("again")->text, "yes");
}

// An existing but empty file is damage, unlike a missing one, which reads as an empty tree.
// Changes must fail as well as reads, since writing a new tree over an unreadable file would
// destroy what could still be recovered by hand.
TEST_F(RegistryTest, ADamagedFileIsReportedAndLeftAsItWas) {
    const std::vector<std::string> damaged = {
        "",                                                      // empty file
        "SOMETHING ELSE\n",                                      // not our header
        "TERRAVOSS REGISTRY 1\nkey \"A\n",                       // open quote
        "TERRAVOSS REGISTRY 1\nkey \"A\"\nvalue \"v\" number 12x\n",
        "TERRAVOSS REGISTRY 1\nkey \"A\"\nvalue \"v\" number 4294967296\n",
        "TERRAVOSS REGISTRY 1\nkey \"A\"\nvalue \"v\" blob \"x\"\n",
        "TERRAVOSS REGISTRY 1\nkey \"A\"\nvalue \"v\" text \"a\\qb\"\n",
        "TERRAVOSS REGISTRY 1\nkey \"A\"\nvalue \"v\" text \"x\" extra\n",
        "TERRAVOSS REGISTRY 1\nkey\n",
        "TERRAVOSS REGISTRY 1\nkey \"A\\\\B\"\n",                // separator inside a name
        "TERRAVOSS REGISTRY 1\ngarbage line\n",
        std::string("TERRAVOSS REGISTRY 1\nkey \"A\"\n\x00\x01\x02", 32),
    };
    reg::set_text(Root::CurrentUser, "Warm", "up", "1");  // makes the folder
    const std::string file = reg::root_file(Root::CurrentUser);
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        write_all(file, text);
        try {
            reg::snapshot(Root::CurrentUser);
            ADD_FAILURE() << "a damaged file read as good";
        } catch (const platform::Error& e) {
            // The message has to name the file, so that the user knows which one to repair.
            EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
        }
        EXPECT_THROW(reg::set_text(Root::CurrentUser, "K", "v", "x"), platform::Error);
        EXPECT_THROW(reg::delete_key(Root::CurrentUser, "A"), platform::Error);
        EXPECT_THROW(reg::get_text(Root::CurrentUser, "A", "v"), platform::Error);
        EXPECT_EQ(read_all(file), text);
    }
    // The other roots are unaffected.
    reg::set_text(Root::LocalMachine, "K", "v", "x");
    EXPECT_EQ(reg::get_text(Root::LocalMachine, "K", "v"), "x");
}

// A value line before any key line belongs to the root. A key line lists its path as separate
// quoted names, so "A" "B" means A\B and also brings A into being. Indentation, extra spaces and
// tabs between words don't matter.
TEST_F(RegistryTest, HandWrittenFileWithBlankLinesAndCrLfReads) {
    reg::create_key(Root::ClassesRoot, "Warm");
    write_all(reg::root_file(Root::ClassesRoot),
              "TERRAVOSS REGISTRY 1\r\n\r\nvalue \"\" text \"root\"\r\n  key  \"A\"   \"B\"\r\n"
              "\tvalue \"n\" number 7\r\n");
    EXPECT_EQ(reg::get_text(Root::ClassesRoot, "", ""), "root");
    EXPECT_EQ(reg::get_value(Root::ClassesRoot, "a\\b", "N")->number, 7u);
    EXPECT_TRUE(reg::key_exists(Root::ClassesRoot, "A"));
}

// ---- two processes at once ---------------------------------------------------
// The parent re-runs this executable with REGISTRY_CHILD_ROOT set; each child
// adds its own values and bumps one shared counter many times.

namespace {
// Parent and children run the same executable, so they agree on these counts: 4 children with 40
// writes each make 160 values and a final counter of 160.
constexpr int kChildren = 4;
constexpr int kWritesPerChild = 40;
}  // namespace

// Does the work of one child and is skipped in an ordinary run, where the two variables are unset.
// It doesn't use the fixture, whose SetUp would give each child a root of its own and so leave
// nothing to race for.
TEST(RegistryChild, WritesItsShare) {
    const char* child_root = std::getenv("REGISTRY_CHILD_ROOT");
    const char* id = std::getenv("REGISTRY_CHILD_ID");
    if (!child_root || !id) GTEST_SKIP() << "runs only as a child of RegistryRaceTest.TwoProcessesLoseNothing";
    setenv("TERRAVOSS_ROOT", child_root, 1);
    for (int i = 0; i < kWritesPerChild; ++i) {
        reg::set_text(Root::CurrentUser, "Race\\Values", std::string("c") + id + "_" + std::to_string(i),
                      std::to_string(i));
        // Reading and raising the counter happen within one update call, so no other process can
        // write in between. A separate get and set would let two children read the same number and
        // lose an increment.
        reg::update(Root::CurrentUser, [](reg::Key& r) {
            reg::Key& k = r.create("Race");
            const reg::Value* v = k.value("count");
            // Whichever child comes first finds no counter and starts it at 1.
            k.set_number("count", (v ? v->number : 0) + 1);
        });
    }
}

class RegistryRaceTest : public RegistryTest {
protected:
    // Logs live in a second temporary folder, apart from the registry root that the children
    // share.
    std::string child_log(int c) const { return logs_.path().toStdString() + "/child" + std::to_string(c) + ".log"; }
    QTemporaryDir logs_;
};

// Starts every child before waiting for the first, so that their writes can overlap.
TEST_F(RegistryRaceTest, TwoProcessesLoseNothing) {
    char exe[4096];
    // readlink doesn't terminate its result, so one byte of the buffer is held back for the NUL
    // added below.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    exe[n] = '\0';

    std::vector<pid_t> pids;
    for (int c = 0; c < kChildren; ++c) {
        std::vector<std::string> env_text;
        for (char** e = environ; *e; ++e) {
            const std::string s = *e;
            // Drops child variables inherited from this process, so the ones added below are the
            // only entries with those names.
            if (s.rfind("REGISTRY_CHILD_", 0) != 0) env_text.push_back(s);
        }
        env_text.push_back("REGISTRY_CHILD_ROOT=" + root());
        env_text.push_back("REGISTRY_CHILD_ID=" + std::to_string(c));
        std::vector<char*> envp;
        // The pointers are taken only once env_text is complete, because a later push_back could
        // move the strings and leave them dangling.
        for (std::string& s : env_text) envp.push_back(s.data());
        envp.push_back(nullptr);
        std::string filter = "--gtest_filter=RegistryChild.WritesItsShare";
        char* argv[] = {exe, filter.data(), nullptr};
        // Each child's report goes to a file of its own, shown if it fails.
        const std::string log = child_log(c);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The actions run in the order added: stdout is opened on the log first, then stderr is
        // made a copy of it.
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = 0;
        const int rc = posix_spawn(&pid, exe, &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        // posix_spawn returns the error number itself, with 0 for success.
        ASSERT_EQ(rc, 0);
        pids.push_back(pid);
    }
    for (int c = 0; c < kChildren; ++c) {
        int status = 0;
        ASSERT_EQ(waitpid(pids[c], &status, 0), pids[c]);
        // Fails if a signal ended the child, in which case there is no exit status to read.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << read_all(child_log(c));
    }

    const reg::Key tree = reg::snapshot(Root::CurrentUser);
    // This pointer and the one to the counter point into tree, which has to outlive them.
    const reg::Key* values = tree.find("Race\\Values");
    ASSERT_NE(values, nullptr);
    // The exact size shows that no value was lost and no stray one added; the counter lies one
    // level up, in Race, and isn't included. It would also expose a child that skipped its work
    // and still exited with 0.
    EXPECT_EQ(values->values().size(), static_cast<size_t>(kChildren * kWritesPerChild));
    for (int c = 0; c < kChildren; ++c)
        for (int i = 0; i < kWritesPerChild; ++i)
            EXPECT_NE(values->value("c" + std::to_string(c) + "_" + std::to_string(i)), nullptr) << c << " " << i;
    // Race can be used without a null check, since its subkey Values was found above.
    const reg::Value* count = tree.find("Race")->value("count");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->number, static_cast<uint32_t>(kChildren * kWritesPerChild));
}
