#pragma once
// A vertex of a geometry: position, colour, eight texture coordinates and a
// normal. The position, colour and normal are the objects given to it (shared
// with whoever made them); the coordinate set is its own. Only `uv0` reaches
// the renderer.

#include <array>
#include <memory>
#include <string>

#include "base/Object.h"
#include "prism/Color.h"
#include "prism/Vector.h"

namespace prism::geometry {

class TextureCoord final : public base::Object {
    BASE_REFLECTED(TextureCoord)
public:
    explicit TextureCoord(double u_ = 0, double v_ = 0, double w_ = 0, double t_ = 0) : u(u_), v(v_), w(w_), t(t_) {}
    double u, v, w, t;

    std::shared_ptr<TextureCoord> clone() const { return std::make_shared<TextureCoord>(u, v, w, t); }
    TextureCoord& set(double nu, double nv, double nw, double nt) {
        u = nu, v = nv, w = nw, t = nt;
        return *this;
    }
    TextureCoord& set_uv(double nu, double nv) {
        u = nu, v = nv;
        return *this;
    }
    std::string toString() const;
};

class TextureCoordSet final : public base::Object {
    BASE_REFLECTED(TextureCoordSet)
public:
    TextureCoordSet();
    std::shared_ptr<TextureCoord> uv0, uv1, uv2, uv3, uv4, uv5, uv6, uv7;

    std::array<std::shared_ptr<TextureCoord>*, 8> all();
    std::shared_ptr<TextureCoordSet> clone() const;
};

class Vertex final : public base::Object {
    BASE_REFLECTED(Vertex)
public:
    // The position object itself becomes `pos`; colour defaults to a new
    // white, the normal to a new zero vector.
    explicit Vertex(std::shared_ptr<Vector> pos, std::shared_ptr<Color> color = nullptr,
                    std::shared_ptr<Vector> normal = nullptr);

    std::shared_ptr<Vector> pos;
    std::shared_ptr<Color> color;
    std::shared_ptr<TextureCoordSet> uv;
    std::shared_ptr<Vector> normal;

    // New objects with equal values throughout.
    std::shared_ptr<Vertex> clone() const;
};

}  // namespace prism::geometry
