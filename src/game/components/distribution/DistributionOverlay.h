#pragma once
// The screen that takes the desk's place when the paper goes to print: the
// layout view (the paper and the tray of the week's articles) and the
// distribution view (the print run shared among the four districts), and the
// end of the turn.

#include <memory>

#include "base/Dynamic.h"

namespace zoro {
class States;
}

namespace game::components::distribution {

class DistributionOverlay {
public:
    // Replaces the desk: resets the mouse router, empties the default scene
    // and builds the layout view at `depth`. `machine` is the screen machine
    // the end of the turn asks for the coffee break.
    DistributionOverlay(double depth, std::shared_ptr<zoro::States> machine);
    virtual ~DistributionOverlay() = default;

    // The desk forwards mouse moves and releases of the left button.
    virtual void onmousemove(const base::Dynamic& event);
    virtual void onLeftMousePressed(const base::Dynamic& event);

private:
    std::shared_ptr<zoro::States> m_machine;
};

}  // namespace game::components::distribution
