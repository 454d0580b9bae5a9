/*
 * Builds and moves the console's window, which is one locked sprite and two texts placed by hand
 * relative to it. Construction works out position, size, font and batcher but builds nothing; the
 * first refresh, called directly or through show, creates the three parts from those stored
 * values. The setters store new values at any time and pass them on to whichever parts exist.
 * Destroying the parts keeps the stored values, so a later refresh builds the window again.
 */
#include "zoro/debug/Inspector.h"

#include "base/Numbers.h"
#include "prism/Batcher.h"
#include "prism/BitmapFont.h"
#include "prism/Renderer.h"
#include "prism/geometry/Geometry.h"
#include "zoro/Entity.h"
#include "zoro/Sprite.h"
#include "zoro/Text.h"
#include "zoro/Zoro.h"
#include "zoro/debug/ViewSupport.h"

namespace zoro::debug {

using base::Dynamic;

namespace {

// Skips a null visual or one without geometry, so callers need no check of their own.
void mark_dirty(const std::shared_ptr<Visual>& v) {
    if (v && v->get_geometry()) v->get_geometry()->set_dirty(true);
}

}  // namespace

const base::Reflection& Inspector::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("zoro.debug.Inspector", &base::Object::static_reflection());
        r.field("title", &Inspector::title).field("font", &Inspector::font);
        return r;
    }();
    return r;
}

// Defaults come first, so options that are not a map leave them all in place. No part exists yet,
// so the setters called here only store their values.
Inspector::Inspector(const Dynamic& options) {
    font = default_font();
    _batcher = Zoro::renderer ? Zoro::renderer->batcher : nullptr;
    const prism::Vector screen = screen_size();
    // On a 1000 by 500 screen the window is 200 by 300 at position 400, 100. A size option does
    // not recentre it.
    size_ = vec(base::to_int(screen.x * 0.2), base::to_int(screen.y * 0.6));
    pos_ = vec(screen.x / 2 - size_->x / 2, screen.y / 2 - size_->y / 2);
    if (!options.is_map()) return;
    if (options.get("title").is_string()) title = options.get("title").as_string();
    if (const auto f = options.get("font").as<prism::BitmapFont>()) font = f;
    if (const auto p = options.get("pos").as<prism::Vector>()) set_pos(p);
    if (const auto s = options.get("size").as<prism::Vector>()) set_size(s);
    if (const auto b = options.get("batcher").as<prism::Batcher>()) _batcher = b;
}

void Inspector::refresh() {
    if (!_window) _create_window();
    if (onrefresh) {
        // Called through a copy, so a callback that replaces or clears onrefresh does not destroy
        // the function while it runs.
        const auto call = onrefresh;
        call();
    }
}

void Inspector::show() {
    // Refreshing first matters on the first show: the parts must exist before they can be made
    // visible, and both texts are created hidden.
    refresh();
    set_parts_visible(true);
}

void Inspector::hide() { set_parts_visible(false); }

void Inspector::set_parts_visible(bool v) {
    if (_window) _window->set_visible(v);
    if (_title_text) _title_text->set_visible(v);
    if (_version_text) _version_text->set_visible(v);
}

// A null leaves the size alone and returns the current one. The window gets its own copy, while
// size_ keeps the caller's vector.
std::shared_ptr<prism::Vector> Inspector::set_size(std::shared_ptr<prism::Vector> v) {
    if (!v) return size_;
    if (size_ && _window) {
        _window->set_size(std::make_shared<prism::Vector>(*v));
        mark_dirty(_window);
    }
    // The build text follows the right edge, 14 inside it: with x at 400 and a width of 200 it
    // lands at 586.
    if (_version_text && pos_) _version_text->set_pos(vec(v->x - 14 + pos_->x, pos_->y + 6));
    return size_ = std::move(v);
}

// Unlike a new size, a new position moves all three parts, since the title is placed from the left
// edge.
std::shared_ptr<prism::Vector> Inspector::set_pos(std::shared_ptr<prism::Vector> v) {
    if (!v) return pos_;
    if (pos_ && _window) {
        _window->set_pos(std::make_shared<prism::Vector>(*v));
        mark_dirty(_window);
    }
    if (_title_text) _title_text->set_pos(vec(v->x + 14, v->y + 6));
    if (_version_text && size_) _version_text->set_pos(vec(size_->x - 14 + v->x, v->y + 6));
    return pos_ = std::move(v);
}

void Inspector::_create_window() {
    // Drops earlier parts before their pointers are overwritten. size_ and pos_ can be
    // dereferenced below because the constructor sets them and the setters ignore null.
    destroy();
    const Dynamic batcher = _batcher ? Dynamic(_batcher) : Dynamic::null();
    _window = Entity::create<Sprite>(Dynamic::map({{"centered", false},
                                                   {"depth", 999.1},
                                                   {"color", Dynamic(color_of(0x161619))},
                                                   {"size", Dynamic(std::make_shared<prism::Vector>(*size_))},
                                                   {"pos", Dynamic(std::make_shared<prism::Vector>(*pos_))},
                                                   {"no_scene", true},
                                                   {"batcher", batcher}}));
    if (_window->get_geometry()) _window->get_geometry()->id = "debug.Inspector";
    _window->set_locked(true);

    _title_text = Entity::create<Text>(Dynamic::map({{"name", "debug.title"},
                                                     {"batcher", batcher},
                                                     {"no_scene", true},
                                                     {"depth", 999.2},
                                                     {"color", Dynamic(color_of(view_text_color))},
                                                     {"pos", Dynamic(vec(pos_->x + 14, pos_->y + 6))},
                                                     {"align", 0},
                                                     {"font", Dynamic(font)},
                                                     {"text", title},
                                                     {"point_size", 15},
                                                     {"visible", false}}));
    if (_title_text->get_geometry()) _title_text->get_geometry()->id = "debug.title.text";

    _version_text = Entity::create<Text>(Dynamic::map({{"name", "debug.version"},
                                                       {"batcher", batcher},
                                                       {"no_scene", true},
                                                       {"depth", 999.2},
                                                       {"color", Dynamic(color_of(0x333333))},
                                                       {"pos", Dynamic(vec(size_->x - 14 + pos_->x, pos_->y + 6))},
                                                       {"align", 1},
                                                       {"font", Dynamic(font)},
                                                       {"text", Zoro::build},
                                                       {"point_size", 16},
                                                       {"visible", false}}));
    if (_version_text->get_geometry()) _version_text->get_geometry()->id = "debug.version.text";
}

void Inspector::destroy() {
    // The texts go with the window: a rebuilt window brings its own.
    if (_window) _window->destroy();
    if (_title_text) _title_text->destroy();
    if (_version_text) _version_text->destroy();
    // The null window is what makes the next refresh build again.
    _window.reset();
    _title_text.reset();
    _version_text.reset();
}

}  // namespace zoro::debug
