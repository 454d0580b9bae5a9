#include "prism/geometry/Vertex.h"

#include <type_traits>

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

TextureCoordSet::TextureCoordSet() : TextureCoordSet(std::make_shared<std::array<TextureCoord, 8>>()) {}

TextureCoordSet::TextureCoordSet(const std::shared_ptr<std::array<TextureCoord, 8>>& block) {
    // The eight coordinates share one allocation: a quad makes six vertices,
    // and eight objects each made the coordinates most of a sprite's heap.
    // Each pointer still owns the block, so a coordinate handed out lives on
    // as any other would; replacing one leaves the other seven as they are.
    std::size_t i = 0;
    for (auto* c : all()) *c = std::shared_ptr<TextureCoord>(block, &(*block)[i++]);
}

TextureCoordSet::TextureCoordSet(std::array<std::shared_ptr<TextureCoord>, 8> coordinates) {
    std::size_t i = 0;
    for (auto* c : all()) *c = std::move(coordinates[i++]);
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

Vertex::Vertex(std::shared_ptr<Vector> p, std::shared_ptr<Color> c, std::shared_ptr<Vector> n,
               std::shared_ptr<TextureCoordSet> set)
    : pos(std::move(p)), color(std::move(c)), uv(std::move(set)), normal(std::move(n)) {}

namespace {

// A pointer to element i of a list that owns the whole list.
template <class List>
auto element(const std::shared_ptr<List>& list, std::size_t i) {
    using T = std::remove_reference_t<decltype((*list)[i])>;
    return std::shared_ptr<T>(list, &(*list)[i]);
}

}  // namespace

void Vertex::make_many(std::size_t count, const std::shared_ptr<Color>& color,
                       std::vector<std::shared_ptr<Vertex>>& out) {
    if (count == 0) return;
    // One list per kind of part; the vertices' list owns the others through
    // its vertices, and nothing owns the vertices' list but the pointers
    // handed out (and those taken from them), so the parts go when the last
    // of them does. The lists are filled once, to the room reserved: nothing
    // in them ever moves.
    const auto positions = std::make_shared<std::vector<Vector>>(count);
    const auto normals = std::make_shared<std::vector<Vector>>(count);
    // Coordinate j of vertex i at j * count + i: the first coordinates, the
    // only ones drawn, lie side by side as the positions do.
    const auto coordinates = std::make_shared<std::vector<TextureCoord>>(count * 8);
    const auto sets = std::make_shared<std::vector<TextureCoordSet>>();
    const auto vertices = std::make_shared<std::vector<Vertex>>();
    sets->reserve(count);
    vertices->reserve(count);
    out.reserve(out.size() + count);
    for (std::size_t i = 0; i < count; ++i) {
        std::array<std::shared_ptr<TextureCoord>, 8> own;
        for (std::size_t j = 0; j < 8; ++j) own[j] = element(coordinates, j * count + i);
        sets->emplace_back(std::move(own));
        vertices->emplace_back(element(positions, i), color ? color : std::make_shared<Color>(), element(normals, i),
                               element(sets, i));
        out.push_back(element(vertices, i));
    }
}

std::shared_ptr<Vertex> Vertex::clone() const {
    auto copy = std::make_shared<Vertex>(std::make_shared<Vector>(pos->x, pos->y, pos->z, pos->w),
                                         std::make_shared<Color>(color->r, color->g, color->b, color->a),
                                         std::make_shared<Vector>(normal->x, normal->y, normal->z, normal->w));
    copy->uv = uv->clone();
    return copy;
}

}  // namespace prism::geometry
