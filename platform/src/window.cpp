// Window handles for registered widgets. A handle dies with its widget.
#include "platform/window.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <mutex>
#include <unordered_map>

#include "handle_table.h"
#include "window_internal.h"

namespace platform::window {
namespace {

// Ties each registered widget to one handle and carries out window requests made through it. The
// handle table holds the WindowObject, while the registry maps the widget's address back to its
// handle so that a second registration finds the first. Requests go through find and return false
// or null for a dead handle. When the widget is destroyed, its signal clears both places.
struct WindowObject {
    QPointer<QWidget> widget;
    std::function<void()> on_invalidate;
};

// The mutex guards the map only; the handle table is called outside it when entries are added or
// removed.
struct Registry {
    std::mutex mutex;
    std::unordered_map<QWidget*, Handle> handles;
};

// Never destroyed, so a widget that dies during static destruction can still reach the map.
Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

WindowObject* find(Handle h) {
    auto* w = platform::detail::find_raw_as<WindowObject>(h, HandleKind::Window);
    // The QPointer turns null when the widget dies, so a handle still in the table then counts as
    // dead.
    return (w && w->widget) ? w : nullptr;
}

}  // namespace

namespace detail {

Handle register_widget_with_hook(QWidget* widget, std::function<void()> on_invalidate) {
    if (!widget) return kNoHandle;
    Registry& r = registry();
    {
        std::lock_guard lock(r.mutex);
        auto it = r.handles.find(widget);
        if (it != r.handles.end()) {
            // A null hook leaves the existing one in place, so a later plain register_widget call
            // does not remove it.
            if (on_invalidate) {
                if (auto* w = platform::detail::find_raw_as<WindowObject>(it->second, HandleKind::Window))
                    w->on_invalidate = std::move(on_invalidate);
            }
            return it->second;
        }
    }
    auto obj = std::make_shared<WindowObject>();
    obj->widget = widget;
    obj->on_invalidate = std::move(on_invalidate);
    const Handle h = platform::detail::add_handle(HandleKind::Window, std::move(obj));
    if (h == kNoHandle) return kNoHandle;
    {
        std::lock_guard lock(r.mutex);
        r.handles[widget] = h;
    }
    QObject::connect(widget, &QObject::destroyed, [widget, h] {
        {
            std::lock_guard lock(registry().mutex);
            auto it = registry().handles.find(widget);
            // A new widget may get the address of a dead one, so the entry goes only if it still
            // carries this handle. The pointer serves purely as a key here.
            if (it != registry().handles.end() && it->second == h) registry().handles.erase(it);
        }
        platform::detail::remove_handle(h, HandleKind::Window);
    });
    return h;
}

}  // namespace detail

Handle register_widget(QWidget* widget) { return detail::register_widget_with_hook(widget, nullptr); }

QWidget* widget_of(Handle window) {
    WindowObject* w = find(window);
    return w ? w->widget.data() : nullptr;
}

bool invalidate(Handle window) {
    WindowObject* w = find(window);
    if (!w) return false;
    if (w->on_invalidate) w->on_invalidate();
    // update() only schedules a repaint, so the hook has finished before painting starts.
    w->widget->update();
    return true;
}

bool enable(Handle window, bool enabled) {
    WindowObject* w = find(window);
    if (!w) return false;
    w->widget->setEnabled(enabled);
    return true;
}

bool set_topmost(Handle window, bool topmost) {
    WindowObject* w = find(window);
    if (!w) return false;
    // The flag belongs to the top-level window, so the handle of a child widget raises the whole
    // window around it.
    QWidget* top = w->widget->window();
    // Read before the flag changes, so that a window that was hidden stays hidden.
    const bool visible = top->isVisible();
    top->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);  // hides a shown window
    if (visible) top->show();
    return true;
}

}  // namespace platform::window
