#pragma once
// Many separate quads in one geometry, sharing one render state, one sort
// position and one run of the batcher (nine-slice panels are one pack). Each
// quad has an id handed out by `quad_add` and is moved, resized, recoloured,
// re-textured, flipped, hidden and removed on its own; its six vertices keep
// the quad layout with the quad's offset in their positions.
//
// A hidden quad's vertices are out of the geometry and kept in its record;
// showing appends them at the end. A quad added with "visible" false starts
// hidden. Operations on an id without a quad do nothing.
//
// Make it with `Geometry::create<QuadPackGeometry>(options)`.

#include <array>
#include <memory>
#include <unordered_map>

#include "prism/Rectangle.h"
#include "prism/geometry/Geometry.h"

namespace prism::geometry {

struct PackedQuad {
    int uid = 0;
    std::array<std::shared_ptr<Vertex>, 6> verts;
    bool flipx = false;
    bool flipy = false;
    bool visible = true;
    Rectangle _uv_cache{0, 0, 1, 1};
};

class QuadPackGeometry final : public Geometry {
    BASE_REFLECTED(QuadPackGeometry)
public:
    std::unordered_map<int, PackedQuad> quads;

    // Removes every quad; vertices added by other means stay.
    void clear();
    // Options: x, y, w, h, color, visible (true), flipx, flipy (false), uv
    // (a pixel rectangle); the defaults are written back into the record.
    int quad_add(base::Dynamic options);
    void quad_remove(int id);
    void quad_visible(int id, bool visible);
    void quad_resize(int id, const Rectangle& rect);
    // Moves the quad so that its first vertex lands on pos.
    void quad_pos(int id, const Vector& pos);
    void quad_color(int id, const std::shared_ptr<Color>& color);
    void quad_alpha(int id, double alpha);
    void quad_uv_space(int id, const Rectangle& uv);
    void quad_uv(int id, const Rectangle& pixels);
    void quad_flipx(int id, bool flip);
    void quad_flipy(int id, bool flip);

    PackedQuad* quad(int id);

protected:
    friend class Geometry;
    void construct(const base::Dynamic& options) override;
};

}  // namespace prism::geometry
