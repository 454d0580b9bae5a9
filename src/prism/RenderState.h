#pragma once
// The renderer's record of the OpenGL state it has set, and the one road by
// which the renderer's parts change that state. Every setter compares with the
// value it recorded last and reaches GL only when they differ.
//
// Nothing re-reads GL: whoever changes these states directly leaves the cache
// stale until the next differing request. Blending, clearing, scissoring and
// vertex attributes do not go through here.

#include <memory>

#include "base/Object.h"
#include "kiln/gl/GLObject.h"
#include "prism/Rectangle.h"

namespace prism {

class Renderer;

class RenderState final : public base::Object {
    BASE_REFLECTED(RenderState)
public:
    using GLFramebuffer = kiln::modules::opengl::native::GLFramebuffer;
    using GLRenderbuffer = kiln::modules::opengl::native::GLRenderbuffer;
    using GLProgram = kiln::modules::opengl::native::GLProgram;
    using GLTexture = kiln::modules::opengl::native::GLTexture;

    // GL's numbers of the capabilities and binding targets the cache tracks.
    static constexpr int CULL_FACE = 0x0B44;
    static constexpr int DEPTH_TEST = 0x0B71;
    static constexpr int TEXTURE_2D = 0x0DE1;
    static constexpr int TEXTURE_CUBE_MAP = 0x8513;
    static constexpr int FRAMEBUFFER = 0x8D40;
    static constexpr int RENDERBUFFER = 0x8D41;

    // The renderer owns the cache; the cache reads its target size, default
    // framebuffer and renderbuffer and depth switch. Not owned.
    explicit RenderState(Renderer* renderer);

    bool cull_face = false;
    bool depth_test = false;
    bool depth_mask = true;  // kept for inspection; the cache records `_last_depth_mask`
    Renderer* renderer = nullptr;
    Rectangle _viewport;
    int depth_func = -1;
    GLFramebuffer _current_fbo;
    GLRenderbuffer _current_rbo;
    GLProgram _used_program;
    int _active_texture = -1;
    double _last_line_width = 1.0;
    bool _last_depth_mask = true;

    // One record per texture target, shared by every cache (GL binds per
    // context, and the program has one context).
    static inline GLTexture bound_texture_2D;
    static inline GLTexture bound_texture_cube;
    // Forgets the class-wide texture records, for a new GL context.
    static void reset_texture_records();

    void enable(int cap);
    void disable(int cap);
    void depth_function(int f);
    // y counts down from the top of the current target.
    void viewport(double x, double y, double w, double h);
    void bindFramebuffer(const GLFramebuffer& fbo);
    void bindRenderbuffer(const GLRenderbuffer& rbo);
    void useProgram(const GLProgram& p);
    void activeTexture(int unit);
    void bindTexture(int target, const GLTexture& t);
    void bindTexture2D(const GLTexture& t);
    void bindTextureCube(const GLTexture& t);
    void lineWidth(double w);
    void depthMask(bool on);

private:
    bool depth_configured() const;
};

}  // namespace prism
