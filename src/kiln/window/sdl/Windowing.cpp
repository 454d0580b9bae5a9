/*
 * Names the SDL windowing class for reflection and links it to its parent's reflection record.
 */
#include "kiln/window/sdl/Windowing.h"

namespace kiln::modules::sdl {

const base::Reflection& Windowing::static_reflection() {
    static const base::Reflection r("kiln.modules.sdl.Windowing",
                                    &core::native::window::Windowing::static_reflection());
    return r;
}

}  // namespace kiln::modules::sdl
