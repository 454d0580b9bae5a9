#pragma once
// Follows the render state along one batch of a batcher: tells the batcher
// where a run of equal state ends, and makes the GL state match the geometry
// about to be written (texture, shader and uniforms, group callbacks, scissor
// clipping), applying only what changed since it last applied it.

#include <memory>
#include <optional>
#include <string>

#include "base/Object.h"
#include "prism/geometry/GeometryState.h"

namespace prism {

class Batcher;
class Rectangle;
class Shader;

namespace geometry {
class Geometry;
}

class BatchState final : public base::Object {
    BASE_REFLECTED(BatchState)
public:
    static constexpr int SCISSOR_TEST = 0x0C11;

    explicit BatchState(Batcher* batcher);
    // Back to the state of a new batch state of the same batcher, so that
    // one object serves batch after batch.
    void reset();

    Batcher* batcher = nullptr;  // not owned: the batch state lives inside one batch of it
    geometry::GeometryState geom_state;
    geometry::GeometryState last_geom_state;
    std::optional<std::string> last_texture_id;
    int last_group = -1;
    bool is_clipping = false;
    std::shared_ptr<Rectangle> clip_rect;
    std::shared_ptr<Rectangle> last_clip_rect;

    // True when the pending run must end before this geometry.
    bool update(const geometry::Geometry& g);
    void activate(Batcher& b);
    void deactivate(Batcher& b);
    std::shared_ptr<Shader> active_shader() const;
    void str() const {}
};

}  // namespace prism
