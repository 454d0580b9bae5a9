/*
 * Runs an engine core on the scripted platform loop and checks the order in which systems, game
 * hooks and engine events follow one another. Recording subclasses append strings to one shared
 * log, and the core's make_ factories are overridden to hand them out. A CoreRun test scripts the
 * loop's passes, hangs its steps on the game's callbacks, calls run() and then compares slices of
 * that log or the state left behind. The tests after those skip the platform and call a bare game
 * or core directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kiln/KilnHarness.h"
#include "kiln/input/Keys.h"
#include "prism/Renderer.h"
#include "support/Support.h"
#include "zoro/Audio.h"
#include "zoro/Camera.h"
#include "zoro/Core.h"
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
#include "zoro_support/Resources.h"
#include "zoro_support/resource/TextResource.h"

namespace {

using base::Dynamic;
using Log = std::vector<std::string>;

// Systems that write their lifecycle into the test's log.
struct RecDebug : zoro::Debug {
    // Borrowed, as in the other recorders: the log has to outlive the system. CoreRun declares its
    // log ahead of the core that owns the systems, so it is destroyed after them.
    Log& log;
    RecDebug(Log& l, zoro::Core* c) : zoro::Debug(c), log(l) { log.push_back("new debug"); }
    // The debug recorder also runs the base's work, whereas the recorders below replace it with
    // the log entry alone.
    void init() override {
        log.push_back("init debug");
        zoro::Debug::init();
    }
    void process() override {
        log.push_back("process debug");
        zoro::Debug::process();
    }
    void destroy() override {
        log.push_back("destroy debug");
        zoro::Debug::destroy();
    }
};
// Logs neither process nor destroy, which is why the frame and teardown lists have no entry for
// io.
struct RecIO : zoro::IO {
    Log& log;
    RecIO(Log& l, zoro::Core* c) : zoro::IO(c), log(l) { log.push_back("new io"); }
    void init() override { log.push_back("init io"); }
};
// Writes to the log during construction alone, so it keeps no reference to it.
struct RecDraw : zoro::Draw {
    RecDraw(Log& l, zoro::Core* c) : zoro::Draw(c) { l.push_back("new draw"); }
};
// Takes no core, so the macro below cannot generate it. Its process() replaces the bus's own, so
// in these runs a frame delivers nothing that was queued there.
struct RecEvents : zoro::Events {
    Log& log;
    explicit RecEvents(Log& l) : log(l) { log.push_back("new events"); }
    void process() override { log.push_back("process events"); }
    void destroy() override { log.push_back("destroy events"); }
};
// The tag must be a string literal, because it is joined to "new ", "init " and the rest by
// literal concatenation.
#define REC_SYSTEM(Name, Base, tag)                                                  \
    struct Name : Base {                                                             \
        Log& log;                                                                    \
        Name(Log& l, zoro::Core* c) : Base(c), log(l) { log.push_back("new " tag); } \
        void init() override { log.push_back("init " tag); }                         \
        void process() override { log.push_back("process " tag); }                   \
        void destroy() override { log.push_back("destroy " tag); }                   \
    };
// RecRenderer0 wraps zoro::Physics and logs as "physics"; RecPhysics derives from it to record the
// reset as well.
REC_SYSTEM(RecTimer, zoro::Timer, "timer")
REC_SYSTEM(RecAudio, zoro::Audio, "audio")
REC_SYSTEM(RecInput, zoro::Input, "input")
REC_SYSTEM(RecRenderer0, zoro::Physics, "physics")
#undef REC_SYSTEM
struct RecPhysics : RecRenderer0 {
    using RecRenderer0::RecRenderer0;
    // Start-up resets physics after event 2, well after its init, so the two need separate
    // entries.
    void reset() override { log.push_back("reset physics"); }
};
struct RecResources : zoro::Resources {
    explicit RecResources(Log& l) { l.push_back("new resources"); }
};
// Its process() is logged as "draw" and does not call the base, so a frame passes without any real
// drawing.
struct RecRenderer : prism::Renderer {
    Log& log;
    RecRenderer(Log& l, zoro::Core* c, Dynamic font) : prism::Renderer(c, std::move(font)), log(l) {
        log.push_back("new renderer");
    }
    void init() override { log.push_back("init renderer"); }
    void process() override { log.push_back("draw"); }
    void internal_resized(int w, int h) override {
        log.push_back("renderer resized " + std::to_string(w) + "x" + std::to_string(h));
    }
    void destroy() override { log.push_back("destroy renderer"); }
};

// The log reference is bound after the base constructor has run, so the overrides below must not
// be needed during construction. Start-up calls them later, once the game has returned its config,
// as the startup list shows.
struct RecCore : zoro::Core {
    Log& log;
    RecCore(Log& l, std::shared_ptr<zoro::Game> g, Dynamic conf) : zoro::Core(std::move(g), std::move(conf)), log(l) {}

protected:
    std::shared_ptr<zoro::Debug> make_debug() override { return std::make_shared<RecDebug>(log, this); }
    std::shared_ptr<zoro::IO> make_io() override { return std::make_shared<RecIO>(log, this); }
    std::shared_ptr<zoro::Draw> make_draw() override { return std::make_shared<RecDraw>(log, this); }
    std::shared_ptr<zoro::Timer> make_timer() override { return std::make_shared<RecTimer>(log, this); }
    std::shared_ptr<zoro::Events> make_events() override { return std::make_shared<RecEvents>(log); }
    std::shared_ptr<zoro::Audio> make_audio() override { return std::make_shared<RecAudio>(log, this); }
    std::shared_ptr<zoro::Input> make_input() override { return std::make_shared<RecInput>(log, this); }
    std::shared_ptr<zoro::Physics> make_physics() override { return std::make_shared<RecPhysics>(log, this); }
    std::shared_ptr<zoro::Resources> make_resources() override { return std::make_shared<RecResources>(log); }
    std::shared_ptr<prism::Renderer> make_renderer(const Dynamic& font) override {
        return std::make_shared<RecRenderer>(log, this, font);
    }
    // Logs the request but builds the real screen, because the cursor and window tests depend on
    // how it behaves.
    std::shared_ptr<zoro::Screen> make_screen(int w, int h) override {
        log.push_back("new screen " + std::to_string(w) + "x" + std::to_string(h));
        return zoro::Core::make_screen(w, h);
    }
};

// A game that records its hooks and the core's engine events.
struct RecGame : zoro::Game {
    Log& log;
    // Runs at the end of ready(), when the event listeners are already in place.
    std::function<void()> on_ready;
    // Receives the number of the update, starting at 1. The count advances while a callback is set
    // and stands still otherwise.
    std::function<void(int)> on_update;
    int updates = 0;
    explicit RecGame(Log& l) : log(l) {}

    // Gets the config by reference, so a test can alter it before the core receives it back.
    std::function<void(Dynamic&)> on_config;

    Dynamic config(Dynamic c) override {
        log.push_back("game config " + c.get("window").get_string("title", "?"));
        if (on_config) on_config(c);
        return c;
    }
    // Subscribes before calling on_ready. Event 2 is emitted after ready() returns, so the
    // listener for it is there in time, and a log without "emit 2" means that the event was not
    // sent.
    void ready() override {
        log.push_back("game ready");
        for (int id : {2, 4, 6, 7, 8, 9, 10, 15, 26, 29})
            zoro::Zoro::on(
                id, zoro::EventHandler([this, id](const Dynamic&) { log.push_back("emit " + std::to_string(id)); }));
        if (on_ready) on_ready();
    }
    void update(double) override {
        log.push_back("game update");
        if (on_update) on_update(++updates);
    }
    void ondestroy() override { log.push_back("game ondestroy"); }
    void onprerender() override { log.push_back("game onprerender"); }
    void onrender() override { log.push_back("game onrender"); }
    void onpostrender() override { log.push_back("game onpostrender"); }
    // A held key gets a suffix, for example "game onkeydown 96 repeat".
    void onkeydown(const zoro::EngineKeyEvent& e) override {
        log.push_back("game onkeydown " + std::to_string(e.keycode) + (e.repeat ? " repeat" : ""));
    }
    void onmousedown(const zoro::EngineMouseEvent& e) override {
        log.push_back("game onmousedown " + std::to_string(e.x) + "," + std::to_string(e.y));
    }
    void onwindowsized(const Dynamic&) override { log.push_back("game onwindowsized"); }
    // Update records are left out, since they would put an entry between the hooks of a frame. A
    // record without a type falls back to -1 and is logged.
    void onevent(const Dynamic& e) override {
        if (e.get_int("type", -1) != kiln::sysevent::update) log.push_back("game onevent " + e.get("type").to_string());
    }
};

// The log comes first among the members because the game and the core's systems hold references to
// it.
struct CoreRun : ::testing::Test {
    Log log;
    kilntest::ScriptedLoop loop;
    std::shared_ptr<kiln::Kiln> platform;
    std::shared_ptr<RecGame> game;
    std::shared_ptr<RecCore> core;

    void SetUp() override {
        kilntest::reset_platform_state();
        platform = std::make_shared<kiln::Kiln>();
        loop.install();
        game = std::make_shared<RecGame>(log);
        // These values come back in the log: the title in "game config zoro app", the size in "new
        // screen 320x200".
        core = std::make_shared<RecCore>(
            log, game,
            Dynamic::map({{"window", Dynamic::map({{"width", 320}, {"height", 200}, {"title", "zoro app"}})}}));
    }
    // Releases the core before the platform it ran on, then clears the global platform state so
    // that the next test starts afresh.
    void TearDown() override {
        core.reset();
        platform.reset();
        kilntest::reset_platform_state();
    }
    // Returns when the scripted passes are over, so checks placed after it see the finished run.
    // An error raised during start-up leaves through this call.
    void run() {
        platform->init(
            kilntest::start_record(testsupport::fixture("kiln/config.json"), testsupport::fixture("kiln/manifest")),
            core);
    }
    // The log from the first entry equal to `from`, up to (not including) `to`.
    Log slice(const std::string& from, const std::string& to) const {
        Log out;
        bool on = false;
        for (const auto& s : log) {
            if (s == from) on = true;
            // The check for an empty result lets both markers be the same string. With "process
            // timer" twice, the first match is stored and the second ends the slice, which yields
            // exactly one frame.
            if (on && s == to && !out.empty()) break;
            if (on) out.push_back(s);
        }
        return out;
    }
};

TEST_F(CoreRun, StartUpFrameAndShutdownRunInTheirFixedOrders) {
    // 24 passes of 0.02 s make 0.48 s, which leaves room after the first 0.2 s for loading and for
    // three updates.
    loop.every(0.02, 24);  // the start-up parcel starts loading 0.2 s in
    game->on_update = [&](int n) {
        if (n == 1) {
            // The first update sees every system created, initialised and published.
            EXPECT_EQ(zoro::Zoro::scene->get_name(), "default scene");
            EXPECT_NE(zoro::Zoro::scene->get("default camera"), nullptr);
            EXPECT_TRUE(zoro::Zoro::debug && zoro::Zoro::io && zoro::Zoro::audio && zoro::Zoro::timer &&
                        zoro::Zoro::input && zoro::Zoro::events && zoro::Zoro::physics && zoro::Zoro::resources &&
                        zoro::Zoro::renderer && zoro::Zoro::draw && zoro::Zoro::utils);
            EXPECT_EQ(zoro::Zoro::build, zoro::Zoro::version + "+0000000000");
        }
        if (n == 3) {
            // The request sets shutting_down at once, while has_shutdown must stay false until the
            // current update has returned.
            zoro::Zoro::shutdown();
            EXPECT_TRUE(core->shutting_down);
            EXPECT_FALSE(core->has_shutdown);  // the teardown waits for the next deferred turn
            log.push_back("asked to shut down");
        }
    };
    run();
    ASSERT_TRUE(core->has_shutdown) << kilntest::joined(log);

    // All the systems are created before the first init, and the init order differs: timer and
    // audio precede input, and the renderer precedes physics. The game becomes ready after the
    // last init, and event 2 follows its hook.
    const Log startup = {"game config zoro app",
                         "new debug",
                         "new io",
                         "new draw",
                         "new timer",
                         "new events",
                         "new audio",
                         "new input",
                         "new physics",
                         "new resources",
                         "new renderer",
                         "new screen 320x200",
                         "init debug",
                         "init io",
                         "init timer",
                         "init audio",
                         "init input",
                         "init renderer",
                         "init physics",
                         "game ready",
                         "emit 2",
                         "reset physics"};
    EXPECT_EQ(slice("game config zoro app", "process timer"), startup) << kilntest::joined(log);

    // Events 4, 7, 8 and 9 come just before the game hooks they belong to. The game updates after
    // physics and before debug, and the renderer draws between onrender and onpostrender.
    const Log frame = {"process timer", "process input", "process audio", "process events", "process physics",
                       "emit 4",        "game update",   "process debug", "emit 7",         "game onprerender",
                       "emit 8",        "game onrender", "draw",          "emit 9",         "game onpostrender"};
    EXPECT_EQ(slice("process timer", "process timer"), frame) << kilntest::joined(log);

    // Here the game's hook comes before its event 6, the reverse of the frame's order. Debug was
    // initialised first and is destroyed last.
    const Log teardown = {"asked to shut down", "game ondestroy", "emit 6",        "destroy renderer",
                          "destroy physics",    "destroy input",  "destroy audio", "destroy timer",
                          "destroy events",     "destroy debug"};
    Log tail = slice("asked to shut down", "");
    // Nothing renders after the request; the pass's remaining hooks are only platform records.
    std::erase_if(tail, [](const std::string& s) { return s.rfind("game onevent", 0) == 0 || s == "process debug"; });
    EXPECT_EQ(tail, teardown) << kilntest::joined(log);
    EXPECT_EQ(std::count(log.begin(), log.end(), "emit 2"), 1);
    EXPECT_EQ(zoro::Zoro::utils, nullptr);
    EXPECT_EQ(core->emitter, nullptr);
    // Every system stays safe to call after teardown.
    zoro::Zoro::debug->process();
    // The emitter is already gone here, so off() has to manage without it and report that nothing
    // was removed.
    EXPECT_FALSE(zoro::Zoro::off(4, zoro::EventHandler([](const Dynamic&) {})));
}

// Covers a shutdown requested while the core is still starting: ready() has run, but inited is not
// yet true.
TEST_F(CoreRun, NothingRunsBeforeInitAndAGameThatQuitsInReadyNeverGetsTheInitEvent) {
    loop.every(0.02, 16);
    // A platform event during start-up; the checks on the log below require that it never reaches
    // the game's onevent.
    loop.extra[1] = {Dynamic::map({{"type", kiln::sysevent::file}})};
    game->on_ready = [&] {
        // Input before the engine is up is dropped.
        EXPECT_FALSE(core->inited);
        // The core drops this key because inited is still false, so no onkeydown entry may appear.
        core->onkeydown(97, 4, false, Dynamic(), 0, 1);
        zoro::Zoro::shutdown();
    };
    run();
    EXPECT_FALSE(core->inited);
    EXPECT_TRUE(core->has_shutdown);
    for (const std::string& s : log) {
        EXPECT_NE(s, "emit 2");
        EXPECT_NE(s, "game update");
        EXPECT_NE(s, "game onrender");
        // rfind with position 0 returns 0 when the string starts with the prefix and npos
        // otherwise, so these two checks reject a prefix and not a whole entry.
        EXPECT_NE(s.rfind("game onkeydown", 0), 0u);
        EXPECT_NE(s.rfind("game onevent", 0), 0u);
    }
}

// For input, the event is emitted first and the matching game hook follows. After the request
// neither runs, though the calls are still accepted.
TEST_F(CoreRun, RelaysEmitBeforeTheGameHookAndStopWithTheShutdownRequest) {
    loop.every(0.02, 16);
    game->on_update = [&](int n) {
        if (n != 1) return;
        log.push_back("relays");
        // The grave key does two things here: it shows the console and is still relayed to the
        // game.
        core->onkeydown(96, kiln::system::input::Scancodes::grave, true, Dynamic(), 1.5, 1);
        EXPECT_TRUE(core->console_visible);
        core->onmousedown(12, 34, 1, 1.5, 1);
        EXPECT_EQ(core->screen->cursor->pos->x, 12);
        // Type 7 carries a new size. It gives event 26, then the renderer's resize, then event 29
        // and the game's onwindowsized, so the game hears of the size after the renderer has it.
        core->window_event(Dynamic::map({{"type", 7}, {"event", Dynamic::map({{"x", 800}, {"y", 600}})}}));
        EXPECT_EQ(core->screen->get_w(), 800);
        // A type the core has no special handling for still emits the general event 26, and
        // nothing more.
        core->window_event(Dynamic::map({{"type", 99}}));
        // Adds nothing to the expected log, as none of the recorded ids or hooks is involved.
        core->ongamepaddevice(0, 1, 1.5);
        core->shutdown();
        log.push_back("after request");
        core->onkeydown(97, 4, false, Dynamic(), 1.6, 1);
        core->onmousedown(50, 60, 1, 1.6, 1);  // the cursor still follows
        EXPECT_EQ(core->screen->cursor->pos->x, 50);
        // Unlike the window events above, this one comes after the request and does not even emit
        // event 26.
        core->window_event(Dynamic::map({{"type", 5}}));
        log.push_back("end");
    };
    run();
    const Log expected = {"relays",
                          "emit 10",
                          "game onkeydown 96 repeat",
                          "emit 15",
                          "game onmousedown 12,34",
                          "emit 26",
                          "renderer resized 800x600",
                          "emit 29",
                          "game onwindowsized",
                          "emit 26",
                          "after request",
                          "end"};
    // "process debug" is the first entry after the update returns, so the slice covers just what
    // the callback caused.
    EXPECT_EQ(slice("relays", "process debug"), expected) << kilntest::joined(log);
}

TEST_F(CoreRun, TheCursorDrivesThePlatformsWindowAndMouse) {
    loop.every(0.02, 16);
    game->on_update = [&](int n) {
        if (n != 1) return;
        // Drops the calls made while the window was set up, leaving those caused by the cursor.
        loop.windows->calls.clear();
        const auto cursor = core->screen->cursor;
        // The mouse is already at this position, so moving the cursor must not send it back to the
        // platform.
        core->onmousemove(10, 20, 0, 0, 1.5, 1);  // follows the mouse without a warp
        // The fractions are cut off and not rounded: 10.9 and 20.9 reach the platform as 10 and
        // 20.
        cursor->set_pos(std::make_shared<prism::Vector>(10.9, 20.9));
        cursor->set_visible(false);
        cursor->set_lock(true);
        cursor->set_grab(true);
        cursor->set_grab(false);
        core->shutdown();
    };
    run();
    const std::string window = std::to_string(platform->window->handle);
    std::erase_if(loop.windows->calls, [](const std::string& c) {
        return c.starts_with("update ") || c.starts_with("render ") || c.starts_with("swap ");
    });  // the frame's own calls
    // One call for each of the five setters, in the order used, and none for onmousemove.
    EXPECT_EQ(loop.windows->calls,
              (kilntest::Trace{"set_cursor_position " + window + " 10 20", "show_cursor 0", "lock_cursor 1",
                               "grab " + window + " 1", "grab " + window + " 0"}));
    EXPECT_FALSE(platform->window->get_grab());
}

TEST_F(CoreRun, TheGameIsReadyOnceThePreloadListsHaveLoaded) {
    loop.every(0.02, 24);
    const std::string config = testsupport::fixture("kiln/config.json");
    // The fixture's config has no preload record, so the core must have filled in its lists before
    // asking the game. The push changes the list inside c.
    game->on_config = [&](Dynamic& c) { c.get("preload").get("texts").push(Dynamic::map({{"id", config}})); };
    game->on_ready = [&] {
        auto text = zoro::Zoro::resources->text(config);
        // ASSERT_TRUE returns from this lambda alone, so a failure skips the shutdown below but
        // not the rest of the test.
        ASSERT_TRUE(text);
        EXPECT_TRUE(text->text());
        zoro::Zoro::shutdown();
    };
    run();
    EXPECT_EQ(std::count(log.begin(), log.end(), "game ready"), 1);
}

TEST_F(CoreRun, APreloadThatFailsEndsTheStartUpWithItsError) {
    loop.every(0.02, 24);
    const std::string missing = testsupport::temp_dir() + "/missing.json";
    game->on_config = [&](Dynamic& c) { c.get("preload").get("jsons").push(Dynamic::map({{"id", missing}})); };
    // The load error is thrown out of run(), through the platform's init, so reaching the next
    // statement is itself a failure.
    try {
        run();
        ADD_FAILURE() << "the start-up went on";
    } catch (const kiln::types::Error& e) {
        EXPECT_NE(std::string(e.what()).find("file cannot be opened " + missing), std::string::npos) << e.what();
    }
    EXPECT_EQ(std::count(log.begin(), log.end(), "game ready"), 0);
}

// The base hooks must accept default-built records and null values, since a game may override just
// some of them.
TEST(GameHooks, ABareGameTakesEveryHookAndHandsItsConfigBack) {
    zoro::Game g;
    const Dynamic c = Dynamic::map({{"window", Dynamic::map()}});
    EXPECT_EQ(g.config(c), c);
    zoro::EngineMouseEvent m;
    g.onmousedown(m);
    g.onwindowsized(Dynamic());
    g.oninputdown("x", zoro::NamedInputEvent());
    g.update(0.1);
}

TEST(GameFacade, VersionTimingAndEmitterReachTheCore) {
    // Set ahead of the constructor to show that a new core keeps a version that is already there.
    zoro::Zoro::version = "dev";
    auto core = std::make_shared<zoro::Core>(std::make_shared<zoro::Game>(), Dynamic::map());
    EXPECT_EQ(zoro::Zoro::core, core.get());
    EXPECT_EQ(zoro::Zoro::version, "dev");
    EXPECT_FALSE(zoro::Zoro::off(4, zoro::EventHandler([](const Dynamic&) {})));
    zoro::Zoro::set_timescale(0.5);
    EXPECT_EQ(core->timescale, 0.5);
    // Two different values, so that the check on dt() can tell which field it reads.
    core->delta_time = 0.02;
    core->delta_sim = 0.01;
    EXPECT_EQ(zoro::Zoro::dt(), 0.02);  // delta_time, not delta_sim
    int heard = 0;
    // Adds up what it hears: a single delivery of 3 gives 3, a repeated one would give 6.
    zoro::Zoro::on(4, zoro::EventHandler([&](const Dynamic& d) { heard += static_cast<int>(d.as_int()); }));
    core->emit(4, 3);
    EXPECT_EQ(heard, 3);
    // Releasing the last owner must also clear the global pointer, or it would dangle.
    core.reset();
    EXPECT_EQ(zoro::Zoro::core, nullptr);
}

}  // namespace

namespace {

// The relays' records, driven straight on an initialised core.
TEST(CoreRelay, RecordsCarryTheCursorAndTouchPositionsAndDropUnknownTextTypes) {
    // No platform starts this core, so the test supplies what the relays need: a screen with a
    // cursor, and inited set by hand.
    auto core = std::make_shared<zoro::Core>(std::make_shared<zoro::Game>(), Dynamic::map());
    core->screen = std::make_shared<zoro::Screen>(core.get(), 100, 100);
    core->inited = true;
    std::vector<Dynamic> seen;
    // One list takes all five ids, so the index in seen is the order of emission.
    for (int id : {12, 17, 18, 19, 21}) core->on(id, zoro::EventHandler([&](const Dynamic& d) { seen.push_back(d); }));

    core->onmousemove(5, 6, 1, 2, 0.5, 1);
    core->onmousewheel(0, -3, 0.6, 1);
    ASSERT_EQ(seen.size(), 2u);
    const auto move = seen[0].as<zoro::EngineMouseEvent>();
    const auto wheel = seen[1].as<zoro::EngineMouseEvent>();
    EXPECT_EQ(move->xrel, 1);
    EXPECT_EQ(move->button, 0);
    EXPECT_EQ(wheel->pos, core->screen->cursor->pos);  // the very vector the cursor holds
    EXPECT_EQ(wheel->pos->x, 5);                       // the wheel does not move the cursor
    EXPECT_EQ(wheel->y, -3);
    EXPECT_EQ(wheel->yrel, -3);
    EXPECT_EQ(wheel->get_field("state").as_int(), static_cast<int>(zoro::InteractState::wheel));

    core->ontouchdown(0.25, 0.5, 7, 0.7);
    core->ontouchmove(0.3, 0.6, 0.05, 0.1, 7, 0.8);
    const auto down = seen[2].as<zoro::EngineTouchEvent>();
    const auto tmove = seen[3].as<zoro::EngineTouchEvent>();
    // A touch down has no movement arguments, so its dx repeats the position, 0.25; a move passes
    // on the 0.05 it was given.
    EXPECT_EQ(down->dx, 0.25);
    EXPECT_EQ(tmove->dx, 0.05);
    EXPECT_EQ(tmove->pos, core->_touch_pos);
    // Compares pointers: the move was given a vector of its own, so the earlier record keeps its
    // position.
    EXPECT_NE(down->pos, tmove->pos);

    // The fourth argument is the type: 3 is dropped without an event, while 2 below arrives as
    // input.
    core->ontextinput("a", 0, 1, 3, 0.9, 1);  // neither edit nor input
    EXPECT_EQ(seen.size(), 4u);
    core->ontextinput("b", 0, 1, 2, 0.9, 1);
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[4].as<zoro::EngineTextEvent>()->type, zoro::TextEventType::input);
}

}  // namespace
