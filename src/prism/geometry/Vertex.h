#pragma once
// A vertex of a geometry: position, colour, eight texture coordinates and a
// normal. The position, colour and normal are the objects given to it (shared
// with whoever made them); the coordinate set is its own. Only `uv0` reaches
// the renderer.

#include <array>
#include <memory>
#include <string>
#include <vector>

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
    // The eight coordinates are those of the given block (which the pointers
    // then own with it), instead of a block of the set's own.
    explicit TextureCoordSet(const std::shared_ptr<std::array<TextureCoord, 8>>& block);
    // The eight given coordinates (not null), in order.
    explicit TextureCoordSet(std::array<std::shared_ptr<TextureCoord>, 8> coordinates);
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
    // With the given coordinate set (not null) instead of a new one.
    Vertex(std::shared_ptr<Vector> pos, std::shared_ptr<Color> color, std::shared_ptr<Vector> normal,
           std::shared_ptr<TextureCoordSet> uv);

    // Makes `count` vertices at once into `out`, each as the first
    // constructor makes it (its own position (0, 0, 0, 0), the given colour,
    // its own coordinate set and zero normal), all of their parts in one
    // allocation: the objects are as separate as any others (a vertex, a
    // position or a coordinate handed out lives on with the block), only
    // made together, and what a draw reads of them lies side by side.
    static void make_many(std::size_t count, const std::shared_ptr<Color>& color,
                          std::vector<std::shared_ptr<Vertex>>& out);

    std::shared_ptr<Vector> pos;
    std::shared_ptr<Color> color;
    std::shared_ptr<TextureCoordSet> uv;
    std::shared_ptr<Vector> normal;

    // New objects with equal values throughout.
    std::shared_ptr<Vertex> clone() const;
};

}  // namespace prism::geometry
