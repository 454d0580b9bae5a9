#include "game/Main.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <stdexcept>

#include "base/Json.h"
#include "base/Numbers.h"
#include "game/ArticleManager.h"
#include "game/ContentCheck.h"
#include "game/DialogManager.h"
#include "game/GlobalVars.h"
#include "game/JournalistManager.h"
#include "game/LetterManager.h"
#include "game/MouseEventHandler.h"
#include "game/Packer.h"
#include "game/ParcelManager.h"
#include "game/Sounds.h"
#include "game/components/MouseEvents.h"
#include "game/components/ReturnToOriginDrop.h"
#include "game/importers/Table.h"
#include "game/screenstates/CoffeeState.h"
#include "game/screenstates/DeskState.h"
#include "game/screenstates/EndState.h"
#include "game/screenstates/IntroState.h"
#include "game/screenstates/LoadingState.h"
#include "game/screenstates/MenuState.h"
#include "game/screenstates/SplashState.h"
#include "game/screenstates/TestState.h"
#include "game/unreached/DistributionState.h"
#include "game/utility/Resolution.h"
#include "kiln/Kiln.h"
#include "kiln/Runtime.h"
#include "kiln/input/Keys.h"
#include "kiln/window/Windowing.h"
#include "prism/Color.h"
#include "prism/Renderer.h"
#include "ui/Hooks.h"
#include "ui/SpriteButton.h"
#include "zoro/Core.h"
#include "zoro/Screen.h"
#include "zoro/States.h"
#include "zoro/Zoro.h"
#include "zoro_support/Parcel.h"
#include "zoro_support/resource/TextResource.h"

namespace game {

using base::Dynamic;

const base::Reflection& Main::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("Main", &zoro::Game::static_reflection());
        r.field("m_screenStates", &Main::m_screenStates);
        return r;
    }();
    return r;
}

namespace {

template <class S>
std::shared_ptr<zoro::State> screen(const Dynamic& options) {
    return std::make_shared<S>(options);
}

}  // namespace

const std::vector<Main::Screen>& Main::screens() {
    // Each screen plugs in here with its factory.
    static const std::vector<Screen> table = {
        {"DeskState", screen<screenstates::DeskState>},
        {"MenuState", screen<screenstates::MenuState>},
        {"DistributionState", screen<screenstates::DistributionState>},
        {"LoadingState", screen<screenstates::LoadingState>},
        {"CoffeeState", screen<screenstates::CoffeeState>},
        {"TestState", screen<screenstates::TestState>},
        {"EndState", screen<screenstates::EndState>},
        {"IntroState", screen<screenstates::IntroState>},
        {"SplashState", screen<screenstates::SplashState>},
    };
    return table;
}

namespace {

// The toolkit sits below the game and cannot reach its resolution mapping,
// its sounds or its mouse router itself: the game hands them over here.
void install_toolkit_hooks() {
    ui::Hooks& hooks = ui::hooks();
    hooks.resolution_ratio = [] {
        const auto ratio = utility::Resolution::get_ratio();
        return ratio ? prism::Vector(ratio->x, ratio->y) : prism::Vector(1, 1);
    };
    hooks.percentage_to_pos = [](double px, double py) {
        const auto pos = utility::Resolution::PercentageToPos(px, py);
        return pos ? prism::Vector(pos->x, pos->y) : prism::Vector();
    };
    hooks.play_sound = [](const std::string& event) { Sounds::Play(event); };
    // A sprite button is a target of the mouse router, and a desk object
    // dropped on it goes back where it came from.
    ui::SpriteButton::attach_router_components = [](ui::SpriteButton& button) {
        button.add(std::make_shared<components::MouseEvents>());
        button.add(std::make_shared<components::ReturnToOriginDrop>());
    };
}

std::shared_ptr<utility::Resolution> set_resolution(double w, double h) {
    utility::Resolution::initialize(std::make_shared<prism::Vector>(Main::DESIGN_WIDTH, Main::DESIGN_HEIGHT),
                                    std::make_shared<prism::Vector>(w, h));
    return utility::Resolution::instance();
}

// A runtime value as a whole number: true counts as 1, false as 0.
int whole(const Dynamic& v) {
    if (v.is_bool()) return v.as_bool() ? 1 : 0;
    return v.is_number() ? base::to_int(v.as_float()) : 0;
}

// A window size the runtime configuration gives: a positive whole number. Any
// other value would open a window of one pixel, or none; it is an error that
// names the key. So is a size below the design size the screens are laid out
// for (`least`): their texts and buttons would not fit.
void copy_window_size(const Dynamic& from, const char* key, int least, Dynamic to) {
    if (!from.has(key)) return;
    const Dynamic v = from.get(key);
    const double d = v.is_number() && !v.is_bool() ? v.as_float() : 0;
    if (!(d >= 1 && d <= std::numeric_limits<int>::max() && d == std::floor(d)))
        throw std::runtime_error(std::string("config.json: window.") + key +
                                 " must be a positive whole number of pixels, not " + base::json::stringify(v));
    if (d < least)
        throw std::runtime_error(std::string("config.json: window.") + key + " must be at least " +
                                 std::to_string(least) + " pixels (the design size is " +
                                 std::to_string(Main::DESIGN_WIDTH) + "x" + std::to_string(Main::DESIGN_HEIGHT) +
                                 "), not " + base::json::stringify(v));
    to.set(key, static_cast<int>(d));
}

// A part of the OpenGL version the runtime configuration asks for, truncated
// to a whole number. A value that is no number, negative or beyond any
// version would reach the driver clamped or wrapped ("OpenGL 2147483647.1");
// it is an error that names the key.
void copy_gl_version(const Dynamic& from, const char* key, Dynamic to) {
    if (!from.has(key)) return;
    const Dynamic v = from.get(key);
    constexpr double beyond = 100;
    const double d = v.is_number() && !v.is_bool() ? v.as_float() : -1;
    if (!(d >= 0 && d < beyond))
        throw std::runtime_error(std::string("config.json: opengl.") + key +
                                 " must be a number from 0 up to (not including) " +
                                 std::to_string(static_cast<int>(beyond)) + ", not " + base::json::stringify(v));
    to.set(key, static_cast<int>(d));
}

void copy_flag(const Dynamic& from, const char* key, Dynamic to) {
    if (from.has(key)) to.set(key, whole(from.get(key)) == 1);
}

}  // namespace

Dynamic Main::config(Dynamic config) {
    const Dynamic runtime = config.get("runtime");
    const Dynamic window = runtime.get("window");
    if (window.is_map()) {
        Dynamic target = config.get("window");
        copy_window_size(window, "width", Main::DESIGN_WIDTH, target);
        copy_window_size(window, "height", Main::DESIGN_HEIGHT, target);
        copy_flag(window, "fullscreen", target);
        copy_flag(window, "borderless", target);
        copy_flag(window, "resizable", target);
        // Only the member's presence counts; tween durations keep their scale.
        if (window.has("tween_scale")) GlobalVars::TWEEN_SCALE = 1.0;
    }
    if (driver) driver->configured();
    const Dynamic opengl = runtime.get("opengl");
    if (opengl.is_map()) {
        Dynamic target = config.get("render").get("opengl");
        copy_gl_version(opengl, "major", target);
        copy_gl_version(opengl, "minor", target);
        const Dynamic profile = opengl.get("profile");
        if (profile.is_string() && profile.as_string() == "compatibility") target.set("profile", 0);
        if (profile.is_string() && profile.as_string() == "core") target.set("profile", 1);
    }
    config.get("window").set("title", TITLE);
    Dynamic preload = config.get("preload");
    if (!preload.get("bytes").is_array()) preload.set("bytes", Dynamic::array());
    preload.get("bytes").push(Dynamic::map({{"id", CONTAINER}}));
    return config;
}

Main::~Main() {
    if (m_screenStates) m_screenStates->destroy();
}

void Main::ready() {
    const double began = kiln::Kiln::get_timestamp();
    if (const auto& renderer = zoro::Zoro::renderer)
        renderer->clear_color = std::make_shared<prism::Color>(25.0 / 255, 22.0 / 255, 15.0 / 255, 1);
    const auto screen = zoro::Zoro::screen();
    set_resolution(screen ? screen->get_w() : 0, screen ? screen->get_h() : 0);

    install_toolkit_hooks();
    // A large container takes a while to inflate; a quit asked for meanwhile
    // ends the run (the loop's next pass hears it) instead of waiting.
    Packer::interrupted = [] { return kiln_quit_requested(); };
    try {
        ParcelManager::LoadAssetPack();
    } catch (const Packer::Interrupted& e) {
        std::cerr << "Main: " << e.what() << "; ending the run" << std::endl;
        return;
    }
    // The content readers find their tables among the unpacked texts.
    importers::TableText::setFinder([](const std::string& id) -> std::optional<std::string> {
        const auto text = ParcelManager::findText(id);
        return text ? text->text() : std::nullopt;
    });
    ContentCheck::Run();

    m_screenStates = std::make_shared<zoro::States>();
    const Dynamic options = Dynamic::map({{"machine", Dynamic(m_screenStates)}});
    for (const Screen& screen_entry : screens()) {
        if (!screen_entry.create) {
            std::cerr << "Main: the screen " << screen_entry.name << " is not built yet" << std::endl;
            continue;
        }
        m_screenStates->add(screen_entry.create(options));
    }
    // The splash's parcel waits its start delay from the start of this set-up,
    // which unpacking and checking the container have spent part of, rather
    // than after it.
    const auto parcel = ParcelManager::SPLASH_BUNDLE->parcel;
    const double delay = parcel->load_start_delay;
    parcel->load_start_delay = std::max(0.0, delay - (kiln::Kiln::get_timestamp() - began));
    m_screenStates->set("LoadingState", Dynamic::map({{"to_load", "SplashState"},
                                                      {"bundle", Dynamic(ParcelManager::SPLASH_BUNDLE)},
                                                      {"show_load", false}}));
    parcel->load_start_delay = delay;
    if (driver) driver->started(m_screenStates);
}

// The mouse router receives the frame update and the mouse hooks; a driver sees the frame after it.
void Main::update(double dt) {
    // Once the splash has drawn its first frame, each frame does one piece of
    // what the start left for later (an image decoded meanwhile, or a sound).
    const auto& splash = ParcelManager::SPLASH_BUNDLE;
    if (splash && splash->loaded) {
        if (m_framesShown < 2) ++m_framesShown;
        if (m_framesShown == 2) ParcelManager::StepBackground();
    }
    MouseEventHandler::OnUpdate(dt);
    if (driver) driver->frame();
}
void Main::onmousedown(const zoro::EngineMouseEvent& event) { MouseEventHandler::OnMouseDown(event); }
void Main::onmouseup(const zoro::EngineMouseEvent& event) { MouseEventHandler::OnMouseUp(event); }
void Main::onmousemove(const zoro::EngineMouseEvent& event) { MouseEventHandler::OnMouseMove(event); }

void Main::onkeydown(const zoro::EngineKeyEvent& event) {
    if (event.keycode != kiln::system::input::Keycodes::enter) return;
    if (!event.mod.get_bool("alt", false)) return;
    kiln::Kiln* platform = zoro::Zoro::kiln();
    if (!platform || !platform->window) return;
    platform->window->set_fullscreen(!platform->window->get_fullscreen());
}

void Main::onkeyup(const zoro::EngineKeyEvent& /*event*/) {}

void Main::onwindowsized(const Dynamic& event) {
    const Dynamic size = event.get("event");
    set_resolution(size.get_float("x", 0), size.get_float("y", 0));
    if (!m_screenStates) return;
    for (const Screen& screen_entry : screens())
        if (const auto state = m_screenStates->get(screen_entry.name)) relayout(*state, event);
}

void Main::relayout(zoro::State& screen, const Dynamic& event) {
    if (auto* game_screen = dynamic_cast<screenstates::ScreenState*>(&screen)) game_screen->onWindowSized(event);
}

int Main::ar(int a, int b) {
    if (b == 0) return a;
    return ar(b, b == -1 ? 0 : a % b);  // the lowest int divided by -1 would overflow
}

}  // namespace game
