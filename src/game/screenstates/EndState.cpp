#include "game/screenstates/EndState.h"

#include <string>

#include "game/ParcelManager.h"
#include "game/Profile.h"
#include "game/WeekManager.h"
#include "game/screenstates/ScreenSprites.h"
#include "game/utility/Resolution.h"
#include "prism/Color.h"
#include "prism/Texture.h"
#include "zoro/Scene.h"
#include "zoro/Sprite.h"
#include "zoro/States.h"
#include "zoro/Zoro.h"

namespace game::screenstates {

using base::Dynamic;

namespace {

constexpr const char* END_BUNDLE = "end";
constexpr double DEPTH = 50;

// The endings by sprite name with the atlas frame each shows. Each ending
// reached by playing every week shows a frame named after its sprite, so the
// player sees which of them the scores chose (one picture shared by them
// would hide it). "demo_end" stays for the bankrupt ending, which no rule
// chooses.
struct Ending {
    const char* sprite;
    const char* frame;
};
constexpr Ending ENDINGS[] = {
    {"bankrupt_ending", "demo_end"},  {"good_ending_1", "good_ending_1"}, {"good_ending_2", "good_ending_2"},
    {"bad_ending_1", "bad_ending_1"}, {"bad_ending_2", "bad_ending_2"},
};

}  // namespace

const base::Reflection& EndState::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("EndState", &ScreenState::static_reflection());
        r.field("m_freezeTime", &EndState::m_freezeTime);
        return r;
    }();
    return r;
}

EndState::EndState(const Dynamic& options)
    : ScreenState(Dynamic::map({{"name", "EndState"}})), m_machine(options.get("machine").as<zoro::States>()) {}

void EndState::onenter(const Dynamic& data) {
    onCompleteLoad(data);
    m_freezeTime = FREEZE_SECONDS;
}

void EndState::onCompleteLoad(const Dynamic& /*data*/) {
    const auto bundle = ParcelManager::findTexturePackerBundle(END_BUNDLE);
    bundle->texture->set_filter_min(ParcelManager::NEAREST);
    bundle->texture->set_filter_mag(ParcelManager::NEAREST);
    const prism::Vector r = ratio();
    for (const Ending& e : ENDINGS) {
        const auto sprite = frameSprite(*bundle, e.frame,
                                        Dynamic::map({{"name", e.sprite},
                                                      {"pos", Dynamic(utility::Resolution::PercentageToPos(50, 50))},
                                                      {"scale", Dynamic(std::make_shared<prism::Vector>(r.x, r.y))},
                                                      {"depth", DEPTH}}));
        sprite->set_visible(false);
    }
    checkWinConditions();
}

bool EndState::checkWinConditions() {
    const ProfileData& p = Profile::Instance()->profileData;
    const bool rebelsWon = p.rebelScore >= REBEL_WIN_SCORE;
    std::string ending;
    if (WeekManager::getWeeksLeft() <= 0)
        ending = rebelsWon ? "good_ending_1" : "bad_ending_1";
    else if (p.loyalistScore >= LOYALIST_WIN_SCORE)
        ending = rebelsWon ? "good_ending_2" : "bad_ending_2";
    else
        return false;

    const auto scene = zoro::Zoro::scene;
    const auto sprite = scene ? std::dynamic_pointer_cast<zoro::Sprite>(scene->get(ending)) : nullptr;
    if (!sprite) return false;
    if (sprite->get_color()) sprite->get_color()->a = 0;
    sprite->set_visible(true);
    fadeTo(sprite, 1);
    return true;
}

// Meant to keep the place and size of its entry; in full screen the picture
// then sat small in the top-left corner of the display.
void EndState::onWindowSized(const Dynamic& event) {
    ScreenState::onWindowSized(event);
    if (!m_machine || m_machine->current_state.get() != this || !zoro::Zoro::scene) return;
    const prism::Vector r = ratio();
    for (const Ending& e : ENDINGS) {
        const auto sprite = std::dynamic_pointer_cast<zoro::Sprite>(zoro::Zoro::scene->get(e.sprite));
        if (!sprite) continue;
        sprite->set_pos(utility::Resolution::PercentageToPos(50, 50));
        sprite->set_scale(std::make_shared<prism::Vector>(r.x, r.y));
    }
}

void EndState::update(double dt) {
    ScreenState::update(dt);
    m_freezeTime -= dt;
}

void EndState::onmouseup(const zoro::EngineMouseEvent& /*event*/) {
    if (m_freezeTime > 0 || !m_machine) return;
    m_machine->set("LoadingState",
                   Dynamic::map({{"to_load", "MenuState"}, {"bundle", Dynamic(ParcelManager::MENU_BUNDLE)}}));
}

}  // namespace game::screenstates
