/*
 * Turns an options record into a geometry through one shared path: check that the record is a map,
 * fill in the missing id and batcher, then hand the same record to Geometry::create. Most shapes
 * take that path whole through build. The line call puts its end point test in the middle, ngon
 * reads the prepared record and adds its own vertices, and texture works out position and size
 * before creation and sets the texture coordinates after it. A Dynamic copy shares the caller's
 * map, so a value set along the way stays in the caller's record.
 */
#include "zoro/Draw.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>

#include "kiln/gl/GL_FFI.h"
#include "prism/Batcher.h"
#include "prism/Color.h"
#include "prism/Rectangle.h"
#include "prism/Renderer.h"
#include "prism/Texture.h"
#include "prism/Vector.h"
#include "prism/geometry/CircleGeometry.h"
#include "prism/geometry/Geometry.h"
#include "prism/geometry/LineGeometry.h"
#include "prism/geometry/PlaneGeometry.h"
#include "prism/geometry/QuadGeometry.h"
#include "prism/geometry/RectangleGeometry.h"
#include "prism/geometry/TextGeometry.h"
#include "prism/geometry/Vertex.h"
#include "zoro/Options.h"
#include "zoro/Zoro.h"
#include "zoro_support/utils/Maths.h"

namespace zoro {

using base::Dynamic;
using GL = kiln::modules::opengl::native::GL_FFI;
using prism::geometry::Geometry;

namespace {

using options::present;
using options::truthy;

// A missing value and one of another type, such as a string, both give the fallback; no error is
// raised for a mistyped option.
double number_value_or(const Dynamic& v, double fallback) { return v.is_number() ? v.as_float() : fallback; }

// A component of a vector- or rectangle-like value: a reflected object's
// member or a record's field; anything else reads 0.
double component(const Dynamic& value, std::string_view name) {
    if (value.is_object()) return number_value_or(value.as_object()->get_field(name), 0);
    return number_value_or(value.get(name), 0);
}

void require_record(const Dynamic& options, std::string_view call) {
    if (!options.is_map()) throw std::runtime_error("draw." + std::string(call) + " requires an options record");
}

// Writes the call's defaults into the caller's record: `id` when the call has
// one, and the renderer's default batcher when no batcher is given.
Dynamic with_defaults(const Dynamic& options, std::string_view call, const char* default_id) {
    Dynamic record = options;  // the same map: writes reach the caller
    const bool needs_batcher = !present(record, "batcher");
    const auto& renderer = Zoro::renderer;
    // Tested before the first write, so a call that throws here leaves the caller's record as it
    // was.
    if (needs_batcher && (!renderer || !renderer->batcher))
        throw std::runtime_error("draw." + std::string(call) +
                                 ": no batcher given and no renderer to take the default one from");
    // A null default_id means the call has no id of its own to offer, and the record then goes on
    // without one.
    if (default_id && !present(record, "id")) record.set("id", default_id);
    if (needs_batcher) record.set("batcher", renderer->batcher);
    return record;
}

// The map test has to come first, because with_defaults looks up and sets keys in the record.
Dynamic prepare(const Dynamic& options, std::string_view call, const char* default_id) {
    require_record(options, call);
    return with_defaults(options, call, default_id);
}

// G decides which geometry class reads the record; the record itself is prepared the same way for
// every G.
template <class G>
std::shared_ptr<G> build(const Dynamic& options, std::string_view call, const char* default_id) {
    return Geometry::create<G>(prepare(options, call, default_id));
}

}  // namespace

std::shared_ptr<prism::geometry::LineGeometry> Draw::line(const DrawOptions& options) {
    require_record(options, "line");
    // Both ends are tested before with_defaults runs, which is why prepare is not used here: a
    // rejected call must not have written id or batcher into the record.
    if (!present(options, "p0") || !present(options, "p1"))
        throw std::runtime_error("draw.line requires p0:Vector, and p1:Vector");
    return Geometry::create<prism::geometry::LineGeometry>(with_defaults(options, "line", "line.geometry"));
}

std::shared_ptr<prism::geometry::RectangleGeometry> Draw::rectangle(const DrawOptions& options) {
    return build<prism::geometry::RectangleGeometry>(options, "rectangle", "rectangle.geometry");
}

std::shared_ptr<prism::geometry::QuadGeometry> Draw::box(const DrawOptions& options) {
    return build<prism::geometry::QuadGeometry>(options, "box", "quad.geometry");
}

std::shared_ptr<prism::geometry::RingGeometry> Draw::ring(const DrawOptions& options) {
    return build<prism::geometry::RingGeometry>(options, "ring", "ring.geometry");
}

std::shared_ptr<prism::geometry::CircleGeometry> Draw::circle(const DrawOptions& options) {
    return build<prism::geometry::CircleGeometry>(options, "circle", "circle.geometry");
}

std::shared_ptr<prism::geometry::ArcGeometry> Draw::arc(const DrawOptions& options) {
    return build<prism::geometry::ArcGeometry>(options, "arc", "arc.geometry");
}

std::shared_ptr<Geometry> Draw::ngon(const DrawOptions& options) {
    const Dynamic record = prepare(options, "ngon", "ngon.geometry");
    const Dynamic sides_value = record.get("sides");
    // Three sides are the default for a missing or non-numeric value only; a numeric 0 stays 0 and
    // is refused by the next test. By then the defaults are already in the record.
    const long long sides = sides_value.is_number() ? base::to_int(sides_value.as_float()) : 3;
    if (sides < 1) throw std::runtime_error("draw.ngon requires at least one side");
    const double r = number_value_or(record.get("r"), 64);
    const double x = number_value_or(record.get("x"), 0);
    const double y = number_value_or(record.get("y"), 0);
    const double angle = utils::Maths::radians(number_value_or(record.get("angle"), 0));
    const bool solid = truthy(record.get("solid"));
    const auto color = record.get("color").as<prism::Color>();

    // From here on the geometry may already be known to a batcher, so everything that can throw
    // while vertices are added sits inside the try block.
    auto g = Geometry::create(record);
    auto vertex = [&](const std::shared_ptr<prism::Vector>& pos) {
        g->add(std::make_shared<prism::geometry::Vertex>(pos, color));
    };
    try {
        constexpr double pi = 3.141592653589793;
        // Half a step of offset puts an edge, not a corner, towards +y. With 4 sides and angle 0,
        // half is 45 degrees and step is 90, so the corners lie at 45, 135, 225 and 315 degrees;
        // with r 64 the first is about (45.25, 45.25) from the centre.
        const double half = pi / static_cast<double>(sides);
        const double step = 2 * pi / static_cast<double>(sides);
        g->set_primitive_type(solid ? GL::TRIANGLE_FAN : GL::LINES);
        // The centre must be the first vertex, since a triangle fan shares its first vertex among
        // its triangles. Four solid sides make 1 centre and 5 rim vertices.
        if (solid) vertex(std::make_shared<prism::Vector>(x, y, 0));
        // A fan's rim ends where it began, so it closes.
        const long long rim = solid ? sides + 1 : sides;
        std::shared_ptr<prism::Vector> first;
        for (long long k = 0; k < rim; ++k) {
            const double theta = angle + half + static_cast<double>(k) * step;
            auto corner = std::make_shared<prism::Vector>(x + r * std::sin(theta), y + r * std::cos(theta), 0);
            if (k == 0) first = corner;
            vertex(corner);
            // In an outline each later corner ends one segment and starts the next.
            if (!solid && k > 0) vertex(corner);
        }
        // The last segment is still open after the loop and ends at the first corner. Four sides
        // give 1 + 3 * 2 + 1 = 8 vertices, the 4 pairs that GL::LINES needs.
        if (!solid) vertex(first);
    } catch (...) {
        g->drop();  // a polygon that could not be finished is not left drawn
        throw;
    }
    return g;
}

std::shared_ptr<prism::geometry::QuadGeometry> Draw::texture(const DrawOptions& options) {
    Dynamic record = prepare(options, "texture", "texture.geometry");
    const auto tex = record.get("texture").as<prism::Texture>();
    // The 64 by 64 stand-by size serves the default uv only; without a texture and without a size
    // the quad gets width and height 0.
    const double texture_w = tex ? tex->width : 64;
    const double texture_h = tex ? tex->height : 64;

    const Dynamic pos = record.get("pos");
    const Dynamic size = record.get("size");
    const bool has_pos = !pos.is_nothing();
    const bool has_size = !size.is_nothing();
    const double w = has_size ? component(size, "x") : tex ? texture_w : 0;
    const double h = has_size ? component(size, "y") : tex ? texture_h : 0;
    // Keys the caller gave win over pos and size.
    if (!present(record, "x")) record.set("x", has_pos ? component(pos, "x") : 0.0);
    if (!present(record, "y")) record.set("y", has_pos ? component(pos, "y") : 0.0);
    // These values land in the caller's record. A later call with the same record finds them
    // present and keeps them, whatever pos or size say by then.
    if (!present(record, "w")) record.set("w", w);
    if (!present(record, "h")) record.set("h", h);

    auto quad = Geometry::create<prism::geometry::QuadGeometry>(record);
    const Dynamic uv = record.get("uv");
    const prism::Rectangle pixels = uv.is_nothing() ? prism::Rectangle(0, 0, texture_w, texture_h)
                                                    : prism::Rectangle(component(uv, "x"), component(uv, "y"),
                                                                       component(uv, "w"), component(uv, "h"));
    quad->uv(pixels);  // without a texture the quad keeps its own coordinates
    return quad;
}

std::shared_ptr<prism::geometry::TextGeometry> Draw::text(const DrawOptions& options) {
    // No default id is passed, so the record reaches the geometry without one unless the caller
    // set it.
    return build<prism::geometry::TextGeometry>(options, "text", nullptr);
}

std::shared_ptr<prism::geometry::PlaneGeometry> Draw::plane(const DrawOptions& options) {
    return build<prism::geometry::PlaneGeometry>(options, "plane", "plane.geometry");
}

}  // namespace zoro
