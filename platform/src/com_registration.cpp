// Class registration in the classes root and creation of components through it:
// class name -> class identifier -> library path -> DllGetClassObject.
#include <exception>
#include <optional>
#include <string>

#include "platform/com.h"
#include "platform/registry.h"
#include "platform/system.h"

namespace platform::com {

namespace {

using registry::Key;
using registry::Root;

// A single key name: not empty and no separator, so it can never name another
// key (the classes root itself, or a key below someone else's).
bool plain_key_name(std::string_view name) {
    return !name.empty() && name.find('\\') == std::string_view::npos &&
           name.find('/') == std::string_view::npos;
}

bool absolute_path(std::string_view path) { return !path.empty() && path.front() == '/'; }

// Gives "/usr/lib" for "/usr/lib/a.so", "/" for "/a.so" and an empty string for a name without a
// slash.
std::string folder_of(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Registration, removal and lookup all build the class's path here, so they agree on the braces
// and upper-case digits that to_string writes.
std::string class_key(const Guid& clsid) { return "CLSID\\" + to_string(clsid); }

std::string type_library_key(const Guid& libid) { return "TypeLib\\" + to_string(libid); }

// Removes a container key that holds nothing any more.
void remove_if_empty(Key& root, const std::string& path) {
    // A missing key is left alone, and so is one that still holds a subkey or a value, since
    // another class or version may be using it.
    const Key* k = root.find(path);
    if (k && k->subkeys().empty() && k->values().empty()) root.remove(path);
}

bool valid_entry(const ClassRegistration& entry) {
    if (!plain_key_name(entry.class_name) || !absolute_path(entry.library_path)) return false;
    // The version becomes a key name of its own below the library's identifier, so it must pass
    // the same test as the class name. Without a type library it is not used and not checked.
    if (entry.type_library && !plain_key_name(entry.type_library_version)) return false;
    return true;
}

}  // namespace

// The entry is checked before the registry is opened for change, so an invalid one writes nothing.
// Exceptions from the update end here as a result code.
Result register_class(const ClassRegistration& entry) {
    if (!valid_entry(entry)) return kInvalidArgument;
    const std::string clsid = to_string(entry.clsid);
    try {
        registry::update(Root::ClassesRoot, [&](Key& root) {
            // Name and class point at each other: the name's CLSID key leads to the identifier,
            // and the class's ProgID key leads back to the name. class_id_from_name follows the
            // first link.
            Key& name = root.create(entry.class_name);
            name.set_text("", entry.description);
            name.create("CLSID").set_text("", clsid);

            Key& cls = root.create(class_key(entry.clsid));
            cls.set_text("", entry.description);
            cls.create("ProgID").set_text("", entry.class_name);
            cls.create("InprocServer32").set_text("", entry.library_path);
            // The key gets no value; its presence alone marks the class as a control.
            if (entry.control) cls.create("Control");
            if (entry.type_library) {
                const std::string libid = to_string(*entry.type_library);
                cls.create("TypeLib").set_text("", libid);
                cls.create("Version").set_text("", entry.type_library_version);

                // The version is a level of its own below the library's identifier, so two
                // versions of one library can stand side by side and unregister_class can remove
                // one without the other.
                Key& lib = root.create(type_library_key(*entry.type_library) + "\\" +
                                       entry.type_library_version);
                lib.set_text("", entry.help_string);
                lib.create("0\\linux").set_text("", entry.library_path);
                lib.create("FLAGS").set_text("", "0");
                lib.create("HELPDIR").set_text("", folder_of(entry.library_path));
            }
        });
    } catch (const std::exception&) {
        return kRegistryFailure;
    }
    return kOk;
}

// Checks just the names it builds keys from; the library path plays no part in removal and may be
// anything. Keys that are already gone are no reason for an invalid-argument result.
Result unregister_class(const ClassRegistration& entry) {
    if (!plain_key_name(entry.class_name)) return kInvalidArgument;
    if (entry.type_library && !plain_key_name(entry.type_library_version)) return kInvalidArgument;
    try {
        registry::update(Root::ClassesRoot, [&](Key& root) {
            // The class name goes only while it still names this class.
            if (const Key* id = root.find(entry.class_name + "\\CLSID")) {
                const registry::Value* v = id->value("");
                // A missing value, a value that is not text and text that is no identifier all
                // leave this empty, and then the class name is kept.
                const std::optional<Guid> named =
                    (v && v->kind == registry::Value::Kind::Text) ? parse_guid(v->text)
                                                                  : std::nullopt;
                if (named && *named == entry.clsid) root.remove(entry.class_name);
            }
            // The class's own key goes even when the name now belongs to another class, because
            // this key is found by identifier and not by name.
            root.remove(class_key(entry.clsid));
            remove_if_empty(root, "CLSID");
            if (entry.type_library) {
                const std::string lib = type_library_key(*entry.type_library);
                // Removal runs from the inside out: a library key can be empty only after its
                // version has gone, and the TypeLib container only after its last library has.
                root.remove(lib + "\\" + entry.type_library_version);
                remove_if_empty(root, lib);
                remove_if_empty(root, "TypeLib");
            }
        });
    } catch (const std::exception&) {
        return kRegistryFailure;
    }
    return kOk;
}

// The result is cleared before the lookup, so after a failure the caller holds a blank identifier
// and not one from an earlier call.
Result class_id_from_name(std::string_view class_name, Guid* clsid) {
    if (!clsid) return kInvalidPointer;
    *clsid = Guid{};
    if (!plain_key_name(class_name)) return kInvalidClassString;
    std::optional<std::string> text;
    try {
        text = registry::get_text(Root::ClassesRoot, std::string(class_name) + "\\CLSID", "");
    } catch (const std::exception&) {
        return kRegistryFailure;
    }
    // A name without an identifier is an unregistered class, while text that does not parse is
    // reported as a bad class string, so a caller can tell the two apart.
    if (!text) return kClassNotRegistered;
    const std::optional<Guid> id = parse_guid(*text);
    if (!id) return kInvalidClassString;
    *clsid = *id;
    return kOk;
}

// Finds the path that register_class stored under InprocServer32. An empty path counts as no
// registration, and the output is empty after each failure past the null check.
Result library_of_class(const Guid& clsid, std::string* path) {
    if (!path) return kInvalidPointer;
    path->clear();
    std::optional<std::string> text;
    try {
        text = registry::get_text(Root::ClassesRoot, class_key(clsid) + "\\InprocServer32", "");
    } catch (const std::exception&) {
        return kRegistryFailure;
    }
    if (!text || text->empty()) return kClassNotRegistered;
    *path = *text;
    return kOk;
}

// Goes from identifier to library path, from there to the library's exported entry function, and
// lets that function fill in the class object. Each step has its own failure code, so the result
// tells how far the call came.
Result get_class_object(const Guid& clsid, const Guid& iid, void** out) {
    if (!out) return kInvalidPointer;
    *out = nullptr;
    std::string path;
    Result r = library_of_class(clsid, &path);
    if (failed(r)) return r;
    // register_class takes absolute paths alone, but the lookup returns whatever text the registry
    // holds, so the rule is checked again before anything is loaded.
    if (!absolute_path(path)) return kLibraryNotLoaded;
    GetClassObjectEntry entry = nullptr;
    try {
        const system::Library library = system::Library::load(path);
        entry = reinterpret_cast<GetClassObjectEntry>(library.procedure(kGetClassObjectName));
    } catch (const std::exception&) {
        return kLibraryNotLoaded;
    }
    if (!entry) return kEntryNotFound;
    // An exception derived from std::exception that leaves the component's code becomes kFail, so
    // callers need to look at the result code alone.
    try {
        r = entry(&clsid, &iid, out);
    } catch (const std::exception&) {
        r = kFail;
    }
    // A component may have written to the output before it failed; clearing it keeps a caller from
    // using or releasing that pointer.
    if (failed(r)) *out = nullptr;
    return r;
}

// Works in two steps: get_class_object fetches the class's factory, then the factory makes the
// object with the interface asked for. The null first argument means that no outer object is
// passed.
Result create_instance(const Guid& clsid, const Guid& iid, void** out) {
    if (!out) return kInvalidPointer;
    *out = nullptr;
    Ref<ClassFactory> factory;
    Result r = get_class_object(clsid, kIidClassFactory, factory.put());
    if (failed(r)) return r;
    // A component can report success and still hand back no factory; this test keeps the call
    // below from going through a null pointer.
    if (!factory) return kClassNotAvailable;
    try {
        r = factory->create_instance(nullptr, iid, out);
    } catch (const std::exception&) {
        r = kFail;
    }
    if (failed(r)) *out = nullptr;
    return r;
}

// Turns the name into an identifier and leaves the rest to create_instance; a failed name lookup
// is returned unchanged, before any library is loaded.
Result create_instance_by_name(std::string_view class_name, const Guid& iid, void** out) {
    if (!out) return kInvalidPointer;
    *out = nullptr;
    Guid clsid;
    const Result r = class_id_from_name(class_name, &clsid);
    if (failed(r)) return r;
    return create_instance(clsid, iid, out);
}

}  // namespace platform::com
