// Polygon files (the hit outlines of the desk's objects: JSON lists of
// {x, y}) as the game reads them: PolygonImporter::readPoints answers the
// points or throws std::runtime_error naming the file. The points it answers
// are finite, and become the line loop a mouse test is made against.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "FuzzSupport.h"
#include "base/Dynamic.h"
#include "game/utility/PolygonImporter.h"
#include "prism/Vector.h"
#include "prism/geometry/Geometry.h"
#include "zoro/GeometryHit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quiet_log();
    std::vector<prism::Vector> points;
    try {
        points = game::utility::PolygonImporter::readPoints("assets/polygons/fuzz.txt",
                                                            std::string(reinterpret_cast<const char*>(data), size));
    } catch (const std::runtime_error&) {
        return 0;
    }
    for (const prism::Vector& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) std::abort();
    auto shape = prism::geometry::Geometry::create(
        base::Dynamic::map({{"primitive_type", 2}, {"depth", 0.2}, {"no_batcher_add", true}}));
    game::utility::PolygonImporter::polygonsToGeometry(*shape, points, prism::Vector(1, 1));
    if (shape->vertices.size() != points.size()) std::abort();
    for (const prism::Vector& p : points) zoro::point_in_geometry(p, *shape);
    zoro::point_in_geometry(prism::Vector(0, 0), *shape);
    return 0;
}
