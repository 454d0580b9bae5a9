#pragma once
// The console's scene list: every registered scene with its entities, their
// components and, indented below them, their children. Ids are left out
// until the key 2 asks for them; the wheel scrolls the list.

#include <memory>
#include <string>
#include <vector>

#include "zoro/debug/ListDebugView.h"

namespace zoro {
class Entity;
class Scene;
class Text;
}  // namespace zoro

namespace zoro::debug {

class SceneDebugView final : public ListDebugView {
    BASE_REFLECTED(SceneDebugView)
public:
    SceneDebugView();
    ~SceneDebugView() override;

    std::shared_ptr<Text> items_list;
    double font_size = 15;
    // The listed scenes in the order they came; not owned, so a scene that
    // goes away without saying so simply drops out of the list.
    std::vector<std::weak_ptr<Scene>> scenes;
    bool hide_ids = true;

    void refresh() override;
    void process() override;
    void onkeydown(const base::Dynamic& event) override;
    void create() override;

    void add_scene(const std::shared_ptr<Scene>& scene);
    bool remove_scene(const Scene* scene);
    void toggle_ids();
    std::string tabs(int count) const;
    std::string list_entity(std::string list, const Entity& entity, int depth = 1) const;
    std::string get_list() const;
    void resize() override;

protected:
    std::shared_ptr<Text> scrolled_list() const override { return items_list; }
    void show_texts(bool shown) override;
};

}  // namespace zoro::debug
