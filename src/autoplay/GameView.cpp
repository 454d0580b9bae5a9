#include "autoplay/GameView.h"

#include <GL/glew.h>
#include <SDL.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include "autoplay/LayoutCheck.h"
#include "autoplay/Strategy.h"
#include "game/ArticleManager.h"
#include "game/GlobalVars.h"
#include "game/JournalistManager.h"
#include "game/MouseEventHandler.h"
#include "game/Profile.h"
#include "game/WeekManager.h"
#include "game/components/Handbook.h"
#include "game/components/LayoutPaper.h"
#include "game/components/MouseEvents.h"
#include "game/components/desk/Article.h"
#include "game/components/desk/ArticleDeskFolder.h"
#include "game/components/desk/Letter.h"
#include "game/components/desk/LetterDeskBundle.h"
#include "game/personality/Journalist.h"
#include "game/screenstates/ScreenState.h"
#include "prism/Matrix.h"
#include "prism/Renderer.h"
#include "prism/Spatial.h"
#include "prism/Transform.h"
#include "prism/Vector.h"
#include "prism/geometry/Geometry.h"
#include "zoro/Entity.h"
#include "zoro/Scene.h"
#include "zoro/Screen.h"
#include "zoro/Sprite.h"
#include "zoro/State.h"
#include "zoro/States.h"
#include "zoro/Text.h"
#include "zoro/Visual.h"
#include "zoro/Zoro.h"
#include "zoro_support/Emitter.h"
#include "zoro_support/utils/GeometryUtils.h"

#include <zlib.h>

namespace game::autoplay {

double pressCooldown(const std::shared_ptr<zoro::States>& machine) {
    const auto screen =
        std::dynamic_pointer_cast<screenstates::ScreenState>(machine ? machine->current_state : nullptr);
    return screen ? screen->pressCooldown() : 0;
}

std::shared_ptr<zoro::Entity> sceneEntity(const std::string& name) {
    return zoro::Zoro::scene ? zoro::Zoro::scene->get(name) : nullptr;
}

// The paper that opens on the mat.
std::shared_ptr<components::desk::Article> openArticle() {
    const auto host = sceneEntity("article");
    return host ? std::dynamic_pointer_cast<components::desk::Article>(host->get("Article")) : nullptr;
}

// The entity of that name, or of that name made unique by the engine
// ("<name>.<id>"), the first of those in name order.
std::shared_ptr<zoro::Entity> sceneEntityNamed(const std::string& name) {
    if (auto exact = sceneEntity(name)) return exact;
    if (!zoro::Zoro::scene) return nullptr;
    const auto& all = zoro::Zoro::scene->entities;
    const std::string prefix = name + ".";
    const auto it = all.lower_bound(prefix);
    return it != all.end() && it->first.rfind(prefix, 0) == 0 ? it->second : nullptr;
}

// The names of the tutorial notes (not their pointers) that show now.
std::vector<std::string> shownTutorialNotes() {
    std::vector<std::string> out;
    if (!zoro::Zoro::scene) return out;
    for (const auto& [name, entity] : zoro::Zoro::scene->entities) {
        if (name.rfind("tutorial_", 0) != 0 || name.rfind("tutorial_pointer", 0) == 0) continue;
        const auto v = std::dynamic_pointer_cast<zoro::Visual>(entity);
        if (v && v->get_visible()) out.push_back(name);
    }
    return out;
}

// Where an entity's own origin lies in the window.
std::optional<prism::Vector> worldPos(const std::shared_ptr<zoro::Entity>& entity) {
    if (!entity || !entity->get_transform()) return std::nullopt;
    const auto& world = entity->get_transform()->get_world();
    if (!world || !world->get_pos()) return std::nullopt;
    return prism::Vector(world->get_pos()->x, world->get_pos()->y);
}

bool shown(const std::string& name) {
    const auto v = std::dynamic_pointer_cast<zoro::Visual>(sceneEntity(name));
    return v && v->get_visible();
}

bool available(int j) {
    const auto journalist = JournalistManager::Get(j);
    return journalist && !journalist->get_resigned() && journalist->get_weekAbsence() == 0;
}

const char* const JOURNALIST_NAMES[] = {"EDDA", "OLRIC", "RUUD", "MAREN"};

// Whether journalist `j` refuses story `article` as it stands.
bool leansAway(int article, int j) {
    const auto journalist = JournalistManager::Get(j);
    return journalist && journalist->calculateOpinionDifference(article) >
                             static_cast<double>(personality::Journalist::REFUSAL_THRESHOLD);
}

int heldArticle(int j) {
    const auto journalist = JournalistManager::Get(j);
    return journalist ? journalist->get_articleIndex() : -1;
}

// Text as read, whatever lines it was wrapped into.
std::string words(const std::string& text) {
    std::string out;
    bool space = false;
    for (const char c : text) {
        if (c == ' ' || c == '\n' || c == '\t') {
            space = !out.empty();
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += c;
    }
    return out;
}

std::string cardText(const std::string& card) {
    const auto entity = sceneEntity(card);
    if (!entity) return {};
    for (const auto& child : entity->children)
        if (const auto text = std::dynamic_pointer_cast<zoro::Text>(child)) return text->get_text();
    return {};
}

// The middle of a sprite's picture in the window.
std::optional<std::pair<int, int>> middleOf(const std::shared_ptr<zoro::Sprite>& sprite) {
    const auto shape = sprite ? sprite->get_geometry() : nullptr;
    if (!shape || shape->vertices.empty()) return std::nullopt;
    const prism::Matrix* world = nullptr;
    if (shape->transform)
        if (const auto& frame = shape->transform->get_world()) world = frame->get_matrix().get();
    double x = 0, y = 0;
    for (const auto& vertex : shape->vertices) {
        prism::Vector p(vertex->pos->x, vertex->pos->y, vertex->pos->z);
        if (world) p.transform(*world);
        x += p.x, y += p.y;
    }
    const auto n = static_cast<double>(shape->vertices.size());
    return std::make_pair(static_cast<int>(x / n), static_cast<int>(y / n));
}

std::string nameUnder(int x, int y) {
    const auto target = MouseEventHandler::Instance().getDeepestObject(prism::Vector(x, y));
    const auto entity = target ? target->get_entity() : nullptr;
    return entity ? entity->get_name() : "nothing";
}

std::shared_ptr<components::desk::ArticleDeskFolder> storiesFolder() {
    const auto host = sceneEntity("article_folder");
    return host ? std::dynamic_pointer_cast<components::desk::ArticleDeskFolder>(host->get("ArticleDeskFolder"))
                : nullptr;
}

std::shared_ptr<components::LayoutPaper> layoutPaper() {
    const auto host = sceneEntity("layout_paper_picked_up");
    return host ? std::dynamic_pointer_cast<components::LayoutPaper>(host->get("LayoutPaper")) : nullptr;
}

}  // namespace game::autoplay
