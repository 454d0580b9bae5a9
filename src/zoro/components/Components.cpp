/*
 * Attaches components to an entity and finds them by name, keeping the map and each component's
 * back reference in step. Hooks run while the component names its entity: `add` binds before
 * calling them and `remove` detaches afterwards. Lookups try this entity's own map, then ask the
 * children in order.
 */
#include "zoro/components/Components.h"

#include "zoro/Component.h"
#include "zoro/Entity.h"

namespace zoro::components {

std::shared_ptr<Component> Components::add(const std::shared_ptr<Component>& component) {
    if (!component) return nullptr;
    std::shared_ptr<Entity> owner;
    // The lock gives null while no shared pointer owns the entity, as in its constructor; the
    // component is then stored without an owner.
    if (const auto self = entity->weak_from_this().lock()) owner = std::static_pointer_cast<Entity>(self);
    component->set_entity(owner);
    components.set(component->name, component);
    component->onadded();
    if (entity->inited) component->init();
    if (entity->started) component->onreset();
    return component;
}

bool Components::remove(const std::string& name) {
    // This copy keeps the component alive through its hook and until the map has let go of it.
    const std::shared_ptr<Component> c = components.get(name);
    if (!c) return false;
    c->onremoved();
    c->set_entity(nullptr);
    return components.remove(name);
}

std::shared_ptr<Component> Components::get(const std::string& name, bool in_children) const {
    std::shared_ptr<Component> c = components.get(name);
    if (!in_children || c) return c;
    for (const std::shared_ptr<Entity>& child : entity->children) {
        if (std::shared_ptr<Component> found = child->get(name, true)) return found;
    }
    return nullptr;
}

std::vector<std::shared_ptr<Component>> Components::get_any(const std::string& name, bool in_children,
                                                            bool first_only) const {
    std::shared_ptr<Component> c = components.get(name);
    // A miss here is one null element, so callers must test the element; a miss with in_children
    // is an empty vector.
    if (!in_children) return {c};
    std::vector<std::shared_ptr<Component>> result;
    if (c) {
        if (first_only) return {c};
        result.push_back(c);
    }
    for (const std::shared_ptr<Entity>& child : entity->children) {
        // Asked with in_children true, since the other form's null element would pass the test for
        // a match below.
        std::vector<std::shared_ptr<Component>> found = child->get_any(name, true, first_only);
        if (first_only && !found.empty()) return {found.front()};
        result.insert(result.end(), found.begin(), found.end());
    }
    return result;
}

}  // namespace zoro::components
