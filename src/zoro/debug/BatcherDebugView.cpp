/*
 * Draws the geometry tree of the renderer's default batcher as a diagram of boxes joined by lines.
 * The diagram goes into a second batcher with its own camera, made in create, so drawing does not
 * alter the tree on show; without that batcher nothing is drawn. While visible, process redraws
 * when the shown tree reports a change, and mouse drags and the wheel move and zoom this view's
 * camera. The pieces are gathered in one composite, which clear_batcher_tree drops as a whole.
 */
#include "zoro/debug/BatcherDebugView.h"

#include "base/Numbers.h"
#include "prism/Camera.h"
#include "prism/Rectangle.h"
#include "prism/Renderer.h"
#include "prism/Shader.h"
#include "prism/Texture.h"
#include "prism/geometry/CompositeGeometry.h"
#include "prism/geometry/LineGeometry.h"
#include "prism/geometry/RectangleGeometry.h"
#include "prism/geometry/TextGeometry.h"
#include "zoro/Draw.h"
#include "zoro/Zoro.h"
#include "zoro/debug/ViewSupport.h"

namespace zoro::debug {

using base::Dynamic;
using prism::geometry::GeometryKey;

namespace {

constexpr double part_depth = 999.4;

std::shared_ptr<prism::Batcher> default_batcher() { return Zoro::renderer ? Zoro::renderer->batcher : nullptr; }

// Where a mouse event happened: its position vector, else its x and y.
prism::Vector event_pos(const Dynamic& event) {
    if (const auto p = event_field(event, "pos").as<prism::Vector>()) return *p;
    const Dynamic x = event_field(event, "x");
    const Dynamic y = event_field(event, "y");
    return prism::Vector(x.is_number() ? x.as_float() : 0, y.is_number() ? y.as_float() : 0);
}

}  // namespace

const base::Reflection& BatcherDebugView::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("zoro.debug.BatcherDebugView", &DebugView::static_reflection());
        r.field("dragging", &BatcherDebugView::dragging).field("as_immediate", &BatcherDebugView::as_immediate);
        return r;
    }();
    return r;
}

BatcherDebugView::BatcherDebugView() { set_name("Batcher Debug"); }

BatcherDebugView::~BatcherDebugView() {
    // The diagram goes first, while the batcher it was drawn into still exists; then the batcher
    // is emptied and taken off the renderer, if there still is one.
    clear_batcher_tree();
    if (!batcher) return;
    batcher->empty(true);
    if (Zoro::renderer) Zoro::renderer->remove_batch(batcher);
}

void BatcherDebugView::create() {
    if (!Zoro::renderer) return;
    batcher = Zoro::renderer->create_batcher(Dynamic::map(
        {{"name", "debug_batcher_view"},
         {"camera", Dynamic(std::make_shared<prism::Camera>(Dynamic::map({{"camera_name", "batcher_debug_view"}})))},
         {"layer", 1000}}));
}

void BatcherDebugView::refresh() {
    clear_batcher_tree();
    draw_batcher_tree();
}

void BatcherDebugView::process() {
    const auto tree_owner = default_batcher();
    if (!visible || !tree_owner || !tree_owner->tree_changed) return;
    // The flag is consumed, so an unchanged tree is not drawn again.
    tree_owner->tree_changed = false;
    // Runs after the flag is cleared, so a change flagged during the drawing is kept for the next
    // call.
    refresh();
}

void BatcherDebugView::show() {
    DebugView::show();
    // Drawn without a look at tree_changed, since hide has dropped the diagram and the tree may
    // not have changed in the meantime.
    refresh();
}

void BatcherDebugView::hide() {
    DebugView::hide();
    clear_batcher_tree();
}

void BatcherDebugView::clear_batcher_tree() {
    if (!_tree_geom) return;
    // The member is emptied before drop runs, so code reached from drop finds no half-dropped
    // diagram there; the local pointer keeps the object alive until drop returns.
    const auto diagram = std::move(_tree_geom);
    _tree_geom.reset();
    diagram->drop();
}

Dynamic BatcherDebugView::part(Dynamic extra) const {
    extra.set("immediate", as_immediate).set("batcher", Dynamic(batcher)).set("depth", part_depth);
    return extra;
}

void BatcherDebugView::add_part(const std::shared_ptr<prism::geometry::Geometry>& g) {
    // The composite is this view's only handle on a piece; one not added here could not be removed
    // by clear_batcher_tree.
    if (_tree_geom && g) _tree_geom->add_geometry(g);
}

void BatcherDebugView::draw_batcher_tree() {
    clear_batcher_tree();
    const auto tree_owner = default_batcher();
    // Without its own batcher the diagram would land in the tree it draws.
    if (!batcher || !tree_owner) return;
    _tree_geom = prism::geometry::Geometry::create<prism::geometry::CompositeGeometry>(
        Dynamic::map({{"batcher", Dynamic(batcher)}, {"immediate", as_immediate}, {"depth", part_depth}}));
    const prism::Vector root_pos(0.5 * screen_size().x, 2 * console_padding().y + 10);
    draw_geom_leaf(true, tree_owner->geometry.root(), root_pos);
}

// Draws a node, then its left and right subtrees, each 148 below it. The sideways distance grows
// with nodecount: a node at (640, 38) with a nodecount of 7 has a spread of 175 and puts its
// children at (465, 186) and (815, 186). A node without a key ends the descent, so draw_geom_node
// can dereference node.key.
void BatcherDebugView::draw_geom_leaf(bool left, const Node* node, const prism::Vector& pos) {
    if (!node || !node->key) return;
    const double n = node->nodecount;
    draw_geom_node(left, *node, pos);
    const double half = n / 40;
    const double spread = 25 * n;
    const auto green = color_of(0x00CC00);
    const auto red = color_of(0xCC0000);
    if (node->left && node->left->key) {
        // Shows whether the tree's order holds: a left child that compares below its parent gets a
        // green line, an equal or greater one a red line. The right side mirrors this, with equal
        // again red.
        const int c = prism::Batcher::geometry_compare(*node->left->key, *node->key);
        add_part(draw_facade().line(part(Dynamic::map({{"p0", Dynamic(vec(pos.x - half, pos.y + 128))},
                                                       {"p1", Dynamic(vec(pos.x - spread, pos.y + 148))},
                                                       {"color", Dynamic(c < 0 ? green : red)}}))));
        draw_geom_leaf(true, node->left.get(), prism::Vector(pos.x - spread, pos.y + 148));
    }
    if (node->right && node->right->key) {
        const int c = prism::Batcher::geometry_compare(*node->right->key, *node->key);
        add_part(draw_facade().line(part(Dynamic::map({{"p0", Dynamic(vec(pos.x + half, pos.y + 128))},
                                                       {"p1", Dynamic(vec(pos.x + spread, pos.y + 148))},
                                                       {"color", Dynamic(c > 0 ? green : red)}}))));
        draw_geom_leaf(false, node->right.get(), prism::Vector(pos.x + spread, pos.y + 148));
    }
}

void BatcherDebugView::draw_geom_node(bool /*left*/, const Node& node, const prism::Vector& pos) {
    const auto& g = node.value;
    // Dropped geometry that still sits in the tree shows up red; a node without a value counts as
    // not dropped.
    const bool dropped = g && g->dropped;
    const Dynamic node_color = Dynamic(dropped ? color_of(0xCC0000) : color_of(0xFFFFFF, 0.4));
    Draw& draw = draw_facade();
    add_part(draw.rectangle(
        part(Dynamic::map({{"x", pos.x - 64}, {"y", pos.y}, {"w", 128}, {"h", 128}, {"color", node_color}}))));
    add_part(draw.text(
        part(Dynamic::map({{"bounds", Dynamic(std::make_shared<prism::Rectangle>(pos.x - 64, pos.y, 128, 128))},
                           {"point_size", 13},
                           {"color", node_color},
                           {"text", keystr(*node.key, g ? g->key.get() : nullptr)},
                           {"align", 2},
                           {"align_vertical", 2}}))));
    add_part(draw.text(part(Dynamic::map({{"pos", Dynamic(vec(pos.x, pos.y - 16))},
                                          {"point_size", 13},
                                          {"color", node_color},
                                          {"text", g ? g->id : std::string()},
                                          {"align", 2}}))));
    // Names the rule that compare_rule reports between this node's key and a child's. The label
    // joins left and right, so a leaf reads "none / none".
    const auto rule = [&](const Node* child) {
        if (!child || !child->key) return std::string("none");
        return prism::Batcher::compare_rule_to_string(prism::Batcher::compare_rule(*node.key, *child->key));
    };
    add_part(draw.text(part(Dynamic::map({{"pos", Dynamic(vec(pos.x, pos.y + 130))},
                                          {"point_size", 13},
                                          {"color", Dynamic(color_of(0xFF9944, 0.4))},
                                          {"text", rule(node.left.get()) + " / " + rule(node.right.get())},
                                          {"align", 2}}))));
}

std::string BatcherDebugView::keystr(const GeometryKey& key, const GeometryKey* /*other*/) const {
    const std::string texture = key.texture && key.texture->texture ? key.texture->texture->toString() : "null";
    const std::string texture_id = key.texture ? key.texture->id : "null";
    const std::string shader = key.shader ? key.shader->id : "null";
    return "ts: " + base::format_number(key.timestamp) + "\nseq: " + std::to_string(key.sequence) +
           "\nprimitive_type: " + std::to_string(key.primitive_type) + " " + std::to_string(key.primitive_type) +
           "\ntexture: " + texture + "\ntexture id: " + texture_id + "\nshader: " + shader +
           "\ngroup: " + std::to_string(key.group) + "\ndepth: " + base::format_number(key.depth) +
           "\nclip: " + (key.clip ? "true" : "false");
}

void BatcherDebugView::onmousedown(const Dynamic& event) {
    dragstart = std::make_shared<prism::Vector>(event_pos(event));
    const bool has_camera = batcher && batcher->view && batcher->view->get_pos();
    // Copies the camera position at the press. Measuring each move from these fixed starting
    // points, instead of adding small steps, keeps rounding errors from piling up.
    dragmstart = std::make_shared<prism::Vector>(has_camera ? *batcher->view->get_pos() : prism::Vector());
    dragging = true;
}

void BatcherDebugView::onmouseup(const Dynamic& /*event*/) { dragging = false; }

void BatcherDebugView::onmousemove(const Dynamic& event) {
    if (!dragging || !dragstart || !dragmstart || !batcher || !batcher->view) return;
    const prism::Vector p = event_pos(event);
    const prism::Vector& from = *dragstart;
    const prism::Vector& camera = *dragmstart;
    // The camera moves against the mouse: pressed at (100, 100) with the camera at (0, 0), a move
    // to (130, 90) sets it to (-30, 10). A new vector each time leaves the stored start unchanged.
    batcher->view->set_pos(std::make_shared<prism::Vector>(camera.x - (p.x - from.x), camera.y - (p.y - from.y),
                                                           camera.z - (p.z - from.z)));
}

void BatcherDebugView::onmousewheel(const Dynamic& event) {
    if (!batcher || !batcher->view) return;
    const Dynamic y = event_field(event, "y");
    // Only the sign counts: -3 lowers the zoom by 0.1 just as -1 does, and a y that is not
    // negative raises it by 0.1.
    const bool down = y.is_number() && y.as_float() < 0;
    batcher->view->set_zoom(batcher->view->get_zoom() + (down ? -0.1 : 0.1));
}

}  // namespace zoro::debug
