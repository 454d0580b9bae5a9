#pragma once
// The engine core: the host the platform drives. It creates every engine
// system in a fixed order and publishes each on `Zoro`, loads the start-up
// parcel, hands control to the game object, runs each frame's update and
// render phases around the engine events of its emitter, relays input and
// window events to the emitter and the game's hooks, and owns the orderly
// shutdown.
//
// Start-up: config (before the window exists), ready (the default font image
// is requested), init (systems created, initialised, published; default
// camera and scene; the start-up parcel), internal_ready (the game's ready,
// then the init event). Relays and frames run from then on; `shutdown` queues
// the teardown for the platform's next deferred turn.

#include <memory>
#include <string>

#include "base/Dynamic.h"
#include "kiln/App.h"
#include "prism/RendererHost.h"
#include "prism/Vector.h"
#include "zoro/EngineEvents.h"
#include "zoro_support/Emitter.h"

namespace kiln::system::window {
class Window;
}
namespace prism {
class Renderer;
}

namespace zoro {

class Game;
class Debug;
class IO;
class Draw;
class Timer;
class Events;
class Input;
class Audio;
class Scene;
class Resources;
class Screen;
class Physics;
class Parcel;

class Core : public kiln::App, public prism::RendererHost {
    BASE_REFLECTED(Core)
public:
    Core(std::shared_ptr<Game> game, base::Dynamic init_config);
    ~Core() override;
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    std::shared_ptr<Game> game;
    base::Dynamic appconfig;
    bool console_visible = false;
    bool headless = false;
    std::shared_ptr<Emitter> emitter;
    std::shared_ptr<Debug> debug;
    std::shared_ptr<IO> io;
    std::shared_ptr<Draw> draw;
    std::shared_ptr<Timer> timer;
    std::shared_ptr<Events> events;
    std::shared_ptr<Input> input;
    std::shared_ptr<Audio> audio;
    std::shared_ptr<Scene> scene;
    std::shared_ptr<Resources> resources;
    std::shared_ptr<prism::Renderer> renderer;  // none when headless
    std::shared_ptr<Screen> screen;
    std::shared_ptr<Physics> physics;
    bool shutting_down = false;
    bool has_shutdown = false;
    bool inited = false;
    base::Dynamic init_config;
    std::shared_ptr<prism::Vector> _touch_pos;

    // ---- called by the platform ----
    base::Dynamic config(base::Dynamic config) override;
    void ready() override;
    void update(double dt) override;
    void ondestroy() override;
    void onevent(const base::Dynamic& event) override;
    // The game's `reads_input_records`: `onevent` only passes records on to it.
    bool reads_input_records() const override;
    void onkeydown(int keycode, int scancode, bool repeat, const base::Dynamic& mod, double timestamp,
                   int window_id) override;
    void onkeyup(int keycode, int scancode, bool repeat, const base::Dynamic& mod, double timestamp,
                 int window_id) override;
    void ontextinput(const std::string& text, int start, int length, int type, double timestamp,
                     int window_id) override;
    void onmousedown(int x, int y, int button, double timestamp, int window_id) override;
    void onmouseup(int x, int y, int button, double timestamp, int window_id) override;
    void onmousewheel(int x, int y, double timestamp, int window_id) override;
    void onmousemove(int x, int y, int xrel, int yrel, double timestamp, int window_id) override;
    void ontouchdown(double x, double y, int touch_id, double timestamp) override;
    void ontouchup(double x, double y, int touch_id, double timestamp) override;
    void ontouchmove(double x, double y, double dx, double dy, int touch_id, double timestamp) override;
    void ongamepadaxis(int gamepad, int axis, double value, double timestamp) override;
    void ongamepaddown(int gamepad, int button, double value, double timestamp) override;
    void ongamepadup(int gamepad, int button, double value, double timestamp) override;
    void ongamepaddevice(int gamepad, int type, double timestamp) override;

    // ---- the start-up chain ----
    void init(const base::Dynamic& font_image);
    void internal_pre_ready();
    void internal_ready(const std::shared_ptr<Parcel>& parcel);

    // Asks for an orderly shutdown on the platform's next deferred turn.
    void shutdown();
    // The core's emitter; nothing happens (off answers false) after teardown.
    void on(int event, const EventHandler& handler, const SourcePos& pos = {});
    bool off(int event, const EventHandler& handler);
    void emit(int event, const base::Dynamic& data = {});
    // The default window's event callback.
    void window_event(const base::Dynamic& event);
    // The default window's render callback.
    void render(kiln::system::window::Window& window);
    void show_console(bool show = true);
    // Called by the input system when a named binding goes down or up.
    void oninputdown(const std::string& name, const std::shared_ptr<NamedInputEvent>& event);
    void oninputup(const std::string& name, const std::shared_ptr<NamedInputEvent>& event);

protected:
    // Each engine system is made through one of these, in the start-up order,
    // so a host may supply its own kinds.
    virtual std::shared_ptr<Debug> make_debug();
    virtual std::shared_ptr<IO> make_io();
    virtual std::shared_ptr<Draw> make_draw();
    virtual std::shared_ptr<Timer> make_timer();
    virtual std::shared_ptr<Events> make_events();
    virtual std::shared_ptr<Audio> make_audio();
    virtual std::shared_ptr<Input> make_input();
    virtual std::shared_ptr<Physics> make_physics();
    virtual std::shared_ptr<Resources> make_resources();
    virtual std::shared_ptr<prism::Renderer> make_renderer(const base::Dynamic& font_image);
    virtual std::shared_ptr<Screen> make_screen(int w, int h);

    // The renderer's view of its host: the platform app, the screen's size
    // and the debug system's profiler.
    kiln::Kiln* renderer_platform() const override { return app; }
    std::optional<std::pair<double, double>> renderer_screen_size() const override;
    void renderer_profile_start(const std::string& section) override;
    void renderer_profile_end(const std::string& section) override;

private:
    bool relays_live() const { return inited && !shutting_down; }
    std::shared_ptr<EngineKeyEvent> key_event(int keycode, int scancode, bool repeat, const base::Dynamic& mod,
                                              double timestamp, int window_id, InteractState state) const;
    std::shared_ptr<EngineMouseEvent> mouse_event(int x, int y, int button, int xrel, int yrel, double timestamp,
                                                  int window_id, InteractState state, bool move_cursor);
    std::shared_ptr<EngineTouchEvent> touch_event(double x, double y, double dx, double dy, int touch_id,
                                                  double timestamp, InteractState state);
    std::shared_ptr<Parcel> startup_parcel_;
};

}  // namespace zoro
