// The program group and its shortcuts: desktop entries whose Exec lines are
// quoted and escaped, names that cannot reach outside the group, removal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "package_fixture.h"
#include "platform/desktop.h"
#include "platform/error.h"
#include "platform/shell.h"
#include "setup/GroupMd.h"

namespace gm = setup::GroupMd;
namespace dt = platform::desktop;

// Two layers are checked. The dt functions are called with plain strings and an environment
// variable, while the gm functions write and remove real .desktop files below programs(), the
// folder ShortcutTest gets from PackageTest. What dt produces as text turns up again in the files
// gm::CreateLink writes. A group is made first, then its links, and it can go only after
// everything in it has gone.
TEST(DesktopEntry, ExecArgumentsAreQuotedAndEscaped) {
    struct Case {
        std::string argument, quoted;
    };
    const Case cases[] = {
        {"/opt/app/run", "\"/opt/app/run\""},
        {"/opt/my app/run", "\"/opt/my app/run\""},
        {"/opt/a\"b", "\"/opt/a\\\"b\""},
        {"/opt/$HOME", "\"/opt/\\$HOME\""},
        {"/opt/`id`", "\"/opt/\\`id\\`\""},
        {"/opt/a\\b", "\"/opt/a\\\\b\""},
        {"/opt/100%", "\"/opt/100%%\""},
        {"/opt/%f", "\"/opt/%%f\""},
    };
    // A lone % would start a field code in an Exec line, so it is doubled: /opt/100% becomes
    // "/opt/100%%". A quote, dollar, backtick or backslash gets a backslash in front instead.
    for (const Case& c : cases) EXPECT_EQ(dt::quote_exec_argument(c.argument), c.quoted) << c.argument;
    // The value is escaped once more as a string: a backslash of a quoted
    // argument is written four times, a line break as "\n".
    EXPECT_EQ(dt::shortcut_text("Demo", {"/opt/a\\b", "x\ny"}),
              "[Desktop Entry]\nType=Application\nName=Demo\nExec=\"/opt/a\\\\\\\\b\" \"x\\ny\"\nTerminal=false\n");
    EXPECT_EQ(dt::escape_value("tab\there\r"), "tab\\there\\r");
}

TEST(DesktopEntry, TheProgramsFolderFollowsItsSetting) {
    // XDG_DATA_HOME must be set before this test, since the string is built straight from getenv's
    // result.
    const std::string data = std::getenv("XDG_DATA_HOME");
    EXPECT_EQ(dt::programs_folder(), data + "/applications");
    setenv("TERRAVOSS_PROGRAMS_FOLDER", "/elsewhere/menu/", 1);
    EXPECT_EQ(dt::programs_folder(), "/elsewhere/menu");
    // A relative path is passed over and the folder falls back to the one below XDG_DATA_HOME.
    setenv("TERRAVOSS_PROGRAMS_FOLDER", "relative", 1);
    EXPECT_EQ(dt::programs_folder(), data + "/applications");
    // The setting holds for the whole process, so it is taken back before other tests ask for the
    // folder.
    unsetenv("TERRAVOSS_PROGRAMS_FOLDER");
}

class ShortcutTest : public PackageTest {};

TEST_F(ShortcutTest, ShortcutsLiveInTheirGroupAndGoAgain) {
    write(at("run"), "#!/bin/sh\n");
    ::chmod(at("run").c_str(), 0755);
    write(at("notes.txt"), "n");
    EXPECT_TRUE(gm::CreateGroup("Tools"));
    // A group that already exists gives false, not an exception.
    EXPECT_FALSE(gm::CreateGroup("Tools"));
    gm::CreateLink("Tools", "Demo", at("run"));
    // The .exe is part of the link's name and is kept, so the file ends in .exe.desktop.
    gm::CreateLink("Tools", "DemoUnInstall.exe", at("run"));
    gm::CreateLink("Tools", "Notes", at("notes.txt"));
    EXPECT_EQ(gm::LinkFile("Tools", "Demo"), programs() + "Tools/Demo.desktop");
    EXPECT_EQ(read(programs() + "Tools/Demo.desktop"),
              "[Desktop Entry]\nType=Application\nName=Demo\nExec=\"" + at("run") + "\"\nTerminal=false\n");
    EXPECT_TRUE(platform::files::exists(programs() + "Tools/DemoUnInstall.exe.desktop"));
    // A file that is no program opens with the desktop's opener.
    EXPECT_NE(read(programs() + "Tools/Notes.desktop")
                  .find("Exec=\"" + platform::shell::opener_program() + "\" \"" + at("notes.txt") + "\"\n"),
              std::string::npos);

    // A file of the user's own keeps the group folder; the shortcuts go.
    write(programs() + "Tools/mine.desktop", "user");
    gm::KillLinkFile("Tools", "Demo");
    gm::KillLinkFile("Tools", "DemoUnInstall.exe");
    gm::KillLinkFile("Tools", "Notes");
    EXPECT_THROW(gm::KillLinkFile("Tools", "Demo"), platform::Error);
    // The refusal must leave the folder as it was, with mine.desktop as its one entry.
    EXPECT_THROW(gm::RemoveGroup("Tools"), platform::Error);
    EXPECT_EQ(Snapshot(programs() + "Tools").size(), 1u);
    platform::files::delete_file(programs() + "Tools/mine.desktop");
    gm::RemoveGroup("Tools");
    EXPECT_FALSE(platform::files::exists(programs() + "Tools"));
    EXPECT_THROW(gm::RemoveGroup("Tools"), platform::Error);
}

TEST_F(ShortcutTest, NamesThatReachOutsideAreRefused) {
    write(at("run"), "#!/bin/sh\n");
    const std::string names[] = {"", ".", "..", "../x", "a/b", "a\\b", "two\nlines", "tab\there"};
    for (const std::string& n : names) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(gm::CreateGroup(n));
        EXPECT_THROW(gm::CreateLink("Tools", n, at("run")), platform::Error);
        EXPECT_THROW(gm::CreateLink(n, "Demo", at("run")), platform::Error);
    }
    // Not even the Tools folder may appear, although half of the refused calls named it as their
    // group.
    EXPECT_TRUE(Snapshot(programs()).empty());
}
