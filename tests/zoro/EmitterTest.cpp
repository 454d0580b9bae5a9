#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "zoro/Emitter.h"

namespace {

using base::Dynamic;
using zoro::Emitter;
using zoro::EventHandler;

// Handlers that write their name (and the data) into one log.
struct EmitterLog {
    std::vector<std::string> calls;
    EventHandler make(const std::string& name) {
        return EventHandler(
            [this, name](const Dynamic& d) { calls.push_back(d.is_absent() ? name : name + ":" + d.to_string()); });
    }
};

TEST(Emitter, BindingTheSameHandlerTwiceIsIgnoredPerIdButNotAcrossIds) {
    Emitter e;
    EmitterLog log;
    const EventHandler a = log.make("a");
    e.on(4, a);
    e.on(4, a);
    e.on(7, a);
    e.emit(4, 1);
    e.emit(7, 2);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"a:1", "a:2"}));
    const auto records = e.connections(a);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].event, 7);  // newest first
    EXPECT_EQ(records[1].event, 4);
}

struct Target {
    int hits = 0;
    void on_event(const Dynamic&) { ++hits; }
};

TEST(Emitter, AMethodHandlerIsTheSameHandlerWhenMadeAgain) {
    Emitter e;
    Target t;
    e.on(4, EventHandler::method(&t, &Target::on_event));
    e.on(4, EventHandler::method(&t, &Target::on_event));
    e.emit(4);
    EXPECT_EQ(t.hits, 1);
    EXPECT_TRUE(e.off(4, EventHandler::method(&t, &Target::on_event)));
    e.emit(4);
    EXPECT_EQ(t.hits, 1);
    EXPECT_FALSE(e.off(4, EventHandler::method(&t, &Target::on_event)));
}

TEST(Emitter, OffAnswersByWhetherTheIdHasBindingsAndRemovesTheIdWithItsLastHandler) {
    Emitter e;
    EmitterLog log;
    const EventHandler a = log.make("a");
    const EventHandler stranger = log.make("x");
    EXPECT_FALSE(e.off(4, a));
    e.on(4, a);
    EXPECT_TRUE(e.off(4, stranger));  // the id has bindings, this handler is not among them
    e.emit(4);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"a"}));
    EXPECT_TRUE(e.off(4, a));
    // The record goes at once; the binding with the next operation.
    EXPECT_TRUE(e.connections(a).empty());
    e.emit(4);
    EXPECT_EQ(log.calls.size(), 1u);
    EXPECT_TRUE(e.bound_events().empty());
    EXPECT_FALSE(e.off(4, a));
}

TEST(Emitter, AHandlerThatRemovesItselfStillLetsTheRestRunAndIsGoneNextTime) {
    Emitter e;
    std::vector<std::string> calls;
    auto self = std::make_shared<EventHandler>();
    *self = EventHandler([&](const Dynamic&) {
        calls.push_back("self");
        e.off(4, *self);
    });
    e.on(4, EventHandler([&](const Dynamic&) { calls.push_back("first"); }));
    e.on(4, *self);
    e.on(4, EventHandler([&](const Dynamic&) { calls.push_back("after"); }));
    e.emit(4);
    e.emit(4);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "self", "after", "first", "after"}));
}

// A removal applied in the middle of an emit (here by the nested emit that
// the remover makes) must not shift the running walk: the handler after the
// removed one still runs.
TEST(Emitter, ARemovalAppliedDuringAnEmitSkipsNoOtherHandler) {
    struct Case {
        const char* name;
        bool remove_self;  // else the remover removes the handler right after it
    };
    for (const Case c : {Case{"self", true}, Case{"next", false}}) {
        SCOPED_TRACE(c.name);
        Emitter e;
        std::vector<std::string> calls;
        EventHandler next([&](const Dynamic&) { calls.push_back("next"); });
        EventHandler last([&](const Dynamic&) { calls.push_back("last"); });
        auto remover = std::make_shared<EventHandler>();
        *remover = EventHandler([&](const Dynamic&) {
            calls.push_back("remover");
            e.off(4, c.remove_self ? *remover : next);
            e.emit(99);  // applies the queued removal while the walk runs
        });
        e.on(4, *remover);
        e.on(4, next);
        e.on(4, last);
        e.emit(4);
        if (c.remove_self)
            EXPECT_EQ(calls, (std::vector<std::string>{"remover", "next", "last"}));
        else
            EXPECT_EQ(calls, (std::vector<std::string>{"remover", "last"}));
        calls.clear();
        e.emit(4);
        if (c.remove_self)
            EXPECT_EQ(calls, (std::vector<std::string>{"next", "last"}));
        else
            EXPECT_EQ(calls, (std::vector<std::string>{"remover", "last"}));
        EXPECT_EQ(e.handler_count(4), 2u);
    }
}

TEST(Emitter, AHandlerBoundDuringAnEmitRunsInThatEmitWithTheSameData) {
    Emitter e;
    EmitterLog log;
    const EventHandler late = log.make("late");
    e.on(4, EventHandler([&](const Dynamic& d) {
             log.calls.push_back("binder:" + d.to_string());
             e.on(4, late);
         }));
    e.on(4, log.make("second"));
    e.emit(4, 5);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"binder:5", "second:5", "late:5"}));
    log.calls.clear();
    e.emit(4, 6);  // bound once only
    EXPECT_EQ(log.calls, (std::vector<std::string>{"binder:6", "second:6", "late:6"}));
}

TEST(Emitter, NestedEmitsOfTheSameIdRemovingAndBindingStayConsistent) {
    Emitter e;
    std::vector<std::string> calls;
    int depth = 0;
    EventHandler tail([&](const Dynamic&) { calls.push_back("tail"); });
    EventHandler outer([&](const Dynamic&) {
        calls.push_back("outer" + std::to_string(depth));
        if (depth++ == 0) {
            e.off(4, tail);
            e.emit(4);  // inner emit of the same id: tail is already removed there
            // Grow the list far past its capacity while the outer walk holds its place.
            for (int i = 0; i < 64; ++i) e.on(4, EventHandler([](const Dynamic&) {}));
        }
    });
    e.on(4, outer);
    e.on(4, tail);
    e.emit(4);
    EXPECT_EQ(calls, (std::vector<std::string>{"outer0", "outer1"}));
    EXPECT_EQ(e.handler_count(4), 65u);
}

TEST(Emitter, DestroyingTheHandlersOwnerInsideItIsSafe) {
    Emitter e;
    int calls = 0;
    auto owner = std::make_shared<std::vector<int>>(1000, 7);
    e.on(4, EventHandler([&, owner](const Dynamic&) mutable {
             e.off(4, EventHandler());  // not bound: answered, nothing removed
             owner.reset();
             ++calls;
         }));
    owner.reset();
    e.emit(4);
    EXPECT_EQ(calls, 1);
}

TEST(Emitter, EngineEventNames) {
    EXPECT_STREQ(zoro::EngineEvent::name(zoro::EngineEvent::update), "update");
    EXPECT_STREQ(zoro::EngineEvent::name(31), "windowrestored");
    EXPECT_STREQ(zoro::EngineEvent::name(1), "");
    EXPECT_STREQ(zoro::EngineEvent::name(32), "");
}

}  // namespace
