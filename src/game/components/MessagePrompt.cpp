/*
 * Hides a visible sprite on the next mouse press its entity reports. Adding the component records
 * the sprite and listens for "show"; init then hooks the engine's mouse-down event, whose payload
 * is unpacked before the hiding code runs. Both the sprite and the entity are held weakly, so each
 * use locks the pointer first.
 */
#include "game/components/MessagePrompt.h"

#include "game/components/DeskEvents.h"
#include "zoro/EngineEvents.h"
#include "zoro/Entity.h"
#include "zoro/Sprite.h"

namespace game::components {

const base::Reflection& MessagePrompt::static_reflection() {
    static const base::Reflection r("MessagePrompt", &zoro::Component::static_reflection());
    return r;
}

MessagePrompt::MessagePrompt()
    : zoro::Component(base::Dynamic::map({{"name", "MessagePrompt"}})),
      m_onPress(zoro::EventHandler::method(this, &MessagePrompt::pressed)) {}

void MessagePrompt::onadded() {
    m_sprite = std::dynamic_pointer_cast<zoro::Sprite>(get_entity());
    listenOn(get_entity(), "show", *this, &MessagePrompt::show);
}

void MessagePrompt::init() {
    zoro::Component::init();
    const auto entity = get_entity();
    // A repeated init on the same entity stops here, so the handler is not added twice; for a new
    // entity the old subscription is ended first.
    if (!entity || m_subscribed.lock() == entity) return;
    unsubscribe();
    entity->_listen(zoro::EngineEvent::mousedown, m_onPress);
    m_subscribed = entity;
}

// May run twice, on removal and then on destruction: after the reset the lock gives null and
// nothing is unlistened.
void MessagePrompt::unsubscribe() {
    if (const auto entity = m_subscribed.lock()) entity->_unlisten(zoro::EngineEvent::mousedown, m_onPress);
    m_subscribed.reset();
}

void MessagePrompt::onremoved() {
    zoro::Component::onremoved();
    unsubscribe();
}

void MessagePrompt::ondestroy() {
    zoro::Component::ondestroy();
    unsubscribe();
}

void MessagePrompt::pressed(const base::Dynamic& event) {
    if (const auto e = event.as<zoro::EngineMouseEvent>()) onmousedown(*e);
}

void MessagePrompt::onmousedown(const zoro::EngineMouseEvent&) {
    const auto sprite = m_sprite.lock();
    if (sprite && sprite->get_visible()) sprite->set_visible(false);
}

void MessagePrompt::show(const base::Dynamic&) {
    if (const auto sprite = m_sprite.lock()) sprite->set_visible(true);
}

void MessagePrompt::hide(const base::Dynamic&) {
    if (const auto sprite = m_sprite.lock()) sprite->set_visible(false);
}

}  // namespace game::components
