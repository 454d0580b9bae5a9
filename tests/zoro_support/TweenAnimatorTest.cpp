// The animator options, the stepping of members and the order of handlers.

#include <string>
#include <vector>

#include "TweenSupport.h"

using namespace tween_test;

TEST_F(TweenTest, DelayWaitsAndReadsTheStartValueWhenTheRunBegins) {
    auto s = std::make_shared<Sprite>();
    // The delay comes before the duration, so the run lasts from 1 s to 3 s.
    Animate::tween(s, 2, rec({{"x", 10}}))->ease(linear()).delay(1);
    step(1);
    EXPECT_DOUBLE_EQ(s->x, 0);  // nothing written while the delay runs
    s->x = 4;                   // changed during the delay
    step(1);
    EXPECT_DOUBLE_EQ(s->x, 7);  // from 4, not from 0
    step(1);
    EXPECT_DOUBLE_EQ(s->x, 10);
}

TEST_F(TweenTest, HandlersRunInOrderWithinAStep) {
    auto s = std::make_shared<Sprite>();
    std::vector<std::string> log;
    // what is copied into the handler, as note's parameter is gone by the time the handler runs;
    // log is shared by reference and must outlive the animator.
    auto note = [&](const char* what) { return [&log, what] { log.push_back(what); }; };
    Animate::tween(s, 1, rec({{"x", 1}}))
        ->repeat(1)
        .onUpdate(note("update"))
        .onRepeat(note("repeat"))
        .onComplete(note("complete"));
    step(0.5);
    step(0.5);  // end of the first run
    step(1);    // end of the last run
    // The step that ends the first run calls repeat before its update; the last step calls update
    // before complete.
    EXPECT_EQ(log, (std::vector<std::string>{"update", "repeat", "update", "update", "complete"}));
}

TEST_F(TweenTest, HandlersGetTheirArguments) {
    auto s = std::make_shared<Sprite>();
    base::Array got;
    Animate::tween(s, 1, rec({{"x", 1}}))
        ->onComplete([&](const base::Array& args) { got = args; },
                     base::Array{base::Dynamic("card"), base::Dynamic(3)});
    step(1);
    // got starts empty, so a handler that never ran would fail here too.
    EXPECT_EQ(got, (base::Array{base::Dynamic("card"), base::Dynamic(3)}));
}

// The change is 0 throughout, so completion has to follow elapsed time and not the member's value.
TEST_F(TweenTest, ATargetAlreadyAtItsEndStillRunsItsWholeDuration) {
    auto s = std::make_shared<Sprite>();
    s->x = 5;
    int updates = 0;
    bool done = false;
    Animate::tween(s, 1, rec({{"x", 5}}))->onUpdate([&] { ++updates; }).onComplete([&] { done = true; });
    step(0.5);
    EXPECT_FALSE(done);
    step(0.5);
    EXPECT_TRUE(done);
    EXPECT_EQ(updates, 2);  // the first step, then the completion's
}

TEST_F(TweenTest, RepeatCountsRuns) {
    auto s = std::make_shared<Sprite>();
    int repeats = 0;
    bool done = false;
    // The count is of extra runs: repeat(2) plays 1 + 2 runs and calls the repeat handler between
    // them, twice.
    Animate::tween(s, 1, rec({{"x", 1}}))->repeat(2).onRepeat([&] { ++repeats; }).onComplete([&] { done = true; });
    step(1);
    step(1);
    EXPECT_FALSE(done);
    step(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(repeats, 2);  // three runs in all

    auto forever = Animate::tween(s, 1, rec({{"y", 1}}));
    // Without a count the animator never completes, so it is still registered after twenty runs of
    // 1 s.
    forever->repeat();
    for (int i = 0; i < 20; ++i) step(1);
    EXPECT_EQ(library_size(s), 1u);
}

TEST_F(TweenTest, ReflectWithRepeatRunsForthBackForth) {
    auto s = std::make_shared<Sprite>();
    Animate::tween(s, 1, rec({{"x", 10}}))->ease(linear()).reflect().repeat(2);
    std::vector<double> seen;
    for (int i = 0; i < 6; ++i) {
        step(0.5);
        seen.push_back(s->x);
    }
    // Two samples for each of three runs: 0 to 10, back to 0, and to 10 again. An odd number of
    // runs ends at the end value.
    EXPECT_EQ(seen, (std::vector<double>{5, 10, 5, 0, 5, 10}));
    EXPECT_EQ(library_size(s), 0u);
}

TEST_F(TweenTest, ReverseRunsFromTheEndValuesBack) {
    auto s = std::make_shared<Sprite>();
    s->x = 2;
    Animate::tween(s, 2, rec({{"x", 10}}))->reverse();  // default easing: start + change × ease(1 − p)
    step(0.5);
    // A quarter of the way p is 0.25, so the easing is taken at 0.75 and gives 0.9375: 2 + 8 ×
    // 0.9375 = 9.5. At the end it is taken at 0, which leaves the start value 2.
    EXPECT_DOUBLE_EQ(s->x, 2 + 8 * (-0.75 * (0.75 - 2)));
    step(1.5);
    EXPECT_DOUBLE_EQ(s->x, 2);
}

TEST_F(TweenTest, SnappingRoundsHalfUp) {
    // The unrounded half-way values are 2.5, -2.5, 1.5 and -1.5. Halves go towards positive
    // infinity, so -2.5 becomes -2; rounding away from zero would give -3.
    struct Case {
        double end;
        double half_way;
    } cases[] = {{5, 3}, {-5, -2}, {3, 2}, {-3, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        auto s = std::make_shared<Sprite>();
        Animate::tween(s, 2, rec({{"x", c.end}}))->ease(linear()).snapping();
        step(1);
        EXPECT_DOUBLE_EQ(s->x, c.half_way);
        step(1);
        EXPECT_DOUBLE_EQ(s->x, c.end);
    }
}

TEST_F(TweenTest, SmartRotationTurnsTheShortWay) {
    // From 350 to 10 the plain change is -340, passing 180 half way. The short way is +20, passing
    // 360 and ending at 370, which is not wrapped back to 10. The last case shows that the option
    // leaves a member named x alone.
    struct Case {
        bool smart;
        const char* member;
        double half_way;
        double end;
    } cases[] = {{true, "rotation", 360, 370}, {false, "rotation", 180, 10}, {true, "x", 180, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member + std::string(c.smart ? " smart" : " plain"));
        base::Dynamic record = rec({{c.member, 350}});
        Animate::tween(record, 2, rec({{c.member, 10}}))->ease(linear()).smartRotation(c.smart);
        step(1);
        EXPECT_DOUBLE_EQ(record.get(c.member).as_float(), c.half_way);
        step(1);
        EXPECT_DOUBLE_EQ(record.get(c.member).as_float(), c.end);
    }
}

TEST_F(TweenTest, AlphaTweenNamingVisibleShowsAndHidesTheTarget) {
    auto s = std::make_shared<Sprite>();
    s->visible = false;
    s->alpha = 0;
    Animate::tween(s, 1, rec({{"alpha", 1}, {"visible", true}}));
    EXPECT_TRUE(s->visible);  // at once, when it starts
    step(1);
    EXPECT_TRUE(s->visible);

    // visible is true here as well, yet the target ends hidden: the final alpha decides, not the
    // value given for visible.
    Animate::tween(s, 1, rec({{"alpha", 0}, {"visible", true}}))->ease(linear());
    step(0.5);
    EXPECT_TRUE(s->visible);
    step(0.5);
    EXPECT_FALSE(s->visible);  // hidden when the alpha ends at 0

    // autoVisible(false) undoes the showing.
    auto hidden = std::make_shared<Sprite>();
    hidden->visible = false;
    Animate::tween(hidden, 1, rec({{"alpha", 1}, {"visible", true}}))->autoVisible(false);
    EXPECT_FALSE(hidden->visible);
}

TEST_F(TweenTest, IntegerMembersTakeTheTruncatedValue) {
    auto s = std::make_shared<Sprite>();
    // The member gains 0.75 a second. The expected values tell truncation from rounding, which
    // would give 1 and 2 at the first two checks.
    Animate::tween(s, 4, rec({{"frame", 3}}))->ease(linear());
    step(1);
    EXPECT_EQ(s->frame, 0);  // 0.75
    step(1);
    EXPECT_EQ(s->frame, 1);  // 1.5
    step(2);
    EXPECT_EQ(s->frame, 3);
}
