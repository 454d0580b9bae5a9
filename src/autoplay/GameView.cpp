/*
 * Answers questions about the running game for the autoplay code: what can be clicked and where,
 * which story is open, who holds what. findTargets builds its list from the mouse listeners by
 * sampling the window, while the scene lookups go by entity name through sceneEntity and then cast
 * to the type or component wanted. Lookups report something missing by a null, an empty value,
 * false or -1, so callers test the result instead of checking first. The state of journalists,
 * week and articles is read from the game's managers at each call and is not kept here.
 */
#include "autoplay/GameView.h"

#include <algorithm>
#include <cmath>

#include "base/Dynamic.h"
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
#include "prism/Spatial.h"
#include "prism/Transform.h"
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
#include "zoro_support/utils/GeometryUtils.h"

namespace game::autoplay {

int windowWidth() {
    const auto s = zoro::Zoro::screen();
    return s ? static_cast<int>(s->get_w()) : 960;
}

int windowHeight() {
    const auto s = zoro::Zoro::screen();
    return s ? static_cast<int>(s->get_h()) : 540;
}

double tweenScale() { return GlobalVars::TWEEN_SCALE; }

std::string screenName(const std::shared_ptr<zoro::States>& machine) {
    return machine && machine->current_state ? machine->current_state->name : std::string();
}

// Asks at each sampled pixel which shape the mouse would reach, and gives one Target per shape
// that wins at least one pixel. A shape wholly covered by deeper ones wins none and is left out,
// as is one that slips between the samples.
Targets findTargets() {
    Targets out;
    const int w = windowWidth();
    const int h = windowHeight();
    // The router's candidates as it would weigh them (input on, entity active),
    // each hit shape carried into the window once for the whole search: the
    // deepest first, equal depths in the order registered, as the router
    // decides them. A shape is only tested at the pixels within its bounds.
    struct Candidate {
        std::shared_ptr<zoro::Entity> entity;
        double depth = 0;
        std::vector<zoro::utils::Vec4> corners;
        double left = 0, right = 0, top = 0, bottom = 0;
        std::vector<std::pair<int, int>> points;
    };
    std::vector<Candidate> candidates;
    // Listeners are held weakly, so one may be gone already. Those with input off, an inactive
    // entity or no shape are passed over; a listener without a shape of its own borrows that of
    // its sprite.
    for (const auto& weak : MouseEventHandler::Instance().listeners()) {
        const auto listener = weak.lock();
        if (!listener || !listener->get_allowInput()) continue;
        auto entity = listener->get_entity();
        if (!entity || !entity->get_active()) continue;
        std::shared_ptr<prism::geometry::Geometry> shape = listener->get_geometry();
        if (!shape)
            if (const auto sprite = std::dynamic_pointer_cast<zoro::Sprite>(entity)) shape = sprite->get_geometry();
        if (!shape || shape->vertices.empty()) continue;
        Candidate c{std::move(entity), listener->depth(), {}, 0, 0, 0, 0, {}};
        const prism::Matrix* world = nullptr;
        if (shape->transform)
            if (const auto& frame = shape->transform->get_world()) world = frame->get_matrix().get();
        // Read as values: looking makes no vertex objects of a quad.
        for (std::size_t k = 0; k < shape->vertices.size(); ++k) {
            const auto vertex = shape->vertices.values(k);
            prism::Vector p(vertex.x, vertex.y, vertex.z);
            if (world) p.transform(*world);
            c.corners.push_back(zoro::utils::Vec4{p.x, p.y, p.z, 0});
        }
        c.left = c.right = c.corners.front().x;
        c.top = c.bottom = c.corners.front().y;
        for (const auto& p : c.corners) {
            c.left = std::min(c.left, p.x), c.right = std::max(c.right, p.x);
            c.top = std::min(c.top, p.y), c.bottom = std::max(c.bottom, p.y);
        }
        candidates.push_back(std::move(c));
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.depth > b.depth; });
    const zoro::utils::GeometryUtils test;
    // Finer than the smallest target (a knob, 16 by 20 window pixels).
    const int stepPx = 12;
    // Samples sit in the middle of 12-pixel cells: a window of 960 by 540 gives x from 6 to 954
    // and y from 6 to 534, 80 times 45 or 3600 pixels.
    for (int y = stepPx / 2; y < h; y += stepPx)
        for (int x = stepPx / 2; x < w; x += stepPx)
            for (auto& c : candidates) {
                if (x < c.left || x > c.right || y < c.top || y > c.bottom) continue;
                if (!test.point_in_polygon(zoro::utils::Vec4{double(x), double(y), 0, 0}, c.corners)) continue;
                c.points.emplace_back(x, y);
                // The candidates are in order of depth, so the first shape containing the pixel
                // takes it; without the break, covered shapes would be offered as targets too.
                break;
            }
    // Targets in the order of the first pixel found, as before: top row first.
    std::vector<const Candidate*> order;
    // Holds pointers into candidates, which must not grow or be sorted again from here on.
    for (const auto& c : candidates)
        if (!c.points.empty()) order.push_back(&c);
    // Pixels were added row by row, so a shape's first point is its topmost, and leftmost in that
    // row. No pixel belongs to two shapes, so there are no ties.
    std::sort(order.begin(), order.end(), [](const Candidate* a, const Candidate* b) {
        return std::make_pair(a->points.front().second, a->points.front().first) <
               std::make_pair(b->points.front().second, b->points.front().first);
    });
    for (const Candidate* c : order) {
        double cx = 0, cy = 0;
        int top = h, bottom = 0, left = w, right = 0;
        for (const auto& [x, y] : c->points) {
            cx += x, cy += y;
            top = std::min(top, y), bottom = std::max(bottom, y);
            left = std::min(left, x), right = std::max(right, x);
        }
        cx /= static_cast<double>(c->points.size());
        cy /= static_cast<double>(c->points.size());
        // The centre of the won pixels may lie off the shape or under another one, so the won
        // pixel nearest to it is used. For x of 6, 18 and 66 in one row the centre is 30 and the
        // point is 18; at equal distance the earlier pixel stays.
        std::pair<int, int> best = c->points.front();
        double bestD = 1e18;
        for (const auto& p : c->points) {
            const double d = (p.first - cx) * (p.first - cx) + (p.second - cy) * (p.second - cy);
            if (d < bestD) bestD = d, best = p;
        }
        out.push_back({c->entity, c->entity->get_name(), best.first, best.second, static_cast<int>(c->points.size()),
                       top, bottom, left, right});
    }
    return out;
}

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
    // lower_bound lands on the first name not sorted before the prefix. For "sales_bg" that is a
    // name like "sales_bg.7" if there is one; otherwise it is some other name, or the end, and the
    // prefix test turns it down.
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
namespace {

// The world matrix, brought up to date. Its frame's position and scale are
// split out of it only for a frame that asks for that (most do not, and then
// read zero), so they are read from the matrix.
const prism::Matrix* worldMatrix(const std::shared_ptr<zoro::Entity>& entity) {
    // The pointer belongs to the entity's transform, so use it at once and do not store it.
    if (!entity || !entity->get_transform()) return nullptr;
    const auto& world = entity->get_transform()->get_world();
    return world ? world->get_matrix().get() : nullptr;
}

}  // namespace

std::optional<prism::Vector> worldPos(const std::shared_ptr<zoro::Entity>& entity) {
    const prism::Matrix* m = worldMatrix(entity);
    if (!m) return std::nullopt;
    // The fourth row holds the translation, which is where the local origin ends up.
    return prism::Vector(m->get_M41(), m->get_M42());
}

// Tells only of the visible flag: a thing shown may still be covered or off the window. A name not
// in the scene, or not a Visual, counts as not shown.
bool shown(const std::string& name) {
    const auto v = std::dynamic_pointer_cast<zoro::Visual>(sceneEntity(name));
    return v && v->get_visible();
}

bool available(int j) {
    const auto journalist = JournalistManager::Get(j);
    return journalist && !journalist->get_resigned() && journalist->get_weekAbsence() == 0;
}

// Loops here run to the autoplay code's own JOURNALIST_COUNT and pass the index to the manager, so
// the two counts must agree.
static_assert(JOURNALIST_COUNT == JournalistManager::JOURNALIST_COUNT);

const char* const JOURNALIST_NAMES[JOURNALIST_COUNT] = {"EDDA", "OLRIC", "RUUD", "MAREN"};

// Whether journalist `j` refuses story `article` as it stands.
bool leansAway(int article, int j) {
    // Strictly more than the threshold: a difference equal to it is no refusal.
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
    // A gap is only remembered, and written before the next visible character, so none is left at
    // either end. Two leading spaces, A, a line break, a space and B come out as "A B".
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
    // The mean of the corners: 0,0 and 100,0 and 100,40 and 0,40 give 50,20. The fraction is cut
    // off, and for an uneven shape this need not be the middle.
    for (std::size_t k = 0; k < shape->vertices.size(); ++k) {
        const auto vertex = shape->vertices.values(k);
        prism::Vector p(vertex.x, vertex.y, vertex.z);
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

int openStory() {
    const auto view = openArticle();
    // A paper that has data but is hidden counts as not open. -1 also comes back for an article
    // that is not in the week's list.
    if (!view || !view->get_articleData() || !shown("article")) return -1;
    return weekArticleIndex(view->get_articleData());
}

bool inStoriesFolder(int article) {
    const auto folder = storiesFolder();
    return folder && folder->findArticle(sceneEntity("paper_" + std::to_string(article)));
}

// An empty string means the card lies as it should; otherwise the text names the first fault found
// and is fit for a failure message.
std::string cardInFolder(int article, int journalist) {
    const auto card = std::dynamic_pointer_cast<zoro::Sprite>(sceneEntity("paper_" + std::to_string(article)));
    const auto front =
        std::dynamic_pointer_cast<zoro::Sprite>(sceneEntity("employee_folder_front_" + std::to_string(journalist)));
    if (!card || !front) return "the desk has no card or no folder for it";
    if (!card->get_transform() || card->get_transform()->get_parent() != front->get_transform())
        return "its card does not lie in her folder";
    if (!card->get_visible() || !card->get_active()) return "its card in her folder is hidden";
    // On her folder, under the folder in front of it (the one of the
    // journalist before her, when that one is on the desk).
    if (card->get_depth() <= front->get_depth()) return "its card lies under her folder, not on it";
    // Only the nearest earlier folder present is compared. For journalist 2 that is folder 1, or
    // folder 0 if 1 is not on the desk; for journalist 0 there is none and the card passes.
    for (int k = journalist - 1; k >= 0; --k) {
        const auto before =
            std::dynamic_pointer_cast<zoro::Sprite>(sceneEntity("employee_folder_front_" + std::to_string(k)));
        if (!before) continue;
        if (card->get_depth() >= before->get_depth()) return "its card lies over the folder in front of hers";
        break;
    }
    return {};
}

int layoutPageCount(const components::LayoutPaper& paper) {
    const base::Dynamic pages = paper.get_paper().get("pages");
    return pages.is_array() ? static_cast<int>(pages.size()) : 0;
}

std::shared_ptr<components::Handbook> openHandbook() {
    const auto host = sceneEntity("handbook_picked_up");
    return host ? std::dynamic_pointer_cast<components::Handbook>(host->get("Handbook")) : nullptr;
}

DeskLetters deskLetters() {
    DeskLetters out;
    const auto bundle = std::dynamic_pointer_cast<components::desk::LetterDeskBundle>(sceneEntity("LetterDeskBundle"));
    if (!bundle) return out;
    for (const auto& letter : bundle->letters()) {
        if (!letter) continue;
        const auto view = std::dynamic_pointer_cast<components::desk::Letter>(letter->get("Letter"));
        // A letter without a view or data is listed with the letters, since only a kind code of
        // "N" makes it a note.
        const bool note =
            view && view->get_letterData() && components::desk::Letter::kindCode(view->get_letterData()->sender) == "N";
        (note ? out.notes : out.letters).push_back(letter->get_name());
    }
    return out;
}

bool hangsFrom(const std::shared_ptr<zoro::Entity>& entity, const std::string& parent) {
    // Compares the direct parent only, so a button nested a level deeper under the prompt is not
    // found.
    const auto host = sceneEntity(parent);
    return host && host->get_transform() && entity && entity->get_transform() &&
           entity->get_transform()->get_parent() == host->get_transform();
}

std::optional<prism::Vector> folderLabelAt(int j) {
    // If several children have a name starting with "name_label", the last one with a position
    // wins, as emplace replaces the value.
    std::optional<prism::Vector> at;
    if (const auto entity = sceneEntity("employee_folder_front_" + std::to_string(j)))
        for (const auto& child : entity->children)
            if (child->get_name().rfind("name_label", 0) == 0)
                if (const auto pos = worldPos(child)) at.emplace(*pos);
    return at;
}

bool salesSheetUp() {
    const auto sheet = std::dynamic_pointer_cast<zoro::Visual>(sceneEntityNamed("sales_bg"));
    // The sheet counts as up while its y is at most one pixel past the window's height: with a
    // height of 540, 541 passes and 542 does not.
    return sheet && sheet->get_visible() && sheet->get_pos() && sheet->get_pos()->y <= windowHeight() + 1;
}

bool inScene(const std::string& name) { return sceneEntity(name) != nullptr; }

namespace {

// Null when no paper is open or it has no such line. Both users below end up in worldMatrix, which
// accepts that null, so they return an empty result.
std::shared_ptr<zoro::Text> articleLine(int k) {
    const auto view = openArticle();
    if (!view) return nullptr;
    const auto& fields = view->fields();
    const auto it = fields.find("content_" + std::to_string(k));
    return it == fields.end() ? nullptr : it->second;
}

}  // namespace

std::optional<prism::Vector> articleLineAt(int k) { return worldPos(articleLine(k)); }

std::optional<prism::Vector> articleLineScale(int k) {
    const prism::Matrix* m = worldMatrix(articleLine(k));
    if (!m) return std::nullopt;
    // The length of each of these two matrix rows is the scale along that axis, whatever the
    // rotation: a row of 0.6, 0.8, 0 gives 1.
    const auto& e = m->elements;
    return prism::Vector(std::hypot(e[0], e[1], e[2]), std::hypot(e[4], e[5], e[6]));
}

int currentWeek() { return WeekManager::getWeek(); }

int weeksLeft() { return WeekManager::getWeeksLeft(); }

Scores scores() {
    const auto& p = Profile::Instance()->profileData;
    return {p.rebelScore, p.loyalistScore};
}

const ArticleList& weekArticles() { return ArticleManager::getActiveArticleArray(); }

int weekArticleIndex(const ArticleRef& article) {
    const ArticleList& active = weekArticles();
    const auto at = std::find(active.begin(), active.end(), article);
    return at == active.end() ? -1 : static_cast<int>(at - active.begin());
}

std::vector<int> availableJournalists() {
    std::vector<int> out;
    for (int j = 0; j < JOURNALIST_COUNT; ++j)
        if (available(j)) out.push_back(j);
    return out;
}

// In journalist order, not sorted by index: EDDA with 4 and RUUD with 1 give 4, 1. The size is the
// number of stories handed out, against which the explorer checks the paper's page count.
std::vector<int> heldArticles() {
    std::vector<int> out;
    for (int j = 0; j < JOURNALIST_COUNT; ++j)
        if (heldArticle(j) >= 0) out.push_back(heldArticle(j));
    return out;
}

}  // namespace game::autoplay
