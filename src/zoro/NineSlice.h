#pragma once
// A panel that stretches a framed rectangle of a texture, the source, to any
// size without distorting its border. The four insets cut the source into
// nine slices, drawn as the nine quads of one quad pack: the corners keep
// their size (one texture pixel a panel unit), the top and bottom edges
// stretch across, the left and right edges down, and the centre both ways.
//
// Built in two steps: the constructor takes the options, the insets and the
// source rectangle and makes no geometry; `create` then lays out the nine
// slices for a position and a size and makes the quads. Afterwards `set_size`
// moves and resizes the same nine quads in place; texture coordinates keep
// what `create` gave them.
//
// Panel sizes below the two insets of an axis are not clamped: the middle
// quads then have a negative extent while the far border starts at the near
// one plus the absolute middle, so the panel overhangs its size.
//
// Options (present = held and not null), read at construction: top, left,
// right, bottom (32 each), source_x, source_y (0), source_w, source_h (the
// texture's size), batcher (the renderer's default); at each `create`:
// depth, group, visible and color (a colour given to every quad, below the
// visual's own). The visual reads its keys from the same record; `size` has
// no effect on a panel. The constructor writes no_geometry and no_scene
// (both true) into the caller's record: a panel belongs to no scene, its
// owner keeps and destroys it.
//
// Make it with `Entity::create<NineSlice>(options)`: the panel's own `create`
// hides the factory's name in this class.

#include <memory>
#include <vector>

#include "zoro/Visual.h"

namespace prism {
class Batcher;
}
namespace prism::geometry {
class QuadPackGeometry;
}

namespace zoro {

class NineSlice final : public Visual {
    BASE_REFLECTED(NineSlice)
public:
    // One slice: its rectangle in the texture (pixels) and its quad in the
    // panel's local space.
    struct Slice {
        double source_width = 0;
        double source_height = 0;
        double source_x = 0;
        double source_y = 0;
        std::shared_ptr<prism::Vector> pos;  // the quad's top-left corner
        double width = 0;
        double height = 0;
        int geometry_id = 0;  // the quad's id in the pack; 0 until made
    };

    // Without options, a record holding only no_geometry and no_scene.
    explicit NineSlice(base::Dynamic options = {});
    ~NineSlice() override = default;

    double top = 32;
    double left = 32;
    double right = 32;
    double width = 0;  // the panel size last given to `set` or `update_size`
    double bottom = 32;
    double height = 0;
    double source_x = 0;
    double source_y = 0;
    double source_w = 0;
    double source_h = 0;
    bool is_set = false;        // the nine slices exist
    double midwidth = 0;        // |width - left - right|
    double midheight = 0;       // |height - top - bottom|
    std::vector<Slice> slices;  // top row left to right, then the middle row, then the bottom row
    bool added = false;         // the geometry exists and has not been dropped by `set`
    base::Dynamic nineslice_options;

    // Fixes the geometry's vertices in buffers of its own; nothing before the slices exist.
    void lock();
    // Flags the geometry's vertices as changed; nothing before the slices exist.
    void dirty();
    // Recomputes the slices in place for a panel size; touches no quad.
    void update_size(double w, double h);
    // Lays out nine new slices for a panel size, dropping a created geometry:
    // the panel is not drawn until the next `create`.
    void set(double w, double h);
    // `create` without the texture test.
    void _create(std::shared_ptr<prism::Vector> position, double w, double h, bool rebuild = false);
    // Makes the quads (a new geometry each time, replacing the last) and puts
    // the panel's top-left corner at `position` in its parent's space. The
    // existing slices are used unless there are none or `rebuild` is set, so
    // w and h count only then. Does nothing, and remembers nothing, while the
    // visual has no texture.
    void create(std::shared_ptr<prism::Vector> position, double w, double h, bool rebuild = false);

    // Resizes the created quads to v.x by v.y and returns v; before the slices
    // exist nothing happens. The visual's size is not written and v is not
    // listened to: a later change of v does not resize the panel.
    std::shared_ptr<prism::Vector> set_size(std::shared_ptr<prism::Vector> v) override;

    const std::shared_ptr<prism::geometry::QuadPackGeometry>& get_pack() const { return pack_; }
    const std::shared_ptr<prism::Batcher>& get_batcher() const { return batcher_; }

protected:
    void build() override;

private:
    // Writes slice k's fields from the insets, the source and the panel size.
    void lay_out(Slice& slice, int k) const;

    std::shared_ptr<prism::geometry::QuadPackGeometry> pack_;
    std::shared_ptr<prism::Batcher> batcher_;
};

}  // namespace zoro
