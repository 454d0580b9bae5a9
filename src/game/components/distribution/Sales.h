#pragma once
// The sheet that shows, at the start of every week after the first, how last
// week's paper sold in each district.

#include <functional>
#include <memory>

namespace game::action {
class ActionList;
}

namespace game::components::distribution {

class Sales {
public:
    using Callback = std::function<void()>;

    // `actions` is the desk's stack of click-driven steps; the sheet only
    // pushes onto it. Built hidden below the window at `depth`.
    Sales(std::shared_ptr<action::ActionList> actions, double depth);
    virtual ~Sales() = default;

    // The whole show: slide in, the four districts, the clicks, slide out,
    // then `onComplete()`.
    virtual void tween(Callback onComplete);

private:
    std::shared_ptr<action::ActionList> m_actions;
};

}  // namespace game::components::distribution
