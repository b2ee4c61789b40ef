// The package reader and the installation run: a whole install into a
// temporary folder, registration in any order, crafted packages refused
// before anything is written, and failed runs undone.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "package_fixture.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "setup/CompileMd.h"
#include "setup/InstallMd.h"
#include "setup/PackageFormat.h"
#include "setup/ProjectInfo.h"
#include "setup/mainMoD.h"
#include "setup/setupMD.h"

namespace cm = setup::CompileMd;
namespace im = setup::InstallMd;
namespace reg = platform::registry;
using reg::Root;
using setup::Project;

namespace {

// The registry as text, root by root: what a run must leave as it found.
std::string RegistryText() {
    std::string all;
    for (Root r : {Root::ClassesRoot, Root::CurrentUser, Root::LocalMachine}) all += reg::serialize(reg::snapshot(r)) + "\n--\n";
    return all;
}

std::string FolderMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    char m[16];
    std::snprintf(m, sizeof m, "d%04o", 0777 & ~mask);
    return m;
}

std::string Text(Root root, const std::string& key, const std::string& name = "") {
    return reg::get_text(root, key, name).value_or("<missing>");
}

}  // namespace

class InstallTest : public PackageTest {
protected:
    // A project of every kind of part: a support file and an icon, a main
    // program, package files in the installation folder, a sub-folder of it
    // and a sub-folder of the system folder, a group with two shortcuts, an
    // association and an agreement text.
    void SampleProject() {
        std::filesystem::create_directories(builder() + "Support");
        write(builder() + "Support/helper.dat", "HELP");
        icon = source("art/app.ico", "ICON");
        Project.Info.MainFile = source("src/App", "#!/bin/sh\necho app\n");
        readme = source("src/readme.txt", "README");
        tool = source("src/tool.sh", "#!/bin/sh\necho tool\n");
        driver = source("src/drv.bin", "DRV");
        cm::AddFile(readme);
        cm::AddFile(tool);
        cm::AddFile(driver);
        Project.Files.FilePlaces[2] = "appdata/";
        Project.Files.FilePlaces[3] = "sysdrivers/";
        Project.Info.GroupName = "Tools";
        cm::AddLinkEntry(readme, "Read me");
        cm::AddLinkEntry(tool, "Tool");
        Project.Info.Assoc[1] = "kvx";
        Project.Info.Assoc[2] = icon;
        Project.Info.AgreementFile = source("src/license.txt", "LICENSE TEXT");
    }

    // Builds the project into a package, which becomes the running program;
    // the project state then starts empty, as in a fresh installer.
    std::string Package(const std::string& name = "pkg/App_Setup") {
        const std::string out = at(name);
        std::filesystem::create_directories(std::filesystem::path(out).parent_path());
        EXPECT_TRUE(cm::BuildPackage(out));
        built = Project;
        Project = setup::ProjectState{};
        setup::mainMoD.OwnPath = out;
        return out;
    }

    std::string T() { return at("T") + "/"; }

    im::InstallReport Install(const std::string& folder) {
        return im::InstallAll(folder, [this](const std::string& line) { list.push_back(line); });
    }

    // Every file and key a run could write, to show afterwards that it wrote
    // nothing (registry files by their keys: a file rewritten with the same
    // keys is no change).
    struct Written {
        Tree files;
        std::string registry;
    };
    static Written Record() {
        Written e{Snapshot(Everything()), RegistryText()};
        std::erase_if(e.files, [](const auto& f) { return f.first.rfind("root/registry", 0) == 0; });
        return e;
    }
    static void ExpectUntouched(const Written& before) {
        const Written now = Record();
        EXPECT_EQ(now.files, before.files);
        EXPECT_EQ(now.registry, before.registry);
    }

    std::string icon, readme, tool, driver;
    setup::ProjectState built;
    std::vector<std::string> list;
};

TEST_F(InstallTest, InstallsEveryPartToItsPlace) {
    SampleProject();
    const std::string pkg = Package();
    ASSERT_EQ(im::LoadPackageInfo(pkg), "ready");
    EXPECT_EQ(Project, built);
    const std::string license = im::ExtractLicense(pkg);
    ASSERT_FALSE(license.empty());
    EXPECT_EQ(read(license), "LICENSE TEXT");

    const im::InstallReport report = Install(T());
    ASSERT_TRUE(report.ok);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(report.failedRegistrations.empty());
    const std::vector<std::string> lines = {builder() + "Support/helper.dat", icon, at("src/App"), readme, tool,
                                            driver, T() + "AppUnInstall"};
    EXPECT_EQ(list, lines);

    const std::string record = setup::PackProject(built);
    const std::string uninstaller = head + record + setup::SizeBlock(record.size()) + "85011960834419778501";
    const Tree target = {
        {"App", {"0755", "#!/bin/sh\necho app\n"}},
        {"AppUnInstall", {"0755", uninstaller}},
        {"readme.txt", {"0644", "README"}},
        {"data", {FolderMode(), ""}},
        {"data/tool.sh", {"0755", "#!/bin/sh\necho tool\n"}},
    };
    EXPECT_EQ(Snapshot(T()), target);
    const Tree sys = {
        {"InstallSupport", {FolderMode(), ""}},
        {"InstallSupport/helper.dat", {"0644", "HELP"}},
        {"InstallSupport/app.ico", {"0644", "ICON"}},
        {"drivers", {FolderMode(), ""}},
        {"drivers/drv.bin", {"0644", "DRV"}},
    };
    EXPECT_EQ(Snapshot(system()), sys);

    // The uninstall entry, the association with its quoted program and its
    // installed icon, and one user of each support file.
    const std::string entry = std::string(setup::kUninstallKey) + "\\App";
    EXPECT_EQ(Text(Root::LocalMachine, entry, "DisplayName"), "App");
    EXPECT_EQ(Text(Root::LocalMachine, entry, "UninstallString"), T() + "AppUnInstall");
    EXPECT_EQ(Text(Root::LocalMachine, entry, "QuietUninstallString"), T() + "AppUnInstall/SILENT");
    EXPECT_EQ(Text(Root::ClassesRoot, ".kvx"), "kvx FILE");
    EXPECT_EQ(Text(Root::ClassesRoot, "kvx FILE\\SHELL\\OPEN\\COMMAND"), "\"" + T() + "App\" %1");
    EXPECT_EQ(Text(Root::ClassesRoot, "kvx FILE\\DefaultIcon"), system() + "InstallSupport/app.ico");
    EXPECT_EQ(Text(Root::LocalMachine, im::kSharedSupportKey, "helper.dat"), "1");
    EXPECT_EQ(Text(Root::LocalMachine, im::kSharedSupportKey, "app.ico"), "1");

    // Four shortcuts in the group: the main program's, the uninstaller's and
    // the two of the project, each a desktop entry.
    const auto entryText = [](const std::string& name, const std::string& exec) {
        return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec + "\nTerminal=false\n";
    };
    const std::string opener = "\"" + platform::shell::opener_program() + "\" ";
    const Tree shortcuts = {
        {"Tools", {FolderMode(), ""}},
        {"Tools/App.desktop", {"0644", entryText("App", "\"" + T() + "App\"")}},
        {"Tools/AppUnInstall.desktop", {"0644", entryText("AppUnInstall", "\"" + T() + "AppUnInstall\"")}},
        {"Tools/Read me.desktop", {"0644", entryText("Read me", opener + "\"" + T() + "readme.txt\"")}},
        {"Tools/Tool.desktop", {"0644", entryText("Tool", "\"" + T() + "data/tool.sh\"")}},
    };
    EXPECT_EQ(Snapshot(programs()), shortcuts);

    // The agreement text is gone; no record file was written anywhere; the
    // package is as built.
    EXPECT_FALSE(platform::files::exists(license));
    for (const auto& [name, entry] : Snapshot(Everything()))
        EXPECT_EQ(name.find("InfoFileNow"), std::string::npos) << name;

    // The uninstaller carries the same record, found the same way.
    Project = setup::ProjectState{};
    ASSERT_EQ(im::LoadPackageInfo(T() + "AppUnInstall"), "ready");
    EXPECT_EQ(Project, built);
    EXPECT_EQ(im::ReadInfoSize(T() + "AppUnInstall"), static_cast<int32_t>(record.size()));
}

TEST_F(InstallTest, InstalledFilesAreReplacedWhole) {
    SampleProject();
    Package();
    std::filesystem::create_directories(T());
    write(T() + "readme.txt", std::string(5000, 'o'));
    write(T() + "AppUnInstall", std::string(100000, 'o'));
    ASSERT_TRUE(Install(T()).ok);
    EXPECT_EQ(read(T() + "readme.txt"), "README");
    EXPECT_EQ(im::ReadInfoSize(T() + "AppUnInstall"), static_cast<int32_t>(setup::PackProject(built).size()));
    // Nothing kept aside is left behind.
    EXPECT_EQ(Snapshot(T()).size(), 5u);
}

// A library listed before the library it needs registers all the same: every
// file is in place before the first registration.
TEST_F(InstallTest, ALibraryBeforeItsDependencyRegisters) {
    Project.Info.MainFile = source("src/App", "#!/bin/sh\n");
    cm::AddFile(source("src/Letrivon.ocx", read(LETRIVON_LIBRARY)));
    cm::AddFile(source("src/libplatform.so", read(PLATFORM_LIBRARY)));
    Package();
    const im::InstallReport report = Install(T());
    ASSERT_TRUE(report.ok);
    EXPECT_TRUE(report.failedRegistrations.empty()) << report.failedRegistrations[0];
    EXPECT_EQ(platform::files::file_mode(T() + "Letrivon.ocx"), 0644u);
    const std::string clsid = Text(Root::ClassesRoot, "Letrivon.LetrivonCont\\CLSID");
    EXPECT_EQ(Text(Root::ClassesRoot, "CLSID\\" + clsid + "\\InprocServer32"), T() + "Letrivon.ocx");
}

// Without the library it needs, the control does not load: registering it
// alone fails, and such a failure is listed. Run in a process of its own, in
// which no copy of that library has been loaded yet.
TEST_F(InstallTest, WithoutItsDependencyTheControlFailsToRegister) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::filesystem::create_directories(at("alone"));
    const std::string control = source("alone/Letrivon.ocx", read(LETRIVON_LIBRARY));
    EXPECT_EXIT(
        {
            const setup::setupMD::RegistrationCall call = setup::setupMD::CallRegisterEntry(control);
            _exit(call.status + (setup::setupMD::RegistrationFailed(control, call) ? 100 : 0));
        },
        ::testing::ExitedWithCode(100 + setup::setupMD::NotALibrary), "");
}

TEST_F(InstallTest, AFailedRunUndoesEverythingAndKeepsThePackage) {
    SampleProject();
    cm::AddFile(source("src/Letrivon.ocx", read(LETRIVON_LIBRARY)));
    cm::AddFile(source("src/libplatform.so", read(PLATFORM_LIBRARY)));
    const std::string pkg = Package();
    const std::string pkgBytes = read(pkg);
    // An earlier file that the run replaces, and a folder where the
    // uninstaller goes, so the run fails after the registrations.
    std::filesystem::create_directories(T() + "AppUnInstall");
    write(T() + "AppUnInstall/keep", "k");
    write(T() + "readme.txt", "OLD README");
    const Written before = Record();

    const im::InstallReport report = Install(T());
    EXPECT_FALSE(report.ok);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "文件正在使用或文件错误:AppUnInstall");
    ExpectUntouched(before);
    EXPECT_EQ(read(pkg), pkgBytes);
}

TEST_F(InstallTest, AFolderThatCannotBeMadeUndoesTheFilesWritten) {
    SampleProject();
    const std::string pkg = Package();
    std::filesystem::create_directories(T());
    write(T() + "data", "a file where the folder goes");
    const Written before = Record();
    EXPECT_FALSE(Install(T()).ok);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "文件正在使用或文件错误:data");
    ExpectUntouched(before);
}

TEST_F(InstallTest, ThePackageItselfIsNoTarget) {
    Project.Info.MainFile = source("src/App", "#!/bin/sh\n");
    // The package lies in the installation folder under the main program's name.
    std::filesystem::create_directories(T());
    const std::string pkg = Package("T/App");
    const std::string bytes = read(pkg);
    EXPECT_FALSE(Install(T()).ok);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "文件正在使用或文件错误:App");
    EXPECT_EQ(read(pkg), bytes);
    EXPECT_EQ(Snapshot(T()).size(), 1u);
}

TEST_F(InstallTest, SharedSupportFilesCountTheirUsers) {
    std::filesystem::create_directories(builder() + "Support");
    write(builder() + "Support/shared.dll", "SHARED");
    Project.Info.MainFile = source("src/App", "#!/bin/sh\n");
    Package();
    ASSERT_TRUE(Install(at("T1")).ok);
    ASSERT_TRUE(Install(at("T2")).ok);
    EXPECT_EQ(Text(Root::LocalMachine, im::kSharedSupportKey, "shared.dll"), "2");
    EXPECT_EQ(im::DropSupportReference("shared.dll"), 1);
    EXPECT_EQ(im::DropSupportReference("shared.dll"), 0);
    EXPECT_EQ(Text(Root::LocalMachine, im::kSharedSupportKey, "shared.dll"), "<missing>");
    EXPECT_EQ(im::DropSupportReference("shared.dll"), 0);
    // A file that was there before without a count has had a user already.
    EXPECT_EQ(im::AddSupportReference("older.dll", true), 2);
    EXPECT_EQ(im::AddSupportReference("new.dll", false), 1);
}

// Crafted packages: each is refused with one message, the project state and
// every file and key as they were.
TEST_F(InstallTest, CraftedPackagesAreRefusedBeforeAnythingIsWritten) {
    SampleProject();
    const std::string good = read(Package());
    const std::string record = setup::PackProject(built);
    const size_t tail = record.size() + 320;
    const std::string payload = good.substr(0, good.size() - tail);
    // The same payload under another record.
    const auto withRecord = [&](const std::function<void(setup::ProjectState&)>& change) {
        setup::ProjectState p = built;
        change(p);
        const std::string r = setup::PackProject(p);
        return payload + r + setup::SizeBlock(r.size()) + std::string(setup::PackageTag);
    };
    const auto withSizeBlock = [&](uint64_t a) {
        return payload + record + setup::SizeBlock(a) + std::string(setup::PackageTag);
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"a position that climbs out", withRecord([](setup::ProjectState& p) { p.Files.FilePlaces[1] = "app../../x/"; })},
        {"a group that climbs out", withRecord([](setup::ProjectState& p) { p.Info.GroupName = "../../.config/autostart"; })},
        {"a file name that climbs out", withRecord([](setup::ProjectState& p) { p.Files.FilePaths[1] = "/src/.."; })},
        {"a support file name that climbs out",
         withRecord([](setup::ProjectState& p) { p.Support.SupportPaths[1] = "/b/Support/.."; })},
        {"an icon name that climbs out", withRecord([](setup::ProjectState& p) { p.Info.Assoc[2] = "/art/.."; })},
        {"a shortcut with a line break", withRecord([](setup::ProjectState& p) { p.Info.LinkNames[1] = "a\nb"; })},
        {"an extension that climbs out", withRecord([](setup::ProjectState& p) { p.Info.Assoc[1] = "../kvx"; })},
        {"a record length one too long", withSizeBlock(record.size() + 1)},
        {"a record length one too short", withSizeBlock(record.size() - 1)},
        {"a file one byte longer than stored", withRecord([](setup::ProjectState& p) { p.Files.FileSizes[1] += 1; })},
        {"a main file one byte shorter", withRecord([](setup::ProjectState& p) { p.Info.MainSize -= 1; })},
        {"a huge file size",
         withRecord([](setup::ProjectState& p) { p.Files.FileSizes[2] = std::numeric_limits<int32_t>::max(); })},
        {"no program head", withRecord([](setup::ProjectState& p) { p.Info.BuilderSize = 0; })},
        {"no main file", withRecord([](setup::ProjectState& p) { p.Info.MainFile.clear(); })},
        {"a payload byte missing", good.substr(0, 100) + good.substr(101)},
        {"the last byte cut off", good.substr(0, good.size() - 1)},
        {"only the tail", good.substr(good.size() - tail)},
        {"only the tag", std::string(setup::PackageTag)},
        {"no tag", good.substr(0, good.size() - 20) + std::string(20, '\0')},
    };
    const std::string crafted = at("crafted/App_Setup");
    std::filesystem::create_directories(at("crafted"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(crafted, c.bytes);
        setup::mainMoD.OwnPath = crafted;
        messages.clear();
        setup::ProjectState marker;
        marker.Info.GroupName = "as it was";
        Project = marker;
        const Written before = Record();

        EXPECT_EQ(im::LoadPackageInfo(crafted), "");
        EXPECT_EQ(Project, marker);
        EXPECT_EQ(im::ReadInfoSize(crafted), 0);
        EXPECT_EQ(im::ExtractLicense(crafted), "");
        EXPECT_FALSE(Install(T()).ok);
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[0], "文件正在使用或文件错误:App_Setup");
        EXPECT_EQ(messages[1], "文件正在使用或文件错误:App_Setup");
        ExpectUntouched(before);
    }
}

// A package larger than the free space stops the run before anything is
// written. The package is sparse: its payload takes no room on the disk.
TEST_F(InstallTest, TooLittleFreeSpaceStopsTheRun) {
    const uint64_t free = platform::files::free_disk_space_for(T());
    setup::ProjectState p;
    p.Info.BuilderSize = 1;
    p.Info.MainFile = "/src/App";
    const uint64_t each = std::numeric_limits<int32_t>::max();
    p.Info.MainSize = 1;
    int32_t n = 0;
    uint64_t payload = 1;
    while (payload <= free + (1u << 30) && n < setup::kMaxFiles) {
        ++n;
        p.Files.FilePaths[static_cast<size_t>(n)] = "/src/f" + std::to_string(n);
        p.Files.FilePlaces[static_cast<size_t>(n)] = "app";
        p.Files.FileSizes[static_cast<size_t>(n)] = static_cast<int32_t>(each);
        payload += each;
    }
    ASSERT_GT(payload, free);
    p.Info.FileCount = n;
    const std::string record = setup::PackProject(p);
    const std::string tail = record + setup::SizeBlock(record.size()) + std::string(setup::PackageTag);
    const std::string pkg = at("big/App_Setup");
    std::filesystem::create_directories(at("big"));
    write(pkg, "H");
    ASSERT_EQ(::truncate(pkg.c_str(), static_cast<off_t>(1 + payload)), 0);
    {
        std::ofstream out(pkg, std::ios::binary | std::ios::app);
        out << tail;
    }
    setup::mainMoD.OwnPath = pkg;
    const Written before = Record();
    EXPECT_FALSE(Install(T()).ok);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "磁盘空间不够!");
    EXPECT_TRUE(list.empty());
    ExpectUntouched(before);
    platform::files::delete_file(pkg);
}

TEST_F(InstallTest, InstallPositionsResolveToFolders) {
    const std::string sys = system();
    struct Case {
        std::string place, folder;
    };
    const Case cases[] = {
        {"app", "/T/"},
        {"sys", sys},
        {"appdata/", "/T/data/"},
        {"sysdrivers/", sys + "drivers/"},
        {"app/", "/T//"},
        {"ap", "/T/"},
        {"sy数据/", "/T/据/"},  // three characters, not three bytes
        {"sys数据/", sys + "数据/"},
    };
    Project.Info.FileCount = 1;
    Project.Files.FilePaths[1] = "/src/f.txt";
    for (const Case& c : cases) {
        Project.Files.FilePlaces[1] = c.place;
        EXPECT_EQ(im::GetInstallFolder(1, "/T/"), c.folder) << c.place;
        EXPECT_EQ(im::GetInstallFilePath(1, "/T/"), c.folder + "f.txt") << c.place;
    }
    EXPECT_EQ(im::GetSupportFilePath("/b/Support/x.dll"), sys + "InstallSupport/x.dll");
}
