#pragma once
// Static GL helpers of the renderer; no instances.

namespace prism {
class RenderState;
}

namespace prism::utils {

class Rendering {
public:
    Rendering() = delete;

    // 0, 1 and 768..776 pass unchanged; any other value gives 0 (ZERO).
    static int gl_blend_mode_from_BlendMode(int mode);
    // The vertex count of `floats` floats: every vertex is four floats.
    static int get_elements_for_type(int type, int floats);
    // Vertical field of view in degrees for a horizontal one and an aspect ratio.
    static double fovx_to_y(double fovx, double aspect);
    // The state cache of the engine's renderer, or null when there is none.
    static RenderState* state();
};

}  // namespace prism::utils
