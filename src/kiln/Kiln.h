#pragma once
// The platform core: the one object that owns the process's run.
//
// The program's entry makes it and a host (a kiln::App) and calls `init`,
// which hands `on_event` to the native run loop and returns only when the
// process is ending. From the loop's system event records the core starts the
// host's frame clock (init), creates its systems and runs the start-up chain
// (ready: the asset list, the runtime configuration, the host's config, the
// default window, then the host's `ready`), ticks timers, promises, deferred
// calls and the host's frames (update), hands every record to its systems and
// the host once ready, and shuts down on quit, on the terminate notice or when
// the host asks.

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "base/Dynamic.h"
#include "base/Object.h"
#include "kiln/SystemEvents.h"
#include "kiln/common/Promise.h"

namespace kiln {

class App;

namespace core::native {
class Core;
}
namespace system::io {
class IO;
}
namespace system::input {
class Input;
}
namespace native {
struct InputRecord;
}
namespace system::audio {
class Audio;
}
namespace system::assets {
class Assets;
}
namespace system::window {
class Windowing;
class Window;
}  // namespace system::window

class Kiln : public base::Object {
    BASE_REFLECTED(Kiln)
public:
    Kiln();
    ~Kiln() override;
    Kiln(const Kiln&) = delete;
    Kiln& operator=(const Kiln&) = delete;

    std::shared_ptr<App> host;
    base::Dynamic config = base::Dynamic::map();
    base::Dynamic kiln_config = base::Dynamic::map();
    bool freeze = false;
    std::shared_ptr<system::io::IO> io;
    std::shared_ptr<system::input::Input> input;
    std::shared_ptr<system::assets::Assets> assets;
    std::shared_ptr<system::audio::Audio> audio;
    std::shared_ptr<system::window::Windowing> windowing;
    std::string platform = "linux";
    bool shutting_down = false;
    bool has_shutdown = false;
    std::shared_ptr<system::window::Window> window;
    bool was_ready = false;
    bool is_ready = false;

    // Class-level, one per process: the native core (replaced by every new
    // platform core) and the deferred calls.
    static inline std::shared_ptr<core::native::Core> core;
    static inline std::deque<std::function<void()>> next_queue;

    // The application identifier stored when the start-up record has none.
    static constexpr const char* default_app_package = "org.kestlund.clarion";

    void shutdown();
    void render();
    void dispatch_system_event(const base::Dynamic& event);
    // Starts everything; returns when the native loop has ended. An error on
    // its way out lets the sound device go first, as a shutdown would.
    void init(const base::Dynamic& start_record, std::shared_ptr<App> app_host);
    void on_kiln_init();
    void on_kiln_ready();
    void do_internal_update(double dt);
    void on_ready();
    void on_kiln_update();
    // Ends a ready pass: lets the native loop sleep until the host's next
    // update or render, or the next timer that wakes it, is due. Where the
    // buffer swap waits for the display that time has mostly come already;
    // where it does not (no vsync, as under Xvfb) the loop would otherwise
    // spin on passes that have nothing to do. Queued work runs on the next
    // pass without a wait.
    // A pass woken for a timer before the host is due fires the timers and
    // runs what they queued, but leaves the frame to the pass it is due at.
    void idle();
    void on_event(const base::Dynamic& event);
    // An input record from the native side: the input system reads it typed;
    // of the other listeners only the host can read one, so its system event
    // record is built for the host alone, and only when the host reads it.
    void on_input(const native::InputRecord& record);
    void cycle_next_queue();
    void setup_app_path();
    api::PromisePtr setup_default_assets();
    api::PromisePtr setup_configs();
    void setup_host_config();
    void setup_default_window();
    base::Dynamic default_config();
    api::PromisePtr default_runtime_config();
    api::PromisePtr default_asset_list();
    base::Dynamic default_render_config();
    base::Dynamic default_window_config();
    bool set_freeze(bool value);
    double get_time() const;
    std::string get_uniqueid() const;
    // Base-62 text of a non-negative integer (digits, then A-Z, then a-z); a
    // null value takes a random one.
    std::string make_uniqueid(const base::Dynamic& value) const;
    // The class name of an object; the type name of any other value.
    std::string type_name(const base::Dynamic& value) const;

    // Queues a call for the next turn of the deferred calls; null is ignored.
    static void next(std::function<void()> fn);
    // The platform clock: seconds since the native core's start (0 before one exists).
    static double get_timestamp();

private:
    // Hands a record to the systems and the host once ready.
    void hand_out(const base::Dynamic& event);

    // Whether the last pass let the loop sleep until a timer that is due
    // before the host is; set only by `idle`, taken by the next pass.
    bool woken_for_timer_ = false;
};

}  // namespace kiln
