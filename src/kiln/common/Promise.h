#pragma once
// The single-threaded promise through which every asynchronous result of the
// system arrives (file loads, data flows, the start-up chain, asset loads).
//
// Nothing runs on another thread and nothing runs inside the call that
// registers it: executors and deferred handler calls run when the platform core
// steps the queue (`Promises::step`) on its update pass. Unlike common promise
// libraries, a handler's return value is ignored (the promise returned by
// `then` repeats the result of the promise it was made from) and nothing is
// caught: an error raised by an executor or a reaction leaves `step`.
//
// A promise settles once; a later resolve or reject is ignored.

#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Dynamic.h"
#include "base/Object.h"
#include "kiln/common/Error.h"

namespace kiln::api {

using Value = base::Dynamic;
// A one-argument function: a reaction, or a promise's resolve or reject function.
using Reaction = std::function<void(const Value&)>;
using Executor = std::function<void(const Reaction& resolve, const Reaction& reject)>;

// A platform error carried as a value: what rejections hand on, so that
// receivers can branch on the error's kind.
class ErrorValue : public base::Object {
    BASE_REFLECTED(ErrorValue)
public:
    explicit ErrorValue(types::Error e) : error(std::move(e)) {}
    types::Error error;
};

Value error_value(const types::Error& e);
// The platform error inside a value, or null when it holds none.
const types::Error* error_of(const Value& v);
// The text form of any value: an error's text form, otherwise the value's own.
std::string text_of(const Value& v);

// The error of an unhandled rejection, carrying the promise's text form.
class PromiseError : public std::runtime_error {
public:
    explicit PromiseError(const std::string& promise_text)
        : std::runtime_error("UnhandledPromiseRejection(" + promise_text + ")") {}
};

class Promise;
using PromisePtr = std::shared_ptr<Promise>;

class Promise : public base::Object {
    BASE_REFLECTED(Promise)
    struct Key {};

public:
    enum : int { pending = 0, fulfilled = 1, rejected = 2 };

    explicit Promise(Key) {}

    // A pending promise whose executor runs at the next turn of the queue.
    static PromisePtr create(Executor executor);

    int state = pending;
    Value result = nullptr;
    std::deque<Reaction> reject_reactions;
    std::deque<Reaction> fulfill_reactions;
    std::deque<Reaction> settle_reactions;
    bool was_caught = false;

    // Either handler may be null. The returned promise settles like this one.
    PromisePtr then(Reaction on_fulfilled, Reaction on_rejected = nullptr);
    // The returned promise fulfils with null once this one settles either way.
    PromisePtr error(Reaction on_rejected);
    void add_settle(Reaction f);
    PromisePtr new_linked_promise();
    PromisePtr new_linked_resolve();
    PromisePtr new_linked_reject();
    PromisePtr new_linked_resolve_empty();
    PromisePtr new_linked_reject_empty();
    void add_fulfill(Reaction f);
    void add_reject(Reaction f);
    void onfulfill(const Value& value);
    void onreject(const Value& reason);
    void onsettle();
    void onexception(const Value& err);
    // "pending", "fulfilled" or "rejected"; null for any other state.
    Value state_string() const;
    std::string toString() const;

    static PromisePtr resolve(Value value);
    static PromisePtr reject(Value reason);
    // Empty lists give promises that never settle.
    static PromisePtr all(std::vector<PromisePtr> list);
    static PromisePtr race(std::vector<PromisePtr> list);

private:
    void settle(int outcome, const Value& value);
    // Calls f(state, result) once settled: at once when pending now and it
    // settles later, through the deferred calls when it already has.
    void on_settled(std::function<void(int, const Value&)> f);
    PromisePtr linked(std::function<void(int, const Value&, const Reaction&, const Reaction&)> forward);
    PromisePtr self() { return std::static_pointer_cast<Promise>(shared_from_this()); }
};

// The queue that every promise runs through; statics only.
class Promises {
public:
    struct Deferred {
        Reaction f;
        Value a;
    };

    static inline std::deque<std::function<void()>> calls;
    static inline std::deque<Deferred> defers;

    // One turn: the oldest executor run, then every deferred call, including
    // those deferred during the turn. Executor runs chain through deferred
    // `next` calls, so executors queued while the chain goes on run too.
    static void step();
    static void next();
    static void defer(Reaction f, Value a);
    static void queue(std::function<void()> f);

    // Drops everything queued (tests only).
    static void reset() {
        calls.clear();
        defers.clear();
    }
};

}  // namespace kiln::api
