#pragma once
// Behaviour attached to one entity and found there by name. The engine calls
// only the lifecycle hooks (`onadded`, `init`, `onreset`, `update`,
// `onfixedupdate`, `onremoved`, `ondestroy`) and the handlers of the entity's
// transform changes (`entity_pos_change` and its siblings), always through the
// entity; the input and window hooks are for game code to call.
//
// Ownership: the entity's component set owns the component; `entity` is a
// weak back reference, empty while the component is detached.

#include <memory>
#include <string>
#include <vector>

#include "base/Dynamic.h"
#include "zoro/EngineEvents.h"
#include "zoro/InputHooks.h"
#include "zoro_support/ID.h"

namespace prism {
class Quaternion;
class Transform;
class Vector;
}  // namespace prism

namespace zoro {

class Entity;

class Component : public ID, public InputHooks {
    BASE_REFLECTED(Component)
public:
    // Reads only `name` from the options (its text form); an absent or empty
    // name becomes a fresh id, so unnamed components never collide.
    explicit Component(const base::Dynamic& options = {});

    // Never written by the engine; the transform proxies below reach the
    // entity's transform instead.
    std::shared_ptr<prism::Transform> transform;

    // ---- lifecycle hooks, empty here ----
    virtual void init() {}
    virtual void update(double /*dt*/) {}
    virtual void onadded() {}
    virtual void onremoved() {}
    virtual void onfixedupdate(double /*rate*/) {}
    virtual void onreset() {}
    virtual void ondestroy() {}

    // ---- the entity's component operations, on this component's entity ----
    // These and the transform proxies need an attached component: on a
    // detached one they throw.
    std::shared_ptr<Component> add(const std::shared_ptr<Component>& component);
    bool remove(const std::string& name);
    std::shared_ptr<Component> get(const std::string& name, bool in_children = false) const;
    std::vector<std::shared_ptr<Component>> get_any(const std::string& name, bool in_children = false,
                                                    bool first_only = true) const;
    bool has(const std::string& name) const;

    // Extension points around a change of entity; no effect here.
    void _detach_entity() {}
    void _attach_entity() {}
    std::shared_ptr<Entity> set_entity(const std::shared_ptr<Entity>& entity);
    std::shared_ptr<Entity> get_entity() const { return entity_.lock(); }

    // ---- proxies of the entity's transform ----
    std::shared_ptr<prism::Vector> set_pos(std::shared_ptr<prism::Vector> v);
    std::shared_ptr<prism::Vector> get_pos() const;
    std::shared_ptr<prism::Quaternion> set_rotation(std::shared_ptr<prism::Quaternion> q);
    std::shared_ptr<prism::Quaternion> get_rotation() const;
    std::shared_ptr<prism::Vector> set_scale(std::shared_ptr<prism::Vector> v);
    std::shared_ptr<prism::Vector> get_scale() const;
    std::shared_ptr<prism::Vector> set_origin(std::shared_ptr<prism::Vector> v);
    std::shared_ptr<prism::Vector> get_origin() const;
    std::shared_ptr<prism::Transform> set_transform(std::shared_ptr<prism::Transform> t);
    std::shared_ptr<prism::Transform> get_transform() const;

    // ---- the entity's transform changed; empty here ----
    virtual void entity_pos_change(const std::shared_ptr<prism::Vector>& /*v*/) {}
    virtual void entity_scale_change(const std::shared_ptr<prism::Vector>& /*v*/) {}
    virtual void entity_rotation_change(const std::shared_ptr<prism::Quaternion>& /*q*/) {}
    virtual void entity_origin_change(const std::shared_ptr<prism::Vector>& /*v*/) {}
    virtual void entity_parent_change(const std::shared_ptr<prism::Transform>& /*t*/) {}

private:
    // The attached entity or a clear error.
    std::shared_ptr<Entity> attached() const;

    std::weak_ptr<Entity> entity_;
};

}  // namespace zoro
