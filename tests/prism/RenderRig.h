/*
 * Lets a test drive the real renderer and compare the GL calls it makes as text. Constructing a
 * RenderRig installs hooks on the fake, then builds and initialises the renderer and empties the
 * call log, so a test sees just the calls it causes itself. take() hands back the GL calls logged
 * since the log was last emptied and empties it again, while triangles() supplies small geometry
 * to draw. The rig writes process-wide state in Zoro, Ray and RenderState and resets it when
 * destroyed, so two rigs must not be alive at once.
 */
#pragma once
// A renderer over the recording GL fake: a 960 by 640 window, GL names handed
// out in sequence, every shader compiling and linking, uniform locations by
// name, and complete framebuffers. `Zoro::renderer` is the rig's renderer for
// its lifetime.

#include <GL/glew.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kiln/fakes/gl/GLFake.h"
#include "prism/Batcher.h"
#include "prism/Camera.h"
#include "prism/Ray.h"
#include "prism/RenderState.h"
#include "prism/Renderer.h"
#include "prism/Shader.h"
#include "prism/Texture.h"
#include "prism/geometry/Geometry.h"
#include "zoro/Zoro.h"

namespace prism_test {

using Strings = std::vector<std::string>;

struct RenderRig {
    glfake::FakeGL fake;
    std::shared_ptr<prism::Renderer> renderer;
    GLuint next_name = 100;
    // A name that is not in this map gets location -1, which is GL's own answer for an unknown
    // uniform. Tests add names here before they build a shader.
    std::map<std::string, GLint> locations = {{"projectionMatrix", 7}, {"modelViewMatrix", 8}, {"tex0", 9}};

    explicit RenderRig(bool init = true) {
        auto& h = fake.rec().hooks;
        auto names = [this](GLsizei n, GLuint* out) {
            for (GLsizei i = 0; i < n; ++i) out[i] = next_name++;
        };
        h.GenBuffers = names;
        h.GenTextures = names;
        h.GenFramebuffers = names;
        h.GenRenderbuffers = names;
        h.CreateShader = [this](GLenum) { return next_name++; };
        h.CreateProgram = [this] { return next_name++; };
        // Any other query answers 0, so an info log length reads as 0 unless a test replaces the
        // hook.
        h.GetShaderiv = [](GLuint, GLenum pname, GLint* v) { *v = pname == GL_COMPILE_STATUS ? 1 : 0; };
        h.GetProgramiv = [](GLuint, GLenum pname, GLint* v) { *v = pname == GL_LINK_STATUS ? 1 : 0; };
        h.GetUniformLocation = [this](GLuint, const GLchar* name) {
            auto it = locations.find(name);
            return it == locations.end() ? -1 : it->second;
        };
        h.CheckFramebufferStatus = [](GLenum) { return static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE); };
        // The texture records are static and outlive a rig. Handles left by an earlier test could
        // otherwise suppress binds in this one.
        prism::RenderState::reset_texture_records();
        prism::Ray::set_screen_size_source([] { return std::pair<int, int>(960, 640); });
        renderer = std::make_shared<prism::Renderer>(nullptr, base::Dynamic());
        zoro::Zoro::renderer = renderer;
        if (init) {
            renderer->init();
            renderer->target_size->set_xy(960, 640);
        }
        calls().clear();
    }
    ~RenderRig() {
        zoro::Zoro::renderer.reset();
        prism::Ray::set_screen_size_source({});
        prism::Camera::set_capability_switch({});
        prism::RenderState::reset_texture_records();
    }

    Strings& calls() { return fake.rec().calls; }
    Strings take() {
        Strings out = fake.rec().gl_calls();
        calls().clear();
        return out;
    }
    // Only the calls whose text starts with one of the prefixes.
    Strings take(const Strings& prefixes) {
        Strings out;
        // take() empties the whole log, so calls that match no prefix are gone for later takes as
        // well.
        for (const std::string& c : take())
            for (const std::string& p : prefixes)
                if (c.rfind(p, 0) == 0) {
                    out.push_back(c);
                    // Stops a call that matches two prefixes from being listed twice.
                    break;
                }
        return out;
    }
};

// A triangle geometry of `n` vertices with the given options.
inline prism::geometry::GeometryPtr triangles(base::Dynamic options = base::Dynamic::map(), int n = 3) {
    if (!options.has("primitive_type")) options.set("primitive_type", 4);
    auto g = prism::geometry::Geometry::create(options);
    // Vertex i stands at (i, 2i), so three vertices lie at (0, 0), (1, 2) and (2, 4).
    for (int i = 0; i < n; ++i)
        g->add(std::make_shared<prism::geometry::Vertex>(std::make_shared<prism::Vector>(i, i * 2, 0, 0)));
    return g;
}

}  // namespace prism_test
