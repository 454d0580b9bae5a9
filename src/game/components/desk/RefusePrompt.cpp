/*
 * Runs a two-button dialog on a background sprite: onadded() builds the label and the buttons,
 * show() opens it for a journalist, and a click goes through answer(), which runs the matching
 * callback and then hides the dialog. show() and hide() switch visibility, active state and the
 * modal lock together, so they have to be used as a pair.
 */
#include "game/components/desk/RefusePrompt.h"

#include "game/ParcelManager.h"
#include "game/components/DeskPieces.h"
#include "game/components/desk/DeskParts.h"
#include "ui/SpriteButton.h"
#include "zoro/Entity.h"
#include "zoro/Sprite.h"
#include "zoro/Text.h"
#include "zoro/importers/texturepacker/TexturePackerData.h"

namespace game::components::desk {

const base::Reflection& RefusePrompt::static_reflection() {
    static const base::Reflection r("RefusePrompt", &zoro::Component::static_reflection());
    return r;
}

RefusePrompt::RefusePrompt() : zoro::Component(base::Dynamic::map({{"name", "RefusePrompt"}})) {}

std::shared_ptr<zoro::Sprite> RefusePrompt::sprite() const {
    return std::dynamic_pointer_cast<zoro::Sprite>(get_entity());
}

void RefusePrompt::onadded() {
    const auto self = sprite();
    // The label marks the dialog as built, so adding the component again makes no second set of
    // buttons.
    if (!self || m_journalistName) return;
    const auto atlas = deskAtlas();
    m_journalistName = makeNameLabel(*self, NAME_LBL_COLOR);
    const std::weak_ptr<base::Object> weak = weak_from_this();
    // Takes a pointer to the member, not the function itself, so a click runs whatever onForce or
    // onGiveIn holds at that moment, even if it was set after the buttons were built.
    const auto on = [weak](std::function<void()> RefusePrompt::*callback) {
        return [weak, callback] {
            if (const auto me = std::static_pointer_cast<RefusePrompt>(weak.lock())) me->answer((*me).*callback);
        };
    };
    // Give in stands level with Force: its top where Force's top is (Force is
    // placed by its centre, Give in by its top-left corner).
    const FramePtr force = requireFrame(atlas->packData, "force", "RefusePrompt");
    // If the Force frame is 40 high, its top is at 61 - 20 = 41.
    const double top = FORCE_Y - force->size.y * 0.5;
    m_forceBtn = promptButton(*self, *atlas, {"force_btn", "force", 49, FORCE_Y, true}, on(&RefusePrompt::onForce));
    m_giveInBtn = promptButton(*self, *atlas, {"give_in_btn", "give_in", 98, top, false}, on(&RefusePrompt::onGiveIn));
}

void RefusePrompt::answer(const std::function<void()>& callback) {
    // A copy: the callback may set new callbacks.
    if (const auto run = callback) run();
    // Comes last, so a callback that calls show() on this same prompt will see it closed again. An
    // empty callback just closes it.
    hide();
}

void RefusePrompt::show(int journalistID) {
    setAllVisible(true, sprite(), m_journalistName);
    // A bad index throws here, before the buttons are activated and the modal is opened.
    const std::string label = journalistLabel(journalistID, "Could not find journalist!");
    if (m_journalistName) m_journalistName->set_text(label);
    for (const auto& button : {m_forceBtn, m_giveInBtn}) {
        setVisible(button, true);
        if (button) button->set_active(true);
    }
    openModal({m_forceBtn, m_giveInBtn});
}

void RefusePrompt::hide() {
    setAllVisible(false, sprite(), m_journalistName, m_forceBtn, m_giveInBtn);
    // Hidden buttons are made inactive too, so being invisible is not all that keeps them from
    // being clicked.
    for (const auto& button : {m_forceBtn, m_giveInBtn})
        if (button) button->set_active(false);
    closeModal({m_forceBtn, m_giveInBtn});
}

}  // namespace game::components::desk
