/*
 * Connects the platform core to native functions found by name, and shifts times between the
 * native clock and one that starts at `init`. The lookup happens once per process; each instance
 * wraps the results in its own function members, and the methods call only those. `init` fixes the
 * zero point that the later time conversions share.
 */
#include "kiln/Core.h"

#include "kiln/Kiln.h"
#include "kiln/Runtime.h"
#include "kiln/common/Libs.h"

namespace kiln::core::native {

namespace {
struct Natives {
    api::NativeFunction<void(EventCallback, const base::Dynamic&)> kiln_init;
    api::NativeFunction<void()> kiln_shutdown;
    api::NativeFunction<double()> kiln_timestamp;
    api::NativeFunction<void(double)> kiln_idle_until;
    api::NativeFunction<void(double)> kiln_events_wait_until;
};

const Natives& natives() {
    static const Natives n = [] {
        // Boot runs before the first lookup; keep that order. The number at the end of each lookup
        // is the function's parameter count.
        kiln_native_boot();
        Natives out;
        out.kiln_init = api::Libs::load_as<void(EventCallback, const base::Dynamic&)>("kiln", "kiln_init", 2);
        out.kiln_shutdown = api::Libs::load_as<void()>("kiln", "kiln_shutdown", 0);
        out.kiln_timestamp = api::Libs::load_as<double()>("kiln", "kiln_timestamp", 0);
        out.kiln_idle_until = api::Libs::load_as<void(double)>("kiln", "kiln_idle_until", 1);
        out.kiln_events_wait_until = api::Libs::load_as<void(double)>("kiln", "kiln_events_wait_until", 1);
        return out;
    }();
    return n;
}
}  // namespace

const base::Reflection& Core::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("kiln.core.native.Core", &base::Object::static_reflection());
        r.field("start_timestamp", &Core::start_timestamp);
        return r;
    }();
    return r;
}

Core::Core(Kiln* owner) : app(owner) {
    const Natives& n = natives();
    // Each wrapper holds its own copy of the native function, so replacing one member leaves other
    // instances alone. These first three call straight through, without the check the two sleep
    // calls make.
    kiln_init = [f = n.kiln_init](EventCallback cb, const base::Dynamic& record) { f(std::move(cb), record); };
    kiln_shutdown = [f = n.kiln_shutdown] { f(); };
    kiln_timestamp = [f = n.kiln_timestamp] { return f(); };
    // Without the native loop (a program that registers no natives) there is nothing to put to sleep.
    kiln_idle_until = [f = n.kiln_idle_until](double t) {
        if (f) f(t);
    };
    kiln_events_wait_until = [f = n.kiln_events_wait_until](double t) {
        if (f) f(t);
    };
}

void Core::init(EventCallback callback) {
    // start_timestamp is still 0 here, so this keeps the absolute native clock.
    start_timestamp = timestamp();
    base::Dynamic record = base::Dynamic::map();
    // Without an owner, or without the key in its config, a loop is assumed.
    record.set("has_loop", app ? app->kiln_config.get_bool("has_loop", true) : true);
    record.set("log_level", 1);
    kiln_init(std::move(callback), record);
}

void Core::shutdown() { kiln_shutdown(); }

double Core::timestamp() const { return kiln_timestamp() - start_timestamp; }

// Adds back what `timestamp` subtracts: if the native clock read 100 at init, a wait until 4 is
// passed on as 104.
void Core::idle_until(double time) { kiln_idle_until(time + start_timestamp); }

void Core::events_wait_until(double time) { kiln_events_wait_until(time + start_timestamp); }

}  // namespace kiln::core::native
