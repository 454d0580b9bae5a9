// The desk's start-of-week sequence: a chain of tweens, each step started by
// the end of the one before, two of them waiting for a click through the
// week-start stack. Every step is made through `tween` and `guarded`, so that
// leaving the desk ends the chain where it stands.

#include <stdexcept>
#include <string>
#include <utility>

#include "base/Numbers.h"
#include "game/GlobalVars.h"
#include "game/MouseEventHandler.h"
#include "game/ParcelManager.h"
#include "game/Profile.h"
#include "game/Sounds.h"
#include "game/components/desk/DeskParts.h"
#include "game/components/desk/OpinionSmall.h"
#include "game/components/distribution/Sales.h"
#include "game/components/opinion/OpinionWindow.h"
#include "game/screenstates/DeskState.h"
#include "game/screenstates/ScreenSprites.h"
#include "game/utility/Resolution.h"
#include "prism/Color.h"
#include "prism/Vector.h"
#include "zoro/Entity.h"
#include "zoro/Scene.h"
#include "zoro/Sprite.h"
#include "zoro/States.h"
#include "zoro/Text.h"
#include "zoro/Zoro.h"

namespace game::screenstates {

using base::Dynamic;
using zoro::tween::Animate;

namespace {

double TS() { return GlobalVars::TWEEN_SCALE; }

// The x of a place given in percent of the window. The y share only completes the pair the lookup
// takes, and a lookup that yields nothing gives 0.
double atX(double px, double py) {
    const auto p = utility::Resolution::PercentageToPos(px, py);
    return p ? p->x : 0;
}

// Never returns null: a missing scene and a missing name both throw, so callers here use the
// result unchecked.
std::shared_ptr<zoro::Entity> deskEntity(const std::string& name) {
    const auto scene = zoro::Zoro::scene;
    const auto found = scene ? scene->get(name) : nullptr;
    if (!found) throw std::runtime_error("DeskState: the desk has no " + name);
    return found;
}

Dynamic alphaTo(double a) { return Dynamic::map({{"a", a}}); }
Dynamic xTo(double x) { return Dynamic::map({{"x", x}}); }

}  // namespace

std::function<void()> DeskState::guarded(std::function<void()> step) const {
    // The visit is held weakly and tested when the step runs, not when it is made. Once the visit
    // is dropped the call does nothing, which also keeps the raw `this` inside a step from being
    // used late. A step made while there is no visit never runs.
    return [visit = std::weak_ptr<const int>(m_visit), step = std::move(step)] {
        if (!visit.expired() && step) step();
    };
}

Animate::Handle DeskState::tween(const Dynamic& target, double seconds, const Dynamic& to, std::function<void()> then) {
    // Finished tweens are dropped here, so the list does not grow with each step of the chain.
    std::erase_if(m_tweens, [](const auto& weak) { return weak.expired(); });
    const Animate::Handle handle = Animate::tween(target, seconds, to);
    // Without a handle there is nothing to wait on, so `then` is not run and a chain built on it
    // stops here.
    if (!handle) return handle;
    m_tweens.push_back(handle);
    // A tween of no length ends inside `onComplete`: the handle is kept first.
    if (then) handle->onComplete(guarded(std::move(then)));
    return handle;
}

void DeskState::fadeText(const std::shared_ptr<zoro::Text>& text, double alpha, double seconds,
                         std::function<void()> then) {
    if (!text || !text->get_color()) throw std::runtime_error("DeskState: the start-of-week texts are not built");
    fade(text, alpha, seconds, std::move(then));
}

void DeskState::fade(const std::shared_ptr<zoro::Visual>& visual, double alpha, double seconds,
                     std::function<void()> then) {
    // Shown before the tween starts, or a fade-in from hidden would run unseen. A fade to 0 leaves
    // the visual showing until its end.
    if (alpha > 0) visual->set_visible(true);
    // The wrapper is passed even when `then` is empty, because it does the hiding. It tests the
    // alpha actually reached, and hides before `then` runs, so a `then` that fades the same visual
    // back in has the last word.
    tween(Dynamic(visual->get_color()), seconds, alphaTo(alpha), [visual, then = std::move(then)] {
        if (visual->get_color()->a <= 0) visual->set_visible(false);
        if (then) then();
    });
}

void DeskState::initWeekData() {
    m_lastWeekSales = std::make_shared<components::distribution::Sales>(m_weekStartActionList, SALES_DEPTH);
    // tweenOpinionWindow finds the window again through this entity name, so the two must match.
    const auto host = zoro::Entity::create(Dynamic::map({{"name", "opinion_window"}}));
    host->add(std::make_shared<components::opinion::OpinionWindow>(guarded([this] { tryTriggerNewWeek(); })));
}

void DeskState::animateIntro(const std::shared_ptr<zoro::Sprite>& logo) {
    if (!logo || !logo->get_color()) return;
    const double u = m_tweenScale;
    const auto color = Dynamic(logo->get_color());
    // Fade in, hold, fade out. The hold is a tween from 1 to 1 that serves only as a timer. With
    // the unit at 0.3 the parts last 0.9, 1.8 and 0.9 seconds, 3.6 in all.
    tween(color, 3 * u, alphaTo(1), [this, color, logo, u] {
        tween(color, 6 * u, alphaTo(1), [this, color, logo, u] {
            tween(color, 3 * u, alphaTo(0), [this, logo] {
                tweenWeek();
                logo->destroy();
                // Cleared only if it is still this logo, so a newer one would be kept.
                if (m_logo == logo) m_logo.reset();
            });
        });
    });
}

void DeskState::tweenWeek() {
    // Two branches start when the title is in, at 1.5 units. The lower lines wait 0.5, fade in
    // over 1, hold 2.5 and fade out over 1; the title holds 4 and fades out over 1. Both are gone
    // at 6.5 units, and the cover then takes 2 more.
    fadeText(m_weekText, 1, 1.5 * TS(), [this] {
        // The two lines below the title.
        fadeText(m_weekSubText, 0, 0.5 * TS(), [this] {
            fadeText(m_weekSubText, 1, TS(),
                     [this] { fadeText(m_weekSubText, 1, 2.5 * TS(), [this] { fadeText(m_weekSubText, 0, TS()); }); });
            fadeText(m_weekSubSubText, 1, TS(), [this] {
                fadeText(m_weekSubSubText, 1, 2.5 * TS(), [this] { fadeText(m_weekSubSubText, 0, TS()); });
            });
        });
        // The title, then the dark cover.
        fadeText(m_weekText, 1, 4 * TS(), [this] {
            fadeText(m_weekText, 0, TS(), [this] {
                if (!m_fadeSprite) throw std::runtime_error("DeskState: the desk has no fade_sprite");
                fade(m_fadeSprite, 0, 2 * TS(), [this] { handOver(); });
            });
        });
    });
}

void DeskState::handOver() {
    m_options.allowPlay = true;
    // Later weeks show the sales and opinion sheets first; the desk's entities are activated only
    // after those.
    if (!m_previousStateOptions.new_game) {
        tweenInDistributionAndMap();
        return;
    }
    // A new game opens with the handbook on the mat, as if the player had
    // dragged it there.
    const auto handbook = std::dynamic_pointer_cast<zoro::Sprite>(deskEntity("handbook"));
    if (handbook) {
        handbook->set_active(false);
        handbook->set_visible(false);
    }
    components::desk::fireOnEveryEntity("activate");
    MouseEventHandler::DropFromTo(deskEntity("handbook"), deskEntity("deskmat"));
    m_options.allowPlay = true;
    const ProfileData& p = Profile::Instance()->profileData;
    if (const auto gauge = std::dynamic_pointer_cast<components::desk::OpinionSmall>(
            deskEntity("opinion_small")->get("OpinionSmall"))) {
        // A score of 200 fills the bar: 50 gives 0.25, 100 gives 0.5.
        gauge->setPopBarFill(p.rebelScore * 0.5 / 100);
        gauge->setOpBarFill(p.loyalistScore * 0.5 / 100);
    }
    slideInPlay();
}

void DeskState::slideInPlay() {
    const double r = ratio().x;
    tween(Dynamic(deskEntity("opinion_small")->get_pos()), TS(), xTo(atX(100, 2) + 30 * r));
    tween(Dynamic(deskEntity("send_to_print")->get_pos()), TS(), xTo(atX(100, 0) + 30 * r));
}

void DeskState::tweenInDistributionAndMap() {
    if (!m_lastWeekSales) {
        tweenOpinionWindow();
        return;
    }
    // The completion is held outside the desk, so it is guarded like the desk's own steps.
    m_lastWeekSales->tween(guarded([this] { tweenOpinionWindow(); }));
}

void DeskState::tweenOpinionWindow() {
    const auto sheet = std::dynamic_pointer_cast<zoro::Sprite>(deskEntity("opinion"));
    const auto window = std::dynamic_pointer_cast<components::opinion::OpinionWindow>(
        deskEntity("opinion_window")->get("OpinionWindow"));
    if (!sheet || !window) throw std::runtime_error("DeskState: the opinion sheet is not built");

    // The bars start where the scores stood before the week, clamp or not.
    const ScoresBefore before = m_scoresBefore;
    window->setPopFillbar(before.rebel * 0.5 / 100);
    window->setOpFillbar(before.loyalist * 0.5 / 100);
    // The week's change is drawn before the sheet comes into view: sliding in
    // as built, it showed a red half bar over a half bracket and "0".
    window->showWeek(Profile::GetRebelScore() * 0.005, Profile::GetLoyalistScore() * 0.005);
    Sounds::Play(Sounds::SALES_ENTER);

    const double r = ratio().x;
    // Half the scaled width is taken off the window's middle, then made whole. In a window 1280
    // wide, a sheet of 400 at scale 2 goes to 640 - 400 = 240.
    const double centred = base::to_int(atX(50, 50) - 0.5 * sheet->get_size()->x * r);
    tween(Dynamic(sheet->get_pos()), TS(), xTo(centred), [this, sheet, window, before] {
        const double rebel = Profile::GetRebelScore();
        const double loyalist = Profile::GetLoyalistScore();
        window->TweenInOut(
            before.rebel * 0.005, rebel * 0.005, before.loyalist * 0.005, loyalist * 0.005, guarded([this, sheet] {
                // Pushed only when the bars have finished, so an earlier click cannot send the
                // sheet away through this step. It needs its own guard, since the click may come
                // much later than the push.
                m_weekStartActionList->pushAction(guarded([this, sheet] {
                    Sounds::Play(Sounds::SALES_LEAVE);
                    tween(Dynamic(sheet->get_pos()), TS(), xTo(atX(100, 50)), [this] {
                        // Tested once the sheet has slid out. When the game is over, the return
                        // skips the slide-in and the activation below.
                        if (checkWinConditions()) {
                            // The cover was hidden when the title sequence cleared it; fading
                            // towards 1 shows it again. The screen changes only when it is fully
                            // dark.
                            fade(m_fadeSprite, 1, 2 * TS(), [this] {
                                if (!m_machine) return;
                                m_machine->set("LoadingState",
                                               Dynamic::map({{"to_load", "EndState"},
                                                             {"bundle", Dynamic(ParcelManager::END_BUNDLE)},
                                                             {"show_load", false},
                                                             {"enter_with", Dynamic::map({{"data", Dynamic::null()},
                                                                                          {"new_game", false}})}}));
                            });
                            return;
                        }
                        slideInPlay();
                        m_options.allowPlay = true;
                        components::desk::fireOnEveryEntity("activate");
                    });
                }));
            }));
    });
}

}  // namespace game::screenstates
