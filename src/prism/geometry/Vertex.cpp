#include "prism/geometry/Vertex.h"

#include <algorithm>
#include <cstddef>
#include <new>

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

// The parts of `make_many`'s vertices in one allocation: first what a draw
// reads (the vertices, their positions and first coordinates), then their
// coordinate sets, then the rest (normals and the other seven coordinates of
// each vertex). The parts own each other in three levels, each with a count
// of its own: the vertices own the sets and the leaves (positions, normals,
// coordinates), the sets own the leaves, and the leaves own nothing; so the
// block does not keep itself alive, and a part handed out keeps alive what
// it needs. The leaves' level frees the memory, last.
struct Layout {
    std::size_t n;
    std::size_t vertices() const { return 0; }
    std::size_t positions() const { return vertices() + n * sizeof(Vertex); }
    std::size_t first_coords() const { return positions() + n * sizeof(Vector); }
    std::size_t sets() const { return first_coords() + n * sizeof(TextureCoord); }
    std::size_t normals() const { return sets() + n * sizeof(TextureCoordSet); }
    std::size_t other_coords() const { return normals() + n * sizeof(Vector); }
    std::size_t bytes() const { return other_coords() + n * 7 * sizeof(TextureCoord); }
};

constexpr std::size_t part_align =
    std::max({alignof(Vertex), alignof(Vector), alignof(TextureCoord), alignof(TextureCoordSet)});
static_assert(part_align <= __STDCPP_DEFAULT_NEW_ALIGNMENT__ && sizeof(Vertex) % part_align == 0 &&
                  sizeof(Vector) % part_align == 0 && sizeof(TextureCoord) % part_align == 0 &&
                  sizeof(TextureCoordSet) % part_align == 0,
              "each part list starts aligned after the one before it");

// Where the list of T starts, to make its objects in.
template <class T>
T* room(std::byte* block, std::size_t offset) {
    return reinterpret_cast<T*>(block + offset);
}

// The list of T, once made.
template <class T>
T* at(std::byte* block, std::size_t offset) {
    return std::launder(room<T>(block, offset));
}

template <class T>
void destroy(std::byte* block, std::size_t offset, std::size_t count) {
    T* first = at<T>(block, offset);
    for (std::size_t i = 0; i < count; ++i) first[i].~T();
}

// Coordinate j of vertex i: the first coordinates side by side, the others after.
std::size_t coordinate(const Layout& l, std::size_t i, std::size_t j) {
    const std::size_t k = j == 0 ? l.first_coords() + i * sizeof(TextureCoord)
                                 : l.other_coords() + ((j - 1) * l.n + i) * sizeof(TextureCoord);
    return k;
}

}  // namespace

void Vertex::make_many(std::size_t count, const std::shared_ptr<Color>& color,
                       std::vector<std::shared_ptr<Vertex>>& out) {
    if (count == 0) return;
    const Layout l{count};
    std::byte* const block = new std::byte[l.bytes()];
    // Vectors and coordinates are made without allocating.
    for (std::size_t i = 0; i < count; ++i) {
        ::new (room<Vector>(block, l.positions()) + i) Vector();
        ::new (room<Vector>(block, l.normals()) + i) Vector();
        for (std::size_t j = 0; j < 8; ++j) ::new (room<TextureCoord>(block, coordinate(l, i, j))) TextureCoord();
    }
    // A level's count is made with its deleter, which runs also when making
    // the count fails.
    const std::shared_ptr<void> leaves(block, [l](void* p) {
        auto* b = static_cast<std::byte*>(p);
        destroy<Vector>(b, l.positions(), l.n);
        destroy<Vector>(b, l.normals(), l.n);
        destroy<TextureCoord>(b, l.first_coords(), l.n);
        destroy<TextureCoord>(b, l.other_coords(), l.n * 7);
        delete[] b;
    });
    for (std::size_t i = 0; i < count; ++i) {
        std::array<std::shared_ptr<TextureCoord>, 8> own;
        for (std::size_t j = 0; j < 8; ++j)
            own[j] = std::shared_ptr<TextureCoord>(leaves, at<TextureCoord>(block, coordinate(l, i, j)));
        ::new (room<TextureCoordSet>(block, l.sets()) + i) TextureCoordSet(std::move(own));
    }
    // Each level lets go of those below it as soon as its own objects are
    // gone (a deleter may otherwise live on with its count).
    const std::shared_ptr<void> sets(block, [l, leaves = leaves](void* p) mutable {
        destroy<TextureCoordSet>(static_cast<std::byte*>(p), l.sets(), l.n);
        leaves.reset();
    });
    std::size_t made = 0;
    try {
        for (; made < count; ++made) {
            std::shared_ptr<Color> c = color ? color : std::make_shared<Color>();
            ::new (room<Vertex>(block, l.vertices()) + made)
                Vertex(std::shared_ptr<Vector>(leaves, at<Vector>(block, l.positions()) + made), std::move(c),
                       std::shared_ptr<Vector>(leaves, at<Vector>(block, l.normals()) + made),
                       std::shared_ptr<TextureCoordSet>(sets, at<TextureCoordSet>(block, l.sets()) + made));
        }
    } catch (...) {
        destroy<Vertex>(block, l.vertices(), made);
        throw;
    }
    const std::shared_ptr<void> vertices(block, [l, sets = sets, leaves = leaves](void* p) mutable {
        destroy<Vertex>(static_cast<std::byte*>(p), l.vertices(), l.n);
        sets.reset();
        leaves.reset();
    });
    out.reserve(out.size() + count);
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(std::shared_ptr<Vertex>(vertices, at<Vertex>(block, l.vertices()) + i));
}

std::shared_ptr<Vertex> Vertex::clone() const {
    auto copy = std::make_shared<Vertex>(std::make_shared<Vector>(pos->x, pos->y, pos->z, pos->w),
                                         std::make_shared<Color>(color->r, color->g, color->b, color->a),
                                         std::make_shared<Vector>(normal->x, normal->y, normal->z, normal->w));
    copy->uv = uv->clone();
    return copy;
}

}  // namespace prism::geometry
