#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zoro/Core.h"
#include "zoro/Debug.h"
#include "zoro/Game.h"

namespace {

using base::Dynamic;
using zoro::Debug;
using zoro::TracePos;

struct DebugTest : ::testing::Test {
    Debug debug{nullptr};
    void TearDown() override {
        Debug::trace_callbacks.clear();
        Debug::shut_down = false;
        zoro::set_trace_function(nullptr);
    }
};

TEST_F(DebugTest, TraceLinesWithAndWithoutAPosition) {
    const TracePos main_pos{"Main", 12, "Main", "ready", {1, 2}};
    const TracePos plain{"Scene.cpp", 3, "", "", {}};
    struct Case {
        Dynamic value;
        const TracePos* pos;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"abc", &main_pos, "Main:12: abc,1,2\n"},
        {nullptr, &plain, "Scene.cpp:3: null\n"},
        {"lost", nullptr, "?:0: lost\n"},
        {42, nullptr, "?:0: 42\n"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        zoro::trace(c.value, c.pos);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
    }
}

TEST_F(DebugTest, ListenersAreAddedReplacedAndRemovedByName) {
    std::vector<std::string> heard;
    zoro::trace("before init");  // printed only: the capture is not installed yet
    debug.init();
    debug.add_trace_listener("a", [&](const Dynamic& v, const TracePos* p) {
        heard.push_back("a " + v.to_string() + (p ? " at " + std::to_string(p->lineNumber) : ""));
    });
    debug.add_trace_listener("a", [&](const Dynamic& v, const TracePos*) { heard.push_back("a2 " + v.to_string()); });
    debug.add_trace_listener("b", [&](const Dynamic& v, const TracePos*) { heard.push_back("b " + v.to_string()); });
    const TracePos pos{"F", 9, "", "", {}};
    testing::internal::CaptureStdout();
    zoro::trace("one", &pos);
    EXPECT_TRUE(debug.remove_trace_listener("b"));
    EXPECT_FALSE(debug.remove_trace_listener("b"));
    EXPECT_FALSE(debug.remove_trace_listener("never"));
    zoro::trace("two");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "F:9: one\n?:0: two\n");
    EXPECT_EQ(heard, (std::vector<std::string>{"a2 one", "b one", "a2 two"}));
}

TEST_F(DebugTest, AListenerMayRemoveItselfWhileTraced) {
    debug.init();
    int calls = 0;
    debug.add_trace_listener("once", [&](const Dynamic&, const TracePos*) {
        ++calls;
        debug.remove_trace_listener("once");
    });
    testing::internal::CaptureStdout();
    zoro::trace("x");
    zoro::trace("y");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(calls, 1);
}

TEST_F(DebugTest, AfterDestroyTracesPrintButNoListenerHears) {
    debug.init();
    int calls = 0;
    debug.add_trace_listener("l", [&](const Dynamic&, const TracePos*) { ++calls; });
    debug.destroy();
    debug.destroy();
    testing::internal::CaptureStdout();
    zoro::trace("late");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "?:0: late\n");
    EXPECT_EQ(calls, 0);
    // Still safe to use after destroy.
    debug.process();
    EXPECT_EQ(debug.start("x"), 0);
    EXPECT_EQ(debug.get_view("Scenes"), nullptr);
}

// The average is produced every span - 1 frames and divides by span; the
// previous average counts as the span's last sample.
TEST_F(DebugTest, FrameTimeAverageAtTheWindowBoundary) {
    zoro::Core core(std::make_shared<zoro::Game>(), Dynamic::map());
    Debug d(&core);
    double sum = 0;
    for (int frame = 1; frame <= 58; ++frame) {
        core.delta_time = 0.01 * frame;
        sum += core.delta_time;
        d.process();
    }
    EXPECT_EQ(d.dt_average, 0);
    EXPECT_EQ(d.dt_average_count, 58);
    core.delta_time = 0.59;
    sum += core.delta_time;
    d.process();
    EXPECT_DOUBLE_EQ(d.dt_average, sum / 60);
    EXPECT_EQ(d.dt_average_count, 0);
    EXPECT_DOUBLE_EQ(d.dt_average_accum, d.dt_average);

    // A constant 1/60 s: the first average is 59/3600 s, later ones approach 1/60 s.
    Debug steady(&core);
    core.delta_time = 1.0 / 60;
    for (int i = 0; i < 59; ++i) steady.process();
    EXPECT_NEAR(steady.dt_average, 59.0 / 3600, 1e-15);
    double previous = steady.dt_average;
    for (int period = 0; period < 5; ++period) {
        for (int i = 0; i < 59; ++i) steady.process();
        EXPECT_GT(steady.dt_average, previous);
        EXPECT_LT(steady.dt_average, 1.0 / 60);
        previous = steady.dt_average;
    }
}

}  // namespace
