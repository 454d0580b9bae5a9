#pragma once
// The console's picture of the default batcher's sorted geometry tree: a
// box per node with its sort key inside, the geometry's id above and the
// comparison rules against its children below; lines to the children are
// green where the tree order holds and red where it does not. It is drawn
// by a batcher of its own on a top layer, whose camera the mouse pans and
// zooms.

#include <memory>
#include <string>

#include "prism/Batcher.h"
#include "prism/Vector.h"
#include "zoro/debug/DebugView.h"

namespace prism::geometry {
class CompositeGeometry;
class GeometryKey;
}  // namespace prism::geometry

namespace zoro::debug {

class BatcherDebugView final : public DebugView {
    BASE_REFLECTED(BatcherDebugView)
public:
    using Node = prism::Batcher::Tree::Node;

    BatcherDebugView();
    ~BatcherDebugView() override;

    std::shared_ptr<prism::Batcher> batcher;
    bool dragging = false;
    std::shared_ptr<prism::Vector> dragstart;
    std::shared_ptr<prism::Vector> dragmstart;
    std::shared_ptr<prism::geometry::CompositeGeometry> _tree_geom;
    bool as_immediate = false;

    void refresh() override;
    void process() override;
    void onmousedown(const base::Dynamic& event) override;
    void onmousewheel(const base::Dynamic& event) override;
    void onmouseup(const base::Dynamic& event) override;
    void onmousemove(const base::Dynamic& event) override;
    void create() override;
    void show() override;
    void hide() override;

    void clear_batcher_tree();
    std::string keystr(const prism::geometry::GeometryKey& key, const prism::geometry::GeometryKey* other) const;
    void draw_geom_node(bool left, const Node& node, const prism::Vector& pos);
    void draw_geom_leaf(bool left, const Node* node, const prism::Vector& pos);
    void draw_batcher_tree();

private:
    // Options of every part of the diagram, with `extra` on top.
    base::Dynamic part(base::Dynamic extra) const;
    void add_part(const std::shared_ptr<prism::geometry::Geometry>& g);
};

}  // namespace zoro::debug
