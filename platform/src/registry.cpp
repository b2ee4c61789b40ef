// The registry's roots as text files: see registry.h.
//
// File form, one line each:
//   TERRAVOSS REGISTRY 1
//   value "<name>" text "<text>"      values of the root key come first
//   key "<name>" "<name>" ...         a key by its full path; its values follow
//   value "<name>" number 42
// Quoted texts escape \\, \", \n, \r, \t and other control bytes as \xHH.
#include "platform/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "files_text.h"
#include "platform/error.h"
#include "platform/files.h"

namespace platform::registry {

namespace {

// First line of the form: serialize writes it and parse demands it byte for byte, so changing it
// makes existing files unreadable.
constexpr std::string_view kHeader = "TERRAVOSS REGISTRY 1";

using files::detail::same_ignoring_case;

// Both separators count, and empty parts are dropped: "\A\\B/C" gives A, B, C, while "" or "\"
// gives no parts. The parts are views into path, so path must outlive them.
std::vector<std::string_view> split_path(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    // The loop runs one step past the last character so that the final part, which no separator
    // follows, is stored too.
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '\\' || path[i] == '/') {
            if (i > start) parts.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

const char* root_file_name(Root root) {
    switch (root) {
        case Root::ClassesRoot: return "classes_root.txt";
        case Root::CurrentUser: return "current_user.txt";
        case Root::LocalMachine: return "local_machine.txt";
    }
    // Reached only when root holds a value outside the enumerators, for instance after a cast.
    throw Error("registry: unknown root");
}

std::string registry_folder() { return files::platform_root() + "/registry"; }

// ---- text form -------------------------------------------------------------

void put_quoted(std::string& out, std::string_view s) {
    static const char* hex = "0123456789ABCDEF";
    out += '"';
    for (const char ch : s) {
        // Where char is signed, bytes from 0x80 up would be negative, pass the test for control
        // bytes and index hex out of range. As unsigned they are copied unchanged.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    out += "\\x";
                    // High half first, then low: byte 0x1B becomes \x1B, from hex[1] and hex[11].
                    // The reader takes exactly two digits.
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

void put_values(std::string& out, const Key& key) {
    for (const auto& [name, v] : key.values()) {
        out += "value ";
        put_quoted(out, name);
        if (v.kind == Value::Kind::Text) {
            out += " text ";
            put_quoted(out, v.text);
        } else {
            out += " number ";
            out += std::to_string(v.number);
        }
        out += '\n';
    }
}

// Walks depth first, with path holding the names from the root down to the current key. Each key
// line repeats that full path, so B under A is written as key "A" "B" and the reader needs no
// nesting state.
void put_keys(std::string& out, const Key& key, std::vector<const std::string*>& path) {
    for (const Key& sub : key.subkeys()) {
        path.push_back(&sub.name());
        out += "key";
        for (const std::string* n : path) {
            out += ' ';
            put_quoted(out, *n);
        }
        out += '\n';
        // A key's values must come before its subkeys, because parse gives a value to the key line
        // last read.
        put_values(out, sub);
        put_keys(out, sub, path);
        // Undoes the push above, so the next sibling starts from the parent's path again.
        path.pop_back();
    }
}

// A cursor over one line: each read moves i_ forward, and bad input ends in damaged, which throws
// with the source and line number. It keeps views only, so the text and the source name must
// outlive it.
class LineReader {
public:
    LineReader(std::string_view line, std::string_view source, size_t number)
        : s_(line), source_(source), number_(number) {}

    [[noreturn]] void damaged(const std::string& why) const {
        throw Error("the registry file " + std::string(source_) + " is damaged (line " +
                    std::to_string(number_) + "): " + why);
    }
    void skip_blanks() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
    }
    bool at_end() {
        skip_blanks();
        return i_ == s_.size();
    }
    // Stops at a quote as well as at a blank, so text"a" still reads as the word text and then a
    // quoted text. At the end of the line or at a quote the result is empty, which callers treat
    // as unknown.
    std::string_view word() {
        skip_blanks();
        const size_t start = i_;
        while (i_ < s_.size() && s_[i_] != ' ' && s_[i_] != '\t' && s_[i_] != '"') ++i_;
        return s_.substr(start, i_ - start);
    }
    bool next_is_quote() {
        skip_blanks();
        return i_ < s_.size() && s_[i_] == '"';
    }
    // Reads one quoted text and undoes the escapes of put_quoted. The cursor ends just after the
    // closing quote.
    std::string quoted() {
        skip_blanks();
        if (i_ >= s_.size() || s_[i_] != '"') damaged("a quoted text is expected");
        ++i_;
        std::string out;
        while (true) {
            if (i_ >= s_.size()) damaged("a quoted text is not closed");
            const char c = s_[i_++];
            if (c == '"') break;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (i_ >= s_.size()) damaged("an escape is cut short");
            const char e = s_[i_++];
            switch (e) {
                case '\\': out += '\\'; break;
                case '"': out += '"'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'x': {
                    // Checked before from_chars, which would otherwise be given a range running
                    // past the end of the line.
                    if (i_ + 2 > s_.size()) damaged("an escape is cut short");
                    unsigned v = 0;
                    const auto r = std::from_chars(s_.data() + i_, s_.data() + i_ + 2, v, 16);
                    // Both characters must be hex digits: for "4g" the conversion succeeds but
                    // stops after one, so the end pointer shows the error.
                    if (r.ec != std::errc() || r.ptr != s_.data() + i_ + 2) damaged("a bad \\x escape");
                    i_ += 2;
                    out += static_cast<char>(v);
                    break;
                }
                default: damaged("an unknown escape");
            }
        }
        return out;
    }
    uint32_t number() {
        const std::string_view w = word();
        uint32_t v = 0;
        const auto r = std::from_chars(w.data(), w.data() + w.size(), v, 10);
        // The whole word must convert: "42x" leaves the pointer short, "-1" has no valid digits
        // for an unsigned type, and 4294967296 is out of range for 32 bits.
        if (w.empty() || r.ec != std::errc() || r.ptr != w.data() + w.size()) damaged("a bad number");
        return v;
    }

private:
    std::string_view s_;
    std::string_view source_;
    size_t number_;
    size_t i_ = 0;
};

// ---- the lock and the file -------------------------------------------------

class FileLock {
public:
    explicit FileLock(const std::string& path) {
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ < 0) throw Error("the registry lock " + path + " cannot be opened: " + std::strerror(errno));
        while (::flock(fd_, LOCK_EX) != 0) {
            // A signal can interrupt the wait; that is no failure, so the wait starts again.
            if (errno == EINTR) continue;
            // errno is saved first because close may overwrite it. The close is done by hand since
            // the destructor does not run when a constructor throws.
            const int e = errno;
            ::close(fd_);
            throw Error("the registry lock " + path + " cannot be taken: " + std::strerror(e));
        }
    }
    ~FileLock() {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
    // A copy would unlock and close the same descriptor a second time.
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_ = -1;
};

// The file's text; nullopt when it does not exist.
std::optional<std::string> read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        struct stat st;
        // Only a missing file counts as absent. Another failure, such as denied access, must
        // throw, or update would take the registry for empty and write over it.
        if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) return std::nullopt;
        throw Error("the registry file " + path + " cannot be read");
    }
    std::ostringstream ss;
    // An empty file sets the fail bit on ss, but str() still gives an empty text, which parse then
    // reports as damaged.
    ss << in.rdbuf();
    if (in.bad()) throw Error("the registry file " + path + " cannot be read");
    return ss.str();
}

// A missing file reads as an empty tree, so a root needs no setup before its first use.
Key load(const std::string& path) {
    const std::optional<std::string> text = read_text(path);
    if (!text) return Key();
    return parse(*text, path);
}

}  // namespace

// ---- Value and Key ---------------------------------------------------------

std::string Value::as_text() const { return kind == Kind::Text ? text : std::to_string(number); }

// Names match without regard to case. The result points into this key's own storage, so it is good
// only while that subkey stays in place.
Key* Key::child(std::string_view name) {
    for (Key& k : subkeys_)
        if (same_ignoring_case(k.name_, name)) return &k;
    return nullptr;
}

const Key* Key::child(std::string_view name) const {
    for (const Key& k : subkeys_)
        if (same_ignoring_case(k.name_, name)) return &k;
    return nullptr;
}

// An empty path has no parts and finds this key itself.
Key* Key::find(std::string_view path) {
    Key* k = this;
    for (std::string_view part : split_path(path)) {
        k = k->child(part);
        if (!k) return nullptr;
    }
    return k;
}

const Key* Key::find(std::string_view path) const {
    const Key* k = this;
    for (std::string_view part : split_path(path)) {
        k = k->child(part);
        if (!k) return nullptr;
    }
    return k;
}

// Walks down and adds just the levels that are missing; existing ones keep their spelling. With
// "Software" present, "software\A\B" adds A and B under it. An empty path returns this key.
Key& Key::create(std::string_view path) {
    Key* k = this;
    for (std::string_view part : split_path(path)) {
        Key* c = k->child(part);
        if (!c) c = &k->subkeys_.emplace_back(std::string(part));
        k = c;
    }
    return *k;
}

bool Key::remove(std::string_view path) {
    const std::vector<std::string_view> parts = split_path(path);
    // A key is erased from its parent's list, and from here this key's parent cannot be reached.
    if (parts.empty()) throw Error("registry: a key cannot delete itself (empty key path)");
    Key* parent = this;
    // Stops one part early, at the parent of the key to delete. A missing level on the way means
    // there is nothing to delete.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        parent = parent->child(parts[i]);
        if (!parent) return false;
    }
    for (auto it = parent->subkeys_.begin(); it != parent->subkeys_.end(); ++it) {
        if (same_ignoring_case(it->name_, parts.back())) {
            // Subkeys are held by value, so the whole tree below goes with the key.
            parent->subkeys_.erase(it);
            return true;
        }
    }
    return false;
}

std::vector<std::string> Key::subkey_names() const {
    std::vector<std::string> names;
    for (const Key& k : subkeys_) names.push_back(k.name_);
    return names;
}

const Value* Key::value(std::string_view name) const {
    for (const auto& [n, v] : values_)
        if (same_ignoring_case(n, name)) return &v;
    return nullptr;
}

void Key::set(std::string_view name, Value v) {
    for (auto& [n, old] : values_) {
        if (same_ignoring_case(n, name)) {
            // Replacing in place keeps the value's position and the first spelling of its name, so
            // the order in the file stays stable.
            old = std::move(v);
            return;
        }
    }
    values_.emplace_back(std::string(name), std::move(v));
}

bool Key::remove_value(std::string_view name) {
    for (auto it = values_.begin(); it != values_.end(); ++it) {
        if (same_ignoring_case(it->first, name)) {
            values_.erase(it);
            return true;
        }
    }
    return false;
}

std::vector<std::string> Key::value_names() const {
    std::vector<std::string> names;
    for (const auto& [n, v] : values_) names.push_back(n);
    return names;
}

// ---- text form -------------------------------------------------------------

std::string serialize(const Key& root_key) {
    std::string out(kHeader);
    out += '\n';
    put_values(out, root_key);
    std::vector<const std::string*> path;
    put_keys(out, root_key, path);
    return out;
}

// Reads line by line, with current as the key that takes the values; it starts at the root.
// Nothing is skipped but blank lines: other unknown input throws, so a damaged file is never half
// loaded.
Key parse(std::string_view text, std::string_view source) {
    Key root;
    Key* current = &root;
    size_t line_no = 0;
    size_t pos = 0;
    bool header_seen = false;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // Without a final line feed end is text.size(), so pos goes one past it and the loop ends.
        pos = end + 1;
        ++line_no;
        // Accepts files with CRLF line ends. A carriage return inside a value is safe from this,
        // being written as \r.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        LineReader r(line, source, line_no);
        if (!header_seen) {
            if (line != kHeader) r.damaged("the first line is not \"" + std::string(kHeader) + "\"");
            header_seen = true;
            continue;
        }
        if (r.at_end()) continue;
        const std::string_view kind = r.word();
        if (kind == "key") {
            // Paths are absolute, so each key line starts again at the root. Missing parents are
            // created and a repeated key line adds to the same key.
            current = &root;
            bool any = false;
            while (!r.at_end()) {
                const std::string name = r.quoted();
                if (name.empty()) r.damaged("a key without a name");
                // create would split such a name into several levels, so "a/b" would turn into b
                // under a.
                if (name.find_first_of("\\/") != std::string::npos) r.damaged("a key name holding a separator");
                current = &current->create(name);
                any = true;
            }
            if (!any) r.damaged("a key line without a name");
        } else if (kind == "value") {
            const std::string name = r.quoted();
            const std::string_view type = r.word();
            if (type == "text") {
                // A value name that occurs twice in one key keeps the later value.
                current->set_text(name, r.quoted());
            } else if (type == "number") {
                current->set_number(name, r.number());
            } else {
                r.damaged("an unknown value type");
            }
            if (!r.at_end()) r.damaged("more text after the value");
        } else {
            r.damaged("an unknown line");
        }
    }
    if (!header_seen) {
        LineReader(std::string_view(), source, 1).damaged("the file is empty");
    }
    return root;
}

// ---- roots -----------------------------------------------------------------

std::string root_file(Root root) { return registry_folder() + "/" + root_file_name(root); }

// A copy read without the lock; changes made to it do not reach the file. Use update to store
// something.
Key snapshot(Root root) { return load(root_file(root)); }

// Reads, changes and writes one root under its lock, so concurrent updates do not lose each
// other's work. If change throws, nothing is written and the lock is released. change must not
// update the same root again: it would wait forever for the lock held here.
void update(Root root, const std::function<void(Key& root_key)>& change) {
    const std::string folder = registry_folder();
    std::error_code ec;
    // Must come before the lock, whose file lies in this folder. A folder that already exists is
    // no error.
    std::filesystem::create_directories(folder, ec);
    if (ec) throw Error("the registry folder " + folder + " cannot be made: " + ec.message());
    const std::string path = folder + "/" + root_file_name(root);
    FileLock lock(path + ".lock");
    // Read only once the lock is held; an earlier read could miss what another process has just
    // written.
    const std::optional<std::string> before = read_text(path);
    Key tree = before ? parse(*before, path) : Key();
    change(tree);
    const std::string after = serialize(tree);
    // Compares text, not trees: a file with CRLF line ends is rewritten even if change did
    // nothing.
    if (before && *before == after) return;
    // A change that leaves an absent registry empty, such as a failed delete, creates no file.
    if (!before && after == serialize(Key())) return;
    files::write_file_replacing(path, after);
}

// An empty key path names the root itself and so exists even without a file.
bool key_exists(Root root, std::string_view key) { return snapshot(root).find(key) != nullptr; }

std::optional<Value> get_value(Root root, std::string_view key, std::string_view name) {
    const Key tree = snapshot(root);
    const Key* k = tree.find(key);
    if (!k) return std::nullopt;
    const Value* v = k->value(name);
    if (!v) return std::nullopt;
    // Returned as a copy, since v points into tree, which ends with this call.
    return *v;
}

// A number comes back as decimal text, 42 as "42".
std::optional<std::string> get_text(Root root, std::string_view key, std::string_view name) {
    const std::optional<Value> v = get_value(root, key, name);
    if (!v) return std::nullopt;
    return v->as_text();
}

// The list is empty both for a missing key and for one without subkeys; key_exists tells them
// apart.
std::vector<std::string> subkey_names(Root root, std::string_view key) {
    const Key tree = snapshot(root);
    const Key* k = tree.find(key);
    return k ? k->subkey_names() : std::vector<std::string>();
}

std::vector<std::string> value_names(Root root, std::string_view key) {
    const Key tree = snapshot(root);
    const Key* k = tree.find(key);
    return k ? k->value_names() : std::vector<std::string>();
}

void create_key(Root root, std::string_view key) {
    update(root, [&](Key& r) { r.create(key); });
}

void set_text(Root root, std::string_view key, std::string_view name, std::string_view text) {
    update(root, [&](Key& r) { r.create(key).set_text(name, std::string(text)); });
}

void set_number(Root root, std::string_view key, std::string_view name, uint32_t number) {
    update(root, [&](Key& r) { r.create(key).set_number(name, number); });
}

bool delete_value(Root root, std::string_view key, std::string_view name) {
    bool removed = false;
    update(root, [&](Key& r) {
        // find rather than create, so deleting from a missing key does not bring that key into
        // being.
        Key* k = r.find(key);
        removed = k && k->remove_value(name);
    });
    return removed;
}

bool delete_key(Root root, std::string_view key) {
    bool removed = false;
    // An empty key path throws inside the update, before anything is written.
    update(root, [&](Key& r) { removed = r.remove(key); });
    return removed;
}

}  // namespace platform::registry
