/*
 * Checks what a trace prints, which named listeners hear it, how frame times are averaged and how
 * input reaches the console's views. A trace goes to stdout even without a Debug; listeners hear
 * it once init() has run and until destroy(). The listener table, the shut-down flag, the view
 * list and the trace function are shared by the whole program rather than held per Debug, so the
 * fixtures reset them after each test. Input and frame calls travel from a Debug through the view
 * list in list order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kiln/input/Keys.h"
#include "prism/Vector.h"
#include "zoro/Core.h"
#include "zoro/Debug.h"
#include "zoro/EngineEvents.h"
#include "zoro/Game.h"

namespace {

using base::Dynamic;
using zoro::Debug;
using zoro::TracePos;

struct DebugTest : ::testing::Test {
    Debug debug{nullptr};
    void TearDown() override {
        // Listeners in these tests capture locals of the test body by reference, so an entry left
        // in the static table would be called with dangling references by a later trace.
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
    // Parameters of the position follow the value, joined by commas, so abc with {1, 2} ends in
    // abc,1,2. The class and method names are not printed, and a missing position is shown as ?:0
    // instead of being an error.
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
        // Erases the table entry whose callback is still running. Delivery must therefore keep the
        // function alive and its own walk valid until this call returns; the second trace then
        // finds no listener, so the count stays at one.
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
    // The 59th sample closes the window. The samples 0.01 to 0.59 add up to 17.7, and dividing by
    // 60 gives an average of 0.295, where 17.7 / 59 would give 0.3.
    core.delta_time = 0.59;
    sum += core.delta_time;
    d.process();
    EXPECT_DOUBLE_EQ(d.dt_average, sum / 60);
    EXPECT_EQ(d.dt_average_count, 0);
    // The accumulator restarts from the average just made, not from zero, so the next window adds
    // 59 new samples to 0.295 before dividing by 60 again.
    EXPECT_DOUBLE_EQ(d.dt_average_accum, d.dt_average);

    // A constant 1/60 s: the first average is 59/3600 s, later ones approach 1/60 s.
    Debug steady(&core);
    core.delta_time = 1.0 / 60;
    for (int i = 0; i < 59; ++i) steady.process();
    EXPECT_NEAR(steady.dt_average, 59.0 / 3600, 1e-15);
    double previous = steady.dt_average;
    // The gap to 1/60 starts at 1/3600 and shrinks sixtyfold per window, so the second average is
    // about 0.016662 against 0.016667. After five windows the gap is near 4e-13, still wide enough
    // for the strict comparisons in double precision; many more windows would reach rounding error
    // and break them.
    for (int period = 0; period < 5; ++period) {
        for (int i = 0; i < 59; ++i) steady.process();
        EXPECT_GT(steady.dt_average, previous);
        EXPECT_LT(steady.dt_average, 1.0 / 60);
        previous = steady.dt_average;
    }
}

// A console view that writes down every call it gets, with its own name.
struct RecView : zoro::DebugView {
    // Not owned: it points at the fixture's log, so the views must be gone before the fixture is.
    std::vector<std::string>* log;
    RecView(const std::string& view_name, std::vector<std::string>* into) : log(into) { set_name(view_name); }
    void note(const std::string& what) { log->push_back(get_name() + "." + what); }
    void onmouseup(const Dynamic&) override { note("mouseup"); }
    void onmousedown(const Dynamic&) override { note("mousedown"); }
    void onmousewheel(const Dynamic&) override { note("mousewheel"); }
    void onmousemove(const Dynamic&) override { note("mousemove"); }
    void onkeyup(const Dynamic&) override { note("keyup"); }
    void onkeydown(const Dynamic&) override { note("keydown"); }
    void process() override { note("process"); }
    void refresh() override { note("refresh"); }
    void show() override { note("show"); }
    void hide() override { note("hide"); }
};

struct SwitchboardTest : DebugTest {
    zoro::Core core{std::make_shared<zoro::Game>(), Dynamic::map()};
    Debug board{&core};
    std::vector<std::string> log;
    void SetUp() override {
        board.init();
        for (const char* n : {"A", "B", "C"}) Debug::views.push_back(std::make_shared<RecView>(n, &log));
    }
    void TearDown() override {
        // The list is static and would outlive this fixture, leaving views with a pointer to a
        // destroyed log.
        Debug::views.clear();
        DebugTest::TearDown();
    }
    static Dynamic key(int keycode) {
        auto e = std::make_shared<zoro::EngineKeyEvent>();
        e->keycode = keycode;
        return Dynamic(e);
    }
    std::vector<std::string> take() { return std::exchange(log, {}); }
};

TEST_F(SwitchboardTest, InputAndFramesReachEveryViewOnlyWhileShown) {
    const auto send_all = [&] {
        const Dynamic e = Dynamic::map();
        board.mouseup(e);
        board.mousedown(e);
        board.mousewheel(e);
        board.mousemove(e);
        board.keyup(e);
        board.keydown(key(kiln::system::input::Keycodes::key_1));
        board.process();
    };
    // Two flags are involved: the core's console_visible alone lets nothing through, not even the
    // switch on key 1, while the board's own visible opens the way to the views.
    core.console_visible = true;
    send_all();
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(board.current_view, nullptr);

    board.visible = true;
    core.console_visible = false;  // key 1 switches only with the core's console up
    send_all();
    std::vector<std::string> want;
    for (const char* hook : {"mouseup", "mousedown", "mousewheel", "mousemove", "keyup", "keydown", "process"})
        for (const char* v : {"A", "B", "C"}) want.push_back(std::string(v) + "." + hook);
    EXPECT_EQ(take(), want);
    EXPECT_EQ(board.get_view("B"), Debug::views[1]);
}

TEST_F(SwitchboardTest, KeyOneCyclesTheViewsAndRefreshGoesToTheShownOne) {
    board.visible = true;
    core.console_visible = true;
    board.refresh();  // no view shown yet
    EXPECT_TRUE(take().empty());

    const int key_1 = kiln::system::input::Keycodes::key_1;
    // The index starts at 0 although no view has been shown, so the first press hides A and shows
    // B, and A is shown only after the wrap from index 2 to 0.
    const std::vector<std::vector<std::string>> steps = {
        {"A.hide", "B.show"}, {"B.hide", "C.show"}, {"C.hide", "A.show"},  // wraps after the last view
    };
    for (const auto& step : steps) {
        board.keydown(key(key_1));
        std::vector<std::string> want = step;
        // The switch happens before the key is passed on, and the key that caused it still reaches
        // all three views, the hidden ones included.
        for (const char* v : {"A", "B", "C"}) want.push_back(std::string(v) + ".keydown");
        EXPECT_EQ(take(), want);
    }
    EXPECT_EQ(board.current_view_index, 0);
    // Holds the index that was left by the last switch: C at 2, just before the wrap to A at 0.
    EXPECT_EQ(board.last_view_index, 2);
    board.refresh();
    EXPECT_EQ(take(), std::vector<std::string>{"A.refresh"});

    board.keydown(key(kiln::system::input::Keycodes::key_2));  // other keys only pass through
    EXPECT_EQ(take(), (std::vector<std::string>{"A.keydown", "B.keydown", "C.keydown"}));

    Debug::views.clear();
    board.switch_view();  // nothing to switch to: left as it was
    EXPECT_EQ(board.current_view_index, 0);
}

TEST(DebugByName, EveryMemberAnswersAndTheConsolePartsAreReadOnly) {
    auto core = std::make_shared<zoro::Core>(std::make_shared<zoro::Game>(), Dynamic::map());
    auto debug = std::make_shared<Debug>(core.get());
    struct Case {
        const char* name;
        bool writable;
    };
    for (const Case c : {Case{"core", false}, Case{"visible", true}, Case{"debug_inspector", false},
                         Case{"overlay", false}, Case{"batcher", false}, Case{"view", false}, Case{"debug_font", false},
                         Case{"dt_average", true}, Case{"current_view", true}, Case{"padding", true},
                         Case{"profile_path", true}, Case{"last_cursor_grab", true}}) {
        SCOPED_TRACE(c.name);
        // Absent means no such field, null means a field without a value; debug_inspector is null
        // here and still has to answer.
        EXPECT_FALSE(debug->get_field(c.name).is_absent());
        EXPECT_EQ(debug->is_writable(c.name), c.writable);
    }
    EXPECT_EQ(debug->get_field("core").as<zoro::Core>(), core);
    EXPECT_TRUE(debug->get_field("debug_inspector").is_null());  // no console built
    EXPECT_FALSE(debug->set_field("overlay", nullptr));
    const auto margin = std::make_shared<prism::Vector>(8, 6);
    EXPECT_TRUE(debug->set_field("padding", Dynamic(margin)));
    EXPECT_EQ(debug->padding, margin);
    EXPECT_EQ(debug->get_field("padding").as<prism::Vector>(), margin);
}

}  // namespace
