#pragma once
// A stack of prepared steps that a screen runs one at a time, usually one a
// click. Last in, first out: to run steps first, second, third, push them
// third, second, first.

#include <functional>
#include <vector>

namespace game::action {

class ActionList {
public:
    using Action = std::function<void()>;

    int get_size() const { return static_cast<int>(m_list.size()); }
    // Removes the step pushed last and runs it; on an empty list nothing
    // happens (callers test the size first).
    void triggerNextAction();
    void pushAction(Action action);
    // Removes the step pushed last and returns it without running it; an
    // empty function when the list is empty.
    Action popAction();

private:
    std::vector<Action> m_list;
};

}  // namespace game::action
