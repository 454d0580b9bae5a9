#include "game/components/desk/NoContentPrompt.h"

#include "game/ParcelManager.h"
#include "game/components/desk/DeskParts.h"
#include "ui/SpriteButton.h"
#include "zoro/Text.h"

namespace game::components::desk {

const base::Reflection& NoContentPrompt::static_reflection() {
    static const base::Reflection r("NoContentPrompt", &zoro::Sprite::static_reflection());
    return r;
}

NoContentPrompt::NoContentPrompt()
    : zoro::Sprite(promptSpriteOptions("no_content_prompt", "no_content_prompt/no_content_prompt")) {}

void NoContentPrompt::build() {
    zoro::Sprite::build();
    m_journalistName = makeNameLabel(*this, NAME_LBL_COLOR);
    const std::weak_ptr<base::Object> weak = weak_from_this();
    m_okBtn = promptButton(*this, *deskAtlas(), {"ok_btn", "no_content_prompt/OK", 84, 50, true}, [weak] {
        if (const auto me = std::static_pointer_cast<NoContentPrompt>(weak.lock())) me->hide();
    });
}

void NoContentPrompt::show(int journalistID) {
    set_visible(true);
    setVisible(m_journalistName, true);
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
