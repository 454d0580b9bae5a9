#pragma once
// A text entity holding a whole number that the player edits from the
// keyboard. A click on the field makes it active for editing and shows a box
// behind it; while active, typed digits are appended (at most `maxDigits`
// characters), Backspace removes the last one, and Return or a click outside
// ends editing. After every edit the text is read back as a number into
// `value` (the number before the edit goes to `oldValue`), the text is
// rewritten from `value`, and `onChange` is called with the field.
//
// `softKeyboardInput` takes the on-screen keypad's keys: digits, 11 to end
// editing, 12 to delete.
//
// Options: the text entity's (the whole record goes to it), and, read in
// `init`: `bounds` (its w and h, in design pixels, times the resolution ratio
// size the hit rectangle, placed at the field's world position),
// `highlight_bounds` (x, y, w, h of the box, in the frame of the parent of the
// field's transform) and `bg_color` (the box's colour; white when absent).
// The hit rectangle is fixed at `init`; the box follows the field's parent.

#include <functional>
#include <memory>
#include <string>

#include "base/Dynamic.h"
#include "prism/Rectangle.h"
#include "prism/Vector.h"
#include "zoro/Text.h"

namespace prism::geometry {
class QuadGeometry;
}

namespace ui {

class NumField final : public zoro::Text {
    BASE_REFLECTED(NumField)
public:
    using ChangeCallback = std::function<void(NumField&)>;

    explicit NumField(base::Dynamic options);

    int maxDigits = 6;
    // Read directly; write through `set_value`.
    double value = 0;
    // Called after every edit, with value, oldValue and the text in place.
    ChangeCallback onChange;
    double oldValue = 0;

    // Rewrites the text from v and keeps v; neither oldValue nor onChange.
    double set_value(double v);
    // 12 deletes the last character, 11 ends editing, any other number is
    // appended; works whatever the edit state and visibility.
    void softKeyboardInput(int key);
    void setActive();
    void setInactive();
    void showBackground();
    void hideBackground();
    // Whether p (window pixels) lies in the hit rectangle, edges included;
    // false before `init`.
    bool isInside(const prism::Vector& p) const;

    bool isActive() const { return m_isActive; }
    const std::shared_ptr<prism::geometry::QuadGeometry>& background() const { return m_background; }
    const std::shared_ptr<prism::Rectangle>& worldBounds() const { return m_worldBounds; }

    // Builds the box and the hit rectangle, leaves the field inactive and
    // subscribes to mouse-up, key-up and text input.
    void init() override;
    void ondestroy() override;
    void onmouseup(const zoro::EngineMouseEvent& e) override;
    void onkeyup(const zoro::EngineKeyEvent& e) override;
    void ontextinput(const zoro::EngineTextEvent& e) override;

private:
    // The edit step: the new text, read back into value, onChange.
    void edit(const std::string& text);
    void deleteLast();
    // Appends unless the text already holds maxDigits characters.
    void append(const std::string& more);
    bool full() const;

    bool m_isActive = false;
    base::Dynamic m_options;
    std::shared_ptr<prism::geometry::QuadGeometry> m_background;
    std::shared_ptr<prism::Rectangle> m_worldBounds;
};

}  // namespace ui
