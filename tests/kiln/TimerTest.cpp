#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "KilnHarness.h"

using kiln::api::Timer;

namespace {

class Timers : public testing::Test {
protected:
    void SetUp() override {
        kilntest::reset_platform_state();
        platform = std::make_shared<kiln::Kiln>();
        kiln::Kiln::core->kiln_timestamp = [this] { return clock; };
    }
    void TearDown() override { kilntest::reset_platform_state(); }

    // One platform pass at time t.
    void pass(double t) {
        clock = t;
        Timer::update();
    }

    double clock = 0;
    std::shared_ptr<kiln::Kiln> platform;
};

struct TimerCase {
    const char* name;
    double interval;
    double created_at;
    bool once;  // made with delay
    std::vector<double> passes;
    const char* fired;  // per pass: x fired, - not
};

class TimerBoundaries : public Timers, public testing::WithParamInterface<TimerCase> {};

TEST_P(TimerBoundaries, FireOnTheirGrid) {
    const TimerCase& c = GetParam();
    clock = c.created_at;
    int count = 0;
    std::shared_ptr<Timer> t;
    if (c.once) {
        t = Timer::delay(c.interval, [&count] { ++count; });
    } else {
        t = Timer::create(c.interval);
        t->run = [&count] { ++count; };
    }
    std::string fired;
    for (double at : c.passes) {
        const int before = count;
        pass(at);
        fired += count > before ? 'x' : '-';
    }
    EXPECT_EQ(fired, c.fired);
    if (c.once) {
        EXPECT_FALSE(t->running);
        EXPECT_TRUE(Timer::running_timers.empty());
    }
}

const TimerCase timer_cases[] = {
    // Strictly later: a pass exactly at the due time does not fire.
    {"HalfSecondFromTen", 0.5, 10.0, false, {10.5, 10.6, 11.0, 11.01}, "-x-x"},
    {"ZeroIntervalFiresOnEveryLaterPass", 0, 1.0, false, {1.0, 1.1, 1.2}, "-xx"},
    // After a stall: once a pass until the grid overtakes the clock, never twice in one pass.
    {"CatchUpAfterAStall", 1.0, 0, false, {3.5, 3.6, 3.7, 3.8, 4.1}, "xxx-x"},
    {"DelayFiresOnce", 2.0, 0, true, {1.0, 2.0, 2.5, 5.0}, "--x-"},
};

INSTANTIATE_TEST_SUITE_P(Timer, TimerBoundaries, testing::ValuesIn(timer_cases),
                         [](const testing::TestParamInfo<TimerCase>& info) { return info.param.name; });

TEST_F(Timers, RunsThatStopOrMakeTimersSkipNoneInThePass) {
    // Two delays due in the same pass: the first stops itself while the walk
    // is under way, which must not hide the second.
    std::string order;
    Timer::delay(1.0, [&order] { order += "a"; });
    Timer::delay(1.0, [&order] { order += "b"; });
    auto maker = Timer::create(1.0);
    std::shared_ptr<Timer> made;
    maker->run = [&] {
        order += "m";
        if (!made) made = Timer::delay(0, [&order] { order += "n"; });
    };
    pass(1.5);
    EXPECT_EQ(order, "abm");  // the timer made in the pass waits for the next one
    pass(1.6);
    EXPECT_EQ(order, "abmn");
    maker->stop();
    EXPECT_TRUE(Timer::running_timers.empty());
}

TEST_F(Timers, StopTwiceChangesNothingTheSecondTime) {
    auto a = Timer::create(1.0);
    auto b = Timer::create(1.0);
    a->stop();
    a->stop();
    ASSERT_EQ(Timer::running_timers.size(), 1u);
    EXPECT_EQ(Timer::running_timers[0], b);
    a->run = [] { FAIL() << "a stopped timer fired"; };
    pass(5);
}

TEST_F(Timers, MeasureReturnsTheValueAndTracesTheSeconds) {
    testing::internal::CaptureStdout();
    base::Dynamic v = Timer::measure([this] {
        clock += 0.5;
        return base::Dynamic(7);
    });
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(v, base::Dynamic(7));
    EXPECT_NE(out.find("TimerTest.cpp:"), std::string::npos) << out;
    EXPECT_NE(out.find(": 0.5s\n"), std::string::npos) << out;
}

}  // namespace

namespace {

// A callback runs outside its slot: it may replace itself (the replacement
// stays, the running one finishes with its captures intact), and one that
// leaves the slot alone, or throws, is still there for the next firing.
TEST_F(Timers, ACallbackMayReplaceItselfAndOtherwiseStaysForTheNextFiring) {
    std::shared_ptr<Timer> t = Timer::create(1);
    std::vector<std::string> calls;
    auto label = std::make_shared<std::string>("first");
    t->run = [&calls, &t, label] {
        t->run = [&calls] { calls.push_back("second"); };
        calls.push_back(*label);  // the captures live on after the replacement
    };
    label.reset();
    pass(1.5);
    pass(2.5);
    pass(3.5);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "second"}));

    int thrown = 0;
    t->run = [&thrown] {
        ++thrown;
        throw std::runtime_error("a failing callback");
    };
    EXPECT_THROW(pass(4.5), std::runtime_error);
    EXPECT_THROW(pass(5.5), std::runtime_error);
    EXPECT_EQ(thrown, 2);

    t->run = [&t] { t->run = nullptr; };
    pass(6.5);
    EXPECT_FALSE(t->run);  // emptied by itself, not given back
}

}  // namespace
