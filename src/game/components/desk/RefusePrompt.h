#pragma once
// The desk's dialog for a journalist who refuses an article: the journalist's
// name and two buttons, force (the journalist takes it anyway) and give in
// (the article goes back to the folder). While it is open nothing else on the
// desk takes the mouse. A component on the dialog's background sprite.

#include <functional>
#include <memory>

#include "prism/Color.h"
#include "zoro/Component.h"

namespace ui {
class SpriteButton;
}
namespace zoro {
class Sprite;
class Text;
}  // namespace zoro

namespace game::components::desk {

class RefusePrompt : public zoro::Component {
    BASE_REFLECTED(RefusePrompt)
public:
    static inline const prism::Color NAME_LBL_COLOR{203.0 / 255, 200.0 / 255, 188.0 / 255, 1};
    // Height of the Force button's centre on the prompt.
    static constexpr double FORCE_Y = 61;

    RefusePrompt();

    // Builds the name label and the buttons; the entity must be a sprite.
    void onadded() override;

    // Opens for journalist 0 to 3; throws "Could not find journalist!" for
    // another index, with the background and the label already visible.
    virtual void show(int journalistID);
    virtual void hide();

    // Run on the release of their button, before the prompt closes.
    std::function<void()> onForce;
    std::function<void()> onGiveIn;

    const std::shared_ptr<zoro::Text>& journalistName() const { return m_journalistName; }
    const std::shared_ptr<ui::SpriteButton>& forceButton() const { return m_forceBtn; }
    const std::shared_ptr<ui::SpriteButton>& giveInButton() const { return m_giveInBtn; }

private:
    std::shared_ptr<zoro::Sprite> sprite() const;
    // Runs the callback, then closes.
    void answer(const std::function<void()>& callback);

    std::shared_ptr<zoro::Text> m_journalistName;
    std::shared_ptr<ui::SpriteButton> m_forceBtn;
    std::shared_ptr<ui::SpriteButton> m_giveInBtn;
};

}  // namespace game::components::desk
