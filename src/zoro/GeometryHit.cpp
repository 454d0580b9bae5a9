#include "zoro/GeometryHit.h"

#include <vector>

#include "prism/Matrix.h"
#include "prism/Spatial.h"
#include "prism/Transform.h"
#include "prism/Vector.h"
#include "prism/geometry/Geometry.h"
#include "zoro_support/utils/GeometryUtils.h"

namespace zoro {

using utils::GeometryUtils;
using utils::Vec4;

bool point_in_geometry(const prism::Vector& point, const prism::geometry::Geometry& geometry) {
    // Read without making the geometry's transform where it has none yet.
    const prism::Matrix* world = geometry.transform.world_matrix();
    // The corners in the window, kept from call to call: the pointer is
    // tested against every object under it at every move. The sums are the
    // matrix product a vector's `transform` forms, in its order.
    thread_local std::vector<Vec4> corners;
    corners.clear();
    // The vertices' values, read without making a quad's vertex objects.
    const auto& vertices = geometry.vertices;
    corners.reserve(vertices.size());
    for (std::size_t k = 0; k < vertices.size(); ++k) {
        const prism::geometry::VertexValues vertex = vertices.values(k);
        const double x = vertex.x, y = vertex.y, z = vertex.z;
        if (!world) {
            corners.push_back(Vec4{x, y, z, 0});
            continue;
        }
        const auto& e = world->elements;
        corners.push_back(Vec4{e[0] * x + e[4] * y + e[8] * z + e[12], e[1] * x + e[5] * y + e[9] * z + e[13],
                               e[2] * x + e[6] * y + e[10] * z + e[14], 0});
    }
    return GeometryUtils::inside(point.x, point.y, corners);
}

}  // namespace zoro
