#pragma once
// The named components of one entity, in the order their names were first
// added. It is the only place that attaches components to an entity and
// detaches them.
//
// Ownership: the set owns its components; `entity` is the owning entity,
// a plain non-owning pointer (the entity owns this set for its whole life).

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "zoro_support/structural/OrderedMap.h"

namespace zoro {
class Component;
class Entity;
}  // namespace zoro

namespace zoro::components {

class Components {
public:
    using Map = structural::OrderedMap<std::string, std::shared_ptr<Component>,
                                       std::unordered_map<std::string, std::shared_ptr<Component>>>;

    explicit Components(Entity* owner) : entity(owner) {}
    Components(const Components&) = delete;
    Components& operator=(const Components&) = delete;

    // Binds the component under its name (a component already there is
    // replaced in place, untold and still naming the entity), then calls its
    // `onadded`, and its `init` and `onreset` when the entity is already
    // initialised and started. Null gives null.
    std::shared_ptr<Component> add(const std::shared_ptr<Component>& component);
    // Calls `onremoved` (the component still names the entity), detaches it
    // and drops it; false when no component has that name.
    bool remove(const std::string& name);
    // With in_children, a depth-first search of the children when this
    // entity has none of that name.
    std::shared_ptr<Component> get(const std::string& name, bool in_children = false) const;
    // Without in_children: one element, null when absent. With it: the first
    // match of the depth-first search, or every match (own first).
    std::vector<std::shared_ptr<Component>> get_any(const std::string& name, bool in_children = false,
                                                    bool first_only = true) const;
    bool has(const std::string& name) const { return components.exists(name); }
    // The number of components attached.
    std::size_t size() const { return components.map.size(); }

    Map components;
    Entity* entity;
};

}  // namespace zoro::components
