// Starting programs and the desktop's opener, with a recording script in the
// opener's place.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QTemporaryDir>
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
#include "platform/shell.h"

namespace shell = platform::shell;
namespace fs = std::filesystem;

namespace {

// Installs a script as the opener; it writes its working folder and its
// arguments, each ended by NUL, to <script>.out once it has run.
class OpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        script_ = dir_.path().toStdString() + "/opener.sh";
        // The script writes to a .tmp file and renames it, so .out appears only when complete and
        // recorded() cannot read half of it. The shell's printf repeats its format for each
        // argument, which ends every one with a NUL. The stream is a temporary, closed at the end
        // of the statement, so the script is fully written before it can be started.
        std::ofstream(script_) << "#!/bin/sh\n"
                                  "printf '%s\\0' \"$PWD\" \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.out\"\n";
        chmod(script_.c_str(), 0755);
        // old_ stays empty when the variable was not set, which lets TearDown tell an unset
        // variable from one set to empty text.
        if (const char* o = std::getenv("TERRAVOSS_OPENER")) old_ = o;
        setenv("TERRAVOSS_OPENER", script_.c_str(), 1);
    }
    void TearDown() override {
        if (old_) setenv("TERRAVOSS_OPENER", old_->c_str(), 1);
        else unsetenv("TERRAVOSS_OPENER");
    }

    // The working folder followed by the arguments; nullopt when the script
    // has not run within a few seconds.
    std::optional<std::vector<std::string>> recorded() const {
        const std::string out = script_ + ".out";
        // At most 500 waits of 10 ms, about 5 seconds, because the opener runs on its own and may
        // finish after the call that started it.
        for (int i = 0; i < 500 && !fs::exists(out); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!fs::exists(out)) return std::nullopt;
        std::ifstream in(out, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        const std::string all = ss.str();
        std::vector<std::string> parts;
        size_t start = 0;
        // A part is cut at each NUL, so empty arguments are kept: "a", NUL, NUL, "b c", NUL gives
        // "a", "" and "b c". Newlines inside an argument do not split it.
        for (size_t i = 0; i < all.size(); ++i) {
            if (all[i] == '\0') {
                parts.push_back(all.substr(start, i - start));
                start = i + 1;
            }
        }
        return parts;
    }
    // Used to show that nothing was started. It waits the full 300 ms before looking, since an
    // immediate look could miss a script that is still starting.
    bool ran_soon() const {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return fs::exists(script_ + ".out");
    }
    std::string dir() const { return dir_.path().toStdString(); }

    QTemporaryDir dir_;
    std::string script_;
    std::optional<std::string> old_;
};

}  // namespace

TEST_F(OpenerTest, TheOpenerIsTheSettingOrXdgOpen) {
    EXPECT_EQ(shell::opener_program(), script_);
    unsetenv("TERRAVOSS_OPENER");
    EXPECT_EQ(shell::opener_program(), "xdg-open");
}

TEST_F(OpenerTest, TargetGoesAsOneArgumentUntouched) {
    // Holds what a shell would act on: spaces, &, ;, quotes, a backslash, a newline and two
    // command substitutions. If a shell parsed it, $(touch pwned) would leave a file named pwned
    // in the working folder, which the last check looks for.
    const std::string target = "http://example.org/a b?x=1&y=$(touch pwned);`id` 'q\" \\ 中文\nline";
    ASSERT_TRUE(shell::open_with_desktop(target, dir()));
    const auto rec = recorded();
    ASSERT_TRUE(rec.has_value());
    ASSERT_EQ(rec->size(), 2u);
    EXPECT_EQ((*rec)[0], dir());
    EXPECT_EQ((*rec)[1], target);
    EXPECT_FALSE(fs::exists(dir() + "/pwned"));
}

TEST_F(OpenerTest, ATargetLikeAnOptionCannotPassForOne) {
    ASSERT_TRUE(shell::open_with_desktop("--help", dir()));
    const auto rec = recorded();
    ASSERT_TRUE(rec.has_value());
    ASSERT_EQ(rec->size(), 2u);
    // The leading ./ keeps the target pointing at the same relative file while stopping the opener
    // from reading it as an option.
    EXPECT_EQ((*rec)[1], "./--help");
}

TEST_F(OpenerTest, NothingToOpenOrNoOpener) {
    EXPECT_FALSE(shell::open_with_desktop(""));
    // The explicit length 3 keeps the NUL inside the string; built from the literal alone it would
    // end after "a". A program argument ends at its first NUL, so such a target cannot be passed
    // on whole.
    EXPECT_THROW(shell::open_with_desktop(std::string("a\0b", 3)), platform::Error);
    EXPECT_FALSE(shell::open_with_desktop("x", dir() + "/no such folder"));
    // One wait covers the three calls above, none of which may have started the script.
    EXPECT_FALSE(ran_soon());
    setenv("TERRAVOSS_OPENER", (dir() + "/missing-opener").c_str(), 1);
    EXPECT_FALSE(shell::open_with_desktop("x"));
}

TEST_F(OpenerTest, HelpFileOpensOnlyWhenItExists) {
    EXPECT_FALSE(shell::open_help_file(dir() + "/helper.hlp"));
    // The folder exists but is not a file, so existence alone is not enough for a help file.
    EXPECT_FALSE(shell::open_help_file(dir()));
    EXPECT_FALSE(shell::open_help_file(""));
    EXPECT_FALSE(ran_soon());
    const std::string help = dir() + "/my help.hlp";
    std::ofstream(help) << "help";
    ASSERT_TRUE(shell::open_help_file(help));
    const auto rec = recorded();
    ASSERT_TRUE(rec.has_value());
    ASSERT_EQ(rec->size(), 2u);
    EXPECT_EQ((*rec)[1], help);
}

TEST_F(OpenerTest, StartProcessRefusesWhatItCannotStart) {
    EXPECT_THROW(shell::start_process({}), platform::Error);
    EXPECT_THROW(shell::start_process({""}), platform::Error);
    EXPECT_THROW(shell::start_process({script_, std::string("a\0b", 3)}), platform::Error);
    EXPECT_THROW(shell::start_process({script_}, dir() + "/missing"), platform::Error);
    EXPECT_THROW(shell::start_process({"no-such-program-anywhere-xyz"}), platform::Error);
    // The empty argument in the middle must arrive as an argument of its own and not be dropped.
    EXPECT_GT(shell::start_process({script_, "a", "", "b c"}), 0);
    const auto rec = recorded();
    ASSERT_TRUE(rec.has_value());
    // No folder was given, so the program runs in the test's own current folder. The script's path
    // is not in the list because "$@" starts after it.
    EXPECT_EQ(*rec, (std::vector<std::string>{fs::current_path().string(), "a", "", "b c"}));
}
