/*
 * Tracks what the geometry of a batch needs from GL and applies the differences. For each geometry
 * the batcher calls update(), draws the pending vertices if that returned true, and then calls
 * activate(). The order matters: pending vertices must be drawn while GL still holds the state
 * they were written for. deactivate() closes the batch.
 */
#include "prism/BatchState.h"

#include "base/Numbers.h"
#include "kiln/gl/GL_FFI.h"
#include "prism/Batcher.h"
#include "prism/Camera.h"
#include "prism/Rectangle.h"
#include "prism/RenderState.h"
#include "prism/Renderer.h"
#include "prism/Shader.h"
#include "prism/Texture.h"
#include "prism/geometry/Geometry.h"
#include "prism/utils/Rendering.h"

namespace prism {

using GL = kiln::modules::opengl::native::GL_FFI;

const base::Reflection& BatchState::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("BatchState", &base::Object::static_reflection());
        r.field("last_group", &BatchState::last_group).field("is_clipping", &BatchState::is_clipping);
        return r;
    }();
    return r;
}

BatchState::BatchState(Batcher* b) : batcher(b) {}

void BatchState::reset() {
    geom_state.reset();
    last_geom_state.reset();
    last_texture_id.reset();
    last_group = -1;
    is_clipping = false;
    clip_rect.reset();
    last_clip_rect.reset();
}

bool BatchState::update(const geometry::Geometry& g) {
    // Copied before the update, because the batcher draws the pending run with the previous
    // state's primitive type.
    geom_state.clone_onto(last_geom_state);
    geom_state.update(*g.state);
    if (geom_state.clip) {
        last_clip_rect = clip_rect;
        clip_rect = g.get_clip_rect();
    }
    if (geom_state.dirty) return true;
    // Only a clipped geometry's rectangle matters: unclipped geometry after a
    // clipped one still shares one run.
    return geom_state.clip && clip_rect != last_clip_rect;
}

// The geometry's own shader wins; otherwise the texture decides between the renderer's two
// defaults. Null without a renderer, and activate() then leaves the program alone.
std::shared_ptr<Shader> BatchState::active_shader() const {
    if (geom_state.shader) return geom_state.shader;
    Renderer* r = batcher ? batcher->renderer : nullptr;
    if (!r) return nullptr;
    return geom_state.texture ? r->shaders.textured.shader : r->shaders.plain.shader;
}

void BatchState::activate(Batcher& b) {
    if (geom_state.dirty) {
        RenderState* cache = utils::Rendering::state();
        const std::shared_ptr<Texture>& texture = geom_state.texture;
        if (!texture) {
            if (cache) cache->bindTexture2D(nullptr);
            last_texture_id.reset();
        } else if (!(last_texture_id && *last_texture_id == texture->id)) {
            last_texture_id = texture->id;
            if (texture->texture) texture->bind();
        }

        if (std::shared_ptr<Shader> shader = active_shader()) b.shader_activate(*shader);

        // The old group's post callbacks run before the new group's pre callbacks: going from 0 to
        // 2 runs post of 0, then pre of 2.
        if (geom_state.group != last_group) {
            b.run_group(last_group, false);
            b.run_group(geom_state.group, true);
            last_group = geom_state.group;
        }
    }

    if (geom_state.clip) {
        if (!is_clipping) {
            GL::enable(SCISSOR_TEST);
            is_clipping = true;
        }
        if (clip_rect && !clip_rect->equal(last_clip_rect.get())) {
            // GL measures the scissor box from the bottom edge, the rectangle from the top: with
            // height 640, y 100 and h 50, the box starts at 490.
            const double view_h = b.view && b.view->get_viewport() ? b.view->get_viewport()->h : 0;
            GL::scissor(base::to_int(clip_rect->x), base::to_int(view_h - (clip_rect->y + clip_rect->h)),
                        base::to_int(clip_rect->w), base::to_int(clip_rect->h));
        }
    } else if (is_clipping) {
        GL::disable(SCISSOR_TEST);
        is_clipping = false;
    }
    geom_state.clean();
}

void BatchState::deactivate(Batcher& b) {
    RenderState* cache = utils::Rendering::state();
    if (last_texture_id && cache) cache->bindTexture2D(nullptr);
    if (cache) cache->useProgram(nullptr);
    // The last group has no successor to trigger its post callbacks, so they run here.
    b.run_group(last_group, false);
    if (is_clipping) GL::disable(SCISSOR_TEST);
}

}  // namespace prism
