#pragma once
// A fixture for the package tests: a builder folder holding the program head
// "Pakvell", source files in the scratch folder, a fresh system folder,
// programs folder and registry for each case, and a snapshot of whole folder
// trees to show that nothing was written.
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "platform/desktop.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "setup/CompileMd.h"
#include "setup/InstallMd.h"
#include "setup/MAP_filecon.h"
#include "setup/PackageFormat.h"
#include "setup/mainMoD.h"
#include "setup_fixture.h"

class PackageTest : public SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        namespace reg = platform::registry;
        for (reg::Root r : {reg::Root::ClassesRoot, reg::Root::CurrentUser, reg::Root::LocalMachine})
            platform::files::delete_file(reg::root_file(r));
        platform::files::delete_tree(builder() + "Support");
        platform::files::delete_tree(platform::desktop::programs_folder());
        const std::string sys = platform::files::system_folder();
        for (const auto& e : std::filesystem::directory_iterator(sys)) std::filesystem::remove_all(e.path());
        head = "HEAD:the setup program's own bytes\n";
        write(builder() + "Pakvell", head);
    }

    // The builder's folder, with its "/".
    static std::string builder() { return platform::files::program_folder() + "/"; }
    static std::string system() { return setup::MAP_filecon().getSYSpath(); }
    static std::string programs() { return platform::desktop::programs_folder() + "/"; }

    // A source file in the scratch folder with `bytes`.
    std::string source(const std::string& name, const std::string& bytes) {
        const std::string p = at(name);
        std::filesystem::create_directories(std::filesystem::path(p).parent_path());
        write(p, bytes);
        return p;
    }

    // Every entry below `folder`: its path relative to it, its mode (with
    // "d" for a folder) and, for a file, its content.
    using Tree = std::map<std::string, std::pair<std::string, std::string>>;
    static Tree Snapshot(const std::string& folder) {
        Tree t;
        if (!std::filesystem::exists(folder)) return t;
        for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
            struct stat st;
            ::lstat(e.path().c_str(), &st);
            char mode[16];
            std::snprintf(mode, sizeof mode, "%s%04o", S_ISDIR(st.st_mode) ? "d" : "", st.st_mode & 07777);
            const std::string rel = std::filesystem::relative(e.path(), folder).string();
            // Large files by their length alone.
            std::string content;
            if (S_ISREG(st.st_mode))
                content = st.st_size > (1 << 24) ? "bytes:" + std::to_string(st.st_size) : read(e.path().string());
            t[rel] = {mode, content};
        }
        return t;
    }
    // Everything a run can write to: the whole fresh folder of the tests'
    // process (platform root, data and temporary folders, program folder).
    static std::string Everything() {
        return std::filesystem::path(platform::files::platform_root()).parent_path().string();
    }

    // The package or uninstaller `file` with its record replaced by the
    // record of its project after `change`: the same head and payload, a
    // size block that fits the new record, and `tag`.
    static std::string WithChangedRecord(const std::string& file, const std::function<void(setup::ProjectState&)>& change,
                                         std::string_view tag) {
        const std::string bytes = platform::files::read_file(file);
        const setup::PackageLayout layout = setup::ReadPackageFile(file);
        setup::ProjectState p = layout.project;
        change(p);
        const std::string r = setup::PackProject(p);
        return bytes.substr(0, bytes.size() - layout.record.size() - setup::kTrailerLength) + r +
               setup::SizeBlock(r.size()) + std::string(tag);
    }

    std::string head;
};
