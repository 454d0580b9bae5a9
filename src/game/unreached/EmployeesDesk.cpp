/*
 * Slides its entity along x from wherever it stands, towards the position for "show" or for
 * "hide", once onadded has bound both events.
 */
#include "game/unreached/EmployeesDesk.h"

#include "game/components/DeskEvents.h"
#include "game/utility/Resolution.h"
#include "zoro/Sprite.h"
#include "zoro_support/tween/Animate.h"

namespace game::components::desk {

EmployeesDesk::EmployeesDesk() : zoro::Component(base::Dynamic::map({{"name", "EmployeesDesk"}})) {}

void EmployeesDesk::onadded() {
    listenOn(get_entity(), "show", *this, &EmployeesDesk::show);
    listenOn(get_entity(), "hide", *this, &EmployeesDesk::hide);
}

void EmployeesDesk::show(const base::Dynamic& /*data*/) {
    if (const auto e = get_entity())
        zoro::tween::Animate::tween(base::Dynamic(e->get_pos()), SLIDE_SECONDS,
                                    base::Dynamic::map({{"x", utility::Resolution::PercentageToPos(100, 0)->x}}), true);
}

void EmployeesDesk::hide(const base::Dynamic& /*data*/) {
    const auto book = std::dynamic_pointer_cast<zoro::Sprite>(get_entity());
    if (!book) return;
    const auto ratio = utility::Resolution::get_ratio();
    const double width = book->get_size() ? book->get_size()->x : 0;
    // The width is multiplied by the resolution ratio before it is added to the window's right
    // edge: edge 960, width 40 and ratio 2 give a target of 1040. A missing size counts as width
    // 0, a missing ratio as 1.
    zoro::tween::Animate::tween(
        base::Dynamic(book->get_pos()), SLIDE_SECONDS,
        base::Dynamic::map({{"x", utility::Resolution::PercentageToPos(100, 0)->x + width * (ratio ? ratio->x : 1)}}),
        false);
}

}  // namespace game::components::desk
