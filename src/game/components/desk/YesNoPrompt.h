#pragma once
// A modal question of the desk atlas with a yes and a no button: a sprite
// centred on the window above everything (depth 500), its buttons one depth
// higher hanging from its transform. While it is shown nothing else in the
// scene takes the mouse. Releasing a button closes the prompt first and then
// runs the caller's callback, so the callback finds the scene awake.

#include <functional>
#include <memory>
#include <string>

#include "zoro/Sprite.h"

namespace ui {
class SpriteButton;
}

namespace game::components::desk {

class YesNoPrompt : public zoro::Sprite {
    BASE_REFLECTED(YesNoPrompt)
public:
    struct Layout {
        std::string name;
        std::string background;
        double noX, noY, yesX, yesY;  // the buttons' centres in frame pixels
        bool wholeOrigins;            // cut the origins to whole pixels
        bool hiddenWhenBuilt;         // hides itself at the end of construction
    };

    virtual void show();
    virtual void hide();

    std::function<void()> onYes;
    std::function<void()> onNo;

    const std::shared_ptr<ui::SpriteButton>& noButton() const { return m_noBtn; }
    const std::shared_ptr<ui::SpriteButton>& yesButton() const { return m_yesBtn; }

protected:
    explicit YesNoPrompt(Layout layout);
    void build() override;

private:
    void answer(std::function<void()> YesNoPrompt::*callback);
    void setButtonsActive(bool active);

    Layout m_layout;
    std::shared_ptr<ui::SpriteButton> m_noBtn;
    std::shared_ptr<ui::SpriteButton> m_yesBtn;
};

// Asks whether the paper goes to print although not every journalist
// available this week holds an article.
class NotEveryEmployeePrompt : public YesNoPrompt {
    BASE_REFLECTED(NotEveryEmployeePrompt)
public:
    NotEveryEmployeePrompt();
};

// Asks whether to go on to the distribution although the laid-out paper holds
// fewer pages than there are articles handed out. Hidden once built.
class LayoutNotFullPrompt : public YesNoPrompt {
    BASE_REFLECTED(LayoutNotFullPrompt)
public:
    LayoutNotFullPrompt();
};

}  // namespace game::components::desk
