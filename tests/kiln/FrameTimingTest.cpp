#include <gtest/gtest.h>

#include "KilnHarness.h"
#include "support/Support.h"

using kilntest::Dynamic;
using kilntest::RecordingHost;
using kilntest::ScriptedLoop;

namespace {

// Runs the platform with no files to read and the default window, on the
// loop's clock.
template <class Host>
void run_platform(ScriptedLoop& loop, const std::shared_ptr<Host>& host,
                  const std::function<void()>& after_install = nullptr) {
    kilntest::reset_platform_state();
    auto platform = std::make_shared<kiln::Kiln>();
    loop.install();
    if (after_install) after_install();
    Dynamic start = kilntest::start_record("", "");
    start.set("config_custom_runtime", true);
    start.set("config_custom_assets", true);
    platform->init(start, host);
    kilntest::reset_platform_state();
}

// A stand-in for one of the core's natives that takes a time: records the
// time each pass asked for, at the pass's place (-1 where a pass asked none).
std::function<void(double)> record_per_pass(const ScriptedLoop& loop, std::vector<double>& asked) {
    return [&loop, &asked](double t) {
        asked.resize(loop.passes_run, -1);
        asked[loop.passes_run - 1] = t;
    };
}

void expect_per_pass(std::vector<double> asked, const std::vector<double>& want) {
    asked.resize(want.size(), -1);
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(asked[i], want[i], 1e-9) << "pass " << i + 1;
}

struct StepCase {
    const char* name;
    std::function<void(kiln::App&)> settings;
    std::vector<double> passes;
    std::vector<double> steps;  // the simulated step of every update that ran
    double current_time;
};

class FrameSteps : public testing::TestWithParam<StepCase> {};

TEST_P(FrameSteps, GiveTheSimulatedStep) {
    const StepCase& c = GetParam();
    ScriptedLoop loop;
    loop.pass_times = c.passes;
    auto host = std::make_shared<RecordingHost>();
    c.settings(*host);
    run_platform(loop, host);
    ASSERT_EQ(host->steps.size(), c.steps.size());
    for (std::size_t i = 0; i < c.steps.size(); ++i) EXPECT_NEAR(host->steps[i], c.steps[i], 1e-9) << "update " << i;
    EXPECT_NEAR(host->current_time, c.current_time, 1e-9);
}

const StepCase step_cases[] = {
    {"AStallIsCappedAtAQuarterSecond", [](kiln::App&) {}, {0.1, 0.5}, {0.1, 0.25}, 0.35},
    {"FixedDeltaTimesTimescale",
     [](kiln::App& a) {
         a.fixed_delta = 0.02;
         a.timescale = 2;
     },
     {0.001, 0.5, 0.51},
     {0.04, 0.04, 0.04},
     0.12},
    {"TimescaleZeroStopsTheClockButNotTheUpdates", [](kiln::App& a) { a.timescale = 0; }, {0.1, 0.2}, {0, 0}, 0},
    // Passes no later than the last accepted update + update_rate do nothing;
    // the next accepted one measures the whole time since the last.
    {"TheUpdateGate", [](kiln::App& a) { a.update_rate = 0.1; }, {0.05, 0.12, 0.15, 0.21, 0.3}, {0.05, 0.16}, 0.21},
    {"TheUpdateGateStillCapsTheStep", [](kiln::App& a) { a.update_rate = 0.1; }, {0.05, 0.6}, {0.05, 0.25}, 0.3},
};

INSTANTIATE_TEST_SUITE_P(FrameTiming, FrameSteps, testing::ValuesIn(step_cases),
                         [](const testing::TestParamInfo<StepCase>& info) { return info.param.name; });

TEST(FrameTiming, RendersCatchUpAfterALateStartThenKeepTheirRate) {
    // Ready 3 s after the native start, then a pass every millisecond.
    ScriptedLoop loop;
    loop.ready_at = 3.0;
    loop.every(0.001, 400, 3.0);
    auto host = std::make_shared<RecordingHost>();
    std::vector<int> renders_before;  // renders done before each pass's update
    host->on_update_hook = [&](double) { renders_before.push_back(host->renders); };
    run_platform(loop, host);
    ASSERT_EQ(renders_before.size(), 400u);
    // Every pass renders until next_render has passed the clock: 3 s of
    // catch-up at 1/60 s a pass, gaining 1/60 - 0.001 s a pass.
    EXPECT_EQ(renders_before[191], 191);
    // Then at most one render per 1/60 s: 200 passes make 0.2 s.
    const int settled = host->renders - renders_before[199];
    EXPECT_GE(settled, 11);
    EXPECT_LE(settled, 13);
}

TEST(FrameTiming, RendersCatchUpAfterAStallInTheMiddleOfARun) {
    // Ten passes at the render rate, a half-second stall, then a pass every millisecond.
    ScriptedLoop loop;
    loop.every(1.0 / 60.0, 10);
    loop.every(0.001, 60, 10.0 / 60.0 + 0.5);
    auto host = std::make_shared<RecordingHost>();
    std::vector<int> renders_before;
    host->on_update_hook = [&](double) { renders_before.push_back(host->renders); };
    run_platform(loop, host);
    ASSERT_EQ(renders_before.size(), 70u);
    EXPECT_EQ(host->steps[10], 0.25);  // the stalled pass's step, capped
    // 0.5 s behind, gaining 1/60 - 0.001 s a pass: every one of the next 30 passes renders.
    EXPECT_EQ(renders_before[41] - renders_before[11], 30);
    EXPECT_LE(host->renders - renders_before[59], 2);  // caught up again
}

TEST(FrameTiming, RenderRateZeroNeverRenders) {
    ScriptedLoop loop;
    loop.every(0.05, 10);
    auto host = std::make_shared<RecordingHost>();
    host->render_rate = 0;
    run_platform(loop, host);
    EXPECT_EQ(host->steps.size(), 10u);
    EXPECT_EQ(host->renders, 0);
}

// Each ready pass ends by letting the native loop sleep until the next render
// or rate-limited update, or the next timer, is due; never while work is
// queued, while catching up, or when every pass has an update to run.
TEST(FrameTiming, EachPassSleepsUntilTheNextRenderUpdateOrTimerIsDue) {
    struct Case {
        const char* name;
        std::function<void(RecordingHost&)> settings;
        std::vector<double> passes;
        std::vector<double> wakes;  // the time each pass may sleep until; -1: it did not ask
    };
    const double frame = 1.0 / 60.0;
    const Case cases[] = {
        {"until the next render", [](RecordingHost&) {}, {0.001, 0.002, 0.03}, {frame, frame, 2 * frame}},
        {"until the next rate-limited update",
         [](RecordingHost& h) {
             h.render_rate = 0;
             h.update_rate = 0.1;
         },
         {0.05, 0.12},
         {0.15, 0.15}},
        {"not at all when every pass updates and nothing renders",
         [](RecordingHost& h) { h.render_rate = 0; },
         {0.01, 0.02},
         {-1, -1}},
        {"not while renders catch up with the clock", [](RecordingHost&) {}, {0.5, 0.501}, {-1, -1}},
        {"until an earlier timer",
         [](RecordingHost& h) { h.on_ready_hook = [] { kiln::api::Timer::create(0.004); }; },
         {0.001, 0.006},
         {0.004, 0.008}},
        {"not for a timer that need not wake it",
         [](RecordingHost& h) { h.on_ready_hook = [] { kiln::api::Timer::create(0.004)->wakes = false; }; },
         {0.001, 0.006},
         {frame, frame}},
        {"not with a deferred call queued for the next pass",
         [](RecordingHost& h) {
             h.on_update_hook = [&h](double) {
                 if (h.steps.size() == 1) kiln::Kiln::next([] {});
             };
         },
         {0.001, 0.002},
         {-1, frame}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedLoop loop;
        loop.pass_times = c.passes;
        auto host = std::make_shared<RecordingHost>();
        c.settings(*host);
        std::vector<double> wakes;
        run_platform(loop, host, [&] { kiln::Kiln::core->kiln_idle_until = record_per_pass(loop, wakes); });
        ASSERT_EQ(c.passes.size(), c.wakes.size());
        expect_per_pass(wakes, c.wakes);
    }
}

// A pass woken for a timer before the frame is due fires the timer and leaves
// the frame update, and the event queue, to the pass the frame is due at; a
// pass that comes late, with the frame due, runs it as ever.
TEST(FrameTiming, APassWokenForATimerBeforeTheFrameFiresItAndLeavesTheUpdate) {
    constexpr double frame = 1.0 / 60.0;
    struct Case {
        const char* name;
        std::vector<double> passes;
        std::size_t updates;
        int renders;
        int fired;
        std::vector<double> events_wait;  // asked by each pass; -1: not asked
    };
    const Case cases[] = {
        {"on time", {0.001, 0.0051, 0.0101, 0.0151, 0.0168}, 2, 2, 3, {frame, frame, frame, -1, 2 * frame}},
        {"late, with the frame due", {0.001, 0.02}, 2, 2, 1, {frame, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedLoop loop;
        loop.pass_times = c.passes;
        auto host = std::make_shared<RecordingHost>();
        int fired = 0;
        std::shared_ptr<kiln::api::Timer> timer;
        host->on_ready_hook = [&] {
            timer = kiln::api::Timer::create(0.005);
            timer->run = [&] { ++fired; };
        };
        std::vector<double> events_wait;
        run_platform(loop, host,
                     [&] { kiln::Kiln::core->kiln_events_wait_until = record_per_pass(loop, events_wait); });
        EXPECT_EQ(host->steps.size(), c.updates);
        EXPECT_EQ(host->renders, c.renders);
        EXPECT_EQ(fired, c.fired);
        ASSERT_EQ(c.passes.size(), c.events_wait.size());
        expect_per_pass(events_wait, c.events_wait);
    }
}

struct FixedStepHost : kiln::AppFixedTimestep {
    std::vector<double> steps;
    void update(double dt) override { steps.push_back(dt); }
};

TEST(FrameTiming, FixedTimestepHostRunsWholeStepsAndKeepsTheRemainder) {
    ScriptedLoop loop;
    loop.pass_times = {0.06};
    auto host = std::make_shared<FixedStepHost>();
    run_platform(loop, host);
    ASSERT_EQ(host->steps.size(), 3u);
    for (double s : host->steps) EXPECT_NEAR(s, 1.0 / 60.0, 1e-12);
    EXPECT_NEAR(host->overflow, 0.01, 1e-9);
    EXPECT_NEAR(host->alpha, 0.6, 1e-6);
}

}  // namespace
