#pragma once
// Unreached: no screen builds it, the print screen (DistributionState)
// included; it is the complete token-dragging part of the game's design. A
// screen adding it with a mouse stack and the stacks registered would reach it.
//
// Drags papers between token stacks with the mouse: a press picks up the
// papers a registered stack has selected onto the mouse stack, which follows
// the pointer; a release drops them on the first registered stack whose
// entity lies within STACK_DROP_DISTANCE of the pointer, else back on the
// stack of the last pick-up. The handler refers to the stacks and owns none.
//
// Until a mouse stack is set the mouse events change nothing.

#include <memory>
#include <vector>

#include "base/Dynamic.h"
#include "zoro/Component.h"

namespace zoro {
class Entity;
class EngineMouseEvent;
}  // namespace zoro

namespace game::components {

namespace distribution {
class TokenStack;
}

class TokenStackHandler final : public zoro::Component {
public:
    static constexpr double STACK_DROP_DISTANCE = 40.0;

    TokenStackHandler();

    // A stack registered twice is visited twice.
    void addTokenStack(const std::shared_ptr<distribution::TokenStack>& stack);
    void setMouseTokenStack(const std::shared_ptr<distribution::TokenStack>& stack);
    void show(const base::Dynamic& data);
    void hide(const base::Dynamic& data);

    void onadded() override;
    // Subscribes to the entity's mouse moves, presses and releases.
    void init() override;
    void onremoved() override;
    void ondestroy() override;

    void onmousemove(const zoro::EngineMouseEvent& e) override;
    void onmousedown(const zoro::EngineMouseEvent& e) override;
    void onmouseup(const zoro::EngineMouseEvent& e) override;

private:
    // Moves the mouse stack's papers onto the stack.
    void dropOn(distribution::TokenStack& stack);
    void unsubscribe();

    std::vector<std::shared_ptr<distribution::TokenStack>> m_tokenStacks;
    std::shared_ptr<distribution::TokenStack> m_mouseStack;
    std::shared_ptr<distribution::TokenStack> m_currentStack;
    std::weak_ptr<zoro::Entity> m_subscribed;  // the entity whose mouse events reach the handler
};

}  // namespace game::components
