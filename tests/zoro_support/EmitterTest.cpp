#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "zoro_support/Emitter.h"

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
    e.on(4, a, {"Desk.cpp", 12, "Desk", "open"});  // the duplicate keeps the first record
    e.on(7, a, {"Desk.cpp", 40, "Desk", "close"});
    e.emit(4, 1);
    e.emit(7, 2);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"a:1", "a:2"}));
    const auto records = e.connections(a);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].event, 7);  // newest first
    EXPECT_EQ(records[1].event, 4);
    // Where each was bound: a binding made without a place reads as none.
    EXPECT_EQ(records[0].pos.file, "Desk.cpp");
    EXPECT_EQ(records[0].pos.line, 40);
    EXPECT_EQ(records[0].pos.class_name, "Desk");
    EXPECT_EQ(records[0].pos.method, "close");
    EXPECT_EQ(records[1].pos.file, "");
    EXPECT_EQ(records[1].pos.line, 0);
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

// A scene's emitter holds two bindings of each member: an id with many
// bindings looks its handlers up by identity and sweeps its dead entries only
// now and then. Before the handlers under test the id holds `fillers` others,
// none (a short list) or enough for the long form.
TEST(Emitter, ALongListBindsRemovesAndReleasesAsAShortOne) {
    for (const int fillers : {0, 40, 1000}) {
        SCOPED_TRACE(fillers);
        Emitter e;
        EmitterLog log;
        std::vector<EventHandler> filler;
        filler.reserve(fillers);
        for (int i = 0; i < fillers; ++i) filler.push_back(EventHandler([](const Dynamic&) {}));
        for (const EventHandler& f : filler) e.on(4, f);
        Target t;
        const EventHandler a = log.make("a"), b = log.make("b"), c = log.make("c");
        e.on(4, a);
        e.on(4, EventHandler::method(&t, &Target::on_event));
        e.on(4, b);
        e.on(4, a);                                            // a duplicate
        e.on(4, EventHandler::method(&t, &Target::on_event));  // a duplicate made again
        e.on(7, a);
        EXPECT_EQ(e.handler_count(4), static_cast<std::size_t>(fillers) + 3);

        // Most of the list goes (so the dead outnumber the live): the rest
        // keep their order, and a handler bound again goes to the end.
        for (const EventHandler& f : filler) e.off(4, f);
        e.off(4, a);
        e.on(4, c);
        e.on(4, a);
        e.on(4, b);  // still bound: ignored
        e.on(4, EventHandler::method(&t, &Target::on_event));
        e.emit(4);
        EXPECT_EQ(log.calls, (std::vector<std::string>{"b", "c", "a"}));
        EXPECT_EQ(t.hits, 1);
        EXPECT_EQ(e.handler_count(4), 4u);
        const auto records = e.connections(a);
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0].event, 4);  // bound again after id 7's binding
        EXPECT_EQ(records[1].event, 7);

        // What a removed handler holds goes when the removal is applied
        // outside an emit, and at the end of the emit that applied it.
        auto held = std::make_shared<int>(1);
        const std::weak_ptr<int> watch = held;
        {
            const EventHandler holder([held](const Dynamic&) {});
            held.reset();
            e.on(4, holder);
            e.off(4, holder);
        }
        e.emit(99);
        EXPECT_TRUE(watch.expired());
        auto held_too = std::make_shared<int>(2);
        const std::weak_ptr<int> watch_too = held_too;
        auto holder_too = std::make_shared<EventHandler>([held_too](const Dynamic&) {});
        held_too.reset();
        e.on(5, EventHandler([&](const Dynamic&) {
                 e.off(5, *holder_too);
                 holder_too.reset();
                 e.emit(99);  // applies the removal while the walk runs
                 EXPECT_FALSE(watch_too.expired());
             }));
        e.on(5, *holder_too);
        e.emit(5);
        EXPECT_TRUE(watch_too.expired());
        EXPECT_EQ(e.handler_count(5), 1u);
    }
}

// A scene binds the same key of many members that sit a fixed stride apart
// in memory; its long lists must still find, skip and drop each one exactly.
TEST(Emitter, KeyedHandlersOfManyNeighbouringObjectsStayApart) {
    for (const std::size_t stride : {std::size_t(1), std::size_t(48), std::size_t(768)}) {
        SCOPED_TRACE(stride);
        Emitter e;
        constexpr int count = 600;
        std::vector<char> block(stride * count);
        std::vector<int> calls(count, 0);
        const auto handler = [&](int i) {
            return EventHandler::keyed(&block[stride * i], 3, [&calls, i](const Dynamic&) { ++calls[i]; });
        };
        for (int i = 0; i < count; ++i) e.on(3, handler(i));
        for (int i = 0; i < count; i += 3) e.on(3, handler(i));  // duplicates: ignored
        EXPECT_EQ(e.handler_count(3), static_cast<std::size_t>(count));
        for (int i = 1; i < count; i += 2) EXPECT_TRUE(e.off(3, EventHandler::keyed_mark(&block[stride * i], 3)));
        e.emit(3);
        for (int i = 0; i < count; ++i) ASSERT_EQ(calls[i], i % 2 == 0 ? 1 : 0) << i;
        // The same objects under another key are other handlers.
        e.on(3, EventHandler::keyed(&block[0], 4, [&calls](const Dynamic&) { calls[0] += 10; }));
        e.emit(3);
        EXPECT_EQ(calls[0], 12);
        EXPECT_EQ(e.handler_count(3), static_cast<std::size_t>(count / 2 + 1));
    }
}

TEST(Emitter, EngineEventNames) {
    EXPECT_STREQ(zoro::EngineEvent::name(zoro::EngineEvent::update), "update");
    EXPECT_STREQ(zoro::EngineEvent::name(31), "windowrestored");
    EXPECT_STREQ(zoro::EngineEvent::name(1), "");
    EXPECT_STREQ(zoro::EngineEvent::name(32), "");
}

}  // namespace
