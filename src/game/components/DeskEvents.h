#pragma once
// The two moves every desk object makes to talk to another: look it up by
// name in the default scene, and fire a named event on its own bus.

#include <memory>
#include <string>

#include "base/Dynamic.h"
#include "zoro/Entity.h"
#include "zoro/Events.h"

namespace game::components {

// Fires at once on the entity's bus; nothing for a null or destroyed entity.
void fireOn(const std::shared_ptr<zoro::Entity>& entity, const std::string& name,
            const base::Dynamic& payload = base::Dynamic::null());

// Calls the component's method with each payload of the named event on the
// entity's bus, for as long as the component lives.
template <class C>
void listenOn(const std::shared_ptr<zoro::Entity>& entity, const std::string& name, C& component,
              void (C::*method)(const base::Dynamic&)) {
    if (!entity || !entity->events) return;
    const std::weak_ptr<C> weak = std::static_pointer_cast<C>(component.shared_from_this());
    entity->events->listen(name, [weak, method](const base::Dynamic& d) {
        if (const auto me = weak.lock()) ((*me).*method)(d);
    });
}

// The entity of that name in the default scene, or null.
std::shared_ptr<zoro::Entity> sceneEntity(const std::string& name);

}  // namespace game::components
