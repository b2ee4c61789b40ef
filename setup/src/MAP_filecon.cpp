// The setup program's build of the utility class.
#include "setup/MAP_filecon.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <vector>

#include "platform/error.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "setup/PlainName.h"

namespace setup {

namespace {

using platform::registry::Key;
using platform::registry::Root;
using platform::registry::Value;

// One value that setMINEFILEtype writes.
struct TypeValue {
    // The key's path below the classes root.
    std::string key;
    // The value's name inside that key; an empty one stands for the key's unnamed value.
    std::string name;
    // The text recorded as "Ours", which DelMyFileType compares with the current value before it
    // undoes anything.
    std::string ours;
};

// The values of the file type E in their slots 1 to 4; a slot is left out
// when nothing is written into it.
std::vector<std::pair<int, TypeValue>> TypeValues(const std::string& E, const std::string& OPENname,
                                                  const std::string& icoFILENAME) {
    // With E as "abc", slots 1 and 2 go to the key ".abc" as "abc FILE" and "abc\PLAIN", and slots
    // 3 and 4 go below the key "abc FILE". Slot numbers are fixed: without an open command the
    // icon is still slot 4, so a later installation finds its own earlier record there.
    const std::string type = E + " FILE";
    std::vector<std::pair<int, TypeValue>> v;
    v.push_back({1, {"." + E, "", type}});
    v.push_back({2, {"." + E, "CONTENT TYPE", E + "\\PLAIN"}});
    if (!OPENname.empty()) v.push_back({3, {type + "\\SHELL\\OPEN\\COMMAND", "", OPENname + " %1"}});
    if (!icoFILENAME.empty()) v.push_back({4, {type + "\\DefaultIcon", "", icoFILENAME}});
    return v;
}

std::string SavedTypePath(const std::string& E) { return std::string(kSavedTypesKey) + "\\" + E; }

// Hands back a copy, so the answer does not depend on what is later done to the key. A missing key
// and a missing value look the same to the caller.
std::optional<Value> ValueAt(const Key& root, const std::string& key, const std::string& name) {
    const Key* k = root.find(key);
    if (!k) return std::nullopt;
    const Value* v = k->value(name);
    return v ? std::optional<Value>(*v) : std::nullopt;
}

// A value of another kind does not match even if its text does, so it counts as changed by
// somebody else.
bool HoldsText(const std::optional<Value>& v, const std::string& text) {
    return v && v->kind == Value::Kind::Text && v->text == text;
}

std::string UninstallEntry(const std::string& name) { return std::string(kUninstallKey) + "\\" + name; }

}  // namespace

// Keeps a search that threw apart from one that found nothing, so a caller can tell "absent" from
// "unknown".
int32_t MAP_filecon::FILExit(const std::string& Fstr) {
    try {
        const std::optional<platform::files::FoundEntry> found = platform::files::find_first(Fstr);
        if (!found) return NothingFound;
        return found->is_folder ? FolderFound : FileFound;
    } catch (const std::exception&) {
        return SearchFailed;
    }
}

std::string MAP_filecon::getSYSpath() {
    std::string folder = STRtermin(platform::files::system_folder());
    // Callers append names directly to the result, so an empty folder would turn them into paths
    // relative to the current one. The check also has to come before back(), which needs a
    // character to look at.
    if (folder.empty()) throw platform::Error("the system folder cannot be found");
    if (folder.back() != '/') folder += '/';
    return folder;
}

// Registers the file type and notes, per slot, what stood there before, so that DelMyFileType can
// restore it. An empty extension is a success with nothing to do; an unusable name or an exception
// gives kFalse.
Flag MAP_filecon::setMINEFILEtype(const std::string& EXTname, const std::string& OPENname,
                                  const std::string& icoFILENAME) {
    try {
        if (EXTname.empty()) return kTrue;
        if (!IsPlainName(EXTname)) return kFalse;
        platform::registry::update(Root::ClassesRoot, [&](Key& root) {
            for (const auto& [slot, tv] : TypeValues(EXTname, OPENname, icoFILENAME)) {
                Key& saved = root.create(SavedTypePath(EXTname) + "\\" + std::to_string(slot));
                const std::optional<Value> now = ValueAt(root, tv.key, tv.name);
                const Value* ours = saved.value("Ours");
                // Written by this program before and unchanged since: what
                // stood before that install is still the value to go back to.
                const bool rewrite = ours && now && *ours == *now;
                // Suppose a foreign value X was replaced by our A. Installing again with B finds A
                // unchanged, so "Before" stays X and just "Ours" becomes B. Had somebody set Y in
                // between, "Before" would become Y.
                if (!rewrite) {
                    // Cleared first, because the slot may hold an older "Before" and there may be
                    // no current value to overwrite it with.
                    saved.remove_value("Before");
                    if (now) saved.set("Before", *now);
                }
                saved.set_text("Key", tv.key);
                saved.set_text("Name", tv.name);
                saved.set_text("Ours", tv.ours);
            }
            // Has to follow the loop, which reads the old values that this call replaces.
            WriteFileTypeKeys(root, EXTname, OPENname, icoFILENAME);
        });
        return kTrue;
    } catch (const std::exception&) {
        return kFalse;
    }
}

// Undoes setMINEFILEtype from its saved record; without a record nothing is touched. Exceptions
// from the registry reach the caller, unlike in the other registry methods here.
void MAP_filecon::DelMyFileType(const std::string& EXTname) {
    if (EXTname.empty() || !IsPlainName(EXTname)) return;
    platform::registry::update(Root::ClassesRoot, [&](Key& root) {
        const Key* saved = root.find(SavedTypePath(EXTname));
        if (!saved) return;
        std::vector<std::string> keys_without_before;
        std::vector<std::string> keys_with_before;
        for (const Key& slot : saved->subkeys()) {
            const Value* key = slot.value("Key");
            const Value* name = slot.value("Name");
            const Value* ours = slot.value("Ours");
            // A slot lacking one of these three entries cannot be undone and is passed over.
            if (!key || !name || !ours) continue;
            const Value* before = slot.value("Before");
            (before ? keys_with_before : keys_without_before).push_back(key->text);
            Key* k = root.find(key->text);
            // A value that no longer holds our text was changed after the installation and is left
            // to whoever changed it.
            if (!k || !HoldsText(ValueAt(root, key->text, name->text), ours->text)) continue;
            if (before)
                k->set(name->text, *before);
            else
                k->remove_value(name->text);
        }
        // A key that this program's values alone filled, now empty, goes.
        for (const std::string& key : keys_without_before) {
            // Slots 1 and 2 share the key "." plus the extension. If either had a value before,
            // the key itself is older than the installation and has to stay, even when it is empty
            // now.
            if (std::find(keys_with_before.begin(), keys_with_before.end(), key) != keys_with_before.end()) continue;
            const Key* k = root.find(key);
            if (k && k->values().empty() && k->subkeys().empty()) root.remove(key);
        }
        // The record goes last, since the loop above reads its slots.
        root.remove(SavedTypePath(EXTname));
        // The common parent of the records goes with the last one, unless something else is stored
        // in it.
        if (const Key* all = root.find(kSavedTypesKey); all && all->subkeys().empty() && all->values().empty())
            root.remove(kSavedTypesKey);
    });
}

void MAP_filecon::CreateRegInfo(const std::string& MainFile, const std::string& UnInstallExe) {
    try {
        // MainFile becomes one part of the key path, so a name that is not plain could lead to
        // another key.
        if (!IsPlainName(MainFile)) return;
        platform::registry::update(Root::LocalMachine, [&](Key& root) {
            Key& entry = root.create(UninstallEntry(MainFile));
            entry.set_text("DisplayName", MainFile);
            entry.set_text("UninstallString", UnInstallExe);
            entry.set_text("QuietUninstallString", UnInstallExe + "/SILENT");
        });
    } catch (const std::exception&) {
    }
}

// Returns MainFile when the entry was removed or did not exist. The answer is empty for a name
// that is not plain, for an entry belonging to another uninstaller and for an exception.
std::string MAP_filecon::DelRegInfo(const std::string& MainFile, const std::string& UnInstallExe) {
    try {
        if (!IsPlainName(MainFile)) return std::string();
        bool ours = true;
        platform::registry::update(Root::LocalMachine, [&](Key& root) {
            const std::string path = UninstallEntry(MainFile);
            Key* entry = root.find(path);
            if (!entry) return;
            const Value* un = entry->value("UninstallString");
            // Two installations may share a main file name. The uninstall command tells whose
            // entry this is, and a foreign one stays whole.
            if (!un || un->kind != Value::Kind::Text || un->text != UnInstallExe) {
                ours = false;
                return;
            }
            entry->remove_value("DisplayName");
            entry->remove_value("UninstallString");
            entry->remove_value("QuietUninstallString");
            // Values or subkeys added by others keep the key alive.
            if (entry->values().empty() && entry->subkeys().empty()) root.remove(path);
        });
        return ours ? MainFile : std::string();
    } catch (const std::exception&) {
        return std::string();
    }
}

// Keeps the trailing slash: "/a/b.txt" gives "/a/", and a name without a slash gives an empty
// string.
std::string MAP_filecon::GetFilePath(const std::string& Fn) {
    const size_t slash = Fn.rfind('/');
    if (slash == std::string::npos) return std::string();
    return Fn.substr(0, slash + 1);
}

// Holds the whole file in memory and carries the mode over, so a program stays executable.
// Failures are thrown to the caller.
void MAP_filecon::CopyFileTo(const std::string& ScrFile, const std::string& DestFile) {
    const std::string bytes = platform::files::read_file(ScrFile);
    platform::files::write_file_with_mode(DestFile, bytes, platform::files::file_mode(ScrFile));
}

// Returns the path, with a trailing slash, when this call made the folder. An existing folder and
// a failure both give an empty string.
std::string MAP_filecon::CreateFolderP(const std::string& FolderStr) {
    try {
        std::string P = FolderStr;
        if (P.empty() || P.back() != '/') P += '/';
        // The root "/" keeps its slash, as cutting it off would leave an empty path.
        const std::string folder = P.size() > 1 ? P.substr(0, P.size() - 1) : P;
        if (platform::files::is_folder(folder)) return std::string();
        return platform::files::create_folder(folder) ? P : std::string();
    } catch (const std::exception&) {
        return std::string();
    }
}

// Cuts a trailing slash off the caller's own string, and does so even if the deletion then fails.
std::string MAP_filecon::DelFolder(std::string& Ffolders) {
    try {
        if (!Ffolders.empty() && Ffolders.back() == '/') Ffolders.pop_back();
        return platform::files::delete_tree(Ffolders) ? Ffolders : std::string();
    } catch (const std::exception&) {
        return std::string();
    }
}

}  // namespace setup
