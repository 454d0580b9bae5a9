/*
 * Builds and runs a nine-slice panel that other visual objects hang on. The constructor rejects
 * unusable options, construct() then fills in defaults and builds the panel, and the sizing and
 * visibility calls rely on that panel being there. Items are reached mostly through reflected
 * fields, so they need no common visual base class. Sizes flow from the items through fitToContent
 * into set_size, which updates the stored option vector and the panel, while place_bounds
 * separately turns the world transform into the hit rectangle.
 */
#include "ui/Window.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "base/Numbers.h"
#include "prism/BitmapFont.h"
#include "prism/Rectangle.h"
#include "prism/Transform.h"
#include "prism/Vector.h"
#include "ui/World.h"
#include "zoro/NineSlice.h"
#include "zoro/Text.h"

namespace ui {

using base::Dynamic;

const base::Reflection& Window::static_reflection() {
    static const base::Reflection r("ui.Window", &PanelControl::static_reflection());
    return r;
}

// The record is moved into the base first, so the checks read the base's options_ and not the
// moved-from parameter.
Window::Window(Dynamic options) : PanelControl(std::move(options)) {
    if (!options_.is_map()) throw std::runtime_error("Window:: WindowOptions is null");
    if (options_.get("texture").is_nothing()) throw std::runtime_error("Window:: Texture is null");
    if (!frame_uv(options_.get("frame"))) throw std::runtime_error("Window:: Frame is null");
}

void Window::construct() {
    PanelControl::construct();
    // An existing panel means a repeated call, which must not build a second one or reset the
    // bounds.
    if (nineslice_) return;
    // The defaults go in before the panel is built and the size is read back, so an absent size
    // counts as (0, 0).
    default_option("size", Dynamic(std::make_shared<prism::Vector>(0, 0)));
    default_option("depth", 0.0);
    for (const char* key : {"padding_left", "padding_top", "padding_right", "padding_bottom"}) default_option(key, 0.0);
    build_panel();
    const auto size = get_size();
    place_bounds(size ? size->x : 0, size ? size->y : 0, false);
    set_depth(options_.get_float("depth", 0));
}

std::shared_ptr<prism::Vector> Window::set_size(std::shared_ptr<prism::Vector> v) {
    if (!v) throw std::invalid_argument("Window:: size was null");
    std::shared_ptr<prism::Vector> held = get_size();
    if (!held) {
        held = std::make_shared<prism::Vector>();
        options_.set("size", Dynamic(held));
    }
    // The held vector is updated in place, not replaced, so whoever already shares it sees the new
    // size.
    held->set_x(v->x);
    held->set_y(v->y);
    return nineslice_->set_size(std::move(v));
}

// A throw at an item without `visible` leaves the panel and the items before it already switched.
// The result is the panel's own state, read back after the change.
bool Window::set_visible(bool v) {
    nineslice_->set_visible(v);
    // By index with the length read again: a visibility setter may change the list.
    for (std::size_t i = 0; i < content_.size(); ++i) {
        const std::shared_ptr<base::Object> item = content_[i];
        if (item->get_field("visible").is_nothing())
            throw std::runtime_error("Window:: Content missing visible property");
        item->set_field("visible", v);
    }
    return nineslice_->get_visible();
}

void Window::addContent(const std::shared_ptr<base::Object>& content) {
    if (!content) throw std::invalid_argument("Window:: Trying to add null content");
    const auto pos = content->get_field("pos");
    if (pos.is_nothing()) throw std::runtime_error("Window:: Trying to add content without pos property");
    if (content->get_field("size").is_nothing())
        throw std::runtime_error("Window:: Trying to add content without size property");
    const auto transform = content->get_field("transform").as<prism::Transform>();
    if (!transform) throw std::runtime_error("Window:: Trying to add content without transform component");
    if (content->get_field("depth").is_nothing())
        throw std::runtime_error("Window:: Trying to add content without depth property");

    // The checks are all done by now, so a rejected item leaves the list and its transform
    // untouched.
    content_.push_back(content);
    transform->set_parent(get_transform());
    content->set_field("depth", get_depth() + 1);
    // The paddings are a minimum for the item's own position, not an offset: with padding_left 10,
    // x = 4 becomes 10 while x = 25 stays. A pos that is not a Vector is left alone.
    if (const auto p = pos.as<prism::Vector>()) {
        const double left = options_.get_float("padding_left", 0);
        const double top = options_.get_float("padding_top", 0);
        if (p->x < left) p->set_x(left);
        if (p->y < top) p->set_y(top);
    }
}

void Window::removeContent(const std::shared_ptr<base::Object>& content) {
    if (!content) return;
    const auto it = std::find(content_.begin(), content_.end(), content);
    if (it != content_.end()) content_.erase(it);
    if (const auto transform = content->get_field("transform").as<prism::Transform>()) transform->set_parent(nullptr);
}

// Takes the furthest right and bottom edges, starting from 0, so an empty window shrinks to its
// paddings. Items at (10, 5) sized 100 by 20 and at (40, 30) sized 50 by 10 give right = 110 and
// bottom = 40; with paddings of 8 and 6 the window becomes 118 by 46.
void Window::fitToContent() {
    int right = 0, bottom = 0;
    for (std::size_t i = 0; i < content_.size(); ++i) {
        const std::shared_ptr<base::Object> item = content_[i];
        const auto pos = item->get_field("pos").as<prism::Vector>();
        if (!pos) continue;
        double w = 0, h = 0;
        const auto text = std::dynamic_pointer_cast<zoro::Text>(item);
        const auto font = text ? text->get_font() : nullptr;
        if (font) {
            // A text's extent is its text's, whatever its size says.
            const std::string s = text->get_text();
            w = font->width_of(s, text->get_point_size());
            h = font->height_of(s, text->get_point_size());
        } else if (const auto size = item->get_field("size").as<prism::Vector>()) {
            w = size->x;
            h = size->y;
        }
        right = std::max(right, base::to_int(pos->x + w));
        bottom = std::max(bottom, base::to_int(pos->y + h));
    }
    const int width = base::to_int(right + options_.get_float("padding_right", 0));
    const int height = base::to_int(bottom + options_.get_float("padding_bottom", 0));
    set_size(std::make_shared<prism::Vector>(width, height));
    place_bounds(width, height, true);
}

void Window::place_bounds(double w, double h, bool scaled) {
    const std::shared_ptr<prism::Spatial> world = decomposed_world(*get_transform());
    // A destroyed transform has no world frame; the old bounds then stay.
    if (!world) return;
    const auto& pos = world->get_pos();
    const auto& scale = world->get_scale();
    // The size is in the window's own units: under a world scale of 2, 118 by 46 gives a hit
    // rectangle of 236 by 92. The position is already a world position.
    if (scaled) {
        w *= scale->x;
        h *= scale->y;
    }
    set_bounds(std::make_shared<prism::Rectangle>(pos->x, pos->y, w, h));
}

// Items go before the base class tears down the panel; those that are not entities are passed
// over.
void Window::ondestroy() {
    // By index with the length read again: a destroyed item may change the list.
    for (std::size_t i = 0; i < content_.size(); ++i) {
        if (const auto entity = std::dynamic_pointer_cast<zoro::Entity>(content_[i])) entity->destroy();
    }
    PanelControl::ondestroy();
}

}  // namespace ui
