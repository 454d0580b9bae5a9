#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "zoro/Core.h"
#include "zoro/Game.h"
#include "zoro/State.h"
#include "zoro/States.h"
#include "zoro/Zoro.h"

namespace {

using base::Dynamic;
using Log = std::vector<std::string>;

// A state that writes "name hook[ data]" for every hook the machine calls.
struct RecState : zoro::State {
    Log& log;
    std::function<void(const zoro::EngineMouseEvent&)> on_mousedown;
    std::function<void()> on_hook;  // run inside onenter and onleave

    RecState(Log& l, const std::string& name) : zoro::State(Dynamic::map({{"name", name}})), log(l) {}

    void put(const std::string& hook, const Dynamic& data = {}) {
        log.push_back(name + " " + hook + (data.is_nothing() ? "" : " " + data.to_string()));
    }
    void init() override { put("init"); }
    void update(double dt) override { put("update", dt); }
    void onenter(const Dynamic& d) override {
        put("onenter", d);
        if (on_hook) on_hook();
    }
    void onleave(const Dynamic& d) override {
        put("onleave", d);
        if (on_hook) on_hook();
    }
    void onenabled(const Dynamic& d) override { put("onenabled", d); }
    void ondisabled(const Dynamic& d) override { put("ondisabled", d); }
    void onadded() override { put("onadded"); }
    void onremoved() override { put("onremoved"); }
    void ondestroy() override { put("ondestroy"); }
    void onrender() override { put("onrender"); }
    void onprerender() override { put("onprerender"); }
    void onpostrender() override { put("onpostrender"); }
    void onreset() override { put("onreset"); }
    void onkeydown(const zoro::EngineKeyEvent& e) override { put("onkeydown", e.keycode); }
    void oninputdown(const std::string& n, const zoro::NamedInputEvent& e) override {
        put("oninputdown", n + "/" + e.name);
    }
    void onmousedown(const zoro::EngineMouseEvent& e) override {
        put("onmousedown", e.x);
        if (on_mousedown) on_mousedown(e);
    }
    void ongamepadaxis(const zoro::EngineGamepadEvent& e) override { put("ongamepadaxis", e.axis); }
    void onwindowsized(const Dynamic& e) override { put("onwindowsized", e.get("event").get("x")); }
};

// A machine on a bare core, driven through the core's emitter and relays.
struct Machine : testing::Test {
    Log log;
    std::shared_ptr<zoro::Core> core;
    std::shared_ptr<zoro::States> machine;

    void SetUp() override {
        core = std::make_shared<zoro::Core>(std::make_shared<zoro::Game>(), Dynamic::map());
        machine = std::make_shared<zoro::States>(Dynamic::map({{"name", "screens"}}));
    }
    void TearDown() override {
        machine.reset();
        core.reset();
    }
    std::shared_ptr<RecState> add(const std::string& name) {
        auto s = std::make_shared<RecState>(log, name);
        machine->add(s);
        return s;
    }
    std::vector<std::string> active() const {
        std::vector<std::string> names;
        for (const auto& s : machine->active_states) names.push_back(s->name);
        return names;
    }
    Log take() { return std::exchange(log, {}); }
};

TEST_F(Machine, SetLeavesTheCurrentStateOutOfTheListAndEntersTheNextBeforeListingIt) {
    auto a = add("a");
    auto b = add("b");
    EXPECT_EQ(take(), (Log{"a onadded", "b onadded"}));
    // A named emitter like entities and scenes: the name given, an id of its own.
    static_assert(std::is_base_of_v<zoro::Objects, zoro::States>);
    EXPECT_EQ(machine->get_name(), "screens");
    EXPECT_FALSE(machine->get_id().empty());
    EXPECT_EQ(machine->get("b"), b);

    std::vector<std::size_t> counts;  // the active list's length inside each hook
    a->on_hook = b->on_hook = [&] { counts.push_back(machine->active_count()); };
    machine->set("a", "hello");
    machine->set("b", "in", "out");
    EXPECT_EQ(take(), (Log{"a onenter hello", "a onleave out", "b onenter in"}));
    EXPECT_EQ(counts, (std::vector<std::size_t>{0, 0, 0}));
    EXPECT_EQ(active(), (std::vector<std::string>{"b"}));
    EXPECT_EQ(machine->current_state, b);
    EXPECT_TRUE(b->active && b->entered && !b->enabled);
    EXPECT_FALSE(a->active);

    // The current state again: it leaves and enters once more.
    machine->set("b");
    EXPECT_EQ(take(), (Log{"b onleave", "b onenter"}));
    EXPECT_EQ(active(), (std::vector<std::string>{"b"}));

    // An unknown name leaves the machine without a current state.
    machine->set("nowhere");
    EXPECT_EQ(take(), (Log{"b onleave"}));
    EXPECT_EQ(machine->current_state, nullptr);
    EXPECT_EQ(machine->active_count(), 0u);

    // Unknown names do nothing elsewhere either.
    EXPECT_EQ(machine->remove("nowhere"), nullptr);
    machine->kill("nowhere");
    machine->enable("nowhere");
    machine->disable("nowhere");
    EXPECT_FALSE(machine->enabled("nowhere"));
    EXPECT_TRUE(take().empty());

    // A machine that is not shared cannot hand its states a reference back.
    zoro::States loose;
    EXPECT_THROW(loose.add(std::make_shared<RecState>(log, "x")), std::runtime_error);
}

TEST_F(Machine, AStateThatMovesOnFromItsOwnEntryIsNotListed) {
    auto pass = add("pass");
    auto next = add("next");
    take();
    // A pass-through state sends the machine on from inside its onenter
    // (the hook also runs in onleave, where it must not).
    bool entering = false;
    pass->on_hook = [&] {
        if (std::exchange(entering, false)) machine->set("next", "on");
    };
    entering = true;
    machine->set("pass");
    EXPECT_EQ(take(), (Log{"pass onenter", "pass onleave", "next onenter on"}));
    EXPECT_EQ(machine->current_state, next);
    EXPECT_EQ(active(), (std::vector<std::string>{"next"}));
    EXPECT_FALSE(pass->entered || pass->active);
    // Passing through again does not pile the state up in the list.
    entering = true;
    machine->set("pass");
    EXPECT_EQ(active(), (std::vector<std::string>{"next"}));
}

TEST_F(Machine, InitRunsOnceAtTheEnginesInitEventOrAtOnceWhenAddedLater) {
    auto early = add("early");
    machine->set("early");
    take();
    core->emit(zoro::EngineEvent::init);
    EXPECT_EQ(take(), (Log{"early init"}));  // entered before, inited now
    core->inited = true;
    auto late = add("late");
    EXPECT_EQ(take(), (Log{"late onadded", "late init"}));
    core->emit(zoro::EngineEvent::init);
    late->_init();
    EXPECT_TRUE(take().empty());

    // A state that an init adds gets its init in the same event.
    core->inited = false;
    auto parent = add("parent");
    take();
    struct Adder : RecState {
        using RecState::RecState;
        std::function<void()> then;
        void init() override {
            RecState::init();
            then();
        }
    };
    auto adder = std::make_shared<Adder>(log, "adder");
    adder->then = [&] { add("child"); };
    machine->add(adder);
    take();
    core->emit(zoro::EngineEvent::init);
    EXPECT_EQ(take(), (Log{"parent init", "adder init", "child onadded", "child init"}));
}

TEST_F(Machine, ActiveStatesHearEveryForwardedEventInTheOrderTheyBecameActive) {
    add("menu");
    add("overlay");
    add("hud");
    machine->enable("overlay", 1);
    machine->set("menu");
    machine->enable("hud");
    EXPECT_TRUE(machine->enabled("hud"));
    EXPECT_FALSE(machine->enabled("menu"));
    take();

    core->inited = true;
    core->emit(zoro::EngineEvent::update, 0.25);
    core->emit(zoro::EngineEvent::prerender);
    core->onkeydown(97, 4, false, Dynamic(), 1, 1);
    auto named = std::make_shared<zoro::NamedInputEvent>();
    named->name = "jump";
    core->oninputdown("jump", named);
    core->ongamepadaxis(0, 3, 0.5, 1);
    core->window_event(Dynamic::map({{"type", 7}, {"event", Dynamic::map({{"x", 640}, {"y", 360}})}}));
    machine->reset();
    const Log expected = {"overlay update 0.25",
                          "menu update 0.25",
                          "hud update 0.25",
                          "overlay onprerender",
                          "menu onprerender",
                          "hud onprerender",
                          "overlay onkeydown 97",
                          "menu onkeydown 97",
                          "hud onkeydown 97",
                          "overlay oninputdown jump/jump",
                          "menu oninputdown jump/jump",
                          "hud oninputdown jump/jump",
                          "overlay ongamepadaxis 3",
                          "menu ongamepadaxis 3",
                          "hud ongamepadaxis 3",
                          "overlay onwindowsized 640",
                          "menu onwindowsized 640",
                          "hud onwindowsized 640",
                          "overlay onreset",
                          "menu onreset",
                          "hud onreset"};
    EXPECT_EQ(take(), expected);

    // Events the machine does not hear, and payloads of the wrong kind.
    core->emit(zoro::EngineEvent::reset);
    core->emit(zoro::EngineEvent::fixedupdate);
    core->emit(zoro::EngineEvent::keydown, Dynamic::map({{"keycode", 1}}));
    EXPECT_TRUE(take().empty());

    // Enabling the current state lists it twice; a disable takes one listing away.
    machine->enable("menu");
    EXPECT_EQ(active(), (std::vector<std::string>{"overlay", "menu", "hud", "menu"}));
    take();
    core->emit(zoro::EngineEvent::render);
    EXPECT_EQ(take(), (Log{"overlay onrender", "menu onrender", "hud onrender", "menu onrender"}));
    machine->disable("menu", "off");
    EXPECT_EQ(active(), (std::vector<std::string>{"overlay", "hud", "menu"}));
    // Disabling a state that is only entered leaves it entered.
    machine->disable("menu");
    EXPECT_EQ(active(), (std::vector<std::string>{"overlay", "hud", "menu"}));
    EXPECT_TRUE(machine->get("menu")->active);
    EXPECT_EQ(take(), (Log{"menu ondisabled off", "menu ondisabled"}));
}

TEST_F(Machine, RemoveLeavesOnlyAnEnteredStateAndUndoesEveryListing) {
    struct Case {
        const char* name;
        std::function<void(zoro::States&)> setup;
        Log hooks;  // what remove calls
    };
    const std::vector<Case> cases = {
        {"entered", [](zoro::States& m) { m.set("s"); }, {"s onleave bye", "s onremoved"}},
        {"enabled", [](zoro::States& m) { m.enable("s"); }, {"s ondisabled", "s onremoved"}},
        {"entered and enabled",
         [](zoro::States& m) {
             m.set("s");
             m.enable("s");
         },
         {"s onleave bye", "s ondisabled", "s onremoved"}},
        {"disabled while entered",
         [](zoro::States& m) {
             m.set("s");
             m.disable("s");
         },
         {"s onleave bye", "s onremoved"}},
        {"enabled twice",
         [](zoro::States& m) {
             m.enable("s");
             m.enable("s");
         },
         {"s ondisabled", "s onremoved"}},
        {"idle", [](zoro::States&) {}, {"s onremoved"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        add("other");
        machine->enable("other");
        auto s = add("s");
        c.setup(*machine);
        take();
        EXPECT_EQ(machine->remove("s", "bye"), s);
        EXPECT_EQ(take(), c.hooks);
        EXPECT_EQ(active(), (std::vector<std::string>{"other"}));
        EXPECT_EQ(machine->current_state, nullptr);
        EXPECT_FALSE(s->active || s->enabled || s->entered);
        EXPECT_EQ(machine->state_count(), 1u);
        EXPECT_EQ(s->machine.lock(), machine);  // kept
        core->emit(zoro::EngineEvent::render);
        EXPECT_EQ(take(), (Log{"other onrender"}));
        machine->kill("other");
        EXPECT_EQ(take(), (Log{"other ondisabled", "other onremoved", "other ondestroy"}));
    }
}

TEST_F(Machine, AStateThatChangesScreenFromItsMouseDownEndsItsOwnPartOfTheWalk) {
    auto menu = add("menu");
    add("desk");
    add("cursor");
    machine->set("menu");
    machine->enable("cursor");
    core->inited = true;
    menu->on_mousedown = [&](const zoro::EngineMouseEvent&) { machine->set("desk", "from menu"); };
    take();

    core->onmousedown(10, 20, 1, 1, 1);
    // The cursor, active when the click arrived, still hears it; the new
    // screen first hears the next click.
    EXPECT_EQ(take(), (Log{"menu onmousedown 10", "menu onleave", "desk onenter from menu", "cursor onmousedown 10"}));
    EXPECT_EQ(active(), (std::vector<std::string>{"cursor", "desk"}));
    core->onmousedown(30, 40, 1, 2, 1);
    EXPECT_EQ(take(), (Log{"cursor onmousedown 30", "desk onmousedown 30"}));

    // A state removed by an earlier one's hook is not called in that walk.
    static_cast<RecState&>(*machine->get("cursor")).on_mousedown = [&](const zoro::EngineMouseEvent&) {
        machine->remove("desk");
    };
    core->onmousedown(50, 60, 1, 3, 1);
    EXPECT_EQ(take(), (Log{"cursor onmousedown 50", "desk onleave", "desk onremoved"}));

    // A hook that lets go of the machine's last owner: the walk ends safely and
    // the machine, gone, hears nothing more.
    machine->set("menu");
    menu->on_mousedown = [&](const zoro::EngineMouseEvent&) { machine.reset(); };
    take();
    core->onmousedown(70, 80, 1, 4, 1);
    EXPECT_EQ(take(), (Log{"cursor onmousedown 70", "menu onmousedown 70"}));
    core->onmousedown(90, 100, 1, 5, 1);
    EXPECT_TRUE(take().empty());
}

TEST_F(Machine, TheEnginesDestroyEventDestroysEveryStateAndUnbindsTheMachine) {
    add("a");
    add("b");
    add("c");
    machine->set("a");
    machine->enable("b");
    take();
    core->emit(zoro::EngineEvent::destroy);
    Log log_sorted = take();
    // Each state goes through its own cascade; the order between states is free.
    for (const char* s : {"a onleave", "b ondisabled"})
        EXPECT_NE(std::find(log_sorted.begin(), log_sorted.end(), s), log_sorted.end()) << s;
    for (const char* n : {"a", "b", "c"}) {
        auto removed = std::find(log_sorted.begin(), log_sorted.end(), std::string(n) + " onremoved");
        ASSERT_NE(removed, log_sorted.end()) << n;
        ASSERT_NE(removed + 1, log_sorted.end());
        EXPECT_EQ(*(removed + 1), std::string(n) + " ondestroy");
    }
    EXPECT_EQ(log_sorted.size(), 8u);
    EXPECT_EQ(machine->state_count(), 0u);
    EXPECT_EQ(machine->active_count(), 0u);

    add("late");
    machine->set("late");
    take();
    core->emit(zoro::EngineEvent::update, 0.1);
    core->emit(zoro::EngineEvent::destroy);
    EXPECT_TRUE(take().empty());
    machine->destroy();  // again: only what came since goes

    // A machine that goes away without destroy unbinds itself.
    auto other = std::make_shared<zoro::States>();
    EXPECT_FALSE(other->get_name().empty());
    other->add(std::make_shared<RecState>(log, "x"));
    other->set("x");
    other.reset();
    take();
    core->emit(zoro::EngineEvent::update, 0.1);
    EXPECT_TRUE(take().empty());
}

}  // namespace
