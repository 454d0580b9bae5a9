#include "prism/geometry/GeometryState.h"

#include <cmath>

#include "kiln/gl/GL_FFI.h"
#include "prism/Rectangle.h"
#include "prism/Shader.h"
#include "prism/Texture.h"

namespace prism::geometry {

using GL = kiln::modules::opengl::native::GL_FFI;

const base::Reflection& GeometryState::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("GeometryState", &base::Object::static_reflection());
        r.field("dirty", &GeometryState::dirty)
            .field("primitive_type", &GeometryState::primitive_type)
            .field("depth", &GeometryState::depth)
            .field("group", &GeometryState::group)
            .field("clip", &GeometryState::clip)
            .field("log", &GeometryState::log);
        return r;
    }();
    return r;
}

const base::Reflection& GeometryKey::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("GeometryKey", &base::Object::static_reflection());
        r.field("timestamp", &GeometryKey::timestamp)
            .field("sequence", &GeometryKey::sequence)
            .field("uuid", &GeometryKey::uuid)
            .field("primitive_type", &GeometryKey::primitive_type)
            .field("group", &GeometryKey::group)
            .field("depth", &GeometryKey::depth)
            .field("clip", &GeometryKey::clip);
        return r;
    }();
    return r;
}

std::uint64_t GeometryKey::next_stamp() {
    static std::uint64_t counter = 0;
    return ++counter;
}

GeometryState::GeometryState() { reset(); }

GeometryState::GeometryState(NoClipRect) { reset(false); }

void GeometryState::reset() { reset(true); }

void GeometryState::reset(bool make_clip_rect) {
    log = false;
    set_clip(false);
    if (clip_rect)
        clip_rect->set(0, 0, 0, 0);
    else if (make_clip_rect)
        set_clip_rect(std::make_shared<Rectangle>());
    set_texture(nullptr);
    set_shader(nullptr);
    set_group(0);
    set_depth(0);
    set_primitive_type(GL::POINTS);
    dirty = false;
}

int GeometryState::set_primitive_type(int v) {
    dirty = true;
    return primitive_type = v;
}
const std::shared_ptr<Texture>& GeometryState::set_texture(std::shared_ptr<Texture> v) {
    dirty = true;
    return texture = std::move(v);
}
const std::shared_ptr<Shader>& GeometryState::set_shader(std::shared_ptr<Shader> v) {
    dirty = true;
    return shader = std::move(v);
}
double GeometryState::set_depth(double v) { return depth = v; }
int GeometryState::set_group(int v) {
    dirty = true;
    return group = v;
}
bool GeometryState::set_clip(bool v) {
    dirty = true;
    return clip = v;
}
const std::shared_ptr<Rectangle>& GeometryState::set_clip_rect(std::shared_ptr<Rectangle> v) {
    dirty = true;
    return clip_rect = std::move(v);
}

void GeometryState::clone_onto(GeometryState& other) const {
    other.dirty = dirty;
    // The batch state's copy runs once a geometry a frame: a texture or
    // shader it already holds is not taken again (each take is a counted
    // hold). The setters below raise `dirty` on the copy all the same.
    if (other.texture != texture) other.set_texture(texture);
    if (other.shader != shader) other.set_shader(shader);
    other.set_group(group);
    other.set_depth(depth);
    other.set_primitive_type(primitive_type);
    other.set_clip(clip);
    if (other.clip_rect && clip_rect) other.clip_rect->copy_from(*clip_rect);
}

void GeometryState::update(const GeometryState& other) {
    if (depth != other.depth || std::isnan(depth) || std::isnan(other.depth)) set_depth(other.depth);
    if (group != other.group) set_group(other.group);
    if (texture != other.texture) set_texture(other.texture);
    if (shader != other.shader) set_shader(other.shader);
    if (primitive_type != other.primitive_type) set_primitive_type(other.primitive_type);
    if (clip != other.clip) set_clip(other.clip);
    if (clip_rect && other.clip_rect && !clip_rect->equal(other.clip_rect.get()))
        clip_rect->set(other.clip_rect->x, other.clip_rect->y, other.clip_rect->w, other.clip_rect->h);
}

}  // namespace prism::geometry
