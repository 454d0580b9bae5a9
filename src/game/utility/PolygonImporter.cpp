/*
 * Turns lists of points into vertices appended to a geometry the caller supplies. A stored polygon
 * passes from its text through the two readPoints overloads, which parse and check it, and is then
 * scaled; lists and rectangles made in code skip the reading. Every path ends in addPoint, so
 * vertices keep the order of the points. Vertices already in the geometry stay, and new ones
 * follow them.
 */
#include "game/utility/PolygonImporter.h"

#include <cmath>
#include <stdexcept>

#include "base/Json.h"
#include "game/ParcelManager.h"
#include "prism/Color.h"
#include "prism/geometry/Geometry.h"
#include "prism/geometry/Vertex.h"
#include "zoro_support/resource/TextResource.h"

namespace game::utility {

void PolygonImporter::addPoint(prism::geometry::Geometry& geometry, double x, double y) {
    // Each vertex gets its own position and colour objects, so changing one vertex leaves the
    // others alone.
    geometry.add(std::make_shared<prism::geometry::Vertex>(std::make_shared<prism::Vector>(x, y, 0),
                                                           std::make_shared<prism::Color>(1, 0, 0, 1)));
}

void PolygonImporter::loadToGeometry(prism::geometry::Geometry& geometry, const std::string& id,
                                     const prism::Vector& scale) {
    const auto resource = ParcelManager::findText(id);
    // An asset that is not found and one that has no text end in the same error.
    const auto text = resource ? resource->text() : std::nullopt;
    if (!text) throw std::runtime_error("PolygonImporter: the polygon " + id + " is not loaded");
    // All points are read and checked before the first is added, so a refused file leaves the
    // geometry unchanged. A point (10, 20) with scale (2, 0.5) is added as (20, 10).
    for (const prism::Vector& p : readPoints(id, *text)) addPoint(geometry, p.x * scale.x, p.y * scale.y);
}

std::vector<prism::Vector> PolygonImporter::readPoints(const std::string& id, const std::string& text) {
    base::Dynamic json;
    try {
        json = base::json::parse(text);
    } catch (const std::exception& e) {
        throw std::runtime_error("PolygonImporter: the polygon " + id + " does not read as JSON: " + e.what());
    }
    // This call stands outside the try block, so errors about the points are not reported as JSON
    // syntax errors.
    return readPoints(id, json);
}

std::vector<prism::Vector> PolygonImporter::readPoints(const std::string& id, const base::Dynamic& json) {
    // An empty list is accepted and gives no points.
    if (!json.is_array()) throw std::runtime_error("PolygonImporter: the polygon " + id + " is not a list of points");
    std::vector<prism::Vector> points;
    // A coordinate left out (or null) is 0; one that is there must be a number.
    const auto coordinate = [&id](const base::Dynamic& point, const char* name, std::size_t index) {
        const base::Dynamic v = point.get(name);
        if (v.is_nothing()) return 0.0;
        // Infinities and NaN are refused along with values that are not numbers. Points are
        // counted from 1 in the message, so index 0 is reported as point 1.
        if (!v.is_number() || !std::isfinite(v.as_float()))
            throw std::runtime_error("PolygonImporter: the polygon " + id + ": point " + std::to_string(index + 1) +
                                     " has an " + name + " that is no number: " + v.to_string());
        return v.as_float();
    };
    for (std::size_t i = 0; i < json.size(); ++i) {
        const base::Dynamic point = json.at(i);
        if (!point.is_map())
            throw std::runtime_error("PolygonImporter: the polygon " + id + ": point " + std::to_string(i + 1) +
                                     " is not a record {\"x\", \"y\"}");
        points.emplace_back(coordinate(point, "x", i), coordinate(point, "y", i));
    }
    return points;
}

void PolygonImporter::polygonsToGeometry(prism::geometry::Geometry& geometry, const std::vector<prism::Vector>& points,
                                         const prism::Vector& scale) {
    for (const prism::Vector& p : points) addPoint(geometry, p.x * scale.x, p.y * scale.y);
}

void PolygonImporter::createRectanglePolygon(prism::geometry::Geometry& geometry, double x, double y, double w,
                                             double h) {
    // For x 10, y 20, w 30 and h 40 the corners are (10, 20), (40, 20), (40, 60) and (10, 60). The
    // first is not repeated, as the line loop closes itself. A single negative size reverses the
    // direction.
    addPoint(geometry, x, y);
    addPoint(geometry, x + w, y);
    addPoint(geometry, x + w, y + h);
    addPoint(geometry, x, y + h);
}

}  // namespace game::utility
