// The uninstallation run and the setup program's deletion of its own file.
#include "setup/UnInstallMd.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>

#include "platform/error.h"
#include "platform/events.h"
#include "platform/file_output.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "setup/GroupMd.h"
#include "setup/MAP_filecon.h"
#include "setup/PackageFormat.h"
#include "setup/PlainName.h"
#include "setup/ProjectInfo.h"
#include "setup/mainMoD.h"
#include "setup/setupMD.h"

namespace setup::UnInstallMd {

namespace {

using platform::registry::Key;
using platform::registry::Root;
using platform::registry::Value;

size_t At(int32_t i) { return static_cast<size_t>(i); }

std::string RecordKey(const std::string& Name) {
    RequirePlainName(Name, "the installation");
    return std::string(kInstallationsKey) + "\\" + Name;
}

std::string Join(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}

std::vector<std::string> Split(const Value* v) {
    std::vector<std::string> lines;
    if (!v || v->kind != Value::Kind::Text) return lines;
    std::istringstream in(v->text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

bool HoldsText(const Key& k, const std::string& name, const std::string& text) {
    const Value* v = k.value(name);
    return v && v->kind == Value::Kind::Text && v->text == text;
}

// Removes the key `path` and then each key above it that is left empty.
void RemoveWithEmptyParents(Key& root, std::string path) {
    root.remove(path);
    for (size_t cut = path.rfind('\\'); cut != std::string::npos; cut = path.rfind('\\')) {
        path = path.substr(0, cut);
        const Key* k = root.find(path);
        if (!k || !k->values().empty() || !k->subkeys().empty()) break;
        root.remove(path);
    }
}

// The path without "." and ".." parts and without a trailing "/".
std::string Normal(const std::string& path) {
    std::string n = std::filesystem::path(path).lexically_normal().string();
    while (n.size() > 1 && n.back() == '/') n.pop_back();
    return n;
}

// True when `path` lies below `folder` (not the folder itself).
bool Inside(const std::string& path, const std::string& folder) {
    const std::string p = Normal(path);
    const std::string f = Normal(folder);
    return f.size() > 1 && p.size() > f.size() + 1 && p.compare(0, f.size(), f) == 0 && p[f.size()] == '/';
}

std::string WithoutSlash(std::string folder) {
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

// The folders the install made for the installation folder itself (it and
// the levels above it), outside in: they go once the uninstaller has
// deleted its own file.
std::vector<std::string>& FoldersAfterSelf() {
    static std::vector<std::string> folders;
    return folders;
}

// The running program's own file, as the platform tells it.
std::string RunningFile() { return mainMoD.OwnFile ? mainMoD.OwnFile() : platform::files::program_file(); }

// One file of the installation and what the run does with it.
struct Item {
    std::string path;
    bool support = false;
    bool remove = true;  // false: another installation still counts it, or it stood there before
};

int32_t SupportReferences(const std::string& name) {
    const std::optional<Value> v = platform::registry::get_value(Root::LocalMachine, InstallMd::kSharedSupportKey, name);
    return v && v->kind == Value::Kind::Number ? static_cast<int32_t>(v->number) : 0;
}

void Pace(const InstallMd::ListSink& List, const std::string& line) {
    if (List) List(line);
    platform::events::pause(20);
    platform::events::let_events_through();
}

}  // namespace

void RecordInstallation(const std::string& Name, const InstallationRecord& record,
                        const std::function<void(std::function<void()>)>& onUndo) {
    const std::string path = RecordKey(Name);
    std::optional<Key> earlierRecord;
    platform::registry::update(Root::LocalMachine, [&](Key& root) {
        if (const Key* k = root.find(path)) earlierRecord = *k;
        std::vector<std::string> kept = record.kept;
        std::vector<std::string> folders = record.folders;
        if (const Key* earlier = root.find(path); earlier && HoldsText(*earlier, "Uninstaller", record.uninstaller)) {
            // What stood before the earlier install: still not ours. The
            // folders it made are still ours.
            kept = Split(earlier->value("Kept"));
            for (const std::string& f : Split(earlier->value("Folders")))
                if (std::find(folders.begin(), folders.end(), f) == folders.end()) folders.insert(folders.begin(), f);
        }
        Key& k = root.create(path);
        k.set_text("Uninstaller", record.uninstaller);
        k.set_text("Kept", Join(kept));
        k.set_text("Folders", Join(folders));
        k.set_text("TypeKeys", Join(record.typeKeys));
        k.set_text("Support", Join(record.support));
    });
    if (!onUndo) return;
    onUndo([path, earlierRecord] {
        platform::registry::update(Root::LocalMachine, [&](Key& root) {
            if (earlierRecord)
                root.create(path) = *earlierRecord;
            else
                RemoveWithEmptyParents(root, path);
        });
    });
}

InstallationRecord ReadInstallation(const std::string& Name, const std::string& Uninstaller) {
    InstallationRecord r;
    const Key root = platform::registry::snapshot(Root::LocalMachine);
    const Key* k = root.find(RecordKey(Name));
    if (!k || !HoldsText(*k, "Uninstaller", Uninstaller)) return r;
    r.uninstaller = Uninstaller;
    r.kept = Split(k->value("Kept"));
    r.folders = Split(k->value("Folders"));
    r.typeKeys = Split(k->value("TypeKeys"));
    r.support = Split(k->value("Support"));
    return r;
}

void DropInstallation(const std::string& Name, const std::string& Uninstaller) {
    const std::string path = RecordKey(Name);
    platform::registry::update(Root::LocalMachine, [&](Key& root) {
        const Key* k = root.find(path);
        if (k && HoldsText(*k, "Uninstaller", Uninstaller)) RemoveWithEmptyParents(root, path);
    });
}

void RemoveLinks() {
    const ProjectInfo& info = Project.Info;
    if (info.GroupName.empty() || info.LinkCount <= 0) return;
    if (!info.MainFile.empty()) mainMoD.UnInstallName = UninstallerName(info.MainFile);
    const std::string& G = info.GroupName;
    const auto step = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const std::exception&) {
            // A shortcut already gone, or a group that still holds a file.
        }
    };
    step([&] { GroupMd::KillLinkFile(G, WithoutExe(MAP_filecon().GetFileShortN(info.MainFile))); });
    step([&] { GroupMd::KillLinkFile(G, mainMoD.UnInstallName); });
    for (int32_t i = 1; i <= info.LinkCount; ++i) step([&] { GroupMd::KillLinkFile(G, info.LinkNames[At(i)]); });
    step([&] { GroupMd::RemoveGroup(G); });
}

std::vector<std::string> FileTypeParentKeys(const std::string& EXTname) {
    if (EXTname.empty() || !IsPlainName(EXTname)) return {};
    const std::string type = EXTname + " FILE";
    return {type, type + "\\SHELL", type + "\\SHELL\\OPEN"};
}

namespace {

// The file type's parent keys that the record says the install made.
std::vector<std::string>& TypeKeysToRemove() {
    static std::vector<std::string> keys;
    return keys;
}

}  // namespace

void RemoveFileType() {
    const std::string& E = Project.Info.Assoc[1];
    try {
        MAP_filecon().DelMyFileType(E);
        const std::vector<std::string>& made = TypeKeysToRemove();
        const std::vector<std::string> parents = FileTypeParentKeys(E);
        platform::registry::update(Root::ClassesRoot, [&](Key& root) {
            for (auto k = parents.rbegin(); k != parents.rend(); ++k) {
                if (std::find(made.begin(), made.end(), *k) == made.end()) continue;
                const Key* key = root.find(*k);
                if (key && key->values().empty() && key->subkeys().empty()) root.remove(*k);
            }
        });
    } catch (const std::exception&) {
        // Registry failures are not reported.
    }
}

UninstallReport UnInstallAll(const InstallMd::ListSink& List) {
    UninstallReport report;
    MAP_filecon fc;
    const std::string own = mainMoD.OwnPath;
    const auto refuse = [&](const std::string& item) {
        const std::string msg = "文件正在使用或文件错误:" + fc.GetFileShortN(item);
        mainMoD.ShowMsg(msg, MsgOk);
        report.failures.push_back(msg);
        return report;
    };

    // Everything is read and checked before anything is removed.
    PackageLayout layout;
    try {
        layout = ReadPackageFile(own);
        if (layout.tag != UnInstallTag) throw platform::Error("the file is no uninstaller");
    } catch (const std::exception&) {
        return refuse(own);
    }
    Project = layout.project;
    const ProjectInfo& info = Project.Info;
    mainMoD.UnInstallName = UninstallerName(info.MainFile);
    const std::string T = fc.GetFilePath(own);
    const std::string mainProgram = T + fc.GetFileShortN(info.MainFile);
    const std::string entry = WithoutExe(fc.GetFileShortN(info.MainFile));
    std::vector<Item> items;
    InstallationRecord record;
    std::string S;
    try {
        S = fc.getSYSpath();
        if (!platform::files::is_regular_file(mainProgram)) return refuse(mainProgram);
        record = ReadInstallation(entry, own);
        TypeKeysToRemove() = record.typeKeys;
        const std::set<std::string> kept(record.kept.begin(), record.kept.end());
        for (int32_t i = 1; i <= info.SupportCount; ++i) {
            const std::string p = InstallMd::GetSupportFilePath(Project.Support.SupportPaths[At(i)]);
            if (!Inside(p, S)) return refuse(p);
            items.push_back({p, true, SupportReferences(fc.GetFileShortN(p)) <= 1});
        }
        for (int32_t i = 1; i <= info.FileCount; ++i) {
            const std::string p = InstallMd::GetInstallFilePath(i, T);
            if (!Inside(p, T) && !Inside(p, S)) return refuse(p);
            items.push_back({p, false, kept.count(p) == 0});
        }
        for (const Item& it : items)
            if (platform::files::same_file(it.path, own)) return refuse(it.path);
    } catch (const std::exception&) {
        return refuse(own);
    }

    report.removedAny = true;
    // A path that cannot be deleted is reported; it is a failure of the run
    // while it is still there (one gone already is what the run wants).
    const auto failed = [&](const std::string& path) {
        const std::string msg = "文件不存在或文件错误:" + path;
        mainMoD.ShowMsg(msg, MsgOk);
        if (platform::files::exists(path)) report.failures.push_back(msg);
    };

    RemoveLinks();
    // Every component is unregistered while all the libraries it may need
    // are still in place.
    for (const Item& it : items)
        if (it.remove) setupMD::UnRegisterDll(it.path);
    const auto deleteFile = [&](const Item& it) {
        if (!it.remove) return;
        Pace(List, it.path);
        if (!platform::files::delete_file(it.path)) failed(it.path);
    };
    for (const Item& it : items)
        if (!it.support) deleteFile(it);
    for (const Item& it : items) {
        if (!it.support) continue;
        deleteFile(it);
        try {
            InstallMd::DropSupportReference(fc.GetFileShortN(it.path));
        } catch (const std::exception&) {
        }
    }

    // The folders the install made, inside out, when they are empty now.
    // The installation folder and the support folder go with the
    // uninstaller itself.
    FoldersAfterSelf().clear();
    for (auto f = record.folders.rbegin(); f != record.folders.rend(); ++f) {
        const std::string folder = WithoutSlash(*f);
        if (Normal(folder) == Normal(T) || Inside(T, folder)) {
            FoldersAfterSelf().insert(FoldersAfterSelf().begin(), folder);
            continue;
        }
        if (!Inside(folder, T) && !Inside(folder, S)) continue;
        if (Normal(folder) == Normal(InstallMd::GetSupportPath())) continue;
        if (!platform::files::is_folder(folder)) continue;
        if (platform::files::find_first(folder + "/*")) continue;
        if (platform::files::remove_empty_folder(folder))
            Pace(List, folder);
        else
            failed(folder);
    }
    if (std::find(record.kept.begin(), record.kept.end(), mainProgram) == record.kept.end()) {
        if (List) List(mainProgram);
        if (!platform::files::delete_file(mainProgram)) failed(mainProgram);
    }
    RemoveFileType();

    // The uninstall entry last, and only once everything else is gone, so a
    // run that stops on the way, or leaves something behind, leaves an
    // installation that can still be uninstalled.
    report.ok = report.failures.empty();
    if (report.ok) {
        try {
            fc.DelRegInfo(entry, own);
            DropInstallation(entry, own);
        } catch (const std::exception&) {
        }
    }
    return report;
}

bool SelfDelete(const std::string& Path) {
    MAP_filecon fc;
    bool gone = false;
    try {
        // Only the running program's own file is deleted, never a file that
        // has taken its name since.
        gone = platform::files::same_file(Path, RunningFile()) && platform::files::delete_file(Path);
    } catch (const std::exception&) {
        gone = false;
    }
    if (!gone) {
        mainMoD.ShowMsg("文件不存在或文件错误:" + Path, MsgOk);
        return false;
    }
    if (mainMoD.RunMode == RoleUninstaller) {
        try {
            platform::files::remove_empty_folder(WithoutSlash(InstallMd::GetSupportPath()));
            platform::files::remove_empty_folder(WithoutSlash(fc.GetFilePath(Path)));
            const std::vector<std::string>& made = FoldersAfterSelf();
            for (auto f = made.rbegin(); f != made.rend(); ++f) platform::files::remove_empty_folder(*f);
        } catch (const std::exception&) {
        }
    }
    return true;
}

}  // namespace setup::UnInstallMd
