#include "game/action/ActionList.h"

#include <utility>

namespace game::action {

void ActionList::triggerNextAction() {
    // Taken off before it runs: the step may push the next ones.
    const Action next = popAction();
    if (next) next();
}

void ActionList::pushAction(Action action) { m_list.push_back(std::move(action)); }

ActionList::Action ActionList::popAction() {
    if (m_list.empty()) return {};
    Action last = std::move(m_list.back());
    m_list.pop_back();
    return last;
}

}  // namespace game::action
