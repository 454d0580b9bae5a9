/*
 * Exercises an event bus that calls listeners by exact name or by star filter, either at once with
 * fire, at the next process for queued events, or from a timer for scheduled ones. Listeners
 * mostly append to a Log, so the checks cover the order of the calls as well as their number. Each
 * test builds its own bus, while the timer and the platform core behind scheduled events are
 * static and are set up and dropped around each test by a fixture. Time there moves only when a
 * test sets the clock and updates the timers, so nothing waits for real time.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "kiln/KilnHarness.h"
#include "zoro/Events.h"
#include "zoro/Timer.h"
#include "zoro/Zoro.h"

namespace {

using base::Dynamic;
using Log = std::vector<std::string>;

// A listener that writes its tag and the event's "v" field (if any).
zoro::EventListener rec(Log& log, const std::string& tag) {
    // The log is held by reference and must outlive the bus, while the tag is copied. A record
    // with v 1 under the tag "filter" gives "filter:1"; a fire without a record gives the bare
    // tag.
    return [&log, tag](const Dynamic& p) { log.push_back(p.has("v") ? tag + ":" + p.get("v").to_string() : tag); };
}

struct FilterCase {
    const char* filter;
    const char* name;
    bool matches;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FilterCase. The case a*c against ca prints as "a*c" !~ "ca".
void PrintTo(const FilterCase& c, std::ostream* os) {
    *os << '"' << c.filter << "\" " << (c.matches ? "~" : "!~") << " \"" << c.name << '"';
}

class EventFilters : public testing::TestWithParam<FilterCase> {};

// Each case is checked on the bare test and through a subscribed filter,
// which is compiled once and kept.
TEST_P(EventFilters, StarIsALazyRunAndTheRestKeepsItsPatternMeaningWithoutCase) {
    const FilterCase& c = GetParam();
    zoro::Events bus;
    // Asked before anything is subscribed, so this answer can't come from a filter the bus already
    // holds.
    EXPECT_EQ(bus.does_filter_event(c.filter, c.name), c.matches);
    int heard = 0;
    bus.listen(c.filter, [&](const Dynamic&) { ++heard; });
    // The filter is the sole subscription, so the return value of fire is that filter's own
    // verdict.
    EXPECT_EQ(bus.fire(c.name), c.matches);
    // Asked again after the subscription and a fire, to show that the kept pattern gives the same
    // answer as the first one.
    EXPECT_EQ(bus.does_filter_event(c.filter, c.name), c.matches);
    EXPECT_EQ(heard, c.matches ? 1 : 0);
}

// A filter may match anywhere in the name, so on_* finds mouse.on_press. Only the star is
// rewritten: in mouse.* the dot still stands for one character, which is why mousetrap matches
// through its t and the bare mouse, with nothing after the e, does not. Likewise a+b* needs one or
// more a directly before b, so xaab matches and the literal text a+b does not. A dot is literal
// only when escaped, as in the c: cases.
INSTANTIATE_TEST_SUITE_P(
    Matrix, EventFilters,
    testing::Values(FilterCase{"mouse.*", "mouse.on_press", true}, FilterCase{"mouse.*", "MOUSE.ON_DROP", true},
                    FilterCase{"Mouse.*", "mouse.on_press", true}, FilterCase{"mouse.*", "mousetrap", true},
                    FilterCase{"mouse.*", "mouse", false}, FilterCase{"mouse.*", "mouse.", true},
                    FilterCase{"on_*", "mouse.on_press", true}, FilterCase{"on_*", "mouse.onpress", false},
                    FilterCase{"*", "", true}, FilterCase{"*", "anything", true}, FilterCase{"a*c", "xxABBBCxx", true},
                    FilterCase{"a*c", "ca", false}, FilterCase{"a+b*", "a+b", false}, FilterCase{"a+b*", "xaab", true},
                    FilterCase{"c:\\.*", "c:.dir", true}, FilterCase{"c:\\.*", "c:xdir", false},
                    FilterCase{"$*^", "", true}, FilterCase{"$*^", "$ ^", false},
                    FilterCase{"caf\xc3\xa9.*", "CAF\xc3\xa9.x", true}, FilterCase{"tab\t*", "tab\tx", true},
                    FilterCase{"tab\t*", "tab x", false}),
    [](const testing::TestParamInfo<FilterCase>& info) { return "case" + std::to_string(info.index); });

// A filter that is no valid pattern once its stars are replaced is still
// subscribed; every fire on the bus raises the pattern engine's error until it
// is gone.
TEST(Events, AFilterThatDoesNotCompileRaisesItsErrorAtEveryFireWhileSubscribed) {
    zoro::Events bus;
    // The first filter leaves a group open and the second a character class. Both use the same
    // bus, so the second round also shows that the first filter left nothing behind.
    for (const char* bad : {"(*", "*[x"}) {
        // Subscribing succeeds and returns an id; the pattern error shows up only when the filter
        // is tried.
        const std::string id = bus.listen(bad, [](const Dynamic&) {});
        for (int i = 0; i < 2; ++i) {
            try {
                // The name has nothing to do with the filter: a fire tries the subscribed filters
                // against its name, so one broken filter stops it. The second round shows that the
                // error is not raised just once.
                bus.fire("anything");
                ADD_FAILURE() << bad << " fired";
            } catch (const std::runtime_error& e) {
                // The message must quote the filter as the caller wrote it, not the pattern made
                // from it.
                EXPECT_NE(std::string(e.what()).find(std::string("cannot compile the filter \"") + bad + "\""),
                          std::string::npos)
                    << e.what();
            }
        }
        EXPECT_THROW(bus.does_filter_event(bad, "x"), std::runtime_error);
        EXPECT_TRUE(bus.unlisten(id));
        // With its listener gone the filter is not tried any more, so this fire neither throws nor
        // finds anyone.
        EXPECT_FALSE(bus.fire("anything"));
    }
}

TEST(Events, FiltersHearAFireBeforeExactListenersAndExactNamesKeepTheirCase) {
    zoro::Events bus;
    Log log;
    // The exact listener is subscribed ahead of the filters, so their place at the front of the
    // log comes from the bus and not from the order of subscription.
    bus.listen("mouse.on_press", rec(log, "exact"));
    // Without a star the name is compared exactly, so the capital M keeps this listener out of the
    // log, although filters ignore case.
    bus.listen("Mouse.on_press", rec(log, "capital"));
    bus.listen("mouse.*", rec(log, "filter"));
    bus.listen("*press", rec(log, "press"));
    Dynamic props = Dynamic::map({{"v", 1}});
    Dynamic seen_by_filter, seen_by_exact;
    bus.listen("mouse.*", [&](const Dynamic& p) { seen_by_filter = p; });
    bus.listen("mouse.on_press", [&](const Dynamic& p) { seen_by_exact = p; });

    EXPECT_TRUE(bus.fire("mouse.on_press", props));
    EXPECT_EQ(log, (Log{"filter:1", "press:1", "exact:1"}));
    // Both receive the caller's very record.
    props.set("w", 2);
    EXPECT_EQ(seen_by_filter.get("w"), Dynamic(2));
    EXPECT_EQ(seen_by_exact.get("w"), Dynamic(2));

    EXPECT_FALSE(bus.fire("keyboard"));
    // A list that exists but lost its listeners still counts as fired.
    const std::string id = bus.listen("lonely", rec(log, "lonely"));
    EXPECT_TRUE(bus.unlisten(id));
    EXPECT_TRUE(bus.unlisten(id));  // the id stays known while its list exists
    EXPECT_FALSE(bus.unlisten("no such id"));
    log.clear();
    EXPECT_TRUE(bus.fire("lonely"));
    EXPECT_TRUE(log.empty());
}

TEST(Events, TaggingWritesTheNameAndEachListsOwnCount) {
    zoro::Events bus;
    std::vector<std::pair<std::string, std::int64_t>> seen;
    // The fallbacks "?" and -1 differ from any expected value, so a missing tag shows up in the
    // comparison below.
    auto tagged = [&](const Dynamic& p) {
        seen.emplace_back(p.get_string("_event_name_", "?"), p.get_int("_event_connection_count_", -1));
    };
    bus.listen("ui.*", tagged);
    bus.listen("ui.show", tagged);
    bus.listen("ui.show", tagged);
    const std::string gone = bus.listen("ui.show", tagged);
    bus.unlisten(gone);

    // The third argument asks for tagging. No record is passed, so the bus has to supply one to
    // carry the tags.
    EXPECT_TRUE(bus.fire("ui.show", Dynamic(), true));
    using Seen = std::vector<std::pair<std::string, std::int64_t>>;
    // The filter's list holds one listener and the exact list two, since the removed one is not
    // counted. The count is written anew for each list, which gives 1, then 2 and 2.
    EXPECT_EQ(seen, (Seen{{"ui.show", 1}, {"ui.show", 2}, {"ui.show", 2}}));

    Dynamic record = Dynamic::map({{"v", 7}});
    bus.fire("ui.show", record, true);
    EXPECT_EQ(record.get_string("_event_name_", ""), "ui.show");
    // The tags land in the caller's own record, and the exact list comes last, so its count of 2
    // replaces the filter's 1.
    EXPECT_EQ(record.get_int("_event_connection_count_", 0), 2);
    EXPECT_EQ(record.get("v"), Dynamic(7));

    // Untagged fires leave a missing record missing.
    Dynamic plain = Dynamic(1);
    // The variable starts as the number 1, so finding it absent afterwards proves that the
    // listener ran and was handed no record.
    bus.listen("raw", [&](const Dynamic& p) { plain = p; });
    bus.fire("raw");
    EXPECT_TRUE(plain.is_absent());
}

TEST(Events, ListenersChangingTheirListDuringAFireAreNeitherSkippedNorRepeated) {
    zoro::Events bus;
    Log log;
    std::string self, victim;
    // The id is captured by reference because it is known only once listen has returned.
    self = bus.listen("tick", [&](const Dynamic&) {
        log.push_back("self");
        bus.unlisten(self);
    });
    bus.listen("tick", [&](const Dynamic&) {
        log.push_back("second");
        bus.unlisten(victim);  // not yet called: must not be
    });
    victim = bus.listen("tick", rec(log, "victim"));
    bool added = false;
    bus.listen("tick", [&](const Dynamic&) {
        log.push_back("adder");
        // The exchange returns the old flag and sets it, so only the first call subscribes;
        // without it each fire would add another listener.
        if (!std::exchange(added, true)) bus.listen("tick", rec(log, "late"));
    });
    bus.listen("tick", rec(log, "last"));

    bus.fire("tick");
    // The removal of self must not make the walk jump over second, and victim is dropped before
    // its turn. The listener added meanwhile stands at the end of the list and is still reached in
    // this same fire.
    EXPECT_EQ(log, (Log{"self", "second", "adder", "last", "late"}));
    log.clear();
    bus.fire("tick");
    EXPECT_EQ(log, (Log{"second", "adder", "last", "late"}));

    // A nested fire of the same name walks the same list safely.
    zoro::Events nested;
    Log order;
    int depth = 0;
    nested.listen("n", [&](const Dynamic&) {
        order.push_back("outer" + std::to_string(depth));
        // The post-increment lets only the first call fire again. It logs outer0, the nested fire
        // logs outer1 and inner, and then the outer walk goes on to its own inner.
        if (depth++ == 0) nested.fire("n");
    });
    nested.listen("n", [&](const Dynamic&) { order.push_back("inner"); });
    nested.fire("n");
    EXPECT_EQ(order, (Log{"outer0", "outer1", "inner", "inner"}));
}

TEST(Events, ClearingTheBusFromAListenerEndsTheFire) {
    zoro::Events bus;
    Log log;
    bus.listen("a.*", [&](const Dynamic&) {
        log.push_back("clearer");
        bus.clear();
        // Subscribed under the very name being fired, yet the running fire must not pick it up, or
        // the log would hold a second entry.
        bus.listen("a.b", rec(log, "after clear"));
    });
    bus.listen("a.*", rec(log, "filter"));
    bus.listen("a.b", rec(log, "exact"));
    EXPECT_TRUE(bus.fire("a.b"));
    EXPECT_EQ(log, (Log{"clearer"}));
    EXPECT_EQ(bus.connection_count(), 1u);
    log.clear();
    bus.fire("a.b");
    EXPECT_EQ(log, (Log{"after clear"}));

    // A listener that lets go of the bus's last owner: the fire completes first.
    auto owned = std::make_shared<zoro::Events>();
    // The listener resets the variable it holds by reference, so the bus loses its last owner
    // while its own fire is still on the stack. The second listener shows that the walk goes on
    // regardless.
    owned->listen("bye", [&](const Dynamic&) { owned.reset(); });
    owned->listen("bye", rec(log, "still called"));
    owned->fire("bye");
    EXPECT_EQ(owned, nullptr);
    EXPECT_EQ(log.back(), "still called");
}

TEST(Events, QueuedEventsFireAtTheNextProcessAndThoseQueuedMeanwhileWaitForTheOneAfter) {
    zoro::Events bus;
    Log log;
    std::string later;
    bus.listen("first", [&](const Dynamic& p) {
        log.push_back("first:" + p.get("v").to_string());
        // Queued while a batch is being processed, so it must wait; joining the running batch
        // could keep process from ending when a listener queues its own event again.
        bus.queue("requeued", Dynamic::map({{"v", 3}}));
        bus.dequeue(later);  // in this batch, not fired yet: cancelled
    });
    bus.listen("requeued", rec(log, "requeued"));
    bus.listen("second", rec(log, "second"));
    bus.listen("third", rec(log, "third"));

    bus.queue("first", Dynamic::map({{"v", 1}}));
    const std::string dropped = bus.queue("second", Dynamic::map({{"v", 2}}));
    // The listener above reads this id by reference, so it has to be filled before process runs.
    later = bus.queue("third");
    EXPECT_TRUE(bus.dequeue(dropped));
    EXPECT_FALSE(bus.dequeue(dropped));
    EXPECT_FALSE(bus.dequeue("unknown"));
    EXPECT_TRUE(log.empty());

    bus.process();
    // Of the three queued events one was dropped beforehand and one was cancelled by the first
    // listener, so a single entry remains.
    EXPECT_EQ(log, (Log{"first:1"}));
    EXPECT_EQ(bus.queued_count(), 1u);
    bus.process();
    EXPECT_EQ(log, (Log{"first:1", "requeued:3"}));
    bus.process();
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(bus.queued_count(), 0u);
}

TEST(Events, AListenerThatThrowsDuringProcessLeavesTheRestQueued) {
    zoro::Events bus;
    Log log;
    bus.listen("boom", [](const Dynamic&) { throw std::runtime_error("listener failed"); });
    bus.listen("fine", rec(log, "fine"));
    bus.queue("boom");
    bus.queue("fine");
    EXPECT_THROW(bus.process(), std::runtime_error);
    EXPECT_TRUE(log.empty());
    // The failing event left the queue before its listener ran, so it is not tried again; only the
    // one behind it is still waiting.
    EXPECT_EQ(bus.queued_count(), 1u);
    bus.process();
    EXPECT_EQ(log, (Log{"fine"}));
}

// Scheduled events ride on the engine timer over a stepped platform clock.
class ScheduledEvents : public testing::Test {
protected:
    // The reset comes first so that no state of an earlier test remains. The clock hook captures
    // the fixture and reads the field at each call, so a new value takes effect at once.
    void SetUp() override {
        kilntest::reset_platform_state();
        platform = std::make_shared<kiln::Kiln>();
        kiln::Kiln::core->kiln_timestamp = [this] { return clock; };
        zoro::Zoro::timer = std::make_shared<zoro::Timer>(nullptr);
    }
    // Both the timer and the hook live in static state. Left in place, the hook would point at a
    // destroyed fixture in the next test.
    void TearDown() override {
        zoro::Zoro::timer.reset();
        kilntest::reset_platform_state();
    }
    // The argument is an absolute time, not a step, and due timers fire only inside this update.
    void pass(double t) {
        clock = t;
        kiln::api::Timer::update();
    }

    // The times used in the tests are binary fractions such as 0.125 and 0.625, so comparing them
    // with a due time is exact.
    double clock = 0;
    std::shared_ptr<kiln::Kiln> platform;
};

TEST_F(ScheduledEvents, FireOnceAfterTheirDelayAndCanBeCancelled) {
    zoro::Events bus;
    Log log;
    bus.listen("ding", rec(log, "ding"));
    bus.listen("dong", rec(log, "dong"));
    const std::string ding = bus.schedule(0.5, "ding", Dynamic::map({{"v", 1}}));
    const std::string dong = bus.schedule(0.25, "dong");
    EXPECT_EQ(zoro::Zoro::timer->timers.size(), 2u);
    pass(0.125);
    EXPECT_TRUE(bus.unschedule(dong));
    EXPECT_FALSE(bus.unschedule(dong));
    pass(0.5);  // due, not yet past
    EXPECT_TRUE(log.empty());
    pass(0.625);
    // A second, much later update shows that the event does not repeat.
    pass(1.5);
    EXPECT_EQ(log, (Log{"ding:1"}));
    // A timer that fired or was cancelled may stay in the list, so the check is on its running
    // flag and not on the size of the list.
    for (const auto& t : zoro::Zoro::timer->timers) EXPECT_FALSE(t->running);
    EXPECT_TRUE(bus.unschedule(ding));  // still known after firing
    EXPECT_FALSE(bus.unschedule("unknown"));
}

TEST_F(ScheduledEvents, ClearAndDestroyStopTheBusesTimers) {
    Log log;
    zoro::Events bus;
    bus.listen("x", rec(log, "x"));
    const std::string id = bus.schedule(0.25, "x");
    bus.clear();
    // Subscribed again after the clear, so a timer that survived it would be heard in the log.
    bus.listen("x", rec(log, "x again"));
    pass(1);
    EXPECT_TRUE(log.empty());
    // Clearing stops the timer but keeps its id known until it is unscheduled once.
    EXPECT_TRUE(bus.unschedule(id));
    EXPECT_FALSE(bus.unschedule(id));

    // A bus that goes away takes its pending events with it.
    auto owned = std::make_unique<zoro::Events>();
    owned->listen("y", rec(log, "y"));
    // The clock stands at 1 here, so the event would be due at 1.25, well before the update at 2.
    owned->schedule(0.25, "y");
    owned.reset();
    pass(2);
    EXPECT_TRUE(log.empty());

    // Destroyed, the bus works again from scratch.
    bus.destroy();
    bus.listen("z", rec(log, "z"));
    bus.schedule(0, "z");
    pass(2);  // not later than the scheduling time
    pass(2.0625);
    EXPECT_EQ(log, (Log{"z"}));
}

}  // namespace
