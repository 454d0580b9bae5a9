#pragma once
// The shell's screens over a headless engine with stepped time: the shell rig
// (resource cache and a renderer over the recording GL fake), a 960 by 540
// screen, a default scene, the resolution mapping for that window, the tween
// driver on the test's clock, and a machine of screens in which stand-in
// target screens record what they are entered with. A recording engine
// audio hears the game's sounds.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ShellSupport.h"
#include "base/Json.h"
#include "game/GameRandom.h"
#include "game/GlobalVars.h"
#include "game/Jukebox.h"
#include "game/MouseEventHandler.h"
#include "game/Profile.h"
#include "game/Sounds.h"
#include "game/importers/Table.h"
#include "game/screenstates/ScreenState.h"
#include "game/utility/Resolution.h"
#include "prism/Color.h"
#include "zoro/Audio.h"
#include "zoro/Scene.h"
#include "zoro/Screen.h"
#include "zoro/Sprite.h"
#include "zoro/States.h"
#include "zoro_support/tween/Animate.h"
#include "zoro_support/tween/animators/SimpleAnimator.h"

namespace screentest {

using base::Dynamic;
using Log = std::vector<std::string>;

// A screen that only records its entries and departures.
struct Target : game::screenstates::ScreenState {
    Log& log;
    Target(Log& l, const std::string& name) : ScreenState(Dynamic::map({{"name", name}})), log(l) {}
    void onenter(const Dynamic& data) override {
        log.push_back(name + " enter " + (data.is_nothing() ? "nothing" : base::json::stringify(data)));
    }
};

// Remembers the sounds played and the volumes set.
struct RecordingAudio : zoro::Audio {
    RecordingAudio() : zoro::Audio(nullptr) {}
    Log played;
    void play(const std::string& sound) override { played.push_back(sound); }
    void stop(const std::string& sound) override { played.push_back("stop " + sound); }
    double volume(const std::string& sound, std::optional<double> v) override {
        if (v) played.push_back("volume " + sound + " " + Dynamic(*v).to_string());
        return v.value_or(1);
    }
    void on(const std::string&, const std::string&, const SoundHandler&) override {}
};

// A frame of the array form of an atlas.
inline Dynamic atlas_frame(const std::string& name, int x, int w, int h) {
    const std::string s = std::to_string(w), t = std::to_string(h);
    return base::json::parse(R"({"filename": ")" + name + R"(.png", "frame": {"x": )" + std::to_string(x) +
                             R"(, "y": 0, "w": )" + s + R"(, "h": )" + t + R"(}, "rotated": false, "trimmed": false,
        "spriteSourceSize": {"x": 0, "y": 0, "w": )" +
                             s + R"(, "h": )" + t + R"(}, "sourceSize": {"w": )" + s + R"(, "h": )" + t + "}}");
}

struct FrameSpec {
    std::string name;
    int w, h;
};

struct ScreenFixture : ::testing::Test {
    using Driver = zoro::tween::animators::SimpleAnimator;

    shelltest::Shell shell;
    std::shared_ptr<zoro::Scene> scene;
    std::shared_ptr<zoro::States> machine = std::make_shared<zoro::States>();
    std::shared_ptr<RecordingAudio> player = std::make_shared<RecordingAudio>();
    Log log;
    std::map<std::string, std::string> tables;
    static inline double now = 0;

    void SetUp() override {
        shell.engine.core->screen = std::make_shared<zoro::Screen>(shell.engine.core.get(), 960, 540);
        scene = zoro::Scene::create("screens");
        zoro::Zoro::scene = scene;
        scene->init();
        resize(960, 540);
        Driver::set_timestamp_source([] { return now; });
        zoro::tween::Animate::reset();
        Driver::on_internal_update(0);
        restoreGame();
        zoro::Zoro::audio = player;
        game::ParcelManager::InitBundles();
        // The content tables, by id; the sound events the screens play are there.
        tables[Sounds::TABLE] = "Event;Sound;Volume\nhover_button;hover;1\npress_button;press;1\n";
        importers::TableText::setFinder([this](const std::string& id) -> std::optional<std::string> {
            const auto it = tables.find(id);
            if (it == tables.end()) return std::nullopt;
            return it->second;
        });
    }
    void TearDown() override {
        machine->destroy();
        scene->destroy();
        zoro::Zoro::scene.reset();
        zoro::tween::Animate::reset();
        Driver::on_internal_update(0);
        Driver::set_timestamp_source(nullptr);
        game::utility::Resolution::m_instance.reset();
        importers::TableText::setFinder({});
        restoreGame();
    }
    static void restoreGame() {
        GlobalVars::RestoreDefaults();
        GameRandom::setSource({});
        zoro::Zoro::audio.reset();
        Sounds::Reset();
        Jukebox::Reset();
        Profile::Reset(true);
        game::MouseEventHandler::Reset();
    }

    // The window's new size as the screens see it after a resize.
    void resize(int w, int h) {
        game::utility::Resolution::initialize(std::make_shared<prism::Vector>(480, 270),
                                              std::make_shared<prism::Vector>(w, h));
        shell.engine.core->screen->internal_resized(w, h);
    }
    static Dynamic sized(int w, int h) {
        return Dynamic::map({{"type", 5}, {"event", Dynamic::map({{"x", w}, {"y", h}})}});
    }

    // Stand-ins registered under these screen names.
    void targets(const std::vector<std::string>& names) {
        for (const auto& n : names) machine->add(std::make_shared<Target>(log, n));
    }
    template <class S>
    std::shared_ptr<S> add() {
        auto s = std::make_shared<S>(Dynamic::map({{"machine", Dynamic(machine)}}));
        machine->add(s);
        return s;
    }
    Log take() {
        Log out;
        out.swap(log);
        return out;
    }

    // An atlas "assets/textures/packs/<name>.json" of frames laid side by
    // side, with its page.
    void addAtlas(const std::string& name, const std::vector<FrameSpec>& frames) {
        Dynamic list = Dynamic::array();
        int x = 0;
        for (const auto& f : frames) {
            list.push(atlas_frame(f.name, x, f.w, f.h));
            x += f.w;
        }
        shell.add_json("assets/textures/packs/" + name + ".json", Dynamic::map({{"frames", list}}));
        zoro::Zoro::resources->add(prism_test::page_texture("assets/textures/packs/" + name + ".png", x, 300));
    }

    // One turn of the loop: the platform timers and promises, the tweens, and
    // the update of the machine's active screens.
    void frame(double dt = 1.0 / 60) {
        now += dt;
        shell.engine.frame(now);
        Driver::on_internal_update(dt);
        machine->update(dt);
        scene->update(dt);  // initialises the entities made since
    }
    void run(double seconds, double dt = 1.0 / 60) {
        for (double t = 0; t < seconds - 1e-9; t += dt) frame(dt);
    }

    // ---- input ----
    static zoro::EngineMouseEvent button(int which) {
        zoro::EngineMouseEvent e;
        e.button = which;
        e.pos = std::make_shared<prism::Vector>(0, 0);
        return e;
    }
    static zoro::EngineKeyEvent key(int keycode) {
        zoro::EngineKeyEvent e;
        e.keycode = keycode;
        return e;
    }
    void click(game::screenstates::ScreenState& s, int which = 1) {
        s.onmousedown(button(which));
        s.onmouseup(button(which));
    }

    std::shared_ptr<zoro::Sprite> sprite(const std::string& name) const {
        return std::dynamic_pointer_cast<zoro::Sprite>(scene->get(name));
    }
    static double alpha(const std::shared_ptr<zoro::Sprite>& s) { return s && s->get_color() ? s->get_color()->a : -1; }
};

}  // namespace screentest
