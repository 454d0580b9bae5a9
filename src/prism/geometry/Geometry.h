#pragma once
// The mesh everything on screen is made of: an ordered list of vertices, a
// transform that places it in the world, a render state and a sort key. The
// geometry never draws itself: the batchers that hold it walk their trees in
// key order and have it write its vertices, moved into world space, into their
// float lists.
//
// A change of primitive type, texture, shader, depth, group or clip flag takes
// the geometry out of every batcher that holds it and puts it back under a
// rewritten key at once; its clip rectangle, visibility and colour change
// without re-sorting.
//
// Construction is two-phase (`Geometry::create<T>(options)`): the virtual
// setters a subclass overrides run during the second phase, and joining a
// batcher needs the shared owner.
//
// Ownership: batchers hold their geometries; the geometry keeps weak links to
// the batchers it is in. It owns its transform, state, key and vertex list;
// the vertices and the objects given to it are shared with their makers.
// A quad makes its vertex objects only when they are first reached (see
// VertexList); until then it draws and is hit from plain numbers.
//
// The transform is made when it is first reached (see GeometryTransform):
// most geometries (a sprite's quad under its entity) are never moved on their
// own, and a transform with its frames weighs several times the quad.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Dynamic.h"
#include "base/Object.h"
#include "kiln/common/buffers/TypedArray.h"
#include "kiln/gl/GLObject.h"
#include "prism/FirstInPlace.h"
#include "prism/WeakRef.h"
#include "prism/geometry/GeometryState.h"
#include "prism/geometry/Vertex.h"
#include "prism/geometry/VertexList.h"

namespace prism {
class Batcher;
class Color;
class Matrix;
class Quaternion;
class Rectangle;
class Shader;
class Texture;
class Transform;
class Vector;
}  // namespace prism

namespace prism::geometry {

// One vertex as the batcher uploads it: the world position, the first texture
// coordinate and the colour, interleaved. Only these reach the shaders.
struct PackedVertex {
    float x, y, z;
    float u, v;
    float r, g, b, a;
};

class Geometry;

// A geometry's `transform`, made when it is first reached. Until then the
// geometry's local frame is the identity, so its world is its parent's world
// (the identity without a parent): drawing and hit tests read the parent's
// matrix and make nothing. Any read of the transform itself (`->`, `*`,
// `get`, `ptr`, a conversion to the shared pointer) makes it, named after the
// geometry and parented to the parent it was given, so that from then on it
// behaves, with every handler and event, as one made with the geometry.
// After the geometry's `drop` it reads as null and is never made.
class GeometryTransform {
public:
    explicit GeometryTransform(const Geometry& owner) : owner_(owner) {}
    GeometryTransform(const GeometryTransform&) = delete;
    GeometryTransform& operator=(const GeometryTransform&) = delete;

    // The transform, made first when it is not yet (null after a drop).
    const std::shared_ptr<Transform>& ptr() const;
    Transform* get() const { return ptr().get(); }
    Transform* operator->() const { return ptr().get(); }
    Transform& operator*() const { return *ptr(); }
    operator const std::shared_ptr<Transform>&() const { return ptr(); }
    // Whether reading it gives a transform (false after a drop); makes nothing.
    explicit operator bool() const { return !gone_; }
    friend bool operator==(const GeometryTransform& t, std::nullptr_t) { return t.gone_; }
    friend bool operator==(const GeometryTransform& t, const std::shared_ptr<Transform>& p) { return t.ptr() == p; }

    // Whether the transform exists yet.
    bool made() const { return made_ != nullptr; }
    // The transform's parent: set on the transform when it is made, kept
    // (weakly) for its making otherwise. Nothing after a drop.
    void set_parent(const std::shared_ptr<Transform>& parent);
    // Names the transform's id after the geometry's: its id and
    // ".transform", now or when it is made.
    void id_from_geometry();
    // The world matrix to draw with (see Transform::drawn_matrix); null
    // after a drop.
    const Matrix* drawn_matrix() const;
    // The world matrix, brought up to date (the world frame's); null after a
    // drop.
    const Matrix* world_matrix() const;
    // A hint for the batcher's walk (see Transform::prefetch_for_draw);
    // reads pointers only.
    void prefetch_for_draw(int stage) const;

private:
    friend class Geometry;
    // Destroys the transform when made; it then reads as null for good.
    void drop();
    // Whether a matrix read from `read` (held by the reader) is still this
    // transform's after the read ran whatever it ran.
    bool still_reads(const std::shared_ptr<Transform>& read) const;
    Transform* live_parent() const { return parent_.get(); }

    const Geometry& owner_;
    mutable std::shared_ptr<Transform> made_;
    // The parent while the transform is not made.
    mutable WeakRef<Transform> parent_;
    bool gone_ = false;
    bool id_from_geometry_ = false;
};

// The batchers that hold a geometry, in the order they took it. Nearly every
// geometry is in one batcher: the first link lives in place.
using BatcherLinks = FirstInPlace<std::weak_ptr<Batcher>>;

class Geometry : public base::Object {
    BASE_REFLECTED(Geometry)
public:
    using GLBuffer = kiln::modules::opengl::native::GLBuffer;
    using FloatList = kiln::api::buffers::Float32Array;

    // Makes and constructs a geometry (or a subclass) from an options record
    // (a map, or absent): depth, group, texture, clip_rect, primitive_type,
    // shader, id, pos, rotation, scale, origin, immediate, visible, color,
    // no_batcher_add, batcher.
    template <class T = Geometry, class... A>
    static std::shared_ptr<T> create(const base::Dynamic& options = {}, A&&... args) {
        auto g = std::make_shared<T>(std::forward<A>(args)...);
        g->construct(options);
        return g;
    }

    // What a geometry is made with, as an options record gives it: an empty
    // member is an option not given. A maker that knows its values fills
    // one in instead of building a record to be read once.
    struct Settings {
        // False: no record at all (the geometry only gets a white colour).
        bool given = true;
        std::optional<double> depth;
        std::optional<int> group;
        std::optional<std::shared_ptr<Texture>> texture;
        std::optional<std::shared_ptr<Rectangle>> clip_rect;
        std::optional<int> primitive_type;
        std::optional<std::shared_ptr<Shader>> shader;
        std::optional<std::string> id;
        std::shared_ptr<Vector> pos;
        std::shared_ptr<Quaternion> rotation;
        std::shared_ptr<Vector> scale;
        std::shared_ptr<Vector> origin;
        bool immediate = false;
        bool visible = true;
        std::shared_ptr<Color> color;
        bool no_batcher_add = false;
        std::shared_ptr<Batcher> batcher;

        static Settings of(const base::Dynamic& options);
    };

    Geometry();
    ~Geometry() override = default;

    GeometryTransform transform{*this};
    // A quad's objects are made when first reached (see VertexList); every
    // other geometry's are made with it.
    VertexList vertices{*this};
    bool submitted = false;
    // Locked geometry's own buffer of packed vertices, and the number of
    // them it was last filled with (what its draws draw).
    GLBuffer static_vertex_buffer;
    int static_vertex_count = 0;
    GLBuffer static_normal_buffer;  // never created
    bool added = false;
    BatcherLinks batchers;
    std::shared_ptr<GeometryState> state;
    bool dropped = false;
    std::string uuid;
    std::string id;
    int shadow_primitive_type = 0;
    std::shared_ptr<Texture> shadow_texture;
    std::shared_ptr<Shader> shadow_shader;
    int shadow_group = 0;
    double shadow_depth = 0;
    bool shadow_clip = false;
    bool dirty_primitive_type = false;
    bool dirty_texture = false;
    bool dirty_shader = false;
    bool dirty_group = false;
    bool dirty_depth = false;
    bool dirty_clip = false;
    bool visible = true;
    bool immediate = false;
    bool locked = false;
    bool dirty = false;
    std::shared_ptr<Color> color;
    Vector* final_vert_position() { return final_vert_position_.get(); }
    std::shared_ptr<GeometryKey> key;

    // -1 at start; every construction takes the next number.
    static inline int _sequence_key = -1;

    std::string key_string() const;
    void refresh_key();
    void str();
    virtual void drop(bool remove = true);
    // Fails beyond the default batcher's vertex limit; the vertex then stays.
    void add(const std::shared_ptr<Vertex>& v);
    void remove(const std::shared_ptr<Vertex>& v);
    // Writes 4 + 4 + 4 floats a vertex from the starts (counted in floats).
    // The normal start and list are accepted and not used. Fails, writing
    // nothing, when a list has no room for every vertex.
    void batch(int vert_start, int tcoord_start, int color_start, int normal_start, const FloatList& verts,
               const FloatList& tcoords, const FloatList& colors, const FloatList* normals = nullptr);
    // The batcher's writer: every vertex in world space as a packed vertex
    // from `out`, which has room for `packed_room` of them. Triangles are
    // written for the batcher's shared quad indices (0 1 2 3 0 2 for every
    // four vertices): a quad of six vertices whose fifth and sixth repeat the
    // first and third takes four, any other triangle four with its last
    // vertex twice (the second triangle then has no area); vertices short of
    // a whole triangle are not written. Other primitives are written one for
    // one. Returns the number written.
    int batch_packed(std::uint8_t* out, bool triangles);
    static int packed_room(int vertex_count, bool triangles) { return triangles ? vertex_count / 3 * 4 : vertex_count; }
    void batch_into_arrays(std::vector<double>& verts, std::vector<double>& tcoords, std::vector<double>& colors,
                           std::vector<double>& normals);
    virtual void translate(const Vector& offset);
    virtual bool set_locked(bool v) { return locked = v; }
    bool get_locked() const { return locked; }
    virtual bool set_dirty(bool v) { return dirty = v; }
    bool get_dirty() const { return dirty; }
    void refresh();

    int get_primitive_type() const { return state->primitive_type; }
    virtual int set_primitive_type(int v);
    std::shared_ptr<Texture> get_texture() const { return state->texture; }
    virtual std::shared_ptr<Texture> set_texture(std::shared_ptr<Texture> v);
    virtual bool set_visible(bool v) { return visible = v; }
    virtual std::shared_ptr<Color> set_color(std::shared_ptr<Color> c);
    std::shared_ptr<Shader> get_shader() const { return state->shader; }
    virtual std::shared_ptr<Shader> set_shader(std::shared_ptr<Shader> v);
    double get_depth() const { return state->depth; }
    virtual double set_depth(double v);
    int get_group() const { return state->group; }
    virtual int set_group(int v);
    bool get_clip() const { return state->clip; }
    bool set_clip(bool v);
    std::shared_ptr<Rectangle> get_clip_rect() const { return state->clip_rect; }
    virtual std::shared_ptr<Rectangle> set_clip_rect(std::shared_ptr<Rectangle> r);

    std::shared_ptr<Geometry> self() { return std::static_pointer_cast<Geometry>(shared_from_this()); }

protected:
    // Fails, as `add` does, when the vertices are beyond the default
    // batcher's limit.
    void check_vertex_count() const;
    virtual void construct(const base::Dynamic& options);
    void construct(const Settings& settings);

private:
    void fill_key();
    std::shared_ptr<Vector> final_vert_position_;
};

using GeometryPtr = std::shared_ptr<Geometry>;

}  // namespace prism::geometry
