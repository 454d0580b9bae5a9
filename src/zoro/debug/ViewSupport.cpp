/*
 * Gives the console views one way to reach the engine's shared parts and to build, measure and
 * scroll their texts. The lookups read the engine's globals at each call and fall back to null,
 * zero or the screen's size, so views can ask before the console is complete.
 */
#include "zoro/debug/ViewSupport.h"

#include "prism/Batcher.h"
#include "prism/BitmapFont.h"

#include <algorithm>

#include "base/Numbers.h"
#include "prism/Rectangle.h"
#include "prism/Renderer.h"
#include "zoro/Debug.h"
#include "zoro/Draw.h"
#include "zoro/Entity.h"
#include "zoro/Screen.h"
#include "zoro/Text.h"
#include "zoro/Zoro.h"
#include "zoro/debug/Inspector.h"

namespace zoro::debug {

using base::Dynamic;

std::shared_ptr<prism::Color> color_of(int rgb, double alpha) {
    auto c = std::make_shared<prism::Color>();
    c->rgb(rgb);
    c->a = alpha;
    return c;
}

std::shared_ptr<prism::Batcher> console_batcher() { return Zoro::debug ? Zoro::debug->batcher : nullptr; }

prism::Vector console_padding() {
    return Zoro::debug && Zoro::debug->padding ? *Zoro::debug->padding : prism::Vector(0, 0);
}

std::shared_ptr<Inspector> console_window() { return Zoro::debug ? Zoro::debug->debug_inspector : nullptr; }

prism::Vector console_window_pos() {
    const auto w = console_window();
    return w ? *w->get_pos() : prism::Vector(0, 0);
}

prism::Vector console_window_size() {
    const auto w = console_window();
    return w ? *w->get_size() : screen_size();
}

std::shared_ptr<prism::BitmapFont> default_font() { return Zoro::renderer ? Zoro::renderer->font : nullptr; }

prism::Vector screen_size() {
    if (const auto s = Zoro::screen()) return prism::Vector(s->get_w(), s->get_h());
    if (Zoro::renderer)
        return prism::Vector(base::to_int(Zoro::renderer->screen_w()), base::to_int(Zoro::renderer->screen_h()));
    return prism::Vector(0, 0);
}

Draw& draw_facade() {
    if (Zoro::draw) return *Zoro::draw;
    static Draw standalone(nullptr);
    return standalone;
}

// Entries in `extra` replace defaults of the same key. The font and batcher are looked up at the
// call, so a text made before the console has its batcher gets a null one.
std::shared_ptr<Text> console_text(Dynamic extra) {
    Dynamic o = Dynamic::map({{"no_scene", true},
                              {"depth", 999.3},
                              {"color", Dynamic(color_of(view_text_color))},
                              {"pos", Dynamic(vec(0, 0))},
                              {"font", Dynamic(default_font())},
                              {"text", ""},
                              {"batcher", Dynamic(console_batcher())},
                              {"visible", false}});
    for (const auto& [key, value] : extra.as_map()) o.set(key, value);
    return Entity::create<Text>(o);
}

double list_overflow(const Text& list, double margin) {
    const auto& bounds = list.get_text_bounds();
    // A list 900 high in a window 700 high with a margin of 20 overflows by 900 - 680 = 220. Zero
    // or less means that it fits.
    return (bounds ? bounds->h : 0) - (console_window_size().y - margin);
}

double wheel_scrolled_y(double current_y, double top, double overflow, double margin, const Dynamic& event) {
    const Dynamic amount = event_field(event, "y");
    const int wheel = amount.is_number() ? base::to_int(amount.as_float()) : 0;
    // With top 60, overflow 100 and margin 20 the limit is -80. A wheel amount of 3 moves the list
    // up by 30, so 60 becomes 30, and -70 stops at -80. A list that fits has both limits at its
    // top and stays there.
    const double lowest = overflow > 0 ? top - (overflow + 2 * margin) : top;
    const double y = current_y - 0.5 * margin * wheel;
    return lowest > y ? lowest : std::min(top, y);
}

Dynamic event_field(const Dynamic& event, std::string_view name) {
    // Plain maps and reflected objects are both accepted, so callers need not know which form an
    // event has.
    if (event.is_map()) return event.get(name);
    if (event.is_object() && event.as_object() && event.as_object()->has_field(name))
        return event.as_object()->get_field(name);
    return Dynamic();
}

bool is_key(const Dynamic& event, int keycode) {
    const Dynamic k = event_field(event, "keycode");
    return k.is_number() && base::to_int(k.as_float()) == keycode;
}

}  // namespace zoro::debug
