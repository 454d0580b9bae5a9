#pragma once
// A framed panel that holds other visual entities: a control drawn as one
// nine-slice panel cut from an atlas frame. It keeps its content items at or
// beyond its left and top paddings, can fit its size to them (measuring text
// by its font) and shows, hides and destroys them together with itself. It
// does not arrange its items.
//
// Content items are reached by property name only: an item needs `pos`,
// `size`, `transform` and `depth` to be added, and `visible` to be shown or
// hidden. Adding an item hangs its transform on the window's without
// converting its position, and puts it one above the panel's depth.
//
// `bounds` (window pixels) is made from the window's world position and size
// by the construction and by `fitToContent`, and by nothing else.
//
// Options (the caller's record; the defaults of absent keys are written into
// it): texture and frame (required), left, top, right, bottom, size (default
// (0, 0)), depth (default 0) as `PanelControl` reads them; padding_left,
// padding_top, padding_right, padding_bottom (default 0); the entity's keys.
//
// Made with `Entity::create<Window>(options)`.

#include <memory>
#include <vector>

#include "base/Dynamic.h"
#include "ui/PanelControl.h"

namespace ui {

class Window final : public PanelControl {
    BASE_REFLECTED(Window)
public:
    // Throws "Window:: WindowOptions is null", "Window:: Texture is null" or
    // "Window:: Frame is null" before the window joins any scene.
    explicit Window(base::Dynamic options);

    // Joins the scene, then builds the panel and the hit rectangle.
    void construct() override;

    // (Writing `depth` moves the panel only: the items keep theirs.)
    // Copies v into the held vector (its listeners fire) and lays the panel
    // out at v; `bounds` stays.
    std::shared_ptr<prism::Vector> set_size(std::shared_ptr<prism::Vector> v) override;
    // The panel, then each item in order; throws "Window:: Content missing
    // visible property" at the first item without `visible`.
    bool set_visible(bool v) override;

    // Throws, changing nothing, when the item is null or lacks `pos`, `size`,
    // `transform` or `depth`. An item added twice is listed twice.
    void addContent(const std::shared_ptr<base::Object>& content);
    // Takes the first entry of the item off the list (if any) and unhangs its
    // transform, listed or not; its position is not converted back.
    void removeContent(const std::shared_ptr<base::Object>& content);
    // Sizes the window to the right and bottom extents of its items (text by
    // its font) plus the right and bottom paddings, and makes `bounds` anew.
    void fitToContent();

    const std::vector<std::shared_ptr<base::Object>>& get_content() const { return content_; }

    // Destroys every item that is an entity and the panel, then unsubscribes.
    void ondestroy() override;

private:
    // The world position, and the size scaled by the world scale when `scaled`.
    void place_bounds(double w, double h, bool scaled);

    std::vector<std::shared_ptr<base::Object>> content_;
};

}  // namespace ui
