/*
 * Runs promises on two queues, calls and defers, which Promises::step() works through. create()
 * queues an executor in calls; its two callbacks lead to settle(), which runs the matching
 * reactions at once and then the settle reactions that pass the outcome on to linked promises.
 * Reactions added after settling go through defers instead. Errors travel as boxed Values, and
 * onexception() turns a rejection without a handler into a raised PromiseError.
 */
#include "kiln/common/Promise.h"

namespace kiln::api {

const base::Reflection& ErrorValue::static_reflection() {
    // Built on first use, so the parent's reflection is ready whatever the order of static
    // initialisation.
    static const base::Reflection r = [] {
        base::Reflection r("kiln.api.ErrorValue", &base::Object::static_reflection());
        r.custom("text", [](const base::Object& o) { return Value(static_cast<const ErrorValue&>(o).error.text()); });
        return r;
    }();
    return r;
}

Value error_value(const types::Error& e) { return Value(std::make_shared<ErrorValue>(e)); }

// The pointer leads into the boxed object, so it must not be used after the last Value holding
// that box is gone.
const types::Error* error_of(const Value& v) {
    auto boxed = v.as<ErrorValue>();
    return boxed ? &boxed->error : nullptr;
}

std::string text_of(const Value& v) {
    if (const types::Error* e = error_of(v)) return e->text();
    return v.to_string();
}

const base::Reflection& Promise::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("kiln.api.Promise", &base::Object::static_reflection());
        r.field("state", &Promise::state).field("result", &Promise::result).field("was_caught", &Promise::was_caught);
        return r;
    }();
    return r;
}

// The executor is only queued here, so callers can attach reactions to the returned promise before
// it runs. The queued call and both callbacks hold the promise, which keeps it alive while any of
// them exists. An empty executor leaves it pending but still moves the queue on.
PromisePtr Promise::create(Executor executor) {
    auto p = std::make_shared<Promise>(Key{});
    Promises::queue([p, executor = std::move(executor)] {
        if (executor) {
            executor([p](const Value& v) { p->onfulfill(v); }, [p](const Value& v) { p->onreject(v); });
        }
        // Deferred after the executor, so reactions it deferred itself run before the next queued
        // call starts.
        Promises::defer([](const Value&) { Promises::next(); }, nullptr);
    });
    return p;
}

// The returned promise repeats this promise's own outcome, and nothing the handler computes
// reaches it. If this one fulfils with 5, the next gets 5 too, and a rejection travels on even
// when on_rejected has handled it.
PromisePtr Promise::then(Reaction on_fulfilled, Reaction on_rejected) {
    switch (state) {
        case pending:
            add_fulfill(std::move(on_fulfilled));
            add_reject(std::move(on_rejected));
            return new_linked_promise();
        case fulfilled: Promises::defer(std::move(on_fulfilled), result); return resolve(result);
        case rejected: Promises::defer(std::move(on_rejected), result); return reject(result);
        default: return nullptr;
    }
}

// While this promise is pending, the returned one will fulfil with null whichever way this one
// goes. Once it has settled, the returned one copies its outcome instead.
PromisePtr Promise::error(Reaction on_rejected) {
    switch (state) {
        case pending: add_reject(std::move(on_rejected)); return new_linked_resolve_empty();
        case fulfilled: return resolve(result);
        case rejected: Promises::defer(std::move(on_rejected), result); return reject(result);
        default: return nullptr;
    }
}

void Promise::on_settled(std::function<void(int, const Value&)> f) {
    if (state != pending) {
        // Settled once and for all, so the outcome can be taken now.
        const int outcome = state;
        Promises::defer([f = std::move(f), outcome](const Value& v) { f(outcome, v); }, result);
        return;
    }
    // Runs only inside this promise's own settling, so `this` is alive; holding
    // no reference to itself keeps a promise that never settles collectable.
    settle_reactions.push_back([this, f = std::move(f)](const Value& v) { f(state, v); });
}

void Promise::add_settle(Reaction f) {
    if (!f) return;
    on_settled([f = std::move(f)](int, const Value& v) { f(v); });
}

// Linking waits for the new promise's executor, by which time the source may have settled;
// on_settled() covers both cases. The captured reference keeps the source alive until then.
PromisePtr Promise::linked(std::function<void(int, const Value&, const Reaction&, const Reaction&)> forward) {
    PromisePtr source = self();
    return create([source, forward = std::move(forward)](const Reaction& resolve_fn, const Reaction& reject_fn) {
        source->on_settled([forward, resolve_fn, reject_fn](int outcome, const Value& v) {
            forward(outcome, v, resolve_fn, reject_fn);
        });
    });
}

PromisePtr Promise::new_linked_promise() {
    return linked([](int outcome, const Value& v, const Reaction& res, const Reaction& rej) {
        if (outcome == fulfilled)
            res(v);
        else
            rej(v);
    });
}
PromisePtr Promise::new_linked_resolve() {
    return linked([](int, const Value& v, const Reaction& res, const Reaction&) { res(v); });
}
PromisePtr Promise::new_linked_reject() {
    return linked([](int, const Value& v, const Reaction&, const Reaction& rej) { rej(v); });
}
PromisePtr Promise::new_linked_resolve_empty() {
    return linked([](int, const Value&, const Reaction& res, const Reaction&) { res(nullptr); });
}
PromisePtr Promise::new_linked_reject_empty() {
    return linked([](int, const Value&, const Reaction&, const Reaction& rej) { rej(nullptr); });
}

void Promise::add_fulfill(Reaction f) {
    if (f) fulfill_reactions.push_back(std::move(f));
}

void Promise::add_reject(Reaction f) {
    if (!f) return;
    was_caught = true;
    reject_reactions.push_back(std::move(f));
}

void Promise::settle(int outcome, const Value& value) {
    if (state != pending) return;  // settles once
    // State and result are set before any reaction runs, so a reaction that calls then() or tries
    // to settle again meets the final outcome.
    state = outcome;
    result = value;
    std::deque<Reaction>& reactions = outcome == fulfilled ? fulfill_reactions : reject_reactions;
    // Entries are removed before they run, so reactions added meanwhile run too
    // and an error leaves the rest for later.
    while (!reactions.empty()) {
        Reaction r = std::move(reactions.front());
        reactions.pop_front();
        r(result);
    }
    // The other outcome's reactions can never run now.
    (outcome == fulfilled ? reject_reactions : fulfill_reactions).clear();
    onsettle();
}

void Promise::onfulfill(const Value& value) { settle(fulfilled, value); }
void Promise::onreject(const Value& reason) { settle(rejected, reason); }

void Promise::onsettle() {
    while (!settle_reactions.empty()) {
        Reaction r = std::move(settle_reactions.front());
        settle_reactions.pop_front();
        r(result);
    }
}

void Promise::onexception(const Value& err) {
    // Holding itself is safe: a pending promise settles right below, which
    // drains this reaction; a settled one only defers it.
    on_settled([p = self()](int, const Value&) {
        // An error that arrives after fulfilment raises nothing, because the state stays
        // fulfilled.
        if (!p->was_caught && p->state == rejected) throw PromiseError(p->toString());
    });
    if (state == pending) onreject(err);
}

Value Promise::state_string() const {
    switch (state) {
        case pending: return "pending";
        case fulfilled: return "fulfilled";
        case rejected: return "rejected";
        default: return nullptr;
    }
}

std::string Promise::toString() const {
    return "Promise { state:" + state_string().to_string() + ", result:" + text_of(result) + " }";
}

PromisePtr Promise::resolve(Value value) {
    return create([value = std::move(value)](const Reaction& res, const Reaction&) { res(value); });
}

PromisePtr Promise::reject(Value reason) {
    return create([reason = std::move(reason)](const Reaction&, const Reaction& rej) { rej(reason); });
}

PromisePtr Promise::all(std::vector<PromisePtr> list) {
    return create([list = std::move(list)](const Reaction& res, const Reaction& rej) {
        // 0 while open, 1 once all have fulfilled, 2 after the first rejection; later results are
        // then ignored.
        auto done = std::make_shared<int>(0);
        auto count = std::make_shared<std::size_t>(0);
        auto values = std::make_shared<base::Array>();
        const std::size_t n = list.size();
        Reaction h = [done, rej](const Value& reason) {
            if (*done != 0) return;
            *done = 2;
            rej(reason);
        };
        for (std::size_t i = 0; i < n; ++i) {
            Reaction g = [done, count, values, i, n, res](const Value& value) {
                if (*done != 0) return;
                ++*count;
                // Results keep list order, not arrival order. With three promises, index 2
                // finishing first grows the array to 3 slots, and null holds places 0 and 1 until
                // their values arrive.
                if (values->size() <= i) values->resize(i + 1, Value(nullptr));
                (*values)[i] = value;
                if (*count == n) {
                    *done = 1;
                    res(Value(*values));
                }
            };
            // The rejection handler goes on the promise then() returns, which is still pending
            // because its executor is only queued. A rejection of list[i] is repeated there and so
            // reaches h.
            PromisePtr t = list[i]->then(std::move(g), nullptr);
            if (t) t->error(h);
        }
    });
}

// The first outcome to arrive wins, fulfilled or rejected, and the shared flag silences the
// others. An empty list attaches no handlers, so the result stays pending.
PromisePtr Promise::race(std::vector<PromisePtr> list) {
    return create([list = std::move(list)](const Reaction& res, const Reaction& rej) {
        auto settled = std::make_shared<bool>(false);
        Reaction g = [settled, res](const Value& v) {
            if (*settled) return;
            *settled = true;
            res(v);
        };
        Reaction h = [settled, rej](const Value& v) {
            if (*settled) return;
            *settled = true;
            rej(v);
        };
        for (const PromisePtr& p : list) {
            PromisePtr t = p->then(g, nullptr);
            if (t) t->error(h);
        }
    });
}

void Promises::step() {
    // Starts one queued call. Those made by create() defer next() when they finish, so the loop
    // below goes on to the rest, including work added meanwhile. If a callback throws, what
    // remains stays queued for a later step().
    next();
    while (!defers.empty()) {
        Deferred d = std::move(defers.front());
        defers.pop_front();
        d.f(d.a);
    }
}

void Promises::next() {
    if (calls.empty()) return;
    std::function<void()> f = std::move(calls.front());
    calls.pop_front();
    f();
}

void Promises::defer(Reaction f, Value a) {
    if (f) defers.push_back(Deferred{std::move(f), std::move(a)});
}

void Promises::queue(std::function<void()> f) {
    if (f) calls.push_back(std::move(f));
}

}  // namespace kiln::api
