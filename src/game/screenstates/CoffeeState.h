#pragma once
// The coffee break that closes every week: the staff room with the
// journalists still employed at the table, and one dialogue played line by
// line under the speaker's name. Which dialogue and which of its lines play
// depends on the week, the rebel score, the ids recorded so far and who is
// still employed; the dialogue's id and every line shown (a skipped line as
// "!" and its id) are recorded for later dialogues to depend on. When the
// lines are over the calendar advances, the journalists get their weekly
// update and the desk of the next week follows. F12 returns to the menu.
//
// One instance lives for the whole run. The click cool-down and the played
// dialogue carry over from one visit to the next; the scene is built anew on
// every visit, so a journalist who resigned is gone from the next break on.

#include <memory>
#include <string>
#include <vector>

#include "base/Dynamic.h"
#include "game/DialogData.h"
#include "game/screenstates/ScreenState.h"
#include "prism/Color.h"

namespace kiln::api {
class Timer;
}
namespace zoro {
class Entity;
class Sprite;
class States;
class Text;
}  // namespace zoro

namespace game {
struct TexturePackerBundle;
}

namespace game::screenstates {

class CoffeeState final : public ScreenState {
    BASE_REFLECTED(CoffeeState)
public:
    // Options: machine (the machine of screens).
    explicit CoffeeState(const base::Dynamic& options);

    std::shared_ptr<zoro::States> m_machine;
    std::shared_ptr<zoro::Entity> m_root;  // at the window centre, scaled by the ratio
    prism::Color m_dialogColor{203.0 / 255, 200.0 / 255, 188.0 / 255, 1};
    prism::Color m_nameColor{94.0 / 255, 88.0 / 255, 69.0 / 255, 1};
    // The dialogue being played; its lines are taken from the front.
    DialogRef m_dialogs;
    std::shared_ptr<zoro::Text> m_dialogText;
    std::shared_ptr<zoro::Text> m_nameText;
    // Seconds a line stays up by itself, per character: long enough that in
    // practice the editor's click moves the dialogue on.
    double m_dialogTimeScalar = 100;
    base::Dynamic m_stateTransitionData;
    bool m_started = false;  // the dialogue of this visit has been chosen
    bool m_mouseDown = false;
    double m_mouseCooldown = 0.7;
    double m_currentMouseTime = 0.7;
    std::shared_ptr<kiln::api::Timer> timer;  // the pending advance to the next line

    void update(double dt) override;
    // Stops the timers of this visit: no line or animation may start on a
    // scene that the loading screen is about to destroy.
    void onleave(const base::Dynamic& data) override;
    void onenter(const base::Dynamic& data) override;
    // The room stays centred on the window and scaled by its ratio when the
    // window changes size, full screen included; its wall and floor reach the
    // window's edges at any shape of the window.
    void onWindowSized(const base::Dynamic& event) override;
    void onkeyup(const zoro::EngineKeyEvent& event) override;
    void onmousedown(const zoro::EngineMouseEvent& event) override;
    void onmouseup(const zoro::EngineMouseEvent& event) override;
    double pressCooldown() const override { return m_currentMouseTime > 0 ? m_currentMouseTime : 0; }

    void onCompleteLoad(const base::Dynamic& data);
    // Chooses the dialogue and shows its first line. A dialogue with a line
    // that cannot be played now is used up unplayed; with none left to give
    // the week ends at once.
    void constructDialog();
    // Shows the next line that can be played, recording the skipped ones, or
    // ends the week when none is left.
    void nextDialog();
    bool checkDialogLineRequirements(const DialogLine& line);
    // The name of the line's speaker, or the fallback that is never shown.
    std::string getActorFromString(const std::string& actors);
    // The end of the week: calendar, mouse router, journalists, then the desk.
    void dialogDone();
    void endWeek();

private:
    void stopTimer();
    void stopAnimationStarts();
    // The journalist's character and cup on the root, with their animations.
    void addFigure(const TexturePackerBundle& bundle, int journalist);
    // Scales the room's background about the table so that it covers the
    // window: the art is wider and taller than the design size, and grows
    // further only for a window of an unusual shape.
    void coverWindow();

    std::shared_ptr<zoro::Sprite> m_background;

    // The delayed starts of the figures' animations.
    std::vector<std::shared_ptr<kiln::api::Timer>> m_animationStarts;
};

}  // namespace game::screenstates
