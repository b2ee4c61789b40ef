#pragma once
// Hosting of one control: creates it by its class name through the registry,
// places its window under a widget of the host, connects an event sink, and
// drives it by dispatch identifier only.
//
// Every member returns a com::Result; a host that holds no control answers
// kUnexpected. Events arrive at the handler on the thread that raises them (the
// user-interface thread for controls), with their arguments as the control
// passes them (by reference where the event says so).
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/com.h"

class QWidget;

namespace platform::host {

class ControlHost {
public:
    using EventHandler = std::function<void(com::DispId event, std::span<com::Value> args)>;

    ControlHost();
    ~ControlHost();  // destroy()
    ControlHost(const ControlHost&) = delete;
    ControlHost& operator=(const ControlHost&) = delete;

    // Creates an instance of the registered class name, gives it a window under
    // parent at (x, y) pixels and connects the event sink. On failure the host
    // holds nothing and the result says why (kClassNotRegistered for an unknown
    // class name, kNoInterface for a class that is no dispatch control, ...).
    // A host that already holds a control destroys it first.
    com::Result create(std::string_view class_name, QWidget* parent, int x = 0, int y = 0);
    // Disconnects the sink, takes the control's window away and releases it.
    void destroy();
    bool created() const;

    // The handler of every event of the control; may be set at any time.
    void set_event_handler(EventHandler handler);

    com::Result put(com::DispId property, com::Value value);
    com::Result get(com::DispId property, com::Value* value);
    com::Result call(com::DispId method, std::span<com::Value> args = {});
    // Reads of an integer or string property: kTypeMismatch when the control
    // answers another type.
    com::Result get_int32(com::DispId property, int32_t* value);
    com::Result get_string(com::DispId property, std::string* value);

    com::Dispatch* dispatch() const;
    // The control's window while it is hosted, else null.
    QWidget* window() const;

private:
    struct State;
    State* state_;
};

}  // namespace platform::host
