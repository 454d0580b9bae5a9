/*
 * Builds a text label under the button's transform and writes the label's measured size into the
 * inherited hit rectangle. construct makes the label first, because both update methods read it
 * through measure. They differ only in whether the label's world position is multiplied by the
 * resolution ratio; the text size is multiplied in both.
 */
#include "ui/TextButton.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "prism/BitmapFont.h"
#include "prism/Vector.h"
#include "ui/Hooks.h"
#include "ui/World.h"
#include "zoro/Text.h"

namespace ui {

const base::Reflection& TextButton::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("ui.TextButton", &UIControl::static_reflection());
        r.field("text", &TextButton::text);
        return r;
    }();
    return r;
}

// The base class is initialised before the member, so it has received its copy of options before
// the move.
TextButton::TextButton(base::Dynamic options) : UIControl(options), label_options_(std::move(options)) {
    if (!label_options_.is_map()) throw std::runtime_error("TextButton:: Options is null");
    if (!label_options_.get("transform").is_nothing())
        throw std::runtime_error("TextButton:: Options must not give a transform");
}

void TextButton::construct() {
    UIControl::construct();
    if (text) return;
    text = zoro::Entity::create<zoro::Text>(label_options_);
    text->get_transform()->set_parent(get_transform());
    // The label was made from the button's record, position included. Its own offset is cleared so
    // that it sits at the button's origin.
    text->set_pos(std::make_shared<prism::Vector>(0, 0));
    updateBoundsFirst();
}

void TextButton::updateBoundsFirst() { measure(true); }

void TextButton::updateBounds() { measure(false); }

void TextButton::measure(bool scale_position) {
    decomposed_world(*get_transform());
    const std::shared_ptr<prism::Spatial> world = decomposed_world(*text->get_transform());
    // Without a world transform the rectangle keeps its previous values.
    if (!world) return;

    const std::string s = text->get_text();
    const auto font = text->get_font();
    const double ips = font && font->info ? font->info->point_size : 0;
    const double lh = font && font->info ? font->info->line_height : 0;
    double width = 0, height = 0;
    // A font without a size of its own cannot be scaled to a point size: its
    // text measures as nothing rather than as an infinite rectangle.
    if (ips > 0) {
        // The whole text as one line, line breaks included, as the label is hit-tested.
        width = font->width_of_line(s, text->get_point_size(), text->get_letter_spacing());
        // An empty text counts as one line, and a trailing line break adds one. For two lines at
        // point size 24, in a font of size 48 with line height 50 and no extra spacing, r is 0.5
        // and the height is 2 * 50 * 0.5 = 50.
        const auto lines = static_cast<double>(std::count(s.begin(), s.end(), '\n') + 1);
        const double r = text->get_point_size() / ips;
        height = lines * ((text->get_line_spacing() + lh) * r);
    }

    const double x = world->get_pos()->x;
    const double y = world->get_pos()->y;
    const auto& bounds = get_bounds();
    // The rectangle is changed in place, so anyone holding it sees the new area. With a ratio of
    // 2, a world x of 100 becomes 200 on the first measurement and stays 100 in updateBounds.
    bounds->set_x(scale_position ? x * resolution_ratio().x : x);
    bounds->set_y(scale_position ? y * resolution_ratio().y : y);
    bounds->set_w(width * resolution_ratio().x);
    bounds->set_h(height * resolution_ratio().y);
}

}  // namespace ui
