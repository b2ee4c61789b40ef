#pragma once
// Window handles for widgets that register themselves with the layer.
#include "platform/handles.h"

class QWidget;

namespace platform::window {

// Registers a widget and returns its handle (the same handle on each call for
// one widget). The handle dies with the widget.
Handle register_widget(QWidget* widget);
QWidget* widget_of(Handle window);
// Asks for a repaint when the event loop next runs; false for a bad handle.
bool invalidate(Handle window);
bool enable(Handle window, bool enabled);
bool set_topmost(Handle window, bool topmost);

}  // namespace platform::window
