// The setup program end to end, as a user meets it: a package built with the
// real program as its head is started as a process of its own and driven
// through its pages; it installs; the installed program starts through its
// shortcut and its file type; the installed uninstaller, started the same
// way, removes everything again. Damaged packages and uninstallers, and an
// install that fails half way, change nothing.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "package_fixture.h"
#include "platform/desktop.h"
#include "platform/registry.h"
#include "setup/CompileMd.h"
#include "setup/InstallMd.h"
#include "setup/MAP_filecon.h"
#include "setup/PackageFormat.h"
#include "setup/ProjectInfo.h"
#include "setup/UnInstallMd.h"
#include "setup/mainMoD.h"

extern char** environ;

namespace cm = setup::CompileMd;
namespace reg = platform::registry;
using reg::Root;
using setup::Project;

namespace {

// Runs `argv` with the test's environment and `extra` settings, and waits
// (at most two minutes, for a loaded machine) for it to end. Its exit
// status, or -1 when it could not be started or did not end in time.
int RunAndWait(const std::vector<std::string>& argv, const std::map<std::string, std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        const std::string name = v.substr(0, v.find('='));
        if (extra.count(name) || name == "LD_LIBRARY_PATH" || name == "GLIBC_TUNABLES") continue;
        env.push_back(v);
    }
    for (const auto& [k, v] : extra) env.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (std::string& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = argv;
    std::vector<char*> argp;
    for (std::string& a : args) argp.push_back(a.data());
    argp.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, args[0].c_str(), nullptr, nullptr, argp.data(), envp.data()) != 0) return -1;
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The words of the Exec line of a desktop entry, as a desktop starts them.
std::vector<std::string> ExecWords(const std::string& entry) {
    std::istringstream lines(entry);
    std::string value;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Exec=", 0) == 0) value = line.substr(5);
    // The string value's own escapes first, then the quoting of the arguments.
    std::string exec;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char c = value[++i];
            exec += c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
        } else {
            exec += value[i];
        }
    }
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, any = false;
    for (size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\' && i + 1 < exec.size()) {
                word += exec[++i];
            } else {
                word += c;
            }
        } else if (c == '"') {
            quoted = any = true;
        } else if (c == ' ') {
            if (any) words.push_back(word);
            word.clear();
            any = false;
        } else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') {
            word += '%';
            ++i;
            any = true;
        } else {
            word += c;
            any = true;
        }
    }
    if (any) words.push_back(word);
    return words;
}

// A file type's open command as the system starts it for `document`: split
// into words at blanks outside double quotes, then "%1" in a word replaced by
// the document's path.
std::vector<std::string> OpenCommand(const std::string& command, const std::string& document) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, any = false;
    for (const char c : command) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            if (any) words.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any) words.push_back(word);
    for (std::string& w : words)
        for (size_t at = w.find("%1"); at != std::string::npos; at = w.find("%1", at + document.size()))
            w.replace(at, 2, document);
    return words;
}

// The mode a folder made now gets.
std::string NewFolderMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    char m[16];
    std::snprintf(m, sizeof m, "d%04o", 0777 & ~mask);
    return m;
}

std::string RegistryFile(Root r) {
    const std::string path = reg::root_file(r);
    return platform::files::exists(path) ? platform::files::read_file(path) : "<no file>";
}

}  // namespace

class EndToEndTest : public PackageTest {
protected:
    void SetUp() override {
        PackageTest::SetUp();
        // The real program is every package's head.
        platform::files::write_file_with_mode(builder() + cm::kBuilderFileName, read(PAKVELL_PROGRAM), 0755);
        std::filesystem::create_directories(builder() + "Support");
        write(builder() + "Support/Letrivon.ocx", read(LETRIVON_LIBRARY));
        write(builder() + "Support/" + std::filesystem::path(PLATFORM_LIBRARY).filename().string(),
              read(PLATFORM_LIBRARY));
        // A desktop that has its programs folder already.
        std::filesystem::create_directories(programs());
        // What another program has in the registry.
        reg::set_text(Root::LocalMachine, std::string(setup::kUninstallKey) + "\\Other", "UninstallString",
                      "/opt/other/OtherUnInstall");
        reg::set_text(Root::ClassesRoot, ".oth", "", "oth FILE");
        reg::set_text(Root::ClassesRoot, "oth FILE\\SHELL\\OPEN\\COMMAND", "", "\"/opt/other/other\" %1");
        reg::set_text(Root::CurrentUser, "Software\\Other", "Setting", "1");
        T = at("Program Files/Probe App") + "/";
        shots = std::getenv("PAKVELL_SHOTS") ? std::getenv("PAKVELL_SHOTS") : at("shots");
        std::filesystem::create_directories(shots);
    }

    // The project: the probe as main program, a data file in a sub-folder
    // of the installation, a file for the system folder, an agreement, a
    // group with a shortcut and a file type.
    std::string BuildProbePackage() {
        Project.Info.MainFile = source("src/Probe", read(PROBE_PROGRAM));
        data = source("src/data.txt", "DATA");
        cm::AddFile(data);
        cm::AddFile(source("src/probe.sys", "SYSTEM FILE"));
        Project.Files.FilePlaces[1] = "appdata/";
        Project.Files.FilePlaces[2] = "sys";
        Project.Info.AgreementFile = source("src/license.txt", "First line\r\nSecond line\r\nThird line");
        Project.Info.GroupName = "ProbeTools";
        cm::AddLinkEntry(data, "Data");
        Project.Info.Assoc[1] = "prb";
        const std::string out = at("out/Probe_Setup");
        std::filesystem::create_directories(at("out"));
        EXPECT_TRUE(cm::BuildPackage(out));
        Project = setup::ProjectState{};
        return out;
    }

    // Starts `program` driven by `steps`; its exit status.
    int Drive(const std::string& program, const std::vector<std::string>& steps) {
        const std::string script = at("steps-" + std::to_string(++runs));
        std::string text;
        for (const std::string& s : steps) text += s + "\n";
        write(script, text);
        return RunAndWait({program}, {{"PAKVELL_PAGE_LOG", log()},
                               {"PAKVELL_PAGE_SCRIPT", script},
                               {"TERRAVOSS_TEST", "1"},
                               {"TERRAVOSS_OPENER", PROBE_PROGRAM},
                               {"PROBE_LOG", probeLog()}});
    }
    // The steps of an install into T, with pictures of the pages.
    std::vector<std::string> InstallSteps(bool agreement = true) {
        std::vector<std::string> s = {"WelcomeFrm grab " + shots + "/welcome.png", "WelcomeFrm click NextCd"};
        if (agreement)
            s.insert(s.end(), {"LicenseFrm grab " + shots + "/license.png", "LicenseFrm click AgreeOp",
                               "LicenseFrm grab " + shots + "/license-agreed.png", "LicenseFrm click NextCd"});
        s.insert(s.end(), {"ProgressFrm type DestTxt " + T, "ProgressFrm click RunCd",
                           "ProgressFrm grab " + shots + "/progress-running.png", "ProgressFrm wait CloseCd",
                           "ProgressFrm grab " + shots + "/progress-done.png", "ProgressFrm click CloseCd"});
        return s;
    }
    std::vector<std::string> UninstallSteps() {
        return {"WelcomeFrm grab " + shots + "/uninstall-welcome.png", "WelcomeFrm click NextCd",
                "ProgressFrm click RunCd", "ProgressFrm wait CloseCd",
                "ProgressFrm grab " + shots + "/uninstall-done.png", "ProgressFrm click CloseCd"};
    }

    std::string log() { return at("pages.log"); }
    std::string probeLog() { return at("probe.log"); }
    // The lines of the page log that are messages.
    std::vector<std::string> Messages() {
        std::vector<std::string> m;
        std::istringstream lines(read(log()));
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("Message\t", 0) == 0) m.push_back(line.substr(line.rfind('\t') + 1));
        return m;
    }

    // Everything a run can write to, without the test's own logs, scripts
    // and pictures and without the registry files (compared apart).
    Tree World() {
        Tree t = Snapshot(Everything());
        std::erase_if(t, [](const auto& e) {
            const std::string& p = e.first;
            const std::string name = std::filesystem::path(p).filename().string();
            return p.rfind("root/registry", 0) == 0 || name.rfind("steps-", 0) == 0 || name == "pages.log" ||
                   name == "probe.log" || name.find(".png") != std::string::npos || name == "shots";
        });
        return t;
    }
    std::vector<std::string> RegistryFiles() {
        return {RegistryFile(Root::ClassesRoot), RegistryFile(Root::CurrentUser), RegistryFile(Root::LocalMachine)};
    }
    std::string Rel(const std::string& path) {
        return std::filesystem::relative(path, Everything()).string();
    }

    std::string T, shots, data;
    int runs = 0;
};

TEST_F(EndToEndTest, PackInstallStartAndUninstall) {
    const std::string pkg = BuildProbePackage();
    const std::string S = system();
    const std::string lib = std::filesystem::path(PLATFORM_LIBRARY).filename().string();
    const Tree before = World();
    const std::vector<std::string> registry = RegistryFiles();

    // Install.
    ASSERT_EQ(Drive(pkg, InstallSteps()), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    const std::string pages = read(log());
    EXPECT_NE(pages.find("WelcomeFrm\tProbe_Setup\t欢迎使用Probe_Setup软件\n"), std::string::npos) << pages;
    EXPECT_NE(pages.find("LicenseFrm\tProbe_Setup\tFirst line\\nSecond line\\nThird line\\n\n"), std::string::npos)
        << pages;
    EXPECT_NE(pages.find("ProgressFrm\t文件编辑生成\t安装\n"), std::string::npos) << pages;

    // Exactly these entries are new, with these modes; the package is gone.
    const Tree after = World();
    std::map<std::string, std::string> added;
    for (const auto& [path, entry] : after)
        if (!before.count(path)) added[path] = entry.first;
    const std::string folder = NewFolderMode();
    const std::map<std::string, std::string> expected = {
        {Rel(at("Program Files")), folder},
        {Rel(T.substr(0, T.size() - 1)), folder},
        {Rel(T + "Probe"), "0755"},
        {Rel(T + "ProbeUnInstall"), "0755"},
        {Rel(T + "data"), folder},
        {Rel(T + "data/data.txt"), "0644"},
        {Rel(S + "probe.sys"), "0644"},
        {Rel(S + "InstallSupport"), folder},
        {Rel(S + "InstallSupport/Letrivon.ocx"), "0644"},
        {Rel(S + "InstallSupport/" + lib), "0644"},
        {Rel(programs() + "ProbeTools"), folder},
        {Rel(programs() + "ProbeTools/Probe.desktop"), "0644"},
        {Rel(programs() + "ProbeTools/ProbeUnInstall.desktop"), "0644"},
        {Rel(programs() + "ProbeTools/Data.desktop"), "0644"},
    };
    EXPECT_EQ(added, expected);
    for (const auto& [path, entry] : before)
        if (!after.count(path)) {
            EXPECT_EQ(path, Rel(pkg)) << "gone after the install";
        }
    EXPECT_FALSE(platform::files::exists(pkg));
    EXPECT_EQ(read(T + "Probe"), read(PROBE_PROGRAM));
    EXPECT_EQ(read(S + "InstallSupport/Letrivon.ocx"), read(LETRIVON_LIBRARY));

    // The registry: the uninstall entry, the control, the file type.
    const std::string entry = std::string(setup::kUninstallKey) + "\\Probe";
    EXPECT_EQ(reg::get_text(Root::LocalMachine, entry, "UninstallString"), T + "ProbeUnInstall");
    EXPECT_EQ(reg::get_text(Root::LocalMachine, entry, "DisplayName"), "Probe");
    const std::optional<std::string> clsid = reg::get_text(Root::ClassesRoot, "Letrivon.LetrivonCont\\CLSID", "");
    ASSERT_TRUE(clsid);
    EXPECT_EQ(reg::get_text(Root::ClassesRoot, "CLSID\\" + *clsid + "\\InprocServer32", ""),
              S + "InstallSupport/Letrivon.ocx");
    EXPECT_EQ(reg::get_text(Root::ClassesRoot, ".prb", ""), "prb FILE");
    const std::optional<std::string> open = reg::get_text(Root::ClassesRoot, "prb FILE\\SHELL\\OPEN\\COMMAND", "");
    ASSERT_TRUE(open);
    EXPECT_EQ(*open, "\"" + T + "Probe\" %1");

    // The shortcuts open what they name, each path one quoted word.
    const std::string mainEntry = read(programs() + "ProbeTools/Probe.desktop");
    EXPECT_NE(mainEntry.find("Exec=" + platform::desktop::escape_value(
                                           platform::desktop::quote_exec_argument(T + "Probe")) +
                             "\n"),
              std::string::npos)
        << mainEntry;
    EXPECT_EQ(ExecWords(mainEntry), std::vector<std::string>{T + "Probe"});
    EXPECT_EQ(ExecWords(read(programs() + "ProbeTools/ProbeUnInstall.desktop")),
              std::vector<std::string>{T + "ProbeUnInstall"});
    EXPECT_EQ(ExecWords(read(programs() + "ProbeTools/Data.desktop")),
              (std::vector<std::string>{PROBE_PROGRAM, T + "data/data.txt"}));

    // The installed program, started through its shortcut and through its
    // file type with a document whose path holds a blank.
    const std::string document = at("my documents/a map.prb");
    std::filesystem::create_directories(at("my documents"));
    write(document, "doc");
    ASSERT_EQ(RunAndWait(ExecWords(mainEntry), {{"PROBE_LOG", probeLog()}}), 0);
    ASSERT_EQ(RunAndWait(OpenCommand(*open, document), {{"PROBE_LOG", probeLog()}}), 0);
    EXPECT_EQ(read(probeLog()), "0\n1\n" + document + "\n");
    platform::files::delete_file(document);
    platform::files::remove_empty_folder(at("my documents"));

    // Uninstall: nothing of the installation is left, and the registry is
    // as it was, byte for byte.
    platform::files::delete_file(log());
    ASSERT_EQ(Drive(T + "ProbeUnInstall", UninstallSteps()), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    EXPECT_NE(read(log()).find("WelcomeFrm\tProbeUnInstall\t确定删除ProbeUnInstall和相关文件及程序吗？\n"),
              std::string::npos);
    EXPECT_NE(read(log()).find("ProgressFrm\t删除文件\t卸载\n"), std::string::npos);
    Tree left = World();
    Tree expectedLeft = before;
    expectedLeft.erase(Rel(pkg));
    EXPECT_EQ(left, expectedLeft);
    EXPECT_EQ(RegistryFiles(), registry);
}

// A package that is not sound shows one message at the welcome page and
// one at the run, and writes nothing; the package stays.
TEST_F(EndToEndTest, DamagedPackagesWriteNothing) {
    shots = at("shots");  // the pictures of the real install only
    const std::string built = BuildProbePackage();
    const std::string good = read(built);
    const auto withRecord = [&](const std::function<void(setup::ProjectState&)>& change) {
        return WithChangedRecord(built, change, setup::PackageTag);
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"a traversal path", withRecord([](setup::ProjectState& p) { p.Files.FilePlaces[1] = "app../../../x/"; })},
        {"a truncated package", good.substr(0, good.size() / 2) + good.substr(good.size() - 20)},
        {"bad sizes", withRecord([](setup::ProjectState& p) { p.Files.FileSizes[1] += 7; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string pkg = at("out/Probe_Setup");
        platform::files::write_file_with_mode(pkg, c.bytes, 0755);
        platform::files::delete_file(log());
        const Tree before = World();
        const std::vector<std::string> registry = RegistryFiles();
        ASSERT_EQ(Drive(pkg, InstallSteps(false)), 0);
        EXPECT_EQ(Messages(), (std::vector<std::string>{"文件正在使用或文件错误:Probe_Setup",
                                                        "文件正在使用或文件错误:Probe_Setup"}));
        EXPECT_EQ(World(), before);
        EXPECT_EQ(RegistryFiles(), registry);
        EXPECT_EQ(read(pkg), c.bytes);
    }
}

// An install that fails half way, after its files and registrations, is
// undone, and the package stays for another try.
TEST_F(EndToEndTest, AnInstallThatFailsHalfWayIsUndone) {
    shots = at("shots");  // the pictures of the real install only
    const std::string pkg = BuildProbePackage();
    const std::string bytes = read(pkg);
    // A folder where the uninstaller goes.
    std::filesystem::create_directories(T + "ProbeUnInstall");
    write(T + "ProbeUnInstall/keep", "k");
    const Tree before = World();
    const std::vector<std::string> registry = RegistryFiles();
    ASSERT_EQ(Drive(pkg, InstallSteps()), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{"文件正在使用或文件错误:ProbeUnInstall"});
    EXPECT_EQ(World(), before);
    EXPECT_EQ(RegistryFiles(), registry);
    EXPECT_EQ(read(pkg), bytes);
}

// An uninstaller whose record is damaged, or names paths outside its
// installation, removes nothing and keeps itself.
TEST_F(EndToEndTest, AnUninstallerWithADamagedRecordRemovesNothing) {
    shots = at("shots");  // the pictures of the real install only
    const std::string pkg = BuildProbePackage();
    ASSERT_EQ(Drive(pkg, InstallSteps()), 0);
    ASSERT_EQ(Messages(), std::vector<std::string>{});
    const std::string un = T + "ProbeUnInstall";
    const setup::PackageLayout layout = setup::ReadPackageFile(un);
    const std::string head = read(un).substr(0, layout.payloadStart);
    // Made before the uninstaller is changed.
    const std::string climbing = WithChangedRecord(
        un, [](setup::ProjectState& p) { p.Files.FilePlaces[1] = "app../../../"; }, setup::UnInstallTag);
    const std::string supportClimbing = WithChangedRecord(
        un, [](setup::ProjectState& p) { p.Support.SupportPaths[1] = "/x/.."; }, setup::UnInstallTag);
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"a record length one too short",
         head + layout.record + setup::SizeBlock(layout.record.size() - 1) + std::string(setup::UnInstallTag)},
        {"a record cut short", head + layout.record.substr(1) + layout.sizeBlock + std::string(setup::UnInstallTag)},
        {"a file place that climbs out", climbing},
        {"a support file that climbs out", supportClimbing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::files::write_file_with_mode(un, c.bytes, 0755);
        platform::files::delete_file(log());
        const Tree before = World();
        const std::vector<std::string> registry = RegistryFiles();
        ASSERT_EQ(Drive(un, UninstallSteps()), 0);
        EXPECT_EQ(Messages(), std::vector<std::string>{"文件正在使用或文件错误:ProbeUnInstall"});
        EXPECT_EQ(World(), before);
        EXPECT_EQ(RegistryFiles(), registry);
    }
}
