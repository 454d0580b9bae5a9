/*
 * Collects the points of a named body from a loaded JSON resource, and can put them into a new
 * geometry. The geometry loader gets its points from the vertex loader, so missing files, unknown
 * bodies and odd values behave alike in both.
 */
#include "game/importers/PhysicsEditorJsonImporter.h"

#include <stdexcept>

#include "game/ParcelManager.h"
#include "game/utility/PolygonImporter.h"
#include "prism/geometry/Geometry.h"
#include "zoro_support/resource/JSONResource.h"

namespace importers {

namespace {
// A bad value still fills its place as 0, so the x and y after it stay paired.
double number(const base::Dynamic& v) { return v.is_number() ? v.as_float() : 0; }
}  // namespace

std::vector<prism::Vector> PhysicsEditorJsonImporter::LoadVerticesFromJson(const std::string& id,
                                                                           const std::string& bodyName) {
    const auto resource = game::ParcelManager::findJson(id);
    if (!resource) throw std::runtime_error("PhysicsEditorJsonImporter: the body file " + id + " is not loaded");
    std::vector<prism::Vector> points;
    const base::Dynamic body = resource->json().get(bodyName);
    if (!body.is_array()) return points;
    for (const base::Dynamic& fixture : body.as_array()) {
        const base::Dynamic shape = fixture.get("shape");
        if (!shape.is_array()) continue;
        const auto& values = shape.as_array();
        // Testing j + 1 keeps both reads inside the array: five values give the pairs at 0 and 2,
        // and an empty array gives none.
        for (std::size_t j = 0; j + 1 < values.size(); j += 2)
            points.emplace_back(number(values[j]), number(values[j + 1]));
    }
    return points;
}

std::shared_ptr<prism::geometry::Geometry> PhysicsEditorJsonImporter::LoadGeometryFromJson(
    const std::string& id, const std::string& bodyName) {
    const auto points = LoadVerticesFromJson(id, bodyName);
    auto geometry = prism::geometry::Geometry::create(base::Dynamic::map({{"primitive_type", 2}, {"depth", 102}}));
    // A body without points yields a geometry to which nothing was added, not a null pointer.
    for (const prism::Vector& p : points) game::utility::PolygonImporter::addPoint(*geometry, p.x, p.y);
    return geometry;
}

}  // namespace importers
