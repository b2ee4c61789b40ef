// Hosting of one control: creation by class name, its window under the host's
// widget, an event sink, and calls by dispatch identifier.
#include "platform/host.h"

#include <QWidget>
#include <exception>
#include <memory>
#include <utility>

namespace platform::host {

using namespace platform::com;

namespace {

// The sink the host hands to the control. It outlives the host while the
// control still holds it; the host cuts it off (handler gone) when it lets go.
class EventSink final : public Dispatch {
public:
    Result query_interface(const Guid& iid, void** out) override {
        // On refusal *out is already null, so a caller that skips the result code holds no stale
        // pointer. On success the added reference belongs to the caller.
        if (!out) return kInvalidPointer;
        *out = nullptr;
        if (iid == kIidUnknown || iid == kIidDispatch) {
            *out = static_cast<Dispatch*>(this);
            add_ref();
            return kOk;
        }
        return kNoInterface;
    }
    uint32_t add_ref() override { return refs_.add(); }
    uint32_t release() override {
        // The count is kept in a local because refs_ is gone once the object has deleted itself.
        const uint32_t left = refs_.drop();
        if (left == 0) delete this;
        return left;
    }

    Result invoke(DispId member, InvokeKind kind, std::span<Value> args, Value* result) override {
        if (kind != InvokeKind::Method) return kMemberNotFound;
        if (result) *result = Value();
        // A copy, so a handler that replaces itself or ends the hosting keeps
        // running on what it started with.
        std::shared_ptr<ControlHost::EventHandler> handler = handler_;
        // An event with nobody listening counts as delivered. The second test is for an empty
        // function: set_handler wraps even that in a non-null pointer.
        if (!handler || !*handler) return kOk;
        try {
            (*handler)(member, args);
        } catch (const std::exception&) {
            // The failure goes back as a result code, so a handler's std::exception does not
            // unwind through the control that raised the event.
            return kFail;
        }
        return kOk;
    }

    void set_handler(ControlHost::EventHandler handler) {
        // A new function object is made instead of assigning into the old one, which an invoke
        // further up the stack may still be running.
        handler_ = std::make_shared<ControlHost::EventHandler>(std::move(handler));
    }
    void cut_off() { handler_.reset(); }

private:
    // Private, so that release is the only way to end a sink and none can be made on the stack.
    ~EventSink() = default;
    RefCount refs_;
    std::shared_ptr<ControlHost::EventHandler> handler_;
};

}  // namespace

struct ControlHost::State {
    Ref<Dispatch> dispatch;
    Ref<Control> control;
    Ref<EventSource> source;
    // One sink serves the host for its whole life: destroy leaves it in place and the next create
    // advises it again.
    Ref<EventSink> sink = Ref<EventSink>::adopt(new EventSink);
    uint32_t cookie = 0;
    bool connected = false;
    ControlHost::EventHandler handler;
};

ControlHost::ControlHost() : state_(new State) {}

ControlHost::~ControlHost() {
    // The control is disconnected first. Cutting the sink off then covers a control that still
    // holds a reference: its late events find no handler and return kOk.
    destroy();
    state_->sink->cut_off();
    delete state_;
}

// Each step works on locals, which move into state_ only at the end. As destroy has already
// emptied the host, a create that fails leaves created() false.
Result ControlHost::create(std::string_view class_name, QWidget* parent, int x, int y) {
    destroy();
    Ref<Unknown> object;
    Result r = create_instance_by_name(class_name, kIidUnknown, object.put());
    if (failed(r)) return r;
    if (!object) return kUnexpected;

    Ref<Dispatch> dispatch;
    r = query(object.get(), kIidDispatch, &dispatch);
    // Calls by identifier are the one thing an object must support. A query that succeeds but
    // yields null is reported as kNoInterface.
    if (failed(r) || !dispatch) return failed(r) ? r : kNoInterface;

    Ref<Control> control;
    // A window is optional: an object without the control interface, or a null parent, is still
    // hosted, just not attached.
    if (succeeded(query(object.get(), kIidControl, &control)) && control && parent) {
        r = control->attach_window(parent);
        if (failed(r)) return r;
        if (QWidget* w = control->window()) w->move(x, y);
    }

    Ref<EventSource> source;
    uint32_t cookie = 0;
    bool connected = false;
    if (succeeded(query(object.get(), kIidEventSource, &source)) && source) {
        // The handler is in place before advise, so an event raised during the connection already
        // reaches it.
        state_->sink->set_handler(state_->handler);
        r = source->advise(state_->sink.get(), &cookie);
        if (failed(r)) {
            // The control is not in state_ yet, so destroy could not detach its window later.
            if (control) control->detach_window();
            return r;
        }
        connected = true;
    }

    state_->dispatch = std::move(dispatch);
    state_->control = std::move(control);
    state_->source = std::move(source);
    state_->cookie = cookie;
    state_->connected = connected;
    return kOk;
}

void ControlHost::destroy() {
    // Unadvise needs the source and its cookie, so it comes before the references are dropped.
    // Every step checks what is there, which lets create and the destructor call this on an empty
    // host.
    if (state_->connected && state_->source) state_->source->unadvise(state_->cookie);
    state_->connected = false;
    state_->cookie = 0;
    if (state_->control) state_->control->detach_window();
    state_->source.reset();
    state_->control.reset();
    state_->dispatch.reset();
}

bool ControlHost::created() const { return static_cast<bool>(state_->dispatch); }

void ControlHost::set_event_handler(EventHandler handler) {
    // Kept twice: the sink's copy takes effect from the next event, and this one is handed over
    // again by the next create.
    state_->handler = std::move(handler);
    state_->sink->set_handler(state_->handler);
}

Result ControlHost::put(DispId property, Value value) {
    if (!state_->dispatch) return kUnexpected;
    Value args[1] = {std::move(value)};
    return state_->dispatch->invoke(property, InvokeKind::PropertyPut, args, nullptr);
}

Result ControlHost::get(DispId property, Value* value) {
    if (!state_->dispatch) return kUnexpected;
    if (!value) return kInvalidPointer;
    return state_->dispatch->invoke(property, InvokeKind::PropertyGet, {}, value);
}

Result ControlHost::call(DispId method, std::span<Value> args) {
    if (!state_->dispatch) return kUnexpected;
    // The method's return value is received here and dropped; callers see only the result code.
    Value ignored;
    return state_->dispatch->invoke(method, InvokeKind::Method, args, &ignored);
}

Result ControlHost::get_int32(DispId property, int32_t* value) {
    if (!value) return kInvalidPointer;
    Value v;
    const Result r = get(property, &v);
    if (failed(r)) return r;
    // Nothing is converted: a property holding another type gives kTypeMismatch, and *value is
    // written only on success.
    if (!v.holds_int32()) return kTypeMismatch;
    *value = v.as_int32();
    return kOk;
}

Result ControlHost::get_string(DispId property, std::string* value) {
    if (!value) return kInvalidPointer;
    Value v;
    const Result r = get(property, &v);
    if (failed(r)) return r;
    if (!v.holds_string()) return kTypeMismatch;
    *value = v.as_string();
    return kOk;
}

Dispatch* ControlHost::dispatch() const { return state_->dispatch.get(); }

QWidget* ControlHost::window() const {
    // Null both before creation and for an object that has no control interface.
    return state_->control ? state_->control->window() : nullptr;
}

}  // namespace platform::host
