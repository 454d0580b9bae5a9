#include "kiln/Kiln.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <system_error>
#include <thread>
#include <utility>

#include "base/Json.h"
#include "base/Numbers.h"
#include "kiln/App.h"
#include "kiln/Core.h"
#include "kiln/Timer.h"
#include "kiln/assets/Assets.h"
#include "kiln/audio/Audio.h"
#include "kiln/common/Debug.h"
#include "kiln/common/Error.h"
#include "kiln/common/Log.h"
#include "kiln/input/Input.h"
#include "kiln/io/IO.h"
#include "kiln/io/module/IO.h"
#include "kiln/window/Windowing.h"
#include "kiln/window/native/Window.h"

namespace kiln {

using api::Promise;
using api::PromisePtr;
using api::Reaction;
using api::Value;
using base::Dynamic;
using types::Error;

const base::Reflection& Kiln::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("kiln.Kiln", &base::Object::static_reflection());
        r.field("host", &Kiln::host)
            .field("config", &Kiln::config)
            .field("kiln_config", &Kiln::kiln_config)
            .custom(
                "freeze", [](const base::Object& o) { return Dynamic(static_cast<const Kiln&>(o).freeze); },
                [](base::Object& o, const Dynamic& v) { static_cast<Kiln&>(o).set_freeze(v.as_bool()); })
            .field("io", &Kiln::io)
            .field("input", &Kiln::input)
            .field("assets", &Kiln::assets)
            .field("audio", &Kiln::audio)
            .field("windowing", &Kiln::windowing)
            .field("platform", &Kiln::platform)
            .field("shutting_down", &Kiln::shutting_down)
            .field("has_shutdown", &Kiln::has_shutdown)
            .field("window", &Kiln::window)
            .field("was_ready", &Kiln::was_ready)
            .field("is_ready", &Kiln::is_ready)
            .property("time", &Kiln::get_time)
            .property("uniqueid", &Kiln::get_uniqueid);
        return r;
    }();
    return r;
}

Kiln::Kiln() {
    core = std::make_shared<core::native::Core>(this);
    next_queue.clear();
}

Kiln::~Kiln() {
    if (core && core->app == this) core->app = nullptr;
}

void Kiln::init(const Dynamic& start_record, std::shared_ptr<App> app_host) {
    api::assert_not_null(app_host, "host");
    kiln_config = start_record.is_map() ? start_record : Dynamic::map();
    if (kiln_config.get("app_package").is_nothing()) kiln_config.set("app_package", default_app_package);
    config = default_config();
    host = std::move(app_host);
    host->app = this;
    try {
        core->init(native::EventCallback([this](const Dynamic& event) { on_event(event); },
                                         [this](const native::InputRecord& record) { on_input(record); }));
    } catch (...) {
        // The error ends the process without a shutdown: a device left open
        // makes the audio library complain at exit. Whatever goes wrong in
        // letting it go, the error that is on its way counts.
        if (audio && !shutting_down) {
            try {
                audio->destroy();
            } catch (...) {}
        }
        throw;
    }
}

void Kiln::dispatch_system_event(const Dynamic& event) { on_event(event); }

void Kiln::hand_out(const Dynamic& event) {
    if (!is_ready) return;
    // Destroyed systems hear nothing more; the host still sees the rest of
    // the pass and the shutdown record.
    if (!shutting_down) {
        io->module->on_event(event);
        audio->on_event(event);
        windowing->on_event(event);
        input->on_event(event);
    }
    host->onevent(event);
}

void Kiln::on_input(const native::InputRecord& record) {
    if (!is_ready) return;
    // The io and audio systems pass over every record and the windowing
    // system over all but window records, so an input record has nothing to
    // tell them.
    if (!shutting_down) input->on_input(record);
    if (host->reads_input_records()) host->onevent(native::input_envelope(record));
}

void Kiln::on_event(const Dynamic& event) {
    hand_out(event);
    switch (event.get_int("type", sysevent::unknown)) {
        case sysevent::init: on_kiln_init(); break;
        case sysevent::ready: on_kiln_ready(); break;
        case sysevent::update: on_kiln_update(); break;
        case sysevent::quit:
        case sysevent::app_terminating: shutdown(); break;
        default: break;
    }
}

void Kiln::on_kiln_init() { host->on_internal_init(); }

void Kiln::on_kiln_ready() {
    if (was_ready) throw Error::error("firing ready event more than once is invalid usage");
    io = std::make_shared<system::io::IO>(this);
    input = std::make_shared<system::input::Input>(this);
    audio = std::make_shared<system::audio::Audio>(this);
    assets = std::make_shared<system::assets::Assets>(this);
    windowing = std::make_shared<system::window::Windowing>(this);
    was_ready = true;
    setup_app_path();

    const Reaction unrecoverable = [](const Value& err) {
        throw Error::init("kiln / cannot recover from error: " + api::text_of(err));
    };
    setup_default_assets()->then(
        [this, unrecoverable](const Value&) {
            setup_configs()->then(
                [this](const Value&) {
                    setup_default_window();
                    next([this] { on_ready(); });
                },
                unrecoverable);
        },
        unrecoverable);

    // With every start-up file at hand the whole chain, and the host's ready,
    // completes here, before the first update record.
    api::Promises::step();
    while (!next_queue.empty()) cycle_next_queue();
}

void Kiln::on_ready() {
    is_ready = true;
    host->ready();
}

void Kiln::setup_app_path() {
    const std::string path = io->module->app_path();
    io->module->app_path_prefs();
    if (path.empty()) return;  // the native side knows no base directory
    std::error_code ec;
    std::filesystem::current_path(path, ec);
    if (ec) kiln_log(1, "/ kiln / cannot make %s the working directory : %s\n", path.c_str(), ec.message().c_str());
}

PromisePtr Kiln::setup_default_assets() {
    return Promise::create([this](const Reaction& resolve, const Reaction& reject) {
        if (kiln_config.get_bool("config_custom_assets", false)) {
            resolve(nullptr);
            return;
        }
        const Dynamic path = kiln_config.get("config_assets_path");
        if (path.is_string()) assets->manifest_path = path.as_string();
        // An asset list that cannot be read is an error of its own: starting
        // without the assets it names only fails later, further from the cause.
        default_asset_list()->then(
            [this, resolve](const Value& list) {
                assets->list.clear();
                for (const Dynamic& item : list.as_array()) assets->list.push_back(item.to_string());
                resolve(nullptr);
            },
            reject);
    });
}

PromisePtr Kiln::default_asset_list() {
    return Promise::create([this](const Reaction& resolve, const Reaction& reject) {
        const std::string path = assets->root + assets->manifest_path;
        io->data_flow(path, system::assets::AssetJSON::processor, nullptr)
            ->then(
                [path, resolve, reject](const Value& json) {
                    if (!json.is_array()) {
                        reject(api::error_value(Error::error("asset list " + path + " is not a JSON array")));
                        return;
                    }
                    base::Array texts;
                    for (const Dynamic& item : json.as_array()) texts.emplace_back(item.to_string());
                    resolve(Dynamic(std::move(texts)));
                },
                [path, reject](const Value& err) {
                    // The parser's words name no file: the player would not know which to mend.
                    const Error* e = api::error_of(err);
                    if (e && e->kind() == types::ErrorKind::parse)
                        reject(api::error_value(
                            Error::error("asset list " + path + " does not read as JSON: " + api::text_of(err))));
                    else
                        reject(err);
                });
    });
}

PromisePtr Kiln::setup_configs() {
    return Promise::create([this](const Reaction& resolve, const Reaction&) {
        if (kiln_config.get_bool("config_custom_runtime", false)) {
            setup_host_config();
            resolve(nullptr);
            return;
        }
        default_runtime_config()->then(
            [this, resolve](const Value& runtime) {
                config.set("runtime", runtime.is_absent() ? Dynamic(nullptr) : runtime);
                setup_host_config();
                resolve(nullptr);
            },
            [](const Value& err) {
                throw Error::init("config / failed / default runtime config failed to parse as JSON. cannot recover. " +
                                  api::text_of(err));
            });
    });
}

PromisePtr Kiln::default_runtime_config() {
    return Promise::create([this](const Reaction& resolve, const Reaction& reject) {
        const std::string path = kiln_config.get_string("config_runtime_path", "config.json");
        io->data_flow(path, system::assets::AssetJSON::processor, nullptr)
            ->then(resolve, [resolve, reject](const Value& err) {
                // A file that is there but is not JSON is fatal; one that
                // cannot be read just leaves the runtime configuration out.
                const Error* e = api::error_of(err);
                if (e && e->kind() == types::ErrorKind::parse)
                    reject(err);
                else
                    resolve(nullptr);
            });
    });
}

void Kiln::setup_host_config() { config = host->config(config); }

namespace {

// What the runtime configuration file set of the step a window failed at
// (its "window" record for the window, its "opengl" record for the GL
// context), as "config.json sets window.width 20000, window.height 600":
// the keys a player mends. "" when the file set none of them.
std::string runtime_settings(const Dynamic& runtime, const std::string& path, kiln::window::CreationStep step) {
    using kiln::window::CreationStep;
    const char* group = step == CreationStep::window ? "window" : step == CreationStep::context ? "opengl" : nullptr;
    if (!group || !runtime.is_map()) return "";
    const Dynamic record = runtime.get(group);
    if (!record.is_map()) return "";
    std::string listed;
    for (const auto& [key, value] : record.as_map()) {
        listed += listed.empty() ? "" : ", ";
        listed += std::string(group) + "." + key + " " + base::json::stringify(value);
    }
    return listed.empty() ? "" : path + " sets " + listed;
}

}  // namespace

void Kiln::setup_default_window() {
    const Dynamic has_window = config.get("has_window");
    if (!has_window.is_bool() || !has_window.as_bool()) return;
    window = windowing->create(config.get("window"));
    if (!window || window->handle == 0) {
        // The native side's reason, where it knows one: a player reads this
        // line in the message box and nowhere else.
        std::string text = "requested default window cannot be created. cannot continue";
        std::string why = kiln::window::creation_failure();
        const std::string settings =
            runtime_settings(config.get("runtime"), kiln_config.get_string("config_runtime_path", "config.json"),
                             kiln::window::creation_failure_step());
        if (!why.empty() && !settings.empty()) why += "; " + settings;
        if (!why.empty()) text += " (" + why + ")";
        throw Error::windowing(text);
    }
}

void Kiln::on_kiln_update() {
    const bool woken_for_timer = std::exchange(woken_for_timer_, false);
    if (freeze || shutting_down) return;
    api::Timer::update();
    api::Promises::step();
    cycle_next_queue();
    // A deferred call may have shut the platform down.
    if (!is_ready || shutting_down) return;
    // Woken for a timer, with the host not due yet and nothing queued: the
    // frame update and render wait for the pass the host is due at, which
    // comes before anything the timers changed can be drawn. Otherwise a
    // repeating timer out of step with the renders (the physics step's runs
    // all the time) brings a second frame update into every frame.
    const bool for_timer_only =
        woken_for_timer && next_queue.empty() && api::Promises::calls.empty() && get_timestamp() < host->next_due();
    if (!for_timer_only) {
        host->on_internal_update();
        if (shutting_down) return;
        host->on_internal_render();
    }
    idle();
}

void Kiln::idle() {
    if (!next_queue.empty() || !api::Promises::calls.empty() || shutting_down) {
        std::this_thread::yield();
        return;
    }
    const double host_due = host->next_due();
    double due = host_due;
    for (const auto& timer : api::Timer::running_timers)
        if (timer->running && timer->wakes) due = std::min(due, timer->fire_at);
    if (std::isfinite(due) && due > get_timestamp()) {
        woken_for_timer_ = due < host_due;
        core->idle_until(due);
        // What comes in meanwhile is read by the frame's pass, before its
        // update, as it would be by the timer's.
        if (woken_for_timer_) core->events_wait_until(host_due);
    } else {
        std::this_thread::yield();
    }
}

void Kiln::cycle_next_queue() {
    // Calls queued while this turn runs wait for the next one.
    std::size_t count = next_queue.size();
    while (count-- > 0 && !next_queue.empty()) {
        std::function<void()> f = std::move(next_queue.front());
        next_queue.pop_front();
        f();
    }
}

void Kiln::do_internal_update(double dt) {
    if (!was_ready || shutting_down) return;
    io->module->update();
    input->update();
    audio->update();
    host->update(dt);
}

void Kiln::render() {
    if (windowing && !shutting_down) windowing->update();
}

void Kiln::shutdown() {
    // Once only: a quit record and a queued shutdown request may meet in one
    // pass, and the host tears itself down only once.
    if (shutting_down) return;
    shutting_down = true;
    if (host) host->ondestroy();
    if (io) io->module->destroy();
    if (audio) audio->destroy();
    if (input) input->destroy();
    if (windowing) windowing->destroy();
    core->shutdown();
    has_shutdown = true;
}

Dynamic Kiln::default_config() {
    return Dynamic::map({
        {"has_window", true},
        {"runtime", Dynamic::map()},
        {"window", default_window_config()},
        {"render", default_render_config()},
        {"web",
         Dynamic::map({
             {"no_context_menu", true},
             // left, right, up, down, backspace, tab, delete
             {"prevent_default_keys", Dynamic::array({1073741904, 1073741903, 1073741906, 1073741905, 8, 9, 127})},
             {"prevent_default_mouse_wheel", true},
             {"true_fullscreen", false},
         })},
        {"native", Dynamic::map({{"audio_buffer_length", 176400}, {"audio_buffer_count", 4}})},
    });
}

Dynamic Kiln::default_render_config() {
    return Dynamic::map({
        {"depth", false},
        {"stencil", false},
        {"antialiasing", 0},
        {"red_bits", 8},
        {"green_bits", 8},
        {"blue_bits", 8},
        {"alpha_bits", 8},
        {"depth_bits", 0},
        {"stencil_bits", 0},
        {"opengl", Dynamic::map({{"minor", 0}, {"major", 0}, {"profile", 0}})},
    });
}

Dynamic Kiln::default_window_config() {
    // 0x1FFF0000: SDL's undefined window position, so the windowing library places it.
    return Dynamic::map({
        {"fullscreen_desktop", true},
        {"fullscreen", false},
        {"borderless", false},
        {"resizable", true},
        {"x", 536805376},
        {"y", 536805376},
        {"width", 960},
        {"height", 640},
        {"title", "kiln app"},
    });
}

bool Kiln::set_freeze(bool value) {
    freeze = value;
    if (audio && !shutting_down) {
        if (value)
            audio->suspend();
        else
            audio->resume();
    }
    return freeze;
}

double Kiln::get_time() const { return get_timestamp(); }

std::string Kiln::get_uniqueid() const { return make_uniqueid(nullptr); }

std::string Kiln::make_uniqueid(const Dynamic& value) const {
    std::uint64_t n = 0;
    if (value.is_nothing()) {
        static std::mt19937 random{std::random_device{}()};
        n = std::uniform_int_distribution<std::uint64_t>(0, 2147483646)(random);
    } else {
        const std::int64_t v = value.is_float() ? base::to_int64(value.as_float()) : value.as_int();
        // A negative number is taken by its magnitude; its digits would not be base-62 ones.
        n = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    }
    std::string digits;
    do {
        const int r = static_cast<int>(n % 62);
        const int code = r < 10 ? '0' + r : (r + 55 <= 'Z' ? r + 55 : r + 61);
        digits.insert(digits.begin(), static_cast<char>(code));
        n /= 62;
    } while (n > 0);
    return digits;
}

std::string Kiln::type_name(const Dynamic& value) const {
    if (value.is_object() && value.as_object()) return value.as_object()->class_name();
    return base::type_name(value.type());
}

void Kiln::next(std::function<void()> fn) {
    if (fn) next_queue.push_back(std::move(fn));
}

double Kiln::get_timestamp() { return core ? core->timestamp() : 0; }

}  // namespace kiln
