// The per-user settings store on the current-user root.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <string>

#include "platform/error.h"
#include "platform/registry.h"
#include "platform/settings.h"

namespace settings = platform::settings;
namespace reg = platform::registry;

namespace {

// Gives each test a store of its own by pointing TERRAVOSS_ROOT at a fresh temporary folder, so
// tests can reuse names such as KVapp and still start with nothing saved.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The old value is copied into old_ before setenv runs, because a pointer returned by
        // getenv may stop being valid once the variable changes.
        if (const char* old = std::getenv("TERRAVOSS_ROOT")) old_ = old;
        setenv("TERRAVOSS_ROOT", dir_.path().toStdString().c_str(), 1);
    }
    void TearDown() override { setenv("TERRAVOSS_ROOT", old_.c_str(), 1); }

    QTemporaryDir dir_;
    std::string old_;
};

}  // namespace

TEST_F(SettingsTest, GetGivesTheDefaultUntilSaved) {
    // Without a fourth argument a missing value reads as empty text, which looks the same as a
    // stored empty text. The "none" default in the following checks tells the two apart.
    EXPECT_EQ(settings::get("KVapp", "KVsection", "KVkey"), "");
    EXPECT_EQ(settings::get("KVapp", "KVsection", "KVkey", "none"), "none");
    settings::save("KVapp", "KVsection", "KVkey", "3");
    EXPECT_EQ(settings::get("KVapp", "KVsection", "KVkey", "none"), "3");
    settings::save("KVapp", "KVsection", "KVkey", "");
    EXPECT_EQ(settings::get("KVapp", "KVsection", "KVkey", "none"), "") << "an empty text is a stored value";
}

TEST_F(SettingsTest, LivesUnderTheCurrentUserRoot) {
    settings::save("KVapp", "KVsection", "KVkey1", "/home/u/Map A.KVO");
    EXPECT_EQ(reg::get_text(reg::Root::CurrentUser, settings::key_path("KVapp", "KVsection"), "KVkey1"),
              "/home/u/Map A.KVO");
    // The same key path must be absent from the machine-wide root, which shows that save wrote to
    // the current user's root alone.
    EXPECT_FALSE(reg::key_exists(reg::Root::LocalMachine, settings::key_path("KVapp", "KVsection")));
    // Names are found whatever their case.
    EXPECT_EQ(settings::get("kvAPP", "KVSECTION", "kvkey1"), "/home/u/Map A.KVO");
}

TEST_F(SettingsTest, SaveAllWritesEveryValue) {
    // "a" and "A" name the same value, so the list writes it twice and the later entry wins: "1"
    // is replaced by "3".
    settings::save_all("App", "Sec", {{"a", "1"}, {"b", "2"}, {"A", "3"}});
    EXPECT_EQ(settings::get("App", "Sec", "a"), "3");
    EXPECT_EQ(settings::get("App", "Sec", "b"), "2");
}

TEST_F(SettingsTest, DeleteValueSectionOrApplication) {
    settings::save("App", "One", "x", "1");
    settings::save("App", "One", "y", "2");
    settings::save("App", "Two", "z", "3");
    settings::save("Other", "One", "x", "4");

    EXPECT_TRUE(settings::remove("App", "One", "x"));
    // The result tells whether there was a value to delete, so a second removal of x returns false
    // without raising an error.
    EXPECT_FALSE(settings::remove("App", "One", "x"));
    EXPECT_EQ(settings::get("App", "One", "x", "gone"), "gone");
    EXPECT_EQ(settings::get("App", "One", "y"), "2");

    // The section was saved as "One", so removal ignores case too. Its remaining value y goes with
    // it, while section Two stays.
    EXPECT_TRUE(settings::remove_section("App", "one"));
    EXPECT_EQ(settings::get("App", "One", "y", "gone"), "gone");
    EXPECT_EQ(settings::get("App", "Two", "z"), "3");

    EXPECT_TRUE(settings::remove_application("APP"));
    EXPECT_EQ(settings::get("App", "Two", "z", "gone"), "gone");
    // Other holds a section and a value with the same names as App's, which shows that neither
    // removal reached beyond its own application.
    EXPECT_EQ(settings::get("Other", "One", "x"), "4");
    EXPECT_FALSE(settings::remove_application("App"));
}

TEST_F(SettingsTest, EmptyApplicationOrSectionIsRefused) {
    EXPECT_THROW(settings::save("", "S", "k", "v"), platform::Error);
    EXPECT_THROW(settings::save("A", "", "k", "v"), platform::Error);
    EXPECT_THROW(settings::get("", "S", "k"), platform::Error);
    EXPECT_THROW(settings::remove_application(""), platform::Error);
    // remove_section("A", "") must not wipe the whole application.
    settings::save("A", "S", "k", "v");
    EXPECT_THROW(settings::remove_section("A", ""), platform::Error);
    // The value must survive the refused call, so the empty section has to be rejected before
    // anything is deleted.
    EXPECT_EQ(settings::get("A", "S", "k"), "v");
}
