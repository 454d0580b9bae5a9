#include "kiln/Runtime.h"

#include <time.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <optional>
#include <thread>
#include <utility>

#include "base/Numbers.h"
#include "kiln/Ending.h"
#include "kiln/EventConverters.h"
#include "kiln/SystemEvents.h"
#include "kiln/assets/decoders/Image.h"
#include "kiln/common/Error.h"
#include "kiln/common/Log.h"
#include "kiln/common/Registry.h"
#include "kiln/io/native/FileWatch.h"
#include "kiln/window/native/DisplayGuard.h"
#include "kiln/window/native/Window.h"

namespace {

struct NativeState {
    kiln::native::EventCallback callback;
    bool shutdown = false;
    bool sdl_started = false;
    std::optional<std::string> base_path;
    std::optional<std::string> pref_path;
    // An error the callback raised inside SDL's event watch: it must not
    // unwind through SDL, so it is raised again once SDL has returned.
    std::exception_ptr pending_error;
    double wake_at = 0;  // native clock; 0: no sleep asked for
    double events_at = 0;  // native clock; 0: the next pass reads the queue
};

// The longest sleep of one pass: events that arrive meanwhile wait at most this long.
constexpr double max_idle = 0.1;

NativeState& state() {
    static NativeState s;
    return s;
}

void raise_pending() {
    if (std::exception_ptr e = state().pending_error) {
        state().pending_error = nullptr;
        std::rethrow_exception(e);
    }
}

base::Dynamic envelope(int type) { return base::Dynamic::map({{"type", type}}); }

void deliver_type(int type) {
    kiln_platform_event(type);
    if (type != kiln::sysevent::update) {
        kiln_deliver(envelope(type));
        return;
    }
    // The update record goes out every pass: one record serves pass after
    // pass, made anew only when a receiver wrote into it.
    static base::Dynamic update;
    if (!update.is_map() || update.size() != 1 || update.get_int("type", 0) != kiln::sysevent::update)
        update = envelope(kiln::sysevent::update);
    kiln_deliver(update);
}

// SDL connects to the session's message bus when its first subsystem starts.
// Where the session has no bus (no address in the environment), the bus
// library would launch one: it forks the process and searches the path for
// its launcher, which costs the start-up more than anything else SDL does
// there, and where the launcher exists it leaves a bus daemon behind that the
// game does not need. For that start the address names a transport that fails
// at once; SDL then goes on without the bus, as it does wherever there is
// none. The environment is restored afterwards, so the programs the game
// starts (file dialogs, the browser) see the session as it is.
int sdl_init_without_bus_launch() {
    constexpr const char* key = "DBUS_SESSION_BUS_ADDRESS";
    const bool no_bus = std::getenv(key) == nullptr;
    if (no_bus) setenv(key, "disabled:", 0);
    const int status = SDL_Init(SDL_INIT_TIMER);
    if (no_bus) unsetenv(key);
    return status;
}

// Shuts the runtime down however the loop is left, also when the callback
// raised an error on its way to the program's entry.
struct RuntimeScope {
    ~RuntimeScope() {
        kiln_runtime_shutdown();
        kiln_filewatch_shutdown();
        kiln_platform_shutdown();
    }
};

}  // namespace

void kiln_deliver(const base::Dynamic& record) {
    if (kiln::native::EventCallback cb = state().callback) cb(record);
}

void kiln_deliver_input(const kiln::native::InputRecord& record) {
    if (kiln::native::EventCallback cb = state().callback) cb(record);
}

void kiln_init(kiln::native::EventCallback callback, const base::Dynamic& record) {
    NativeState& s = state();
    s.callback = std::move(callback);
    s.shutdown = false;  // a new run starts with the flag clear
    const bool has_loop = record.get_bool("has_loop", true);
    const base::Dynamic level = record.get("log_level");
    kiln::native::set_log_level(level.is_number() ? base::to_int(level.as_float()) : 1);
    if (kiln::native::log_level() >= 2)
        kiln_log(1, "/ kiln / native / log level set to %d\n", kiln::native::log_level());
    kiln_run_loop(has_loop);
}

void kiln_shutdown() { state().shutdown = true; }

// A terminate signal reaches our own handlers, not SDL's queue, so both are
// asked.
bool kiln_quit_requested() {
    return kiln::native::ending::pending_signal() != 0 || (SDL_WasInit(SDL_INIT_EVENTS) != 0 && SDL_QuitRequested());
}

double kiln_timestamp() { return kiln_timestamp_now(); }

void kiln_idle_until(double timestamp) { state().wake_at = timestamp; }

void kiln_events_wait_until(double timestamp) { state().events_at = timestamp; }

// A pass woken before the queue is due (for a timer between frames) leaves
// it to the frame's own pass: SDL's poll costs a round of calls to the
// display connection each time, and nothing it reads is acted on before the
// frame's update anyway.
bool kiln_events_due() { return kiln_timestamp_now() >= std::exchange(state().events_at, 0.0); }

// Between passes the loop sleeps until the time the engine asked to be woken
// at (at most `max_idle`) rather than running the passes back to back, so
// that a game with nothing to do between frames does not keep a core busy
// spinning through empty passes.
void kiln_idle() {
    const double wake = std::exchange(state().wake_at, 0.0);
    if (wake <= 0) return;
    const double wait = std::min(wake - kiln_timestamp_now(), max_idle);
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

std::string kiln_app_path() { return kiln_app_path_get(); }

std::string kiln_pref_path(const std::string& organisation, const std::string& application) {
    return kiln_pref_path_get(organisation, application);
}

void kiln_run_loop(bool has_loop) {
    if (kiln_runtime_init() != 0) {
        kiln_log(1, "/ kiln / unrecoverable error. exit!\n");
        std::exit(1);
    }
    RuntimeScope scope;
    kiln_filewatch_init();
    kiln_platform_init();
    deliver_type(kiln::sysevent::init);
    deliver_type(kiln::sysevent::ready);
    NativeState& s = state();
    if (has_loop) {
        bool controllers_started = false;
        while (!s.shutdown) {
            if (kiln_events_due()) kiln_event_pump();
            kiln_filewatch_update();
            kiln_platform_update();
            deliver_type(kiln::sysevent::update);
            if (!controllers_started) {
                // The controllers start after the first pass, not with SDL
                // before the init record: their device scan would hold up the
                // first frame, which does not need them, while this pass has
                // already set the engine's start-up going. The devices they
                // find are reported by the next pass's pump, well before the
                // game is ready to hear of them.
                controllers_started = true;
                kiln_input_init();
            }
            kiln_idle();
        }
        // A notice raised outside the pump (while SDL queued an event for the
        // callback itself) may still hold an error.
        raise_pending();
        deliver_type(kiln::sysevent::shutdown);
    } else {
        kiln_log(2, "/ kiln / no main loop requested\n");
        kiln_log(2, "/ kiln / shutting down \n");
        deliver_type(kiln::sysevent::shutdown);
    }
}

int kiln_runtime_init() {
    NativeState& s = state();
    if (char* base = SDL_GetBasePath()) {
        s.base_path = base;
        SDL_free(base);
    }
    const int status = kiln_sdl_init();
    if (status != 0) return status;
    // The game-controller, joystick and haptic subsystems start after the
    // loop's first pass (kiln_run_loop). The event queue they used to bring
    // up, and with it SDL's turning of a terminate signal into its quit
    // event, is wanted from here on.
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
        kiln_log(1, "/ kiln / Could not initialize events for SDL : %s\n", SDL_GetError());
    return 0;
}

int kiln_sdl_init() {
    NativeState& s = state();
    if (s.sdl_started) return 0;
    s.sdl_started = true;
    // Ours rather than SDL's, which turn the signal into a quit event that
    // does not say what came.
    kiln::native::ending::install_signal_handlers();
    const int status = sdl_init_without_bus_launch();
    if (status != 0) kiln_log(1, "/ kiln / failed to initialize SDL at all : %d %s\n", status, SDL_GetError());
    SDL_AddEventWatch(kiln_event_watch_lifecycle, nullptr);
    kiln_log(3, "/ kiln / enabled file drop events\n");
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    return status;
}

void kiln_runtime_shutdown() {
    kiln::native::kiln_assets_image_decode_ahead_drop();
    kiln_input_shutdown();
    kiln::window::shutdown_windows();
    state().sdl_started = false;
    SDL_DelEventWatch(kiln_event_watch_lifecycle, nullptr);
    // After a window or the connection went away under the program, SDL's
    // video teardown waits on the server for answers that never come. And in
    // the program, with the windows gone, closing the display only makes
    // Mesa join its rasteriser threads, which now and then never return (a
    // run ended so would hang until the watchdog cut it): the connection
    // closes with the process. Test processes start SDL again and close it.
    if (kiln::native::display::leave_open() || kiln::native::ending::in_program()) {
        SDL_QuitSubSystem(SDL_WasInit(0) & ~static_cast<Uint32>(SDL_INIT_VIDEO));
        return;
    }
    SDL_Quit();
}

void kiln_event_pump() {
    SDL_Event event;
    event.type = static_cast<Uint32>(-1);
    while (SDL_PollEvent(&event)) {
        raise_pending();
        if (const auto input = kiln_event_input(event)) kiln_deliver_input(*input);
        const base::Dynamic window = kiln_event_window(event);
        if (!window.is_absent())
            kiln_deliver(base::Dynamic::map({{"type", kiln::sysevent::window}, {"window", window}}));
        kiln_event_drop(event);
        kiln_event_system(event);
    }
    raise_pending();
    if (const int signal = kiln::native::ending::take_signal()) {
        kiln_log(1, "/ kiln / %s came; ending the run\n", kiln::native::ending::signal_name(signal));
        deliver_type(kiln::sysevent::quit);
    }
    kiln_event_display();
}

void kiln_event_display() {
    using kiln::native::display::Trouble;
    kiln::native::display::check();
    const kiln::native::display::Report report = kiln::native::display::take_report();
    switch (report.trouble) {
        case Trouble::none: break;
        case Trouble::window_gone:
        case Trouble::display_gone:
            // Nothing is left to draw on: the run ends as if the player had
            // closed the window.
            kiln_log(1, "/ kiln / the window is gone (%s); ending the run\n", report.text.c_str());
            deliver_type(kiln::sysevent::quit);
            break;
        case Trouble::error: throw kiln::types::Error::windowing("the X server reported " + report.text);
    }
}

void kiln_event_system(const SDL_Event& event) {
    if (event.type == SDL_QUIT) kiln::native::ending::arm("the quit request");
    deliver_type(event.type == SDL_QUIT ? kiln::sysevent::quit : kiln::sysevent::unknown);
}

int kiln_event_watch_lifecycle(void*, SDL_Event* event) {
    int type = kiln::sysevent::unknown;
    switch (event->type) {
        case SDL_APP_TERMINATING: type = kiln::sysevent::app_terminating; break;
        case SDL_APP_LOWMEMORY: type = kiln::sysevent::app_lowmemory; break;
        case SDL_APP_WILLENTERBACKGROUND: type = kiln::sysevent::app_willenterbackground; break;
        case SDL_APP_DIDENTERBACKGROUND: type = kiln::sysevent::app_didenterbackground; break;
        case SDL_APP_WILLENTERFOREGROUND: type = kiln::sysevent::app_willenterforeground; break;
        case SDL_APP_DIDENTERFOREGROUND: type = kiln::sysevent::app_didenterforeground; break;
        default: return 0;
    }
    try {
        deliver_type(type);
    } catch (...) {
        if (!state().pending_error) state().pending_error = std::current_exception();
    }
    return 1;
}

void kiln_event_drop(SDL_Event& event) {
    if (event.type != SDL_DROPFILE && event.type != SDL_DROPTEXT) return;
    const std::string path = event.drop.file ? event.drop.file : "";
    // SDL hands over its copy of the text for both kinds; only files are reported.
    SDL_free(event.drop.file);
    event.drop.file = nullptr;
    if (event.type != SDL_DROPFILE) return;
    kiln_log(3, "/ kiln / file drop event %s\n", path.c_str());
    base::Dynamic file =
        base::Dynamic::map({{"type", kiln::fileevent::drop}, {"timestamp", kiln_timestamp_now()}, {"path", path}});
    kiln_deliver(base::Dynamic::map({{"type", kiln::sysevent::file}, {"file", file}}));
}

double kiln_timestamp_now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

std::string kiln_app_path_get() { return state().base_path.value_or(""); }

std::string kiln_pref_path_get(const std::string& organisation, const std::string& application) {
    NativeState& s = state();
    if (!s.pref_path) {
        char* path = SDL_GetPrefPath(organisation.c_str(), application.c_str());
        if (!path) return "";
        s.pref_path = path;
        SDL_free(path);
    }
    return *s.pref_path;
}

void kiln_platform_init() {}
void kiln_platform_update() {}
void kiln_platform_event(int) {}
void kiln_platform_shutdown() {}

void kiln_native_boot() {
    static const bool booted = [] {
        // Records use the key names as plain text, so there is no key table to
        // build; the modules' hooks follow in their order.
        for (const char* hook : {"kiln_gl_module_init__0", "kiln_al_module_init__0"}) {
            const kiln::native::NativeEntry* e = kiln::native::Registry::instance().find(hook);
            if (e && e->signature == typeid(int (*)())) reinterpret_cast<int (*)()>(e->fn)();
        }
        return true;
    }();
    (void)booted;
}
