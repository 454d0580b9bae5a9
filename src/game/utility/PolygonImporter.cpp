#include "game/utility/PolygonImporter.h"

#include <stdexcept>

#include "base/Json.h"
#include "game/ParcelManager.h"
#include "prism/Color.h"
#include "prism/geometry/Geometry.h"
#include "prism/geometry/Vertex.h"
#include "zoro/resource/TextResource.h"

namespace game::utility {

namespace {
double coordinate(const base::Dynamic& point, const char* name) {
    const base::Dynamic v = point.get(name);
    return v.is_number() ? v.as_float() : 0;
}
}  // namespace

void PolygonImporter::addPoint(prism::geometry::Geometry& geometry, double x, double y) {
    geometry.add(std::make_shared<prism::geometry::Vertex>(std::make_shared<prism::Vector>(x, y, 0),
                                                           std::make_shared<prism::Color>(1, 0, 0, 1)));
}

void PolygonImporter::loadToGeometry(prism::geometry::Geometry& geometry, const std::string& id,
                                     const prism::Vector& scale) {
    const auto resource = ParcelManager::findText(id);
    const auto text = resource ? resource->text() : std::nullopt;
    if (!text) throw std::runtime_error("PolygonImporter: the polygon " + id + " is not loaded");
    const base::Dynamic points = base::json::parse(*text);
    if (!points.is_array()) throw std::runtime_error("PolygonImporter: the polygon " + id + " is not a list of points");
    for (const base::Dynamic& point : points.as_array())
        addPoint(geometry, coordinate(point, "x") * scale.x, coordinate(point, "y") * scale.y);
}

void PolygonImporter::polygonsToGeometry(prism::geometry::Geometry& geometry, const std::vector<prism::Vector>& points,
                                         const prism::Vector& scale) {
    for (const prism::Vector& p : points) addPoint(geometry, p.x * scale.x, p.y * scale.y);
}

void PolygonImporter::createRectanglePolygon(prism::geometry::Geometry& geometry, double x, double y, double w,
                                             double h) {
    addPoint(geometry, x, y);
    addPoint(geometry, x + w, y);
    addPoint(geometry, x + w, y + h);
    addPoint(geometry, x, y + h);
}

}  // namespace game::utility
