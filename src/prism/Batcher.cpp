#include "prism/Batcher.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "kiln/gl/GL_FFI.h"
#include "prism/BatchState.h"
#include "prism/Camera.h"
#include "prism/Prefetch.h"
#include "prism/RenderState.h"
#include "prism/Renderer.h"
#include "prism/Shader.h"
#include "prism/Spatial.h"
#include "prism/Texture.h"
#include "prism/Transform.h"
#include "prism/geometry/Vertex.h"
#include "prism/utils/Rendering.h"
#include "zoro_support/Shared.h"
#include "zoro_support/utils/Utils.h"

namespace prism {

using GL = kiln::modules::opengl::native::GL_FFI;
using geometry::Geometry;
using geometry::GeometryKey;

namespace {

std::string new_id() {
    if (zoro::Shared::utils) return zoro::Shared::utils->uniqueid();
    static const zoro::utils::Utils fallback;
    return fallback.uniqueid();
}

// Byte-wise order of two optional ids; an absent id sorts first.
int compare_ids(const std::string* a, const std::string* b) {
    if (!a || !b) return a ? 1 : (b ? -1 : 0);
    const int c = a->compare(*b);  // char_traits<char> compares as unsigned char
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool is_strip(int type) { return type == 2 || type == 3 || type == 5 || type == 6; }

void copy_matrix(const std::shared_ptr<const MatrixFloats>& from, const Batcher::FloatList& into) {
    if (!from) return;
    std::memcpy(into.view()->buffer->data() + into.view()->byteOffset, from->data(), sizeof(float) * 16);
}

// Writing a geometry reads a chain of objects: the geometry, its state, its
// transform, its frames and its parent's (a sprite's entity, whose world
// matrix it is drawn with and which is brought up to date on the way), the
// vertex list, each vertex, the position, coordinate set and colour it
// names, and the set's first coordinate. With thousands of geometries hardly
// any of them is still cached, so each link of the chain waits on memory
// while the next cannot be asked for. The walk asks for the links of
// geometries a few steps ahead, one link further each step, so that those
// waits overlap with the work on the geometries in between; only the fields
// that are read are asked for, so that the hints do not crowd each other
// out. Only the pointers as they are at the time are followed; a change
// before the geometry is reached only makes a hint useless.
void prefetch_ahead(const std::vector<geometry::GeometryPtr>& walk, std::size_t i) {
    // Steps ahead at which each link is asked for; each link is read at the
    // step after the one that asked for the object holding it.
    constexpr std::size_t geometry_step = 12, parts_step = 10, frames_step = 8, fields_step = 6, coords_step = 4;
    // Small meshes only: a long vertex list is read in order and streams.
    constexpr std::size_t few = 8;
    const std::size_t n = walk.size();
    const auto at = [&walk, n, i](std::size_t step) { return i + step < n ? walk[i + step].get() : nullptr; };
    if (const Geometry* g = at(geometry_step)) {
        prefetch_span(&g->transform, &g->vertices);
        prefetch_span(&g->state, &g->dropped);
        prefetch_span(&g->visible, &g->color);
    }
    if (const Geometry* g = at(parts_step)) {
        g->transform.prefetch_for_draw(0);
        if (const geometry::GeometryState* state = g->state.get()) prefetch_span(&state->dirty, &state->clip);
        // A quad whose vertex objects are not made draws from its corners,
        // inside the geometry, and its colour (asked for a step later).
        if (const geometry::QuadCorners* corners = g->vertices.corners()) {
            prefetch_object(corners, sizeof *corners);
        } else if (g->vertices.size() <= few) {
            const auto& list = g->vertices.list();
            prefetch_object(list.data(), list.size() * sizeof(list[0]));
        }
    }
    if (const Geometry* g = at(frames_step)) {
        g->transform.prefetch_for_draw(1);
        if (!g->vertices.made())
            if (const Color* c = g->color.get()) prefetch_span(&c->r, &c->a);
        if (g->vertices.made() && g->vertices.size() <= few)
            for (const auto& v : g->vertices)
                if (const geometry::Vertex* vertex = v.get()) prefetch_span(&vertex->pos, &vertex->uv);
    }
    if (const Geometry* g = at(fields_step)) {
        g->transform.prefetch_for_draw(2);
        if (g->vertices.made() && g->vertices.size() <= few)
            for (const auto& v : g->vertices) {
                if (!v) continue;
                if (const Vector* p = v->pos.get()) prefetch_span(&p->x, &p->z);
                if (const geometry::TextureCoordSet* set = v->uv.get()) prefetch_span(&set->uv0, &set->uv0);
                if (const Color* c = v->color.get()) prefetch_span(&c->r, &c->a);
            }
    }
    if (const Geometry* g = at(coords_step)) {
        g->transform.prefetch_for_draw(3);
        if (g->vertices.made() && g->vertices.size() <= few)
            for (const auto& v : g->vertices) {
                if (!v || !v->uv) continue;
                if (const geometry::TextureCoord* uv = v->uv->uv0.get()) prefetch_span(&uv->u, &uv->v);
            }
    }
}

}  // namespace

const base::Reflection& BatchGroup::static_reflection() {
    static const base::Reflection r("BatchGroup", &base::Object::static_reflection());
    return r;
}

const base::Reflection& Batcher::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("Batcher", &base::Object::static_reflection());
        r.field("id", &Batcher::id)
            .field("name", &Batcher::name)
            .field("enabled", &Batcher::enabled)
            .field("sequence", &Batcher::sequence)
            .field("draw_calls", &Batcher::draw_calls)
            .field("vert_count", &Batcher::vert_count)
            .field("visible_count", &Batcher::visible_count)
            .field("dynamic_batched_count", &Batcher::dynamic_batched_count)
            .field("static_batched_count", &Batcher::static_batched_count)
            .custom(
                "layer", [](const base::Object& o) { return base::Dynamic(static_cast<const Batcher&>(o).layer); },
                [](base::Object& o, const base::Dynamic& v) {
                    static_cast<Batcher&>(o).set_layer(static_cast<int>(v.as_int()));
                });
        return r;
    }();
    return r;
}

Batcher::Batcher(Renderer* r, const std::string& given_name) {
    id = new_id();
    renderer = r;
    sequence = ++_sequence_key;
    vertlist = FloatList(std::min(INITIAL_PACKED * FLOATS_PER_VERTEX, max_floats));
    view = r ? r->camera : nullptr;
    for (int i = 0; i < buffer_count; ++i) {
        GLBuffer vb = GL::createBuffer();
        GL::bindBuffer(ARRAY_BUFFER, vb);
        GL::bufferData(ARRAY_BUFFER, vertlist.view(), STATIC_DRAW);
        vertexBuffers.push_back(vb);
        vertex_buffer_bytes_.push_back(vertlist.view()->byteLength);
    }
    reserve_indices(vertlist.length() / FLOATS_PER_VERTEX / 4);
    GL::enableVertexAttribArray(vert_attribute);
    GL::enableVertexAttribArray(tcoord_attribute);
    GL::enableVertexAttribArray(color_attribute);
    name = given_name.empty() ? new_id() : given_name;
}

Batcher::~Batcher() = default;

int Batcher::set_layer(int l) {
    layer = l;
    if (renderer) renderer->sort();
    return l;
}

int Batcher::compare(const Batcher& other) const {
    if (layer == other.layer) return 0;
    return layer < other.layer ? -1 : 1;
}

void Batcher::add_group(int group, BatchGroup::Callback pre, BatchGroup::Callback post) {
    groups[group].push_back(std::make_shared<BatchGroup>(std::move(pre), std::move(post)));
}

void Batcher::run_group(int group, bool pre) {
    auto it = groups.find(group);
    if (it == groups.end()) return;
    // A snapshot: a callback may register further groups.
    const std::vector<std::shared_ptr<BatchGroup>> list = it->second;
    for (const auto& g : list) {
        const BatchGroup::Callback& cb = pre ? g->pre_render : g->post_render;
        if (cb) {
            BatchGroup::Callback call = cb;
            call(*this);
        }
    }
}

std::string Batcher::compare_rule_to_string(int rule) {
    static const char* const texts[] = {
        "same",      "depth <",     "depth >",       "shader <",      "shader >",    "shader s._ >", "shader _.s <",
        "texture <", "texture >",   "texture t._ >", "texture _.t <", "primitive <", "primitive >",  "unclipped",
        "clipped",   "timestamp <", "timestamp >",   "timestamp ==",  "sequence <",  "sequence >",   "fallback"};
    if (rule < 0 || rule > 20) return "unknown";
    return texts[rule];
}

int Batcher::compare_rule(const GeometryKey& a, const GeometryKey& b) {
    // A key belongs to one geometry: the same key object is the same geometry.
    if (&a == &b) return 0;
    if (a.depth < b.depth) return 1;
    if (a.depth > b.depth) return 2;
    if (a.shader && b.shader) {
        const int c = compare_ids(&a.shader->id, &b.shader->id);
        if (c < 0) return 3;
        if (c > 0) return 4;
    } else if (a.shader) {
        return 5;
    } else if (b.shader) {
        return 6;
    }
    if (a.texture && b.texture) {
        const int c = compare_ids(&a.texture->id, &b.texture->id);
        if (c < 0) return 7;
        if (c > 0) return 8;
    } else if (a.texture) {
        return 9;
    } else if (b.texture) {
        return 10;
    }
    if (a.primitive_type < b.primitive_type) return 11;
    if (a.primitive_type > b.primitive_type) return 12;
    if (!a.clip && b.clip) return 13;
    if (a.clip && !b.clip) return 14;
    if (!std::isnan(a.timestamp) && !std::isnan(b.timestamp)) {
        if (a.timestamp < b.timestamp) return 15;
        if (a.timestamp > b.timestamp) return 16;
        return 17;
    }
    if (a.sequence < b.sequence) return 18;
    if (a.sequence > b.sequence) return 19;
    return 20;
}

namespace {

// The order a rule of `compare_rule` gives.
int order_of_rule(int rule) {
    switch (rule) {
        case 0: return 0;
        case 1:
        case 3:
        case 6:
        case 7:
        case 10:
        case 11:
        case 14:
        case 15:
        case 18: return -1;
        default: return 1;
    }
}

}  // namespace

int Batcher::geometry_compare(const GeometryKey& a, const GeometryKey& b) { return order_of_rule(compare_rule(a, b)); }

int Batcher::KeyOrder::operator()(const KeyPtr& a, const KeyPtr& b) const {
    const int rule = compare_rule(*a, *b);
    // The younger stamp goes after.
    if (rule == 17 || rule == 20) return a->stamp < b->stamp ? -1 : (a->stamp > b->stamp ? 1 : 0);
    return order_of_rule(rule);
}

void Batcher::list_geometry() {
    auto it = geometry.iterator();
    while (it.hasNext()) it.next();
}

void Batcher::add(const GeometryPtr& g, bool forced) {
    if (!g) return;
    if (!forced && geometry.contains(g->key)) return;
    bool listed = false;
    for (const auto& w : g->batchers)
        if (w.lock().get() == this) listed = true;
    if (!listed) g->batchers.push_back(self());
    geometry.insert(g->key, g);
    tree_changed = true;
    g->added = true;
}

void Batcher::remove(const GeometryPtr& g, bool detach) {
    if (!g) return;
    if (detach) {
        for (std::size_t i = 0; i < g->batchers.size(); ++i) {
            if (g->batchers[i].lock().get() == this) {
                g->batchers.erase_at(i);
                break;
            }
        }
        // Expired links count as gone too.
        bool any = false;
        for (const auto& w : g->batchers) any = any || !w.expired();
        if (!any) g->added = false;
    }
    geometry.remove(g->key);
    tree_changed = true;
}

void Batcher::empty(bool drop_geometry) {
    auto it = geometry.iterator();
    while (it.hasNext()) {
        GeometryPtr g = it.next();
        if (!g) continue;
        if (drop_geometry)
            g->drop(true);
        else
            geometry.remove(g->key);
    }
    tree_changed = true;
}

void Batcher::shader_activate(Shader& shader) {
    shader.activate();
    projectionmatrix_attribute = shader.projectionmatrix_attribute;
    modelviewmatrix_attribute = shader.modelviewmatrix_attribute;
    shader.apply_uniforms();
    if (RenderState* cache = utils::Rendering::state()) cache->activeTexture(Texture::TEXTURE0);
}

void Batcher::draw(bool keep_immediate) {
    draw_calls = 0;
    vert_count = 0;
    if (view) {
        view->process();
        if (renderer && renderer->state && view->get_viewport()) {
            const Rectangle& v = *view->get_viewport();
            renderer->state->viewport(v.x, v.y, v.w, v.h);
        }
    }
    batch(keep_immediate);
}

void Batcher::batch(bool keep_immediate) {
    dynamic_batched_count = static_batched_count = visible_count = 0;
    vert_floats = run_verts = 0;
    if (spare_state_) {
        state = std::move(spare_state_);
        state->reset();
    } else {
        state = std::make_unique<BatchState>(this);
    }
    // Held for the batch: a group callback may replace `state`'s owner links.
    BatchState& bs = *state;
    // The tree's ordered array as it is now, held for the walk: a change
    // during it makes a new array and leaves this one (and what it holds) be.
    const std::shared_ptr<const std::vector<GeometryPtr>> walk = geometry.values();
    const std::vector<GeometryPtr>& list = *walk;
    for (std::size_t i = 0; i < list.size(); ++i) {
        prefetch_ahead(list, i);
        const GeometryPtr& g = list[i];
        if (!g || g->dropped) continue;
        if (bs.update(*g) && vert_floats > 0) submit_current_vertex_list(bs.last_geom_state.primitive_type);
        bs.activate(*this);
        if (!g->visible) continue;
        ++visible_count;
        const int type = g->get_primitive_type();
        if (g->get_locked()) {
            submit_static_geometry(*g);
        } else if (is_strip(type)) {
            geometry_batch(*g);
            submit_current_vertex_list(type);
        } else {
            geometry_batch(*g);
            ++dynamic_batched_count;
        }
        vert_count += static_cast<int>(g->vertices.size());
        if (!keep_immediate && g->immediate) g->drop();
    }
    if (vert_floats > 0) submit_current_vertex_list(bs.geom_state.primitive_type);
    bs.deactivate(*this);
    spare_state_ = std::move(state);
}

const std::string& Batcher::section() {
    if (section_.empty() || section_of_ != name) {
        section_of_ = name;
        section_ = "batch." + name;
    }
    return section_;
}

void Batcher::geometry_batch(Geometry& g) {
    const int n = static_cast<int>(g.vertices.size());
    const int type = g.get_primitive_type();
    const int room = Geometry::packed_room(n, type == TRIANGLES) * FLOATS_PER_VERTEX;
    if (run_verts + n > max_verts || vert_floats + room > max_floats) submit_current_vertex_list(type);
    if (room > max_floats)
        throw std::out_of_range(g.id + " / the vertex list has no room for " + std::to_string(n) + " vertices");
    reserve_floats(vert_floats + room);
    const auto& view = vertlist.view();
    std::uint8_t* bytes = view->buffer->data() + view->byteOffset + static_cast<std::size_t>(vert_floats) * 4;
    vert_floats += g.batch_packed(bytes, type == TRIANGLES) * FLOATS_PER_VERTEX;
    run_verts += n;
}

void Batcher::point_attributes() {
    constexpr int stride = static_cast<int>(sizeof(geometry::PackedVertex));
    GL::vertexAttribPointer(vert_attribute, 3, FLOAT, false, stride, offsetof(geometry::PackedVertex, x));
    GL::vertexAttribPointer(tcoord_attribute, 2, FLOAT, false, stride, offsetof(geometry::PackedVertex, u));
    GL::vertexAttribPointer(color_attribute, 4, FLOAT, false, stride, offsetof(geometry::PackedVertex, r));
}

void Batcher::draw_packed(int type, int count) {
    if (type == TRIANGLES) {
        reserve_indices(count / 4);
        GL::bindBuffer(ELEMENT_ARRAY_BUFFER, index_buffer);
        GL::drawElements(type, count / 4 * 6, UNSIGNED_INT, 0);
    } else {
        GL::drawArrays(type, 0, count);
    }
}

void Batcher::reserve_floats(int floats) {
    const int have = vertlist.length();
    if (floats <= have) return;
    FloatList grown(std::max(floats, std::min(have * 2, max_floats)));
    if (vert_floats > 0) {
        const auto& from = vertlist.view();
        const auto& to = grown.view();
        std::memcpy(to->buffer->data() + to->byteOffset, from->buffer->data() + from->byteOffset,
                    static_cast<std::size_t>(vert_floats) * sizeof(float));
    }
    vertlist = std::move(grown);
}

void Batcher::upload_run() {
    int& held = vertex_buffer_bytes_[static_cast<std::size_t>(buffer_index)];
    if (upload_view_.view()->byteLength <= held) {
        GL::bufferSubData(ARRAY_BUFFER, 0, upload_view_.view());
        return;
    }
    // The buffer grows to the list's whole room, so that it grows as seldom
    // as the list does.
    GL::bufferData(ARRAY_BUFFER, vertlist.view(), STATIC_DRAW);
    held = vertlist.view()->byteLength;
}

void Batcher::reserve_indices(int quads) {
    if (quads <= index_quads_) return;
    const int most = std::max(quads, MAX_PACKED / 4);
    const int n = std::max(quads, std::min(index_quads_ * 2, most));
    kiln::api::buffers::Uint32Array indices(n * 6);
    static constexpr std::uint32_t pattern[6] = {0, 1, 2, 3, 0, 2};
    for (int q = 0; q < n; ++q)
        for (int k = 0; k < 6; ++k) indices[q * 6 + k] = static_cast<std::uint32_t>(q * 4) + pattern[k];
    if (!index_buffer) index_buffer = GL::createBuffer();
    GL::bindBuffer(ELEMENT_ARRAY_BUFFER, index_buffer);
    GL::bufferData(ELEMENT_ARRAY_BUFFER, indices.view(), STATIC_DRAW);
    index_quads_ = n;
}

void Batcher::submit_current_vertex_list(int type) {
    if (vert_floats == 0) {
        run_verts = 0;
        return;
    }
    if (vert_floats > max_floats)
        throw std::runtime_error("uh oh, somehow too many floats are being submitted (max:" +
                                 std::to_string(max_floats) + ", attempt:" + std::to_string(vert_floats) + ").");
    _enable_attributes();
    if (!upload_view_.view() || upload_view_.toBytes() != vertlist.toBytes())
        upload_view_ = FloatList(vertlist.toBytes(), 0, vert_floats);
    upload_view_.view()->length = vert_floats;
    upload_view_.view()->byteLength = vert_floats * static_cast<int>(sizeof(float));
    GL::bindBuffer(ARRAY_BUFFER, vertexBuffers[static_cast<std::size_t>(buffer_index)]);
    point_attributes();
    upload_run();
    draw_packed(type, vert_floats / FLOATS_PER_VERTEX);
    _disable_attributes();
    buffer_index = (buffer_index + 1) % buffer_count;
    vert_floats = run_verts = 0;
    ++draw_calls;
}

void Batcher::geometry_batch_static(Geometry& g) {
    const int n = static_cast<int>(g.vertices.size());
    const bool triangles = g.get_primitive_type() == TRIANGLES;
    const int room = Geometry::packed_room(n, triangles) * FLOATS_PER_VERTEX;
    if (room > max_floats)
        throw std::out_of_range(g.id + " / the vertex list has no room for " + std::to_string(n) + " vertices");
    // The list of locked geometry is made on its first upload and grows with
    // the largest one: most batchers never hold any.
    if (room > static_vertlist.length())
        static_vertlist = FloatList(std::max(room, std::min(static_vertlist.length() * 2, max_floats)));
    const auto& view = static_vertlist.view();
    g.static_vertex_count = g.batch_packed(view->buffer->data() + view->byteOffset, triangles);
}

void Batcher::submit_static_geometry(Geometry& g) {
    if (g.vertices.empty()) return;
    const bool upload = !g.submitted || g.get_dirty();
    if (upload) geometry_batch_static(g);
    if (!g.static_vertex_buffer) g.static_vertex_buffer = GL::createBuffer();
    _enable_attributes();
    GL::bindBuffer(ARRAY_BUFFER, g.static_vertex_buffer);
    point_attributes();
    if (upload) {
        // Only the floats written: the buffer is as long as the geometry.
        FloatList used(static_vertlist.toBytes(), 0, g.static_vertex_count * FLOATS_PER_VERTEX);
        GL::bufferData(ARRAY_BUFFER, used.view(), STATIC_DRAW);
    }
    draw_packed(g.get_primitive_type(), g.static_vertex_count);
    _disable_attributes();
    ++draw_calls;
    ++static_batched_count;
    g.set_dirty(false);
    g.submitted = true;
}

void Batcher::_enable_attributes() {
    if (!view) return;
    copy_matrix(view->get_projection_float32array(), projection_floats_);
    copy_matrix(view->get_view_inverse_float32array(), view_floats_);
    GL::uniformMatrix4fv(projectionmatrix_attribute, false, projection_floats_.view());
    GL::uniformMatrix4fv(modelviewmatrix_attribute, false, view_floats_.view());
}

}  // namespace prism
