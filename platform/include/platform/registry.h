#pragma once
// The registry: three roots (the classes root, the current user, the local
// machine), each one text file under <platform root>/registry/, read at each
// use and written whole under a file lock, then put in place by a rename, so two
// programs writing at once lose nothing and a crash leaves the old file intact.
//
// A key path is a list of names separated by "\" (or "/"); empty names are
// skipped, so "" is the root key itself. Key and value names are compared
// without regard to case and kept as first written. The empty value name is the
// key's default value. Values are texts (UTF-8) or 32-bit numbers.
//
// A registry file that cannot be read back is reported (platform::Error) and
// never overwritten.
#include <cstdint>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::registry {

enum class Root { ClassesRoot, CurrentUser, LocalMachine };

struct Value {
    enum class Kind { Text, Number };
    Kind kind = Kind::Text;
    std::string text;     // Kind::Text
    uint32_t number = 0;  // Kind::Number

    static Value of_text(std::string t) { return Value{Kind::Text, std::move(t), 0}; }
    static Value of_number(uint32_t n) { return Value{Kind::Number, {}, n}; }
    // The text, or the number in decimal.
    std::string as_text() const;
    friend bool operator==(const Value&, const Value&) = default;
};

// One key with its values and sub-keys. References to keys stay valid while
// the tree lives, whatever is added or removed elsewhere in it.
class Key {
public:
    explicit Key(std::string name = {}) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }

    // The key at `path` below this one; nullptr when missing.
    Key* find(std::string_view path);
    const Key* find(std::string_view path) const;
    // The key at `path`, made with every missing key on the way.
    Key& create(std::string_view path);
    // Deletes the key at `path` with its whole subtree; false when missing.
    // Error for an empty path (a key cannot delete itself).
    bool remove(std::string_view path);
    std::vector<std::string> subkey_names() const;

    const Value* value(std::string_view name) const;
    void set(std::string_view name, Value v);
    void set_text(std::string_view name, std::string text) { set(name, Value::of_text(std::move(text))); }
    void set_number(std::string_view name, uint32_t n) { set(name, Value::of_number(n)); }
    bool remove_value(std::string_view name);
    std::vector<std::string> value_names() const;

    const std::vector<std::pair<std::string, Value>>& values() const { return values_; }
    const std::list<Key>& subkeys() const { return subkeys_; }

private:
    Key* child(std::string_view name);
    const Key* child(std::string_view name) const;

    std::string name_;
    std::vector<std::pair<std::string, Value>> values_;
    std::list<Key> subkeys_;
};

// The file that holds one root.
std::string root_file(Root root);

// The whole root as it is now (an empty key when its file does not exist yet).
Key snapshot(Root root);

// Reads the root under its lock, lets `change` edit it and writes it back when
// anything changed. When `change` throws, nothing is written and the exception
// goes on to the caller.
void update(Root root, const std::function<void(Key& root_key)>& change);

// Single steps, each one read or one update.
bool key_exists(Root root, std::string_view key);
std::optional<Value> get_value(Root root, std::string_view key, std::string_view name);
// nullopt when the key or value is missing; a number reads as its decimal text.
std::optional<std::string> get_text(Root root, std::string_view key, std::string_view name);
std::vector<std::string> subkey_names(Root root, std::string_view key);
std::vector<std::string> value_names(Root root, std::string_view key);
void create_key(Root root, std::string_view key);
void set_text(Root root, std::string_view key, std::string_view name, std::string_view text);
void set_number(Root root, std::string_view key, std::string_view name, uint32_t number);
bool delete_value(Root root, std::string_view key, std::string_view name);
bool delete_key(Root root, std::string_view key);

// The text form of a root and back (what root_file holds). parse throws Error
// for a damaged text.
std::string serialize(const Key& root_key);
Key parse(std::string_view text, std::string_view source = "registry text");

}  // namespace platform::registry
