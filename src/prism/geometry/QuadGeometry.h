#pragma once
// An axis-aligned rectangle of two triangles showing a whole texture, a part
// of it, or only the vertex colour. Its six vertices run top-left, top-right,
// bottom-right, bottom-left, top-left, bottom-right; the top-left corner is
// the geometry's local origin and the rectangle's x and y are the transform's
// position. Flips mirror the current texture rectangle.
//
// Texture rectangles, flips and resizes rewrite the six vertices in place;
// only `set` makes new ones. Without options (or before `set`) the quad has no
// vertices and those operations do nothing. The vertex objects are made when
// `vertices` is first reached (see VertexList); until then those operations
// write the corners' numbers, which the objects are then made with.
//
// Make it with `Geometry::create<QuadGeometry>(options)`.

#include <memory>

#include "prism/Rectangle.h"
#include "prism/geometry/Geometry.h"

namespace prism::geometry {

// A texture rectangle as plain numbers, for a copy that nobody listens to.
struct UvRect {
    double x = 0, y = 0, w = 1, h = 1;
    void set(double x_, double y_, double w_, double h_) { x = x_, y = y_, w = w_, h = h_; }
    Rectangle rectangle() const { return Rectangle(x, y, w, h); }
};

class QuadGeometry final : public Geometry {
    BASE_REFLECTED(QuadGeometry)
public:
    bool flipx = false;
    bool flipy = false;
    // The rectangle last written into the vertices, in normalised texture
    // space (what a flip mirrors).
    UvRect _uv_cache;
    bool is_set = false;

    // A rectangle in texture pixels, divided by the texture's image size;
    // nothing without a texture.
    void uv(const Rectangle& pixels);
    // A rectangle in normalised texture space, flipped as the quad is.
    void uv_space(const Rectangle& uv);
    void resize(const Vector& size);
    void set(const Rectangle& quad);
    bool set_flipx(bool flip);
    bool set_flipy(bool flip);

    // What a quad is made with, as its options record gives it (see
    // Geometry::Settings): the geometry's part, the flips, the rectangle
    // and, when given, the visibility and `immediate` applied once it is built.
    struct QuadSettings {
        Settings geometry;
        std::optional<bool> flipx;
        std::optional<bool> flipy;
        Rectangle rect;
        std::optional<bool> visible;
        std::optional<bool> immediate;
    };
    // Makes and constructs a quad as `Geometry::create` does from a record.
    static std::shared_ptr<QuadGeometry> make(const QuadSettings& settings);

protected:
    friend class Geometry;
    // The corners while the vertex objects are not made.
    QuadCorners corners_;
    void construct(const base::Dynamic& options) override;
    void construct(const QuadSettings& settings);
};

// Reads "x", "y", "w", "h" (absent: 0), or all four from "rect" when present.
Rectangle rect_option(const base::Dynamic& options);

}  // namespace prism::geometry
