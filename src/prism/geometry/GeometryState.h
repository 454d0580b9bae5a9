#pragma once
// The render state of a geometry (primitive type, texture, shader, depth,
// group, clip flag and clip rectangle) with a dirty flag its setters raise, and
// the sort key under which a batcher keeps a geometry.

#include <cstdint>
#include <memory>
#include <string>

#include "base/Object.h"

namespace prism {
class Rectangle;
class Shader;
class Texture;
}  // namespace prism

namespace prism::geometry {

class GeometryState final : public base::Object {
    BASE_REFLECTED(GeometryState)
public:
    GeometryState();
    // A state whose clip rectangle is none from the start: a geometry's,
    // whose construction sets it to none at once (a rectangle made only to be
    // thrown away is not made).
    struct NoClipRect {};
    explicit GeometryState(NoClipRect);

    // Raised by every setter but `set_depth`, also for an unchanged value.
    bool dirty = false;
    int primitive_type = 0;
    std::shared_ptr<Shader> shader;
    std::shared_ptr<Texture> texture;
    double depth = 0;
    int group = 0;
    bool clip = false;
    std::shared_ptr<Rectangle> clip_rect;
    bool log = false;

    int set_primitive_type(int v);
    const std::shared_ptr<Texture>& set_texture(std::shared_ptr<Texture> v);
    const std::shared_ptr<Shader>& set_shader(std::shared_ptr<Shader> v);
    double set_depth(double v);
    int set_group(int v);
    bool set_clip(bool v);
    const std::shared_ptr<Rectangle>& set_clip_rect(std::shared_ptr<Rectangle> v);

    void clean() { dirty = false; }
    // Back to the values of a new state (clean, defaults); a rectangle held
    // is kept as the object and zeroed.
    void reset();
    // Makes `other` a copy of this state; `other` keeps its own rectangle
    // object. Both must hold a rectangle.
    void clone_onto(GeometryState& other) const;
    // Takes the other's values where they differ; a change of depth or of
    // the rectangle's values does not raise `dirty`.
    void update(const GeometryState& other);
    void str() const {}

private:
    void reset(bool make_clip_rect);
};

// A snapshot of the sort-relevant state plus identity. Rewritten in place by
// its geometry, only while no tree holds it.
class GeometryKey : public base::Object {
    BASE_REFLECTED(GeometryKey)
public:
    double timestamp = 0;
    int sequence = 0;
    std::string uuid;
    int primitive_type = 0;
    std::shared_ptr<Texture> texture;
    std::shared_ptr<Shader> shader;
    int group = 0;
    double depth = 0;
    bool clip = false;
    // A process-wide number renewed with `timestamp`: keys that tie in every
    // test of the order (timestamps included) are told apart by it, so the
    // tree always finds each key it holds.
    std::uint64_t stamp = 0;
    static std::uint64_t next_stamp();
};

}  // namespace prism::geometry
