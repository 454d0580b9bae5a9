#include "prism/geometry/Vertex.h"

#include "base/Numbers.h"

namespace prism::geometry {

const base::Reflection& TextureCoord::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("TextureCoord", &base::Object::static_reflection());
        r.field("u", &TextureCoord::u)
            .field("v", &TextureCoord::v)
            .field("w", &TextureCoord::w)
            .field("t", &TextureCoord::t);
        return r;
    }();
    return r;
}

const base::Reflection& TextureCoordSet::static_reflection() {
    static const base::Reflection r("TextureCoordSet", &base::Object::static_reflection());
    return r;
}

const base::Reflection& Vertex::static_reflection() {
    static const base::Reflection r("Vertex", &base::Object::static_reflection());
    return r;
}

std::string TextureCoord::toString() const {
    return "{ u:" + base::format_number(u) + ", v:" + base::format_number(v) + " }";
}

TextureCoordSet::TextureCoordSet() {
    // The eight coordinates share one allocation: a quad makes six vertices,
    // and eight objects each made the coordinates most of a sprite's heap.
    // Each pointer still owns the block, so a coordinate handed out lives on
    // as any other would; replacing one leaves the other seven as they are.
    const auto block = std::make_shared<std::array<TextureCoord, 8>>();
    std::size_t i = 0;
    for (auto* c : all()) *c = std::shared_ptr<TextureCoord>(block, &(*block)[i++]);
}

std::array<std::shared_ptr<TextureCoord>*, 8> TextureCoordSet::all() {
    return {&uv0, &uv1, &uv2, &uv3, &uv4, &uv5, &uv6, &uv7};
}

std::shared_ptr<TextureCoordSet> TextureCoordSet::clone() const {
    auto copy = std::make_shared<TextureCoordSet>();
    const std::array<const std::shared_ptr<TextureCoord>*, 8> mine = {&uv0, &uv1, &uv2, &uv3, &uv4, &uv5, &uv6, &uv7};
    auto theirs = copy->all();
    for (std::size_t i = 0; i < 8; ++i) {
        const TextureCoord& c = **mine[i];
        (*theirs[i])->set(c.u, c.v, c.w, c.t);
    }
    return copy;
}

Vertex::Vertex(std::shared_ptr<Vector> p, std::shared_ptr<Color> c, std::shared_ptr<Vector> n)
    : pos(std::move(p)),
      color(c ? std::move(c) : std::make_shared<Color>()),
      uv(std::make_shared<TextureCoordSet>()),
      normal(n ? std::move(n) : std::make_shared<Vector>()) {}

std::shared_ptr<Vertex> Vertex::clone() const {
    auto copy = std::make_shared<Vertex>(std::make_shared<Vector>(pos->x, pos->y, pos->z, pos->w),
                                         std::make_shared<Color>(color->r, color->g, color->b, color->a),
                                         std::make_shared<Vector>(normal->x, normal->y, normal->z, normal->w));
    copy->uv = uv->clone();
    return copy;
}

}  // namespace prism::geometry
