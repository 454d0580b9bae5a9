/*
 * Builds and runs the drawer: trayOptions() gives the sprite its frame and anchor, build() works
 * out three resting places and two hit areas, and createArticles() fills it with cards. While the
 * drawer is awake, update() tests the cursor against the small area when closed and the large one
 * when open, and calls open() or close() on a change. The areas do not hang from the tray and stay
 * put while it slides, whereas the cards hang from it and travel along. build() has to run first,
 * since setAreas(), show() and hide() use the areas unchecked.
 */
#include "game/components/distribution/ArticleTray.h"

#include <utility>

#include "game/GlobalVars.h"
#include "game/JournalistManager.h"
#include "game/Sounds.h"
#include "game/WeekManager.h"
#include "game/components/DeskPieces.h"
#include "game/components/LayoutPage.h"
#include "game/components/MouseEvents.h"
#include "game/components/ObjectIdentifier.h"
#include "game/components/ReturnToOriginDrop.h"
#include "game/components/distribution/AtlasPieces.h"
#include "game/utility/Resolution.h"
#include "prism/Batcher.h"
#include "prism/Color.h"
#include "prism/Rectangle.h"
#include "prism/Renderer.h"
#include "prism/Transform.h"
#include "zoro/Events.h"
#include "zoro/Scene.h"
#include "zoro/Screen.h"
#include "zoro/Zoro.h"
#include "zoro/importers/texturepacker/TexturePackerData.h"

namespace game::components::distribution {

namespace {

double percentY(double py) { return utility::Resolution::PercentageToPos(0, py)->y; }

// A free function because the base sprite needs these options before any member of the tray
// exists. The origin lies 18 frame pixels from the left on the bottom edge, so at x = 0 the first
// 18 pixels stand beyond the window's left edge.
base::Dynamic trayOptions(double depth) {
    const Atlas desk("desk");
    base::Dynamic options = desk.spriteOptions("ArticleTray", "articles_container");
    const auto size = options.get("size").as<prism::Vector>();
    // Overrides the true set by spriteOptions(), so the sprite keeps this exact name.
    options.set("name_unique", false);
    options.set("pos", utility::Resolution::PercentageToPos(0, 92));
    options.set("origin", std::make_shared<prism::Vector>(18, size->y));
    options.set("scale", windowRatio());
    options.set("depth", depth + 40);
    return options;
}

// An invisible rectangle for point tests only.
std::shared_ptr<zoro::Sprite> hitArea(const std::string& name, double x, double y, double w, double h,
                                      const prism::Color& color, double depth) {
    // The origin (0, h) makes (x, y) the bottom left corner: y = 880 with h = 100 covers 780 to
    // 880. No scale is set, so callers pass w and h already multiplied by the window's ratio.
    return zoro::Entity::create<zoro::Sprite>(base::Dynamic::map({
        {"name", name},
        {"pos", std::make_shared<prism::Vector>(x, y)},
        {"size", std::make_shared<prism::Vector>(w, h)},
        {"origin", std::make_shared<prism::Vector>(0, h)},
        {"centered", false},
        {"color", std::make_shared<prism::Color>(color)},
        {"depth", depth},
    }));
}

// A week-0 hint sprite of the desk atlas hanging from `parent`.
std::shared_ptr<zoro::Sprite> hint(const Atlas& desk, const std::string& name, const std::string& frame, double x,
                                   double y, double depth, const zoro::Entity& parent) {
    base::Dynamic options = desk.spriteOptions(name, frame);
    options.set("pos", std::make_shared<prism::Vector>(x, y));
    options.set("depth", depth);
    auto sprite = zoro::Entity::create<zoro::Sprite>(options);
    // From here x and y count in the parent's units, and its scale and movement carry over, which
    // is why no window ratio is applied.
    hangFrom(*sprite, parent);
    return sprite;
}

}  // namespace

std::string journalistTag(const std::string& name) {
    for (const char* known : {"Edda", "Olric", "Ruud", "Maren"})
        if (name == known) {
            // Lowering the first letter is enough, as the four names are capitalised: "Edda" gives
            // 'E' - 'A' + 'a' = 'e' and so "tag_edda".
            std::string lower = name;
            lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
            return "tag_" + lower;
        }
    return "tag_";
}

// The depth is kept for build(), which needs a shared pointer to own the tray already because it
// calls shared_from_this().
ArticleTray::ArticleTray(double depth) : zoro::Sprite(trayOptions(depth)), m_depth(depth) {}

std::shared_ptr<ArticleTray> ArticleTray::create(double depth) { return zoro::Entity::create<ArticleTray>(depth); }

void ArticleTray::build() {
    zoro::Sprite::build();
    m_isActive = true;
    const double y = percentY(92);
    const Atlas desk("desk");
    const auto frame = desk.frame("articles_container");
    const double w = frame->size.x, h = frame->size.y;
    const auto r = windowRatio();
    // With a frame 400 wide and a ratio of 1, x is 0 open, -369 closed and -400 out. Less the
    // origin's 18 pixels, the right edge then stands at 382, 13 and -18: closed leaves a 13 pixel
    // strip, out leaves nothing in the window.
    m_trayOpenPosition.set_xy(0, y);
    m_trayClosedPosition.set_xy((31 - w) * r->x, y);
    m_trayOutPosition.set_xy(-(w * r->x), y);
    m_layoutPages.clear();
    get_pos()->set_x(m_trayClosedPosition.x);

    add(std::make_shared<MouseEvents>());
    add(std::make_shared<ReturnToOriginDrop>());
    const double trayDepth = m_depth + 40;
    m_trayArea = hitArea("tray_area", 0, percentY(88), 60 * r->x, 100 * r->y, prism::Color(1, 1, 1, 0),
                         trayDepth + m_depth - 2.1);
    m_trayOpenArea = hitArea("folder_open_area", 0, percentY(94), (w - 30) * r->x, h * r->y, prism::Color(1, 0, 0, 0),
                             trayDepth + m_depth - 2);
    m_trayOpenArea->set_active(true);
    m_trayOpenArea->set_visible(true);
    m_isOpen = false;

    if (WeekManager::getWeek() == 0) {
        m_tutorialArticles =
            hint(desk, "tutorial_articles", "tutorials/tutorial_articles", 360, 11, m_depth + 35, *this);
        // Hangs from the note rather than the tray, so its place is relative to the note.
        m_tutorialPointer =
            hint(desk, "tutorial_pointer", "tutorials/tutorial_pointer", 15, 18, m_depth + 35, *m_tutorialArticles);
        const auto pos = m_tutorialPointer->get_pos();
        // Swings between x = 15 and x = 8, in the note's units.
        zoro::tween::Animate::tween(base::Dynamic(pos), GlobalVars::TWEEN_SCALE * 0.4,
                                    base::Dynamic::map({{"x", pos->x - 7}}))
            ->repeat()
            .reflect()
            // Whole pixels, where elsewhere it glides smoothly: the frames
            // between two steps draw the same picture and need no redraw.
            .snapping(true);
    }

    // The listeners sit in the tray's own events, so a strong pointer captured there would keep
    // the tray alive for ever.
    const std::weak_ptr<ArticleTray> weak = std::static_pointer_cast<ArticleTray>(shared_from_this());
    events->listen("activate", [weak](const base::Dynamic&) {
        if (const auto me = weak.lock()) me->m_isActive = true;
    });
    events->listen("inactivate", [weak](const base::Dynamic&) {
        if (const auto me = weak.lock()) me->m_isActive = false;
    });
}

void ArticleTray::init() { zoro::Sprite::init(); }

void ArticleTray::ondestroy() {
    zoro::Sprite::ondestroy();
    // The exchange empties the member before the first component goes, while the temporary list
    // keeps the cards alive until the loop ends.
    for (const auto& card : std::exchange(m_layoutPages, {})) card->remove("LayoutPage");
}

void ArticleTray::onDrag(const base::Dynamic& /*event*/) {}

void ArticleTray::createArticles(DragCallback onDrag) {
    const auto bundle = ParcelManager::findTexturePackerBundle("desk");
    const double frameWidth = Atlas("desk").frame("articles_container")->size.x;
    int k = 0;
    for (const auto& journalist : JournalistManager::Instance()->get_journalists()) {
        // An index of -1 means the journalist holds no article.
        if (!journalist || journalist->get_articleIndex() == -1) continue;
        const int index = journalist->get_articleIndex();
        // Cards run from right to left, 75 pixels apart: in a frame 400 wide they stand at x =
        // 305, 230, 155. k counts cards and not journalists, so one without an article leaves no
        // gap.
        auto card = createLayoutPage(
            *bundle->packData, bundle->texture, get_transform(), "article_small_" + std::to_string(index),
            prism::Vector(frameWidth - 95 - 75 * k, 10), index, *bundle, journalistTag(journalist->get_name()));
        m_layoutPages.push_back(card);
        if (onDrag) card->events->listen("mouse.on_drag", onDrag);
        ++k;
    }
}

std::shared_ptr<zoro::Sprite> ArticleTray::createLayoutPage(
    const zoro::importers::texturepacker::TexturePackerData& packData, const std::shared_ptr<prism::Texture>& texture,
    const std::shared_ptr<prism::Transform>& parent, const std::string& name, const prism::Vector& pos,
    int articleIndex, const TexturePackerBundle& bundle, const std::string& tag) {
    const auto cardFrame = requireFrame(packData, "article_small", "ArticleTray");
    // One above the tray's own depth of m_depth + 40, so the card draws over the drawer.
    auto card = frameSprite(texture, cardFrame,
                            base::Dynamic::map({
                                {"name", name},
                                {"pos", std::make_shared<prism::Vector>(pos.x, pos.y)},
                                {"origin", std::make_shared<prism::Vector>(0, 0)},
                                {"depth", m_depth + 41},
                            }));
    card->get_transform()->set_parent(parent);

    const auto tagFrame = requireFrame(*bundle.packData, "name_tags/" + tag, "ArticleTray");
    // The tag starts 14 pixels above the card's lower edge: on a card 100 high, at y = 86. Hanging
    // from the card, it follows when the card is dragged.
    auto nametag = frameSprite(bundle.texture, tagFrame,
                               base::Dynamic::map({
                                   {"name", "nametag"},
                                   {"name_unique", true},
                                   {"pos", std::make_shared<prism::Vector>(-1, cardFrame->size.y - 14)},
                                   {"origin", std::make_shared<prism::Vector>(0, 0)},
                                   {"depth", card->get_depth() + 2},
                               }));
    nametag->get_transform()->set_parent(card->get_transform());

    card->add(std::make_shared<MouseEvents>());
    card->add(std::make_shared<ObjectIdentifier>("layout_page"));
    card->add(std::make_shared<ReturnToOriginDrop>());
    card->add(std::make_shared<LayoutPage>(
        LayoutPage::Data{articleIndex, requireFrame(packData, "fake_text", "ArticleTray"), nametag}));
    return card;
}

void ArticleTray::update(double dt) {
    zoro::Sprite::update(dt);
    // tweenOut() switches the area off, which keeps the cursor from opening a drawer that has left
    // the window.
    if (!m_isActive || !m_trayArea || !m_trayArea->get_active()) return;
    const auto screen = zoro::Zoro::screen();
    if (!screen || !screen->cursor || !screen->cursor->get_pos()) return;
    const prism::Vector cursor = *screen->cursor->get_pos();
    if (!m_isOpen) {
        // A point in this area but outside the open one would open and close the drawer on
        // alternate updates, so the small area has to lie within the large one.
        if (m_trayArea->point_inside(cursor)) open();
    } else if (!m_trayOpenArea->point_inside(cursor)) {
        close();
    }
}

void ArticleTray::onWindowSized(const Relayout& change, bool shown) {
    // The places move first, as the x chosen below is read from them. A tray out of view goes to
    // the out place even if m_isOpen is still set.
    for (prism::Vector* p : {&m_trayOpenPosition, &m_trayClosedPosition, &m_trayOutPosition}) change.move(*p);
    const double x = !shown ? m_trayOutPosition.x : m_isOpen ? m_trayOpenPosition.x : m_trayClosedPosition.x;
    zoro::tween::Animate::apply(base::Dynamic(get_pos()), base::Dynamic::map({{"x", x}}));
}

void ArticleTray::slideTo(double x, double seconds) { tweenTo(get_pos(), "x", x, seconds); }

// Both flags change together; the active one is what update() checks.
void ArticleTray::setAreas(bool on) {
    for (const auto& area : {m_trayArea, m_trayOpenArea}) {
        area->set_visible(on);
        area->set_active(on);
    }
}

// Has no guard of its own: update() calls it only while closed, and a second call would restart
// the slide and the sound.
void ArticleTray::open() {
    m_isOpen = true;
    slideTo(m_trayOpenPosition.x, GlobalVars::TWEEN_SCALE * 0.4);
    // Null after the first week. Nothing in this class shows the two again, so the first opening
    // dismisses them for good.
    for (const auto& s : {m_tutorialArticles, m_tutorialPointer})
        if (s) {
            s->set_visible(false);
            s->set_active(false);
        }
    Sounds::Play(Sounds::ARTICLE_DRAWER_OPEN);
}

void ArticleTray::close() {
    m_isOpen = false;
    slideTo(m_trayClosedPosition.x, GlobalVars::TWEEN_SCALE * 0.4);
    Sounds::Play(Sounds::ARTICLE_DRAWER_CLOSE);
}

void ArticleTray::tweenIn() {
    setAreas(true);
    slideTo(m_trayClosedPosition.x, GlobalVars::TWEEN_SCALE * 0.4);
}

void ArticleTray::tweenOut() {
    // Switched off before the slide starts, or the cursor at the window's edge could call the
    // drawer back on its way out.
    setAreas(false);
    slideTo(m_trayOutPosition.x, GlobalVars::TWEEN_SCALE * 0.2);
}

void ArticleTray::show() {
    std::vector<std::shared_ptr<zoro::Sprite>> parts = {std::static_pointer_cast<zoro::Sprite>(shared_from_this()),
                                                        m_trayArea, m_trayOpenArea};
    // The cards are listed separately: hanging from the tray's transform gives them its movement,
    // not its place in the batcher and scene.
    parts.insert(parts.end(), m_layoutPages.begin(), m_layoutPages.end());
    for (const auto& part : parts) {
        if (zoro::Zoro::renderer && zoro::Zoro::renderer->batcher)
            zoro::Zoro::renderer->batcher->add(part->get_geometry(), true);
        if (zoro::Zoro::scene) zoro::Zoro::scene->add(part);
    }
    set_visible(true);
    set_active(true);
    tweenIn();
}

// Undoes show() part by part, so both lists have to name the same parts. It does not slide; the
// tray vanishes at once.
void ArticleTray::hide() {
    std::vector<std::shared_ptr<zoro::Sprite>> parts = {std::static_pointer_cast<zoro::Sprite>(shared_from_this()),
                                                        m_trayArea, m_trayOpenArea};
    parts.insert(parts.end(), m_layoutPages.begin(), m_layoutPages.end());
    for (const auto& part : parts) {
        if (zoro::Zoro::renderer && zoro::Zoro::renderer->batcher)
            zoro::Zoro::renderer->batcher->remove(part->get_geometry());
        if (zoro::Zoro::scene) zoro::Zoro::scene->remove(part);
    }
    set_visible(false);
    set_active(false);
}

}  // namespace game::components::distribution
