#pragma once
// The node of the scene graph: a named emitter with a transform, a parent and
// children, named components in insertion order, its own named-event bus, an
// active flag and an optional fixed update rate.
//
// Lifecycle. Five cascades, each running the entity's hook, telling its
// emitter, its components in insertion order, then its children in order:
// `_init`, `_reset` (the start), `_update` (every frame), `_fixed_update` (on
// a platform timer) and `destroy`. `inited`, `started` and `destroyed` record
// where the entity stands; with `active` they gate updates and input.
//
// Membership. A root entity lives in a scene, which registers it by name and
// drives it; a child lives in no scene and is driven by its parent. Giving a
// scene member a parent takes it out of its scene.
//
// Ownership (entities always live in std::shared_ptr, made with `create`):
// the scene owns its members and a parent owns its children; `parent` and
// `scene` are weak back references. The entity owns its transform, its
// components and its bus. Every binding it makes on a scene's emitter holds
// the entity weakly, so a binding that outlives the entity calls nothing.
//
// Two-phase construction: the constructor builds the fields, the transform
// and the name; `construct` then joins the parent or the scene, which needs
// the entity's own shared pointer. `create` runs both.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "base/Dynamic.h"
#include "prism/Prefetch.h"
#include "prism/Transform.h"
#include "zoro/EngineEvents.h"
#include "zoro/InputHooks.h"
#include "zoro/components/Components.h"
#include "zoro_support/ID.h"

namespace kiln::api {
class Timer;
}
namespace prism {
class Quaternion;
class Vector;
}  // namespace prism

namespace zoro {

class Component;
class Events;
class Scene;

// An entity's own bus, made when first reached: most entities never use
// theirs. It reads as the shared pointer it holds: true (and reached with
// `->`) until the entity's destroy lets it go, null after that; `get` gives
// the bus only when it was made, without making it.
class EntityBus {
public:
    Events* operator->() const { return made().get(); }
    Events& operator*() const { return *made(); }
    Events* get() const { return bus_.get(); }
    explicit operator bool() const { return bus_ || !gone_; }
    operator std::shared_ptr<Events>() const { return made(); }
    EntityBus& operator=(std::shared_ptr<Events> bus) {
        bus_ = std::move(bus);
        gone_ = !bus_;
        return *this;
    }
    // Lets the bus go for good.
    void reset() {
        bus_.reset();
        gone_ = true;
    }
    friend bool operator==(const EntityBus& a, std::nullptr_t) { return !a; }

private:
    const std::shared_ptr<Events>& made() const;
    mutable std::shared_ptr<Events> bus_;
    bool gone_ = false;
};

class Entity : public Objects, public InputHooks, private prism::TransformOwner {
    BASE_REFLECTED(Entity)
public:
    // The options record (a map, or nothing) is kept as given and read:
    //  name (any value, its text form), name_unique (bool: append "." and the
    //  id; written false into the record when absent), pos and scale (vectors,
    //  copied), no_scene (the boolean true: join no scene), parent (an entity:
    //  become its child, join no scene), scene (a scene to join instead of
    //  `Zoro::scene`), transform (use this transform instead of a new one).
    //  The entity keeps the caller's record, except that a record naming a
    //  parent or a scene is kept as a copy without those two entries (they
    //  would make the entity own its owner).
    explicit Entity(base::Dynamic options = {});
    ~Entity() override;
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    // Makes the entity and runs its `construct`.
    template <class T = Entity, class... Args>
    static std::shared_ptr<T> create(Args&&... args) {
        auto entity = std::make_shared<T>(std::forward<Args>(args)...);
        // The class is known here: whether it keeps this class's reaction
        // to its position (no override of `set_pos_from_transform`).
        static_cast<Entity&>(*entity).entity_pos_reaction_ =
            std::is_same_v<decltype(&T::set_pos_from_transform), decltype(&Entity::set_pos_from_transform)>;
        // A kind of entity that wants to know more of its class learns it here.
        if constexpr (requires(T & e) { e.template learn_class<T>(); }) entity->template learn_class<T>();
        entity->construct();
        return entity;
    }
    // The second phase: the parent from the options, else the scene (the
    // options' scene, else `Zoro::scene`, unless no_scene), which registers
    // the entity. Runs once; later calls do nothing.
    virtual void construct();

private:
    // What moving an entity and the scene's pass over it read every frame
    // comes first and together (with the flags and lists below it), in as
    // few cache lines as it fits.
    std::shared_ptr<prism::Transform> transform_;
    bool active_ = true;
    // True when the entity's class reacts to its position as this class
    // does (components only): set by `create`, which knows the class.
    bool entity_pos_reaction_ = false;

public:
    // Beside the two flags above, in the same word.
    bool destroyed = false;
    bool inited = false;
    bool started = false;

private:
    bool destroying_ = false;
    // The options named a parent or a scene (kept in `apart_`).
    bool join_given_ = false;

public:
    EntityBus events;  // the entity's own bus; null after destroy
    std::vector<std::shared_ptr<Entity>> children;

private:
    // The component set, made by the first `add`: most entities never get a
    // component, and an empty set is nearly a hundred bytes.
    std::unique_ptr<components::Components> components_;
    // The set, made when missing.
    components::Components& components();
    // What the set's reads answer (its own for an entity that has one).
    template <class F>
    auto read_components(F&& f) const;

public:
    base::Dynamic options;
    std::shared_ptr<kiln::api::Timer> fixed_rate_timer;

    // ---- hooks for subclasses, empty here ----
    virtual void init() {}
    virtual void update(double /*dt*/) {}
    virtual void onfixedupdate(double /*rate*/) {}
    virtual void onreset() {}
    virtual void ondestroy() {}

    // ---- components ----
    std::shared_ptr<Component> add(const std::shared_ptr<Component>& component);
    bool remove(const std::string& name);
    std::shared_ptr<Component> get(const std::string& name, bool in_children = false) const;
    std::vector<std::shared_ptr<Component>> get_any(const std::string& name, bool in_children = false,
                                                    bool first_only = true) const;
    bool has(const std::string& name) const;
    const components::Components::Map& get_components() const;
    // The number of components attached.
    std::size_t component_count() const { return components_ ? components_->size() : 0; }

    // ---- lifecycle ----
    // No flag is tested: a second call runs the cascade again.
    void _init();
    void _reset(const base::Dynamic& data = {});
    // Only while not destroyed, active, initialised and started.
    void _update(double dt);
    void _fixed_update();
    // The destroy cascade; from_parent is true when a parent destroys its
    // children. A second call returns at once. Overrides call this one.
    virtual void destroy(bool from_parent = false);
    // How many init and reset cascades have run on this entity.
    unsigned init_runs() const { return init_runs_; }
    unsigned reset_runs() const { return reset_runs_; }

    // ---- input and window events (ids 10 to 25, 27 to 31) ----
    // The scene that repeats the events to this entity: its own, else the
    // nearest ancestor's; null when there is none.
    std::shared_ptr<Scene> _find_emit_source() const;
    // Binds handler for the event on this entity's emitter (unless own_hook
    // says it is the entity's own hook, which the forwarder calls anyway) and
    // subscribes the entity's forwarder on the source scene's emitter. The
    // forwarder passes an event on only while the entity is active,
    // initialised and started: it calls the hook, then re-emits the record.
    void _listen(int event, const EventHandler& handler = {}, bool own_hook = false);
    void _unlisten(int event, const EventHandler& handler = {}, bool own_hook = false);
    // The forwarders, as the scene's emitter calls them.
    void _keyup(const base::Dynamic& e);
    void _keydown(const base::Dynamic& e);
    void _textinput(const base::Dynamic& e);
    void _mousedown(const base::Dynamic& e);
    void _mouseup(const base::Dynamic& e);
    void _mousewheel(const base::Dynamic& e);
    void _mousemove(const base::Dynamic& e);
    void _touchdown(const base::Dynamic& e);
    void _touchup(const base::Dynamic& e);
    void _touchmove(const base::Dynamic& e);
    void _gamepadaxis(const base::Dynamic& e);
    void _gamepaddown(const base::Dynamic& e);
    void _gamepadup(const base::Dynamic& e);
    void _gamepaddevice(const base::Dynamic& e);
    void _windowmoved(const base::Dynamic& e);
    void _windowresized(const base::Dynamic& e);
    void _windowsized(const base::Dynamic& e);
    void _windowminimized(const base::Dynamic& e);
    void _windowrestored(const base::Dynamic& e);
    void _inputdown(const base::Dynamic& e);
    void _inputup(const base::Dynamic& e);
    // Whether the id is one that scenes repeat to entities.
    static bool is_forwarded(int event);

    // ---- fixed rate ----
    double get_fixed_rate() const { return fixed_rate_; }
    // Stores the rate; on a started entity the timer is re-armed at once.
    double set_fixed_rate(double rate);
    void _stop_fixed_rate_timer();
    // Stops the timer, then arms a new one when rate is not 0 and the entity
    // is a root that is not destroyed.
    void _set_fixed_rate_timer(double rate);

    // ---- hierarchy and membership ----
    // Leaves the old parent, joins the new one (leaving its scene) and
    // re-parents the transform; null leaves the entity alone, in no scene.
    // Throws, changing nothing, when the parent is this entity or one of its
    // descendants.
    std::shared_ptr<Entity> set_parent(const std::shared_ptr<Entity>& parent);
    std::shared_ptr<Entity> get_parent() const { return parent_.lock(); }
    void _add_child(const std::shared_ptr<Entity>& child);
    void _remove_child(const Entity* child);
    // Changes the subscriptions only; the scene's `add` and `remove` register.
    std::shared_ptr<Scene> set_scene(const std::shared_ptr<Scene>& scene);
    std::shared_ptr<Scene> get_scene() const { return scene_.lock(); }
    // Bind `_reset` and `destroy` to the scene's reset and destroy events;
    // detaching also drops every forwarder subscribed on that scene.
    void _attach_scene();
    void _detach_scene();
    // Keeps the scene's registry keyed by the new name.
    std::string set_name(const std::string& name) override;
    bool set_active(bool value);
    bool get_active() const { return active_; }

    // ---- transform ----
    // The local frame's objects, shared with the caller: later writes to the
    // vector's x, y or z move the entity. The position is handed out as the
    // transform holds it (a copy is the caller's to take): the game reads it
    // for every moved thing every frame.
    std::shared_ptr<prism::Vector> set_pos(std::shared_ptr<prism::Vector> v);
    const std::shared_ptr<prism::Vector>& get_pos() const;
    std::shared_ptr<prism::Quaternion> set_rotation(std::shared_ptr<prism::Quaternion> q);
    std::shared_ptr<prism::Quaternion> get_rotation() const;
    std::shared_ptr<prism::Vector> set_scale(std::shared_ptr<prism::Vector> v);
    std::shared_ptr<prism::Vector> get_scale() const;
    std::shared_ptr<prism::Vector> set_origin(std::shared_ptr<prism::Vector> v);
    std::shared_ptr<prism::Vector> get_origin() const;
    // A plain store: the entity keeps listening to the transform it had at
    // construction.
    std::shared_ptr<prism::Transform> set_transform(std::shared_ptr<prism::Transform> t);
    const std::shared_ptr<prism::Transform>& get_transform() const { return transform_; }
    // Asks for the lines of this entity that its update pass reads: the table
    // of its overridable calls, its links and flags, and its component count
    // (hints only: nothing is read).
    void prefetch_for_update() const {
        __builtin_prefetch(this);
        prism::prefetch_span(&transform_, &children);
        prism::prefetch_span(&components_, &components_);
    }

    // The transform's reports, passed to every component in insertion order.
    // Overrides call these.
    virtual void set_pos_from_transform(const std::shared_ptr<prism::Vector>& v);
    virtual void set_rotation_from_transform(const std::shared_ptr<prism::Quaternion>& q);
    virtual void set_scale_from_transform(const std::shared_ptr<prism::Vector>& v);
    void set_origin_from_transform(const std::shared_ptr<prism::Vector>& v);
    virtual void set_parent_from_transform(const std::shared_ptr<prism::Transform>& t);

private:
    // The transform's reports, told directly (see `prism::TransformOwner`).
    void transform_pos_changed(const std::shared_ptr<prism::Vector>& v) final { set_pos_from_transform(v); }
    void transform_rotation_changed(const std::shared_ptr<prism::Quaternion>& q) final {
        set_rotation_from_transform(q);
    }
    void transform_scale_changed(const std::shared_ptr<prism::Vector>& v) final { set_scale_from_transform(v); }
    void transform_origin_changed(const std::shared_ptr<prism::Vector>& v) final { set_origin_from_transform(v); }
    void transform_parent_changed(const std::shared_ptr<prism::Transform>& t) final { set_parent_from_transform(t); }
    bool transform_pos_quiet() const final { return entity_pos_reaction_ && component_count() == 0; }

    // A handler on a scene's emitter that holds this entity weakly; equal
    // for the same entity and key, so it can be unbound again.
    EventHandler scene_handler(int key, void (Entity::*method)(const base::Dynamic&));
    template <void (Entity::*Method)(const base::Dynamic&)>
    EventHandler scene_handler(int key);
    // Names the binding `scene_handler` made for the key, to unbind it.
    EventHandler scene_mark(int key) const;
    void forward(int event, const base::Dynamic& e);
    void on_scene_reset(const base::Dynamic& data);
    void on_scene_destroy(const base::Dynamic& data);
    template <class F>
    void each_component(F&& f);

    std::weak_ptr<Entity> parent_;
    std::weak_ptr<Scene> scene_;
    double fixed_rate_ = 0;
    unsigned init_runs_ = 0;
    unsigned reset_runs_ = 0;
    // The forwarders bound on the entity's own scene, one bit per event id.
    std::uint32_t own_scene_forwarders_ = 0;
    // The flags below share the word with the bits above.
    bool constructed_ = false;
    // Whether the entity is the transform's owner rather than a listener of
    // its handler lists (a transform given by the options may have either).
    bool owns_transform_ = false;
    // The options' no_scene was the boolean true.
    bool join_no_scene_ = false;
    // What few entities need, in a block made only for them: the options'
    // parent and scene until `construct` joins (most entities join the
    // default scene), and the transform the entity's handlers are on once
    // `set_transform` replaced it (unbound when the entity goes).
    struct Apart {
        base::Dynamic parent;
        base::Dynamic scene;
        std::shared_ptr<prism::Transform> listened;
    };
    std::unique_ptr<Apart> apart_;
    // The transform the entity's handlers are on.
    const std::shared_ptr<prism::Transform>& listened_transform() const {
        return apart_ && apart_->listened ? apart_->listened : transform_;
    }
    // Puts value into the transform's vector `current` when the transform
    // is the entity's own new one, else calls `set` with a copy.
    void copy_into(std::shared_ptr<prism::Vector> (Entity::*set)(std::shared_ptr<prism::Vector>),
                   const std::shared_ptr<prism::Vector>& current, const prism::Vector& value, bool fresh);
};

}  // namespace zoro
