// The facade, the target libraries and the frame driver, with stepped time.

#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "TweenSupport.h"
#include "base/Numbers.h"

using namespace tween_test;
using zoro::tween::animators::SimpleAnimator;

TEST_F(TweenTest, TweensRegisteredMembersOfADerivedClass) {
    auto card = std::make_shared<Card>();
    auto a = Animate::tween(card, 2, rec({{"x", 10}, {"scale", 3}}));
    a->ease(linear());
    EXPECT_EQ(library_size(card), 1u);

    step(1);
    EXPECT_DOUBLE_EQ(card->x, 5);
    EXPECT_DOUBLE_EQ(card->get_scale(), 2);
    EXPECT_EQ(card->scale_writes, 1);  // through the derived class's setter

    step(1);
    EXPECT_DOUBLE_EQ(card->x, 10);
    EXPECT_DOUBLE_EQ(card->get_scale(), 3);
    // Completed: out of the library, and the entry is gone with its last animator.
    EXPECT_EQ(Animate::getLibrary(card, false), nullptr);
    step(1);
    EXPECT_EQ(card->scale_writes, 2);
    EXPECT_EQ(SimpleAnimator::animatorsLength(), 0u);
}

TEST_F(TweenTest, TweensAStringKeyedRecordSharedByReference) {
    base::Dynamic record = rec({{"x", 2}, {"label", "keep"}});
    base::Dynamic alias = record;  // the same record
    Animate::tween(record, 1, rec({{"x", 4}, {"y", 10}, {"label", 5}}))->ease(linear());

    step(0.5);
    EXPECT_DOUBLE_EQ(alias.get("x").as_float(), 3);
    EXPECT_DOUBLE_EQ(alias.get("y").as_float(), 5);     // a missing field starts at 0
    EXPECT_EQ(alias.get("label").as_string(), "keep");  // text is not overwritten by numbers
    step(0.5);
    EXPECT_DOUBLE_EQ(alias.get("x").as_float(), 4);
    EXPECT_DOUBLE_EQ(alias.get("y").as_float(), 10);
}

TEST_F(TweenTest, OverwriteStopsEveryAnimatorSharingAMember) {
    auto s = std::make_shared<Sprite>();
    int old_handlers = 0;
    Animate::tween(s, 2, rec({{"x", 10}, {"y", 10}}))->ease(linear()).onUpdate([&] { ++old_handlers; }).onComplete([&] {
        ++old_handlers;
    });
    Animate::tween(s, 2, rec({{"alpha", 0}}))->ease(linear());  // shares nothing: keeps running
    step(1);
    ASSERT_DOUBLE_EQ(s->y, 5);
    old_handlers = 0;

    Animate::tween(s, 1, rec({{"x", 0}}))->ease(linear());
    EXPECT_EQ(library_size(s), 2u);
    step(0.5);
    EXPECT_DOUBLE_EQ(s->x, 2.5);
    EXPECT_DOUBLE_EQ(s->y, 5);  // the old animator stopped entirely
    EXPECT_DOUBLE_EQ(s->alpha, 0.25);
    EXPECT_EQ(old_handlers, 0);  // and silently
}

TEST_F(TweenTest, WithoutOverwriteTheLaterTweenOfAMemberWins) {
    auto s = std::make_shared<Sprite>();
    Animate::tween(s, 2, rec({{"x", 100}}))->ease(linear());
    Animate::tween(s, 2, rec({{"x", -100}}), false)->ease(linear());
    EXPECT_EQ(library_size(s), 2u);
    step(1);
    // The later one reads its start after the earlier one wrote 50 in the same step.
    EXPECT_DOUBLE_EQ(s->x, -25);
    step(1);
    EXPECT_DOUBLE_EQ(s->x, -100);
    EXPECT_EQ(library_size(s), 0u);
}

TEST_F(TweenTest, ApplyWritesAtOnceAndStopsSharingAnimatorsWithTheirHandlers) {
    auto s = std::make_shared<Sprite>();
    std::vector<std::string> log;
    Animate::tween(s, 2, rec({{"x", 10}}))->onUpdate([&] { log.push_back("update"); }).onComplete([&] {
        log.push_back("complete");
    });
    Animate::tween(s, 2, rec({{"y", 10}}))->onComplete([&] { log.push_back("other"); });

    auto a = Animate::apply(s, rec({{"x", 7}, {"visible", false}}));
    EXPECT_DOUBLE_EQ(s->x, 7);
    EXPECT_FALSE(s->visible);  // values of any type
    EXPECT_EQ(log, (std::vector<std::string>{"update", "complete"}));
    EXPECT_EQ(library_size(s), 1u);  // only the y tween is left; apply registers nothing

    // A zero-duration animator runs its completion inside the onComplete call.
    bool done = false;
    a->onComplete([&] { done = true; });
    EXPECT_TRUE(done);
    // So does a tween of no (or no valid) duration.
    done = false;
    Animate::tween(s, 0, rec({{"alpha", 0.5}}))->onComplete([&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_DOUBLE_EQ(s->alpha, 0.5);
    Animate::tween(s, std::nan(""), rec({{"alpha", 0.25}}));
    EXPECT_DOUBLE_EQ(s->alpha, 0.25);
    EXPECT_EQ(Animate::tween(base::Dynamic(), 1, rec({{"x", 1}})), nullptr);
}

TEST_F(TweenTest, StopByMemberNameWithAndWithoutCompletion) {
    auto s = std::make_shared<Sprite>();
    std::vector<std::string> log;
    auto track = [&](const std::string& name) {
        return [&log, name, s] { log.push_back(name + "@" + base::format_number(s->x)); };
    };
    Animate::tween(s, 2, rec({{"x", 10}, {"y", 10}}))->ease(linear()).onComplete(track("xy"));
    Animate::tween(s, 2, rec({{"alpha", 0}}))->ease(linear()).onComplete(track("alpha"));
    step(1);

    // The complete flag writes the end values before the handler runs.
    Animate::stop(s, "x", true);
    EXPECT_EQ(log, (std::vector<std::string>{"xy@10"}));
    EXPECT_DOUBLE_EQ(s->y, 10);
    EXPECT_EQ(library_size(s), 1u);

    // A list of names, no completion, no events: nothing written, nothing called.
    Animate::stop(s, base::Dynamic::array({"rotation", "alpha"}), false, false);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_DOUBLE_EQ(s->alpha, 0.5);
    EXPECT_EQ(Animate::getLibrary(s, false), nullptr);

    // stop(animator) stops it whatever it moves; stop(target) stops them all.
    auto a = Animate::tween(s, 2, rec({{"x", 0}}));
    Animate::tween(s, 2, rec({{"y", 0}}));
    Animate::tween(s, 2, rec({{"alpha", 1}}));
    Animate::stop(a, base::Dynamic("nothing-it-moves"));
    EXPECT_EQ(library_size(s), 2u);
    Animate::stop(s);
    EXPECT_EQ(library_size(s), 0u);
    EXPECT_DOUBLE_EQ(s->x, 10);
}

TEST_F(TweenTest, PauseAndResumeShiftTheRun) {
    auto s = std::make_shared<Sprite>();
    auto t = std::make_shared<Sprite>();
    Animate::tween(s, 2, rec({{"x", 10}}))->ease(linear());
    Animate::tween(t, 2, rec({{"x", 10}}))->ease(linear());
    step(0.5);
    Animate::pause(s);
    Animate::pauseAll();
    step(1);
    EXPECT_DOUBLE_EQ(s->x, 2.5);
    Animate::resume(s);
    step(0.5);
    EXPECT_DOUBLE_EQ(s->x, 5);
    EXPECT_DOUBLE_EQ(t->x, 2.5);  // still paused by pauseAll
    Animate::resumeAll();
    step(1);
    EXPECT_DOUBLE_EQ(s->x, 10);  // ends 1 s late, the time it was paused
    EXPECT_DOUBLE_EQ(t->x, 7.5);
}

TEST_F(TweenTest, ResetForgetsEveryLibraryWithoutHandlers) {
    auto s = std::make_shared<Sprite>();
    base::Dynamic record = rec({{"x", 0}});
    int handlers = 0;
    Animate::tween(s, 1, rec({{"x", 1}}))->onComplete([&] { ++handlers; });
    Animate::tween(record, 1, rec({{"x", 1}}))->onUpdate([&] { ++handlers; });
    Animate::reset();
    EXPECT_EQ(Animate::getLibrary(s, false), nullptr);
    EXPECT_EQ(Animate::getLibrary(record, false), nullptr);
    step(1);
    EXPECT_EQ(handlers, 0);
    EXPECT_DOUBLE_EQ(s->x, 0);
    EXPECT_EQ(SimpleAnimator::animatorsLength(), 0u);
}

TEST_F(TweenTest, TimerEndsInItsHandler) {
    int done = 0;
    Animate::timer(1.5)->onComplete([&] { ++done; });
    step(1);
    EXPECT_EQ(done, 0);
    step(0.5);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, AnimatorStartedDuringAStepIsSteppedFromTheNextFrame) {
    auto s = std::make_shared<Sprite>();
    auto t = std::make_shared<Sprite>();
    bool started = false;
    Animate::tween(s, 10, rec({{"x", 1}}))->onUpdate([&] {
        if (started) return;
        started = true;
        // On the scaled clock, an animator counts from the first step that visits it.
        Animate::tween(t, 2, rec({{"x", 10}}))->ease(linear()).timescale();
    });
    step(1);
    ASSERT_TRUE(started);
    step(1);  // t's first visit: its run starts here
    EXPECT_DOUBLE_EQ(t->x, 0);
    step(1);
    // The scaled clock is the sum of every step the process has made, the
    // earlier tests' too, so the second a step adds to it comes out rounded.
    EXPECT_NEAR(t->x, 5, 1e-9);
}

TEST_F(TweenTest, TheTwoClocksAfterALongFrame) {
    auto wall = std::make_shared<Sprite>();
    auto scaled = std::make_shared<Sprite>();
    Animate::tween(wall, 2, rec({{"x", 10}}))->ease(linear());
    Animate::tween(scaled, 2, rec({{"x", 10}}))->ease(linear()).timescale().delay(0.5);
    step(0.25);  // the scaled animator's run begins here, its delay counting from here
    EXPECT_DOUBLE_EQ(scaled->x, 0);
    step(0.5);
    EXPECT_DOUBLE_EQ(scaled->x, 0);
    step(5, 1);  // a long frame whose engine delta is capped at 1 s
    EXPECT_DOUBLE_EQ(wall->x, 10);
    EXPECT_EQ(library_size(wall), 0u);
    EXPECT_NEAR(scaled->x, 5, 1e-9);
}

TEST_F(TweenTest, ADestroyedTargetIsReleasedWithoutWritesOrHandlers) {
    auto s = std::make_shared<Sprite>();
    std::weak_ptr<Sprite> watch = s;
    int handlers = 0;
    Animate::tween(s, 2, rec({{"x", 10}}))->onUpdate([&] { ++handlers; }).onComplete([&] { ++handlers; });
    step(1);
    handlers = 0;
    s.reset();
    EXPECT_TRUE(watch.expired());  // a tween does not keep its target alive
    step(1);
    step(1);
    EXPECT_EQ(handlers, 0);
    EXPECT_EQ(SimpleAnimator::animatorsLength(), 0u);
}

TEST_F(TweenTest, DriverSubscribesOnceToTheEngineUpdateEvent) {
    // The driver subscribes once in a process's life and never again, so this
    // can only be seen in a process where nothing has subscribed it yet (ctest
    // runs every test in a process of its own).
    if (SimpleAnimator::addedEvent()) GTEST_SKIP() << "an earlier test in this process subscribed the driver";
    std::vector<SimpleAnimator::UpdateListener> subscribed;
    // Animators were made before the engine connected: it subscribes at once.
    Animate::tween(std::make_shared<Sprite>(), 1, rec({{"x", 1}}));
    SimpleAnimator::connect_update_event([&](SimpleAnimator::UpdateListener l) { subscribed.push_back(l); });
    Animate::tween(std::make_shared<Sprite>(), 1, rec({{"x", 1}}));
    Animate::apply(std::make_shared<Sprite>(), rec({{"x", 1}}));
    ASSERT_EQ(subscribed.size(), 1u);
    EXPECT_EQ(subscribed[0], &SimpleAnimator::on_internal_update);
    EXPECT_TRUE(SimpleAnimator::addedEvent());
    SimpleAnimator::connect_update_event(nullptr);
}

TEST_F(TweenTest, AHandlerMayStopItsOwnAnimatorAndStartAnother) {
    auto s = std::make_shared<Sprite>();
    int completes = 0;
    Animate::tween(s, 4, rec({{"x", 8}}))
        ->ease(linear())
        .onUpdate([&] {
            Animate::stop(s);  // runs this animator's handlers once more, re-entering here
            Animate::tween(s, 1, rec({{"y", 2}}))->ease(linear());
        })
        .onComplete([&] { ++completes; });
    step(1);
    EXPECT_DOUBLE_EQ(s->x, 2);
    EXPECT_EQ(completes, 1);
    ASSERT_EQ(library_size(s), 1u);  // the inner stop ended the first new tween
    step(1);
    EXPECT_DOUBLE_EQ(s->x, 2);
    EXPECT_DOUBLE_EQ(s->y, 2);
    EXPECT_EQ(SimpleAnimator::animatorsLength(), 1u);  // finished now, dropped at the next step
    step(0);
    EXPECT_EQ(SimpleAnimator::animatorsLength(), 0u);
}

TEST_F(TweenTest, ANewObjectAtADeadTargetsAddressGetsAFreshLibrary) {
    // Two objects built in turn in the same storage, as an allocator may do.
    alignas(Sprite) unsigned char storage[sizeof(Sprite)];
    auto build = [&] { return std::shared_ptr<Sprite>(new (storage) Sprite, [](Sprite* p) { p->~Sprite(); }); };
    auto first = build();
    Animate::tween(first, 2, rec({{"x", 100}}))->ease(linear());
    Animate::tween(first, 2, rec({{"y", 100}}))->ease(linear());
    first.reset();

    auto second = build();
    ASSERT_EQ(static_cast<void*>(second.get()), static_cast<void*>(storage));
    EXPECT_EQ(Animate::getLibrary(second, false), nullptr);
    Animate::tween(second, 2, rec({{"alpha", 0}}))->ease(linear());
    EXPECT_EQ(library_size(second), 1u);
    step(1);
    EXPECT_DOUBLE_EQ(second->x, 0);  // the dead target's animators write nothing
    EXPECT_DOUBLE_EQ(second->y, 0);
    EXPECT_DOUBLE_EQ(second->alpha, 0.5);
}
