#pragma once
// Reads outlines from body files: a JSON object of named bodies, each an array
// of fixtures whose flat "shape" arrays (x0, y0, x1, y1, ...) are joined in
// fixture order into one list of points.

#include <memory>
#include <string>
#include <vector>

#include "prism/Vector.h"

namespace prism::geometry {
class Geometry;
}

namespace importers {

class PhysicsEditorJsonImporter {
public:
    PhysicsEditorJsonImporter() = delete;

    // The body's points; empty when the file has no such body, or the body is
    // not an array. Fixtures without a "shape" array add nothing, a trailing odd
    // number is ignored and a value that is not a number counts as 0. A file
    // that is not loaded fails with a std::runtime_error naming it.
    static std::vector<prism::Vector> LoadVerticesFromJson(const std::string& id, const std::string& bodyName);
    // A line-loop geometry at depth 102, in no batcher, with one red vertex per point.
    static std::shared_ptr<prism::geometry::Geometry> LoadGeometryFromJson(const std::string& id,
                                                                           const std::string& bodyName);
};

}  // namespace importers
