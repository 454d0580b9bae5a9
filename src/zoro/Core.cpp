/*
 * Carries the engine from the platform's first call through start-up and frames to teardown. In
 * start-up each step calls the next, with two waits in between, for the font page and for the
 * start-up parcel; a headless run has neither and passes from `ready` to the game in one call.
 * Three flags decide what may run: `inited` opens updates and rendering, `shutting_down` closes
 * rendering, and `has_shutdown` closes updates and keeps the teardown from running twice. The
 * systems are made in `init`, driven by `update` and `render`, and taken down in `ondestroy`.
 */
#include "zoro/Core.h"

#include "base/Numbers.h"
#include "kiln/Kiln.h"
#include "kiln/assets/Assets.h"
#include "kiln/assets/native/NativeAssets.h"
#include "kiln/common/Error.h"
#include "kiln/common/Promise.h"
#include "kiln/common/buffers/TypedArray.h"
#include "kiln/input/Keys.h"
#include "kiln/window/Windowing.h"
#include "prism/Camera.h"
#include "prism/Renderer.h"
#include "zoro/Audio.h"
#include "zoro/Camera.h"
#include "zoro/Compiled.h"
#include "zoro/Debug.h"
#include "zoro/Draw.h"
#include "zoro/Events.h"
#include "zoro/Game.h"
#include "zoro/IO.h"
#include "zoro/Input.h"
#include "zoro/Physics.h"
#include "zoro/Scene.h"
#include "zoro/Screen.h"
#include "zoro/Timer.h"
#include "zoro/Zoro.h"
#include "zoro_support/Log.h"
#include "zoro_support/Parcel.h"
#include "zoro_support/Resources.h"
#include "zoro_support/tween/animators/SimpleAnimator.h"
#include "zoro_support/utils/Utils.h"

namespace zoro {

using base::Dynamic;

namespace {
// The identity under which the tween engine's frame driver is bound.
const int tween_driver_key = 0;

// Gives a value that is sure to be a number, so the caller can read it as a float without checking
// first.
Dynamic number_or(const Dynamic& v, double fallback) { return v.is_number() ? v : Dynamic(fallback); }

// The compiled-in default font page, as the bytes the platform decodes.
kiln::api::buffers::ArrayBufferViewPtr default_page() {
    const std::string* page = compiled::text("default.png");
    if (!page) return nullptr;
    return kiln::api::buffers::Uint8Array::fromBytes(base::Bytes::of_string(*page)).view();
}
}  // namespace

const base::Reflection& Core::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("zoro.Core", &kiln::App::static_reflection());
        // Only configuration and state flags are listed here; the engine systems cannot be reached
        // by name through this table.
        r.field("appconfig", &Core::appconfig)
            .field("console_visible", &Core::console_visible)
            .field("headless", &Core::headless)
            .field("shutting_down", &Core::shutting_down)
            .field("has_shutdown", &Core::has_shutdown)
            .field("inited", &Core::inited)
            .field("init_config", &Core::init_config)
            .field("_touch_pos", &Core::_touch_pos);
        return r;
    }();
    return r;
}

Core::Core(std::shared_ptr<Game> game_object, Dynamic config)
    : game(std::move(game_object)), init_config(std::move(config)) {
    // Checked before the first use of `game`, and before any global is pointed at this core, so a
    // failed construction leaves none of them behind.
    if (!game) throw kiln::types::Error::error("game was null");
    game->app = this;
    emitter = std::make_shared<Emitter>();
    Zoro::core = this;
    Shared::app = this;
    utils::Utils::Host host;
    // These callbacks look at `resources` and `app` at each call, because neither needs to exist
    // yet: `resources` is made only in `init`. Until then they answer false or an empty list.
    host.resource_cached = [this](const std::string& id) { return resources && resources->has(id); };
    host.asset_ids = [this] { return app && app->assets ? app->assets->list : std::vector<std::string>{}; };
    host.timestamp = [] { return kiln::Kiln::get_timestamp(); };
    Zoro::utils = std::make_shared<utils::Utils>(std::move(host));

    // The tween engine steps on the engine's update event from its first
    // tween on, on the platform clock.
    tween::animators::SimpleAnimator::set_timestamp_source([] { return kiln::Kiln::get_timestamp(); });
    tween::animators::SimpleAnimator::connect_update_event([](tween::animators::SimpleAnimator::UpdateListener l) {
        Zoro::on(EngineEvent::update, EventHandler::keyed(&tween_driver_key, 1, [l](const Dynamic& dt) {
                     l(dt.is_number() ? dt.as_float() : 0);
                 }));
    });
}

Core::~Core() {
    // The back pointers are raw, so they must be cleared before the core is gone. Each is cleared
    // only if it still names this core; if a newer core has taken over the game or the globals,
    // its entries are left alone.
    if (game && game->app == this) game->app = nullptr;
    if (Zoro::core == this) Zoro::reset();
}

// ---------------------------------------------------------------------------
// Start-up

Dynamic Core::config(Dynamic config) {
    appconfig = config;
    Dynamic window = appconfig.get("window");
    // `window` has to refer to the map stored in the config, since the settings below are written
    // through it. Anything other than a map is replaced by an empty one.
    if (!window.is_map()) window = appconfig.set("window", Dynamic::map());
    const Dynamic wanted = init_config.get("window");
    // Only keys present in the construction settings override the platform's. With just a width of
    // 800 given, the width becomes 800 and the height stays as the platform had it.
    for (const char* key : {"width", "height", "fullscreen", "borderless", "resizable"}) {
        const Dynamic v = wanted.get(key);
        if (!v.is_absent()) window.set(key, v);
    }
    if (wanted.has("title")) window.set("title", wanted.get("title").to_string());
    // The empty lists are put in before the game's `config` runs, so the game can append to a kind
    // without creating it. A `preload` already in the incoming config is replaced.
    appconfig.set("preload", Dynamic::map({{"bytes", Dynamic::array()},
                                           {"texts", Dynamic::array()},
                                           {"jsons", Dynamic::array()},
                                           {"textures", Dynamic::array()},
                                           {"fonts", Dynamic::array()},
                                           {"shaders", Dynamic::array()},
                                           {"sounds", Dynamic::array()}}));
    // The game has the last word: it sees the merged settings, and what it returns becomes the
    // configuration from here on, so it must hand back a complete record and not just its changes.
    appconfig = game->config(appconfig);
    // The window comes next and takes the platform a while; the default font
    // page that ready will ask for is decoded meanwhile, on the side.
    const Dynamic has_window = appconfig.get("has_window");
    if (app && app->assets && has_window.is_bool() && has_window.as_bool())
        if (const kiln::api::buffers::ArrayBufferViewPtr page = default_page())
            app->assets->module->image_info_from_bytes_ahead("default.png", page);
    return appconfig;
}

void Core::ready() {
    const std::string* version = compiled::text("version");
    const std::string* build = compiled::text("build");
    Zoro::version = version ? *version : std::string();
    // The full build text is the version followed by the build suffix: "1.0.0-alpha.1" and
    // "+0000000000" give "1.0.0-alpha.1+0000000000". A missing text counts as empty.
    Zoro::build = Zoro::version + (build ? *build : std::string());
    // Decided once, here, before any system is made; the later steps rely on it to skip the
    // renderer, the camera, the console and the preload.
    headless = !app || !app->window;
    if (headless) {
        init(Dynamic());
        return;
    }
    // The default font page is decoded by the platform and settles on a
    // later promise step. A page that is missing or fails to decode leaves
    // the renderer without a default font.
    const kiln::api::buffers::ArrayBufferViewPtr page = default_page();
    const kiln::api::PromisePtr decoded = page && app->assets
                                              ? app->assets->image_from_bytes(std::string("default.png"), page)
                                              : kiln::api::Promise::reject(Dynamic("default.png is not compiled in"));
    // Success and failure both go on to `init`, a failure with an empty value, so a bad font page
    // does not stop the start-up.
    decoded->then([this](const Dynamic& image) { init(image); }, [this](const Dynamic&) { init(Dynamic()); });
}

void Core::init(const Dynamic& font_image) {
    // Systems are first all constructed, then initialised, and most are published only after that.
    // The factories are virtual, and a derived core's versions are reached because this runs well
    // after construction. The debug system comes first, as the renderer's profiling goes through
    // it.
    debug = make_debug();
    Zoro::debug = debug;
    io = make_io();
    Zoro::io = io;
    draw = make_draw();
    timer = make_timer();
    events = make_events();
    audio = make_audio();
    input = make_input();
    physics = make_physics();
    resources = make_resources();
    Zoro::resources = resources;
    kiln::system::window::Window* window = app ? app->window.get() : nullptr;
    if (!headless && window) {
        window->onevent = [this](const Dynamic& event) { window_event(event); };
        renderer = make_renderer(font_image);
        // Where the swap does not wait for the display, redrawing a frame
        // that did not change is most of an idle screen's cost.
        if (renderer) renderer->keep_unchanged_frames = true;
        Zoro::renderer = renderer;
    }
    // A missing or non-numeric size becomes 0, and without a window the screen is 0 by 0.
    const int w = window ? base::to_int(number_or(window->config.get("width"), 0).as_float()) : 0;
    const int h = window ? base::to_int(number_or(window->config.get("height"), 0).as_float()) : 0;
    // Made before the renderer's `init` below, because `renderer_screen_size` has no answer until
    // the screen exists.
    screen = make_screen(w, h);

    debug->init();
    io->init();
    timer->init();
    audio->init();
    input->init();
    if (renderer) renderer->init();
    physics->init();

    Zoro::audio = audio;
    Zoro::draw = draw;
    Zoro::events = events;
    Zoro::timer = timer;
    Zoro::input = input;
    if (!headless) {
        // Without a renderer camera the default camera has no view (it is never made up here).
        const Dynamic view = renderer && renderer->camera ? Dynamic(renderer->camera) : Dynamic::null();
        Zoro::camera = Entity::create<Camera>(Dynamic::map({{"name", "default camera"}, {"view", view}}));
    }
    Zoro::physics = physics;
    // The scene follows the camera, so that the default camera can be added to it as soon as it
    // exists. When headless the scene stays without one.
    scene = Scene::create("default scene");
    Zoro::scene = scene;
    if (!headless) {
        scene->add(Zoro::camera);
        debug->create_debug_console();
    }
    internal_pre_ready();
}

void Core::internal_pre_ready() {
    if (headless) {
        // Nothing is preloaded when headless, even if the game filled the lists; the game's
        // `ready` runs before this call returns.
        internal_ready(nullptr);
        return;
    }
    const Dynamic preload = appconfig.get("preload");
    Dynamic options = Dynamic::map({{"id", "default_parcel"}, {"system", resources}});
    // A kind the game has removed from `preload` is left out of the parcel's options.
    for (const char* kind : {"bytes", "texts", "jsons", "textures", "fonts", "shaders", "sounds"})
        if (preload.has(kind)) options.set(kind, preload.get(kind));
    startup_parcel_ = Parcel::create(options);
    // Both callbacks are in place before `load` is called, so an outcome that arrives early is not
    // lost. The member keeps the parcel alive while it loads.
    startup_parcel_->oncomplete = [this](const std::shared_ptr<Parcel>& parcel) { internal_ready(parcel); };
    startup_parcel_->onfailed = [](const Dynamic& failure) {
        // One plain line naming the file; the program cannot start without it.
        const Dynamic error = failure.get("error");
        const kiln::types::Error* platform_error = kiln::api::error_of(error);
        const std::string reason = platform_error ? platform_error->argument() : kiln::api::text_of(error);
        throw kiln::types::Error::error("the start-up file " + failure.get_string("id", "(unnamed)") +
                                        " cannot be loaded: " + reason);
    };
    startup_parcel_->load();
}

void Core::internal_ready(const std::shared_ptr<Parcel>& /*parcel*/) {
    if (app && app->window && !headless) {
        // Rendering is connected only now, after the preload, so the game's render hooks cannot
        // run before its resources are there.
        app->window->onrender = [this](kiln::system::window::Window& w) { render(w); };
        // Opens both sections so that the first `update` and the first `render`, which begin by
        // ending them, have something to end.
        debug->start(Tag::update, 50);
        debug->start(Tag::renderdt, 50);
    }
    // The game's `ready` comes before the init event, so handlers it binds there still receive
    // that event.
    game->ready();
    // The game may have asked for a shutdown in its `ready`. `inited` then stays false, and no
    // update or render gets past its guard.
    if (shutting_down) return;
    emit(EngineEvent::init);
    inited = true;
    physics->reset();
    // A platform without a loop would never call `update`, so the program ends once the game's
    // `ready` and the init event are done. A missing `has_loop` counts as false.
    if (!app || !app->kiln_config.get_bool("has_loop", false)) shutdown();
}

// ---------------------------------------------------------------------------
// Frames

void Core::update(double dt) {
    // This tests `has_shutdown` and not `shutting_down`, so updates may still run between a
    // shutdown request and the teardown, while rendering stops at the request.
    if (has_shutdown || !inited) return;
    // Ending and restarting the section at the same point measures the time from one update to the
    // next, not the work inside one.
    debug->end(Tag::update);
    debug->start(Tag::update);
    // The systems advance before the update event, and the game's own `update` comes last, so both
    // handlers and game see this frame's timers and input. The debug system is processed after
    // that, once the inner sections are closed.
    timer->process();
    input->process();
    audio->process();
    events->process();
    physics->process();
    debug->start(Tag::updates);
    emit(EngineEvent::update, dt);
    debug->end(Tag::updates);
    debug->start(Tag::game_update);
    game->update(dt);
    debug->end(Tag::game_update);
    debug->process();
}

void Core::render(kiln::system::window::Window& window) {
    if (shutting_down || !inited) return;
    debug->end(Tag::renderdt);
    debug->start(Tag::renderdt);
    if (headless) return;
    debug->start(Tag::render);
    emit(EngineEvent::prerender);
    game->onprerender();
    emit(EngineEvent::render);
    game->onrender();
    // The renderer draws after the prerender and render hooks, so geometry changed there is in
    // this frame; postrender runs once it is done. `keep_frame` is written on each pass, so one
    // unchanged frame does not mark the next as unchanged too.
    if (renderer) {
        renderer->process();
        window.keep_frame = renderer->frame_kept;
    }
    emit(EngineEvent::postrender);
    game->onpostrender();
    debug->end(Tag::render);
}

void Core::onevent(const Dynamic& event) {
    // Events that arrive before start-up has finished are dropped, not stored for later.
    if (inited) game->onevent(event);
}

bool Core::reads_input_records() const { return game->reads_input_records; }

// ---------------------------------------------------------------------------
// Shutdown

void Core::shutdown() {
    // The flag is set at once, so rendering and the relays stop in this same turn; only the
    // teardown waits.
    shutting_down = true;
    // The platform pointer is copied so that the deferred call does not depend on this core.
    kiln::Kiln* platform = app;
    kiln::Kiln::next([platform] {
        if (platform) platform->shutdown();
    });
}

void Core::ondestroy() {
    if (has_shutdown) return;
    shutting_down = true;
    // The game goes first, while the systems it may want to use still exist. The destroy event
    // follows for the same reason and must precede the release of the emitter, after which `emit`
    // does nothing.
    game->ondestroy();
    emit(EngineEvent::destroy);
    if (renderer) renderer->destroy();
    // Systems are absent when the platform shuts down before the engine's start-up reached them.
    if (physics) physics->destroy();
    if (input) input->destroy();
    if (audio) audio->destroy();
    if (timer) timer->destroy();
    if (events) events->destroy();
    if (debug) debug->destroy();
    // The pointers are dropped only after each system's `destroy` has run, so one system's
    // teardown can still reach another through the core.
    emitter.reset();
    debug.reset();
    audio.reset();
    input.reset();
    events.reset();
    timer.reset();
    Zoro::utils.reset();
    has_shutdown = true;
}

// ---------------------------------------------------------------------------
// The emitter

void Core::on(int event, const EventHandler& handler, const SourcePos& pos) {
    if (emitter) emitter->on(event, handler, pos);
}

bool Core::off(int event, const EventHandler& handler) { return emitter ? emitter->off(event, handler) : false; }

void Core::emit(int event, const Dynamic& data) {
    // Held for the emit: a handler may end the engine meanwhile.
    if (std::shared_ptr<Emitter> e = emitter) e->emit(event, data);
}

void Core::show_console(bool show) {
    // The wish is recorded even when there is no debug system to show the console.
    console_visible = show;
    if (debug) debug->show_console(show);
}

// ---------------------------------------------------------------------------
// Factories

std::shared_ptr<Debug> Core::make_debug() { return std::make_shared<Debug>(this); }
std::shared_ptr<IO> Core::make_io() { return std::make_shared<IO>(this); }
std::shared_ptr<Draw> Core::make_draw() { return std::make_shared<Draw>(this); }
std::shared_ptr<Timer> Core::make_timer() { return std::make_shared<Timer>(this); }
std::shared_ptr<Events> Core::make_events() { return std::make_shared<Events>(); }
std::shared_ptr<Audio> Core::make_audio() { return std::make_shared<Audio>(this); }
std::shared_ptr<Input> Core::make_input() { return std::make_shared<Input>(this); }
std::shared_ptr<Physics> Core::make_physics() { return std::make_shared<Physics>(this); }
std::shared_ptr<Resources> Core::make_resources() { return std::make_shared<Resources>(); }
std::shared_ptr<prism::Renderer> Core::make_renderer(const Dynamic& font_image) {
    return std::make_shared<prism::Renderer>(this, font_image);
}
std::optional<std::pair<double, double>> Core::renderer_screen_size() const {
    // The renderer is constructed before the screen, so it has to cope with no size during that
    // time.
    if (!screen) return std::nullopt;
    return std::pair<double, double>(screen->width, screen->height);
}
// The facade's debug system, which a test may set without a core's init.
void Core::renderer_profile_start(const std::string& section) {
    if (Zoro::debug) Zoro::debug->start(section);
}
void Core::renderer_profile_end(const std::string& section) {
    if (Zoro::debug) Zoro::debug->end(section);
}
std::shared_ptr<Screen> Core::make_screen(int w, int h) {
    // The cursor reaches the platform through the core, looked up at each
    // call: the default window is the one shown at that moment, and a core
    // without a platform (or the platform without a window) moves nothing.
    Cursor::Device device;
    // Warp and grab act on the one window, whereas visibility and lock go to the windowing system.
    // The callbacks hold this core by raw pointer and must not be called after it is gone.
    device.warp = [this](int x, int y) {
        if (app && app->window) app->window->set_cursor_position(x, y);
    };
    device.show = [this](bool v) {
        if (app && app->windowing) app->windowing->enable_cursor(v);
    };
    device.lock = [this](bool v) {
        if (app && app->windowing) app->windowing->enable_cursor_lock(v);
    };
    device.grab = [this](bool v) {
        if (app && app->window) app->window->set_grab(v);
    };
    return std::make_shared<Screen>(this, w, h, std::move(device));
}

}  // namespace zoro
