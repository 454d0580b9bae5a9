#pragma once
// One line segment between two points, with a colour at each end, drawn as
// primitive type 1 (lines). The end points are local to the geometry; each
// vertex holds a copy of its point, so later changes to the given vector do
// not move the line.
//
// Options: p0, p1 (vectors; absent: zero), color (white), color0 and color1
// (the "color" value), immediate, and the base options; the colour defaults
// are written back into the record.
//
// Make it with `Geometry::create<LineGeometry>(options)`.

#include <memory>

#include "prism/geometry/Geometry.h"

namespace prism::geometry {

class LineGeometry final : public Geometry {
    BASE_REFLECTED(LineGeometry)
public:
    std::shared_ptr<Vector> p0;
    std::shared_ptr<Vector> p1;

    std::shared_ptr<Vector> set_p0(std::shared_ptr<Vector> p);
    std::shared_ptr<Vector> set_p1(std::shared_ptr<Vector> p);
    // Rebuilds both vertices from p0, p1, color0, color1 and immediate.
    void set(const base::Dynamic& options);

protected:
    friend class Geometry;
    void construct(const base::Dynamic& options) override;
};

}  // namespace prism::geometry
