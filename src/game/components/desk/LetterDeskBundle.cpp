/*
 * Builds a sprite with a Letter component for each record the letter manager hands out, and moves
 * the small views of those letters between a stack and a spread row. construct() makes the
 * sprites, the listeners and two pointer areas; after that update() tests the cursor against the
 * areas and flips isOpen before it calls onEnterArea or onLeaveArea. Dragging a small view or
 * showing it again goes through the same two methods. They all share isOpen and the position
 * vectors, which the tweens change in place.
 */
#include "game/components/desk/LetterDeskBundle.h"

#include "game/GlobalVars.h"
#include "game/LetterManager.h"
#include "game/MouseEventHandler.h"
#include "game/Sounds.h"
#include "game/components/DeskEvents.h"
#include "game/components/ReturnToOriginDrop.h"
#include "game/components/desk/Letter.h"
#include "game/utility/Resolution.h"
#include "prism/Color.h"
#include "zoro/Events.h"
#include "zoro/Screen.h"
#include "zoro/Sprite.h"
#include "zoro/Zoro.h"
#include "zoro_support/tween/Animate.h"

namespace game::components::desk {

namespace {

using base::Dynamic;

using game::utility::vec;

// Scale for the layout's sizes, 1 when no ratio is available. At a ratio of 1.5 the open row hangs
// at 40 * 1.5 = 60.
double widthRatio() {
    const auto r = utility::Resolution::get_ratio();
    return r ? r->x : 1;
}

// The stack point: where the small views hang when the bundle is closed.
prism::Vector stackPoint() {
    return prism::Vector(utility::Resolution::PercentageToPos(LetterDeskBundle::LETTER_ORIGIN_X, 0)->x, 0);
}

// The width before scaling; callers multiply by widthRatio() themselves. A missing sprite or size
// counts as 0, so sums and maxima need no checks.
double widthOf(const std::shared_ptr<zoro::Sprite>& sprite) {
    return sprite && sprite->get_size() ? sprite->get_size()->x : 0;
}

// Finds the component by name, so it gives null until a Letter has been added to the sprite.
std::shared_ptr<zoro::Sprite> smallOf(const std::shared_ptr<zoro::Sprite>& letter) {
    const auto component = letter ? std::dynamic_pointer_cast<Letter>(letter->get("Letter")) : nullptr;
    return component ? component->get_smallLetter() : nullptr;
}

using Handle = zoro::tween::Animate::Handle;

// Tweens the entity's own position vector, and only the coordinates named in `to`: a map with just
// y leaves x alone. The handle is null for a null entity, so test it before use.
Handle slideBy(const std::shared_ptr<zoro::Entity>& entity, const Dynamic& to, bool overwrite = true) {
    if (!entity) return nullptr;
    return zoro::tween::Animate::tween(Dynamic(entity->get_pos()), GlobalVars::TWEEN_SCALE * 0.2, to, overwrite);
}

// Moves at once, ending any slide under way.
void placeAt(zoro::Entity& entity, const prism::Vector& p) {
    // Stopped first, or a running tween would write over the new position. The coordinates then go
    // into the same vector the tweens work on.
    zoro::tween::Animate::stop(Dynamic(entity.get_pos()));
    entity.get_pos()->x = p.x;
    entity.get_pos()->y = p.y;
}

}  // namespace

const base::Reflection& LetterDeskBundle::static_reflection() {
    // The lambda lets the field be registered before the result becomes const; the static is built
    // on the first call only.
    static const base::Reflection r = [] {
        base::Reflection r("LetterDeskBundle", &zoro::Entity::static_reflection());
        r.field("isOpen", &LetterDeskBundle::isOpen);
        return r;
    }();
    return r;
}

LetterDeskBundle::LetterDeskBundle() : zoro::Entity(Dynamic::map({{"name", "LetterDeskBundle"}})) {}

void LetterDeskBundle::listen(const std::shared_ptr<zoro::Entity>& on, const std::string& name,
                              void (LetterDeskBundle::*method)(const Dynamic&)) {
    if (!on || !on->events) return;
    // Held weakly, because the bundle owns the letters whose small views carry these listeners: a
    // strong pointer would make a cycle. An event that arrives after the bundle is gone does
    // nothing.
    const std::weak_ptr<base::Object> weak = weak_from_this();
    on->events->listen(name, [weak, method](const Dynamic& d) {
        if (const auto self = weak.lock()) (static_cast<LetterDeskBundle&>(*self).*method)(d);
    });
}

std::shared_ptr<zoro::Sprite> LetterDeskBundle::area(const std::string& name, double width, double height, double green,
                                                     double depth) const {
    return zoro::Entity::create<zoro::Sprite>(Dynamic::map({
        {"name", name},
        {"name_unique", true},
        {"origin", Dynamic(vec(0, 0))},
        {"pos", Dynamic(std::make_shared<prism::Vector>(stackPoint()))},
        {"size", Dynamic(vec(width, height))},
        {"color", Dynamic(std::make_shared<prism::Color>(1, green, green, 0))},
        // Only tested against the pointer: clear, and never drawn.
        {"visible", false},
        {"depth", depth},
    }));
}

void LetterDeskBundle::construct() {
    zoro::Entity::construct();
    // Without this flag a second construct() would add another set of letters, listeners and
    // areas.
    if (m_built) return;
    m_built = true;
    // shared_from_this() needs an owning shared_ptr, so the listeners are set here and not in the
    // constructor.
    const auto self = std::static_pointer_cast<zoro::Entity>(shared_from_this());
    listen(self, "activate", &LetterDeskBundle::onActivate);
    listen(self, "inactivate", &LetterDeskBundle::onInactivate);

    const double r = widthRatio();
    const prism::Vector s = stackPoint();
    double widest = 0;
    const LetterList records = LetterManager::GetLettersByRequirements();
    for (std::size_t i = 0; i < records.size(); ++i) {
        auto sprite = zoro::Entity::create<zoro::Sprite>(Dynamic::map({
            {"name", "letter" + records[i]->id},
            {"scale", Dynamic(vec(r, r))},
            {"pos", Dynamic(utility::Resolution::PercentageToPos(50, 100))},
        }));
        // Must come before smallOf(), which looks this component up. The second argument rises
        // with the record's index: 2.1 for the first letter, 2.1 + 0.1 * 3 = 2.4 for the fourth.
        sprite->add(std::make_shared<Letter>(records[i], 2.1 + 0.1 * static_cast<double>(i)));
        const auto small = smallOf(sprite);
        widest = std::max(widest, widthOf(small));
        sprite->add(std::make_shared<ReturnToOriginDrop>());
        if (small) {
            small->get_pos()->x = s.x;
            listen(small, "mouse.on_enter", &LetterDeskBundle::onHoverLetterEnter);
            listen(small, "mouse.on_exit", &LetterDeskBundle::onHoverLetterExit);
            listen(small, "mouse.on_drag", &LetterDeskBundle::onDragSmallLetter);
            listen(small, "mouse.on_drop", &LetterDeskBundle::onDrop);
            listen(small, "show", &LetterDeskBundle::showSmall);
            listen(small, "hide", &LetterDeskBundle::hideSmall);
        }
        m_letters.push_back(sprite);
    }
    // Made after the loop because the width comes from the widest small view: widths of 80 and 100
    // at a ratio of 1 give an area 100 by 70. The open area gets its real width in onEnterArea.
    m_bundleClosedArea = area("letter_desk_bundle_area_closed", r * widest, 70 * r, 1, 20);
    m_bundleOpenArea = area("letter_desk_bundle_area_open", r * widest, 110 * r, 0, 21);
}

void LetterDeskBundle::update(double dt) {
    zoro::Entity::update(dt);
    if (!get_active() || m_letters.empty() || !m_bundleClosedArea || !m_bundleClosedArea->get_active()) return;
    const auto screen = zoro::Zoro::screen();
    if (!screen || !screen->cursor || !screen->cursor->get_pos()) return;
    const prism::Vector c(*screen->cursor->get_pos());
    if (!isOpen) {
        const auto& package = MouseEventHandler::Instance().dragDropPackage();
        // A drag under way keeps a closed bundle closed, so carrying something across the stack
        // does not spread it.
        if (package && package->from) return;
        if (m_bundleClosedArea->point_inside(c)) {
            isOpen = true;
            onEnterArea(Dynamic::null());
            return;
        }
    }
    // An open bundle is held open by the open area alone. That one is taller, 110 against 70
    // before scaling, so the pointer can follow the lowered letters without closing the bundle.
    if (m_bundleOpenArea->point_inside(c)) return;
    if (isOpen) {
        isOpen = false;
        onLeaveArea(Dynamic::null());
    }
}

// Lays the row out in two passes: the first sums the widths, since the left edge depends on the
// total, and the second hands out the places. It does not set isOpen, and it can run again on an
// open bundle.
void LetterDeskBundle::onEnterArea(const Dynamic&) {
    const double r = widthRatio();
    const prism::Vector s = stackPoint();
    double total = 0;
    for (const auto& letter : m_letters) {
        total += widthOf(smallOf(letter));
        fireOn(letter, "activate");
    }
    const double spread = total * r;
    double x = s.x;
    double originX = 0;
    // Two letters 100 wide at a ratio of 1 spread over 200 and start 100 left of the stack point;
    // three spread over 300 and start 75 left of it. A single letter stays at the stack point.
    if (m_letters.size() > 1) {
        // An odd number of letters starts a quarter of the spread to the left.
        originX = m_letters.size() % 2 == 1 ? spread / 4 : spread / 2;
        x = s.x - originX;
    }
    m_bundleOpenArea->get_size()->x = spread;
    m_bundleOpenArea->set_size(m_bundleOpenArea->get_size());
    // The origin moves by the same amount as the row's left edge, so the area stays at the stack
    // point and still covers the row from its first letter to its last.
    m_bundleOpenArea->set_origin(vec(originX, 0));
    m_bundleOpenArea->get_pos()->x = s.x;

    for (const auto& letter : m_letters) {
        const auto small = smallOf(letter);
        if (!small) continue;
        const std::weak_ptr<zoro::Sprite> weak = small;
        // The small view is activated only once its slide has ended. The weak pointer keeps the
        // callback from holding the sprite.
        if (const auto handle = slideBy(small, Dynamic::map({{"x", x}, {"y", 40 * r}})))
            handle->onComplete([weak] { fireOn(weak.lock(), "activate"); });
        x += r * widthOf(small);
    }
    Sounds::Play(Sounds::HOVER_OVER_LETTERS);
}

// Sends every small view back to the stack point. Callers clear isOpen beforehand, so that a hover
// exit arriving later also sends its view to the stack.
void LetterDeskBundle::onLeaveArea(const Dynamic&) {
    const prism::Vector s = stackPoint();
    for (const auto& letter : m_letters) {
        const auto small = smallOf(letter);
        slideBy(small, Dynamic::map({{"x", s.x}, {"y", s.y}}));
        fireOn(small, "inactivate");
    }
}

void LetterDeskBundle::onHoverLetterEnter(const Dynamic& e) {
    const auto package = DragDropPackage::of(e);
    if (!isOpen || !package || !package->to) return;
    // Only y is given and overwrite is off, so that the sideways slide of an opening row can go
    // on. The view drops from 40 to 50, before scaling.
    slideBy(package->to, Dynamic::map({{"y", 50 * widthRatio()}}), false);
}

void LetterDeskBundle::onHoverLetterExit(const Dynamic& e) {
    const auto package = DragDropPackage::of(e);
    if (!package || !package->to) return;
    // In an open bundle the view goes back up to the row's height; if the bundle has closed
    // meanwhile, it joins the stack instead.
    if (isOpen) {
        slideBy(package->to, Dynamic::map({{"y", 40 * widthRatio()}}), false);
        return;
    }
    const prism::Vector s = stackPoint();
    slideBy(package->to, Dynamic::map({{"x", s.x}, {"y", s.y}}));
    fireOn(package->to, "inactivate");
}

// Hides the view and puts it on the stack point at once, then closes the bundle for the other
// letters. The view stays hidden until showSmall.
void LetterDeskBundle::onDragSmallLetter(const Dynamic& e) {
    const auto small = e.as<zoro::Sprite>();
    if (small) {
        small->set_visible(false);
        placeAt(*small, stackPoint());
    }
    isOpen = false;
    onLeaveArea(Dynamic::null());
}

void LetterDeskBundle::showSmall(const Dynamic& e) {
    const auto small = e.as<zoro::Sprite>();
    if (!small) return;
    placeAt(*small, stackPoint());
    small->set_visible(true);
    small->set_active(true);
    // The letter came back to an open bundle: the row is laid out again so that it slides from the
    // stack to its place.
    if (isOpen) onEnterArea(Dynamic::null());
}

// While the bundle is inactive, update() returns before it tests the pointer, so the mouse neither
// opens nor closes it.
void LetterDeskBundle::onActivate(const Dynamic&) { set_active(true); }
void LetterDeskBundle::onInactivate(const Dynamic&) { set_active(false); }

}  // namespace game::components::desk
