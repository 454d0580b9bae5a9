#pragma once
// An on-screen keypad of twelve keys in the window's bottom-right corner that
// reports each released key to one callback, `onInput`: the digits 1 to 9,
// 0 for key "10", 11 (end editing) and 12 (delete) — what
// NumField::softKeyboardInput takes.
//
// A singleton reached through the statics. It is built from the desk atlas
// when shown, as a background sprite and twelve sprite buttons whose
// transforms hang under the background's, so the background places and
// scales the whole keypad; hiding destroys them and clears `onInput`.

#include <functional>
#include <memory>
#include <vector>

#include "base/Object.h"
#include "prism/Vector.h"

namespace zoro {
class Sprite;
}

namespace ui {

class SpriteButton;

class SoftNumericKeyboard final : public base::Object {
    BASE_REFLECTED(SoftNumericKeyboard)
public:
    using InputCallback = std::function<void(int key)>;

    static inline const char* const ATLAS = "assets/textures/packs/desk.json";
    static inline const char* const TEXTURE = "assets/textures/packs/desk.png";

    // Builds nothing.
    SoftNumericKeyboard() = default;

    const InputCallback& get_onInput() const { return m_onInput; }
    const InputCallback& set_onInput(InputCallback f) { return m_onInput = std::move(f); }
    // Builds the background and the keys from the desk atlas, read afresh.
    // Throws, building nothing, when the atlas, its texture or one of its
    // frames is missing.
    void create();
    // Reports a key: 0 for key 10, the key itself otherwise.
    void pressedButton(int key);
    // Builds and shows the keypad once; a visible keypad stays as it is.
    void show();
    // Clears onInput and destroys the sprites; nothing when hidden.
    void hide();
    // Whether p (window pixels) is on the background or a key; false while hidden.
    bool isInside(const prism::Vector& p) const;
    bool isVisible() const { return m_isVisible; }

    const std::vector<std::shared_ptr<SpriteButton>>& buttons() const { return m_buttons; }
    const std::shared_ptr<zoro::Sprite>& background() const { return m_bg; }

    // The single instance, made on first use; it lives for the process.
    static std::shared_ptr<SoftNumericKeyboard> Instance();
    static void Show();
    static void Hide();
    static bool IsInside(const prism::Vector& p);
    static bool IsVisible();

private:
    std::vector<std::shared_ptr<SpriteButton>> m_buttons;
    std::shared_ptr<zoro::Sprite> m_bg;
    InputCallback m_onInput;
    bool m_isVisible = false;

    static inline std::shared_ptr<SoftNumericKeyboard> m_instance;
};

}  // namespace ui
