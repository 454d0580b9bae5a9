#pragma once
// The outline of an axis-aligned rectangle as four line segments (top, right,
// bottom, left: clockwise on a screen whose y grows downwards). The
// rectangle's x and y are the transform's position.
//
// Options: x, y, w, h (absent: 0) or rect (replaces all four), color (white),
// visible (true), immediate (false), and the base options.
//
// Make it with `Geometry::create<RectangleGeometry>(options)`.

#include "prism/geometry/Geometry.h"

namespace prism::geometry {

class RectangleGeometry final : public Geometry {
    BASE_REFLECTED(RectangleGeometry)
public:
    // Replaces the eight vertices, colour, visibility, immediacy and position.
    void set(const base::Dynamic& options);

protected:
    friend class Geometry;
    void construct(const base::Dynamic& options) override;
};

}  // namespace prism::geometry
