// The programs folder and desktop entries: see desktop.h.
#include "platform/desktop.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace platform::desktop {

namespace {

// The length test keeps a lone "/" from becoming empty: "/a//" gives "/a" and "///" gives "/".
std::string without_trailing_slashes(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

// HOME counts only when it is absolute; after it comes the user's entry in the password database,
// and "/" when that has no folder either.
std::string home_folder() {
    if (const char* h = std::getenv("HOME"); h && h[0] == '/') return h;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/";
}

}  // namespace

// The first variable names the folder itself and gets nothing appended, while XDG_DATA_HOME gets
// "/applications". A relative value in either is passed over, as the result must not depend on the
// current folder.
std::string programs_folder() {
    if (const char* p = std::getenv("TERRAVOSS_PROGRAMS_FOLDER"); p && p[0] == '/') return without_trailing_slashes(p);
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && x[0] == '/')
        return without_trailing_slashes(x) + "/applications";
    return without_trailing_slashes(home_folder()) + "/.local/share/applications";
}

std::string shortcut_file_name(std::string_view name) { return std::string(name) + ".desktop"; }

// Inside double quotes the four characters tested first need a backslash. A percent sign is
// doubled, because a single one starts a field code in an Exec line: 5% $x becomes "5%% \$x",
// quotes included.
std::string quote_exec_argument(std::string_view argument) {
    std::string out = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        if (c == '%') out += '%';
        out += c;
    }
    out += '"';
    return out;
}

// Keeps a value on one line: a raw line break would end the entry and let the rest of the text
// pass as further keys.
std::string escape_value(std::string_view value) {
    std::string out;
    for (const char c : value) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

std::string shortcut_text(std::string_view name, const std::vector<std::string>& argv) {
    std::string exec;
    for (const std::string& a : argv) {
        if (!exec.empty()) exec += ' ';
        exec += quote_exec_argument(a);
    }
    std::string text = "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Name=" + escape_value(name) + "\n";
    // The quoted command line is escaped once more as a value, since a reader undoes the value
    // escapes first and the quoting second. One backslash in an argument therefore ends up as four
    // in the file.
    text += "Exec=" + escape_value(exec) + "\n";
    text += "Terminal=false\n";
    return text;
}

}  // namespace platform::desktop
