#pragma once
// The component model: 128-bit class and interface identifiers, reference-
// counted objects with interface query, class factories, a dispatch interface
// that calls members by dispatch identifier with typed arguments, an event
// source the host connects its sink to, and the creation of a component by its
// class name through the classes root of the registry.
//
// Every call across a component boundary returns a Result; failures are error
// results (negative values), never exceptions and never crashes. Interfaces are
// plain abstract classes; both sides of a boundary are built by the same
// compiler, so their tables of virtual functions agree.
//
// A component library is a shared object that exports, with C linkage,
//   Result DllRegisterServer();      writes its entries into the classes root
//   Result DllUnregisterServer();    removes exactly those entries
//   Result DllGetClassObject(const Guid* clsid, const Guid* iid, void** out);
//   Result DllCanUnloadNow();        kOk when no instance or lock is alive, else kFalse
#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "platform/error.h"

class QWidget;

namespace platform::com {

// ---- results -----------------------------------------------------------------
// Negative values are failures. The numbers are the classic ones of component
// libraries, so a status handed on by a library reads the same everywhere.
using Result = int32_t;

inline constexpr Result kOk = 0;
inline constexpr Result kFalse = 1;
inline constexpr Result kNotImplemented = static_cast<Result>(0x80004001u);
inline constexpr Result kNoInterface = static_cast<Result>(0x80004002u);
inline constexpr Result kInvalidPointer = static_cast<Result>(0x80004003u);
inline constexpr Result kFail = static_cast<Result>(0x80004005u);
inline constexpr Result kUnexpected = static_cast<Result>(0x8000FFFFu);
inline constexpr Result kInvalidArgument = static_cast<Result>(0x80070057u);
inline constexpr Result kNoAggregation = static_cast<Result>(0x80040110u);
inline constexpr Result kClassNotAvailable = static_cast<Result>(0x80040111u);
inline constexpr Result kClassNotRegistered = static_cast<Result>(0x80040154u);
inline constexpr Result kRegistryFailure = static_cast<Result>(0x80040150u);
inline constexpr Result kInvalidClassString = static_cast<Result>(0x800401F3u);
inline constexpr Result kLibraryNotLoaded = static_cast<Result>(0x8007007Eu);
inline constexpr Result kEntryNotFound = static_cast<Result>(0x8007007Fu);
inline constexpr Result kMemberNotFound = static_cast<Result>(0x80020003u);
inline constexpr Result kTypeMismatch = static_cast<Result>(0x80020005u);
inline constexpr Result kBadArgumentCount = static_cast<Result>(0x8002000Eu);
inline constexpr Result kNoConnection = static_cast<Result>(0x80040200u);
inline constexpr Result kWrongThread = static_cast<Result>(0x8001010Eu);

constexpr bool succeeded(Result r) { return r >= 0; }
constexpr bool failed(Result r) { return r < 0; }

// ---- identifiers ---------------------------------------------------------------
// A 128-bit identifier, written "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
struct Guid {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};
    friend constexpr bool operator==(const Guid&, const Guid&) = default;
};

namespace detail {
constexpr int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
constexpr bool read_hex(std::string_view text, size_t at, size_t digits, uint64_t* value) {
    uint64_t v = 0;
    for (size_t i = 0; i < digits; ++i) {
        const int d = hex_digit(text[at + i]);
        if (d < 0) return false;
        v = v * 16 + static_cast<uint64_t>(d);
    }
    *value = v;
    return true;
}
}  // namespace detail

// Parses the braced form, hex digits in either case; nothing else is accepted
// (no blanks, no missing braces or dashes).
constexpr std::optional<Guid> parse_guid(std::string_view text) {
    if (text.size() != 38 || text[0] != '{' || text[37] != '}' || text[9] != '-' ||
        text[14] != '-' || text[19] != '-' || text[24] != '-')
        return std::nullopt;
    Guid g;
    uint64_t v = 0;
    if (!detail::read_hex(text, 1, 8, &v)) return std::nullopt;
    g.data1 = static_cast<uint32_t>(v);
    if (!detail::read_hex(text, 10, 4, &v)) return std::nullopt;
    g.data2 = static_cast<uint16_t>(v);
    if (!detail::read_hex(text, 15, 4, &v)) return std::nullopt;
    g.data3 = static_cast<uint16_t>(v);
    constexpr size_t tail[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (size_t i = 0; i < 8; ++i) {
        if (!detail::read_hex(text, tail[i], 2, &v)) return std::nullopt;
        g.data4[i] = static_cast<uint8_t>(v);
    }
    return g;
}

// The identifier a text names; platform::Error for a malformed text (at
// compile time a malformed literal does not compile).
constexpr Guid make_guid(std::string_view text) {
    const std::optional<Guid> g = parse_guid(text);
    if (!g) throw Error("malformed identifier text");
    return *g;
}

// The braced form in upper case.
std::string to_string(const Guid& id);

// Identifiers of the interfaces below.
inline constexpr Guid kIidUnknown = make_guid("{C58CE983-704A-4954-9933-33728AD808B5}");
inline constexpr Guid kIidDispatch = make_guid("{C164A54E-49E3-43A4-875D-7F9222D625A6}");
inline constexpr Guid kIidClassFactory = make_guid("{C7CF0531-F95F-48AE-A56B-D38714472782}");
inline constexpr Guid kIidEventSource = make_guid("{E118CAAD-3035-453F-9300-F929F7D9F373}");
inline constexpr Guid kIidControl = make_guid("{0B1BB3FC-C252-4701-A24D-ECD682921AF2}");

// ---- interfaces ----------------------------------------------------------------
// Every object: interface query and a reference count. query_interface adds a
// reference to what it hands out; release deletes the object at zero.
class Unknown {
public:
    virtual Result query_interface(const Guid& iid, void** out) = 0;
    virtual uint32_t add_ref() = 0;
    virtual uint32_t release() = 0;

protected:
    ~Unknown() = default;
};

// One argument or result of a dispatch call: nothing, a 32-bit integer or a
// string by value, or a reference to the caller's integer or string, which the
// callee may change (in and out).
class Value {
public:
    enum class Type { Empty, Int32, String, Int32Ref, StringRef };

    Value() = default;
    Value(int32_t v) : v_(v) {}
    Value(std::string v) : v_(std::move(v)) {}
    Value(const char* v) : v_(std::string(v)) {}
    static Value ref(int32_t& target) { return Value(&target); }
    static Value ref(std::string& target) { return Value(&target); }

    Type type() const { return static_cast<Type>(v_.index()); }
    bool empty() const { return type() == Type::Empty; }
    bool by_reference() const { return type() == Type::Int32Ref || type() == Type::StringRef; }
    // An integer by value or by reference.
    bool holds_int32() const { return type() == Type::Int32 || type() == Type::Int32Ref; }
    // A string by value or by reference.
    bool holds_string() const { return type() == Type::String || type() == Type::StringRef; }

    // The value, read through a reference; platform::Error for another type.
    int32_t as_int32() const;
    const std::string& as_string() const;
    // Writes through a reference (or replaces a value of the same type);
    // platform::Error for another type.
    void assign(int32_t v);
    void assign(const std::string& v);

private:
    explicit Value(int32_t* p) : v_(p) {}
    explicit Value(std::string* p) : v_(p) {}
    std::variant<std::monostate, int32_t, std::string, int32_t*, std::string*> v_;
};

using DispId = int32_t;
enum class InvokeKind : int32_t { Method = 1, PropertyGet = 2, PropertyPut = 4 };

// Calls members by dispatch identifier. A property put takes its value as the
// one argument; a property get takes none and fills *result; a method takes its
// arguments in declaration order. An unknown identifier gives kMemberNotFound,
// a wrong number of arguments kBadArgumentCount, an argument of the wrong type
// kTypeMismatch.
class Dispatch : public Unknown {
public:
    virtual Result invoke(DispId member, InvokeKind kind, std::span<Value> args,
                          Value* result) = 0;

protected:
    ~Dispatch() = default;
};

// The event side of a control: the host connects a dispatch sink, and the
// control raises each event as a method call on every connected sink.
class EventSource : public Unknown {
public:
    // Keeps a reference to sink until unadvise; *cookie names the connection.
    virtual Result advise(Dispatch* sink, uint32_t* cookie) = 0;
    virtual Result unadvise(uint32_t cookie) = 0;

protected:
    ~EventSource() = default;
};

// A control's window: a widget the control creates under the host's widget,
// which gives the control focus, keys and timers.
class Control : public Unknown {
public:
    // Creates the window as a child of parent, or moves it there; shown.
    virtual Result attach_window(QWidget* parent) = 0;
    // The window while attached, else null.
    virtual QWidget* window() = 0;
    // Takes the window away from its parent and hides it; it dies with the control.
    virtual Result detach_window() = 0;

protected:
    ~Control() = default;
};

// Makes instances of one class.
class ClassFactory : public Unknown {
public:
    // outer must be null (no aggregation: kNoAggregation otherwise).
    virtual Result create_instance(Unknown* outer, const Guid& iid, void** out) = 0;
    // Keeps the library loaded while locked (counted).
    virtual Result lock_server(bool lock) = 0;

protected:
    ~ClassFactory() = default;
};

// ---- references ------------------------------------------------------------------
// Holds one reference to an interface and releases it at the end.
template <class T>
class Ref {
public:
    Ref() = default;
    // Adds a reference to p.
    explicit Ref(T* p) : p_(p) {
        if (p_) p_->add_ref();
    }
    Ref(const Ref& o) : Ref(o.p_) {}
    Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    Ref& operator=(Ref o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    ~Ref() { reset(); }

    // Takes over a reference that p already carries.
    static Ref adopt(T* p) {
        Ref r;
        r.p_ = p;
        return r;
    }
    void reset() {
        if (T* p = std::exchange(p_, nullptr)) p->release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // Releases what is held and gives the slot for an out-parameter.
    void** put() {
        reset();
        return reinterpret_cast<void**>(&p_);
    }
    T* detach() { return std::exchange(p_, nullptr); }

private:
    T* p_ = nullptr;
};

// Asks object for interface iid into *out.
template <class T>
Result query(Unknown* object, const Guid& iid, Ref<T>* out) {
    if (!object || !out) return kInvalidPointer;
    return object->query_interface(iid, out->put());
}

// A thread-safe reference count for implementations: starts at 1.
class RefCount {
public:
    uint32_t add() { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
    uint32_t drop() { return refs_.fetch_sub(1, std::memory_order_acq_rel) - 1; }

private:
    std::atomic<uint32_t> refs_{1};
};

// ---- library entries -------------------------------------------------------------
using RegisterServerEntry = Result (*)();
using GetClassObjectEntry = Result (*)(const Guid* clsid, const Guid* iid, void** out);
using CanUnloadNowEntry = Result (*)();

inline constexpr const char* kRegisterServerName = "DllRegisterServer";
inline constexpr const char* kUnregisterServerName = "DllUnregisterServer";
inline constexpr const char* kGetClassObjectName = "DllGetClassObject";
inline constexpr const char* kCanUnloadNowName = "DllCanUnloadNow";

// ---- registration ----------------------------------------------------------------
// What a library writes about one of its classes into the classes root:
//   <class_name>                         (default) description
//   <class_name>\CLSID                   (default) {clsid}
//   CLSID\{clsid}                        (default) description
//   CLSID\{clsid}\ProgID                 (default) class_name
//   CLSID\{clsid}\InprocServer32         (default) library_path
//   CLSID\{clsid}\Control                when control is set
//   CLSID\{clsid}\TypeLib                (default) {type_library}, when one is given
//   CLSID\{clsid}\Version                (default) type_library_version, when given
//   TypeLib\{type_library}\<version>     (default) help_string
//   TypeLib\{type_library}\<version>\0\linux   (default) library_path
//   TypeLib\{type_library}\<version>\FLAGS     (default) "0"
//   TypeLib\{type_library}\<version>\HELPDIR   (default) the library's folder
// Registering again overwrites the same entries. Writes only registry files, so
// it may run on any thread.
struct ClassRegistration {
    Guid clsid;
    std::string class_name;    // "Library.Class"
    std::string description;
    std::string library_path;  // absolute
    bool control = false;
    std::optional<Guid> type_library;
    std::string type_library_version = "1.0";
    std::string help_string;
};

// kOk, or kInvalidArgument for an empty class name or a path that is not
// absolute, or kRegistryFailure when the registry cannot be written.
Result register_class(const ClassRegistration& entry);
// Removes exactly the entries register_class writes: the class-name key only
// while it still names this class, the class key, and the type library version
// (its library key too once no other version is left). Entries already gone
// are no failure.
Result unregister_class(const ClassRegistration& entry);

// The class a class name is registered for: kClassNotRegistered when there is
// none, kInvalidClassString when the stored identifier is malformed.
Result class_id_from_name(std::string_view class_name, Guid* clsid);
// The library path registered for a class: kClassNotRegistered when there is none.
Result library_of_class(const Guid& clsid, std::string* path);

// Loads the class's library (by its absolute path; libraries stay loaded while
// the process runs) and asks its DllGetClassObject for interface iid.
Result get_class_object(const Guid& clsid, const Guid& iid, void** out);
// A new instance of the class, interface iid, through its class factory.
Result create_instance(const Guid& clsid, const Guid& iid, void** out);
Result create_instance_by_name(std::string_view class_name, const Guid& iid, void** out);

// The absolute path of the shared object (or program) that holds address; the
// empty text when it cannot be told. A library uses it to register itself.
std::string module_path(const void* address);

}  // namespace platform::com
