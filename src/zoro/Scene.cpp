#include "zoro/Scene.h"

#include "zoro/Zoro.h"

namespace zoro {

const base::Reflection& Scene::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("zoro.Scene", &Emitter::static_reflection());
        r.field("name", &Scene::name).field("destroyed", &Scene::destroyed);
        return r;
    }();
    return r;
}

Scene::Scene(std::string scene_name) : name(std::move(scene_name)) {
    Zoro::on(EngineEvent::update, EventHandler::method(this, &Scene::on_update));
}

Scene::~Scene() { destroy(); }

void Scene::add(const std::shared_ptr<base::Object>& entity) {
    if (!entity || destroyed) return;
    entities[entity->get_field("name").to_string()] = entity;
}

std::shared_ptr<base::Object> Scene::get(const std::string& entity_name) const {
    auto it = entities.find(entity_name);
    return it == entities.end() ? nullptr : it->second;
}

void Scene::update(double /*dt*/) {}

void Scene::on_update(const base::Dynamic& dt) {
    if (!destroyed) update(dt.is_number() ? dt.as_float() : 0);
}

void Scene::destroy() {
    if (destroyed) return;
    destroyed = true;
    Zoro::off(EngineEvent::update, EventHandler::method(this, &Scene::on_update));
    entities.clear();
}

}  // namespace zoro
