// The package writer: the layout byte for byte, the support files, and every
// way a build is refused, each leaving an earlier package as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "package_fixture.h"
#include "platform/events.h"
#include "platform/files.h"
#include "setup/CompileMd.h"
#include "setup/PackageFormat.h"
#include "setup/ProjectInfo.h"
#include "setup/mainMoD.h"

namespace cm = setup::CompileMd;
using setup::Project;

class BuildTest : public PackageTest {
public:
    using PackageTest::builder;
    using PackageTest::source;
    using SetupTest::at;
    using SetupTest::write;
};

TEST_F(BuildTest, WorkedPackageByteForByte) {
    const std::string mainBytes = "MAIN:the program\n";
    const std::string fileBytes = "DATA:one package file";
    const std::string agreement = "AGREEMENT: read me first";
    const std::string mainPath = source("src/App", mainBytes);
    const std::string filePath = source("src/data.bin", fileBytes);
    const std::string agreementPath = source("src/license.txt", agreement);
    Project.Info.MainFile = mainPath;
    ASSERT_TRUE(cm::AddFile(filePath));
    Project.Files.FilePlaces[1] = "appdata/";
    Project.Info.AgreementFile = agreementPath;
    const std::string out = at("out/App_Setup");
    std::filesystem::create_directories(at("out"));

    ASSERT_TRUE(cm::BuildPackage(out));
    EXPECT_TRUE(messages.empty());

    const std::string pkg = read(out);
    const setup::ProjectInfo& info = Project.Info;
    EXPECT_EQ(info.BuilderFile, builder() + "Pakvell");
    EXPECT_EQ(info.BuilderSize, static_cast<int32_t>(head.size()));
    EXPECT_EQ(info.MainSize, static_cast<int32_t>(mainBytes.size()));
    EXPECT_EQ(Project.Files.FileSizes[1], static_cast<int32_t>(fileBytes.size()));
    EXPECT_EQ(info.AgreementSize, static_cast<int32_t>(agreement.size()));
    EXPECT_EQ(info.SupportCount, 0);

    const std::string record = setup::PackProject(Project);
    const size_t a = record.size();
    ASSERT_EQ(std::to_string(a).size(), 5u);
    size_t at = 0;
    const auto part = [&](size_t n) {
        const std::string p = pkg.substr(at, n);
        at += n;
        return p;
    };
    EXPECT_EQ(part(head.size()), head);
    EXPECT_EQ(part(mainBytes.size()), mainBytes);
    EXPECT_EQ(part(fileBytes.size()), fileBytes);
    EXPECT_EQ(part(agreement.size()), agreement);
    EXPECT_EQ(part(a), record);
    EXPECT_EQ(part(300), std::string(295, 'U') + std::to_string(a));
    EXPECT_EQ(part(20), "83441960197785014419");
    EXPECT_EQ(at, pkg.size());
    EXPECT_EQ(platform::files::file_mode(out), 0755u);

    // The record the package carries is the one just built, and nothing was
    // left in the builder's folder or beside the package.
    EXPECT_EQ(setup::UnpackProject(record), Project);
    EXPECT_EQ(Snapshot(builder()).size(), 1u);
    EXPECT_EQ(Snapshot(this->at("out")).size(), 1u);
}

TEST_F(BuildTest, SupportFilesInListingOrderThenTheIcon) {
    std::filesystem::create_directories(builder() + "Support/sub");
    write(builder() + "Support/b.dll", "BBB");
    write(builder() + "Support/A.dll", "AA");
    write(builder() + "Support/.hidden", "H");
    write(builder() + "Support/sub/skipped", "no");
    ::chmod((builder() + "Support/b.dll").c_str(), 0444);
    const std::string icon = source("art/app.ico", "ICON");
    Project.Info.MainFile = source("src/App", "M");
    Project.Info.Assoc[1] = "kvx";
    Project.Info.Assoc[2] = icon;

    ASSERT_TRUE(cm::BuildPackage(at("App_Setup")));
    const setup::SupportListInfo& s = Project.Support;
    ASSERT_EQ(Project.Info.SupportCount, 4);
    EXPECT_EQ(s.SupportPaths[1], builder() + "Support/.hidden");
    EXPECT_EQ(s.SupportPaths[2], builder() + "Support/A.dll");
    EXPECT_EQ(s.SupportPaths[3], builder() + "Support/b.dll");
    EXPECT_EQ(s.SupportPaths[4], icon);
    EXPECT_EQ(s.SupportSizes[4], 4);
    EXPECT_EQ(read(at("App_Setup")).substr(head.size(), 11), "HAABBBICONM");
}

TEST_F(BuildTest, AnExistingPackageIsReplacedWhole) {
    Project.Info.MainFile = source("src/App", "M");
    write(at("App_Setup"), std::string(100000, 'x'));
    ASSERT_TRUE(cm::BuildPackage(at("App_Setup")));
    const std::string pkg = read(at("App_Setup"));
    EXPECT_EQ(pkg.size(), head.size() + 1 + setup::PackProject(Project).size() + 320);
    EXPECT_EQ(pkg.substr(pkg.size() - 20), "83441960197785014419");
}

// Every refusal: its message, and an earlier package left as it was.
TEST_F(BuildTest, RefusalsKeepTheEarlierPackage) {
    struct Case {
        const char* what;
        std::function<void(BuildTest&)> arrange;
        std::string message;
    };
    const std::string out = at("App_Setup");
    const std::vector<Case> cases = {
        {"no program head", [](BuildTest& t) { platform::files::delete_file(t.builder() + "Pakvell"); },
         "文件不存在或文件错误:Pakvell"},
        {"main file missing", [](BuildTest& t) { Project.Info.MainFile = t.at("src/gone"); },
         "文件不存在或文件错误:gone"},
        {"no main file", [](BuildTest&) { Project.Info.MainFile.clear(); }, "文件不存在或文件错误:"},
        {"a package file deleted after it was added",
         [](BuildTest& t) {
             cm::AddFile(t.source("src/late.txt", "L"));
             platform::files::delete_file(t.at("src/late.txt"));
         },
         "文件不存在或文件错误:late.txt"},
        {"a package file that is a folder",
         [](BuildTest& t) {
             std::filesystem::create_directories(t.at("src/folder"));
             cm::AddFile(t.at("src/folder"));
         },
         "文件不存在或文件错误:folder"},
        {"agreement missing", [](BuildTest& t) { Project.Info.AgreementFile = t.at("src/nolicense.txt"); },
         "文件不存在或文件错误:nolicense.txt"},
        {"an empty package file", [](BuildTest& t) { cm::AddFile(t.source("src/empty.txt", "")); },
         "文件正在使用或文件错误:empty.txt"},
        {"an empty agreement", [](BuildTest& t) { Project.Info.AgreementFile = t.source("src/blank.txt", ""); },
         "文件正在使用或文件错误:blank.txt"},
        {"a pipe in the support folder",
         [](BuildTest& t) {
             std::filesystem::create_directories(t.builder() + "Support");
             ASSERT_EQ(::mkfifo((t.builder() + "Support/pipe").c_str(), 0644), 0);
         },
         "文件正在使用或文件错误:pipe"},
        {"41 support files",
         [](BuildTest& t) {
             std::filesystem::create_directories(t.builder() + "Support");
             for (int i = 10; i <= 50; ++i) t.write(t.builder() + "Support/s" + std::to_string(i), "s");
         },
         "文件正在使用或文件错误:s50"},
        {"40 support files and an icon",
         [](BuildTest& t) {
             std::filesystem::create_directories(t.builder() + "Support");
             for (int i = 10; i < 50; ++i) t.write(t.builder() + "Support/s" + std::to_string(i), "s");
             Project.Info.Assoc[1] = "kvx";
             Project.Info.Assoc[2] = t.source("art/app.ico", "I");
         },
         "文件正在使用或文件错误:app.ico"},
        {"an icon that is gone",
         [](BuildTest& t) {
             Project.Info.Assoc[1] = "kvx";
             Project.Info.Assoc[2] = t.at("art/gone.ico");
         },
         "文件不存在或文件错误:gone.ico"},
        {"a package file of 2 GiB",
         [](BuildTest& t) {
             const std::string big = t.source("src/big.bin", "");
             ASSERT_EQ(::truncate(big.c_str(), off_t(1) << 31), 0);
             cm::AddFile(big);
         },
         "文件正在使用或文件错误:big.bin"},
        {"the output is the main file", [](BuildTest& t) { Project.Info.MainFile = t.at("App_Setup"); },
         "文件正在使用或文件错误:App_Setup"},
        {"the output is a package file", [](BuildTest& t) { cm::AddFile(t.at("App_Setup")); },
         "文件正在使用或文件错误:App_Setup"},
        {"a position that climbs out",
         [](BuildTest& t) {
             cm::AddFile(t.source("src/x.txt", "x"));
             Project.Files.FilePlaces[1] = "app../../x/";
         },
         "文件正在使用或文件错误:x.txt"},
        {"a group that climbs out", [](BuildTest&) { Project.Info.GroupName = "../../.config/autostart"; },
         "文件正在使用或文件错误:autostart"},
        {"a shortcut name with a separator",
         [](BuildTest& t) {
             Project.Info.GroupName = "Tools";
             cm::AddFile(t.source("src/y.txt", "y"));
             Project.Info.LinkCount = 1;
             Project.Info.LinkNames[1] = "../evil";
             Project.Info.LinkTargets[1] = t.at("src/y.txt");
         },
         "文件正在使用或文件错误:evil"},
        {"an extension with a separator", [](BuildTest&) { Project.Info.Assoc[1] = "x/../y"; },
         "文件正在使用或文件错误:y"},
    };
    std::vector<Case> all = cases;
    // Permissions stop no one running as root.
    if (::geteuid() != 0)
        all.push_back({"an unreadable package file",
         [](BuildTest& t) {
             cm::AddFile(t.source("src/locked.txt", "secret"));
             ::chmod(t.at("src/locked.txt").c_str(), 0);
         },
         "文件正在使用或文件错误:locked.txt"});
    for (const Case& c : all) {
        SCOPED_TRACE(c.what);
        SetUp();
        messages.clear();
        kinds.clear();
        Project.Info.MainFile = source("src/App", "M");
        write(out, "OLD PACKAGE");
        c.arrange(*this);
        EXPECT_FALSE(cm::BuildPackage(out));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], c.message);
        EXPECT_EQ(kinds[0], setup::MsgOk);
        EXPECT_EQ(read(out), "OLD PACKAGE");
        // Nothing half written is left beside the output.
        EXPECT_EQ(Snapshot(dir()).count("App_Setup"), 1u);
        for (const auto& [name, entry] : Snapshot(dir()))
            EXPECT_EQ(name.find(".App_Setup"), std::string::npos) << name;
        ::chmod(at("src/locked.txt").c_str(), 0644);
        platform::files::delete_tree(at("src"));
        platform::files::delete_tree(at("art"));
    }
}

TEST_F(BuildTest, AnOutputThatIsAFolderIsRefused) {
    Project.Info.MainFile = source("src/App", "M");
    std::filesystem::create_directories(at("out"));
    EXPECT_FALSE(cm::BuildPackage(at("out")));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "文件正在使用或文件错误:out");
    EXPECT_TRUE(std::filesystem::is_directory(at("out")));
}

TEST(PackageFormat, SizeBlockAndItsReading) {
    EXPECT_EQ(setup::SizeBlock(14740), std::string(295, 'U') + "14740");
    EXPECT_EQ(setup::ParseSizeBlock(setup::SizeBlock(14740)), 14740u);
    struct Case {
        std::string block;
        uint64_t a;
    };
    const Case cases[] = {
        {std::string(300, 'U'), 0},
        {std::string(295, 'U') + "01474", 0},  // a leading zero
        {std::string(295, 'U') + "14a40", 0},
        {std::string(294, 'U') + "14740", 0},  // 299 bytes
        {std::string(294, 'U') + "U14740", 14740},
        {std::string(290, 'U') + "1U14740", 0},
        {std::string(299, 'U') + "7", 7},
    };
    for (const Case& c : cases) EXPECT_EQ(setup::ParseSizeBlock(c.block), c.a) << c.block.substr(288);
}

TEST(PackageFormat, ProgramsAreToldFromOtherFiles) {
    std::string elf(64, '\0');
    elf.replace(0, 4, "\x7f" "ELF");
    elf[4] = 2;  // 64-bit
    elf[5] = 1;  // little-endian
    std::string exec = elf, lib = elf, pie = elf;
    exec[16] = 2;
    lib[16] = 3;
    pie[16] = 3;
    // One program header at 64 of type 3 (an interpreter).
    pie[32] = 64;
    pie[54] = 56;
    pie[56] = 1;
    pie += std::string(56, '\0');
    pie[64] = 3;
    EXPECT_TRUE(setup::LooksLikeProgram("#!/bin/sh\necho\n"));
    EXPECT_TRUE(setup::LooksLikeProgram(exec));
    EXPECT_TRUE(setup::LooksLikeProgram(pie));
    EXPECT_FALSE(setup::LooksLikeProgram(lib));
    EXPECT_FALSE(setup::LooksLikeProgram("plain text"));
    EXPECT_FALSE(setup::LooksLikeProgram(platform::files::read_file(LETRIVON_LIBRARY)));
    EXPECT_TRUE(setup::LooksLikeProgram(platform::files::read_file(PAKVELL_PROGRAM)));
}

// A file that changes between measuring and writing: the record stores the
// length of the bytes written, so the package still adds up.
TEST_F(BuildTest, SizesAreThoseOfTheBytesWritten) {
    Project.Info.MainFile = source("src/App", "M");
    const std::string grows = source("src/grows.txt", "short");
    cm::AddFile(grows);
    int calls = 0;
    platform::events::Service service = platform::events::instant_service();
    // Events are let through before each file is measured (head, main file,
    // package file) and again before each is appended.
    service.let_events_through = [&] {
        if (++calls == 6) write(grows, "a good deal longer now");
    };
    const platform::events::Service old = platform::events::set_service(service);
    const bool built = cm::BuildPackage(at("App_Setup"));
    platform::events::set_service(old);
    ASSERT_TRUE(built);
    EXPECT_EQ(calls, 6);
    EXPECT_EQ(Project.Files.FileSizes[1], 22);
    const setup::PackageLayout layout = setup::ReadPackageFile(at("App_Setup"));
    EXPECT_EQ(layout.project.Files.FileSizes[1], 22);
    EXPECT_EQ(read(at("App_Setup")).substr(head.size() + 1, 22), "a good deal longer now");
}
