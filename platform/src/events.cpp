// Pauses and event pumping through one replaceable service, and the input
// blocker that keeps user input out while events are let through.
#include "platform/events.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace platform::events {
namespace {

// Both counts run on for the life of the process and are not reset when the service is replaced,
// so a caller should compare values from before and after.
std::atomic<int> pause_count{0};
std::atomic<int> pump_count{0};
int blockers = 0;  // UI thread only
// A depth and not a flag, since an event handler may call let_events_through again; the inner
// call's end must not count as the end of the outer one.
int pumping = 0;   // depth of let_events_through calls

// Being local to the function, the mutex is made on first use and is ready even for a caller that
// runs during static initialization.
std::mutex& service_mutex() {
    static std::mutex m;
    return m;
}

// Returns a reference to the shared service, so callers must hold service_mutex while they use it,
// as snapshot and set_service do. It starts out as the real service.
Service& current() {
    static Service s = real_service();
    return s;
}

bool is_user_input(QEvent::Type t) {
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    // Close counts as input because a user's click on the window's close button arrives as this
    // event.
    case QEvent::Close:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

class InputFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Both counts must be above zero: a blocker alone does not stop input that the normal
        // event loop delivers outside let_events_through. Paint, timer and other events pass in
        // either case.
        if (blockers > 0 && pumping > 0 && is_user_input(event->type())) {
            event->ignore();  // a swallowed close request keeps the window open
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Installs one filter on the application object, which sees events for all objects of the main
// thread. Without an application it does nothing and can be called again later. The application
// owns the filter as its parent.
void install_filter() {
    static InputFilter* filter = nullptr;
    auto* app = QCoreApplication::instance();
    if (!app || filter) return;
    filter = new InputFilter;
    filter->setParent(app);
    app->installEventFilter(filter);
}

// Hands out a copy so that the callbacks run without the lock. A callback may then call
// set_service itself, and a replacement made meanwhile does not destroy the function that is
// running.
Service snapshot() {
    std::lock_guard lock(service_mutex());
    return current();
}

}  // namespace

void pause(int milliseconds) {
    const Service s = snapshot();
    if (s.pause) s.pause(milliseconds);
}

void let_events_through() {
    const Service s = snapshot();
    if (!s.let_events_through) return;
    // A blocker may have been made before the application existed, when no filter could be
    // installed; this is the second chance.
    if (blockers > 0) install_filter();
    ++pumping;
    // Lowers the depth again even when the callback throws; otherwise input would count as being
    // pumped from then on.
    struct Done {
        ~Done() { --pumping; }
    } done;
    s.let_events_through();
}

// Returns the service that was in place so that the caller can restore it with a second call.
Service set_service(Service service) {
    std::lock_guard lock(service_mutex());
    Service previous = std::move(current());
    current() = std::move(service);
    return previous;
}

Service real_service() {
    Service s;
    s.pause = [](int ms) {
        // Zero and negative times return at once.
        if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    };
    s.let_events_through = [] {
        if (QCoreApplication::instance()) QCoreApplication::processEvents();
    };
    return s;
}

// Replaces waiting and pumping with counting, so code that pauses runs through without delay and
// its calls can be counted afterwards.
Service instant_service() {
    Service s;
    s.pause = [](int) { ++pause_count; };
    s.let_events_through = [] { ++pump_count; };
    return s;
}

int instant_pause_count() { return pause_count.load(); }
int instant_pump_count() { return pump_count.load(); }

// Blockers may overlap: input stays blocked until the last one is destroyed.
InputBlocker::InputBlocker() {
    ++blockers;
    install_filter();
}

InputBlocker::~InputBlocker() { --blockers; }

bool input_blocked() { return blockers > 0; }

}  // namespace platform::events
