/*
 * Slides the handbook by tweening the y of its entity's own position vector, in answer to the
 * "show" and "hide" events bound in onadded. x is never touched.
 */
#include "game/components/desk/HandbookDesk.h"

#include "game/components/DeskEvents.h"
#include "game/utility/Resolution.h"
#include "zoro/Sprite.h"
#include "zoro_support/tween/Animate.h"

namespace game::components::desk {

HandbookDesk::HandbookDesk() : zoro::Component(base::Dynamic::map({{"name", "HandbookDesk"}})) {}

void HandbookDesk::onadded() {
    listenOn(get_entity(), "show", *this, &HandbookDesk::show);
    listenOn(get_entity(), "hide", *this, &HandbookDesk::hide);
}

void HandbookDesk::show(const base::Dynamic& /*event*/) {
    if (const auto e = get_entity())
        zoro::tween::Animate::tween(base::Dynamic(e->get_pos()), SLIDE_SECONDS, base::Dynamic::map({{"y", 0}}), false);
}

void HandbookDesk::hide(const base::Dynamic& /*event*/) {
    const auto book = std::dynamic_pointer_cast<zoro::Sprite>(get_entity());
    if (!book) return;
    const auto ratio = utility::Resolution::get_ratio();
    // The size is in unscaled pixels, so the ratio has to be applied: 100 high at ratio 2 ends at
    // y -200. Without a size the target is 0, and without a ratio the scale counts as 1.
    const double height = book->get_size() ? book->get_size()->y : 0;
    // Wholly above the window.
    zoro::tween::Animate::tween(base::Dynamic(book->get_pos()), SLIDE_SECONDS,
                                base::Dynamic::map({{"y", -(height * (ratio ? ratio->y : 1))}}), false);
}

}  // namespace game::components::desk
