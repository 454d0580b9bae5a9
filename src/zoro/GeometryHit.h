#pragma once
// Hit-testing a point against a renderer geometry: the engine's sprites, the
// UI's shaped buttons and the game's drop targets ask it whether the pointer
// is over a shape.

namespace prism {
class Vector;
}
namespace prism::geometry {
class Geometry;
}

namespace zoro {

// Whether the point (world coordinates, no camera applied) lies inside the
// closed polygon through the geometry's vertex positions in vertex order,
// each carried through the world matrix of the geometry's transform (as
// they are when it has none), by the even-odd rule.
bool point_in_geometry(const prism::Vector& point, const prism::geometry::Geometry& geometry);

}  // namespace zoro
