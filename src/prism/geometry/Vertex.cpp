#include "prism/geometry/Vertex.h"

#include <algorithm>
#include <array>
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

TextureCoordSet::TextureCoordSet() : TextureCoordSet(std::make_shared<TextureCoord>()) {}

TextureCoordSet::TextureCoordSet(std::shared_ptr<TextureCoord> first) : uv0(std::move(first)) {}

TextureCoordSet::TextureCoordSet(std::array<std::shared_ptr<TextureCoord>, 8> coordinates)
    : uv0(std::move(coordinates[0])), rest_(std::make_unique<Rest>()) {
    for (std::size_t i = 1; i < coordinates.size(); ++i) (*rest_)[i - 1] = std::move(coordinates[i]);
}

std::shared_ptr<TextureCoord>& TextureCoordSet::coord(std::size_t i) {
    if (i == 0) return uv0;
    if (!rest_) rest_ = std::make_unique<Rest>();
    std::shared_ptr<TextureCoord>& c = (*rest_).at(i - 1);
    if (!c) c = std::make_shared<TextureCoord>();
    return c;
}

bool TextureCoordSet::made(std::size_t i) const { return i == 0 ? uv0 != nullptr : rest_ && (*rest_).at(i - 1); }

std::array<std::shared_ptr<TextureCoord>*, 8> TextureCoordSet::all() {
    std::array<std::shared_ptr<TextureCoord>*, 8> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = &coord(i);
    return out;
}

std::shared_ptr<TextureCoordSet> TextureCoordSet::clone() const {
    auto copy = std::make_shared<TextureCoordSet>();
    copy->uv0->set(uv0->u, uv0->v, uv0->w, uv0->t);
    // A coordinate never reached reads as a new one: the copy's stays unmade too.
    for (std::size_t i = 1; i < 8; ++i) {
        if (!made(i)) continue;
        const TextureCoord& c = *(*rest_)[i - 1];
        copy->coord(i)->set(c.u, c.v, c.w, c.t);
    }
    return copy;
}

Vertex::Vertex(std::shared_ptr<Vector> p, std::shared_ptr<Color> c, std::shared_ptr<Vector> n)
    : pos(std::move(p)),
      color(c ? std::move(c) : std::make_shared<Color>()),
      uv(std::make_shared<TextureCoordSet>()),
      normal(std::move(n)) {}

Vertex::Vertex(std::shared_ptr<Vector> p, std::shared_ptr<Color> c, std::shared_ptr<Vector> n,
               std::shared_ptr<TextureCoordSet> set)
    : pos(std::move(p)), color(std::move(c)), uv(std::move(set)), normal(std::move(n)) {}

namespace {

// The parts of `make_many`'s vertices in one allocation: a head and the
// three levels' counts, then, in the order a draw reads them, the vertices,
// their positions, their first coordinates and their coordinate sets
// (normals and the other coordinates are made when first reached). The parts
// own each other in three levels, each with a count of its own: the vertices
// own the sets and the leaves (positions, coordinates), the sets own the
// leaves, and the leaves own nothing; so the block does not keep itself
// alive, and a part handed out keeps alive what it needs. The counts live in
// the block too (a count outlives its objects while weak references remain),
// so the memory goes with the last of the three counts.
// The rooms of the head and of each level's count (leaves, sets,
// vertices: a count holds its deleter, which holds the levels below).
constexpr std::size_t head_room = 16;
constexpr std::array<std::size_t, 3> count_rooms = {48, 64, 80};

struct Layout {
    std::size_t n;
    static constexpr std::size_t head() { return 0; }
    static constexpr std::size_t count(std::size_t level) {
        std::size_t at = head_room;
        for (std::size_t below = 0; below < level; ++below) at += count_rooms[below];
        return at;
    }
    static constexpr std::size_t vertices() { return count(count_rooms.size()); }
    std::size_t positions() const { return vertices() + n * sizeof(Vertex); }
    std::size_t first_coords() const { return positions() + n * sizeof(Vector); }
    std::size_t sets() const { return first_coords() + n * sizeof(TextureCoord); }
    std::size_t bytes() const { return sets() + n * sizeof(TextureCoordSet); }
};

constexpr std::size_t part_align =
    std::max({alignof(Vertex), alignof(Vector), alignof(TextureCoord), alignof(TextureCoordSet)});
static_assert(part_align <= __STDCPP_DEFAULT_NEW_ALIGNMENT__ && head_room % part_align == 0 &&
                  count_rooms[0] % part_align == 0 && count_rooms[1] % part_align == 0 &&
                  count_rooms[2] % part_align == 0 && sizeof(Vertex) % part_align == 0 &&
                  sizeof(Vector) % part_align == 0 && sizeof(TextureCoord) % part_align == 0 &&
                  sizeof(TextureCoordSet) % part_align == 0,
              "each part list starts aligned after the one before it");

// The block's head: how many of its counts are still made.
struct Head {
    std::size_t counts = 0;
};
static_assert(sizeof(Head) <= head_room);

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

// Hands a level's count its room in the block instead of memory of its own;
// the last count to go frees the block.
template <class T, std::size_t Level>
struct InBlock {
    using value_type = T;
    template <class U>
    struct rebind {
        using other = InBlock<U, Level>;
    };
    std::byte* block;
    explicit InBlock(std::byte* b) : block(b) {}
    template <class U>
    InBlock(const InBlock<U, Level>& o) : block(o.block) {}
    T* allocate(std::size_t n) {
        static_assert(sizeof(T) <= count_rooms[Level], "a count fits its room");
        static_assert(alignof(T) <= part_align, "a count's room is aligned for it");
        if (n != 1) throw std::bad_alloc();
        ++at<Head>(block, Layout::head())->counts;
        return room<T>(block, Layout::count(Level));
    }
    void deallocate(T*, std::size_t) {
        if (--at<Head>(block, Layout::head())->counts == 0) delete[] block;
    }
    template <class U>
    bool operator==(const InBlock<U, Level>& o) const {
        return block == o.block;
    }
};

}  // namespace

void Vertex::make_many(std::size_t count, const std::shared_ptr<Color>& color,
                       std::vector<std::shared_ptr<Vertex>>& out) {
    if (count == 0) return;
    const Layout l{count};
    out.reserve(out.size() + count);
    std::byte* const block = new std::byte[l.bytes()];
    ::new (room<Head>(block, Layout::head())) Head();
    // Vectors and coordinates are made without allocating.
    for (std::size_t i = 0; i < count; ++i) {
        ::new (room<Vector>(block, l.positions()) + i) Vector();
        ::new (room<TextureCoord>(block, l.first_coords()) + i) TextureCoord();
    }
    // A count in its room cannot fail to be made, so the block is held from here on.
    const std::shared_ptr<void> leaves(
        block,
        [l](void* p) {
            auto* b = static_cast<std::byte*>(p);
            destroy<Vector>(b, l.positions(), l.n);
            destroy<TextureCoord>(b, l.first_coords(), l.n);
        },
        InBlock<char, 0>(block));
    for (std::size_t i = 0; i < count; ++i)
        ::new (room<TextureCoordSet>(block, l.sets()) + i)
            TextureCoordSet(std::shared_ptr<TextureCoord>(leaves, at<TextureCoord>(block, l.first_coords()) + i));
    // Each level lets go of those below it as soon as its own objects are
    // gone (a deleter may otherwise live on with its count).
    const std::shared_ptr<void> sets(
        block,
        [l, leaves = leaves](void* p) mutable {
            destroy<TextureCoordSet>(static_cast<std::byte*>(p), l.sets(), l.n);
            leaves.reset();
        },
        InBlock<char, 1>(block));
    std::size_t made = 0;
    try {
        for (; made < count; ++made) {
            std::shared_ptr<Color> c = color ? color : std::make_shared<Color>();
            ::new (room<Vertex>(block, l.vertices()) + made)
                Vertex(std::shared_ptr<Vector>(leaves, at<Vector>(block, l.positions()) + made), std::move(c), nullptr,
                       std::shared_ptr<TextureCoordSet>(sets, at<TextureCoordSet>(block, l.sets()) + made));
        }
    } catch (...) {
        destroy<Vertex>(block, l.vertices(), made);
        throw;
    }
    const std::shared_ptr<void> vertices(
        block,
        [l, sets = sets, leaves = leaves](void* p) mutable {
            destroy<Vertex>(static_cast<std::byte*>(p), l.vertices(), l.n);
            sets.reset();
            leaves.reset();
        },
        InBlock<char, 2>(block));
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
