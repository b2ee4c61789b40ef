// The installation run: every file of the package to its place, then the
// registrations, the uninstaller, the shortcuts, the uninstall entry and the
// file association. A run that fails undoes what it did.
#include <algorithm>
#include <exception>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/events.h"
#include "platform/file_output.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "setup/GroupMd.h"
#include "setup/InstallMd.h"
#include "setup/MAP_filecon.h"
#include "setup/PackageFormat.h"
#include "setup/ProjectInfo.h"
#include "setup/mainMoD.h"
#include "setup/UnInstallMd.h"
#include "setup/setupMD.h"
#include "InstallMd_internal.h"

namespace setup::InstallMd {

namespace {

size_t At(int32_t i) { return static_cast<size_t>(i); }

// What a run has done so far, to be undone in reverse order when it fails.
// Files it replaced are kept aside under a second name until the run ends.
class Journal {
public:
    ~Journal() { Rollback(); }

    void OnUndo(std::function<void()> undo) { undo_.push_back(std::move(undo)); }

    // Makes every missing folder of `folder` (ending in "/" or not), outside in.
    void MakeFolders(const std::string& folder) {
        if (!made_.insert(folder).second) return;
        std::string path;
        size_t from = 0;
        while (from < folder.size()) {
            size_t slash = folder.find('/', from + 1);
            if (slash == std::string::npos) slash = folder.size();
            path = folder.substr(0, slash);
            from = slash;
            if (path.empty() || platform::files::is_folder(path)) continue;
            if (!platform::files::create_folder(path)) throw platform::Error("the folder " + path + " cannot be made");
            created_.push_back(path);
            OnUndo([path] { platform::files::remove_empty_folder(path); });
        }
    }

    // Writes `bytes` as the whole file `path` with `mode`; true when a file
    // was there before (its content comes back if the run fails).
    bool PutFile(const std::string& path, const std::string& bytes, unsigned mode) {
        std::optional<std::string> kept;
        const bool existed = platform::files::exists(path);
        if (existed && platform::files::is_regular_file(path)) kept = platform::files::keep_aside(path);
        try {
            platform::files::ReplacingOutput out(path);
            out.append(bytes);
            // Installed files are copies of what the package keeps: put in
            // place whole, but not each flushed to the disk.
            out.commit(mode, false);
        } catch (...) {
            if (kept) platform::files::delete_file(*kept);
            throw;
        }
        if (kept) {
            kept_.push_back(*kept);
            OnUndo([k = *kept, path] { platform::files::put_back(k, path); });
        } else {
            OnUndo([path] { platform::files::delete_file(path); });
        }
        return existed;
    }

    // The folders made so far, outside in.
    const std::vector<std::string>& MadeFolders() const { return created_; }

    // The run succeeded: nothing is undone, and what was kept aside goes.
    void Commit() {
        undo_.clear();
        for (const std::string& k : kept_) platform::files::delete_file(k);
        kept_.clear();
    }

    void Rollback() {
        for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) {
            try {
                (*it)();
            } catch (const std::exception&) {
                // Undo as much as can be undone.
            }
        }
        undo_.clear();
        kept_.clear();
    }

private:
    std::vector<std::function<void()>> undo_;
    std::vector<std::string> created_;
    std::vector<std::string> kept_;
    std::set<std::string> made_;
};

// One file of the package and where it goes.
struct Piece {
    std::string listed;  // the source path, as the list shows it
    std::string target;
    uint64_t offset = 0;
    uint64_t size = 0;
    bool registers = false;  // a support or package file
    bool support = false;
    bool program = false;  // the main program
};

unsigned ModeFor(const Piece& p, const std::string& bytes) {
    return p.program || LooksLikeProgram(bytes) ? 0755 : 0644;
}

void Pace(const ListSink& List, const std::string& line, bool events) {
    if (List) List(line);
    platform::events::pause(20);
    if (events) platform::events::let_events_through();
}

void CreateLinks(const std::string& T) {
    const ProjectInfo& info = Project.Info;
    if (info.GroupName.empty() || info.LinkCount <= 0) return;
    MAP_filecon fc;
    const std::string& G = info.GroupName;
    const auto step = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const std::exception&) {
            // A shortcut that cannot be made is passed over.
        }
    };
    GroupMd::CreateGroup(G);
    const std::string mainName = fc.GetFileShortN(info.MainFile);
    step([&] { GroupMd::CreateLink(G, WithoutExe(mainName), T + mainName); });
    step([&] { GroupMd::CreateLink(G, mainMoD.UnInstallName, T + mainMoD.UnInstallName); });
    for (int32_t i = 1; i <= info.LinkCount; ++i) {
        const int32_t j = FindFileIndex(info.LinkTargets[At(i)]);
        // A shortcut to a file no longer in the package has nothing to open.
        if (j == 0) continue;
        step([&] { GroupMd::CreateLink(G, info.LinkNames[At(i)], GetInstallFilePath(j, T)); });
    }
}

void CreateFileType(const std::string& T) {
    const ProjectInfo& info = Project.Info;
    if (info.Assoc[1].empty()) return;
    MAP_filecon fc;
    const std::string icon = info.Assoc[2].empty() ? std::string() : GetSupportFilePath(info.Assoc[2]);
    // The program's path in quotes, so a path with blanks stays one word.
    fc.setMINEFILEtype(info.Assoc[1], "\"" + T + fc.GetFileShortN(info.MainFile) + "\"", icon);
}

}  // namespace

int32_t AddSupportReference(const std::string& Name, bool existedBefore) {
    using platform::registry::Root;
    int32_t count = 0;
    platform::registry::update(Root::LocalMachine, [&](platform::registry::Key& root) {
        platform::registry::Key& key = root.create(kSharedSupportKey);
        const platform::registry::Value* v = key.value(Name);
        uint32_t now = v && v->kind == platform::registry::Value::Kind::Number ? v->number : (existedBefore ? 1 : 0);
        now += 1;
        key.set_number(Name, now);
        count = static_cast<int32_t>(now);
    });
    return count;
}

int32_t DropSupportReference(const std::string& Name) {
    using platform::registry::Root;
    int32_t count = 0;
    platform::registry::update(Root::LocalMachine, [&](platform::registry::Key& root) {
        platform::registry::Key* key = root.find(kSharedSupportKey);
        if (!key) return;
        const platform::registry::Value* v = key->value(Name);
        if (!v || v->kind != platform::registry::Value::Kind::Number) return;
        const uint32_t left = v->number > 0 ? v->number - 1 : 0;
        if (left == 0)
            key->remove_value(Name);
        else
            key->set_number(Name, left);
        count = static_cast<int32_t>(left);
        // Keys left empty go, the parents too.
        std::string path = kSharedSupportKey;
        while (!path.empty()) {
            const platform::registry::Key* k = root.find(path);
            if (!k || !k->values().empty() || !k->subkeys().empty()) break;
            root.remove(path);
            const size_t cut = path.rfind('\\');
            path = cut == std::string::npos ? std::string() : path.substr(0, cut);
        }
    });
    return count;
}

InstallReport InstallAll(const std::string& Tin, const ListSink& List) {
    InstallReport report;
    MAP_filecon fc;
    const std::string own = mainMoD.OwnPath;
    const auto fail = [&](const std::string& item) {
        mainMoD.ShowMsg("文件正在使用或文件错误:" + fc.GetFileShortN(item), MsgOk);
        return report;
    };
    std::string T = Tin;
    if (T.empty() || T.back() != '/') T += '/';

    // Everything the run needs is checked before anything is written.
    PackageLayout layout;
    try {
        layout = ReadPackageFile(own);
        if (layout.tag != PackageTag) throw platform::Error("the file is no package");
    } catch (const std::exception&) {
        return fail(own);
    }
    Project = layout.project;
    const ProjectInfo& info = Project.Info;
    mainMoD.UnInstallName = UninstallerName(info.MainFile);
    if (!CheckDiskSpace(T)) {
        mainMoD.ShowMsg("磁盘空间不够!", MsgOk);
        return report;
    }

    std::vector<Piece> pieces;
    std::vector<std::string> folders;
    std::string uninstaller;
    try {
        uint64_t pos = layout.payloadStart;
        for (int32_t i = 1; i <= info.SupportCount; ++i) {
            const std::string& src = Project.Support.SupportPaths[At(i)];
            const uint64_t size = static_cast<uint64_t>(Project.Support.SupportSizes[At(i)]);
            pieces.push_back({src, GetSupportFilePath(src), pos, size, true, true, false});
            pos += size;
        }
        if (info.SupportCount > 0) folders.push_back(GetSupportPath());
        pieces.push_back({info.MainFile, T + fc.GetFileShortN(info.MainFile), pos,
                          static_cast<uint64_t>(info.MainSize), false, false, true});
        pos += static_cast<uint64_t>(info.MainSize);
        for (int32_t i = 1; i <= info.FileCount; ++i) {
            const uint64_t size = static_cast<uint64_t>(Project.Files.FileSizes[At(i)]);
            pieces.push_back({Project.Files.FilePaths[At(i)], GetInstallFilePath(i, T), pos, size, true, false, false});
            folders.push_back(GetInstallFolder(i, T));
            pos += size;
        }
        uninstaller = T + mainMoD.UnInstallName;
    } catch (const std::exception&) {
        return fail(own);
    }
    // The running package is never a target: it would be destroyed while it
    // is read.
    for (const Piece& p : pieces)
        if (platform::files::same_file(p.target, own)) return fail(own);
    if (platform::files::same_file(uninstaller, own)) return fail(own);

    Journal journal;
    UnInstallMd::InstallationRecord record;
    record.uninstaller = uninstaller;
    const std::string entry = WithoutExe(fc.GetFileShortN(info.MainFile));
    // An install repeated over itself: the support files it counted already.
    std::vector<std::string> counted;
    try {
        counted = UnInstallMd::ReadInstallation(entry, uninstaller).support;
    } catch (const std::exception&) {
    }
    std::string item = own;
    std::string bytes;  // one buffer for every file
    try {
        journal.MakeFolders(T);
        for (const std::string& folder : folders) {
            item = folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
            journal.MakeFolders(folder);
        }
        for (const Piece& p : pieces) {
            item = p.listed;
            Pace(List, p.listed, !p.program);
            platform::files::read_range_into(own, p.offset, p.size, bytes);
            const bool existed = journal.PutFile(p.target, bytes, ModeFor(p, bytes));
            // A file that stood there before stays at uninstall.
            if (existed && !p.support) record.kept.push_back(p.target);
            if (p.support) {
                const std::string name = fc.GetFileShortN(p.target);
                record.support.push_back(name);
                if (!existed || std::find(counted.begin(), counted.end(), name) == counted.end()) {
                    AddSupportReference(name, existed);
                    journal.OnUndo([name] { DropSupportReference(name); });
                }
            }
        }
        // Registration once every file is in place, so a library finds the
        // libraries it needs whatever their order in the package.
        for (const Piece& p : pieces) {
            if (!p.registers) continue;
            const setupMD::RegistrationCall call = setupMD::CallRegisterEntry(p.target);
            if (call.status == setupMD::Registered)
                journal.OnUndo([target = p.target] { setupMD::UnRegisterDll(target); });
            if (setupMD::RegistrationFailed(p.target, call)) report.failedRegistrations.push_back(p.target);
        }
        item = uninstaller;
        Pace(List, uninstaller, false);
        const std::string head = platform::files::read_range(own, 0, layout.payloadStart);
        journal.PutFile(uninstaller, head + layout.record + layout.sizeBlock + std::string(UnInstallTag), 0755);
        // What the uninstaller cannot learn from its record.
        record.folders = journal.MadeFolders();
        for (const std::string& k : UnInstallMd::FileTypeParentKeys(info.Assoc[1]))
            if (!platform::registry::key_exists(platform::registry::Root::ClassesRoot, k)) record.typeKeys.push_back(k);
        UnInstallMd::RecordInstallation(entry, record,
                                        [&journal](std::function<void()> undo) { journal.OnUndo(std::move(undo)); });
    } catch (const std::exception&) {
        journal.Rollback();
        return fail(item);
    }
    journal.Commit();

    // Shortcuts, the uninstall entry and the association: a step that cannot
    // be done is passed over.
    try {
        CreateLinks(T);
    } catch (const std::exception&) {
    }
    try {
        fc.CreateRegInfo(WithoutExe(fc.GetFileShortN(info.MainFile)), uninstaller);
    } catch (const std::exception&) {
    }
    try {
        CreateFileType(T);
    } catch (const std::exception&) {
    }
    DropExtractedLicense();
    report.ok = true;
    return report;
}

}  // namespace setup::InstallMd
