/*
 * Runs a three-page book that slides in on "show", slides out on "hide", and turns a page when the
 * mouse is released over one of two corner areas. m_currentPage indexes m_pages, and showPage
 * copies that choice to the sprite. A hint with a bobbing pointer appears only in week 0, once the
 * opening slide and a delay are over and if the player has not yet used the forward corner. init
 * builds all of this before it subscribes to the mouse, and ondestroy takes down the areas, the
 * running animations and the mouse subscription.
 */
#include "game/components/Handbook.h"

#include <map>
#include <string>

#include "game/GlobalVars.h"
#include "game/ParcelManager.h"
#include "game/Sounds.h"
#include "game/WeekManager.h"
#include "game/components/DeskEvents.h"
#include "game/components/DeskPieces.h"
#include "game/utility/PolygonImporter.h"
#include "game/utility/Resolution.h"
#include "prism/Rectangle.h"
#include "prism/Texture.h"
#include "prism/Transform.h"
#include "prism/Vector.h"
#include "prism/geometry/Geometry.h"
#include "zoro/GeometryHit.h"
#include "zoro/Scene.h"
#include "zoro/Sprite.h"
#include "zoro/Zoro.h"
#include "zoro/importers/texturepacker/TexturePackerData.h"

namespace game::components {

using base::Dynamic;
namespace EngineEvent = zoro::EngineEvent;
using zoro::tween::Animate;

namespace {

// A hit area that is never drawn, hanging under the page's transform.
std::shared_ptr<prism::geometry::Geometry> cornerArea(const std::shared_ptr<zoro::Sprite>& page,
                                                      const std::vector<prism::Vector>& points) {
    auto g = prism::geometry::Geometry::create(
        Dynamic::map({{"primitive_type", 2}, {"depth", 100}, {"no_batcher_add", true}}));
    utility::PolygonImporter::polygonsToGeometry(*g, points, prism::Vector(1, 1));
    // The points are local to the page, so this link is what makes the area follow the page as it
    // slides.
    g->transform->set_parent(page->get_transform());
    return g;
}

double ratioY() {
    const auto r = utility::Resolution::get_ratio();
    // Without a ratio the page height is used unscaled.
    return r ? r->y : 1;
}

}  // namespace

Handbook::Handbook(std::shared_ptr<const zoro::importers::texturepacker::TexturePackerData> data)
    : zoro::Component(Dynamic::map({{"name", "Handbook"}})), m_data(std::move(data)) {}

// Null when the component has no entity or sits on one that is not a sprite, so callers test the
// result before using it.
std::shared_ptr<zoro::Sprite> Handbook::sprite() const { return std::dynamic_pointer_cast<zoro::Sprite>(get_entity()); }

void Handbook::init() {
    const auto page = sprite();
    if (!page) return;
    m_currentPage = 0;
    // Pages are appended further down, so a repeated init would otherwise leave each of them in
    // the list twice.
    m_pages.clear();
    listenOn(page, "show", *this, &Handbook::show);
    listenOn(page, "hide", *this, &Handbook::hide);

    // The first page's width places the forward corner for all three pages. With w = 400 the area
    // spans x from 380 to 400 and y from 0 to 17.
    const double w = requireFrame(m_data, "handbook/page_1", "Handbook")->size.x;
    m_nextPageGeom = cornerArea(
        page, {prism::Vector(w - 20, 0), prism::Vector(w, 0), prism::Vector(w, 17), prism::Vector(w - 20, 17)});
    m_previousPageGeom =
        cornerArea(page, {prism::Vector(0, 0), prism::Vector(20, 0), prism::Vector(20, 17), prism::Vector(0, 17)});

    // Resolving every frame now makes a missing page fail here rather than when the player turns
    // to it.
    for (const char* name : {"handbook/page_1", "handbook/page_2", "handbook/page_3"})
        m_pages.push_back(requireFrame(m_data, name, "Handbook"));
    // Has to come after the list is filled, because showPage does nothing for an index beyond its
    // end.
    showPage();

    const auto desk = ParcelManager::findTexturePackerBundle("desk");
    const FramePtr hintFrame = requireFrame(desk->packData, "tutorials/tutorial_turn_page", "Handbook");
    const FramePtr pointerFrame = requireFrame(desk->packData, "tutorials/tutorial_pointer", "Handbook");
    const double pageWidth = page->get_size() ? page->get_size()->x : 0;
    // The origin lies at the hint's right end, so the picture extends leftwards from pos and a
    // wider one still keeps the same distance from the page's edge.
    m_tutorialHandbook = zoro::Entity::create<zoro::Sprite>(Dynamic::map({
        {"name", "tutorial_handbook"},
        {"name_unique", true},
        {"texture", Dynamic(desk->texture)},
        {"uv", Dynamic(uvOf(hintFrame))},
        {"size", Dynamic(sizeOf(hintFrame))},
        {"origin", Dynamic(std::make_shared<prism::Vector>(hintFrame->size.x, 0))},
        // Left of the page's corner, over the page's top margin: beyond the
        // corner it lay over the week gauge in the window's corner.
        {"pos", Dynamic(std::make_shared<prism::Vector>(pageWidth - HINT_INSET, HINT_TOP))},
        {"depth", page->get_depth() + 1},
    }));
    m_tutorialHandbook->get_transform()->set_parent(page->get_transform());
    // The negative x scale mirrors the picture about its left edge, so it extends to the left of
    // pos. For a hint 120 wide, pos.x is 118.
    m_tutorialHandbookPointer = zoro::Entity::create<zoro::Sprite>(Dynamic::map({
        {"name", "tutorial_pointer"},
        {"name_unique", true},
        {"texture", Dynamic(desk->texture)},
        {"uv", Dynamic(uvOf(pointerFrame))},
        {"size", Dynamic(sizeOf(pointerFrame))},
        {"origin", Dynamic(std::make_shared<prism::Vector>(0, 0))},
        // Its tip on the corner, pointing up and right at it.
        {"pos", Dynamic(std::make_shared<prism::Vector>(hintFrame->size.x - 2, 22))},
        {"depth", m_tutorialHandbook->get_depth() + 1},
        {"scale", Dynamic(std::make_shared<prism::Vector>(-1, 1))},
    }));
    m_tutorialHandbookPointer->get_transform()->set_parent(m_tutorialHandbook->get_transform());
    // Both sprites stay hidden until the timer started in openingDone shows them.
    setHintVisible(false);

    // Bobs 7 pixels towards the corner and back for as long as the handbook lives, seen or
    // not. It steps from one whole page pixel to the next, where elsewhere it
    // glides smoothly: a frame between two steps draws the same picture, so
    // the idle desk is not redrawn at the full frame rate for a pointer that
    // has not visibly moved.
    const auto pointerPos = m_tutorialHandbookPointer->get_pos();
    m_pointerBob = Animate::tween(Dynamic(pointerPos), GlobalVars::TWEEN_SCALE * POINTER_SECONDS,
                                  Dynamic::map({{"x", pointerPos->x + 7}}), true);
    if (m_pointerBob) m_pointerBob->repeat(-1).reflect(true).snapping(true);

    // Dropping an earlier subscription first keeps a second init from handling each release twice.
    // m_mouseOn then records the entity listened to, so the handler can be removed from that same
    // one later.
    unlistenMouse();
    page->_listen(EngineEvent::mouseup, mouseUpHandler());
    m_mouseOn = page;
}

// Builds a new handler on each call, yet one made for removal matches the one registered, because
// both carry the same key of this object and event. shared_from_this needs a live shared owner,
// which rules out calls from the constructor or destructor.
zoro::EventHandler Handbook::mouseUpHandler() {
    const std::weak_ptr<Handbook> weak = std::static_pointer_cast<Handbook>(shared_from_this());
    return zoro::EventHandler::keyed(this, EngineEvent::mouseup, [weak](const Dynamic& d) {
        const auto me = weak.lock();
        const auto e = d.as<zoro::EngineMouseEvent>();
        if (me && e) me->onmouseup(*e);
    });
}

// Forgets the entity before unlistening, so a further call finds nothing to do. That lets
// onremoved and ondestroy both call it in either order. The weak pointer also covers an entity
// that is already gone.
void Handbook::unlistenMouse() {
    const auto e = m_mouseOn.lock();
    m_mouseOn.reset();
    if (e) e->_unlisten(EngineEvent::mouseup, mouseUpHandler());
}

void Handbook::onremoved() { unlistenMouse(); }

void Handbook::ondestroy() {
    // The dropped flag keeps an area that has already been released from being dropped again.
    for (const auto& g : {m_nextPageGeom, m_previousPageGeom})
        if (g && !g->dropped) g->drop();
    // Nothing else stops the bob, and it would keep the pointer alive.
    if (m_pointerBob) Animate::stop(m_pointerBob, {}, false, false);
    // A hint delay may still be running if the book goes away soon after opening.
    if (m_hintDelay) Animate::stop(m_hintDelay, {}, false, false);
    m_pointerBob = nullptr;
    m_hintDelay = nullptr;
    unlistenMouse();
}

void Handbook::showPage() {
    // Only the uv changes, so the sprite keeps its size from page to page. The bound also covers
    // an empty list.
    if (const auto page = sprite(); page && m_currentPage < static_cast<int>(m_pages.size()))
        page->set_uv(uvOf(m_pages[static_cast<std::size_t>(m_currentPage)]));
}

void Handbook::setHintVisible(bool v) {
    // The "hide" listener is registered before these sprites are created, hence the null tests.
    if (m_tutorialHandbook) m_tutorialHandbook->set_visible(v);
    if (m_tutorialHandbookPointer) m_tutorialHandbookPointer->set_visible(v);
}

void Handbook::onmouseup(const zoro::EngineMouseEvent& e) {
    if (!e.pos || !m_nextPageGeom || !m_previousPageGeom) return;
    if (zoro::point_in_geometry(*e.pos, *m_nextPageGeom)) {
        // The index runs from 0 to 2. A release at 2 leaves the page as it is, but still plays the
        // sound and retires the hint.
        if (m_currentPage < static_cast<int>(m_pages.size()) - 1) {
            ++m_currentPage;
            showPage();
        }
        // The flag set below stops a delay that is already running from showing the hint, while
        // the inactive sprite keeps openingDone from starting another.
        Sounds::Play(Sounds::TURN_PAGE);
        // The player has found the corner: the hint is done for good.
        m_pressedNext = true;
        setHintVisible(false);
        if (m_tutorialHandbook) m_tutorialHandbook->set_active(false);
    } else if (zoro::point_in_geometry(*e.pos, *m_previousPageGeom)) {
        // On the first page the index stays at 0 and only the sound is heard.
        if (m_currentPage > 0) {
            --m_currentPage;
            showPage();
        }
        Sounds::Play(Sounds::TURN_PAGE);
    }
}

void Handbook::show(const Dynamic& /*event*/) {
    Sounds::Play(Sounds::OPEN_HANDBOOK);
    if (const auto page = sprite()) {
        const std::weak_ptr<Handbook> weak = std::static_pointer_cast<Handbook>(shared_from_this());
        // The slide can outlast the handbook, so its completion callback holds a weak pointer and
        // does nothing once the component is gone.
        const auto slide = Animate::tween(Dynamic(page->get_pos()), SLIDE_SECONDS,
                                          Dynamic::map({{"y", utility::Resolution::PercentageToPos(0, 50)->y}}), true);
        if (slide)
            slide->onComplete([weak] {
                if (const auto me = weak.lock()) me->openingDone();
            });
    }
    // Set when the slide starts, not when it ends, so a "hide" during the slide clears it and the
    // hint stays away.
    m_isShowing = true;
}

void Handbook::openingDone() {
    if (!m_tutorialHandbook || !m_tutorialHandbook->get_active() || WeekManager::getWeek() != 0) return;
    // A later opening restarts the wait; the earlier one ends without effect.
    if (m_hintDelay) Animate::stop(m_hintDelay, {}, false, false);
    // The handle is kept so that a later opening or ondestroy can stop the wait.
    m_hintDelay = Animate::timer(HINT_DELAY_SECONDS);
    if (!m_hintDelay) return;
    const std::weak_ptr<Handbook> weak = std::static_pointer_cast<Handbook>(shared_from_this());
    m_hintDelay->onComplete([weak] {
        const auto me = weak.lock();
        if (!me) return;
        // The timer has finished, so its handle is dropped before anything can try to stop it.
        me->m_hintDelay = nullptr;
        // Checked again because the player may have closed the book or turned the page during the
        // wait.
        if (me->m_isShowing && !me->m_pressedNext) me->setHintVisible(true);
    });
}

void Handbook::hide(const Dynamic& /*event*/) {
    Sounds::Play(Sounds::CLOSE_HANDBOOK);
    if (const auto page = sprite()) {
        // Half the scaled height is added to the position at 100 percent: with 720, a height of
        // 400 and a ratio of 1.5 the target is 720 + 300 = 1020. That clears the edge for a page
        // placed by its centre.
        const double height = page->get_size() ? page->get_size()->y : 0;
        Animate::tween(Dynamic(page->get_pos()), SLIDE_SECONDS,
                       Dynamic::map({{"y", utility::Resolution::PercentageToPos(0, 100)->y + height * 0.5 * ratioY()}}),
                       false);
    }
    // Mouse input back to every desk object, whatever it was before.
    if (const auto scene = zoro::Zoro::scene) {
        // The entities are copied out first, since a listener of "activate" may add or remove some
        // and upset a loop over the scene's own map.
        std::vector<std::shared_ptr<zoro::Entity>> everyone;
        for (const auto& [name, e] : scene->entities) everyone.push_back(e);
        for (const auto& e : everyone) fireOn(e, "activate");
    }
    setHintVisible(false);
    // The delay timer is not stopped by closing, and this flag is what makes its callback leave
    // the hint hidden.
    m_isShowing = false;
}

}  // namespace game::components
