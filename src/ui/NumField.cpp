/*
 * Turns keyboard, text-input and keypad events into edits of a number shown as text. Additions and
 * deletions both end in `edit`, which reads the text back into `value`, rewrites the text from it
 * and calls `onChange`. Mouse releases switch `m_isActive`, which gates the keyboard handlers but
 * not `softKeyboardInput`. Clicks can hit the field only after `init`, which builds the hit
 * rectangle and the highlight box.
 */
#include "ui/NumField.h"

#include <algorithm>

#include "prism/Color.h"
#include "prism/Spatial.h"
#include "prism/Transform.h"
#include "prism/geometry/QuadGeometry.h"
#include "ui/Hooks.h"
#include "ui/NumberText.h"
#include "zoro/Draw.h"
#include "zoro/Zoro.h"

namespace ui {

namespace {

constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_ENTER = 13;

// A number field of a rectangle or of a record; 0 when missing.
double component(const base::Dynamic& rect, const char* key) {
    // An object is read by reflected field, anything else as a record. An entry that is no number
    // counts as 0, so missing highlight sizes give a box of zero size.
    const base::Dynamic v = rect.is_object() ? rect.as_object()->get_field(key) : rect.get(key);
    return v.is_number() ? v.as_float() : 0;
}

// UTF-8 continuation bytes have the top bits 10. In the two bytes C3 A9 only A9 matches, so the
// pair counts as one character.
bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Characters, not bytes: a text may hold more than digits before its first edit.
std::size_t characters(const std::string& s) {
    std::size_t n = 0;
    for (char c : s) n += continuation(c) ? 0 : 1;
    return n;
}

}  // namespace

const base::Reflection& NumField::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("NumField", &zoro::Text::static_reflection());
        // `value` is written through `set_value`, so a reflected write also rewrites the text; the
        // other two are plain fields.
        r.field("maxDigits", &NumField::maxDigits)
            .custom(
                "value", [](const base::Object& o) { return base::Dynamic(static_cast<const NumField&>(o).value); },
                [](base::Object& o, const base::Dynamic& v) { static_cast<NumField&>(o).set_value(v.as_float()); })
            .field("oldValue", &NumField::oldValue);
        return r;
    }();
    return r;
}

NumField::NumField(base::Dynamic options) : zoro::Text(options), m_options(options) {}

double NumField::set_value(double v) {
    set_text(write_number(v));
    value = v;
    return v;
}

void NumField::edit(const std::string& text) {
    // Saved before `set_value` overwrites it: typing 5 after 12 leaves 12 here and 125 in `value`.
    oldValue = value;
    set_text(text);
    // Rewriting from the number normalises the text: "07" becomes "7", while an empty text or a
    // lone "-" holds no number and becomes "0".
    set_value(read_whole_number(get_text()).value_or(0));
    // A field without a handler still edits; nobody is told.
    if (onChange) {
        // The copy keeps the running handler alive if it replaces `onChange`.
        const ChangeCallback f = onChange;
        f(*this);
    }
}

void NumField::deleteLast() {
    std::string text = get_text();
    // A whole character, so that no broken UTF-8 reaches the text layout.
    while (!text.empty() && continuation(text.back())) text.pop_back();
    // Takes the lead byte or the plain ASCII character. An empty text still goes through `edit`,
    // so it turns into "0" and the handler is called.
    if (!text.empty()) text.pop_back();
    edit(text);
}

// Without the floor of 0, a negative `maxDigits` would convert to a huge unsigned limit; with it
// the field simply counts as full.
bool NumField::full() const { return characters(get_text()) >= static_cast<std::size_t>(std::max(maxDigits, 0)); }

void NumField::append(const std::string& more) {
    if (full()) return;
    edit(get_text() + more);
}

void NumField::softKeyboardInput(int key) {
    if (key == 12)
        deleteLast();
    else if (key == 11)
        setInactive();
    else
        append(std::to_string(key));
}

void NumField::setActive() {
    m_isActive = true;
    showBackground();
}

void NumField::setInactive() {
    m_isActive = false;
    hideBackground();
}

void NumField::showBackground() {
    if (m_background) m_background->set_visible(true);
}

void NumField::hideBackground() {
    if (m_background) m_background->set_visible(false);
}

bool NumField::isInside(const prism::Vector& p) const { return m_worldBounds && m_worldBounds->point_inside(p); }

void NumField::init() {
    const base::Dynamic highlight = m_options.get("highlight_bounds");
    const auto bg_color = m_options.get("bg_color").as<prism::Color>();
    base::Dynamic box = base::Dynamic::map({
        {"x", component(highlight, "x")},
        {"y", component(highlight, "y")},
        {"w", component(highlight, "w")},
        {"h", component(highlight, "h")},
        {"color", bg_color ? base::Dynamic(bg_color) : base::Dynamic::null()},
        {"depth", get_depth() - 1},
    });
    // Without a drawing service there is no box, which is why each use of `m_background` tests it
    // first.
    if (zoro::Zoro::draw) {
        m_background = zoro::Zoro::draw->box(box);
        m_background->transform->set_parent(get_transform()->get_parent());
    }
    // Must follow the creation of the box, which this call hides.
    setInactive();

    const auto& world = get_transform()->get_world();
    world->decompose();
    const base::Dynamic bounds = m_options.get("bounds");
    // The position is already in world coordinates, so only the size is scaled: a width of 100 at
    // a ratio of 2 gives 200.
    m_worldBounds = std::make_shared<prism::Rectangle>(world->get_pos()->x, world->get_pos()->y,
                                                       component(bounds, "w") * resolution_ratio().x,
                                                       component(bounds, "h") * resolution_ratio().y);

    _listen(zoro::EngineEvent::mouseup, {}, true);
    _listen(zoro::EngineEvent::keyup, {}, true);
    _listen(zoro::EngineEvent::textinput, {}, true);
}

void NumField::ondestroy() {
    zoro::Text::ondestroy();
    if (m_background) m_background->drop();
    // Undoes the three subscriptions made in `init`; a new one there needs its counterpart here.
    _unlisten(zoro::EngineEvent::mouseup, {}, true);
    _unlisten(zoro::EngineEvent::keyup, {}, true);
    _unlisten(zoro::EngineEvent::textinput, {}, true);
}

void NumField::onmouseup(const zoro::EngineMouseEvent& e) {
    if (!get_visible() || !e.pos) return;
    const bool inside = isInside(*e.pos);
    if (inside && !m_isActive)
        setActive();
    else if (!inside && m_isActive)
        setInactive();
}

void NumField::onkeyup(const zoro::EngineKeyEvent& e) {
    if (!get_visible() || !m_isActive) return;
    if (e.keycode == KEY_BACKSPACE)
        deleteLast();
    else if (e.keycode == KEY_ENTER)
        setInactive();
}

void NumField::ontextinput(const zoro::EngineTextEvent& e) {
    if (!m_isActive || full()) return;
    // Input that does not start with a number, such as a letter or a lone "-", is dropped before
    // it can trigger an edit.
    if (!read_whole_number(e.text)) return;
    edit(get_text() + e.text);
}

}  // namespace ui
