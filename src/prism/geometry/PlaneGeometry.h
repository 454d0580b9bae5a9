#pragma once
// The quad laid into the x/z plane for views in depth: w along x, h along z,
// at the height y. Its triangles wind the other way round from the quad's;
// every corner carries the texture coordinate the quad gives the same corner.
//
// Make it with `Geometry::create<PlaneGeometry>(options)`.

#include "prism/Rectangle.h"
#include "prism/geometry/Geometry.h"

namespace prism::geometry {

class PlaneGeometry final : public Geometry {
    BASE_REFLECTED(PlaneGeometry)
public:
    bool flipx = false;
    bool flipy = false;
    Rectangle _uv_cache{0, 0, 1, 1};
    bool is_set = false;

    void uv(const Rectangle& pixels);
    void uv_space(const Rectangle& uv);
    // The rectangle's x and y are the plane's x and z.
    void set(const Rectangle& quad, double y);
    bool set_flipx(bool flip);
    bool set_flipy(bool flip);

protected:
    friend class Geometry;
    void construct(const base::Dynamic& options) override;
};

}  // namespace prism::geometry
