/*
 * Shows three cards one after another on left clicks, then fades to the cover and asks the machine
 * for the menu. Steps wait in m_actionList: a release of the mouse runs the waiting step, and the
 * end of that step's fades queues the next. numActionList counts the steps run, which lets
 * onmouseup tell an early empty list from the end of the show. A cooldown counted down in update
 * spaces the clicks.
 */
#include "game/screenstates/SplashState.h"

#include "game/ParcelManager.h"
#include "game/screenstates/ScreenSprites.h"
#include "prism/Color.h"
#include "prism/Texture.h"
#include "zoro/EngineEvents.h"
#include "zoro/Screen.h"
#include "zoro/Sprite.h"
#include "zoro/States.h"
#include "zoro/Zoro.h"

namespace game::screenstates {

using base::Dynamic;

const base::Reflection& SplashState::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("SplashState", &ScreenState::static_reflection());
        r.field("m_mouseDown", &SplashState::m_mouseDown)
            .field("m_mouseCooldown", &SplashState::m_mouseCooldown)
            .field("m_currentMouseCooldown", &SplashState::m_currentMouseCooldown)
            .field("numActionList", &SplashState::numActionList);
        return r;
    }();
    return r;
}

SplashState::SplashState(const Dynamic& options)
    : ScreenState(Dynamic::map({{"name", "SplashState"}})), m_machine(options.get("machine").as<zoro::States>()) {}

void SplashState::onenter(const Dynamic& data) {
    // A new list for each entry, so steps left from an earlier showing are not carried over.
    m_actionList = std::make_shared<action::ActionList>();
    onCompleteLoad(data);
}

void SplashState::onCompleteLoad(const Dynamic& /*data*/) {
    const auto bundle = ParcelManager::findTexturePackerBundle("splash");
    bundle->texture->set_filter_min(ParcelManager::NEAREST);
    bundle->texture->set_filter_mag(ParcelManager::NEAREST);

    const prism::Vector r = ratio();
    const auto screen = zoro::Zoro::screen();
    const double cx = screen ? screen->get_w() * 0.5 : 0;
    const double cy = screen ? screen->get_h() * 0.5 : 0;
    // Places every card at the same spot and depth, so only alpha decides which one is seen: the
    // first starts at 1, the others at 0.
    const auto logo = [&](const char* name, const char* frame, double alpha) {
        return frameSprite(*bundle, frame,
                           Dynamic::map({{"name", name},
                                         {"pos", Dynamic(std::make_shared<prism::Vector>(cx, cy))},
                                         {"scale", Dynamic(std::make_shared<prism::Vector>(r.x, r.y))},
                                         {"depth", 0},
                                         {"color", Dynamic(std::make_shared<prism::Color>(1, 1, 1, alpha))}}));
    };
    m_introSprite = logo("intro_sprite", "1", 1);
    m_secondSprite = logo("second_sprite", "2", 0);
    m_thirdSprite = logo("third_sprite", "3", 0);

    m_fadeSprite = fadeSprite();
    // The cover starts opaque, so this fade reveals the first card.
    fadeTo(m_fadeSprite, 0);

    // Step 3 changes nothing; it only lets one more click pass before the
    // screen fades out.
    m_actionList->pushAction([this] {
        // The first click fades card 1 into card 2; when that is done, the step from 2 to 3 is
        // queued, and its end queues the empty step.
        crossFade(m_introSprite, m_secondSprite, [this] { crossFade(m_secondSprite, m_thirdSprite, [] {}); });
    });
}

void SplashState::crossFade(const std::shared_ptr<zoro::Sprite>& from, const std::shared_ptr<zoro::Sprite>& to,
                            action::ActionList::Action next) {
    // The callbacks share ownership of the list they began with. A fade that ends after the screen
    // was entered again therefore adds its step to the old list, not to the new one.
    const std::shared_ptr<action::ActionList> list = m_actionList;
    // The fades run in sequence, not together: at a tween scale of 1 the old card takes 2 s to
    // vanish and the new one 2 s to appear, and only then can the next step be clicked.
    fadeTo(from, 0, [to, list, next = std::move(next)] { fadeTo(to, 1, [list, next] { list->pushAction(next); }); });
}

// May run far below zero; onmousedown only asks whether it is at or under 0.
void SplashState::update(double dt) { m_currentMouseCooldown -= dt; }

// The cards stand at the window's centre at its ratio, and the cover covers
// it, whatever size the window has taken since they were made (full screen
// and back).
void SplashState::onWindowSized(const Dynamic& event) {
    ScreenState::onWindowSized(event);
    // Resizes reach screens that are not shown as well; those are skipped.
    if (!entered) return;
    for (const auto& card : {m_introSprite, m_secondSprite, m_thirdSprite})
        if (card) centreOnWindow(*card);
    if (m_fadeSprite) refitFadeSprite(*m_fadeSprite);
}

void SplashState::onmousedown(const zoro::EngineMouseEvent& event) {
    // A press during the cooldown is not noted, so its release is ignored too, even if the
    // cooldown has ended by then.
    if (event.button == zoro::EngineMouseEvent::LEFT_BUTTON && m_currentMouseCooldown <= 0) m_mouseDown = true;
}

void SplashState::onmouseup(const zoro::EngineMouseEvent& event) {
    if (!m_mouseDown || event.button != zoro::EngineMouseEvent::LEFT_BUTTON) return;
    m_mouseDown = false;
    if (!m_actionList) return;
    // With nothing waiting and no more than one step run, neither branch applies and the click is
    // dropped: the first cross-fade has not finished yet.
    if (m_actionList->get_size() == 0 && numActionList > 1) {
        // A fade still running when the splash is left must not request the
        // menu a second time.
        fadeTo(m_fadeSprite, 1, [this] {
            if (entered) endWeek();
        });
    } else if (m_actionList->get_size() > 0) {
        ++numActionList;
        m_actionList->triggerNextAction();
        m_currentMouseCooldown = m_mouseCooldown;
    }
}

void SplashState::endWeek() {
    // Without a machine there is nowhere to go and the splash stays under its cover.
    if (!m_machine) return;
    m_machine->set("LoadingState",
                   Dynamic::map({{"to_load", "MenuState"},
                                 {"bundle", Dynamic(ParcelManager::MENU_BUNDLE)},
                                 {"enter_with", Dynamic::map({{"data", Dynamic::null()}, {"new_game", true}})}}));
}

}  // namespace game::screenstates
