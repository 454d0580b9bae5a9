/*
 * Lets the mouse carry papers between token stacks. Pressing moves the selected papers from a
 * registered stack to the mouse stack, moving drags that stack's entity along, and releasing adds
 * the load to a nearby stack or to the one it came from. The mouse stack must be set first, as the
 * mouse handlers do nothing without it. Engine events are subscribed in init and dropped on
 * removal or destruction.
 */
#include "game/unreached/TokenStackHandler.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "game/components/DeskEvents.h"
#include "game/unreached/TokenStack.h"
#include "prism/Vector.h"
#include "zoro/EngineEvents.h"
#include "zoro/Entity.h"

namespace game::components {

namespace {

using distribution::TokenStack;

constexpr int mouseEvents[] = {zoro::EngineEvent::mousemove, zoro::EngineEvent::mousedown, zoro::EngineEvent::mouseup};

// One handler per event, equal for the same component, so the subscription
// can be undone; it holds the component weakly.
zoro::EventHandler mouseHandler(TokenStackHandler& self, int event) {
    const std::weak_ptr<TokenStackHandler> weak = std::static_pointer_cast<TokenStackHandler>(self.shared_from_this());
    return zoro::EventHandler::keyed(&self, static_cast<std::uint64_t>(event), [weak, event](const base::Dynamic& d) {
        const auto me = weak.lock();
        const auto e = d.as<zoro::EngineMouseEvent>();
        if (!me || !e) return;
        if (event == zoro::EngineEvent::mousemove) me->onmousemove(*e);
        if (event == zoro::EngineEvent::mousedown) me->onmousedown(*e);
        if (event == zoro::EngineEvent::mouseup) me->onmouseup(*e);
    });
}

}  // namespace

TokenStackHandler::TokenStackHandler() : zoro::Component(base::Dynamic::map({{"name", "TokenStackHandler"}})) {}

void TokenStackHandler::addTokenStack(const std::shared_ptr<TokenStack>& stack) { m_tokenStacks.push_back(stack); }

void TokenStackHandler::setMouseTokenStack(const std::shared_ptr<TokenStack>& stack) { m_mouseStack = stack; }

void TokenStackHandler::show(const base::Dynamic& /*data*/) {}
void TokenStackHandler::hide(const base::Dynamic& /*data*/) {}

void TokenStackHandler::onadded() {
    const auto entity = get_entity();
    listenOn(entity, "show", *this, &TokenStackHandler::show);
    listenOn(entity, "hide", *this, &TokenStackHandler::hide);
}

void TokenStackHandler::init() {
    const auto entity = get_entity();
    if (!entity) return;
    // Dropping any earlier subscription first keeps a repeated init from handling each event
    // twice.
    unsubscribe();
    for (const int event : mouseEvents) entity->_listen(event, mouseHandler(*this, event));
    m_subscribed = entity;
}

void TokenStackHandler::onremoved() {
    zoro::Component::onremoved();
    unsubscribe();
}

void TokenStackHandler::ondestroy() {
    zoro::Component::ondestroy();
    unsubscribe();
}

void TokenStackHandler::unsubscribe() {
    // The slot is emptied as it is read, so a destroy after a removal finds nothing left to undo.
    // The remembered entity is used because it is the one that was subscribed.
    const auto entity = std::exchange(m_subscribed, {}).lock();
    if (!entity) return;
    for (const int event : mouseEvents) entity->_unlisten(event, mouseHandler(*this, event));
}

void TokenStackHandler::onmousemove(const zoro::EngineMouseEvent& e) {
    if (!m_mouseStack || !e.pos) return;
    if (const auto carrier = m_mouseStack->get_entity())
        if (const auto pos = carrier->get_pos()) pos->set_xy(e.pos->x, e.pos->y);
    for (const auto& stack : m_tokenStacks) stack->mouseMove(e);
}

void TokenStackHandler::onmousedown(const zoro::EngineMouseEvent& /*e*/) {
    if (!m_mouseStack) return;
    for (const auto& stack : m_tokenStacks) {
        const int selected = stack->get_numSelectedTokens();
        if (selected <= 0) continue;
        // With 5000 papers and 2000 selected, the mouse stack gets 2000 and this stack keeps 3000.
        // It is remembered as the place to return them to.
        m_mouseStack->setTokenCount(selected);
        stack->setTokenCount(stack->get_tokenCount() - selected);
        m_currentStack = stack;
    }
}

void TokenStackHandler::onmouseup(const zoro::EngineMouseEvent& e) {
    if (!m_mouseStack || !e.pos) return;
    for (const auto& stack : m_tokenStacks) {
        const auto holder = stack->get_entity();
        const auto pos = holder ? holder->get_pos() : nullptr;
        if (!pos) continue;
        // The distance is measured to the holder's position, limit included. The first stack in
        // range wins, in the order they were added.
        if (std::hypot(pos->x - e.pos->x, pos->y - e.pos->y) <= STACK_DROP_DISTANCE) return dropOn(*stack);
    }
    // Released away from every stack, the papers go back to where they were taken from.
    if (m_currentStack) dropOn(*m_currentStack);
}

void TokenStackHandler::dropOn(TokenStack& stack) {
    // Add before zeroing, or the carried count would be lost. Carrying 2000 onto 1000 gives 3000;
    // carrying none leaves the count as it was.
    stack.setTokenCount(m_mouseStack->get_tokenCount() + stack.get_tokenCount());
    m_mouseStack->setTokenCount(0);
}

}  // namespace game::components
