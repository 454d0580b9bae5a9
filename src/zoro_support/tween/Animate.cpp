/*
 * Keeps one process-wide table that maps a target's identity to the animators registered for it,
 * and starts, stops, pauses and resumes animators through it. A tween builds its animator, clears
 * conflicting ones from the target's library, registers the new one and only then sets it moving;
 * unload takes an animator out again and drops a library that becomes empty. Because ending an
 * animator can change the table, walks run over copies, and a library pointer has to be looked up
 * again after a stop.
 */
#include "zoro_support/tween/Animate.h"

#include <algorithm>
#include <unordered_map>

#include "zoro_support/tween/Target.h"
#include "zoro_support/tween/animators/MethodAnimator.h"
#include "zoro_support/tween/animators/MotionPathAnimator.h"
#include "zoro_support/tween/animators/SimpleAnimator.h"
#include "zoro_support/tween/easing/Quad.h"

namespace zoro::tween {

using animators::GenericAnimator;

const base::Reflection& TweenTimer::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("TweenTimer", &base::Object::static_reflection());
        // Registration makes the member reachable by name, which a timer's tween needs in order to
        // move it.
        r.field("progress", &TweenTimer::progress);
        return r;
    }();
    return r;
}

namespace {

struct Entry {
    // The class object the library belongs to. An entry whose object is gone is
    // stale: its address may already belong to a new object.
    std::weak_ptr<base::Object> owner;
    // An empty weak_ptr also reports expired, so without this flag an entry that has no owning
    // object would look stale at every lookup.
    bool of_object = false;
    Animate::Library animators;
};

using Libraries = std::unordered_map<const void*, Entry>;

Libraries& libraries() {
    static Libraries map;
    return map;
}

// Ends the animators of a stale entry without handlers and forgets it.
void drop_stale(Libraries::iterator it) {
    // The list is moved out and the entry erased before any stop, so an unload that happens
    // meanwhile finds neither a half-emptied library nor an iterator in use.
    const Animate::Library stale = std::move(it->second.animators);
    libraries().erase(it);
    for (auto i = stale.size(); i-- > 0;) stale[i]->stop({}, false, false);
}

// Finds the target's library, or makes one if create is set. Null means a none target, a missing
// library that was not to be made, or a target that has already expired. The pointer survives
// insertions for other targets, since unordered_map does not move its elements when it grows, but
// it dies with its entry.
Animate::Library* library_of(const Target& target, bool create) {
    if (target.is_none()) return nullptr;
    Libraries& map = libraries();
    auto it = map.find(target.key());
    // This check comes before the entry is used, so a new object at a reused address does not
    // inherit the animators of the old one.
    if (it != map.end() && it->second.of_object && it->second.owner.expired()) {
        drop_stale(it);
        it = map.end();
    }
    if (it == map.end()) {
        if (!create || target.expired()) return nullptr;
        Entry e;
        e.of_object = target.is_object();
        e.owner = target.weak();
        it = map.emplace(target.key(), std::move(e)).first;
    }
    return &it->second.animators;
}

std::shared_ptr<GenericAnimator> as_animator(const base::Dynamic& value) { return value.as<GenericAnimator>(); }

std::shared_ptr<GenericAnimator> as_animator(const Animate::Handle& handle) {
    return std::dynamic_pointer_cast<GenericAnimator>(handle);
}

// Every library's animators, for walks that handlers may disturb.
std::vector<Animate::Library> snapshot_all() {
    // The copies share ownership, so an animator that ends during the walk stays valid and is
    // still visited, while one registered during it is not.
    std::vector<Animate::Library> all;
    all.reserve(libraries().size());
    for (const auto& [key, entry] : libraries()) all.push_back(entry.animators);
    return all;
}

}  // namespace

AnimatorKind Animate::defaultAnimator() { return &animators::SimpleAnimator::make; }

const std::shared_ptr<const easing::IEasing>& Animate::defaultEase() {
    static const std::shared_ptr<const easing::IEasing> ease = easing::Quad::get_easeOut();
    return ease;
}

Animate::Handle Animate::tween(const base::Dynamic& target, double duration, const base::Dynamic& properties,
                               bool overwrite, AnimatorKind kind) {
    if (!target_identity(target)) return nullptr;
    // Written as a negation so that NaN, like zero and negative durations, takes the immediate
    // path.
    if (!(duration > 0)) return apply(target, properties, kind);
    const std::shared_ptr<GenericAnimator> a = (kind ? kind : defaultAnimator())(target, duration, properties);
    Library* lib = library_of(a->target, true);
    if (!lib) return nullptr;
    if (overwrite) {
        // Stops may shrink this library or erase its entry through unload, so the loop walks a
        // copy, newest first, and the pointer is fetched again afterwards.
        const Library running = *lib;
        for (auto i = running.size(); i-- > 0;) running[i]->stop(a->properties, false, false);
        lib = library_of(a->target, true);
    }
    // Registered before it moves, so that an unload during the move can find it.
    lib->push_back(a);
    a->move();
    return a;
}

Animate::Handle Animate::apply(const base::Dynamic& target, const base::Dynamic& properties, AnimatorKind kind) {
    // The old animators are stopped before the new one is built, so their handlers have already
    // run by the time the end values are written.
    stop(target, properties, false, true);
    const std::shared_ptr<GenericAnimator> a = (kind ? kind : defaultAnimator())(target, 0, properties);
    a->apply();
    return a;
}

void Animate::stop(const base::Dynamic& target, const base::Dynamic& properties, bool complete, bool sendEvent) {
    if (target.is_nothing()) return;
    // A target that is itself an animator is stopped whole, and the properties are ignored.
    if (const auto a = as_animator(target)) {
        a->stop({}, complete, sendEvent);
        return;
    }
    Library* lib = library_of(Target(target), false);
    if (!lib) return;
    // All accepted forms are brought to a record whose keys are the member names: "x" becomes {x:
    // null}, and the list ["x", "y"] becomes {x: null, y: null}. A record or none passes through
    // unchanged.
    base::Dynamic names = properties;
    if (properties.is_string()) {
        names = base::Dynamic::map({{properties.as_string(), base::Dynamic::null()}});
    } else if (properties.is_array()) {
        base::Map m;
        for (const base::Dynamic& n : properties.as_array())
            m.emplace(n.is_string() ? n.as_string() : n.to_string(), base::Dynamic::null());
        names = base::Dynamic(std::move(m));
    }
    const Library running = *lib;
    for (auto i = running.size(); i-- > 0;) running[i]->stop(names, complete, sendEvent);
}

void Animate::stop(const Handle& animator, const base::Dynamic&, bool complete, bool sendEvent) {
    if (const auto a = as_animator(animator)) a->stop({}, complete, sendEvent);
}

void Animate::pause(const base::Dynamic& target) {
    if (const auto a = as_animator(target)) {
        a->pause();
        return;
    }
    if (Library* lib = library_of(Target(target), false)) {
        const Library running = *lib;
        for (const auto& a : running) a->pause();
    }
}

void Animate::pause(const Handle& animator) {
    if (const auto a = as_animator(animator)) a->pause();
}

void Animate::resume(const base::Dynamic& target) {
    if (const auto a = as_animator(target)) {
        a->resume();
        return;
    }
    if (Library* lib = library_of(Target(target), false)) {
        const Library running = *lib;
        for (const auto& a : running) a->resume();
    }
}

void Animate::resume(const Handle& animator) {
    if (const auto a = as_animator(animator)) a->resume();
}

void Animate::pauseAll() {
    for (const Library& lib : snapshot_all())
        for (const auto& a : lib) a->pause();
}

void Animate::resumeAll() {
    for (const Library& lib : snapshot_all())
        for (const auto& a : lib) a->resume();
}

void Animate::reset() {
    const std::vector<Library> all = snapshot_all();
    for (const Library& lib : all)
        for (auto i = lib.size(); i-- > 0;) lib[i]->stop({}, false, false);
    // Clearing comes last and removes whatever entries the stops left behind.
    libraries().clear();
}

Animate::Handle Animate::timer(double duration, AnimatorKind kind) {
    const base::Dynamic clock(std::make_shared<TweenTimer>(0));
    // The clock is a new object, so there is nothing to overwrite.
    Handle h = tween(clock, duration, base::Dynamic(std::make_shared<TweenTimer>(1)), false, kind);
    // Nobody else holds the timer's target.
    if (const auto a = as_animator(h)) a->target.keep_alive();
    return h;
}

Animate::Handle Animate::motionPath(const base::Dynamic& target, double duration, const base::Dynamic& properties,
                                    bool overwrite) {
    return tween(target, duration, properties, overwrite, &animators::MotionPathAnimator::make);
}

Animate::Handle Animate::update(const base::Dynamic& function, double duration, const base::Dynamic& start,
                                const base::Dynamic& end, bool overwrite) {
    // The function itself is the target, so its identity selects the library, and overwrite
    // concerns other tweens of the same function.
    return tween(function, duration, base::Dynamic::map({{"start", start}, {"end", end}}), overwrite,
                 &animators::MethodAnimator::make);
}

Animate::Library* Animate::getLibrary(const base::Dynamic& target, bool allowCreation) {
    return library_of(Target(target), allowCreation);
}

// Does nothing for an animator that is not registered, such as one made by apply. The search
// compares addresses, so an entry under the same key that now belongs to a newer object is left
// alone.
void Animate::unload(const GenericAnimator& animator) {
    Libraries& map = libraries();
    auto it = map.find(animator.target.key());
    if (it == map.end()) return;
    Library& lib = it->second.animators;
    auto found = std::find_if(lib.begin(), lib.end(), [&](const auto& a) { return a.get() == &animator; });
    if (found == lib.end()) return;
    // Keep the animator alive until the library is consistent again.
    const std::shared_ptr<GenericAnimator> keep = *found;
    lib.erase(found);
    if (lib.empty()) map.erase(it);
}

}  // namespace zoro::tween
