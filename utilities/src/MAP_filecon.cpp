// The editor's file and system utility class.
#include "utilities/MAP_filecon.h"
#include "utilities/NewName.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <limits>

#include "platform/error.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/settings.h"
#include "platform/shell.h"
#include "platform/window.h"

namespace utilities {

namespace {

using platform::registry::Key;

// The stored count of the recent-file list: a whole number, blanks around it
// allowed. nullopt for anything else.
std::optional<int64_t> read_count(const std::string& text) {
    // For " +3 " b moves to the plus sign and e to just behind the 3; the sign is then skipped,
    // because from_chars does not accept a leading plus, and the result is 3.
    size_t b = text.find_first_not_of(" \t");
    if (b == std::string::npos) return std::nullopt;
    size_t e = text.find_last_not_of(" \t") + 1;
    if (text[b] == '+') ++b;
    int64_t n = 0;
    const auto r = std::from_chars(text.data() + b, text.data() + e, n);
    // The whole trimmed text must be consumed, so "12x" is refused rather than read as 12. A lone
    // "+" leaves nothing to parse and is refused too.
    if (b == e || r.ptr != text.data() + e) return std::nullopt;
    // from_chars also moves past all the digits of a number that is too large, so such a count
    // gets this far. It is clamped by sign: a huge positive count still means a full list, a huge
    // negative one an empty list.
    if (r.ec == std::errc::result_out_of_range)
        return text[b] == '-' ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    if (r.ec != std::errc()) return std::nullopt;
    return n;
}

std::string text_of(const Key* section, const std::string& name) {
    // A missing section and a missing value both read as empty text, which read_count turns into
    // no count, so a list that was never saved comes out empty without a special case.
    if (!section) return std::string();
    const platform::registry::Value* v = section->value(name);
    return v ? v->as_text() : std::string();
}

// The paths of the list as stored under `section`, oldest first: as many as the
// count says, at most kRecentMax, none when the count is missing, empty, not a
// number, 0 or negative. A missing path reads as the empty text.
std::vector<std::string> stored_recent(const Key* section, const std::string& KEYn) {
    std::vector<std::string> paths;
    const std::optional<int64_t> n = read_count(text_of(section, KEYn));
    if (!n || *n <= 0) return paths;
    // The limit is applied before the loop, so a stored count of 9 reads just the entries numbered
    // 1 to 4.
    const int64_t count = std::min<int64_t>(*n, MAP_filecon::kRecentMax);
    for (int64_t i = 1; i <= count; ++i) paths.push_back(text_of(section, KEYn + std::to_string(i)));
    return paths;
}

}  // namespace

std::string MAP_filecon::GetNewName(const std::string& NewN, const std::vector<std::string>& Arr) {
    try {
        if (NewN.empty()) return std::string();
        // With NewN "a" and Arr holding "a", "a1" and "a3", the finder marks slots 0, 1 and 3 of
        // its four; slot 2 is the first free one and the result is "a2".
        NewNameFinder finder(NewN, Arr.size());
        for (const std::string& name : Arr) finder.take(name);
        return finder.result();
    } catch (const std::exception&) {
        return std::string();
    }
}

int32_t MAP_filecon::FILExit(std::string Fstr) {
    try {
        return platform::files::find_first(Fstr) ? 1 : 0;
    } catch (const std::exception&) {
        return 2;
    }
}

Flag MAP_filecon::DELETE_file(std::string filename) {
    // A plain refusal and an exception both come back as kFalse, so the caller cannot tell them
    // apart. The other Flag methods with this try block follow the same pattern.
    try {
        return platform::files::delete_file(filename) ? kTrue : kFalse;
    } catch (const std::exception&) {
        return kFalse;
    }
}

std::string MAP_filecon::App_path() {
    const std::string folder = platform::files::program_folder();
    // The root already ends in a slash; adding another would give "//".
    if (folder == "/") return folder;
    return folder + "/";
}

std::string MAP_filecon::getSYSpath() {
    // The text is cut at the first NUL before slashes are trimmed, since the trimming looks at the
    // last character. The loop stops at one character, so "/" itself survives while "/opt/sys/"
    // becomes "/opt/sys".
    std::string folder = STRtermin(platform::files::system_folder());
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder.empty()) throw platform::Error("the system folder cannot be found");
    return folder;
}

Flag MAP_filecon::setMINEFILEtype(const std::string& EXTname, const std::string& OPENname,
                                   const std::string& icoFILENAME) {
    try {
        // An empty extension would create a key named just ".", so it is skipped and still
        // reported as success.
        if (EXTname.empty()) return kTrue;
        platform::registry::update(platform::registry::Root::ClassesRoot,
                                   [&](Key& root) { WriteFileTypeKeys(root, EXTname, OPENname, icoFILENAME); });
        return kTrue;
    } catch (const std::exception&) {
        return kFalse;
    }
}

void MAP_filecon::WriteFileTypeKeys(Key& root, const std::string& EXTname, const std::string& OPENname,
                                    const std::string& icoFILENAME) {
    // The extension key points to the type key by name. For "abc", ".abc" gets the default value
    // "abc FILE", and the open command and icon go under "abc FILE". Both places must use the same
    // string or the link breaks.
    const std::string type = EXTname + " FILE";
    Key& ext = root.create("." + EXTname);
    ext.set_text("", type);
    ext.set_text("CONTENT TYPE", EXTname + "\\PLAIN");
    // The "%1" stands for the path of the document being opened. An empty OPENname or icoFILENAME
    // leaves the matching key as it was.
    if (!OPENname.empty()) root.create(type + "\\SHELL\\OPEN\\COMMAND").set_text("", OPENname + " %1");
    if (!icoFILENAME.empty()) root.create(type + "\\DefaultIcon").set_text("", icoFILENAME);
}

Flag MAP_filecon::SAVE_RECENT_file(const std::string& APPn, const std::string& SECTIONn,
                                    const std::string& KEYn, const std::string& fileN) {
    try {
        if (fileN.empty()) return kTrue;
        const std::string path = platform::settings::key_path(APPn, SECTIONn);
        // Read, change and write the list in one step, so two programs adding
        // at once lose neither path.
        platform::registry::update(platform::settings::kRoot, [&](Key& root) {
            std::vector<std::string> list = stored_recent(root.find(path), KEYn);
            // A path already in the list keeps its place; it is not moved to the newest end.
            if (std::find(list.begin(), list.end(), fileN) != list.end()) return;
            if (static_cast<int32_t>(list.size()) >= kRecentMax) {
                list.erase(list.begin());  // the oldest falls out
            }
            list.push_back(fileN);
            Key& section = root.create(path);
            // Every entry is rewritten because dropping the oldest shifts the numbers: a, b, c, d
            // plus e becomes b, c, d, e under 1 to 4. The count is stored under the bare KEYn,
            // where stored_recent looks for it.
            for (size_t i = 0; i < list.size(); ++i) section.set_text(KEYn + std::to_string(i + 1), list[i]);
            section.set_text(KEYn, std::to_string(list.size()));
        });
        return kTrue;
    } catch (const std::exception&) {
        return kFalse;
    }
}

RecentList MAP_filecon::GET_RECENT_files(const std::string& APPn, const std::string& SECTIONn,
                                         const std::string& KEYn) {
    const std::string path = platform::settings::key_path(APPn, SECTIONn);
    // The snapshot stays in a local because the section found below is reached through it.
    const Key root = platform::registry::snapshot(platform::settings::kRoot);
    const std::vector<std::string> list = stored_recent(root.find(path), KEYn);
    RecentList r;
    r.count = static_cast<int32_t>(list.size());
    // names already holds its unused element 0, so appending puts the first path at index 1. Two
    // stored paths give count 2 and three elements.
    r.names.insert(r.names.end(), list.begin(), list.end());
    return r;
}

Flag MAP_filecon::setENABLEmouse(platform::Handle mHdc, int32_t Mi) {
    try {
        return platform::window::enable(mHdc, Mi != 0) ? kTrue : kFalse;
    } catch (const std::exception&) {
        return kFalse;
    }
}

Flag MAP_filecon::SHOWhlp(const std::string& HLPfile, platform::Handle /*Mhwnd*/) {
    try {
        return platform::shell::open_help_file(HLPfile) ? kTrue : kFalse;
    } catch (const std::exception&) {
        return kFalse;
    }
}

Flag MAP_filecon::setFIRSTwinpos(platform::Handle Mhwnd) {
    try {
        return platform::system::show_on_top(Mhwnd) ? kTrue : kFalse;
    } catch (const std::exception&) {
        return kFalse;
    }
}

int32_t MAP_filecon::sysAVAILPHYS() {
    try {
        memStatus_ = platform::system::memory_status();
        // Without the limit the narrowing cast would spoil large sizes: 8 GiB is a multiple of
        // 2^32 and would come out as 0, the value that means failure.
        constexpr uint64_t most = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
        return static_cast<int32_t>(std::min(memStatus_.total_physical, most));
    } catch (const std::exception&) {
        return 0;
    }
}

std::string MAP_filecon::GetFileShortN(const std::string& Fn) {
    const size_t slash = Fn.rfind('/');
    if (slash == std::string::npos) return Fn;
    // A path ending in "/" gives the empty text, because substr may start exactly at the end of
    // the string.
    return Fn.substr(slash + 1);
}

void MAP_filecon::EnterWeb(const platform::Handle& /*Mhwnd*/, const std::string& Sip) {
    // There is no try block here, so an exception from either call reaches the caller.
    platform::shell::open_with_desktop(Sip, platform::files::program_folder());
}

void MAP_filecon::GetRest(const int32_t& mTime) { platform::system::pause(mTime); }

FileAttrInfo MAP_filecon::GetFileAttr(const std::string& path) {
    const platform::files::Attributes a = platform::files::attributes(path);
    FileAttrInfo f;
    f.ReadOnly = a.read_only ? kTrue : kFalse;
    f.Hidden = a.hidden ? kTrue : kFalse;
    f.Archive = a.archive ? kTrue : kFalse;
    f.System = a.system ? kTrue : kFalse;
    f.IsFolder = a.folder ? kTrue : kFalse;
    // IsFile means no more than "not a folder", so exactly one of the two flags is set.
    f.IsFile = a.folder ? kFalse : kTrue;
    return f;
}

std::string MAP_filecon::STRtermin(std::string strString) {
    // A std::string can carry NUL characters inside it, so the cut must be made explicitly: "ab",
    // NUL, "cd" becomes "ab".
    const size_t nul = strString.find('\0');
    if (nul != std::string::npos) strString.resize(nul);
    return strString;
}

}  // namespace utilities
