#pragma once
// Pauses and letting pending events through go through one injectable service,
// so tests run them instantly.
#include <functional>

namespace platform::events {

struct Service {
    std::function<void(int milliseconds)> pause;
    std::function<void()> let_events_through;
};

void pause(int milliseconds);
void let_events_through();

// Replaces the service; returns the previous one.
Service set_service(Service service);
// The real service: sleep, then QCoreApplication::processEvents.
Service real_service();
// A service that does nothing (tests), counting its calls.
Service instant_service();
int instant_pause_count();
int instant_pump_count();

// While a blocker lives, user input (mouse, keys, close requests) addressed to
// the application's windows is swallowed by let_events_through, so code that
// pumps events while a document is half built cannot be re-entered.
class InputBlocker {
public:
    InputBlocker();
    ~InputBlocker();
    InputBlocker(const InputBlocker&) = delete;
    InputBlocker& operator=(const InputBlocker&) = delete;
};
bool input_blocked();

}  // namespace platform::events
