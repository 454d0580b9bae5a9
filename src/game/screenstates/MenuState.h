#pragma once
// The main menu. On every entry it reads the tuning values, starts the menu
// music and builds the menu anew: a background, a sheet of paper in the
// bottom-left corner carrying four sprite buttons (new game, load game,
// options, quit) and a text button that steps the window through whole
// multiples of the design size. New game goes to the screen the tuning value
// `state` names; quit ends the program; load game and options are shown only.
//
// Its window-size handler runs after every resize, whichever screen is shown:
// it moves the window and sets the camera's viewport as well as laying the
// menu out again.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Dynamic.h"
#include "game/screenstates/ScreenState.h"

namespace ui {
class SpriteButton;
class TextButton;
}  // namespace ui
namespace zoro {
class Entity;
class Sprite;
class States;
}  // namespace zoro

namespace game::screenstates {

class MenuState final : public ScreenState {
    BASE_REFLECTED(MenuState)
public:
    // A window size the resolution button offers.
    struct Resolution {
        const char* text;
        int width;
        int height;
    };
    // In ascending size; an entry is offered only when it fits display 0.
    static const std::vector<Resolution>& resolutions();
    // The button's text on every entry, whatever the window's size: a press
    // shows the entry it steps to.
    static inline const char* const SHOWN_RESOLUTION = "Resolution: 1440x810 (3x)";
    // Design units kept between the button's text and the right edge of the
    // design area, when the text is too long for its place.
    static constexpr double LABEL_MARGIN = 8;

    // Options: machine (the machine of screens).
    explicit MenuState(const base::Dynamic& options);

    std::shared_ptr<zoro::States> m_machine;
    std::shared_ptr<ui::SpriteButton> m_newGame;
    std::shared_ptr<zoro::Sprite> m_paper;
    std::shared_ptr<zoro::Sprite> m_background;
    std::shared_ptr<zoro::Entity> m_options;
    std::shared_ptr<ui::TextButton> m_resolutionBtn;
    std::vector<std::string> m_resolutions;
    int m_currResolution = 2;  // survives re-entries to the menu
    // The size the last press asked for, until the window has taken it: only
    // then is the window moved to its corner. Other size changes (full
    // screen and back) leave the window where they put it.
    std::optional<std::pair<int, int>> m_askedSize;

    void onenter(const base::Dynamic& data) override;
    void loadVariables();
    void onButtonEnter(ui::SpriteButton& button);
    void onButtonExit(ui::SpriteButton& button);
    void onTextButtonEnter(ui::TextButton& button);
    void onTextButtonLeave(ui::TextButton& button);
    void onPressResolution(ui::TextButton& button);
    void onHoverResolution() {}
    void onWindowSized(const base::Dynamic& event) override;
    void onResolutionChange();
    void adjustToNewResolution();
    // The new-game and quit buttons' releases.
    void onNewGame();
    void onQuit();

private:
    void build();
    // Sizes the window to the entry's size, leaving full screen first.
    void applyResolution(const Resolution& r);
    // Keeps the button's text inside the design area and its hit rectangle on it.
    void placeResolutionText();
};

}  // namespace game::screenstates
