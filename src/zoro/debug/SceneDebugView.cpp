/*
 * Prints the live scenes as an indented text tree of entities, components and children, and keeps
 * that text current. Scenes are held weakly, so the view does not keep one alive and passes over
 * those that are gone. create builds the text item, and until then refreshing, showing and laying
 * out change nothing on screen. Afterwards a changed scene, a removed scene or a key press
 * rebuilds the whole text through get_list.
 */
#include "zoro/debug/SceneDebugView.h"

#include "prism/Batcher.h"
#include "prism/BitmapFont.h"

#include <algorithm>

#include "kiln/input/Keys.h"
#include "prism/Rectangle.h"
#include "zoro/Component.h"
#include "zoro/Entity.h"
#include "zoro/Scene.h"
#include "zoro/Text.h"
#include "zoro/debug/ViewSupport.h"

namespace zoro::debug {

using base::Dynamic;

const base::Reflection& SceneDebugView::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("zoro.debug.SceneDebugView", &ListDebugView::static_reflection());
        r.field("font_size", &SceneDebugView::font_size).field("hide_ids", &SceneDebugView::hide_ids);
        return r;
    }();
    return r;
}

SceneDebugView::SceneDebugView() { set_name("Scenes"); }

SceneDebugView::~SceneDebugView() {
    if (items_list) items_list->destroy();
}

void SceneDebugView::create() {
    items_list = console_text(Dynamic::map({{"text", get_list()}, {"point_size", font_size}}));
    resize();
}

void SceneDebugView::add_scene(const std::shared_ptr<Scene>& scene) {
    if (scene) scenes.push_back(scene);
}

// Erases the first entry for that address and refreshes even when none matched.
bool SceneDebugView::remove_scene(const Scene* scene) {
    const auto it = std::find_if(scenes.begin(), scenes.end(),
                                 [&](const std::weak_ptr<Scene>& w) { return w.lock().get() == scene; });
    const bool found = it != scenes.end();
    if (found) scenes.erase(it);
    refresh();
    return found;
}

void SceneDebugView::onkeydown(const Dynamic& event) {
    if (visible && is_key(event, kiln::system::input::Keycodes::key_2)) toggle_ids();
}

void SceneDebugView::toggle_ids() {
    hide_ids = !hide_ids;
    refresh();
}

std::string SceneDebugView::tabs(int count) const {
    std::string out;
    for (int i = 0; i < count; ++i) out += "    ";
    return out;
}

// Appends to the text it is given and hands it back, so the recursion passes one string along.
// Components indent one step deeper and children two: an entity at depth 1 starts after 4 spaces,
// its components after 8, and its children after 12 followed by an arrow.
std::string SceneDebugView::list_entity(std::string list, const Entity& entity, int depth) const {
    list += depth == 1 ? tabs(1) : tabs(depth) + "> ";
    if (!hide_ids) list += entity.get_id();
    list += " " + entity.get_name() + " > " + std::to_string(entity.children.size()) + " \u2022 " +
            std::to_string(entity.component_count()) + " " + (entity.get_active() ? "" : "/ inactive") + "\n";
    for (auto it = entity.get_components().iterator(); it.hasNext();) {
        const std::shared_ptr<Component> c = it.next();
        if (!c) continue;
        list += tabs(depth + 1) + "\u2022" + (hide_ids ? std::string() : " " + c->id) + " " + c->name + "\n";
    }
    // A snapshot: the list is built from what is there now.
    const std::vector<std::shared_ptr<Entity>> children = entity.children;
    for (const auto& child : children)
        if (child) list = list_entity(std::move(list), *child, depth + 2);
    return list;
}

std::string SceneDebugView::get_list() const {
    std::string list;
    for (const auto& weak : scenes) {
        const std::shared_ptr<Scene> scene = weak.lock();
        if (!scene) continue;
        if (!hide_ids) list += scene->get_id() + " ";
        list += scene->get_name() + " ( " + std::to_string(scene->get_length()) + " )\n";
        for (const auto& [name, entity] : scene->entities)
            if (entity) list = list_entity(std::move(list), *entity);
    }
    return list;
}

void SceneDebugView::refresh() {
    if (items_list) items_list->set_text(get_list());
}

void SceneDebugView::process() {
    // A change made while the view is hidden keeps its flag until the view is shown.
    if (!visible) return;
    bool changed = false;
    // The flags are all cleared before the single refresh, so several changed scenes cost one
    // rebuild.
    for (const auto& weak : scenes) {
        const std::shared_ptr<Scene> scene = weak.lock();
        if (scene && scene->_has_changed) {
            scene->_has_changed = false;
            changed = true;
        }
    }
    if (changed) refresh();
}

void SceneDebugView::show_texts(bool shown) {
    if (items_list) items_list->set_visible(shown);
}

void SceneDebugView::resize() {
    if (!items_list) return;
    const double m = margin;
    const prism::Vector p = console_window_pos();
    const prism::Vector s = console_window_size();
    const prism::Vector d = console_padding();
    // This is the list's resting place, so laying out again also undoes scrolling.
    items_list->set_pos(vec(d.x + m, d.y + 1.5 * m));
    // With a margin of 32, a 400 by 600 window clips to 368 by 520, starting 16 in and 48 down,
    // which leaves 32 free at the bottom.
    items_list->set_clip_rect(
        std::make_shared<prism::Rectangle>(p.x + 0.5 * m, p.y + 1.5 * m, s.x - m, s.y - m - 1.5 * m));
}

}  // namespace zoro::debug
