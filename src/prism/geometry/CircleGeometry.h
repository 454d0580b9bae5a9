#pragma once
// Segmented ellipses. The circle is a filled ellipse or sector drawn as a fan
// of triangles (angle 0 at the top of the screen, growing clockwise); the ring
// is the outline as line segments (angle 0 towards positive x); the arc is the
// ring left open. The centre is the local origin; "x" and "y" are the
// transform's position.
//
// Options: x, y, r (32), rx, ry, start_angle, end_angle (degrees; 0 and 360
// written back when absent), steps (segments for a full turn; the smooth-circle
// count written back when absent), smooth, visible, and the base options.
//
// The constructor runs the virtual `set`, so the three are made two-phase:
// `Geometry::create<CircleGeometry>(options)` (or Ring, Arc).

#include <optional>

#include "prism/geometry/Geometry.h"

namespace prism::geometry {

class CircleGeometry : public Geometry {
    BASE_REFLECTED(CircleGeometry)
public:
    // Adds the shape's vertices (existing ones stay) and moves the transform.
    virtual void set(double x, double y, double rx, double ry, int steps, std::optional<double> start_angle = {},
                     std::optional<double> end_angle = {});

protected:
    friend class Geometry;
    void construct(const base::Dynamic& options) override;
};

class RingGeometry : public CircleGeometry {
    BASE_REFLECTED(RingGeometry)
public:
    // `steps` segments over the range, whatever its size; none below one step.
    void set(double x, double y, double rx, double ry, int steps, std::optional<double> start_angle = {},
             std::optional<double> end_angle = {}) override;

protected:
    friend class Geometry;
    void construct(const base::Dynamic& options) override;
};

// The ring without its closing segment: steps - 1 segments from start_angle.
class ArcGeometry : public RingGeometry {
    BASE_REFLECTED(ArcGeometry)
protected:
    friend class Geometry;
    void construct(const base::Dynamic& options) override;
};

}  // namespace prism::geometry
