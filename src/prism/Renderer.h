#pragma once
// The renderer: draws each frame through its ordered batchers.
//
// Stand-in: the batchers, shaders and default font come later; it keeps the
// core, the default font page and the default render target's size, and its
// draw pass draws nothing yet.

#include "base/Dynamic.h"

namespace zoro {
class Core;
}

namespace prism {

class Renderer {
public:
    Renderer(zoro::Core* core, base::Dynamic font_image) : core(core), font_image(std::move(font_image)) {}
    virtual ~Renderer() = default;

    zoro::Core* core = nullptr;  // not owned
    base::Dynamic font_image;    // the default font page; absent when it failed to load
    base::Dynamic camera;        // the renderer's default camera
    int target_width = 0;
    int target_height = 0;

    virtual void init() {}
    // One draw pass of every batcher.
    virtual void process() {}
    virtual void internal_resized(int width, int height) {
        target_width = width;
        target_height = height;
    }
    virtual void destroy() {}
};

}  // namespace prism
