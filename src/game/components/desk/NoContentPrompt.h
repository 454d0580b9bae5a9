#pragma once
// Tells, with the journalist's name and an OK button, that the article just
// dropped on that journalist has no content left. A sprite of the desk atlas
// centred on the window above everything; while shown nothing else in the
// scene takes the mouse.

#include <memory>

#include "prism/Color.h"
#include "zoro/Sprite.h"

namespace ui {
class SpriteButton;
}
namespace zoro {
class Text;
}

namespace game::components::desk {

class NoContentPrompt : public zoro::Sprite {
    BASE_REFLECTED(NoContentPrompt)
public:
    static inline const prism::Color NAME_LBL_COLOR{203.0 / 255, 200.0 / 255, 188.0 / 255, 1};

    NoContentPrompt();

    // Throws "Could not find journalist" for an index outside 0 to 3, with the
    // background and the label already visible.
    virtual void show(int journalistID);
    // The same notice saying that the journalist already holds a story this
    // week (a second one dropped on the folder goes back).
    virtual void showHolding(int journalistID);
    virtual void hide();

    const std::shared_ptr<zoro::Text>& journalistName() const { return m_journalistName; }
    const std::shared_ptr<ui::SpriteButton>& okButton() const { return m_okBtn; }

protected:
    void build() override;

private:
    // Shows the atlas frame of that name (same size as the other notices).
    void showFrame(const std::string& frame);

    std::shared_ptr<zoro::Text> m_journalistName;
    std::shared_ptr<ui::SpriteButton> m_okBtn;
};

}  // namespace game::components::desk
