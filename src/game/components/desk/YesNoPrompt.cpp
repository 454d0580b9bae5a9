/*
 * Provides a yes/no dialog whose texts, positions and starting state come from a Layout, and two
 * dialogs that differ only in that Layout. build() makes the buttons, show() opens the dialog, and
 * a click goes through answer(), which hides it and then runs the callback. Visibility, the
 * buttons' active state and the modal lock change together in show() and hide().
 */
#include "game/components/desk/YesNoPrompt.h"

#include <utility>

#include "game/ParcelManager.h"
#include "game/components/DeskEvents.h"
#include "game/components/desk/DeskParts.h"
#include "ui/SpriteButton.h"

namespace game::components::desk {

const base::Reflection& YesNoPrompt::static_reflection() {
    static const base::Reflection r("YesNoPrompt", &zoro::Sprite::static_reflection());
    return r;
}

const base::Reflection& NotEveryEmployeePrompt::static_reflection() {
    static const base::Reflection r("NotEveryEmployeePrompt", &YesNoPrompt::static_reflection());
    return r;
}

const base::Reflection& LayoutNotFullPrompt::static_reflection() {
    static const base::Reflection r("LayoutNotFullPrompt", &YesNoPrompt::static_reflection());
    return r;
}

// The base is initialised before m_layout, so the name and the background are read before the
// layout is moved from.
YesNoPrompt::YesNoPrompt(Layout layout)
    : zoro::Sprite(promptSpriteOptions(layout.name, layout.background)), m_layout(std::move(layout)) {}

NotEveryEmployeePrompt::NotEveryEmployeePrompt()
    : YesNoPrompt({"not_every_employee_prompt", "not_every_employee_prompt/not_every_employee_prompt", 134, 90, 70, 91,
                   true, false}) {}

LayoutNotFullPrompt::LayoutNotFullPrompt()
    : YesNoPrompt(
          {"layout_not_full_prompt", "layout_paper_not_full/layout_paper_not_full", 115, 62, 50, 63, true, true}) {}

void YesNoPrompt::build() {
    zoro::Sprite::build();
    // Layouts with wholeOrigins get the background's origin truncated here, and the same flag goes
    // to both buttons so that they are treated alike.
    if (m_layout.wholeOrigins) truncateOrigin(*this);
    const auto atlas = deskAtlas();
    const std::weak_ptr<base::Object> weak = weak_from_this();
    // A pointer to the member lets onNo and onYes be set or replaced after the buttons are built.
    // The weak pointer keeps the buttons from owning the dialog that holds them.
    const auto on = [weak](std::function<void()> YesNoPrompt::*callback) {
        return [weak, callback] {
            if (const auto me = std::static_pointer_cast<YesNoPrompt>(weak.lock())) me->answer(callback);
        };
    };
    // Both dialogs use the button frames stored under "not_every_employee_prompt", whatever their
    // own background.
    m_noBtn = promptButton(
        *this, *atlas,
        {"no_btn", "not_every_employee_prompt/no", m_layout.noX, m_layout.noY, true, m_layout.wholeOrigins},
        on(&YesNoPrompt::onNo));
    m_yesBtn = promptButton(
        *this, *atlas,
        {"yes_btn", "not_every_employee_prompt/yes", m_layout.yesX, m_layout.yesY, true, m_layout.wholeOrigins},
        on(&YesNoPrompt::onYes));
    // Without hiddenWhenBuilt the dialog stays visible from the start, but no modal is opened for
    // it here.
    if (!m_layout.hiddenWhenBuilt) return;
    // Hidden without waking or blocking anything else.
    setAllVisible(false, std::static_pointer_cast<zoro::Sprite>(shared_from_this()), m_noBtn, m_yesBtn);
    setButtonsActive(false);
    fireOn(m_noBtn, "inactivate");
    fireOn(m_yesBtn, "inactivate");
}

// Hides first, so a callback can open another dialog, or this one again, without having it closed
// afterwards. With no callback set the click only closes.
void YesNoPrompt::answer(std::function<void()> YesNoPrompt::*callback) {
    hide();
    // A copy: the callback may replace the callbacks.
    if (const auto run = this->*callback) run();
}

// The desk wakes every entity whenever an object is put away, the hidden
// buttons among them: only an inactive button stays out of the router's reach.
void YesNoPrompt::setButtonsActive(bool active) {
    if (m_noBtn) m_noBtn->set_active(active);
    if (m_yesBtn) m_yesBtn->set_active(active);
}

// The buttons are made visible and active before openModal receives them.
void YesNoPrompt::show() {
    set_visible(true);
    setAllVisible(true, m_noBtn, m_yesBtn);
    setButtonsActive(true);
    openModal({m_noBtn, m_yesBtn});
}

// Undoes each step of show(); closeModal is given the same two buttons that openModal got.
void YesNoPrompt::hide() {
    set_visible(false);
    setAllVisible(false, m_noBtn, m_yesBtn);
    setButtonsActive(false);
    closeModal({m_noBtn, m_yesBtn});
}

}  // namespace game::components::desk
