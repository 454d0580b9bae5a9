#include "prism/geometry/Geometry.h"

#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "base/Numbers.h"
#include "kiln/Kiln.h"
#include "prism/Batcher.h"
#include "prism/Color.h"
#include "prism/Quaternion.h"
#include "prism/Rectangle.h"
#include "prism/Renderer.h"
#include "prism/Shader.h"
#include "prism/Spatial.h"
#include "prism/Texture.h"
#include "prism/Transform.h"
#include "prism/Vector.h"
#include "zoro_support/Shared.h"
#include "zoro_support/utils/Utils.h"

namespace prism::geometry {

using base::Dynamic;

namespace {

std::string new_uuid() {
    if (zoro::Shared::utils) return zoro::Shared::utils->uniqueid();
    static const zoro::utils::Utils fallback;
    return fallback.uniqueid();
}

int default_max_verts() {
    const auto& r = prism::Shared::renderer;
    return r && r->batcher ? r->batcher->max_verts : Batcher::MAX_VERTS;
}

// Stores four floats (narrowed from doubles) at float index i of the bytes.
inline void put4(std::uint8_t* bytes, int i, double a, double b, double c, double d) {
    const float f[4] = {static_cast<float>(a), static_cast<float>(b), static_cast<float>(c), static_cast<float>(d)};
    std::memcpy(bytes + static_cast<std::size_t>(i) * 4, f, sizeof f);
}

// The bytes behind a float list when it has room for `floats` floats from
// `start`; null otherwise.
std::uint8_t* room(const Geometry::FloatList& list, int start, std::size_t floats) {
    const auto& view = list.view();
    if (!view || !view->buffer || start < 0) return nullptr;
    if (static_cast<std::size_t>(start) + floats > static_cast<std::size_t>(view->length)) return nullptr;
    return view->buffer->data() + view->byteOffset;
}

}  // namespace

// ---------------------------------------------------------------------------
// The transform, made when first reached

const std::shared_ptr<Transform>& GeometryTransform::ptr() const {
    if (made_ || gone_) return made_;
    auto made = std::make_shared<Transform>();
    made->id = id_from_geometry_ ? owner_.id + ".transform" : owner_.uuid;
    made->name = owner_.id;
    const std::shared_ptr<Transform> parent = parent_.lock();
    parent_.reset();
    made_ = std::move(made);
    if (parent) made_->set_parent(parent);
    return made_;
}

void GeometryTransform::set_parent(const std::shared_ptr<Transform>& parent) {
    if (made_) {
        made_->set_parent(parent);
        return;
    }
    if (gone_) return;
    // Not made, so nobody can hang below it: no cycle to refuse.
    parent_ = parent;
}

void GeometryTransform::id_from_geometry() {
    id_from_geometry_ = true;
    if (made_) made_->id = owner_.id + ".transform";
}

namespace {

const Matrix& identity_matrix() {
    static const Matrix identity;
    return identity;
}

}  // namespace

const Matrix* GeometryTransform::drawn_matrix() const {
    if (made_) return made_->drawn_matrix();
    if (gone_) return nullptr;
    Transform* const parent = live_parent();
    if (!parent) return &identity_matrix();
    // Most draws: reading the parent runs nothing that could let it go or
    // put another in its place, so it needs no hold.
    if (parent->reads_quietly()) return parent->drawn_matrix();
    std::shared_ptr<Transform> held = parent_.lock();
    if (!held) return &identity_matrix();
    const Matrix* matrix = held->drawn_matrix();
    if (!still_reads(held)) {
        held.reset();
        return drawn_matrix();
    }
    return matrix;
}

const Matrix* GeometryTransform::world_matrix() const {
    if (gone_) return nullptr;
    std::shared_ptr<Transform> read = made_ ? made_ : parent_.lock();
    if (!read) return &identity_matrix();
    const auto& world = read->get_world();
    const Matrix* matrix = world ? world->get_matrix().get() : nullptr;
    if (!still_reads(read)) {
        read.reset();
        return world_matrix();
    }
    return matrix;
}

bool GeometryTransform::still_reads(const std::shared_ptr<Transform>& read) const {
    // Bringing a frame up to date may run handlers that make, drop or
    // re-parent this transform, or let go of the transform read (then its
    // matrix goes with the last hold, the reader's).
    if (read.use_count() == 1) return false;
    return made_ ? made_ == read : !gone_ && parent_.address() == read.get();
}

void GeometryTransform::prefetch_for_draw(int stage) const {
    if (const Transform* made = made_.get()) {
        made->prefetch_for_draw(stage);
        return;
    }
    // The parent stands in for the transform, one link nearer: its own
    // state, then its frames.
    if (stage == 1 || stage == 2)
        if (const Transform* parent = live_parent()) parent->prefetch_for_draw(stage - 1);
}

void GeometryTransform::drop() {
    if (made_) {
        made_->destroy();
        made_.reset();
    }
    parent_.reset();
    gone_ = true;
}

// ---------------------------------------------------------------------------

const base::Reflection& Geometry::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("Geometry", &base::Object::static_reflection());
        r.field("id", &Geometry::id)
            .field("uuid", &Geometry::uuid)
            .field("visible", &Geometry::visible)
            .field("immediate", &Geometry::immediate)
            .field("locked", &Geometry::locked)
            .field("dirty", &Geometry::dirty)
            .field("added", &Geometry::added)
            .field("dropped", &Geometry::dropped)
            .property("depth", &Geometry::get_depth, &Geometry::set_depth)
            .property("group", &Geometry::get_group, &Geometry::set_group)
            .property("primitive_type", &Geometry::get_primitive_type, &Geometry::set_primitive_type)
            .property("clip", &Geometry::get_clip, &Geometry::set_clip);
        return r;
    }();
    return r;
}

namespace {

// A geometry's state, key and work vector, made together: as separate as any
// others (each handed out keeps the block), only made in one allocation.
struct GeometryParts {
    GeometryState state{GeometryState::NoClipRect{}};
    GeometryKey key;
    Vector final_vert_position{0, 0, 0, 0};
};

}  // namespace

Geometry::Geometry() {
    const auto parts = std::make_shared<GeometryParts>();
    state = std::shared_ptr<GeometryState>(parts, &parts->state);
    key = std::shared_ptr<GeometryKey>(parts, &parts->key);
    final_vert_position_ = std::shared_ptr<Vector>(parts, &parts->final_vert_position);
}

Geometry::Settings Geometry::Settings::of(const Dynamic& options) {
    Settings s;
    s.given = options.is_map();
    if (!s.given) return s;
    const Dynamic depth = options.get("depth");
    if (depth.is_number()) s.depth = depth.as_float();
    const Dynamic group = options.get("group");
    if (group.is_number()) s.group = base::to_int(group.as_float());
    if (options.has("texture")) s.texture = options.get("texture").as<Texture>();
    if (options.has("clip_rect")) s.clip_rect = options.get("clip_rect").as<Rectangle>();
    const Dynamic type = options.get("primitive_type");
    if (type.is_number()) s.primitive_type = base::to_int(type.as_float());
    if (options.has("shader")) s.shader = options.get("shader").as<Shader>();
    if (options.get("id").is_string()) s.id = options.get("id").as_string();
    s.pos = options.get("pos").as<Vector>();
    s.rotation = options.get("rotation").as<Quaternion>();
    s.scale = options.get("scale").as<Vector>();
    s.origin = options.get("origin").as<Vector>();
    s.immediate = options.get_bool("immediate", false);
    s.visible = options.get_bool("visible", true);
    s.color = options.get("color").as<Color>();
    s.no_batcher_add = options.get_bool("no_batcher_add", false);
    s.batcher = options.get("batcher").as<Batcher>();
    return s;
}

void Geometry::construct(const Dynamic& options) { construct(Settings::of(options)); }

void Geometry::construct(const Settings& s) {
    uuid = new_uuid();
    id = uuid;
    set_clip_rect(nullptr);
    set_clip(false);

    if (s.given) {
        state->set_depth(s.depth.value_or(state->depth));
        state->set_group(s.group.value_or(state->group));
        state->set_texture(s.texture.value_or(state->texture));
        state->set_clip_rect(s.clip_rect.value_or(state->clip_rect));
        state->set_primitive_type(s.primitive_type.value_or(state->primitive_type));
        state->set_shader(s.shader.value_or(state->shader));
        if (s.id) id = *s.id;
        // Without any of them the transform would only be made dirty, which
        // a new one is.
        if (s.pos || s.rotation || s.scale || s.origin) {
            transform->set_pos(s.pos ? s.pos : transform->get_pos());
            transform->set_rotation(s.rotation ? s.rotation : transform->get_rotation());
            transform->set_scale(s.scale ? s.scale : transform->get_scale());
            transform->set_origin(s.origin ? s.origin : transform->get_origin());
        }
        immediate = s.immediate;
        set_visible(s.visible);
        set_color(s.color ? s.color : std::make_shared<Color>());
    } else {
        set_color(std::make_shared<Color>());
    }

    ++_sequence_key;
    key->sequence = _sequence_key;
    fill_key();
    // A transform made later is named so when it is made.
    if (transform.made()) {
        transform->id = uuid;
        transform->name = id;
    }

    if (s.given && !s.no_batcher_add && s.batcher) s.batcher->add(self());
}

void Geometry::fill_key() {
    key->uuid = uuid;
    key->timestamp = kiln::Kiln::get_timestamp();
    key->stamp = GeometryKey::next_stamp();
    key->primitive_type = state->primitive_type;
    key->texture = state->texture;
    key->shader = state->shader;
    key->group = state->group;
    key->depth = state->depth;
    key->clip = state->clip;
}

void Geometry::refresh_key() {
    key->sequence = _sequence_key;
    fill_key();
}

std::string Geometry::key_string() const {
    return "ts: " + base::format_number(key->timestamp) + "\nsequence: " + std::to_string(key->sequence) +
           "\nprimitive_type: " + std::to_string(key->primitive_type) +
           "\ntexture: " + (key->texture ? key->texture->id : "null") +
           "\nshader: " + (key->shader ? key->shader->id : "null") + "\ngroup: " + std::to_string(key->group) +
           "\ndepth: " + base::format_number(key->depth) + "\nclip: " + (key->clip ? "true" : "false");
}

void Geometry::str() {
    if (!state->log) return;
    state->str();
    state->log = false;
}

void Geometry::refresh() {
    // Out of every tree under the old key, re-keyed, back under the new one.
    // A batcher's `remove` without detaching and its `add` leave the list as
    // it is (it is read by index all the same): no copy of it is made.
    auto me = self();
    for (std::size_t i = 0; i < batchers.size(); ++i)
        if (auto b = batchers[i].lock()) b->remove(me, false);
    if (dirty_primitive_type) {
        state->set_primitive_type(shadow_primitive_type);
        dirty_primitive_type = false;
    }
    if (dirty_texture) {
        state->set_texture(shadow_texture);
        shadow_texture.reset();
        dirty_texture = false;
    }
    if (dirty_shader) {
        state->set_shader(shadow_shader);
        shadow_shader.reset();
        dirty_shader = false;
    }
    if (dirty_group) {
        state->set_group(shadow_group);
        dirty_group = false;
    }
    if (dirty_depth) {
        state->set_depth(shadow_depth);
        dirty_depth = false;
    }
    if (dirty_clip) {
        state->set_clip(shadow_clip);
        dirty_clip = false;
    }
    refresh_key();
    for (std::size_t i = 0; i < batchers.size(); ++i)
        if (auto b = batchers[i].lock()) b->add(me, false);
}

int Geometry::set_primitive_type(int v) {
    if (v != state->primitive_type) {
        shadow_primitive_type = v;
        dirty_primitive_type = true;
        refresh();
    }
    return v;
}

std::shared_ptr<Texture> Geometry::set_texture(std::shared_ptr<Texture> v) {
    if (v != state->texture) {
        shadow_texture = v;
        dirty_texture = true;
        refresh();
    }
    return v;
}

std::shared_ptr<Shader> Geometry::set_shader(std::shared_ptr<Shader> v) {
    if (v != state->shader) {
        shadow_shader = v;
        dirty_shader = true;
        refresh();
    }
    return v;
}

double Geometry::set_depth(double v) {
    if (v != state->depth || std::isnan(v)) {
        shadow_depth = v;
        dirty_depth = true;
        refresh();
    }
    return v;
}

int Geometry::set_group(int v) {
    if (v != state->group) {
        shadow_group = v;
        dirty_group = true;
        refresh();
    }
    return v;
}

bool Geometry::set_clip(bool v) {
    if (v != state->clip) {
        shadow_clip = v;
        dirty_clip = true;
        refresh();
    }
    return v;
}

std::shared_ptr<Rectangle> Geometry::set_clip_rect(std::shared_ptr<Rectangle> r) {
    set_clip(r != nullptr);
    return state->set_clip_rect(std::move(r));
}

std::shared_ptr<Color> Geometry::set_color(std::shared_ptr<Color> c) {
    // Vertices not made yet take the colour when they are made.
    if (vertices.made())
        for (const auto& v : vertices) v->color = c;
    color = c;
    return c;
}

void Geometry::add(const std::shared_ptr<Vertex>& v) {
    vertices.push_back(v);
    check_vertex_count();
}

void Geometry::check_vertex_count() const {
    const int limit = default_max_verts();
    if (vertices.size() > static_cast<std::size_t>(limit))
        throw std::runtime_error(id + " / Currently a single geometry cannot exceed the maximum vert count of " +
                                 std::to_string(limit));
}

void Geometry::remove(const std::shared_ptr<Vertex>& v) {
    // Vertices not made yet are held by nobody: `v` is none of them.
    if (!vertices.made()) return;
    for (auto it = vertices.begin(); it != vertices.end(); ++it) {
        if (*it == v) {
            vertices.erase(it);
            return;
        }
    }
}

void Geometry::drop(bool remove_from_batchers) {
    if (remove_from_batchers && added) {
        // Each removal shortens the list; every holder at the start is visited once.
        const BatcherLinks holders = batchers;
        auto me = self();
        for (const auto& w : holders)
            if (auto b = w.lock()) b->remove(me, true);
    }
    transform.drop();
    dropped = true;
}

// ---------------------------------------------------------------------------
// The vertex list

namespace {

// What a vertex made without a colour gets.
const Color& new_white() {
    static const Color white;
    return white;
}

}  // namespace

void VertexList::make() const {
    const QuadCorners& c = *corners_;
    List made;
    made.reserve(6);
    Vertex::make_many(6, owner_.color, made);
    for (std::size_t i = 0; i < 6; ++i) {
        made[i]->pos->x = c.x(i);
        made[i]->pos->y = c.y(i);
        made[i]->uv->uv0->set_uv(c.u(i), c.v(i));
    }
    list_ = std::move(made);
    corners_ = nullptr;
}

VertexValues VertexList::values(std::size_t i) const {
    if (const QuadCorners* c = corners_)
        return {c->x(i), c->y(i), 0, 0, c->u(i), c->v(i), 0, 0, owner_.color ? owner_.color.get() : &new_white()};
    const Vertex& v = *list_[i];
    const Vector& p = *v.pos;
    const TextureCoord& uv = *v.uv->uv0;
    return {p.x, p.y, p.z, p.w, uv.u, uv.v, uv.w, uv.t, v.color.get()};
}

// ---------------------------------------------------------------------------

void Geometry::batch(int a, int b, int c, int /*normal_start*/, const FloatList& verts, const FloatList& tcoords,
                     const FloatList& colors, const FloatList* /*normals*/) {
    if (!transform || vertices.empty()) return;
    const std::size_t floats = vertices.size() * 4;
    std::uint8_t* vp = room(verts, a, floats);
    std::uint8_t* tp = room(tcoords, b, floats);
    std::uint8_t* cp = room(colors, c, floats);
    if (!vp || !tp || !cp)
        throw std::out_of_range(id + " / the float lists have no room for " + std::to_string(vertices.size()) +
                                " vertices");
    Vector& p = *final_vert_position_;
    // The world frame is brought up to date once: reading the vertices below
    // runs nothing that could move it. (Its matrix is checked like the lists:
    // a transform left without one has no place to draw at.)
    const Matrix* world = transform.world_matrix();
    if (!world) return;
    const std::array<double, 16> e = world->elements;
    // The vertex count is read again before each step: a vertex may carry a
    // listener that edits the list.
    for (std::size_t k = 0; k < vertices.size(); ++k) {
        const VertexValues v = vertices.values(k);
        p.x = v.x, p.y = v.y, p.z = v.z, p.w = v.w;
        const double x = e[0] * p.x + e[4] * p.y + e[8] * p.z + e[12];
        const double y = e[1] * p.x + e[5] * p.y + e[9] * p.z + e[13];
        const double z = e[2] * p.x + e[6] * p.y + e[10] * p.z + e[14];
        const int i = static_cast<int>(k) * 4;
        put4(vp, a + i, x, y, z, p.w);
        put4(tp, b + i, v.u, v.v, v.uw, v.ut);
        put4(cp, c + i, v.color->r, v.color->g, v.color->b, v.color->a);
    }
}

namespace {

// Two vertices that come out the same on the screen.
bool same_output(const PackedVertex& a, const PackedVertex& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.u == b.u && a.v == b.v && a.r == b.r && a.g == b.g &&
           a.b == b.b && a.a == b.a;
}

}  // namespace

int Geometry::batch_packed(std::uint8_t* out, bool triangles) {
    if (!transform || vertices.empty()) return 0;
    const Matrix* matrix = transform.drawn_matrix();
    if (!matrix) return 0;
    const std::array<double, 16> e = matrix->elements;
    const VertexList& list = vertices;
    const auto pack = [&e, &list](std::size_t k) {
        const VertexValues p = list.values(k);
        const Color& c = *p.color;
        return PackedVertex{static_cast<float>(e[0] * p.x + e[4] * p.y + e[8] * p.z + e[12]),
                            static_cast<float>(e[1] * p.x + e[5] * p.y + e[9] * p.z + e[13]),
                            static_cast<float>(e[2] * p.x + e[6] * p.y + e[10] * p.z + e[14]),
                            static_cast<float>(p.u),
                            static_cast<float>(p.v),
                            static_cast<float>(c.r),
                            static_cast<float>(c.g),
                            static_cast<float>(c.b),
                            static_cast<float>(c.a)};
    };
    const auto put = [out](int slot, const PackedVertex& packed) {
        std::memcpy(out + static_cast<std::size_t>(slot) * sizeof(PackedVertex), &packed, sizeof packed);
    };
    // Reading the vertices runs no listener: the count stays as it is.
    const std::size_t n = vertices.size();
    if (!triangles) {
        for (std::size_t k = 0; k < n; ++k) put(static_cast<int>(k), pack(k));
        return static_cast<int>(n);
    }
    int slot = 0;
    for (std::size_t k = 0; k + 3 <= n; slot += 4) {
        // Each vertex is read once: a quad's repeated corners are found
        // among the packed vertices, which are what the screen gets.
        const PackedVertex a = pack(k), b = pack(k + 1), c = pack(k + 2);
        put(slot, a);
        put(slot + 1, b);
        put(slot + 2, c);
        if (k + 6 <= n) {
            const PackedVertex d = pack(k + 3);
            if (same_output(pack(k + 4), a) && same_output(pack(k + 5), c)) {
                put(slot + 3, d);
                k += 6;
                continue;
            }
        }
        put(slot + 3, c);
        k += 3;
    }
    return slot;
}

void Geometry::batch_into_arrays(std::vector<double>& verts, std::vector<double>& tcoords, std::vector<double>& colors,
                                 std::vector<double>& normals) {
    if (!transform) return;
    Vector& p = *final_vert_position_;
    for (std::size_t k = 0; k < vertices.size(); ++k) {
        const VertexValues v = vertices.values(k);
        p.x = v.x, p.y = v.y, p.z = v.z, p.w = v.w;
        const Matrix* world = transform.world_matrix();
        if (!world) return;
        const auto& e = world->elements;
        verts.insert(verts.end(),
                     {e[0] * p.x + e[4] * p.y + e[8] * p.z + e[12], e[1] * p.x + e[5] * p.y + e[9] * p.z + e[13],
                      e[2] * p.x + e[6] * p.y + e[10] * p.z + e[14], p.w});
        tcoords.insert(tcoords.end(), {v.u, v.v, v.uw, v.ut});
        colors.insert(colors.end(), {v.color->r, v.color->g, v.color->b, v.color->a});
        // A vertex not made yet has a new one's normal.
        if (!vertices.made()) {
            normals.insert(normals.end(), {0, 0, 0, 0});
            continue;
        }
        const Vector& n = *vertices[k]->normal;
        normals.insert(normals.end(), {n.x, n.y, n.z, n.w});
    }
}

void Geometry::translate(const Vector& offset) {
    if (!transform) return;
    const auto& pos = transform->get_pos();
    pos->set_xyz(pos->x + offset.x, pos->y + offset.y, pos->z + offset.z);
}

}  // namespace prism::geometry
