#pragma once
// The platform core's link to the native side: starts the native run loop
// with the core's event callback, asks it to stop, and reads the platform
// clock (seconds since `init`).
//
// The native functions are looked up by name once per process. Each
// instance calls them through its own replaceable copies, so a test can run
// the platform core on a scripted loop and a clock of its own.

#include <functional>
#include <string>

#include "base/Dynamic.h"
#include "base/Object.h"
#include "kiln/EventCallback.h"

namespace kiln {
class Kiln;
}

namespace kiln::core::native {

using EventCallback = kiln::native::EventCallback;

class Core : public base::Object {
    BASE_REFLECTED(Core)
public:
    explicit Core(Kiln* app);

    Kiln* app = nullptr;  // the platform core that made this; not owned
    double start_timestamp = 0;

    std::function<void(EventCallback, const base::Dynamic&)> kiln_init;
    std::function<void()> kiln_shutdown;
    std::function<double()> kiln_timestamp;
    std::function<void(double)> kiln_idle_until;
    std::function<void(double)> kiln_events_wait_until;

    // Runs the native loop; returns when it has ended.
    void init(EventCallback callback);
    void shutdown();
    // Seconds since init.
    double timestamp() const;
    // Lets the native loop sleep after this pass until timestamp() reads `time`.
    void idle_until(double time);
    // Lets the native loop's next pass leave the event queue unread if it
    // begins before timestamp() reads `time`.
    void events_wait_until(double time);
};

}  // namespace kiln::core::native
