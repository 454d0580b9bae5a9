#include "zoro_support/Emitter.h"

#include <algorithm>
#include <cstdint>

namespace zoro {

const char* EngineEvent::name(int event) {
    static const char* const names[] = {"",
                                        "",
                                        "init",
                                        "reset",
                                        "update",
                                        "fixedupdate",
                                        "destroy",
                                        "prerender",
                                        "render",
                                        "postrender",
                                        "keydown",
                                        "keyup",
                                        "textinput",
                                        "inputdown",
                                        "inputup",
                                        "mousedown",
                                        "mouseup",
                                        "mousemove",
                                        "mousewheel",
                                        "touchdown",
                                        "touchup",
                                        "touchmove",
                                        "gamepadaxis",
                                        "gamepaddown",
                                        "gamepadup",
                                        "gamepaddevice",
                                        "window",
                                        "windowmoved",
                                        "windowresized",
                                        "windowsized",
                                        "windowminimized",
                                        "windowrestored"};
    if (event < 0 || event >= static_cast<int>(std::size(names))) return "";
    return names[event];
}

const base::Reflection& Emitter::static_reflection() {
    static const base::Reflection r("zoro.Emitter", &base::Object::static_reflection());
    return r;
}

namespace {

// From this many bindings of one id on, the list keeps an index of them.
constexpr std::size_t index_from = 16;

// An index slot that never held a binding ends a search; one whose binding
// left is passed over.
constexpr std::size_t slot_empty = SIZE_MAX;
constexpr std::size_t slot_gone = SIZE_MAX - 1;

// The index's slot hash of a handler. The identity's own hash keeps the
// handler's object address in its low bits, and a scene binds the same
// method of objects that sit a fixed stride apart: masked as it is, those
// land on a few slots out of every hundred and probe long runs. Mixing every
// bit into the low ones spreads them.
std::size_t slot_hash(const EventHandler& handler) {
    std::uint64_t h = handler.identity().hash();
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return static_cast<std::size_t>(h);
}

}  // namespace

Emitter::Binding* Emitter::List::find_indexed(const EventHandler& handler) {
    const std::size_t mask = index.size() - 1;
    const std::size_t hash = slot_hash(handler);
    // Ends: at most half of the slots are ever used.
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = index[i];
        if (slot.at == slot_empty) return nullptr;
        if (slot.at != slot_gone && slot.hash == hash && items[slot.at].handler == handler) return &items[slot.at];
    }
}

void Emitter::List::place(std::size_t hash, std::size_t at) {
    const std::size_t mask = index.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& slot = index[i];
        if (slot.at != slot_empty && slot.at != slot_gone) continue;
        if (slot.at == slot_empty) ++index_used;
        slot = {hash, at};
        return;
    }
}

void Emitter::List::index_add(std::size_t at) {
    if ((index_used + 1) * 2 > index.size()) {
        index_all();
        return;
    }
    place(slot_hash(items[at].handler), at);
}

void Emitter::List::index_drop(std::size_t at) {
    const std::size_t mask = index.size() - 1;
    for (std::size_t i = slot_hash(items[at].handler) & mask; index[i].at != slot_empty; i = (i + 1) & mask) {
        if (index[i].at == at) {
            index[i].at = slot_gone;
            return;
        }
    }
}

void Emitter::List::index_all() {
    // A quarter full when made: it grows again only after as many bindings
    // more as it holds.
    std::size_t size = 64;
    while (size < live * 4) size *= 2;
    index.assign(size, Slot{0, slot_empty});
    index_used = 0;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (!items[i].dead) place(slot_hash(items[i].handler), i);
}

bool Emitter::has_live(int event) const {
    if (!state_) return false;
    auto it = state_->bindings.find(event);
    return it != state_->bindings.end() && it->second.live > 0;
}

Emitter::Binding* Emitter::find_live(List& list, const EventHandler& handler) {
    if (list.indexed) return list.find_indexed(handler);
    for (Binding& b : list.items)
        if (!b.dead && b.handler == handler) return &b;
    return nullptr;
}

void Emitter::on(int event, const EventHandler& handler, const SourcePos& pos) {
    if (!state_) state_ = std::make_unique<Bound>();
    _check();
    List& list = state_->bindings[event];
    if (find_live(list, handler)) return;
    const bool placed = !pos.file.empty() || pos.line != 0 || !pos.class_name.empty() || !pos.method.empty();
    list.items.push_back({handler, placed ? std::make_unique<SourcePos>(pos) : nullptr, ++state_->bound});
    ++list.live;
    if (list.indexed) {
        list.index_add(list.items.size() - 1);
    } else if (list.items.size() >= index_from) {
        list.indexed = true;
        list.index_all();
    }
}

bool Emitter::off(int event, const EventHandler& handler) {
    // Without a binding ever made there is nothing to remove or apply.
    if (!state_) return false;
    _check();
    auto it = state_->bindings.find(event);
    if (it == state_->bindings.end() || it->second.live == 0) return false;
    state_->to_remove.push_back({event, handler});
    // The record goes at once, the binding when the removal is applied.
    if (Binding* b = find_live(it->second, handler)) b->recorded = false;
    return true;
}

void Emitter::emit(int event, const base::Dynamic& data) {
    // An emitter nothing was ever bound on has no handlers and no queue.
    if (!state_) return;
    _check();
    Bound& st = *state_;
    auto it = st.bindings.find(event);
    if (it != st.bindings.end()) {
        // Map nodes stay put while an emit runs (nothing is erased before the
        // outermost one ends), so the list may grow under the walk but never
        // disappear; the length is read again before every call, so handlers
        // bound during the emit are called in it too.
        std::vector<Binding>& list = it->second.items;
        ++st.emitting;
        struct Depth {
            int& depth;
            ~Depth() { --depth; }
        } guard{st.emitting};
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i].dead) continue;
            // Handler calls a copy of itself, so the entry may move or die meanwhile.
            list[i].handler(data);
        }
    }
    _check();
}

void Emitter::_check() {
    if (!state_) return;
    Bound& st = *state_;
    if (st.checking) return;
    st.checking = true;
    while (!st.to_remove.empty()) {
        const Removal r = std::move(st.to_remove.back());
        st.to_remove.pop_back();
        auto it = st.bindings.find(r.event);
        if (it == st.bindings.end()) continue;
        List& list = it->second;
        Binding* b = find_live(list, r.handler);
        if (!b) continue;
        b->dead = true;
        b->recorded = false;
        --list.live;
        const std::size_t at = static_cast<std::size_t>(b - list.items.data());
        if (list.indexed) list.index_drop(at);
        if (st.emitting > 0) {
            // A running walk may be inside this very handler.
            st.to_release.emplace_back(r.event, at);
        } else {
            // Released as the loop goes on: what it held may bind or unbind
            // on this emitter as it goes.
            const EventHandler gone = std::move(b->handler);
        }
        st.has_dead = true;
    }
    if (st.emitting == 0 && st.has_dead) compact();
    st.checking = false;
}

void Emitter::compact() {
    Bound& st = *state_;
    // By position: releasing a handler may bind another one on this emitter.
    for (std::size_t i = 0; i < st.to_release.size(); ++i) {
        const auto [event, at] = st.to_release[i];
        auto it = st.bindings.find(event);
        if (it != st.bindings.end() && at < it->second.items.size()) {
            const EventHandler gone = std::move(it->second.items[at].handler);
        }
    }
    st.to_release.clear();
    for (auto it = st.bindings.begin(); it != st.bindings.end();) {
        List& list = it->second;
        if (list.live == 0) {
            it = st.bindings.erase(it);
            continue;
        }
        // A sweep costs the list's length; waiting for as many dead entries
        // as live ones makes that a constant share of each removal.
        const std::size_t dead = list.items.size() - list.live;
        if (dead > 0 && dead >= list.live) {
            std::erase_if(list.items, [](const Binding& b) { return b.dead; });
            if (list.indexed) list.index_all();
        }
        ++it;
    }
    st.has_dead = false;
}

std::vector<EmitterConnection> Emitter::connections(const EventHandler& handler) const {
    std::vector<std::pair<std::uint64_t, EmitterConnection>> found;
    if (!state_) return {};
    for (const auto& [event, list] : state_->bindings)
        for (const Binding& b : list.items)
            if (b.recorded && !b.dead && b.handler == handler)
                found.push_back({b.order, {b.handler, event, b.pos ? *b.pos : SourcePos{}}});
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<EmitterConnection> out;
    out.reserve(found.size());
    for (auto& [order, c] : found) out.push_back(std::move(c));
    return out;
}

std::vector<int> Emitter::bound_events() const {
    std::vector<int> out;
    if (!state_) return out;
    for (const auto& [event, list] : state_->bindings)
        if (list.live > 0) out.push_back(event);
    return out;
}

std::size_t Emitter::handler_count(int event) const {
    if (!state_) return 0;
    auto it = state_->bindings.find(event);
    return it == state_->bindings.end() ? 0 : it->second.live;
}

}  // namespace zoro
