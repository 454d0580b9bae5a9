#pragma once
// The windowing module of the SDL2 platform: the native link as it is.

#include "kiln/window/module/Windowing.h"

namespace kiln::modules::sdl {

class Windowing : public core::native::window::Windowing {
    BASE_REFLECTED(Windowing)
public:
    using core::native::window::Windowing::Windowing;
};

}  // namespace kiln::modules::sdl
