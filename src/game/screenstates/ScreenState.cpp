/*
 * Registers the screens' base class for reflection under zoro::State, without fields.
 */
#include "game/screenstates/ScreenState.h"

namespace game::screenstates {

const base::Reflection& ScreenState::static_reflection() {
    static const base::Reflection r("ScreenState", &zoro::State::static_reflection());
    return r;
}

}  // namespace game::screenstates
