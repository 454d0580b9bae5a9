/*
 * Provides the game base class's reflection, chained to that of Emitter.
 */
#include "zoro/Game.h"

namespace zoro {

const base::Reflection& Game::static_reflection() {
    static const base::Reflection r("zoro.Game", &Emitter::static_reflection());
    return r;
}

}  // namespace zoro
