// The component face of the library: the LetrivonCont object (dispatch
// interface, event source, control window), its class factory and the four
// entries of a self-registering component library.
#include <QApplication>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <exception>
#include <utility>
#include <vector>

#include "platform/com.h"
#include "textentry/LetrivonCont.h"
#include "textentry/Letrivon_ids.h"

// Exposes one Qt text control to host programs through COM-style interfaces. A host obtains the
// factory from DllGetClassObject, and create_instance builds an object on the application's
// thread. Calls reach invoke as member numbers and end in the fields and methods of the wrapped
// control; events go the other way, from the control's WorkEnd callback to the sinks stored by
// advise. Counts of objects and of server locks decide what DllCanUnloadNow answers. Registering
// and unregistering build the same class description and hand it to the platform's registry
// functions.
#define LETRIVON_EXPORT extern "C" __attribute__((visibility("default")))

namespace textentry {

namespace {

using namespace platform::com;

std::atomic<int32_t> g_objects{0};
std::atomic<int32_t> g_locks{0};

// Components make widgets, so they live on the application's thread only.
bool on_application_thread() {
    // The cast gives null both when no application exists and when the instance is a plain
    // QCoreApplication, which cannot carry widgets; the answer is false in either case.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}

// Reference-counted owner of one LetrivonCont. The destructor is private, so an object must be
// made with new and ends through its last release.
class LetrivonObject final : public Dispatch, public EventSource, public Control {
public:
    LetrivonObject() {
        ++g_objects;
        core_ = new LetrivonCont;
        // The callback captures a bare this, so it must be cut before the object is gone; the
        // destructor does that.
        core_->WorkEnd = [this](int32_t& X, int32_t& Y, std::string& Getstr) {
            RaiseWorkEnd(X, Y, Getstr);
        };
    }

    // ---- Unknown ----
    Result query_interface(const Guid& iid, void** out) override {
        if (!out) return kInvalidPointer;
        *out = nullptr;
        // Each base has its own address inside the object, so the cast must match the interface
        // asked for before the pointer becomes void*. Unknown is answered with the Dispatch base,
        // which gives callers one stable pointer to compare for identity.
        if (iid == kIidUnknown || iid == kIidDispatch || iid == kIidLetrivonCont)
            *out = static_cast<Dispatch*>(this);
        else if (iid == kIidEventSource)
            *out = static_cast<EventSource*>(this);
        else if (iid == kIidControl)
            *out = static_cast<Control*>(this);
        else
            return kNoInterface;
        add_ref();
        return kOk;
    }
    uint32_t add_ref() override { return refs_.add(); }
    uint32_t release() override {
        // The count is copied to a local because refs_ is a member and no longer exists after the
        // delete.
        const uint32_t left = refs_.drop();
        if (left == 0) delete this;
        return left;
    }

    // ---- Dispatch ----
    Result invoke(DispId member, InvokeKind kind, std::span<Value> args, Value* result) override {
        // A method may raise the event, whose handler may let go of this object.
        const Ref<Dispatch> keep(static_cast<Dispatch*>(this));
        // Standard exceptions become kFail here instead of crossing the interface boundary. keep
        // is declared outside the try, so it still holds the object while the handler runs.
        try {
            return Invoke(member, kind, args, result);
        } catch (const std::exception&) {
            return kFail;
        }
    }

    // ---- EventSource ----
    Result advise(Dispatch* sink, uint32_t* cookie) override {
        // Cookies start at 1 and are not reused after unadvise: connect, disconnect, connect gives
        // 1 and then 2, so a stale cookie cannot remove the newer connection. A sink connected
        // twice gets two cookies and two calls per event.
        if (!sink || !cookie) return kInvalidPointer;
        *cookie = ++last_cookie_;
        sinks_.push_back({*cookie, Ref<Dispatch>(sink)});
        return kOk;
    }
    Result unadvise(uint32_t cookie) override {
        const auto it = std::find_if(sinks_.begin(), sinks_.end(),
                                     [cookie](const Connection& c) { return c.cookie == cookie; });
        if (it == sinks_.end()) return kNoConnection;
        sinks_.erase(it);
        return kOk;
    }

    // ---- Control ----
    Result attach_window(QWidget* parent) override {
        if (!parent) return kInvalidPointer;
        QWidget* w = core_->window();
        if (!w) return kUnexpected;  // the host destroyed it with its own widget
        // Qt hides a widget when its parent changes, hence the show afterwards. From here on the
        // parent also owns the control and deletes it along with itself.
        w->setParent(parent);
        w->show();
        return kOk;
    }
    QWidget* window() override {
        QWidget* w = core_->window();
        // A control without a parent counts as not attached, so null covers both that case and a
        // destroyed widget.
        return (w && w->parentWidget()) ? w : nullptr;
    }
    Result detach_window() override {
        QWidget* w = core_->window();
        if (!w || !w->parentWidget()) return kOk;
        w->hide();
        // Taking the parent away ends its ownership, so the control survives the host's widget and
        // can be attached again. Hiding comes first because a parentless widget is a top-level
        // window.
        w->setParent(nullptr);
        return kOk;
    }

private:
    struct Connection {
        uint32_t cookie;
        Ref<Dispatch> sink;
    };

    ~LetrivonObject() {
        sinks_.clear();
        // With deleteLater the control outlives this object until the event loop runs again.
        // Clearing the callback keeps it from calling into freed memory in the meantime.
        core_->WorkEnd = nullptr;
        // Deleting the control inside its own key handler or tick would pull
        // the ground from under it.
        if (core_->busy())
            core_->deleteLater();
        else
            delete core_;
        --g_objects;
    }

    static Result GetInt(int32_t value, std::span<Value> args, Value* result) {
        if (!args.empty()) return kBadArgumentCount;
        if (!result) return kInvalidPointer;
        *result = Value(value);
        return kOk;
    }
    static Result GetText(const std::string& value, std::span<Value> args, Value* result) {
        if (!args.empty()) return kBadArgumentCount;
        if (!result) return kInvalidPointer;
        *result = Value(value);
        return kOk;
    }
    static Result PutInt(int32_t& target, std::span<Value> args) {
        // Count and type are checked before the assignment, so a refused put leaves the old value
        // in place.
        if (args.size() != 1) return kBadArgumentCount;
        if (!args[0].holds_int32()) return kTypeMismatch;
        target = args[0].as_int32();
        return kOk;
    }
    static Result PutText(std::string& target, std::span<Value> args) {
        if (args.size() != 1) return kBadArgumentCount;
        if (!args[0].holds_string()) return kTypeMismatch;
        target = args[0].as_string();
        return kOk;
    }

    // The property helpers take the control's field by reference: a get copies it out, a put
    // writes straight into it. Any other kind of call is answered as an unknown member.
    Result IntProperty(int32_t& p, InvokeKind kind, std::span<Value> args, Value* result) {
        if (kind == InvokeKind::PropertyGet) return GetInt(p, args, result);
        if (kind == InvokeKind::PropertyPut) return PutInt(p, args);
        return kMemberNotFound;
    }
    Result TextProperty(std::string& p, InvokeKind kind, std::span<Value> args, Value* result) {
        if (kind == InvokeKind::PropertyGet) return GetText(p, args, result);
        if (kind == InvokeKind::PropertyPut) return PutText(p, args);
        return kMemberNotFound;
    }
    template <class Method>
    Result CallMethod(Method&& method, InvokeKind kind, std::span<Value> args, Value* result) {
        if (kind != InvokeKind::Method) return kMemberNotFound;
        if (!args.empty()) return kBadArgumentCount;
        method();
        // These methods return nothing, so a caller that passed a result slot gets an empty Value,
        // not whatever the slot held before.
        if (result) *result = Value();
        return kOk;
    }

    Result Invoke(DispId member, InvokeKind kind, std::span<Value> args, Value* result) {
        LetrivonCont& c = *core_;
        switch (member) {
        case DispTsize: return IntProperty(c.Tsize, kind, args, result);
        case DispTfacena: return TextProperty(c.Tfacena, kind, args, result);
        case DispTcolor: return IntProperty(c.Tcolor, kind, args, result);
        case DispTy: return IntProperty(c.Ty, kind, args, result);
        case DispTx: return IntProperty(c.Tx, kind, args, result);
        case DispTtext: return TextProperty(c.Ttext, kind, args, result);
        case DispPicHdc: return IntProperty(c.PicHdc, kind, args, result);
        case DispmPicWdc: return IntProperty(c.mPicWdc, kind, args, result);
        case DispEndLetrivon: return CallMethod([&c] { c.EndLetrivon(); }, kind, args, result);
        case DispReadyIn: return CallMethod([&c] { c.ReadyIn(); }, kind, args, result);
        case DispReadyOut: return CallMethod([&c] { c.ReadyOut(); }, kind, args, result);
        default: return kMemberNotFound;
        }
    }

    // WorkEnd(X, Y, Getstr) on every connected sink, the three by reference.
    void RaiseWorkEnd(int32_t& X, int32_t& Y, std::string& Getstr) {
        // The event can start in the control's own key handler or tick, where no invoke is holding
        // the object, so it needs its own hold for the whole round.
        const Ref<Dispatch> keep(static_cast<Dispatch*>(this));
        const std::vector<Connection> sinks = sinks_;  // a handler may disconnect
        for (const Connection& c : sinks) {
            // The arguments are rebuilt for each sink but refer to the same three variables, so a
            // later sink sees what an earlier one changed. The result of the call is ignored and
            // the round goes on after a sink reports failure.
            Value args[3] = {Value::ref(X), Value::ref(Y), Value::ref(Getstr)};
            c.sink->invoke(kDispWorkEnd, InvokeKind::Method, args, nullptr);
        }
    }

    RefCount refs_;
    LetrivonCont* core_ = nullptr;
    std::vector<Connection> sinks_;
    uint32_t last_cookie_ = 0;
};

class LetrivonFactory final : public ClassFactory {
public:
    Result query_interface(const Guid& iid, void** out) override {
        if (!out) return kInvalidPointer;
        *out = nullptr;
        if (iid != kIidUnknown && iid != kIidClassFactory) return kNoInterface;
        *out = static_cast<ClassFactory*>(this);
        add_ref();
        return kOk;
    }
    // One factory for the life of the library.
    uint32_t add_ref() override { return 2; }
    // Constant answers, because the factory is a global that is not deleted through its count.
    uint32_t release() override { return 1; }

    Result create_instance(Unknown* outer, const Guid& iid, void** out) override {
        if (!out) return kInvalidPointer;
        *out = nullptr;
        if (outer) return kNoAggregation;
        if (!on_application_thread()) return kWrongThread;
        LetrivonObject* object = nullptr;
        try {
            object = new LetrivonObject;
        } catch (const std::exception&) {
            return kFail;
        }
        // The query takes the caller's reference and the release gives up the creator's. If the
        // interface is unknown, that release is the last one and destroys the object, so the
        // failure path needs no cleanup of its own.
        const Result r = object->query_interface(iid, out);
        static_cast<Dispatch*>(object)->release();
        return r;
    }
    Result lock_server(bool lock) override {
        // Surplus unlocks are ignored at zero, so that a negative count does not upset the
        // comparison in DllCanUnloadNow.
        if (lock)
            ++g_locks;
        else if (g_locks.load() > 0)
            --g_locks;
        return kOk;
    }
};

LetrivonFactory g_factory;

ClassRegistration registration() {
    ClassRegistration entry;
    entry.clsid = kClsidLetrivonCont;
    entry.class_name = kLetrivonClassName;
    entry.description = "LetrivonCont";
    // The function's own address serves as a marker inside this library, from which module_path
    // finds the file to register.
    entry.library_path = module_path(reinterpret_cast<const void*>(&registration));
    entry.control = true;
    entry.type_library = kLibidLetrivon;
    entry.type_library_version = "1.0";
    entry.help_string = "Letrivon";
    return entry;
}

}  // namespace

}  // namespace textentry

using namespace platform::com;

// Writes the class, its class name and its type library into the classes root.
// Touches no widget, so it may run on any thread.
LETRIVON_EXPORT Result DllRegisterServer() {
    try {
        const ClassRegistration entry = textentry::registration();
        // Without a path the entry could not lead a host to the library, so nothing is written.
        if (entry.library_path.empty()) return kFail;
        return register_class(entry);
    } catch (const std::exception&) {
        return kFail;
    }
}

// Removes exactly what DllRegisterServer wrote.
LETRIVON_EXPORT Result DllUnregisterServer() {
    try {
        return unregister_class(textentry::registration());
    } catch (const std::exception&) {
        return kFail;
    }
}

LETRIVON_EXPORT Result DllGetClassObject(const Guid* clsid, const Guid* iid, void** out) {
    if (!out) return kInvalidPointer;
    *out = nullptr;
    if (!clsid || !iid) return kInvalidPointer;
    // Only one class is served here. The thread is not checked until create_instance, since
    // handing out the factory makes no widget.
    if (*clsid != textentry::kClsidLetrivonCont) return kClassNotAvailable;
    return textentry::g_factory.query_interface(*iid, out);
}

LETRIVON_EXPORT Result DllCanUnloadNow() {
    // Both counts must be zero: a host that holds just the factory keeps the library loaded
    // through lock_server.
    return (textentry::g_objects.load() == 0 && textentry::g_locks.load() == 0) ? kOk : kFalse;
}
