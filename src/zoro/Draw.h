#pragma once
// The drawing facade: each call turns one options record into one ready-made
// geometry, which joins a batcher while it is built and is handed back. The
// geometry is the caller's: it is drawn every frame until the caller drops it,
// or once when the record asks for an immediate geometry. The facade keeps no
// reference to what it made.
//
// Every call writes the defaults it supplies into the caller's record: `id`
// (all but `text`) and `batcher` (the renderer's default batcher when absent,
// read at the time of the call); the geometry constructors write theirs too.
// A record that is not a map is an error, and so is a record without a
// batcher while no renderer exists.

#include <memory>

#include "zoro/options/DrawOptions.h"

namespace prism::geometry {
class Geometry;
class LineGeometry;
class RectangleGeometry;
class QuadGeometry;
class RingGeometry;
class CircleGeometry;
class ArcGeometry;
class TextGeometry;
class PlaneGeometry;
}  // namespace prism::geometry

namespace zoro {

class Core;

class Draw {
public:
    using DrawOptions = options::DrawOptions;

    explicit Draw(Core* core) : core(core) {}
    virtual ~Draw() = default;

    Core* core = nullptr;  // the core that made the facade; not owned, not used

    // A segment from p0 to p1; fails, changing nothing, when either is absent.
    std::shared_ptr<prism::geometry::LineGeometry> line(const DrawOptions& options);
    // A rectangle outline.
    std::shared_ptr<prism::geometry::RectangleGeometry> rectangle(const DrawOptions& options);
    // A filled rectangle.
    std::shared_ptr<prism::geometry::QuadGeometry> box(const DrawOptions& options);
    std::shared_ptr<prism::geometry::RingGeometry> ring(const DrawOptions& options);
    // A filled ellipse or sector.
    std::shared_ptr<prism::geometry::CircleGeometry> circle(const DrawOptions& options);
    std::shared_ptr<prism::geometry::ArcGeometry> arc(const DrawOptions& options);
    // A regular polygon of `sides` (3) corners on a circle of radius `r` (64)
    // about (x, y), turned by `angle` degrees: an outline of line segments, or
    // with `solid` a triangle fan. With angle 0 an edge, not a corner, faces
    // +y. Every vertex shares the record's `color` when one is given. Fails
    // for fewer than one side, and beyond the vertex limit of one geometry;
    // a failed polygon is dropped, so nothing half-built stays drawn.
    std::shared_ptr<prism::geometry::Geometry> ngon(const DrawOptions& options);
    // A quad showing `uv` (default: the whole image) of `texture`, at `pos`
    // and of `size` (default: the texture's size); x, y, w and h given in the
    // record win over pos and size.
    std::shared_ptr<prism::geometry::QuadGeometry> texture(const DrawOptions& options);
    // Text in a bitmap font; without an `id` the geometry keeps its own.
    std::shared_ptr<prism::geometry::TextGeometry> text(const DrawOptions& options);
    // A rectangle in the x/z plane.
    std::shared_ptr<prism::geometry::PlaneGeometry> plane(const DrawOptions& options);
};

}  // namespace zoro
