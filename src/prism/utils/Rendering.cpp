/*
 * Small stateless GL helpers, plus access to the shared renderer's state that yields null while
 * there is no renderer.
 */
#include "prism/utils/Rendering.h"

#include <cmath>
#include <numbers>

#include "prism/Renderer.h"

namespace prism::utils {

int Rendering::gl_blend_mode_from_BlendMode(int mode) {
    if (mode == 0 || mode == 1 || (mode >= 768 && mode <= 776)) return mode;
    return 0;
}

int Rendering::get_elements_for_type(int /*type*/, int floats) { return floats / 4; }

double Rendering::fovx_to_y(double fovx, double aspect) {
    // Works on half angles: 90 degrees at aspect 2 halves tan 45 to 0.5, giving about 53.13.
    return 2 * std::atan(std::tan(fovx * std::numbers::pi / 360) / aspect) * 180 / std::numbers::pi;
}

RenderState* Rendering::state() {
    const std::shared_ptr<Renderer>& r = prism::Shared::renderer;
    return r ? r->state.get() : nullptr;
}

}  // namespace prism::utils
