#include "prism/RenderTexture.h"

#include <stdexcept>

#include "base/Numbers.h"
#include "kiln/gl/GL_FFI.h"
#include "prism/RenderState.h"
#include "prism/Renderer.h"
#include "prism/utils/Rendering.h"
#include "zoro_support/Resources.h"

namespace prism {

using GL = kiln::modules::opengl::native::GL_FFI;
using base::Dynamic;

namespace {

Dynamic with_type(Dynamic options) {
    if (!options.is_map()) options = Dynamic::map();
    options.set("resource_type", 5);
    return options;
}

int size_of_option(const Dynamic& v) { return v.is_number() ? base::to_int(v.as_float()) : 0; }

std::string status_text(int status) {
    switch (status) {
        case GL::FRAMEBUFFER_INCOMPLETE_ATTACHMENT: return "FRAMEBUFFER_INCOMPLETE_ATTACHMENT";
        case GL::FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT: return "FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT";
        case GL::FRAMEBUFFER_INCOMPLETE_DIMENSIONS: return "FRAMEBUFFER_INCOMPLETE_DIMENSIONS";
        case GL::FRAMEBUFFER_UNSUPPORTED: return "FRAMEBUFFER_UNSUPPORTED";
        default: return std::to_string(status);
    }
}

}  // namespace

const base::Reflection& RenderTexture::static_reflection() {
    static const base::Reflection r("RenderTexture", &Texture::static_reflection());
    return r;
}

RenderTexture::RenderTexture(Dynamic options) : Texture(with_type(options)) {
    if (!options.is_map()) options = Dynamic::map();
    const auto& r = prism::Shared::renderer;
    if (options.get("width").is_nothing()) options.set("width", r ? r->screen_w() : 0.0);
    if (options.get("height").is_nothing()) options.set("height", r ? r->screen_h() : 0.0);
    width_actual = width = size_of_option(options.get("width"));
    height_actual = height = size_of_option(options.get("height"));
    submit(nullptr);
    GL::texParameteri(type, MIN_FILTER, filter_min);
    GL::texParameteri(type, MAG_FILTER, filter_mag);
    GL::texParameteri(type, WRAP_S, clamp_s);
    GL::texParameteri(type, WRAP_T, clamp_t);
    fbo = GL::createFramebuffer();
    bindBuffer();
    renderbuffer = GL::createRenderbuffer();
    bindRenderBuffer();
    GL::renderbufferStorage(GL::RENDERBUFFER, GL::DEPTH_COMPONENT16, width, height);
    GL::framebufferTexture2D(GL::FRAMEBUFFER, GL::COLOR_ATTACHMENT0, TEXTURE_2D, texture, 0);
    GL::framebufferRenderbuffer(GL::FRAMEBUFFER, GL::DEPTH_ATTACHMENT, GL::RENDERBUFFER, renderbuffer);
    const int status = GL::checkFramebufferStatus(GL::FRAMEBUFFER);
    if (status != GL::FRAMEBUFFER_COMPLETE) {
        // Back to the defaults before reporting, so later drawing goes to the window.
        unbindBuffer();
        unbindRenderBuffer();
        throw std::runtime_error("Incomplete framebuffer: " + status_text(status));
    }
    unbindBuffer();
    unbindRenderBuffer();
}

void RenderTexture::construct() {
    Texture::construct();
    if (auto cache = system.lock()) cache->add(self());
}

void RenderTexture::clear() {
    Texture::clear();
    if (fbo && !fbo->get_invalidated()) GL::deleteFramebuffer(fbo);
    if (renderbuffer && !renderbuffer->get_invalidated()) GL::deleteRenderbuffer(renderbuffer);
}

void RenderTexture::bindBuffer() {
    // Whatever is drawn while it is bound changes its content.
    changed();
    if (RenderState* s = utils::Rendering::state())
        s->bindFramebuffer(fbo);
    else
        GL::bindFramebuffer(GL::FRAMEBUFFER, fbo);
}

void RenderTexture::unbindBuffer(const GLFramebuffer& other) {
    if (RenderState* s = utils::Rendering::state())
        s->bindFramebuffer(other);
    else
        GL::bindFramebuffer(GL::FRAMEBUFFER, other);
}

void RenderTexture::bindRenderBuffer() {
    if (RenderState* s = utils::Rendering::state())
        s->bindRenderbuffer(renderbuffer);
    else
        GL::bindRenderbuffer(GL::RENDERBUFFER, renderbuffer);
}

void RenderTexture::unbindRenderBuffer(const GLRenderbuffer& other) {
    if (RenderState* s = utils::Rendering::state())
        s->bindRenderbuffer(other);
    else
        GL::bindRenderbuffer(GL::RENDERBUFFER, other);
}

}  // namespace prism
