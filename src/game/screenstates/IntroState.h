#pragma once
// The opening of a new game: five pictures shown as an old film projection
// (a flickering dark frame, film noise that comes and goes, a picture that
// shakes by a few pixels, the projector's sound). Each left click shows the
// next picture; a click after the last fades the window to the clear colour
// and starts the first week on the desk. F12 returns to the menu.
//
// The timers, the last draws and the press flag are set by the constructor
// only: a later visit goes on from where the previous one left them.

#include <memory>
#include <random>

#include "base/Dynamic.h"
#include "game/action/ActionList.h"
#include "game/screenstates/ScreenState.h"

namespace zoro {
class Entity;
class Sprite;
class States;
namespace importers::texturepacker {
class TexturePackerData;
}
}  // namespace zoro

namespace game::screenstates {

class IntroState final : public ScreenState {
    BASE_REFLECTED(IntroState)
public:
    // Options: machine (the machine of screens).
    explicit IntroState(const base::Dynamic& options);

    std::shared_ptr<zoro::States> m_machine;
    std::shared_ptr<zoro::Entity> m_root;  // at the window centre, scaled by the ratio
    bool m_mouseDown = false;
    double m_mouseCooldown = 0.7;
    double m_currentMouseCooldown = 0.7;
    double m_currentNoiseCooldown = 0.1;
    double m_noiseCooldown = 0.1;
    int m_lastNoiseIndex = -1;
    double m_currentShakeCooldown = 0.1;
    double m_shakeCooldown = 0.1;
    int m_lastShakeX = -1;
    int m_lastShakeY = -1;
    std::shared_ptr<action::ActionList> m_actionList;
    std::shared_ptr<zoro::Sprite> m_introSprite;
    std::shared_ptr<zoro::Sprite> m_noiseSprite;
    std::shared_ptr<zoro::Sprite> m_darkFrame;
    double m_currentDarkFrameTime = 0.05;
    double m_darkFrameTime = 0.05;
    std::shared_ptr<zoro::importers::texturepacker::TexturePackerData> m_packData;
    std::shared_ptr<zoro::Sprite> m_fadeSprite;

    void onenter(const base::Dynamic& data) override;
    void onleave(const base::Dynamic& /*data*/) override {}
    void onCompleteLoad(const base::Dynamic& data);
    void update(double dt) override;
    void onWindowSized(const base::Dynamic& event) override;
    void shakeIntroSprite();
    // A uniform whole number from 0 to a inclusive, minus b.
    int generateRandomValue(int a, int b);
    void onmousedown(const zoro::EngineMouseEvent& event) override;
    void onmouseup(const zoro::EngineMouseEvent& event) override;
    void onkeyup(const zoro::EngineKeyEvent& event) override;
    double pressCooldown() const override { return m_currentMouseCooldown > 0 ? m_currentMouseCooldown : 0; }
    // Starts the first week on the desk, without the loading animation.
    void endWeek();

private:
    // The noise and the shake draw on a timer, so how often they draw depends
    // on the frame rate: they have a source of their own, which leaves the
    // content choosers' draws the same from run to run under a fixed seed.
    std::minstd_rand m_noiseRandom{std::random_device{}()};
    int noiseBelow(int n);
    void changeNoise();
};

}  // namespace game::screenstates
