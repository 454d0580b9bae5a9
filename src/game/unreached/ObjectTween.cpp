/*
 * Moves an entity between two stored points as the mouse enters and leaves it. Adding the
 * component creates both points, and init then subscribes the handlers that slide towards one or
 * the other. Both directions go through one helper, which keeps the running tween in a single
 * slot; the completion callback and the stop helper empty that slot again.
 */
#include "game/unreached/ObjectTween.h"

#include "game/components/DeskEvents.h"
#include "zoro/Entity.h"

namespace game::components {

using zoro::tween::Animate;

const base::Reflection& ObjectTween::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("components.ObjectTween", &zoro::Component::static_reflection());
        r.property("hoverTween", &ObjectTween::get_hoverTween, &ObjectTween::set_hoverTween)
            .property("originTween", &ObjectTween::get_originTween)
            .property("triggerFrom", &ObjectTween::get_triggerFrom, &ObjectTween::set_triggerFrom);
        return r;
    }();
    return r;
}

ObjectTween::ObjectTween() : zoro::Component(base::Dynamic::map({{"name", "ObjectTween"}})) {}

void ObjectTween::onadded() {
    m_hoverTween = std::make_shared<prism::Vector>(0, 0);
    const auto e = get_entity();
    const auto pos = e ? e->get_pos() : nullptr;
    // The numbers are copied, since the entity's own position changes during a slide. An entity
    // without a position gets the origin (0, 0).
    m_originTween = std::make_shared<prism::Vector>(pos ? pos->x : 0, pos ? pos->y : 0);
}

void ObjectTween::init() {
    listenOn(get_entity(), "mouse.on_enter", *this, &ObjectTween::onEnter);
    listenOn(get_entity(), "mouse.on_exit", *this, &ObjectTween::onExit);
}

// Null leaves the target unchanged. Set it after the component is added: onadded replaces the
// vector, so an earlier value is lost.
const std::shared_ptr<prism::Vector>& ObjectTween::set_hoverTween(const std::shared_ptr<prism::Vector>& v) {
    if (v) {
        m_hoverTween->set_x(v->x);
        m_hoverTween->set_y(v->y);
    }
    return m_hoverTween;
}

void ObjectTween::onEnter(const base::Dynamic& /*payload*/) { slideTo(*m_hoverTween); }

void ObjectTween::onExit(const base::Dynamic& /*payload*/) {
    stopSlide();
    slideTo(*m_originTween);
}

void ObjectTween::ondestroy() { stopSlide(); }

void ObjectTween::slideTo(const prism::Vector& to) {
    const auto e = get_entity();
    if (!e) return;
    m_tween =
        Animate::tween(base::Dynamic(e->get_pos()), SLIDE_SECONDS, base::Dynamic::map({{"x", to.x}, {"y", to.y}}));
    if (!m_tween) return;
    // Only the slide still kept may clear the slot: a replaced slide's end must
    // not forget the one that replaced it.
    const std::weak_ptr<ObjectTween> weak = std::static_pointer_cast<ObjectTween>(shared_from_this());
    m_tween->onComplete([weak, mine = m_tween.get()] {
        const auto me = weak.lock();
        if (!me || me->m_tween.get() != mine) return;
        // Moving the handle out empties the slot before the stop, while the local still owns the
        // tween.
        const auto done = std::move(me->m_tween);
        me->m_tween = nullptr;
        Animate::stop(done, {}, false, false);
    });
}

void ObjectTween::stopSlide() {
    if (!m_tween) return;
    // Stopping runs the completion at once, which clears the slot.
    const auto running = m_tween;
    // The local copy keeps the tween owned while its completion clears the member.
    Animate::stop(running);
    m_tween = nullptr;
}

}  // namespace game::components
