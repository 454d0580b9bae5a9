#pragma once
// The first screen: three logos shown one after the other, each step started
// by a left click. A cooldown after each step keeps a double click from
// skipping two; once the logos are spent a click fades the window to the
// clear colour and requests the menu. No sound, no keys.

#include <memory>

#include "base/Dynamic.h"
#include "game/action/ActionList.h"
#include "game/screenstates/ScreenState.h"

namespace zoro {
class Sprite;
class States;
}  // namespace zoro

namespace game::screenstates {

class SplashState final : public ScreenState {
    BASE_REFLECTED(SplashState)
public:
    // Options: machine (the machine of screens).
    explicit SplashState(const base::Dynamic& options);

    std::shared_ptr<zoro::States> m_machine;
    bool m_mouseDown = false;
    double m_mouseCooldown = 0.7;
    double m_currentMouseCooldown = 0.7;  // counts down every frame, may go below zero
    std::shared_ptr<action::ActionList> m_actionList;
    std::shared_ptr<zoro::Sprite> m_introSprite;
    std::shared_ptr<zoro::Sprite> m_secondSprite;
    std::shared_ptr<zoro::Sprite> m_thirdSprite;
    std::shared_ptr<zoro::Sprite> m_fadeSprite;
    int numActionList = 0;  // steps started by clicks since the program began

    void onenter(const base::Dynamic& data) override;
    void onCompleteLoad(const base::Dynamic& data);
    void update(double dt) override;
    void onWindowSized(const base::Dynamic& event) override;
    void onmousedown(const zoro::EngineMouseEvent& event) override;
    void onmouseup(const zoro::EngineMouseEvent& event) override;
    void onkeyup(const zoro::EngineKeyEvent& /*event*/) override {}
    double pressCooldown() const override { return m_currentMouseCooldown > 0 ? m_currentMouseCooldown : 0; }
    // Requests the menu, as the start of a run.
    void endWeek();

private:
    // Fades one logo out and the next in, then lets the next step wait.
    void crossFade(const std::shared_ptr<zoro::Sprite>& from, const std::shared_ptr<zoro::Sprite>& to,
                   action::ActionList::Action next);
};

}  // namespace game::screenstates
