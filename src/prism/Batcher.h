#pragma once
// One drawing layer of the renderer. It keeps its geometries in a balanced
// tree ordered by their sort keys, and each frame walks the tree in key order,
// concatenating the vertices of consecutive geometries of equal render state
// into one list of packed vertices (position, texture coordinate, colour:
// nine floats a vertex). Where the state changes, the list would overflow, or
// a strip, loop or fan was written, the run is uploaded into one of two
// alternating GL buffers and drawn with one call. Triangles are drawn through
// one shared index list, four vertices a quad (see `Geometry::batch_packed`).
// The list, the GL buffers and the index list start small and grow, by
// doubling, to what a run needs, up to `max_floats`: sized for the largest
// run at once they cost tens of megabytes to clear and upload before the
// first frame. Locked geometry is drawn from its own buffer; immediate
// geometry is dropped after the pass that drew it.
//
// Geometry may be added and removed at any time, also during a batch (group
// callbacks, drops): the walk iterates over the tree's snapshot.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Object.h"
#include "kiln/common/buffers/TypedArray.h"
#include "kiln/gl/GLObject.h"
#include "prism/geometry/Geometry.h"
#include "zoro_support/structural/BalancedBST.h"

namespace prism {

class BatchState;
class Camera;
class Renderer;
class Shader;

// Callbacks run around the geometry of one group id, with the batcher.
class BatchGroup : public base::Object {
    BASE_REFLECTED(BatchGroup)
public:
    using Callback = std::function<void(class Batcher&)>;
    BatchGroup(Callback pre, Callback post) : pre_render(std::move(pre)), post_render(std::move(post)) {}
    Callback pre_render;
    Callback post_render;
};

// Nothing derives from it: its members are plain calls, which the batch's
// inner loop inlines.
class Batcher final : public base::Object {
    BASE_REFLECTED(Batcher)
public:
    using GeometryPtr = geometry::GeometryPtr;
    using KeyPtr = std::shared_ptr<geometry::GeometryKey>;
    // The drawing order of two keys (see `geometry_compare`); keys that tie
    // in every test are told apart by their stamps, so that the tree finds
    // each key it holds. A plain function object: the walk down the tree on
    // every insertion, removal and look-up calls it directly.
    struct KeyOrder {
        int operator()(const KeyPtr& a, const KeyPtr& b) const;
    };
    using Tree = zoro::structural::BalancedBST<KeyPtr, GeometryPtr, KeyOrder>;
    using FloatList = kiln::api::buffers::Float32Array;
    using GLBuffer = kiln::modules::opengl::native::GLBuffer;

    static constexpr int MAX_VERTS = 262144;
    static constexpr int ARRAY_BUFFER = 0x8892;
    static constexpr int ELEMENT_ARRAY_BUFFER = 0x8893;
    static constexpr int STATIC_DRAW = 0x88E4;
    static constexpr int FLOAT = 0x1406;
    static constexpr int UNSIGNED_INT = 0x1405;
    static constexpr int TRIANGLES = 4;
    static constexpr int FLOATS_PER_VERTEX = static_cast<int>(sizeof(geometry::PackedVertex) / sizeof(float));
    // Packed vertices a list holds: a run of `MAX_VERTS` vertices of
    // triangles takes at most four for every three.
    static constexpr int MAX_PACKED = (MAX_VERTS / 3 + 1) * 4;
    // Packed vertices the list and the buffers hold when made, a multiple of
    // four (whole quads); they grow from there.
    static constexpr int INITIAL_PACKED = 4096;

    // Made by the renderer (not owned; it outlives its batchers). An empty
    // name gives a generated one. Allocates the float list and the GL
    // buffers at their initial size.
    explicit Batcher(Renderer* renderer, const std::string& name = "");
    ~Batcher() override;

    std::string id;
    int layer = 0;
    bool enabled = true;
    Tree geometry;
    // Set by every insertion into and removal from `geometry`; a reader that
    // redraws on a change clears it.
    bool tree_changed = false;
    std::map<int, std::vector<std::shared_ptr<BatchGroup>>> groups;
    // The packed vertices of the run being built (its length is the room
    // made so far, at most `max_floats`), and the scratch list into which one
    // locked geometry is written before its upload.
    FloatList vertlist;
    FloatList static_vertlist;
    // Floats used in `vertlist`, and the geometries' vertices they came from
    // (what `max_verts` limits).
    int vert_floats = 0;
    int run_verts = 0;
    int buffer_count = 2;
    int buffer_index = 0;
    int max_verts = MAX_VERTS;
    int max_floats = MAX_PACKED * FLOATS_PER_VERTEX;
    int vert_count = 0;
    std::vector<GLBuffer> vertexBuffers;
    // Six indices for every four packed vertices: 0 1 2, 3 0 2.
    GLBuffer index_buffer;
    base::Dynamic projectionmatrix_attribute;
    base::Dynamic modelviewmatrix_attribute;
    int vert_attribute = 0, tcoord_attribute = 1, color_attribute = 2;
    Renderer* renderer = nullptr;
    std::shared_ptr<Camera> view;
    int draw_calls = 0;
    int dynamic_batched_count = 0;
    int static_batched_count = 0;
    int visible_count = 0;
    std::string name;
    int sequence = 0;
    std::unique_ptr<BatchState> state;

    static inline int _sequence_key = -1;

    int set_layer(int l);
    int compare(const Batcher& other) const;
    void add_group(int group, BatchGroup::Callback pre_render, BatchGroup::Callback post_render);
    static std::string compare_rule_to_string(int rule);
    // Which test of `geometry_compare` decides the order of a and b.
    static int compare_rule(const geometry::GeometryKey& a, const geometry::GeometryKey& b);
    static int geometry_compare(const geometry::GeometryKey& a, const geometry::GeometryKey& b);
    void list_geometry();
    void add(const GeometryPtr& g, bool forced = false);
    void empty(bool drop_geometry = true);
    void remove(const GeometryPtr& g, bool detach = true);
    void shader_activate(Shader& shader);
    void batch(bool keep_immediate = false);
    void draw(bool keep_immediate = false);
    void submit_static_geometry(geometry::Geometry& g);
    void submit_current_vertex_list(int type);
    void geometry_batch(geometry::Geometry& g);
    void geometry_batch_static(geometry::Geometry& g);
    void _enable_attributes();
    void _disable_attributes() {}
    std::string toString() const { return "Batcher(" + name + ")"; }

    // Runs the pre (or post) callbacks registered for a group, in order.
    void run_group(int group, bool pre);
    int geometry_count() const { return geometry.size(); }

    std::shared_ptr<Batcher> self() { return std::static_pointer_cast<Batcher>(shared_from_this()); }
    // The name of the batcher's section in the frame profile, "batch." and
    // its name, made again only when the name changed.
    const std::string& section();

private:
    // The batch state of the last batch, kept for the next one.
    std::unique_ptr<BatchState> spare_state_;
    std::string section_, section_of_;
    // Points the three vertex attributes into the bound buffer.
    void point_attributes();
    // Draws `count` packed vertices of the bound buffer.
    void draw_packed(int type, int count);
    // Makes room in `vertlist` for `floats` floats (at most `max_floats`),
    // keeping the floats of the run written so far.
    void reserve_floats(int floats);
    // Uploads the run's `vert_floats` floats into the bound vertex buffer,
    // growing the buffer first when they do not fit.
    void upload_run();
    // Makes the index list cover `quads` quads at least.
    void reserve_indices(int quads);
    // The bytes each of `vertexBuffers` holds, and the quads the index list covers.
    std::vector<int> vertex_buffer_bytes_;
    int index_quads_ = 0;
    // A view of the first floats of the dynamic list, sized at each upload:
    // an upload makes no view of its own.
    FloatList upload_view_;
    // The camera's matrices as the shaders receive them.
    FloatList projection_floats_ = FloatList(16);
    FloatList view_floats_ = FloatList(16);
};

}  // namespace prism
