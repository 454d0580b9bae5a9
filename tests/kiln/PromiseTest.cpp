/*
 * Checks the order in which promise executors and reactions run across explicit steps, and which
 * result each reaction receives. For a table case, the parametrised test runs one phase, marks the
 * log, takes one step and repeats, then compares the whole log with one expected string. The
 * promise queue is global, so the tests reset it before they start, and phases hand promises to
 * later phases through variables at namespace scope. Two plain tests after the table cover
 * unhandled rejections and error values, which need checks on exceptions and kinds rather than on
 * order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kiln/common/Promise.h"

using kiln::api::Promise;
using kiln::api::PromisePtr;
using kiln::api::Promises;
using kiln::api::Reaction;
using kiln::api::Value;

namespace {

using Log = std::vector<std::string>;
using Phase = std::function<void(Log&)>;

// One row of the table. The name becomes part of the test's name, so it must be unique and hold
// only letters, digits and underscores.
struct PromiseCase {
    const char* name;
    // Phase i runs, then step i + 1 ("#1", "#2", ...) is logged and taken.
    std::vector<Phase> phases;
    // Read against the markers: what stands before "#1" was logged directly by the first phase,
    // and what stands between "#1" and "#2" came from the first step or directly from the second
    // phase. "registered, #1, f:5" thus says that the handler did not run inside then.
    std::string expected;
};

std::string joined(const Log& log) {
    std::string out;
    for (const auto& s : log) out += (out.empty() ? "" : ", ") + s;
    return out;
}

// The log is captured by reference and must outlive the reaction, while the name is copied. A
// reaction named "f" that receives 5 adds "f:5".
Reaction logs(Log& log, std::string name) {
    return [&log, name](const Value& v) { log.push_back(name + ":" + v.to_string()); };
}

// Gives for example "rejected(bad)". A promise that has not settled shows as "pending(null)".
std::string state_of(const PromisePtr& p) { return p->state_string().to_string() + "(" + p->result.to_string() + ")"; }

// Shared between the phases of one case.
PromisePtr p, q, r;
// Filled by the executors of deferred_promise, so a later phase can settle a promise from outside
// at a moment it chooses.
Reaction held_resolve_a, held_resolve_b;

// The executor runs in a step and not inside create, so resolve_out stays unset until the next
// step and must still exist then. A local variable of a phase would be gone by that time.
PromisePtr deferred_promise(Reaction& resolve_out) {
    return Promise::create([&resolve_out](const Reaction& res, const Reaction&) { resolve_out = res; });
}

class PromiseOrder : public testing::TestWithParam<PromiseCase> {
protected:
    void SetUp() override { Promises::reset(); }
    void TearDown() override {
        // These variables outlive the test, so they are cleared to keep promises out of the next
        // case. Reactions still queued may refer to the test body's log, which no longer exists
        // here, so no step may be taken before the reset.
        p = q = r = nullptr;
        held_resolve_a = held_resolve_b = nullptr;
        Promises::reset();
    }
};

TEST_P(PromiseOrder, AcrossSteps) {
    Log log;
    const PromiseCase& c = GetParam();
    for (std::size_t i = 0; i < c.phases.size(); ++i) {
        // The phase runs outside the try block: an exception thrown while registering fails the
        // test, and only one that leaves the step is logged.
        c.phases[i](log);
        log.push_back("#" + std::to_string(i + 1));
        try {
            Promises::step();
        } catch (const std::exception& e) {
            // Logging the error instead of passing it on lets the remaining phases run, which
            // shows what the queue still holds after a failed step.
            log.push_back(std::string("threw:") + e.what());
        }
    }
    EXPECT_EQ(joined(log), c.expected);
}

const PromiseCase cases[] = {
    {"ThenOnAFreshResolveRunsInTheNextStep",
     {[](Log& log) {
         Promise::resolve(5)->then(logs(log, "f"));
         log.push_back("registered");
     }},
     "registered, #1, f:5"},
    {"ThenOnASettledPromiseNeverRunsInsideThen",
     {[](Log&) { p = Promise::resolve(1); },
      [](Log& log) {
          p->then(logs(log, "f"));
          log.push_back("then returned");
      }},
     "#1, then returned, #2, f:1"},
    {"ThenOnASettledPromiseDuringADrainRunsInThatDrain",
     {[](Log& log) {
         p = Promise::resolve(1);
         // p has already settled when this handler attaches to it in the middle of the drain. The
         // new reaction joins the work under way, so one step is enough.
         Promise::resolve(2)->then([&log](const Value&) { p->then(logs(log, "f")); });
     }},
     "#1, f:1"},
    {"ThenRepeatsTheOriginalResultNotTheHandlers",
     {[](Log& log) {
         p = Promise::resolve(3);
         // The first handler returns nothing, yet g gets 3: the promise returned by then passes on
         // the result of p.
         p->then([](const Value&) {})->then(logs(log, "g"));
     }},
     "#1, g:3"},
    {"ErrorOnPendingFulfilsWithNullWhenTheSourceFulfils",
     {[](Log& log) { Promise::resolve(1)->error(logs(log, "h"))->then(logs(log, "after")); }},
     "#1, after:null"},
    {"ErrorOnPendingFulfilsWithNullWhenTheSourceRejects",
     {[](Log& log) { Promise::reject("bad")->error(logs(log, "h"))->then(logs(log, "after"), logs(log, "rej")); }},
     "#1, h:bad, after:null"},
    {"ErrorOnRejectedRejectsAgainAtTheNextStep",
     {[](Log&) { p = Promise::reject("bad"); },
      [](Log& log) {
          // p was rejected in the previous step, so this takes the settled path: q is pending at
          // first and ends rejected with the same "bad". The pending case above ends in fulfilment
          // with null instead.
          q = p->error(logs(log, "h"));
          log.push_back(state_of(q));
      },
      [](Log& log) { log.push_back(state_of(q)); }},
     "#1, pending(null), #2, h:bad, rejected(bad), #3"},
    {"ErrorOnFulfilledNeverCallsTheHandler",
     {[](Log&) { p = Promise::resolve(1); }, [](Log& log) { p->error(logs(log, "h"))->then(logs(log, "after")); }},
     "#1, #2, after:1"},
    {"AllAndRaceOfNothingNeverSettle",
     {[](Log&) {
          p = Promise::all({});
          q = Promise::race({});
      },
      [](Log&) {}, [](Log& log) { log.push_back(state_of(p) + " " + state_of(q)); }},
     "#1, #2, pending(null) pending(null), #3"},
    {"AllKeepsInputOrderWhenTheLaterInputSettlesFirst",
     {[](Log& log) {
          PromisePtr a = deferred_promise(held_resolve_a);
          PromisePtr b = deferred_promise(held_resolve_b);
          Promise::all({a, b})->then(logs(log, "all"));
      },
      [](Log&) {
          // b settles before a, yet the result lists a first, because the inputs' positions decide
          // the order and not their times. The first step must have run the executors, or there
          // would be no held functions to call.
          held_resolve_b("b");
          held_resolve_a("a");
      }},
     // Settling is synchronous: the result arrives inside the second resolve.
     "#1, all:[\"a\",\"b\"], #2"},
    {"AllRejectsWithTheFirstRejection",
     {[](Log& log) {
         // Two inputs reject, but only "first" reaches the handler and it does so once. The input
         // that fulfils does not change the outcome.
         Promise::all({Promise::reject("first"), Promise::reject("second"), Promise::resolve(1)})
             ->then(logs(log, "all"), logs(log, "rejected"));
     }},
     "#1, rejected:first"},
    {"RaceTakesTheFirstSettlement",
     {[](Log& log) {
          PromisePtr slow = deferred_promise(held_resolve_a);
          Promise::race({slow, Promise::reject("fast")})->then(logs(log, "won"), logs(log, "lost"));
      },
      [](Log&) { held_resolve_a("slow"); }},
     "#1, lost:fast, #2"},
    {"ASecondSettleIsIgnored",
     {[](Log& log) {
          p = Promise::create([](const Reaction& res, const Reaction& rej) {
              // Only the first call counts: the rejection with 2 and the second resolve with 3
              // leave the state at fulfilled(1).
              res(1);
              rej(2);
              res(3);
          });
          p->then(logs(log, "f"), logs(log, "r"));
      },
      [](Log& log) { log.push_back(state_of(p)); }},
     "#1, f:1, fulfilled(1), #2"},
    {"ExecutorsQueuedInOnePassRunInOneStepInCreationOrder",
     {[](Log& log) {
         Promise::create([&log](const Reaction&, const Reaction&) { log.push_back("first"); });
         Promise::create([&log](const Reaction&, const Reaction&) { log.push_back("second"); });
     }},
     "#1, first, second"},
    {"AnExecutorQueuedAfterTheChainStoppedWaitsForTheNextStep",
     {[](Log&) { p = Promise::resolve(1); },
      [](Log& log) {
          p->add_settle([&log](const Value&) {
              log.push_back("settled");
              // The executor is created while step 2 is running the settle reaction, but it is not
              // picked up by that step. The empty third phase exists only to give it step 3.
              Promise::create([&log](const Reaction&, const Reaction&) { log.push_back("late executor"); });
          });
      },
      [](Log&) {}},
     "#1, #2, settled, #3, late executor"},
    {"AnErrorLeavesTheStepAndTheRestRunsAtTheNextOne",
     {[](Log&) { p = Promise::resolve(1); },
      [](Log& log) {
          // The exception ends step 2 before the second reaction is reached. That reaction stays
          // queued, and step 3 delivers g:1.
          p->then([](const Value&) { throw std::runtime_error("boom"); });
          p->then(logs(log, "g"));
      },
      [](Log&) {}},
     "#1, #2, threw:boom, #3, g:1"},
};

INSTANTIATE_TEST_SUITE_P(Promise, PromiseOrder, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<PromiseCase>& info) { return info.param.name; });

TEST(Promise, UnhandledRejectionThroughOnexceptionRaisesWithTheText) {
    Promises::reset();
    PromisePtr lone = Promise::create(nullptr);
    try {
        // With no reaction attached, onexception raises at once, without a step, and the error
        // text carries the promise's own description.
        lone->onexception("boom");
        FAIL() << "no error raised";
    } catch (const kiln::api::PromiseError& e) {
        EXPECT_STREQ(e.what(), "UnhandledPromiseRejection(Promise { state:rejected, result:boom })");
    }
    // With a reject reaction the same rejection is handled and silent.
    PromisePtr caught = Promise::create(nullptr);
    std::string seen;
    caught->add_reject([&seen](const Value& v) { seen = v.to_string(); });
    EXPECT_NO_THROW(caught->onexception("boom"));
    EXPECT_EQ(seen, "boom");
    EXPECT_EQ(caught->toString(), "Promise { state:rejected, result:boom }");
    // An ordinary reject without reactions is silent too.
    PromisePtr plain = Promise::reject("quiet");
    EXPECT_NO_THROW(Promises::step());
    EXPECT_EQ(plain->state, Promise::rejected);
    Promises::reset();
}

TEST(Promise, ErrorValuesKeepTheirKindThroughARejection) {
    Promises::reset();
    std::string kind, text;
    // The ASSERT leaves only this lambda, not the test. If it fails or the reaction never runs,
    // kind and text stay empty and the checks after the step fail too.
    Promise::reject(kiln::api::error_value(kiln::types::Error::parse("bad json")))->then(nullptr, [&](const Value& v) {
        const kiln::types::Error* e = kiln::api::error_of(v);
        ASSERT_NE(e, nullptr);
        kind = e->name();
        text = kiln::api::text_of(v);
    });
    Promises::step();
    EXPECT_EQ(kind, "parse");
    EXPECT_EQ(text, "parse(bad json)");
    Promises::reset();
}

}  // namespace
