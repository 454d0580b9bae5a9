#pragma once
// A vertex of a geometry: position, colour, eight texture coordinates and a
// normal. The position, colour and normal are the objects given to it (shared
// with whoever made them); the coordinate set is its own. Only `uv0` reaches
// the renderer. The normal and the coordinates after `uv0` are made when
// first reached: a sprite's quad never reaches them.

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

// A part of a vertex that most vertices never use, made when first reached:
// until then nobody can tell it apart from a new one (it reads as a default
// object, (0, 0, 0, 0), for reaching it makes it), and it costs one pointer
// (to the shared pointer it holds once made or given). Reads as the shared
// pointer it holds; copies hold the same object.
template <class T>
class OnFirstUse {
public:
    OnFirstUse() = default;
    OnFirstUse(std::shared_ptr<T> p) { *this = std::move(p); }
    OnFirstUse(const OnFirstUse& o) {
        if (o.made()) *this = *o.box_;
    }
    OnFirstUse& operator=(const OnFirstUse& o) {
        if (this != &o) *this = o.made() ? *o.box_ : std::shared_ptr<T>();
        return *this;
    }
    OnFirstUse& operator=(std::shared_ptr<T> p) {
        if (!p)
            box_.reset();
        else if (box_)
            *box_ = std::move(p);
        else
            box_ = std::make_unique<std::shared_ptr<T>>(std::move(p));
        return *this;
    }
    // The part, made now when it was not yet.
    std::shared_ptr<T>& ptr() const {
        if (!box_) box_ = std::make_unique<std::shared_ptr<T>>(std::make_shared<T>());
        if (!*box_) *box_ = std::make_shared<T>();
        return *box_;
    }
    operator std::shared_ptr<T>&() const { return ptr(); }
    T* get() const { return ptr().get(); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    // Whether it was made (reads nothing else).
    bool made() const { return box_ && *box_; }
    template <class U>
    friend bool operator==(const OnFirstUse& a, const std::shared_ptr<U>& b) {
        return a.ptr() == b;
    }

private:
    mutable std::unique_ptr<std::shared_ptr<T>> box_;
};

class TextureCoordSet final : public base::Object {
    BASE_REFLECTED(TextureCoordSet)
public:
    TextureCoordSet();
    // With the given first coordinate (not null).
    explicit TextureCoordSet(std::shared_ptr<TextureCoord> first);
    // The eight given coordinates (not null), in order.
    explicit TextureCoordSet(std::array<std::shared_ptr<TextureCoord>, 8> coordinates);
    // Only the first reaches the renderer; the other seven are made when
    // first reached.
    std::shared_ptr<TextureCoord> uv0;

    // Coordinate i, 0 to 7 (`uv0` for 0), made now when it was not yet; a
    // coordinate put here is kept as the given object.
    std::shared_ptr<TextureCoord>& coord(std::size_t i);
    // Whether coordinate i was made (reads nothing else).
    bool made(std::size_t i) const;
    // The eight, all made.
    std::array<std::shared_ptr<TextureCoord>*, 8> all();
    std::shared_ptr<TextureCoordSet> clone() const;

private:
    // The seven after `uv0`, one pointer until any of them is reached: most
    // sets (a sprite's every vertex) never reach them.
    using Rest = std::array<std::shared_ptr<TextureCoord>, 7>;
    std::unique_ptr<Rest> rest_;
};

class Vertex final : public base::Object {
    BASE_REFLECTED(Vertex)
public:
    // The position object itself becomes `pos`; colour defaults to a new
    // white, the normal to a new zero vector (made when first reached).
    explicit Vertex(std::shared_ptr<Vector> pos, std::shared_ptr<Color> color = nullptr,
                    std::shared_ptr<Vector> normal = nullptr);
    // With the given coordinate set (not null) instead of a new one.
    Vertex(std::shared_ptr<Vector> pos, std::shared_ptr<Color> color, std::shared_ptr<Vector> normal,
           std::shared_ptr<TextureCoordSet> uv);

    // Makes `count` vertices at once into `out`, each as the first
    // constructor makes it (its own position (0, 0, 0, 0), the given colour,
    // its own coordinate set and zero normal), all of their first parts in one
    // allocation: the objects are as separate as any others (a vertex, a
    // position or a coordinate handed out lives on with the block), only
    // made together, and what a draw reads of them lies side by side.
    static void make_many(std::size_t count, const std::shared_ptr<Color>& color,
                          std::vector<std::shared_ptr<Vertex>>& out);

    std::shared_ptr<Vector> pos;
    std::shared_ptr<Color> color;
    std::shared_ptr<TextureCoordSet> uv;
    // Made when first reached (no draw reads it).
    OnFirstUse<Vector> normal;

    // New objects with equal values throughout.
    std::shared_ptr<Vertex> clone() const;
};

}  // namespace prism::geometry
