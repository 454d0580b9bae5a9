#include "zoro/Scene.h"

#include <regex>
#include <stdexcept>

#include "prism/Prefetch.h"
#include "prism/Transform.h"
#include "zoro/Core.h"
#include "zoro/Debug.h"
#include "zoro/Entity.h"
#include "zoro/Events.h"
#include "zoro/Zoro.h"
#include "zoro/debug/SceneDebugView.h"

namespace zoro {

using base::Dynamic;

namespace {

// The core's events a scene hears, in the order it subscribes to them.
constexpr int core_events[] = {
    EngineEvent::init,        EngineEvent::destroy,         EngineEvent::update,         EngineEvent::prerender,
    EngineEvent::postrender,  EngineEvent::render,          EngineEvent::keydown,        EngineEvent::keyup,
    EngineEvent::textinput,   EngineEvent::inputup,         EngineEvent::inputdown,      EngineEvent::mouseup,
    EngineEvent::mousedown,   EngineEvent::mousemove,       EngineEvent::mousewheel,     EngineEvent::touchup,
    EngineEvent::touchdown,   EngineEvent::touchmove,       EngineEvent::gamepadup,      EngineEvent::gamepaddown,
    EngineEvent::gamepadaxis, EngineEvent::gamepaddevice,   EngineEvent::windowmoved,    EngineEvent::windowresized,
    EngineEvent::windowsized, EngineEvent::windowminimized, EngineEvent::windowrestored,
};

void warn(const std::string& text) { trace(Dynamic("warning: " + text)); }

void warn_held(const std::string& scene, const std::string& name) {
    warn("scene " + scene + " already holds an entity named " + name);
}

}  // namespace

const base::Reflection& Scene::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("zoro.Scene", &Objects::static_reflection());
        r.field("inited", &Scene::inited)
            .field("started", &Scene::started)
            .field("_has_changed", &Scene::_has_changed)
            .field("destroyed", &Scene::destroyed)
            .property("length", &Scene::get_length);
        return r;
    }();
    return r;
}

Scene::Scene(const std::string& name) : Objects(name) {}

Scene::~Scene() { unsubscribe(); }

namespace {

std::shared_ptr<debug::SceneDebugView> scenes_view() {
    return Zoro::debug ? std::dynamic_pointer_cast<debug::SceneDebugView>(Zoro::debug->get_view("Scenes")) : nullptr;
}

}  // namespace

std::shared_ptr<Scene> Scene::create(const std::string& name) {
    auto scene = std::make_shared<Scene>(name);
    scene->subscribe();
    // The debug console lists every scene made while it exists.
    if (const auto view = scenes_view()) view->add_scene(scene);
    if (Zoro::core && Zoro::core->inited) scene->init();
    return scene;
}

std::shared_ptr<Scene> Scene::self() { return std::static_pointer_cast<Scene>(shared_from_this()); }

std::string Scene::toString() const {
    return "zoro Scene: " + get_name() + " / " + std::to_string(get_length()) + " entities / id: " + get_id();
}

// ---------------------------------------------------------------------------
// The core's events

void Scene::subscribe() {
    if (subscribed_) return;
    subscribed_ = true;
    for (int event : core_events) {
        Zoro::on(event, EventHandler::keyed(this, static_cast<std::uint64_t>(event),
                                            [this, event](const Dynamic& e) { on_core(event, e); }));
    }
}

void Scene::unsubscribe() {
    if (!subscribed_) return;
    subscribed_ = false;
    for (int event : core_events) {
        Zoro::off(event, EventHandler::keyed(this, static_cast<std::uint64_t>(event), [](const Dynamic&) {}));
    }
}

void Scene::on_core(int event, const Dynamic& e) {
    switch (event) {
        case EngineEvent::init: init(e); break;
        case EngineEvent::destroy: destroy(); break;
        case EngineEvent::update: update(e.is_number() ? e.as_float() : 0); break;
        case EngineEvent::prerender: prerender(e); break;
        case EngineEvent::render: render(e); break;
        case EngineEvent::postrender: postrender(e); break;
        default: repeat(event, e); break;
    }
}

void Scene::prerender(const Dynamic&) { emit(EngineEvent::prerender); }
void Scene::render(const Dynamic&) { emit(EngineEvent::render); }
void Scene::postrender(const Dynamic&) { emit(EngineEvent::postrender); }

// ---------------------------------------------------------------------------
// Membership

void Scene::handle_duplicate_warning(const std::string& name) {
    if (entities.contains(name)) warn_held(get_name(), name);
}

void Scene::unregister(const std::shared_ptr<Entity>& entity, const std::string& key) {
    entities.erase(key);
    walk_order_.reset();
    if (entity->get_scene().get() == this) entity->set_scene(nullptr);
}

void Scene::add(const std::shared_ptr<Entity>& entity, const SourcePos& /*site*/) {
    if (!entity) throw std::runtime_error("can't put entity in a scene if the entity is null.");
    const std::string name = entity->get_name();
    auto it = entities.find(name);
    // Already a member under its name: joining again would bring it up twice.
    if (it != entities.end() && it->second == entity && entity->get_scene().get() == this) return;

    // The look-up above answers the duplicate test too: a name compare per
    // level of the tree is most of what adding to a large scene costs.
    if (it != entities.end()) warn_held(get_name(), name);
    if (const std::shared_ptr<Scene> previous = entity->get_scene(); previous && previous.get() != this)
        previous->remove(entity);
    if (it != entities.end()) {
        // The displaced entity leaves this scene entirely; it is not destroyed.
        const std::shared_ptr<Entity> displaced = it->second;
        unregister(displaced, name);
    }
    entity->set_scene(self());
    entities.insert_or_assign(name, entity);
    walk_order_.reset();
    if (inited) queue(_delayed_init_entities, entity, entity->init_runs());
    if (started) queue(_delayed_reset_entities, entity, entity->reset_runs());
    _has_changed = true;
}

bool Scene::remove(const std::shared_ptr<Entity>& entity) {
    if (!entity) throw std::runtime_error("can't remove entity from a scene if the entity is null.");
    _has_changed = true;
    if (entity->get_scene().get() != this) return false;
    entity->set_scene(nullptr);
    auto it = entities.find(entity->get_name());
    if (it == entities.end() || it->second != entity) return false;
    entities.erase(it);
    walk_order_.reset();
    return true;
}

void Scene::_rename(Entity& entity, const std::string& old_name, const std::string& new_name) {
    _has_changed = true;
    auto it = entities.find(old_name);
    if (it == entities.end() || it->second.get() != &entity) return;
    // Held here while the entry moves, so the entity outlives the re-keying.
    const std::shared_ptr<Entity> moving = it->second;
    entities.erase(it);
    if (auto clash = entities.find(new_name); clash != entities.end()) {
        warn("renaming in scene " + get_name() + " displaces the entity named " + new_name);
        const std::shared_ptr<Entity> displaced = clash->second;
        unregister(displaced, new_name);
    }
    entities[new_name] = moving;
    walk_order_.reset();
}

std::shared_ptr<Entity> Scene::get(const std::string& name) const {
    auto it = entities.find(name);
    return it == entities.end() ? nullptr : it->second;
}

void Scene::empty() {
    // Until nothing is left: destroy hooks may add members.
    while (!entities.empty()) {
        std::vector<std::shared_ptr<Entity>> snapshot;
        snapshot.reserve(entities.size());
        for (const auto& [name, e] : entities) snapshot.push_back(e);
        for (const std::shared_ptr<Entity>& e : snapshot) {
            if (e->get_scene().get() != this) continue;  // an earlier destroy took it out
            remove(e);
            e->destroy();
        }
    }
}

std::vector<std::shared_ptr<Entity>>& Scene::get_named_like(const std::string& name,
                                                            std::vector<std::shared_ptr<Entity>>& into) const {
    if (entities.empty()) return into;
    const std::regex pattern("^((?:" + name + ")[.]{1})");
    std::vector<std::shared_ptr<Entity>> snapshot;
    for (const auto& [key, e] : entities) snapshot.push_back(e);
    for (const std::shared_ptr<Entity>& e : snapshot) {
        if (std::regex_search(e->get_name(), pattern)) into.push_back(e);
    }
    return into;
}

// ---------------------------------------------------------------------------
// Lifecycle

void Scene::init(const Dynamic& /*value*/) {
    while (_do_init()) {}
    inited = true;
    emit(EngineEvent::init);
    reset();
}

bool Scene::_do_init() {
    bool any = false;
    std::vector<std::shared_ptr<Entity>> snapshot;
    snapshot.reserve(entities.size());
    for (const auto& [name, e] : entities) snapshot.push_back(e);
    for (const std::shared_ptr<Entity>& e : snapshot) {
        if (e->inited || e->destroyed || e->get_scene().get() != this) continue;
        e->_init();
        any = true;
    }
    return any;
}

void Scene::reset() {
    started = false;
    emit(EngineEvent::reset);
    started = true;
}

void Scene::update(double dt) {
    // The snapshot's room is the scene's: an update may drop the scene's
    // last other owner.
    const std::shared_ptr<base::Object> keep = weak_from_this().lock();
    if (label_of_ != get_name() || label_.empty()) {
        label_of_ = get_name();
        label_ = "scene." + label_of_;
    }
    // Held for the pass: a hook may rename the scene.
    const std::string& label = label_;
    if (Zoro::debug) Zoro::debug->start(label);
    handle_delayed_additions();
    emit(EngineEvent::update, dt);
    {
        const std::shared_ptr<const std::vector<std::shared_ptr<Entity>>> members = walk_order();
        const std::vector<std::shared_ptr<Entity>>& list = *members;
        // With many members hardly any is still cached: the entity's own
        // lines and then the transform's state and the bus's queue are asked
        // for a few members ahead, so that those waits overlap (hints: nothing
        // is read but the pointers as they are now).
        constexpr std::size_t entity_step = 8, transform_step = 4;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (i + entity_step < list.size())
                if (const Entity* e = list[i + entity_step].get()) e->prefetch_for_update();
            if (i + transform_step < list.size())
                if (const Entity* e = list[i + transform_step].get()) {
                    if (const prism::Transform* t = e->get_transform().get()) t->prefetch_for_draw(0);
                    if (const Events* bus = e->events.get()) bus->prefetch();
                }
            list[i]->_update(dt);
        }
    }
    if (Zoro::debug) Zoro::debug->end(label);
}

const std::shared_ptr<const std::vector<std::shared_ptr<Entity>>>& Scene::walk_order() {
    // A size that differs tells of a change made to the map directly.
    if (!walk_order_ || walk_order_->size() != entities.size()) {
        auto members = std::make_shared<std::vector<std::shared_ptr<Entity>>>();
        members->reserve(entities.size());
        for (const auto& [name, e] : entities) members->push_back(e);
        walk_order_ = std::move(members);
    }
    return walk_order_;
}

void Scene::queue(PendingList& list, const std::shared_ptr<Entity>& entity, unsigned runs) {
    // Already waiting: it is brought up once, counting from now. A place
    // whose entity has gone since may be held by a new one at that address.
    if (auto it = list.at.find(entity.get()); it != list.at.end()) {
        Pending& p = list.items[it->second];
        if (p.entity.lock() == entity) {
            p.runs = runs;
            return;
        }
    }
    list.at[entity.get()] = list.items.size();
    list.items.push_back({entity, runs});
}

bool Scene::still_pending(const Pending& p, const std::shared_ptr<Entity>& e, bool init_list) const {
    if (!e || e->destroyed || e->get_scene().get() != this) return false;
    return (init_list ? e->init_runs() : e->reset_runs()) == p.runs;
}

void Scene::run_delayed(PendingList& list, bool init_list) {
    // By position with the length read again: entities queued by the hooks
    // run in this same step.
    std::size_t i = 0;
    for (; i < list.items.size(); ++i) {
        const Pending p = list.items[i];
        const std::shared_ptr<Entity> e = p.entity.lock();
        if (!still_pending(p, e, init_list)) continue;
        if (init_list)
            e->_init();
        else
            e->_reset();
    }
    // The walk ends at the list's end: every entry was served.
    list.items.clear();
    list.at.clear();
}

void Scene::handle_delayed_additions() {
    run_delayed(_delayed_init_entities, true);
    run_delayed(_delayed_reset_entities, false);
}

void Scene::destroy() {
    if (destroyed) return;
    destroyed = true;
    unsubscribe();
    if (const auto view = scenes_view()) view->remove_scene(this);
    // Each member hears the destroy event through its own binding; a member
    // that the emit did not reach (taken out and put back, or unbound by
    // another member's hook) is destroyed by the sweep.
    emit(EngineEvent::destroy);
    empty();
    _delayed_init_entities = {};
    _delayed_reset_entities = {};
}

}  // namespace zoro
