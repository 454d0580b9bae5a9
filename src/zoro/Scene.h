#pragma once
// A named set of entities keyed by entity name. It hears the engine core's
// events and, from them, initialises, resets, updates and destroys its
// entities, and repeats the core's render, input and window events on its own
// emitter, where entities subscribe (Entity::_listen).
//
// Entities added before the scene's init are brought up by `init`; those
// added after it wait in the delayed lists and are initialised and reset at
// the start of the next `update`, so they are initialised, reset and updated
// in that one frame.
//
// Ownership: the scene owns its members (`entities`); each member refers back
// weakly. The delayed lists hold entities weakly, so an entity that left the
// scene meanwhile is neither kept alive nor brought up.
//
// Two-phase construction (`create`): subscribing to the core and initialising
// at once, when the core is already running, happen after the scene is owned
// by its shared pointer, so entities made by init hooks can join it.

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Dynamic.h"
#include "zoro_support/ID.h"

namespace zoro {

class Entity;

class Scene final : public Objects {
    BASE_REFLECTED(Scene)
public:
    explicit Scene(const std::string& name = "untitled scene");
    ~Scene() override;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Makes the scene, subscribes it to the core and, when the core has
    // already started, initialises it at once.
    static std::shared_ptr<Scene> create(const std::string& name = "untitled scene");

    // By name; walks go in name order (callers may rely on no order at all).
    std::map<std::string, std::shared_ptr<Entity>> entities;
    bool inited = false;
    bool started = false;       // false again while a `reset` runs
    bool _has_changed = false;  // set by every change of membership or name; read by debug views
    bool destroyed = false;

    // Looks the name up; a name already held by another entity is logged as
    // a warning.
    void handle_duplicate_warning(const std::string& name);
    // Joins the entity: it subscribes to this scene (leaving any previous
    // one) and is registered under its name. A different entity registered
    // under that name before is taken out of the scene first (with a
    // warning), so no entity stays half-registered. On an initialised or
    // started scene the entity is queued for the next `update`. Throws for
    // null.
    void add(const std::shared_ptr<Entity>& entity, const SourcePos& site = {});
    // Takes the entity out (it drops its subscriptions on this scene) without
    // destroying it; false when it is not a member here. Throws for null.
    bool remove(const std::shared_ptr<Entity>& entity);
    std::shared_ptr<Entity> get(const std::string& name) const;
    // Removes and destroys every member; the scene stays usable.
    void empty();
    // Appends the members whose name matches "^(name)[.]" (name is a
    // regular expression) to `into` and returns it.
    std::vector<std::shared_ptr<Entity>>& get_named_like(const std::string& name,
                                                         std::vector<std::shared_ptr<Entity>>& into) const;

    // Re-keys a member after its rename (Entity::set_name calls this).
    void _rename(Entity& entity, const std::string& old_name, const std::string& new_name);

    // ---- lifecycle ----
    // Initialises the members until none is left uninitialised, sets
    // `inited`, emits init (2), then resets.
    void init(const base::Dynamic& value = {});
    // One pass: initialises every member not yet initialised; whether it
    // initialised any.
    bool _do_init();
    // Emits reset (3): every member runs its reset cascade, in joining order.
    void reset();
    // The delayed additions, update (4) with dt, then every member's update.
    void update(double dt);
    void handle_delayed_additions();
    // Leaves the core, emits destroy (6) and destroys every member, also
    // those that the emit did not reach. A second call returns at once.
    void destroy();
    int get_length() const { return static_cast<int>(entities.size()); }

    std::string toString() const;

    // ---- repeated events ----
    void prerender(const base::Dynamic& e);
    void render(const base::Dynamic& e);
    void postrender(const base::Dynamic& e);
    void repeat(int event, const base::Dynamic& e) { emit(event, e); }

private:
    struct Pending {
        std::weak_ptr<Entity> entity;
        // The entity's count of init (or reset) cascades when it was queued:
        // one that ran since then (a scene pass, a manual call) is not repeated.
        unsigned runs = 0;
    };

    void subscribe();
    void unsubscribe();
    void on_core(int event, const base::Dynamic& e);
    void on_core_init(const base::Dynamic& e);
    void on_core_destroy(const base::Dynamic& e);
    void on_core_update(const base::Dynamic& e);
    std::shared_ptr<Scene> self();
    // Whether a queued entity should still be brought up by this scene.
    bool still_pending(const Pending& p, const std::shared_ptr<Entity>& e, bool init_list) const;
    // A delayed list, with the place of each entity in it: queueing an
    // entity that already waits costs a look-up, not a walk of the list.
    struct PendingList {
        std::vector<Pending> items;
        std::unordered_map<const Entity*, std::size_t> at;
    };
    void queue(PendingList& list, const std::shared_ptr<Entity>& entity, unsigned runs);
    void run_delayed(PendingList& list, bool init_list);
    // Detaches a member and drops its entry (the entry must hold it).
    void unregister(const std::shared_ptr<Entity>& entity, const std::string& key);

    PendingList _delayed_init_entities;
    PendingList _delayed_reset_entities;
    bool subscribed_ = false;
    // The profile section of the update, "scene." and the name, made again
    // only when the name changed.
    std::string label_, label_of_;
    // The members in name order as the update walks them: made when a walk
    // finds none and dropped by every change of membership, so a steady frame
    // neither walks the map nor counts a hold per member. A walk holds the
    // list it started with: a member that leaves during it stays alive to
    // its end, as with any snapshot.
    std::shared_ptr<const std::vector<std::shared_ptr<Entity>>> walk_order_;
    const std::shared_ptr<const std::vector<std::shared_ptr<Entity>>>& walk_order();
};

}  // namespace zoro
