#pragma once
// A geometry's `vertices`: its list of vertex objects, which a quad makes
// only when something reaches it. Until then the quad keeps its six corners
// as plain numbers (QuadCorners) and the list reads as six vertices that
// nobody holds yet: its size, and each vertex's values (`values`), come from
// those numbers and make nothing. Reaching the list itself (indexing,
// iterating, changing it, taking it as a vector) makes the six objects
// carrying the current numbers, exactly as the quad would have made and
// written them; from then on the objects are the truth, as for any other
// geometry, whose list is made from the start.
//
// A sprite's quad is sized, textured, flipped and recoloured through the
// quad's own calls and written out by the batcher every frame: none of them
// needs the objects, which weigh several times the quad.

#include <cstddef>
#include <memory>
#include <vector>

#include "prism/geometry/Vertex.h"

namespace prism {
class Color;
}

namespace prism::geometry {

class Geometry;

// A quad's six corners as numbers: positions at 0 or `w` across and 0 or `h`
// down, texture coordinates at the `left` or `right` and `top` or `bottom`
// edge (as the flips put them). Every other part of a corner is as a new
// vertex has it: position z and w, and the coordinate's w and t, are zero.
struct QuadCorners {
    double w = 0, h = 0;
    double left = 0, right = 1, top = 0, bottom = 1;

    // Which corners stand at the right and at the bottom, in the quad's
    // order: top-left, top-right, bottom-right, bottom-left, top-left,
    // bottom-right.
    static constexpr bool at_right[6] = {false, true, true, false, false, true};
    static constexpr bool at_bottom[6] = {false, false, true, true, false, true};

    double x(std::size_t i) const { return at_right[i] ? w : 0; }
    double y(std::size_t i) const { return at_bottom[i] ? h : 0; }
    double u(std::size_t i) const { return at_right[i] ? right : left; }
    double v(std::size_t i) const { return at_bottom[i] ? bottom : top; }
};

// What one vertex gives a draw: its position's, first coordinate's and
// colour's values (the colour may be null where a vertex has none).
struct VertexValues {
    double x, y, z, w;
    double u, v, uw, ut;
    const Color* color;
};

class VertexList {
public:
    using List = std::vector<std::shared_ptr<Vertex>>;
    using iterator = List::iterator;

    explicit VertexList(const Geometry& owner) : owner_(owner) {}
    VertexList(const VertexList&) = delete;
    VertexList& operator=(const VertexList&) = delete;

    // Reads that make nothing.
    std::size_t size() const { return corners_ ? 6 : list_.size(); }
    bool empty() const { return size() == 0; }
    // Whether the list holds its objects (always, but for a quad not yet reached).
    bool made() const { return corners_ == nullptr; }
    // The corners the list stands for while it is not made; null once it is.
    const QuadCorners* corners() const { return corners_; }
    // Vertex i's values (i below `size()`).
    VertexValues values(std::size_t i) const;

    // The list itself, its objects made first when they are not yet.
    List& list() const {
        if (corners_) make();
        return list_;
    }
    operator List&() const { return list(); }
    std::shared_ptr<Vertex>& operator[](std::size_t i) const { return list()[i]; }
    std::shared_ptr<Vertex>& at(std::size_t i) const { return list().at(i); }
    std::shared_ptr<Vertex>& front() const { return list().front(); }
    std::shared_ptr<Vertex>& back() const { return list().back(); }
    std::shared_ptr<Vertex>* data() const { return list().data(); }
    iterator begin() const { return list().begin(); }
    iterator end() const { return list().end(); }
    void push_back(const std::shared_ptr<Vertex>& v) { list().push_back(v); }
    void pop_back() { list().pop_back(); }
    void resize(std::size_t n) { list().resize(n); }
    void reserve(std::size_t n) { list().reserve(n); }
    iterator erase(iterator at) { return list().erase(at); }
    // Empties the list; objects never made are not made for it.
    void clear() {
        corners_ = nullptr;
        list_.clear();
    }

    // Lets go of the objects and stands for `corners` (which outlive the
    // list, and are read when it is reached) until it is reached again.
    void stand_for(const QuadCorners& corners) {
        list_.clear();
        corners_ = &corners;
    }

    friend bool operator==(const VertexList& a, const List& b) { return a.list() == b; }

private:
    // Makes the six objects of the corners, with the owner's colour.
    void make() const;

    const Geometry& owner_;
    mutable List list_;
    mutable const QuadCorners* corners_ = nullptr;
};

}  // namespace prism::geometry
