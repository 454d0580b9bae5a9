/*
 * Tests whether a point lies within a geometry by bringing its vertices into world space and
 * handing them to inside as corners.
 */
#include "zoro/utils/GeometryUtils.h"

#include <vector>

#include "prism/Matrix.h"
#include "prism/Spatial.h"
#include "prism/Transform.h"
#include "prism/Vector.h"
#include "prism/geometry/Geometry.h"

namespace zoro::utils {

bool GeometryUtils::point_in_geometry(const prism::Vector& point, const prism::geometry::Geometry& geometry) const {
    const prism::Matrix* world = nullptr;
    if (geometry.transform) {
        // Without a transform or a world frame the vertices are used as they stand.
        if (const auto& frame = geometry.transform->get_world()) world = frame->get_matrix().get();
    }
    std::vector<Vec4> corners;
    corners.reserve(geometry.vertices.size());
    for (const auto& vertex : geometry.vertices) {
        prism::Vector p(vertex->pos->x, vertex->pos->y, vertex->pos->z);
        // Moves the copy, so the geometry's own vertices stay untouched.
        if (world) p.transform(*world);
        corners.push_back(Vec4{p.x, p.y, p.z, 0});
    }
    return inside(point.x, point.y, corners);
}

}  // namespace zoro::utils
