#include "prism/RenderState.h"

#include "base/Numbers.h"
#include "kiln/gl/GL_FFI.h"
#include "prism/Renderer.h"

namespace prism {

using GL = kiln::modules::opengl::native::GL_FFI;

// The numbers the header gives without the GL binding's header.
static_assert(RenderState::CULL_FACE == GL::CULL_FACE && RenderState::DEPTH_TEST == GL::DEPTH_TEST &&
              RenderState::TEXTURE_2D == GL::TEXTURE_2D && RenderState::TEXTURE_CUBE_MAP == GL::TEXTURE_CUBE_MAP &&
              RenderState::FRAMEBUFFER == GL::FRAMEBUFFER && RenderState::RENDERBUFFER == GL::RENDERBUFFER);

const base::Reflection& RenderState::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("RenderState", &base::Object::static_reflection());
        r.field("cull_face", &RenderState::cull_face)
            .field("depth_test", &RenderState::depth_test)
            .field("depth_mask", &RenderState::depth_mask)
            .field("depth_func", &RenderState::depth_func)
            .field("_active_texture", &RenderState::_active_texture)
            .field("_last_line_width", &RenderState::_last_line_width)
            .field("_last_depth_mask", &RenderState::_last_depth_mask);
        return r;
    }();
    return r;
}

RenderState::RenderState(Renderer* r) : renderer(r) {}

void RenderState::reset_texture_records() {
    bound_texture_2D.reset();
    bound_texture_cube.reset();
}

bool RenderState::depth_configured() const { return renderer && renderer->depth_configured(); }

void RenderState::enable(int cap) {
    if (cap == DEPTH_TEST) {
        if (depth_configured() && !depth_test) {
            depth_test = true;
            GL::enable(DEPTH_TEST);
        }
    } else if (cap == CULL_FACE) {
        if (!cull_face) {
            cull_face = true;
            GL::enable(CULL_FACE);
        }
    }
}

void RenderState::disable(int cap) {
    if (cap == DEPTH_TEST) {
        if (depth_configured() && depth_test) {
            depth_test = false;
            GL::disable(DEPTH_TEST);
        }
    } else if (cap == CULL_FACE) {
        if (cull_face) {
            cull_face = false;
            GL::disable(CULL_FACE);
        }
    }
}

void RenderState::depth_function(int f) {
    if (f == depth_func) return;
    GL::depthFunc(f);
    depth_func = f;
}

void RenderState::viewport(double x, double y, double w, double h) {
    if (x == _viewport.x && y == _viewport.y && w == _viewport.w && h == _viewport.h) return;
    _viewport.set_x(x);
    _viewport.set_y(y);
    _viewport.set_w(w);
    _viewport.set_h(h);
    const double target_h = renderer && renderer->target_size ? renderer->target_size->y : 0;
    const double flipped_y = target_h - (y + h);
    GL::viewport(base::to_int(x), base::to_int(flipped_y), base::to_int(w), base::to_int(h));
}

void RenderState::bindFramebuffer(const GLFramebuffer& fbo) {
    if (fbo == _current_fbo) return;
    GLFramebuffer bound = fbo ? fbo : (renderer ? renderer->default_fbo : nullptr);
    GL::bindFramebuffer(FRAMEBUFFER, bound);
    _current_fbo = bound;
}

void RenderState::bindRenderbuffer(const GLRenderbuffer& rbo) {
    if (rbo == _current_rbo) return;
    GLRenderbuffer bound = rbo ? rbo : (renderer ? renderer->default_rbo : nullptr);
    GL::bindRenderbuffer(RENDERBUFFER, bound);
    _current_rbo = bound;
}

void RenderState::useProgram(const GLProgram& p) {
    if (p == _used_program) return;
    _used_program = p;
    GL::useProgram(p);
}

void RenderState::activeTexture(int unit) {
    if (unit == _active_texture) return;
    GL::activeTexture(unit);
    _active_texture = unit;
}

void RenderState::bindTexture(int target, const GLTexture& t) {
    if (target == TEXTURE_CUBE_MAP)
        bindTextureCube(t);
    else if (target == TEXTURE_2D)
        bindTexture2D(t);
}

void RenderState::bindTexture2D(const GLTexture& t) {
    if (t == bound_texture_2D) return;
    bound_texture_2D = t;
    GL::bindTexture(TEXTURE_2D, t);
}

void RenderState::bindTextureCube(const GLTexture& t) {
    if (t == bound_texture_cube) return;
    bound_texture_cube = t;
    GL::bindTexture(TEXTURE_CUBE_MAP, t);
}

void RenderState::lineWidth(double w) {
    if (w == _last_line_width) return;
    _last_line_width = w;
    GL::lineWidth(w);
}

void RenderState::depthMask(bool on) {
    if (on == _last_depth_mask) return;
    _last_depth_mask = on;
    GL::depthMask(on);
}

}  // namespace prism
