/*
 * Shows a notice with a journalist's name and one OK button, in one of two background frames.
 * build() makes the label and the button once, and show() and hide() then switch their visibility,
 * the button's active state and the modal lock together. Each openModal needs the closeModal in
 * hide() to give the mouse back to the scene.
 */
#include "game/components/desk/NoContentPrompt.h"

#include "game/ParcelManager.h"
#include "game/components/desk/DeskParts.h"
#include "prism/Rectangle.h"
#include "ui/SpriteButton.h"
#include "zoro/Text.h"
#include "zoro/importers/texturepacker/TexturePackerData.h"

namespace game::components::desk {

namespace {

constexpr const char* NO_LINES_FRAME = "no_content_prompt/no_content_prompt";
constexpr const char* HOLDING_FRAME = "no_content_prompt/holds_a_story";

}  // namespace

const base::Reflection& NoContentPrompt::static_reflection() {
    static const base::Reflection r("NoContentPrompt", &zoro::Sprite::static_reflection());
    return r;
}

NoContentPrompt::NoContentPrompt() : zoro::Sprite(promptSpriteOptions("no_content_prompt", NO_LINES_FRAME)) {}

void NoContentPrompt::build() {
    zoro::Sprite::build();
    m_journalistName = makeNameLabel(*this, NAME_LBL_COLOR);
    // The prompt keeps the button, so the button's callback holds the prompt only weakly.
    const std::weak_ptr<base::Object> weak = weak_from_this();
    m_okBtn = promptButton(*this, *deskAtlas(), {"ok_btn", "no_content_prompt/OK", 84, 50, true}, [weak] {
        if (const auto me = std::static_pointer_cast<NoContentPrompt>(weak.lock())) me->hide();
    });
}

void NoContentPrompt::showFrame(const std::string& frame) {
    const auto bundle = deskAtlas();
    const auto f = bundle && bundle->packData ? bundle->packData->frame(frame) : nullptr;
    // An unknown frame or an unloaded atlas leaves the current picture in place.
    if (!f) return;
    set_uv(std::make_shared<prism::Rectangle>(f->uv));
}

void NoContentPrompt::showHolding(int journalistID) {
    // show() must come first, since it sets the other frame. If it throws for a bad index, the
    // frame is not changed to this one.
    show(journalistID);
    showFrame(HOLDING_FRAME);
}

void NoContentPrompt::show(int journalistID) {
    // Set on each call, because an earlier showHolding() may have left its own frame.
    showFrame(NO_LINES_FRAME);
    set_visible(true);
    setVisible(m_journalistName, true);
    // This may throw, and it runs before the button is activated and the modal opened, so a bad
    // index does not lock the scene.
    const std::string label = journalistLabel(journalistID, "Could not find journalist");
    if (m_journalistName) m_journalistName->set_text(label);
    setVisible(m_okBtn, true);
    if (m_okBtn) m_okBtn->set_active(true);
    openModal({m_okBtn});
}

void NoContentPrompt::hide() {
    set_visible(false);
    setAllVisible(false, m_journalistName, m_okBtn);
    if (m_okBtn) m_okBtn->set_active(false);
    closeModal({m_okBtn});
}

}  // namespace game::components::desk
