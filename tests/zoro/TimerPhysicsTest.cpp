#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "kiln/KilnHarness.h"
#include "zoro/Core.h"
#include "zoro/Game.h"
#include "zoro/Physics.h"
#include "zoro/PhysicsEngine.h"
#include "zoro/Timer.h"
#include "zoro/Zoro.h"

namespace {

using base::Dynamic;

// The engine timer over a platform clock the test steps by hand. The steps
// are binary fractions, so the due times compare exactly.
class SteppedClock : public testing::Test {
protected:
    void SetUp() override {
        kilntest::reset_platform_state();
        platform = std::make_shared<kiln::Kiln>();
        kiln::Kiln::core->kiln_timestamp = [this] { return clock; };
        timer = std::make_shared<zoro::Timer>(nullptr);
        zoro::Zoro::timer = timer;
    }
    void TearDown() override {
        zoro::Zoro::timer.reset();
        timer.reset();
        kilntest::reset_platform_state();
    }
    void pass(double t) {
        clock = t;
        kiln::api::Timer::update();
    }
    // Passes every `step` seconds up to and including `until`.
    void run_until(double until, double step = 1.0 / 16) {
        for (double t = clock + step; t <= until; t += step) pass(t);
    }

    double clock = 0;
    std::shared_ptr<kiln::Kiln> platform;
    std::shared_ptr<zoro::Timer> timer;
};

TEST_F(SteppedClock, OneShotsFireOnceAndRepeatsOncePerPeriodUntilReset) {
    int once = 0, repeats = 0, zero = 0;
    timer->schedule(0.5, [&] { ++once; });
    timer->schedule(
        0.125, [&] { ++repeats; }, true);
    timer->schedule(0, [&] { ++zero; });
    EXPECT_EQ(timer->timers.size(), 3u);
    pass(0);  // a delay of 0 waits for a later clock reading
    EXPECT_EQ(zero, 0);
    run_until(1);
    // The repeat is due at k/8 and fires on the first pass after: 3/16, 5/16 ... 15/16.
    EXPECT_EQ(repeats, 7);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(zero, 1);
    ASSERT_EQ(timer->timers.size(), 1u);  // only the repeat is left
    EXPECT_TRUE(timer->timers[0]->running);

    timer->reset();
    run_until(2);
    EXPECT_EQ(repeats, 7);
    EXPECT_TRUE(timer->timers.empty());
    // Catching up after a long pause is one call per pass.
    timer->schedule(
        0.125, [&] { ++repeats; }, true);
    pass(10);
    EXPECT_EQ(repeats, 8);
}

TEST_F(SteppedClock, ListenersMayStopScheduleAndResetDuringAStep) {
    std::vector<std::string> log;
    std::shared_ptr<kiln::api::Timer> victim;
    timer->schedule(0.25, [&] {
        log.push_back("stopper");
        victim->stop();  // due in this same pass: must not fire
    });
    victim = timer->schedule(0.25, [&] { log.push_back("victim"); });
    // A one-shot that schedules itself again.
    std::function<void()> again = [&] {
        log.push_back("again");
        if (log.size() < 4) timer->schedule(0.25, again);
    };
    timer->schedule(0.25, again);
    pass(0.5);
    pass(0.625);
    pass(0.875);
    EXPECT_EQ(log, (std::vector<std::string>{"stopper", "again", "again"}));

    // Reset from inside a listener stops every other timer.
    int others = 0;
    timer->schedule(
        0.125, [&] { ++others; }, true);
    timer->schedule(0.0625, [&] {
        EXPECT_EQ(timer->timers.size(), 2u);  // its own timer is already gone
        timer->reset();
    });
    pass(1);  // the reset is past due, the repeat only due
    pass(2);
    pass(3);
    EXPECT_EQ(others, 0);
    EXPECT_TRUE(timer->timers.empty());
    EXPECT_TRUE(kiln::api::Timer::running_timers.empty());
}

TEST_F(SteppedClock, DestroyAndDestructionStopEveryTimer) {
    int calls = 0;
    timer->schedule(
        0.125, [&] { ++calls; }, true);
    timer->destroy();
    timer->destroy();
    pass(1);
    EXPECT_EQ(calls, 0);

    auto scoped = std::make_shared<zoro::Timer>(nullptr);
    scoped->schedule(
        0.125, [&] { ++calls; }, true);
    scoped.reset();
    pass(2);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(kiln::api::Timer::running_timers.empty());
}

// An engine that counts what the physics system asks of it.
struct CountingEngine : zoro::PhysicsEngine {
    static inline std::vector<std::string>* log = nullptr;
    Dynamic data;
    int updates = 0, processes = 0, renders = 0, destroys = 0;
    explicit CountingEngine(const Dynamic& d) : zoro::PhysicsEngine(d), data(d) {}
    void init() override { log->push_back("init " + data.get_string("name", "?")); }
    void update() override { ++updates; }
    void process() override { ++processes; }
    void render() override { ++renders; }
    void destroy() override { ++destroys; }
};

class PhysicsSystem : public SteppedClock {
protected:
    void SetUp() override {
        SteppedClock::SetUp();
        CountingEngine::log = &log;
    }
    void TearDown() override {
        CountingEngine::log = nullptr;
        SteppedClock::TearDown();
    }
    std::vector<std::string> log;
};

TEST_F(PhysicsSystem, TheFixedStepRunsAtItsRateUntilStoppedOrDestroyed) {
    zoro::Physics physics(nullptr);
    EXPECT_THROW(physics.add_engine<CountingEngine>(), std::runtime_error);
    physics.init();
    physics.reset();  // an empty system still steps
    run_until(0.5);
    auto engine = physics.add_engine<CountingEngine>(Dynamic::map({{"name", "bodies"}}));
    EXPECT_EQ(log, (std::vector<std::string>{"init bodies"}));
    ASSERT_EQ(physics.engines.size(), 1u);

    physics.set_step_rate(0.125);
    EXPECT_EQ(physics.step_delta, 0.125);
    run_until(1.5);
    EXPECT_EQ(engine->updates, 7);  // the new period starts at 0.5
    physics.process();
    physics.render();
    EXPECT_EQ(engine->processes, 1);
    EXPECT_EQ(engine->renders, 1);

    physics.set_step_rate(0);
    EXPECT_EQ(physics.timer, nullptr);
    run_until(2.5);
    EXPECT_EQ(engine->updates, 7);

    physics.set_step_rate(0.25);
    run_until(3.5);
    EXPECT_EQ(engine->updates, 10);
    physics.destroy();
    physics.destroy();
    EXPECT_EQ(engine->destroys, 1);
    EXPECT_EQ(physics.engines.size(), 1u);
    run_until(4.5);
    EXPECT_EQ(engine->updates, 10);
    physics.reset();  // a reset after destroy starts the step again
    run_until(5.5);
    EXPECT_GT(engine->updates, 10);
}

// Stepping an empty list is seen by no one, so its timer lets the loop sleep
// through to the next frame; with an engine in the list, however it got
// there, the loop wakes for every step again.
TEST_F(PhysicsSystem, TheFixedStepWakesTheLoopOnlyWithAnEngineToStep) {
    zoro::Physics physics(nullptr);
    physics.init();
    physics.reset();
    ASSERT_NE(physics.timer, nullptr);
    EXPECT_FALSE(physics.timer->wakes) << "an empty system";
    run_until(0.5);
    EXPECT_TRUE(physics.timer->running) << "it still steps";

    physics.add_engine<CountingEngine>(Dynamic::map({{"name", "bodies"}}));
    EXPECT_TRUE(physics.timer->wakes) << "an engine added";
    physics.set_step_rate(0.125);
    EXPECT_TRUE(physics.timer->wakes) << "the step restarted with an engine";

    physics.engines.clear();
    physics.process();
    EXPECT_FALSE(physics.timer->wakes) << "the list emptied";
    physics.engines.push_back(std::make_shared<CountingEngine>(Dynamic::map()));
    physics.process();
    EXPECT_TRUE(physics.timer->wakes) << "an engine put into the list directly, by the next frame";
}

TEST_F(PhysicsSystem, AnEngineDestroyingTheSystemMidStepEndsTheStepCleanly) {
    auto physics = std::make_unique<zoro::Physics>(nullptr);
    physics->init();
    physics->set_step_rate(0.125);
    struct Destroyer : CountingEngine {
        zoro::Physics* owner = nullptr;
        using CountingEngine::CountingEngine;
        void update() override {
            CountingEngine::update();
            owner->destroy();
        }
    };
    auto first = physics->add_engine<Destroyer>(Dynamic::map({{"name", "first"}}));
    first->owner = physics.get();
    auto second = physics->add_engine<CountingEngine>(Dynamic::map({{"name", "second"}}));
    run_until(1);
    EXPECT_EQ(first->updates, 1);
    EXPECT_EQ(second->updates, 1);  // the step that was under way finishes its walk
    EXPECT_EQ(second->destroys, 1);
    physics->set_step_rate(0.125);
    physics.reset();  // a system that goes away stops its step
    run_until(2);
    EXPECT_EQ(first->updates, 1);
}

TEST(PhysicsEngine, DefaultsAndRenderOnEveryRenderEventUntilItGoes) {
    auto core = std::make_shared<zoro::Core>(std::make_shared<zoro::Game>(), Dynamic::map());
    auto engine = std::make_shared<CountingEngine>(Dynamic());
    EXPECT_EQ(engine->name, "engine");
    EXPECT_FALSE(engine->get_paused());
    EXPECT_TRUE(engine->get_draw());
    const auto g = engine->get_gravity();
    EXPECT_EQ(std::vector<double>({g->x, g->y, g->z}), (std::vector<double>{0, -9.8, 0}));
    EXPECT_TRUE(engine->set_paused(Dynamic(1)));
    EXPECT_FALSE(engine->set_paused(Dynamic()));
    auto v = std::make_shared<prism::Vector>(1, 2, 3);
    EXPECT_EQ(engine->set_gravity(v), v);  // the vector itself
    EXPECT_EQ(engine->get_field("gravity").as<prism::Vector>(), v);

    engine->set_draw(false);
    core->emit(zoro::EngineEvent::render);
    core->emit(zoro::EngineEvent::update, 0.1);
    EXPECT_EQ(engine->renders, 1);

    // An engine that goes while the render event is under way is not called.
    std::shared_ptr<CountingEngine> doomed;
    core->on(zoro::EngineEvent::render, zoro::EventHandler([&](const Dynamic&) { doomed.reset(); }));
    doomed = std::make_shared<CountingEngine>(Dynamic());
    core->emit(zoro::EngineEvent::render);
    EXPECT_EQ(engine->renders, 2);
    core->emit(zoro::EngineEvent::render);
    EXPECT_EQ(engine->renders, 3);
}

}  // namespace
