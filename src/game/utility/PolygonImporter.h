#pragma once
// Outline polygons for hit tests: point lists stored as text assets (a JSON
// array of {x, y}), lists built in code, or a rectangle, appended as vertices
// of a geometry the caller made (a line loop). Each vertex is opaque red.

#include <memory>
#include <string>
#include <vector>

#include "prism/Vector.h"

namespace prism::geometry {
class Geometry;
}

namespace game::utility {

class PolygonImporter {
public:
    PolygonImporter() = delete;

    // The points of the text asset `id`, each scaled by `scale`. A missing or
    // null x or y reads as 0. An asset that is not loaded, or whose text is not
    // a JSON array, fails with a std::runtime_error naming it.
    static void loadToGeometry(prism::geometry::Geometry& geometry, const std::string& id, const prism::Vector& scale);
    static void polygonsToGeometry(prism::geometry::Geometry& geometry, const std::vector<prism::Vector>& points,
                                   const prism::Vector& scale);
    // Clockwise on screen from the top-left corner; sizes are not checked.
    static void createRectanglePolygon(prism::geometry::Geometry& geometry, double x, double y, double w, double h);

    // The vertex every reader appends: (x, y, 0) in opaque red.
    static void addPoint(prism::geometry::Geometry& geometry, double x, double y);
};

}  // namespace game::utility
