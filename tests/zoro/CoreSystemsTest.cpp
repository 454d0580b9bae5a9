#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kiln/KilnHarness.h"
#include "prism/Renderer.h"
#include "support/Support.h"
#include "zoro/Core.h"
#include "zoro/Events.h"
#include "zoro/Game.h"
#include "zoro/Physics.h"
#include "zoro/PhysicsEngine.h"
#include "zoro/Timer.h"
#include "zoro/Zoro.h"

namespace {

using base::Dynamic;
using Log = std::vector<std::string>;

struct StepCounter : zoro::PhysicsEngine {
    int steps = 0;
    using zoro::PhysicsEngine::PhysicsEngine;
    void update() override { ++steps; }
};

// A game that schedules on the global bus and counts the fixed steps.
struct SchedulingGame : zoro::Game {
    Log log;
    std::shared_ptr<StepCounter> counter;
    double ready_at = 0;

    void ready() override {
        ready_at = zoro::Zoro::time();
        zoro::Zoro::events->listen("ding", [this](const Dynamic& p) { log.push_back("ding " + p.to_string()); });
        zoro::Zoro::events->schedule(0.05, "ding", Dynamic("now"));
        zoro::Zoro::events->listen("queued", [this](const Dynamic&) { log.push_back("queued"); });
        zoro::Zoro::events->queue("queued");
        counter = zoro::Zoro::physics->add_engine<StepCounter>();
    }
    void update(double) override {
        log.push_back("update");
        if (zoro::Zoro::time() - ready_at >= 1 && !app->shutting_down) zoro::Zoro::shutdown();
    }
};

// The scripted loop has no GL context, so this core draws nothing.
struct UndrawnCore : zoro::Core {
    using zoro::Core::Core;

protected:
    std::shared_ptr<prism::Renderer> make_renderer(const Dynamic&) override { return nullptr; }
};

TEST(CoreSystems, ScheduledEventsAndTheFixedStepRunFromThePlatformTimerStepOnceTheCoreIsReady) {
    kilntest::reset_platform_state();
    kilntest::ScriptedLoop loop;
    auto platform = std::make_shared<kiln::Kiln>();
    loop.install();
    loop.every(1.0 / 128, 256);  // passes shorter than the fixed step; the game quits a second after ready
    auto game = std::make_shared<SchedulingGame>();
    auto core = std::make_shared<UndrawnCore>(game, Dynamic::map());
    platform->init(
        kilntest::start_record(testsupport::fixture("kiln/config.json"), testsupport::fixture("kiln/manifest")), core);
    ASSERT_TRUE(core->has_shutdown);

    // The queued event fires when the first frame processes the global bus,
    // before the game's update; the scheduled one fires once.
    const Log& log = game->log;
    const auto first_update = std::find(log.begin(), log.end(), "update");
    ASSERT_NE(first_update, log.end());
    EXPECT_EQ(std::count(log.begin(), first_update, "queued"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "queued"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "ding now"), 1);
    // About sixty fixed steps in the second of passes, none after shutdown.
    EXPECT_GE(game->counter->steps, 58);
    EXPECT_LE(game->counter->steps, 61);
    EXPECT_TRUE(kiln::api::Timer::running_timers.empty());

    core.reset();
    platform.reset();
    kilntest::reset_platform_state();
}

}  // namespace
