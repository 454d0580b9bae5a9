#include "game/components/DeskEvents.h"

#include "zoro/Entity.h"
#include "zoro/Events.h"
#include "zoro/Scene.h"
#include "zoro/Zoro.h"

namespace game::components {

void fireOn(const std::shared_ptr<zoro::Entity>& entity, const std::string& name, const base::Dynamic& payload) {
    if (!entity) return;
    // Held for the call: a listener may destroy the entity, which drops it.
    const std::shared_ptr<zoro::Events> bus = entity->events;
    if (bus) bus->fire(name, payload);
}

std::shared_ptr<zoro::Entity> sceneEntity(const std::string& name) {
    return zoro::Zoro::scene ? zoro::Zoro::scene->get(name) : nullptr;
}

}  // namespace game::components
