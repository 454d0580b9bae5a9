/*
 * Implements a node in a tree of game objects that owns children and components, and passes
 * lifecycle, frame and input calls down to them. A root entity is driven by its scene, through
 * keyed handlers that hold it weakly; a child is driven by its parent's passes, so it leaves its
 * scene when it joins a parent. Construction has two stages: the constructor reads the options,
 * and construct joins a parent or scene once the entity is shared. Updates run only after _init
 * and _reset have both finished. Position, rotation, scale and origin live in the transform, which
 * reports changes back for the components.
 */
#include "zoro/Entity.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <utility>

#include "kiln/Timer.h"
#include "kiln/common/Debug.h"
#include "prism/Quaternion.h"
#include "prism/Transform.h"
#include "prism/Vector.h"
#include "zoro/Component.h"
#include "zoro/Events.h"
#include "zoro/Scene.h"
#include "zoro/Zoro.h"

namespace zoro {

using base::Dynamic;

namespace {

// Keys of the entity's own bindings on a scene's emitter; the forwarders use
// their event id.
constexpr int reset_key = EngineEvent::reset;
constexpr int destroy_key = EngineEvent::destroy;

using Forwarder = void (Entity::*)(const Dynamic&);

// The forwarder of each repeated id; null for the others.
Forwarder forwarder_of(int event) {
    // The ids listed here must match the cases in forward: _listen binds nothing for an id that
    // gives null here, and forward drops an id it has no case for.
    switch (event) {
        case EngineEvent::keydown: return &Entity::_keydown;
        case EngineEvent::keyup: return &Entity::_keyup;
        case EngineEvent::textinput: return &Entity::_textinput;
        case EngineEvent::inputdown: return &Entity::_inputdown;
        case EngineEvent::inputup: return &Entity::_inputup;
        case EngineEvent::mousedown: return &Entity::_mousedown;
        case EngineEvent::mouseup: return &Entity::_mouseup;
        case EngineEvent::mousemove: return &Entity::_mousemove;
        case EngineEvent::mousewheel: return &Entity::_mousewheel;
        case EngineEvent::touchdown: return &Entity::_touchdown;
        case EngineEvent::touchup: return &Entity::_touchup;
        case EngineEvent::touchmove: return &Entity::_touchmove;
        case EngineEvent::gamepadaxis: return &Entity::_gamepadaxis;
        case EngineEvent::gamepaddown: return &Entity::_gamepaddown;
        case EngineEvent::gamepadup: return &Entity::_gamepadup;
        case EngineEvent::gamepaddevice: return &Entity::_gamepaddevice;
        case EngineEvent::windowmoved: return &Entity::_windowmoved;
        case EngineEvent::windowresized: return &Entity::_windowresized;
        case EngineEvent::windowsized: return &Entity::_windowsized;
        case EngineEvent::windowminimized: return &Entity::_windowminimized;
        case EngineEvent::windowrestored: return &Entity::_windowrestored;
        default: return nullptr;
    }
}

// Calls the hook with the record when the data holds one of its kind.
template <class Record, class F>
void with(const Dynamic& e, F&& hook) {
    // Data of another kind skips the hook without an error; in forward the event is still emitted
    // afterwards.
    if (const std::shared_ptr<Record> r = e.as<Record>()) hook(*r);
}

}  // namespace

const base::Reflection& Entity::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("zoro.Entity", &Objects::static_reflection());
        r.field("destroyed", &Entity::destroyed)
            .field("inited", &Entity::inited)
            .field("started", &Entity::started)
            .field("options", &Entity::options)
            .property("fixed_rate", &Entity::get_fixed_rate, &Entity::set_fixed_rate)
            .property("parent", &Entity::get_parent, &Entity::set_parent)
            .property("scene", &Entity::get_scene, &Entity::set_scene)
            .property("active", &Entity::get_active, &Entity::set_active)
            .property("transform", &Entity::get_transform, &Entity::set_transform)
            .property("pos", &Entity::get_pos, &Entity::set_pos)
            .property("rotation", &Entity::get_rotation, &Entity::set_rotation)
            .property("scale", &Entity::get_scale, &Entity::set_scale)
            .property("origin", &Entity::get_origin, &Entity::set_origin)
            .custom("component_count", [](const base::Object& o) {
                return Dynamic(static_cast<std::int64_t>(static_cast<const Entity&>(o).component_count()));
            });
        return r;
    }();
    return r;
}

const std::shared_ptr<Events>& EntityBus::made() const {
    // The bus is made on first use, so an entity that never asks for one pays nothing. Once gone_
    // is set no new one is made, and callers can get null.
    if (!bus_ && !gone_) bus_ = std::make_shared<Events>();
    return bus_;
}

// ---------------------------------------------------------------------------
// Construction

Entity::Entity(Dynamic given_options) : Objects("entity") {
    // The qualified call bypasses Entity::set_name, which would look for a scene to tell about the
    // rename; there is none yet.
    Objects::set_name(get_name() + "." + get_id());
    options = std::move(given_options);

    std::shared_ptr<prism::Transform> given;
    if (options.is_map()) given = options.get("transform").as<prism::Transform>();
    transform_ = given ? given : std::make_shared<prism::Transform>();
    // Told directly, ahead of the handlers, where the transform allows it: a
    // moved entity then costs no handler call of its own.
    owns_transform_ = transform_->attach_owner(this);
    if (!owns_transform_) {
        transform_->listen_pos(prism::Transform::VectorHandler::method(this, &Entity::set_pos_from_transform));
        transform_->listen_scale(prism::Transform::VectorHandler::method(this, &Entity::set_scale_from_transform));
        transform_->listen_origin(prism::Transform::VectorHandler::method(this, &Entity::set_origin_from_transform));
        transform_->listen_parent(prism::Transform::ParentHandler::method(this, &Entity::set_parent_from_transform));
        transform_->listen_rotation(
            prism::Transform::RotationHandler::method(this, &Entity::set_rotation_from_transform));
    }

    // Without an options map the entity keeps its generated name, and construct later falls back
    // to the current scene.
    if (!options.is_map()) return;
    // This default is written into the caller's own map, as the record has not been copied at this
    // point.
    if (options.get("name_unique").is_nothing()) options.set("name_unique", false);
    // The parent and the scene are taken out of the kept record: the entity
    // holding them would form an ownership cycle with its owner. `construct`
    // consumes them.
    const Dynamic no_scene = options.get("no_scene");
    // Only a boolean true counts; a number or a string leaves the entity free to join a scene.
    join_no_scene_ = no_scene.is_bool() && no_scene.as_bool();
    if (options.has("parent") || options.has("scene")) {
        join_given_ = true;
        apart_ = std::make_unique<Apart>(Apart{options.get("parent"), options.get("scene"), nullptr});
        // A new map is filled instead of removing the keys from the old one, so the caller's
        // record keeps its parent and scene.
        Dynamic kept = Dynamic::map();
        for (const auto& [key, value] : options.as_map()) {
            if (key != "parent" && key != "scene") kept.set(key, value);
        }
        options = kept;
    }
    const Dynamic name = options.get("name");
    if (!name.is_nothing()) {
        Entity::set_name(name.to_string());
        const Dynamic unique = options.get("name_unique");
        // With the name "hero" and name_unique true, the entity is called "hero." followed by its
        // id.
        if (unique.is_bool() && unique.as_bool()) Entity::set_name(get_name() + "." + get_id());
    }
    // The options' vector is copied on both paths of copy_into, so later changes to it don't move
    // the entity.
    if (const auto pos = options.get("pos").as<prism::Vector>()) copy_into(&Entity::set_pos, get_pos(), *pos, !given);
    if (const auto scale = options.get("scale").as<prism::Vector>())
        copy_into(&Entity::set_scale, get_scale(), *scale, !given);
}

void Entity::copy_into(std::shared_ptr<prism::Vector> (Entity::*set)(std::shared_ptr<prism::Vector>),
                       const std::shared_ptr<prism::Vector>& current, const prism::Vector& value, bool fresh) {
    // A transform made here holds a vector nobody else has seen yet: the
    // copy is written into it (reported as a new one would be) instead of
    // being made apart. A given transform's vector may be someone's.
    if (fresh && current)
        current->copy_from(value);
    else
        (this->*set)(std::make_shared<prism::Vector>(value));
}

Entity::~Entity() {
    // The transform may be shared and outlive this entity: take the handlers
    // off it. Scene bindings hold the entity weakly and need nothing.
    const std::shared_ptr<prism::Transform>& listened = listened_transform();
    if (listened && owns_transform_) {
        listened->detach_owner(this);
    } else if (listened) {
        // A handler rebuilt from the same object and method compares equal to the one bound in the
        // constructor. The two lists must stay the same five, or the transform would keep a
        // handler to a destroyed entity.
        listened->unlisten_pos(prism::Transform::VectorHandler::method(this, &Entity::set_pos_from_transform));
        listened->unlisten_scale(prism::Transform::VectorHandler::method(this, &Entity::set_scale_from_transform));
        listened->unlisten_origin(prism::Transform::VectorHandler::method(this, &Entity::set_origin_from_transform));
        listened->unlisten_parent(prism::Transform::ParentHandler::method(this, &Entity::set_parent_from_transform));
        listened->unlisten_rotation(
            prism::Transform::RotationHandler::method(this, &Entity::set_rotation_from_transform));
    }
    _stop_fixed_rate_timer();
}

void Entity::construct() {
    // Runs once and needs a shared owner, since shared_from_this has nothing to return inside the
    // constructor. The choice goes in this order: a given parent, then no_scene, then a given
    // scene, then Zoro::scene.
    if (constructed_) return;
    constructed_ = true;
    const auto self = std::static_pointer_cast<Entity>(shared_from_this());
    // Absent unless the options named them.
    Dynamic parent, scene;
    if (join_given_) {
        // Moving both values out ends the entity's hold on its owners, which would otherwise keep
        // parent and child, or scene and member, alive through each other.
        join_given_ = false;
        parent = std::exchange(apart_->parent, Dynamic());
        scene = std::exchange(apart_->scene, Dynamic());
        // The side record stays when set_transform has already stored the first transform in it,
        // because the destructor still needs that one.
        if (!apart_->listened) apart_.reset();
    }
    std::shared_ptr<Scene> join = Zoro::scene;
    if (options.is_map()) {
        if (!parent.is_nothing()) {
            // A parent of the wrong kind still keeps the entity out of every scene.
            if (const auto p = parent.as<Entity>()) set_parent(p);
            return;
        }
        if (join_no_scene_) return;
        // An absent scene keeps the default, Zoro::scene. A scene key holding null or another kind
        // of object yields a null pointer, so the entity joins no scene.
        if (!scene.is_absent()) join = scene.as<Scene>();
    }
    if (join) join->add(self);
}

// ---------------------------------------------------------------------------
// Components

components::Components& Entity::components() {
    // The set is made on the first call that needs to write; read paths go through read_components
    // or test the pointer instead.
    if (!components_) components_ = std::make_unique<components::Components>(this);
    return *components_;
}

// The callable may receive a temporary set that dies on return, so it must not keep a reference to
// the set or hand one back.
template <class F>
auto Entity::read_components(F&& f) const {
    if (components_) return f(*components_);
    // An entity without a set reads as one with an empty set (its children
    // are still searched); an empty set on the stack costs no allocation.
    const components::Components none(const_cast<Entity*>(this));
    return f(none);
}

const components::Components::Map& Entity::get_components() const {
    // Entities without a set share this one empty map. A caller that keeps the reference won't see
    // components added later, as those go into a newly made set.
    static const components::Components::Map none;
    return components_ ? components_->components : none;
}

template <class F>
void Entity::each_component(F&& f) {
    // The dereference below relies on the count being 0 when no set exists.
    if (component_count() == 0) return;
    // By position over the live key list: hooks may add or remove components.
    auto it = components_->components.iterator();
    while (it.hasNext()) {
        // The local shared pointer keeps the component alive through the call, even if the hook
        // removes it from the entity.
        if (const std::shared_ptr<Component> c = it.next()) f(*c);
    }
}

std::shared_ptr<Component> Entity::add(const std::shared_ptr<Component>& component) {
    // A null component adds nothing, so it makes no set either.
    if (!component) return nullptr;
    return components().add(component);
}

// Without a set there is nothing to remove, so the answer is false and no set is made.
bool Entity::remove(const std::string& name) { return components_ && components_->remove(name); }

std::shared_ptr<Component> Entity::get(const std::string& name, bool in_children) const {
    return read_components([&](const components::Components& set) { return set.get(name, in_children); });
}

std::vector<std::shared_ptr<Component>> Entity::get_any(const std::string& name, bool in_children,
                                                        bool first_only) const {
    return read_components(
        [&](const components::Components& set) { return set.get_any(name, in_children, first_only); });
}

bool Entity::has(const std::string& name) const { return components_ && components_->has(name); }

// ---------------------------------------------------------------------------
// Lifecycle

void Entity::_init() {
    // The order is own hook, event, components, children. The length is read again on each turn,
    // so a child added by one of these hooks is initialised in the same pass.
    ++init_runs_;
    init();
    emit(EngineEvent::init);
    each_component([](Component& c) { c.init(); });
    for (std::size_t i = 0; i < children.size(); ++i) {
        const std::shared_ptr<Entity> child = children[i];
        child->_init();
    }
    // Set last: an update or input event that arrives while initialisation is still running is
    // turned away by the inited test.
    inited = true;
}

void Entity::_reset(const Dynamic& data) {
    ++reset_runs_;
    onreset();
    emit(EngineEvent::reset);
    each_component([](Component& c) { c.onreset(); });
    for (std::size_t i = 0; i < children.size(); ++i) {
        const std::shared_ptr<Entity> child = children[i];
        child->_reset(data);
    }
    // The timer is made after the hooks, so a rate chosen in onreset is the one used. On the first
    // reset started is still false, and set_fixed_rate then only stores the value for this line.
    _set_fixed_rate_timer(fixed_rate_);
    started = true;
}

void Entity::_update(double dt) {
    // Returning here skips the children too, so an inactive entity stops its whole subtree
    // whatever the children's own active flags say.
    if (destroyed || !get_active() || !inited || !started) return;
    transform_->clean_check();
    // The entity's own update comes before its queued bus events, its components and its children,
    // so those see the state it has just set for this frame.
    update(dt);
    // No hold of the bus: it holds itself while it fires what was queued,
    // and with nothing queued it runs nothing.
    if (Events* bus = events.get()) bus->process();
    each_component([dt](Component& c) { c.update(dt); });
    for (std::size_t i = 0; i < children.size(); ++i) {
        const std::shared_ptr<Entity> child = children[i];
        child->_update(dt);
    }
}

void Entity::_fixed_update() {
    if (destroyed || !get_active() || !inited || !started) return;
    // Here the event comes before the hook, the reverse of _init and _reset. Handlers that depend
    // on what onfixedupdate computes see the value of the previous step.
    emit(EngineEvent::fixedupdate);
    onfixedupdate(fixed_rate_);
    // Read after the hook, so a rate changed there is what the components receive, and held fixed
    // while they run.
    const double rate = fixed_rate_;
    each_component([rate](Component& c) { c.onfixedupdate(rate); });
    for (std::size_t i = 0; i < children.size(); ++i) {
        const std::shared_ptr<Entity> child = children[i];
        // A child runs on the root's timer, yet it passes its own fixed_rate_ to its hook and
        // components.
        child->_fixed_update();
    }
}

void Entity::destroy(bool from_parent) {
    // The destroyed flag is set late, so destroying_ stops a hook, a child or the scene from
    // starting a second run in the middle of this one.
    if (destroyed || destroying_) return;
    destroying_ = true;
    // Leaving the scene below may drop the last owner.
    const std::shared_ptr<base::Object> keep = weak_from_this().lock();

    // By position with the length read again: a child attached by a destroy
    // hook is destroyed too, not dropped untold.
    for (std::size_t i = 0; i < children.size(); ++i) {
        const std::shared_ptr<Entity> child = children[i];
        // Passing true keeps the child from removing itself from this list, which would shift the
        // entries under the index.
        child->destroy(true);
    }
    children.clear();
    each_component([](Component& c) {
        // Components hear of the removal before the destruction, and both come before the entity's
        // own destroy event, so they can still reach a living entity.
        c.onremoved();
        c.ondestroy();
    });
    emit(EngineEvent::destroy);
    ondestroy();
    // A direct call must take the entity out of its parent's list; a parent that is being
    // destroyed clears the list itself.
    if (!from_parent) {
        if (const std::shared_ptr<Entity> p = get_parent()) p->_remove_child(this);
    }
    _stop_fixed_rate_timer();
    // These flags change before the scene is left, so an update or input event that still reaches
    // the entity returns at its first test.
    destroyed = true;
    inited = false;
    started = false;
    if (const std::shared_ptr<Scene> s = get_scene()) {
        // A scene can be given the entity only as a shared pointer. Without an owner to share, the
        // entity just drops its bindings and its link to the scene.
        if (keep)
            s->remove(std::static_pointer_cast<Entity>(keep));
        else
            set_scene(nullptr);
    }
    // A bus never made has nothing to destroy.
    const std::shared_ptr<Events> bus = events.get() ? static_cast<std::shared_ptr<Events>>(events) : nullptr;
    // The local pointer keeps the bus alive while the entity lets go of it, and only then is it
    // destroyed, so its teardown doesn't find it through the entity.
    events.reset();
    if (bus) bus->destroy();
    destroying_ = false;
}

// ---------------------------------------------------------------------------
// Fixed rate

double Entity::set_fixed_rate(double rate) {
    fixed_rate_ = rate;
    // Before the first reset the rate is only stored; _reset starts the timer with it.
    if (started) _set_fixed_rate_timer(rate);
    return fixed_rate_;
}

void Entity::_stop_fixed_rate_timer() {
    // The pointer is moved out before stop is called, so a nested call finds no timer, and the
    // local copy keeps the timer alive until stop returns.
    if (const std::shared_ptr<kiln::api::Timer> t = std::move(fixed_rate_timer)) {
        fixed_rate_timer.reset();
        t->stop();
    }
}

void Entity::_set_fixed_rate_timer(double rate) {
    // The old timer goes before the tests, so a rate of 0 is how the fixed step is switched off.
    // An entity with a parent gets no timer, since the parent's pass already calls _fixed_update
    // on it.
    _stop_fixed_rate_timer();
    if (rate == 0 || get_parent() || destroyed) return;
    fixed_rate_timer = kiln::api::Timer::create(rate);
    // The entity owns the timer and the timer owns this callable; a strong pointer here would be a
    // cycle that keeps both alive.
    const std::weak_ptr<base::Object> weak = weak_from_this();
    fixed_rate_timer->run = [weak] {
        if (const auto self = weak.lock()) static_cast<Entity&>(*self)._fixed_update();
    };
}

// ---------------------------------------------------------------------------
// Hierarchy and membership

std::shared_ptr<Entity> Entity::set_parent(const std::shared_ptr<Entity>& p) {
    // Walks from the new parent up to the root before anything is changed. If A is B's parent,
    // A.set_parent(B) visits B, then A, finds itself and throws with the tree untouched. A null
    // parent skips the walk.
    for (const Entity* a = p.get(); a; a = a->parent_.lock().get()) {
        if (a == this) throw std::invalid_argument("an entity can't be its own parent or its ancestor's child");
    }
    // Leaving the old parent may drop the last owner.
    const std::shared_ptr<base::Object> keep = weak_from_this().lock();
    // The parent's list holds shared pointers, so an entity without a shared owner could not be
    // put in it.
    if (p && !keep) throw std::logic_error("an entity joins a parent only when shared (make it with Entity::create)");
    // The child leaves the old list before it enters the new one. Setting the same parent again
    // therefore moves it to the end of that parent's children.
    if (const std::shared_ptr<Entity> old = get_parent()) old->_remove_child(this);
    parent_ = p;
    if (p) {
        p->_add_child(std::static_pointer_cast<Entity>(keep));
        // The transforms follow the tree, so the child's transform hangs from its parent's. The
        // branch below clears that link when the entity becomes a root.
        transform_->set_parent(p->get_transform());
    } else {
        transform_->set_parent(nullptr);
    }
    return p;
}

void Entity::_add_child(const std::shared_ptr<Entity>& child) {
    if (!child) return;
    children.push_back(child);
    // A child that stayed in the scene would be reset twice: by its own scene binding and by its
    // parent's pass.
    if (const std::shared_ptr<Scene> s = child->get_scene()) s->remove(child);
}

void Entity::_remove_child(const Entity* child) {
    // An unknown child is ignored. Erasing may release the last owner, which is why set_parent and
    // destroy hold a shared pointer to the child beforehand.
    auto it = std::find_if(children.begin(), children.end(),
                           [child](const std::shared_ptr<Entity>& c) { return c.get() == child; });
    if (it != children.end()) children.erase(it);
}

std::shared_ptr<Scene> Entity::set_scene(const std::shared_ptr<Scene>& s) {
    // Unbinding must come first, because it finds the old scene through scene_; after the
    // assignment the old bindings could no longer be reached.
    _detach_scene();
    scene_ = s;
    _attach_scene();
    return s;
}

EventHandler Entity::scene_handler(int key, void (Entity::*method)(const Dynamic&)) {
    // The entity and the key form the handler's identity, so binding the same pair again to one
    // event is ignored by the emitter. The weak pointer lets a leftover binding do nothing once
    // the entity is gone.
    const std::weak_ptr<base::Object> weak = weak_from_this();
    return EventHandler::keyed(this, static_cast<std::uint64_t>(key), [weak, method](const Dynamic& data) {
        if (const auto self = weak.lock()) (static_cast<Entity&>(*self).*method)(data);
    });
}

template <void (Entity::*Method)(const Dynamic&)>
EventHandler Entity::scene_handler(int key) {
    // The method is the callable's type, not a capture: every member of a
    // scene holds two of these, so each is a weak pointer and no more.
    const std::weak_ptr<base::Object> weak = weak_from_this();
    return EventHandler::keyed(this, static_cast<std::uint64_t>(key), [weak](const Dynamic& data) {
        if (const auto self = weak.lock()) (static_cast<Entity&>(*self).*Method)(data);
    });
}

EventHandler Entity::scene_mark(int key) const {
    // Equal in identity to the handler made from the same entity and key, but without a callable;
    // it serves to unbind, not to be called.
    return EventHandler::keyed_mark(this, static_cast<std::uint64_t>(key));
}

void Entity::on_scene_reset(const Dynamic& data) { _reset(data); }

// The scene's data becomes the from_parent flag: only a boolean true counts, and anything else
// makes the entity remove itself from its parent as well.
void Entity::on_scene_destroy(const Dynamic& data) { destroy(data.is_bool() && data.as_bool()); }

void Entity::_attach_scene() {
    const std::shared_ptr<Scene> s = get_scene();
    if (!s) return;
    // Reset and destroy are the two events a scene member always needs. Input and window events
    // are bound by _listen on demand, so a scene with many members doesn't call each one for every
    // mouse move.
    s->on(EngineEvent::reset, scene_handler<&Entity::on_scene_reset>(reset_key));
    s->on(EngineEvent::destroy, scene_handler<&Entity::on_scene_destroy>(destroy_key));
}

void Entity::_detach_scene() {
    const std::shared_ptr<Scene> s = get_scene();
    if (!s) return;
    // Unbound by their marks: a binding is found by its identity alone.
    s->off(EngineEvent::reset, scene_mark(reset_key));
    s->off(EngineEvent::destroy, scene_mark(destroy_key));
    // Only the forwarders that `_listen` bound here: most entities have none.
    for (int event = EngineEvent::keydown; own_scene_forwarders_ != 0; ++event) {
        const std::uint32_t bit = std::uint32_t(1) << event;
        if (!(own_scene_forwarders_ & bit)) continue;
        own_scene_forwarders_ &= ~bit;
        s->off(event, scene_mark(event));
    }
}

std::string Entity::set_name(const std::string& n) {
    // The old name is saved before the base class overwrites it, because the scene is told both
    // names.
    const std::string old = get_name();
    Objects::set_name(n);
    if (const std::shared_ptr<Scene> s = get_scene()) s->_rename(*this, old, n);
    return n;
}

bool Entity::set_active(bool value) {
    active_ = value;
    return active_;
}

// ---------------------------------------------------------------------------
// Input and window forwarding

bool Entity::is_forwarded(int event) { return forwarder_of(event) != nullptr; }

std::shared_ptr<Scene> Entity::_find_emit_source() const {
    // The nearest scene wins: the entity's own, then that of the closest ancestor that has one. A
    // child normally finds its root's scene, and a tree outside any scene gives null.
    if (std::shared_ptr<Scene> s = get_scene()) return s;
    for (std::shared_ptr<Entity> a = get_parent(); a; a = a->get_parent()) {
        if (std::shared_ptr<Scene> s = a->get_scene()) return s;
    }
    return nullptr;
}

void Entity::_listen(int event, const EventHandler& handler, bool own_hook) {
    // With own_hook the entity's virtual method is the listener, and forward calls it directly.
    // Another handler is bound to the entity's emitter, which forward reaches through its final
    // emit.
    if (!own_hook && handler) on(event, handler);
    const std::shared_ptr<Scene> source = _find_emit_source();
    if (!source) return;
    const Forwarder f = forwarder_of(event);
    if (!f) return;
    source->on(event, scene_handler(event, f));
    // Only a binding on the entity's own scene is recorded, since _detach_scene clears the mask
    // against that scene alone. One made on an ancestor's scene must not appear in it.
    if (source == get_scene()) own_scene_forwarders_ |= std::uint32_t(1) << event;
}

void Entity::_unlisten(int event, const EventHandler& handler, bool own_hook) {
    const std::shared_ptr<Scene> source = _find_emit_source();
    if (!own_hook && handler) off(event, handler);
    if (!source) return;
    const Forwarder f = forwarder_of(event);
    if (!f) return;
    source->off(event, scene_mark(event));
    // Clearing the bit keeps the mask in step with the scene, so _detach_scene doesn't unbind the
    // event again.
    if (source == get_scene()) own_scene_forwarders_ &= ~(std::uint32_t(1) << event);
}

void Entity::forward(int event, const Dynamic& e) {
    // The same state as for updates is required, apart from destroyed: destroy clears inited and
    // started, so those two tests cover it.
    if (!get_active() || !inited || !started) return;
    switch (event) {
        case EngineEvent::keydown: with<EngineKeyEvent>(e, [this](const auto& r) { onkeydown(r); }); break;
        case EngineEvent::keyup: with<EngineKeyEvent>(e, [this](const auto& r) { onkeyup(r); }); break;
        case EngineEvent::textinput: with<EngineTextEvent>(e, [this](const auto& r) { ontextinput(r); }); break;
        case EngineEvent::inputdown:
        case EngineEvent::inputup: {
            // Named input arrives as a record with a name and a nested event. A name that is not a
            // string becomes empty text, and the hook still runs if the nested event is a
            // NamedInputEvent.
            const std::string name = e.get("name").is_string() ? e.get("name").as_string() : std::string();
            with<NamedInputEvent>(e.get("event"), [&](const NamedInputEvent& r) {
                if (event == EngineEvent::inputdown)
                    oninputdown(name, r);
                else
                    oninputup(name, r);
            });
            break;
        }
        case EngineEvent::mousedown: with<EngineMouseEvent>(e, [this](const auto& r) { onmousedown(r); }); break;
        case EngineEvent::mouseup: with<EngineMouseEvent>(e, [this](const auto& r) { onmouseup(r); }); break;
        case EngineEvent::mousemove: with<EngineMouseEvent>(e, [this](const auto& r) { onmousemove(r); }); break;
        case EngineEvent::mousewheel: with<EngineMouseEvent>(e, [this](const auto& r) { onmousewheel(r); }); break;
        case EngineEvent::touchdown: with<EngineTouchEvent>(e, [this](const auto& r) { ontouchdown(r); }); break;
        case EngineEvent::touchup: with<EngineTouchEvent>(e, [this](const auto& r) { ontouchup(r); }); break;
        case EngineEvent::touchmove: with<EngineTouchEvent>(e, [this](const auto& r) { ontouchmove(r); }); break;
        case EngineEvent::gamepadaxis: with<EngineGamepadEvent>(e, [this](const auto& r) { ongamepadaxis(r); }); break;
        case EngineEvent::gamepaddown: with<EngineGamepadEvent>(e, [this](const auto& r) { ongamepaddown(r); }); break;
        case EngineEvent::gamepadup: with<EngineGamepadEvent>(e, [this](const auto& r) { ongamepadup(r); }); break;
        case EngineEvent::gamepaddevice:
            with<EngineGamepadEvent>(e, [this](const auto& r) { ongamepaddevice(r); });
            break;
        // Window events have no typed record here, so the hook receives the data as it came.
        case EngineEvent::windowmoved: onwindowmoved(e); break;
        case EngineEvent::windowresized: onwindowresized(e); break;
        case EngineEvent::windowsized: onwindowsized(e); break;
        case EngineEvent::windowminimized: onwindowminimized(e); break;
        case EngineEvent::windowrestored: onwindowrestored(e); break;
        // Returns before the emit below, so an id without a case is not repeated to the entity's
        // listeners.
        default: return;
    }
    // The hook has run by now, so listeners on the entity see any state it changed.
    emit(event, e);
}

// A scene handler passes only the data, not the event id. Each of these small methods supplies the
// id for one event and gives forwarder_of a distinct method to point at.
void Entity::_keyup(const Dynamic& e) { forward(EngineEvent::keyup, e); }
void Entity::_keydown(const Dynamic& e) { forward(EngineEvent::keydown, e); }
void Entity::_textinput(const Dynamic& e) { forward(EngineEvent::textinput, e); }
void Entity::_mousedown(const Dynamic& e) { forward(EngineEvent::mousedown, e); }
void Entity::_mouseup(const Dynamic& e) { forward(EngineEvent::mouseup, e); }
void Entity::_mousewheel(const Dynamic& e) { forward(EngineEvent::mousewheel, e); }
void Entity::_mousemove(const Dynamic& e) { forward(EngineEvent::mousemove, e); }
void Entity::_touchdown(const Dynamic& e) { forward(EngineEvent::touchdown, e); }
void Entity::_touchup(const Dynamic& e) { forward(EngineEvent::touchup, e); }
void Entity::_touchmove(const Dynamic& e) { forward(EngineEvent::touchmove, e); }
void Entity::_gamepadaxis(const Dynamic& e) { forward(EngineEvent::gamepadaxis, e); }
void Entity::_gamepaddown(const Dynamic& e) { forward(EngineEvent::gamepaddown, e); }
void Entity::_gamepadup(const Dynamic& e) { forward(EngineEvent::gamepadup, e); }
void Entity::_gamepaddevice(const Dynamic& e) { forward(EngineEvent::gamepaddevice, e); }
void Entity::_windowmoved(const Dynamic& e) { forward(EngineEvent::windowmoved, e); }
void Entity::_windowresized(const Dynamic& e) { forward(EngineEvent::windowresized, e); }
void Entity::_windowsized(const Dynamic& e) { forward(EngineEvent::windowsized, e); }
void Entity::_windowminimized(const Dynamic& e) { forward(EngineEvent::windowminimized, e); }
void Entity::_windowrestored(const Dynamic& e) { forward(EngineEvent::windowrestored, e); }
void Entity::_inputdown(const Dynamic& e) { forward(EngineEvent::inputdown, e); }
void Entity::_inputup(const Dynamic& e) { forward(EngineEvent::inputup, e); }

// ---------------------------------------------------------------------------
// Transform

std::shared_ptr<prism::Vector> Entity::set_pos(std::shared_ptr<prism::Vector> v) {
    // The components are not told here: the transform reports the change, and
    // set_pos_from_transform passes it on. A change made directly on the transform takes the same
    // way.
    return transform_->set_pos(std::move(v));
}
const std::shared_ptr<prism::Vector>& Entity::get_pos() const { return transform_->get_pos(); }
std::shared_ptr<prism::Quaternion> Entity::set_rotation(std::shared_ptr<prism::Quaternion> q) {
    return transform_->set_rotation(std::move(q));
}
std::shared_ptr<prism::Quaternion> Entity::get_rotation() const { return transform_->get_rotation(); }
std::shared_ptr<prism::Vector> Entity::set_scale(std::shared_ptr<prism::Vector> v) {
    return transform_->set_scale(std::move(v));
}
std::shared_ptr<prism::Vector> Entity::get_scale() const { return transform_->get_scale(); }
std::shared_ptr<prism::Vector> Entity::set_origin(std::shared_ptr<prism::Vector> v) {
    return transform_->set_origin(std::move(v));
}
std::shared_ptr<prism::Vector> Entity::get_origin() const { return transform_->get_origin(); }

std::shared_ptr<prism::Transform> Entity::set_transform(std::shared_ptr<prism::Transform> t) {
    // Every step of the entity works on its transform.
    kiln::api::assert_not_null(t, "transform");
    // The handlers stay on the first transform: it is kept apart from now on.
    if (t != transform_ && !(apart_ && apart_->listened)) {
        if (!apart_) apart_ = std::make_unique<Apart>();
        // Only the first swap stores anything. Going from T1 to T2 to T3 leaves T1 here, the
        // transform that carries the entity's handlers and from which the destructor removes them.
        apart_->listened = transform_;
    }
    transform_ = std::move(t);
    return transform_;
}

void Entity::set_pos_from_transform(const std::shared_ptr<prism::Vector>& v) {
    // Called by the transform, as owner or through the bound handler. It must not set the position
    // again, as that would lead straight back here.
    each_component([&v](Component& c) { c.entity_pos_change(v); });
}
void Entity::set_rotation_from_transform(const std::shared_ptr<prism::Quaternion>& q) {
    each_component([&q](Component& c) { c.entity_rotation_change(q); });
}
void Entity::set_scale_from_transform(const std::shared_ptr<prism::Vector>& v) {
    each_component([&v](Component& c) { c.entity_scale_change(v); });
}
void Entity::set_origin_from_transform(const std::shared_ptr<prism::Vector>& v) {
    each_component([&v](Component& c) { c.entity_origin_change(v); });
}
void Entity::set_parent_from_transform(const std::shared_ptr<prism::Transform>& t) {
    // The components receive the parent's transform, not the parent entity, because the change is
    // reported by the transform.
    each_component([&t](Component& c) { c.entity_parent_change(t); });
}

}  // namespace zoro
