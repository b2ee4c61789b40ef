// The uninstallation run: an installation removed whole, with the files and
// folders that stood before it and the support files other installations
// still use left alone; damaged uninstallers and records that name paths
// outside the installation remove nothing; the uninstall entry goes last.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "package_fixture.h"
#include "platform/registry.h"
#include "setup/GroupMd.h"
#include "setup/InstallMd.h"
#include "setup/PackageFormat.h"
#include "setup/ProjectInfo.h"
#include "setup/UnInstallMd.h"
#include "setup/mainMoD.h"

namespace cm = setup::CompileMd;
namespace im = setup::InstallMd;
namespace un = setup::UnInstallMd;
namespace reg = platform::registry;
using reg::Root;
using setup::mainMoD;
using setup::Project;

namespace {

std::string RegistryText() {
    std::string all;
    for (Root r : {Root::ClassesRoot, Root::CurrentUser, Root::LocalMachine})
        all += reg::serialize(reg::snapshot(r)) + "\n--\n";
    return all;
}

const std::string kEntry = std::string(setup::kUninstallKey) + "\\App";

}  // namespace

class UninstallTest : public PackageTest {
protected:
    void SetUp() override {
        PackageTest::SetUp();
        // A desktop with its programs folder.
        std::filesystem::create_directories(programs());
        // Another program's uninstall entry, which no run may touch.
        reg::set_text(Root::LocalMachine, std::string(setup::kUninstallKey) + "\\Other", "UninstallString", "/x/Un");
    }
    void TearDown() override {
        mainMoD.OwnFile = nullptr;
        PackageTest::TearDown();
    }

    // A project with a support file and an icon, the main program, files in
    // the installation folder, a sub-folder of it and a sub-folder of the
    // system folder, a group with a shortcut and a file type.
    void SampleProject() {
        std::filesystem::create_directories(builder() + "Support");
        write(builder() + "Support/helper.dat", "HELP");
        Project.Info.MainFile = source("src/App", "#!/bin/sh\necho app\n");
        const std::string readme = source("src/readme.txt", "README");
        cm::AddFile(readme);
        cm::AddFile(source("src/tool.sh", "#!/bin/sh\n"));
        cm::AddFile(source("src/drv.bin", "DRV"));
        Project.Files.FilePlaces[2] = "appdata/";
        Project.Files.FilePlaces[3] = "sysdrivers/";
        Project.Info.GroupName = "Tools";
        cm::AddLinkEntry(readme, "Read me");
        Project.Info.Assoc[1] = "kvx";
        Project.Info.Assoc[2] = source("art/app.ico", "ICON");
    }
    std::string Package(const std::string& name = "pkg/App_Setup") {
        const std::string out = at(name);
        std::filesystem::create_directories(std::filesystem::path(out).parent_path());
        EXPECT_TRUE(cm::BuildPackage(out));
        Project = setup::ProjectState{};
        pkg = out;
        return out;
    }
    void Install(const std::string& T) {
        mainMoD.OwnPath = pkg;
        mainMoD.RunMode = setup::RoleInstaller;
        ASSERT_TRUE(im::InstallAll(T, nullptr).ok);
        Project = setup::ProjectState{};
    }
    // The uninstaller in T becomes the running program and runs.
    un::UninstallReport Uninstall(const std::string& T) {
        const std::string self = T + "AppUnInstall";
        mainMoD.OwnPath = self;
        mainMoD.OwnFile = [self] { return self; };
        mainMoD.RunMode = setup::RoleUninstaller;
        mainMoD.UnInstallName.clear();
        Project = setup::ProjectState{};
        list.clear();
        return un::UnInstallAll([this](const std::string& line) {
            list.push_back(line);
            entryWhileListed.push_back(reg::key_exists(Root::LocalMachine, kEntry));
        });
    }
    // Every file and folder, without the registry's own files (compared as
    // text).
    static Tree Files() {
        Tree t = Snapshot(Everything());
        std::erase_if(t, [](const auto& e) { return e.first.rfind("root/registry", 0) == 0; });
        return t;
    }
    std::string T1() { return at("T1") + "/"; }
    std::string T2() { return at("T2") + "/"; }

    std::string pkg;
    std::vector<std::string> list;
    std::vector<bool> entryWhileListed;
};

TEST_F(UninstallTest, RemovesEverythingTheInstallMade) {
    SampleProject();
    Package();
    const Tree before = Files();
    const std::string registry = RegistryText();
    Install(at("deep/T") + "/");
    const std::string T = at("deep/T") + "/";
    ASSERT_TRUE(platform::files::is_regular_file(T + "AppUnInstall"));

    const un::UninstallReport report = Uninstall(T);
    EXPECT_TRUE(report.ok);
    EXPECT_TRUE(messages.empty());
    const std::string S = system();
    const std::vector<std::string> lines = {T + "readme.txt", T + "data/tool.sh", S + "drivers/drv.bin",
                                            S + "InstallSupport/helper.dat", S + "InstallSupport/app.ico",
                                            S + "drivers", T + "data", T + "App"};
    EXPECT_EQ(list, lines);
    // The uninstall entry stood while the files went.
    EXPECT_EQ(entryWhileListed, std::vector<bool>(lines.size(), true));
    EXPECT_FALSE(reg::key_exists(Root::LocalMachine, kEntry));

    // The uninstaller deletes itself, then its emptied folders go.
    EXPECT_TRUE(un::SelfDelete(mainMoD.OwnPath));
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(RegistryText(), registry);
}

TEST_F(UninstallTest, FilesAndFoldersThatStoodBeforeStay) {
    SampleProject();
    Package();
    std::filesystem::create_directories(T1());
    write(T1() + "readme.txt", "THE USER'S README");
    std::filesystem::create_directories(system() + "drivers");
    write(system() + "notes", "the system's");
    Install(T1());
    ASSERT_EQ(read(T1() + "readme.txt"), "README");

    EXPECT_TRUE(Uninstall(T1()).ok);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(un::SelfDelete(mainMoD.OwnPath));
    // The file that stood there is not this installation's to delete, nor
    // the folders that stood before it.
    EXPECT_EQ(Snapshot(T1()), (Tree{{"readme.txt", {"0644", "README"}}}));
    EXPECT_TRUE(platform::files::is_folder(system() + "drivers"));
    EXPECT_FALSE(platform::files::exists(system() + "drivers/drv.bin"));
    EXPECT_EQ(read(system() + "notes"), "the system's");
}

TEST_F(UninstallTest, SharedSupportFilesGoWithTheirLastUser) {
    SampleProject();
    Package();
    Install(T1());
    Install(T2());
    const std::string helper = system() + "InstallSupport/helper.dat";
    EXPECT_TRUE(Uninstall(T1()).ok);
    EXPECT_TRUE(un::SelfDelete(mainMoD.OwnPath));
    EXPECT_EQ(read(helper), "HELP");
    EXPECT_EQ(reg::get_text(Root::LocalMachine, im::kSharedSupportKey, "helper.dat"), "1");
    // The entry now names the second installation's uninstaller: it stays.
    EXPECT_EQ(reg::get_text(Root::LocalMachine, kEntry, "UninstallString"), T2() + "AppUnInstall");

    EXPECT_TRUE(Uninstall(T2()).ok);
    EXPECT_TRUE(un::SelfDelete(mainMoD.OwnPath));
    EXPECT_FALSE(platform::files::exists(helper));
    EXPECT_FALSE(platform::files::exists(system() + "InstallSupport"));
    EXPECT_FALSE(reg::key_exists(Root::LocalMachine, im::kSharedSupportKey));
    EXPECT_FALSE(reg::key_exists(Root::LocalMachine, kEntry));
}

// A damaged uninstaller, or one whose main program is gone, removes nothing
// and says so once.
TEST_F(UninstallTest, DamagedUninstallersRemoveNothing) {
    SampleProject();
    Package();
    Install(T1());
    const std::string self = T1() + "AppUnInstall";
    const std::string good = read(self);
    const std::string head = good.substr(0, setup::ReadPackageFile(self).payloadStart);
    const auto withRecord = [&](const std::function<void(setup::ProjectState&)>& change) {
        return WithChangedRecord(self, change, setup::UnInstallTag);
    };
    struct Case {
        const char* what;
        std::string bytes;
        std::function<void()> prepare;
        const char* message;
    };
    const Case cases[] = {
        {"a package, not an uninstaller", read(pkg), nullptr, "文件正在使用或文件错误:AppUnInstall"},
        {"no record at all", head + std::string(setup::UnInstallTag), nullptr, "文件正在使用或文件错误:AppUnInstall"},
        {"a record that names no main file", withRecord([](setup::ProjectState& p) { p.Info.MainFile.clear(); }),
         nullptr, "文件正在使用或文件错误:AppUnInstall"},
        {"a group that climbs out", withRecord([](setup::ProjectState& p) { p.Info.GroupName = "../.."; }), nullptr,
         "文件正在使用或文件错误:AppUnInstall"},
        {"a main program that is gone", good, [&] { std::filesystem::rename(T1() + "App", at("App.away")); },
         "文件正在使用或文件错误:App"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::files::write_file_with_mode(self, c.bytes, 0755);
        if (c.prepare) c.prepare();
        messages.clear();
        const Tree before = Files();
        const std::string registry = RegistryText();
        const un::UninstallReport report = Uninstall(T1());
        EXPECT_FALSE(report.ok);
        EXPECT_FALSE(report.removedAny);
        EXPECT_EQ(messages, std::vector<std::string>{c.message});
        EXPECT_EQ(Files(), before);
        EXPECT_EQ(RegistryText(), registry);
        if (platform::files::exists(at("App.away"))) std::filesystem::rename(at("App.away"), T1() + "App");
    }
}

// The installation record lives in the registry, where anyone may change it:
// folders it names outside the installation are never removed.
TEST_F(UninstallTest, RecordedFoldersOutsideTheInstallationStay) {
    SampleProject();
    Package();
    Install(T1());
    const std::string outside = at("elsewhere");
    std::filesystem::create_directories(outside);
    const std::string key = std::string(un::kInstallationsKey) + "\\App";
    const std::string folders = reg::get_text(Root::LocalMachine, key, "Folders").value_or("");
    reg::set_text(Root::LocalMachine, key, "Folders", outside + "\n" + T1() + "../elsewhere\n/\n" + folders);
    EXPECT_TRUE(Uninstall(T1()).ok);
    EXPECT_TRUE(un::SelfDelete(mainMoD.OwnPath));
    EXPECT_TRUE(platform::files::is_folder(outside));
    EXPECT_FALSE(platform::files::exists(T1()));
}

// A file that cannot be deleted is reported, the run goes on, and the
// installation keeps its entry and its uninstaller for another try.
TEST_F(UninstallTest, AFileThatStaysKeepsTheEntry) {
    SampleProject();
    Package();
    Install(T1());
    // A folder with something in it where a file of the package was.
    platform::files::delete_file(T1() + "readme.txt");
    std::filesystem::create_directories(T1() + "readme.txt");
    write(T1() + "readme.txt/inside", "x");

    const un::UninstallReport report = Uninstall(T1());
    EXPECT_FALSE(report.ok);
    EXPECT_EQ(messages, std::vector<std::string>{"文件不存在或文件错误:" + T1() + "readme.txt"});
    EXPECT_FALSE(platform::files::exists(T1() + "App"));
    EXPECT_FALSE(platform::files::exists(T1() + "data"));
    EXPECT_TRUE(reg::key_exists(Root::LocalMachine, kEntry));

    // Once the obstacle is gone the uninstall can be run again, and ends.
    std::filesystem::remove_all(T1() + "readme.txt");
    write(T1() + "App", "#!/bin/sh\n");
    messages.clear();
    EXPECT_TRUE(Uninstall(T1()).ok);
    EXPECT_FALSE(reg::key_exists(Root::LocalMachine, kEntry));
}

TEST_F(UninstallTest, ShortcutsGoAndTheGroupWhenEmpty) {
    SampleProject();
    Package();
    Install(T1());
    const std::string group = programs() + "Tools";
    // The user deleted one shortcut and put a file of their own in the group.
    platform::files::delete_file(group + "/Read me.desktop");
    write(group + "/mine.desktop", "mine");
    EXPECT_TRUE(Uninstall(T1()).ok);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Snapshot(group), (Tree{{"mine.desktop", {"0644", "mine"}}}));
}

TEST_F(UninstallTest, SelfDeleteDeletesOnlyTheRunningFile) {
    const std::string self = at("AppUnInstall");
    write(self, "me");
    mainMoD.OwnFile = [self] { return self; };
    mainMoD.RunMode = setup::RoleUninstaller;
    // Another file under the name: not the running program any more.
    const std::string other = at("Other");
    write(other, "other");
    EXPECT_FALSE(un::SelfDelete(other));
    EXPECT_EQ(messages, std::vector<std::string>{"文件不存在或文件错误:" + other});
    EXPECT_EQ(read(other), "other");
    messages.clear();
    EXPECT_TRUE(un::SelfDelete(self));
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(platform::files::exists(self));
    // Gone already: said so.
    EXPECT_FALSE(un::SelfDelete(self));
    EXPECT_EQ(messages.size(), 1u);
}

// Installed twice into the same folder: the second install finds the first
// one's files in place, and they are still the installation's to remove;
// what stood before the first install still stays.
TEST_F(UninstallTest, AnInstallRepeatedOverItselfIsRemovedWhole) {
    SampleProject();
    Package();
    std::filesystem::create_directories(T1());
    write(T1() + "readme.txt", "THE USER'S README");
    Install(T1());
    Install(T1());
    EXPECT_TRUE(Uninstall(T1()).ok);
    EXPECT_TRUE(un::SelfDelete(mainMoD.OwnPath));
    EXPECT_EQ(Snapshot(T1()), (Tree{{"readme.txt", {"0644", "README"}}}));
    EXPECT_FALSE(platform::files::exists(system() + "drivers"));
    // Its support files were counted once, and go.
    EXPECT_FALSE(platform::files::exists(system() + "InstallSupport"));
    EXPECT_FALSE(reg::key_exists(Root::LocalMachine, im::kSharedSupportKey));
    EXPECT_FALSE(reg::key_exists(Root::LocalMachine, un::kInstallationsKey));
}
