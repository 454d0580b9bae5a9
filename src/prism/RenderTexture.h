#pragma once
// A texture that is also a drawing target: a framebuffer whose colour
// attachment is the texture, with a 16-bit depth buffer. Set it as the
// renderer's target to draw into it; set the target to null to draw into the
// window again. Make it with `zoro::resource::Resource::make<RenderTexture>`.

#include "prism/Texture.h"

namespace prism {

class RenderTexture final : public Texture {
    BASE_REFLECTED(RenderTexture)
public:
    using GLFramebuffer = kiln::modules::opengl::native::GLFramebuffer;
    using GLRenderbuffer = kiln::modules::opengl::native::GLRenderbuffer;

    // The texture options; width and height default to the screen's size.
    // Throws when the framebuffer is not complete.
    explicit RenderTexture(base::Dynamic options = {});

    GLFramebuffer fbo;
    GLRenderbuffer renderbuffer;

    void clear() override;
    // The second phase: the first reference, then the resource cache.
    void construct() override;
    void bindBuffer();
    void unbindBuffer(const GLFramebuffer& other = nullptr);
    void bindRenderBuffer();
    void unbindRenderBuffer(const GLRenderbuffer& other = nullptr);
};

}  // namespace prism
