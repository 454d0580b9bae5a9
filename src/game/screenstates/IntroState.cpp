/*
 * Builds the picture, noise, dark frame and cover sprites on entry, then animates them from
 * countdown timers in update while mouse and key events drive the story on. onCompleteLoad has to
 * run first, since it fills m_packData, from which later steps fetch frames by name. The picture
 * changes wait as steps in m_actionList; an accepted left press and its release trigger one, and a
 * release that finds the list empty fades the cover in and goes to the desk. Both ways out pass
 * through LoadingState, with the target screen and bundle named in the record given to the
 * machine.
 */
#include "game/screenstates/IntroState.h"

#include <string>

#include "game/Jukebox.h"
#include "game/ParcelManager.h"
#include "game/screenstates/ScreenSprites.h"
#include "game/utility/Resolution.h"
#include "kiln/input/Keys.h"
#include "prism/Texture.h"
#include "prism/Transform.h"
#include "zoro/Audio.h"
#include "zoro/EngineEvents.h"
#include "zoro/Screen.h"
#include "zoro/Sprite.h"
#include "zoro/States.h"
#include "zoro/Zoro.h"

namespace game::screenstates {

using base::Dynamic;

namespace {

constexpr int PICTURES = 5;
constexpr int NOISE_DRAWS = 16;  // the four noise frames show for a quarter of the draws
constexpr int NOISE_FRAMES = 4;
constexpr const char* INTRO_PLAYLIST = "intro";
constexpr const char* PROJECTOR = "projector";

using game::utility::vec;

// Without a screen the result is a default vector; with a 1280 by 720 window it is (640, 360).
prism::Vector windowCentre() {
    const auto screen = zoro::Zoro::screen();
    return screen ? prism::Vector(screen->get_w() * 0.5, screen->get_h() * 0.5) : prism::Vector();
}

}  // namespace

const base::Reflection& IntroState::static_reflection() {
    // The function-local static builds the table on the first call; later calls return the same
    // object.
    static const base::Reflection r = [] {
        base::Reflection r("IntroState", &ScreenState::static_reflection());
        r.field("m_mouseDown", &IntroState::m_mouseDown)
            .field("m_currentMouseCooldown", &IntroState::m_currentMouseCooldown)
            .field("m_lastNoiseIndex", &IntroState::m_lastNoiseIndex)
            .field("m_lastShakeX", &IntroState::m_lastShakeX)
            .field("m_lastShakeY", &IntroState::m_lastShakeY);
        return r;
    }();
    return r;
}

IntroState::IntroState(const Dynamic& options)
    : ScreenState(Dynamic::map({{"name", "IntroState"}})), m_machine(options.get("machine").as<zoro::States>()) {}

void IntroState::onenter(const Dynamic& data) {
    Jukebox::StopPlaylist();
    // A fresh list drops steps left over from a visit that ended early. It must exist before
    // onCompleteLoad, which pushes the new steps onto it.
    m_actionList = std::make_shared<action::ActionList>();
    onCompleteLoad(data);
}

void IntroState::onCompleteLoad(const Dynamic& /*data*/) {
    const auto bundle = ParcelManager::findTexturePackerBundle("intro");
    bundle->texture->set_filter_min(ParcelManager::NEAREST);
    bundle->texture->set_filter_mag(ParcelManager::NEAREST);
    m_packData = bundle->packData;

    // The playlist is added only when no earlier visit has done so.
    if (!Jukebox::Exists(INTRO_PLAYLIST)) Jukebox::AddPlaylist(INTRO_PLAYLIST, {PROJECTOR});
    Jukebox::StopPlaylist();
    if (const auto& audio = zoro::Zoro::audio) audio->volume(PROJECTOR, 0.5);
    Jukebox::PlayPlaylist(INTRO_PLAYLIST);

    const prism::Vector r = ratio();
    // The root carries no picture; it only lends its place and scale to the sprites parented to it
    // below.
    m_root = zoro::Entity::create(Dynamic::map({{"name", "root"},
                                                {"pos", Dynamic(utility::Resolution::PercentageToPos(50, 50))},
                                                {"scale", Dynamic(vec(r.x, r.y))}}));

    const prism::Vector centre = windowCentre();
    m_introSprite = frameSprite(*bundle, "1",
                                Dynamic::map({{"name", "intro_sprite"},
                                              {"pos", Dynamic(vec(centre.x, centre.y))},
                                              {"scale", Dynamic(vec(r.x, r.y))},
                                              {"depth", 0}}));
    // The noise and the dark frame hang on the root's transform: they stay
    // members of the scene but take the root's place and scale.
    const auto onRoot = [this, &bundle](const char* name, const char* frame, double depth) {
        // The position is relative to the root, so (0, 0) is the window's centre, and no scale is
        // given because the root supplies it. The depths 0.5 and 1 differ from the picture's 0,
        // which keeps the three layers apart.
        auto sprite =
            frameSprite(*bundle, frame, Dynamic::map({{"name", name}, {"pos", Dynamic(vec(0, 0))}, {"depth", depth}}));
        sprite->get_transform()->set_parent(m_root->get_transform());
        return sprite;
    };
    m_noiseSprite = onRoot("noise_sprite", "noise/0", 1);
    m_darkFrame = onRoot("dark_frame", "dark_frame", 0.5);

    m_fadeSprite = fadeSprite();
    fadeTo(m_fadeSprite, 0);

    // Four alike steps over one counter show the pictures 2 to 5 in turn.
    const auto shown = std::make_shared<int>(1);
    // The loop runs for i = 1 to 4, giving four steps. They run long after this function has
    // returned, so the counter lives on the heap and is shared by them: the first step raises it
    // from 1 to 2 and shows frame "2", the last shows "5".
    for (int i = 1; i < PICTURES; ++i) {
        m_actionList->pushAction([this, shown] {
            ++*shown;
            if (m_introSprite && m_packData) showFrame(*m_introSprite, *m_packData, std::to_string(*shown));
        });
    }
}

// Each effect timer restarts at its full period instead of carrying the overshoot over, so an
// effect fires at most once per update: a dt of 0.25 with a period of 0.1 changes the noise once,
// not twice.
void IntroState::update(double dt) {
    m_currentNoiseCooldown -= dt;
    if (m_currentNoiseCooldown <= 0) {
        m_currentNoiseCooldown = m_noiseCooldown;
        changeNoise();
    }
    m_currentShakeCooldown -= dt;
    if (m_currentShakeCooldown <= 0) {
        m_currentShakeCooldown = m_shakeCooldown;
        shakeIntroSprite();
    }
    m_currentDarkFrameTime -= dt;
    if (m_currentDarkFrameTime <= 0) {
        m_currentDarkFrameTime = m_darkFrameTime;
        if (m_darkFrame) m_darkFrame->set_visible(!m_darkFrame->get_visible());
    }
    // This one is not restarted here and runs on below zero; pressCooldown clamps it to 0 for
    // callers.
    m_currentMouseCooldown -= dt;
}

// The picture, and the grain and the dark frame on the root, stand at the
// window's centre at its ratio whatever size the window has taken since they
// were made (full screen and back); the cover covers it.
void IntroState::onWindowSized(const Dynamic& event) {
    ScreenState::onWindowSized(event);
    // The sprite pointers stay set after the screen is left, so the null checks alone cannot tell
    // an old visit's sprites from live ones.
    if (!entered) return;
    if (m_introSprite) centreOnWindow(*m_introSprite);
    if (m_root) {
        const prism::Vector r = ratio();
        m_root->set_pos(utility::Resolution::PercentageToPos(50, 50));
        m_root->set_scale(vec(r.x, r.y));
    }
    if (m_fadeSprite) refitFadeSprite(*m_fadeSprite);
}

// Gives 0 to n - 1. The guard returns 0 for n of 0 or less, where the remainder would be undefined
// or the cast would wrap.
int IntroState::noiseBelow(int n) { return n > 0 ? static_cast<int>(m_noiseRandom() % static_cast<unsigned>(n)) : 0; }

void IntroState::changeNoise() {
    // Drawing again until the index differs means the same noise frame never shows twice running.
    // Indexes 0 to 3 pick a frame and 4 to 15 hide the noise: 2 shows "noise/2", while 9 followed
    // by 12 simply keeps it hidden.
    int index = noiseBelow(NOISE_DRAWS);
    while (index == m_lastNoiseIndex) index = noiseBelow(NOISE_DRAWS);
    m_lastNoiseIndex = index;
    if (!m_noiseSprite || !m_packData) return;
    if (index >= NOISE_FRAMES) {
        m_noiseSprite->set_visible(false);
        return;
    }
    m_noiseSprite->set_visible(true);
    const int r = noiseBelow(40);
    // Integer division rounds down, so the offset is half of r rounded up: 39 gives 20 and 0 gives
    // 0. It is measured in the root's scaled space.
    m_noiseSprite->get_pos()->set_x(r - r / 2);
    showFrame(*m_noiseSprite, *m_packData, "noise/" + std::to_string(index));
}

void IntroState::shakeIntroSprite() {
    int x = 0, y = 0;
    // Both values lie in -2 to 2. A pair equal to the last one is drawn again, so every shake
    // moves the picture; an x of -1 is drawn again too.
    do {
        x = generateRandomValue(4, 2);
        y = generateRandomValue(4, 2);
    } while ((x == m_lastShakeX && y == m_lastShakeY) || x == -1);
    m_lastShakeX = x;
    m_lastShakeY = y;
    if (!m_introSprite) return;
    const prism::Vector centre = windowCentre();
    // The offset is added to the window's centre, not to the current position, so shakes never add
    // up to a drift.
    m_introSprite->get_pos()->set_xy(centre.x + x, centre.y + y);
}

// With a = 4 and b = 2, noiseBelow(5) gives 0 to 4 and the result is -2 to 2.
int IntroState::generateRandomValue(int a, int b) { return noiseBelow(a + 1) - b; }

// A press during the cooldown leaves the flag unset, so its release in onmouseup is ignored as
// well.
void IntroState::onmousedown(const zoro::EngineMouseEvent& event) {
    if (event.button == zoro::EngineMouseEvent::LEFT_BUTTON && m_currentMouseCooldown <= 0) m_mouseDown = true;
}

void IntroState::onmouseup(const zoro::EngineMouseEvent& event) {
    if (!m_mouseDown || event.button != zoro::EngineMouseEvent::LEFT_BUTTON) return;
    m_mouseDown = false;
    if (!m_actionList) return;
    // Tested before triggering, so the click that shows picture 5 only empties the list and the
    // next one starts the fade.
    if (m_actionList->get_size() == 0) {
        // F12 during the fade has left for the menu: the desk is not started then.
        fadeTo(m_fadeSprite, 1, [this] {
            if (entered) endWeek();
        });
        return;
    }
    m_actionList->triggerNextAction();
    m_currentMouseCooldown = m_mouseCooldown;
}

void IntroState::onkeyup(const zoro::EngineKeyEvent& event) {
    if (event.keycode != kiln::system::input::Keycodes::f12 || !m_machine) return;
    m_machine->set("LoadingState",
                   Dynamic::map({{"to_load", "MenuState"}, {"bundle", Dynamic(ParcelManager::MENU_BUNDLE)}}));
}

// The show_load of false keeps the loading animation hidden, and LoadingState passes enter_with on
// to DeskState as its entry data.
void IntroState::endWeek() {
    if (!m_machine) return;
    m_machine->set("LoadingState",
                   Dynamic::map({{"to_load", "DeskState"},
                                 {"bundle", Dynamic(ParcelManager::DESK_BUNDLE)},
                                 {"show_load", false},
                                 {"enter_with", Dynamic::map({{"data", Dynamic::null()}, {"new_game", true}})}}));
}

}  // namespace game::screenstates
