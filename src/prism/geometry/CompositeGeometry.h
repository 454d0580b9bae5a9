#pragma once
// Several geometries handled as one: the children's transforms hang from the
// composite's, the render-state setters, `translate` and `drop` go to every
// child, and `add_to_batcher` puts them all into a batcher. The composite has
// no vertices of its own.
//
// The forwarding setters write the composite's own field directly, without
// the base's comparison or re-sorting: the base getters, which read the render
// state, keep reporting the composite's earlier state.
//
// Make it with `Geometry::create<CompositeGeometry>(options)`.

#include <memory>
#include <string>
#include <vector>

#include "prism/geometry/Geometry.h"

namespace prism::geometry {

class CompositeGeometry final : public Geometry {
    BASE_REFLECTED(CompositeGeometry)
public:
    using List = std::shared_ptr<std::vector<GeometryPtr>>;

    // Shared: `replace` adopts the caller's list itself.
    List geometry = std::make_shared<std::vector<GeometryPtr>>();

    // Unparents every child and empties the list; the children stay batched.
    void clear();
    void replace(List list);
    bool has_geometry(const GeometryPtr& geom) const;
    void add_geometry(const GeometryPtr& geom);
    // The first occurrence only.
    void remove_geometry(const GeometryPtr& geom);
    void add_to_batcher(Batcher& batcher);
    std::string toString() const;

    void drop(bool remove = true) override;
    void translate(const Vector& offset) override;
    bool set_locked(bool v) override;
    bool set_dirty(bool v) override;
    int set_primitive_type(int v) override;
    std::shared_ptr<Texture> set_texture(std::shared_ptr<Texture> v) override;
    bool set_visible(bool v) override;
    std::shared_ptr<Color> set_color(std::shared_ptr<Color> c) override;
    std::shared_ptr<Shader> set_shader(std::shared_ptr<Shader> v) override;
    double set_depth(double v) override;
    int set_group(int v) override;
    std::shared_ptr<Rectangle> set_clip_rect(std::shared_ptr<Rectangle> r) override;

    // The fields the forwarding setters write (the render state stays as it was).
    int primitive_type = 0;
    std::shared_ptr<Texture> texture;
    std::shared_ptr<Shader> shader;
    double depth = 0;
    int group = 0;
    std::shared_ptr<Rectangle> clip_rect;

protected:
    friend class Geometry;
    void construct(const base::Dynamic& options) override;

private:
    // Calls f on every child, over a snapshot: a child's setter may change the list.
    template <class F>
    void each(F&& f) {
        const std::vector<GeometryPtr> children = *geometry;
        for (const GeometryPtr& g : children)
            if (g) f(*g);
    }
    bool constructed_ = false;
};

}  // namespace prism::geometry
