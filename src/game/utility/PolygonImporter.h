#pragma once
// Outline polygons for hit tests: point lists stored as text assets (a JSON
// array of {x, y}), lists built in code, or a rectangle, appended as vertices
// of a geometry the caller made (a line loop). Each vertex is opaque red.

#include <memory>
#include <string>
#include <vector>

#include "base/Dynamic.h"
#include "prism/Vector.h"

namespace prism::geometry {
class Geometry;
}

namespace game::utility {

class PolygonImporter {
public:
    PolygonImporter() = delete;

    // The points of the text asset `id`, each scaled by `scale`. An asset that
    // is not loaded, or that readPoints refuses, fails with a
    // std::runtime_error naming it.
    static void loadToGeometry(prism::geometry::Geometry& geometry, const std::string& id, const prism::Vector& scale);
    // The points of a polygon file's text, or of its parsed JSON; a missing or
    // null x or y reads as 0. Text that is no JSON, or JSON that is no list of
    // records whose x and y are numbers, fails with a std::runtime_error
    // naming `id` (and, for text that is no JSON, the parser's line).
    static std::vector<prism::Vector> readPoints(const std::string& id, const std::string& text);
    static std::vector<prism::Vector> readPoints(const std::string& id, const base::Dynamic& json);
    static void polygonsToGeometry(prism::geometry::Geometry& geometry, const std::vector<prism::Vector>& points,
                                   const prism::Vector& scale);
    // Clockwise on screen from the top-left corner; sizes are not checked.
    static void createRectanglePolygon(prism::geometry::Geometry& geometry, double x, double y, double w, double h);

    // The vertex every reader appends: (x, y, 0) in opaque red.
    static void addPoint(prism::geometry::Geometry& geometry, double x, double y);
};

}  // namespace game::utility
