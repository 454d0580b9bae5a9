/*
 * Plays the sales report as a chain of callbacks: the sheet slides in, each district row animates
 * in turn, and the closing step waits on the click stack until it slides the sheet out. Each stage
 * starts the next from its completion handler, so tween is the entry point and nextTween decides
 * whether to go on or finish. Deferred work goes through guarded, which shares one small Guard
 * object with the sheet and turns into nothing once the sheet is stopped or destroyed. In the
 * tutorial week, extra steps are stacked above the closing one, and they alter the last row's bars
 * while they explain it.
 */
#include "game/components/distribution/Sales.h"

#include <utility>

#include "base/Numbers.h"
#include "game/Districts.h"
#include "game/GlobalVars.h"
#include "game/Profile.h"
#include "game/Sounds.h"
#include "game/WeekManager.h"
#include "game/action/ActionList.h"
#include "game/components/distribution/AtlasPieces.h"
#include "game/components/distribution/SalesDistrict.h"
#include "game/utility/Resolution.h"
#include "prism/Transform.h"
#include "prism/Vector.h"
#include "zoro/Screen.h"
#include "zoro/Sprite.h"
#include "zoro/Zoro.h"
#include "zoro_support/tween/Animate.h"

namespace game::components::distribution {

namespace {

using base::Dynamic;
using zoro::tween::Animate;

// The window's size in pixels: the engine's screen, or the resolution
// mapping's window where no screen exists.
prism::Vector windowSize() {
    if (const auto screen = zoro::Zoro::screen()) return prism::Vector(screen->get_w(), screen->get_h());
    const auto corner = utility::Resolution::PercentageToPos(100, 100);
    return corner ? prism::Vector(corner->x, corner->y) : prism::Vector(0, 0);
}

// The week's share of district `i` that the papers reached, and that bought one.
double distributedShare(const WeekData& week, int i) {
    // DISTRICTS stores pointers to members of WeekData, so one index picks the field for a
    // district without a switch.
    return week.*DISTRICTS[static_cast<std::size_t>(i)].distributed;
}

double soldShare(const WeekData& week, int i) { return week.*DISTRICTS[static_cast<std::size_t>(i)].sold; }

// A sheet without a weekly record shows nothing distributed and nothing sold.
WeekData weekRecord() {
    const auto week = Profile::GetWeeklyData();
    return week ? *week : WeekData{};
}

// Null is accepted because the tutorial sprites are created only in the tutorial week.
void setVisible(const std::shared_ptr<zoro::Sprite>& sprite, bool visible) {
    if (sprite) sprite->set_visible(visible);
}

}  // namespace

// The guard points back at this object, which is why the class cannot be copied: a copy would
// share a guard that leads to the original.
Sales::Sales(std::shared_ptr<action::ActionList> actions, double depth)
    : m_actions(std::move(actions)), m_guard(std::make_shared<Guard>(Guard{this})) {
    const Atlas desk("desk");
    const auto frame = desk.frame("sales_bg");
    const prism::Vector window = windowSize();
    const auto ratio = windowRatio();
    // The sheet's origin is its bottom centre, so y is its lower edge. Shown, that edge lies on
    // the window's bottom; hidden, it is one scaled sheet height lower. With a window 720 high, a
    // frame of 400 and a ratio of 1.5, the values are 720 and 1320, and the hidden sheet's top is
    // at 1320 - 600 = 720, just out of view.
    m_shownY = window.y;
    m_hiddenY = window.y + frame->size.y * ratio->y;

    Dynamic options = desk.spriteOptions("sales_bg", "sales_bg");
    options.set("pos", std::make_shared<prism::Vector>(window.x * 0.5, m_hiddenY));
    options.set("origin", std::make_shared<prism::Vector>(frame->size.x * 0.5, frame->size.y));
    options.set("scale", ratio);
    options.set("depth", depth);
    m_bg = zoro::Entity::create<zoro::Sprite>(options);
    const auto origin = m_bg->get_origin();
    // Half of an odd frame size or window width is a fraction, so the origin and the x are brought
    // to whole numbers to keep the sheet on the pixel grid.
    origin->set_x(base::to_int(origin->x));
    origin->set_y(base::to_int(origin->y));
    m_bg->get_pos()->set_x(base::to_int(m_bg->get_pos()->x));

    const WeekData week = weekRecord();
    for (int i = 0; i < DISTRICT_COUNT; ++i) {
        auto row = SalesDistrict::create(m_bg);
        // The offset is added to the place the row chose for itself, so row 0 stays put and row 3
        // stands 183 units below it.
        row->get_pos()->set_y(row->get_pos()->y + ROW_SPACING * i);
        m_salesDistricts.push_back(row);
        row->set_distributedValue(distributedShare(week, i));
        // The older gauge values follow the current ones in the same index range. With four
        // districts, row 1 starts from entry 5 here and is later tweened to entry 1 by
        // tweenDistrict.
        row->setPopularityFill(Profile::GetDistrictPopularity(i + DISTRICT_COUNT));
        row->setOpinionFill(Profile::GetDistrictOpinion(i + DISTRICT_COUNT));
        // The distributed bar is final from the start, while the sold bar begins empty because its
        // growth is the animation.
        row->set_soldValue(0);
        row->hideFlags();
        // Rows stay inactive until activateRows, which runs after the last district, or after the
        // last note in the tutorial week.
        row->set_active(false);
    }

    if (WeekManager::getWeek() == TUTORIAL_WEEK) buildTutorial();
}

Sales::~Sales() {
    // Clearing the guard's pointer and stopping the tweens comes first; dropping the guard
    // afterwards makes the weak references in leftover steps expire. Steps still on the click
    // stack then do nothing.
    stopTweens();
    m_guard.reset();
}

std::shared_ptr<zoro::Sprite> Sales::tutorialSprite(const char* frame, const char* name, double depth,
                                                    const std::shared_ptr<zoro::Sprite>& parent) {
    Dynamic options = Atlas("desk").spriteOptions(name, frame);
    options.set("depth", depth);
    auto sprite = zoro::Entity::create<zoro::Sprite>(options);
    // Under the parent's transform the sprite's position counts in the parent's space, so notes
    // travel with their row and pointers with their note.
    sprite->get_transform()->set_parent(parent->get_transform());
    sprite->set_visible(false);
    return sprite;
}

void Sales::bob(const std::shared_ptr<zoro::Sprite>& pointer, const char* axis) {
    const auto pos = pointer->get_pos();
    // The swing starts from the present position, so the pointer must be placed before this is
    // called. A pointer at y 9 moves to 2 and back, over and over.
    const double from = std::string(axis) == "x" ? pos->x : pos->y;
    // A whole pixel at a time, where elsewhere it glides smoothly: the frames
    // between two steps draw the same picture and need no redraw.
    if (const auto tween =
            Animate::tween(Dynamic(pos), GlobalVars::TWEEN_SCALE * 0.4, Dynamic::map({{axis, from - 7}})))
        tween->repeat().reflect().snapping(true);
}

void Sales::buildTutorial() {
    // The notes hang from the last row, and the steps in pushTutorialSteps read and change that
    // same row through back().
    const auto& south = m_salesDistricts.back();
    const double noteDepth = south->get_depth() + 5;
    const double pointerDepth = noteDepth + 1;
    const auto place = [](const std::shared_ptr<zoro::Sprite>& s, double x, double y, bool rightCorner) {
        s->get_pos()->set_xy(x, y);
        // With the origin in the top right corner, x names the sprite's right edge and the picture
        // extends to the left of it.
        if (rightCorner) s->get_origin()->set_xy(s->get_size()->x, 0);
    };
    // The pointer at (x, y) of its note, bobbing along `axis`; a pointer drawn
    // pointing left is the right-pointing frame mirrored.
    const auto pointerOn = [&](const std::shared_ptr<zoro::Sprite>& note, const char* frame, double x, double y,
                               bool rightCorner, bool mirrored, const char* axis) {
        auto p = tutorialSprite(frame, "tutorial_pointer", pointerDepth, note);
        place(p, x, y, rightCorner);
        // A negative x scale flips the picture around its origin. These pointers keep their origin
        // at the place given by the frame options, since they are created without rightCorner.
        if (mirrored) p->get_scale()->set_xy(-1, 1);
        bob(p, axis);
        return p;
    };

    m_tutorialPopularity = tutorialSprite("tutorials/tutorial_popularity", "tutorial_popularity", noteDepth, south);
    place(m_tutorialPopularity, -5, -6, false);
    m_tutorialPopularityPointer =
        pointerOn(m_tutorialPopularity, "tutorials/tutorial_pointer_down", 8, 9, false, false, "y");

    m_tutorialOpinion = tutorialSprite("tutorials/tutorial_opinion", "tutorial_popularity", noteDepth, south);
    place(m_tutorialOpinion, -5, -6, false);
    // Right of the note's words, which its art sets left of centre for it.
    m_tutorialOpinionPointer = pointerOn(m_tutorialOpinion, "tutorials/tutorial_pointer_down",
                                         m_tutorialOpinion->get_size()->x - 6, 9, true, false, "y");

    m_tutorialSales = tutorialSprite("tutorials/tutorial_sales", "tutorial_sales", noteDepth, south);
    place(m_tutorialSales, -4, 0, true);
    m_tutorialSalesPointer = pointerOn(m_tutorialSales, "tutorials/tutorial_pointer",
                                       m_tutorialSales->get_size()->x - 8, 9, false, true, "x");

    m_tutorialContainer = tutorialSprite("tutorials/tutorial_container", "tutorial_popularity", noteDepth, south);
    place(m_tutorialContainer, -4, -6, true);
    m_tutorialContainerPointer = pointerOn(m_tutorialContainer, "tutorials/tutorial_pointer",
                                           m_tutorialContainer->get_size()->x - 8, 16, false, true, "x");

    m_tutorialLightBar = tutorialSprite("tutorials/tutorial_light_bar", "tutorial_popularity", noteDepth, south);
    place(m_tutorialLightBar, -4, -9, true);
    m_tutorialLightBarPointer = pointerOn(m_tutorialLightBar, "tutorials/tutorial_pointer",
                                          m_tutorialLightBar->get_size()->x - 8, 16, false, true, "x");

    m_tutorialRedBar = tutorialSprite("tutorials/tutorial_red_bar", "tutorial_popularity", noteDepth, south);
    place(m_tutorialRedBar, -4, -9, true);
    m_tutorialRedBarPointer = pointerOn(m_tutorialRedBar, "tutorials/tutorial_pointer",
                                        m_tutorialRedBar->get_size()->x - 8, 16, false, true, "x");
}

std::function<void()> Sales::guarded(std::function<void(Sales&)> step) const {
    // Two tests are needed. The weak reference fails once the sheet is destroyed, and the null
    // pointer covers a sheet that still exists but has been stopped. Holding a weak reference also
    // means that a step left on the stack does not keep the guard alive.
    return [weak = std::weak_ptr<Guard>(m_guard), step = std::move(step)] {
        const auto guard = weak.lock();
        if (guard && guard->sales) step(*guard->sales);
    };
}

void Sales::tween(Callback onComplete) {
    Sounds::Play(Sounds::SALES_ENTER);
    const auto slide =
        Animate::tween(Dynamic(m_bg->get_pos()), GlobalVars::TWEEN_SCALE, Dynamic::map({{"y", m_shownY}}));
    if (!slide) return;
    // The rows' bar pieces are snapped again on each update, because the moving sheet shifts them
    // off whole units.
    slide->onUpdate(guarded([](Sales& me) { me.synchPos(); }));
    // Index -1 stands for the place before the first district, so nextTween starts with row 0.
    slide->onComplete(guarded([onComplete](Sales& me) { me.nextTween(-1, onComplete); }));
}

void Sales::synchPos() {
    for (const auto& row : m_salesDistricts) row->synchPos();
}

int Sales::nextTween(int index, Callback onComplete) {
    // With four districts, indices -1 to 2 lead on to rows 0 to 3, and index 3 is greater than 2
    // and ends the show.
    if (index > DISTRICT_COUNT - 2) {
        endTween(std::move(onComplete));
        return index;
    }
    tweenDistrict(index + 1, std::move(onComplete));
    return index + 1;
}

// The sold bar and both gauges move together over the same duration, but only the sold bar's
// completion carries the chain on. Giving the others a handler as well would start the next row
// more than once.
void Sales::tweenDistrict(int index, Callback onComplete) {
    if (index < 0 || index >= DISTRICT_COUNT) return;
    const auto& row = m_salesDistricts[static_cast<std::size_t>(index)];
    const double sold = soldShare(weekRecord(), index);
    const double duration = GlobalVars::TWEEN_SCALE;
    row->showFlags();
    const Dynamic target(std::static_pointer_cast<base::Object>(row));
    const auto grow = Animate::tween(target, duration, Dynamic::map({{"soldValue", sold}}));
    Animate::tween(target, duration, Dynamic::map({{"popularityValue", Profile::GetDistrictPopularity(index)}}));
    Animate::tween(target, duration, Dynamic::map({{"opinionValue", Profile::GetDistrictOpinion(index)}}));
    if (!grow) return;
    grow->onComplete(guarded([index, onComplete](Sales& me) {
        // The sold value is tweened to what it already is, so this serves as a timer. Because its
        // target is the row, stopTweens ends the pause along with the row's other animations.
        const auto& done = me.m_salesDistricts[static_cast<std::size_t>(index)];
        // Nothing moves: the row only stays a moment with its flags out.
        const auto hold =
            Animate::tween(Dynamic(std::static_pointer_cast<base::Object>(done)), GlobalVars::TWEEN_SCALE * 0.5,
                           Dynamic::map({{"soldValue", done->get_soldValue()}}), false);
        // The follow-up is guarded afresh, since the reference to the sheet is good only during
        // the present call and the sheet may be gone when the pause ends.
        const auto after = me.guarded([index, onComplete](Sales& sheet) {
            sheet.m_salesDistricts[static_cast<std::size_t>(index)]->hideFlags();
            sheet.nextTween(index, onComplete);
        });
        // Without a handle there is no completion to wait for, so the step runs directly and the
        // remaining districts still follow.
        if (hold)
            hold->onComplete(after);
        else
            after();
    }));
}

void Sales::endTween(Callback onComplete) {
    // The closing step is pushed before the tutorial steps, which puts it beneath them on the
    // stack, so it runs after all the notes. In other weeks it is on top, and the next click
    // closes the sheet.
    m_actions->pushAction(guarded([onComplete](Sales& me) { me.close(onComplete); }));
    if (WeekManager::getWeek() != TUTORIAL_WEEK) {
        activateRows();
        return;
    }
    pushTutorialSteps();
}

void Sales::activateRows() {
    for (const auto& row : m_salesDistricts) row->set_active(true);
}

void Sales::show(const std::shared_ptr<zoro::Sprite>& note, const std::shared_ptr<zoro::Sprite>& pointer,
                 bool visible) {
    // A note and its pointer are switched as a pair, because hiding one does not set the other's
    // visible flag here.
    setVisible(note, visible);
    setVisible(pointer, visible);
}

void Sales::pushTutorialSteps() {
    // A stack: the step pushed last runs on the next click.
    const std::vector<std::function<void(Sales&)>> steps = {
        [](Sales& me) {  // the sales row as a whole
            me.show(me.m_tutorialSales, me.m_tutorialSalesPointer, true);
        },
        [](Sales& me) {  // the bar container
            me.show(me.m_tutorialContainer, me.m_tutorialContainerPointer, true);
            me.show(me.m_tutorialSales, me.m_tutorialSalesPointer, false);
        },
        [](Sales& me) {  // the distributed bar alone
            const auto& south = me.m_salesDistricts.back();
            me.show(me.m_tutorialRedBar, me.m_tutorialRedBarPointer, true);
            // The note's origin is its right corner, so this sets its right edge 2 units left of
            // half the distributed share of the row's width. A share of 0.6 on a row 300 wide
            // gives 0.6 * 0.5 * 300 - 2 = 88. It is worked out on the click, from the value the
            // row holds then.
            me.m_tutorialRedBar->get_pos()->set_x(south->get_distributedValue() * 0.5 * south->get_size()->x - 2);
            // The sold bar is hidden so that the distributed one can be seen alone. The next step
            // swaps the two, and the popularity step brings the distributed bar back, which leaves
            // both visible when the notes end.
            south->hideSoldBar();
            me.show(me.m_tutorialContainer, me.m_tutorialContainerPointer, false);
        },
        [](Sales& me) {  // the sold bar alone
            const auto& south = me.m_salesDistricts.back();
            me.show(me.m_tutorialLightBar, me.m_tutorialLightBarPointer, true);
            // The same placement as for the distributed bar, now from the sold share, which has
            // finished growing by the time these steps are pushed.
            me.m_tutorialLightBar->get_pos()->set_x(south->get_soldValue() * 0.5 * south->get_size()->x - 2);
            south->showSoldBar();
            south->hideDistributedBar();
            me.show(me.m_tutorialRedBar, me.m_tutorialRedBarPointer, false);
        },
        [](Sales& me) {  // popularity
            me.show(me.m_tutorialPopularity, me.m_tutorialPopularityPointer, true);
            me.show(me.m_tutorialLightBar, me.m_tutorialLightBarPointer, false);
            me.m_salesDistricts.back()->showDistributedBar();
        },
        [](Sales& me) {  // opinion
            me.show(me.m_tutorialPopularity, me.m_tutorialPopularityPointer, false);
            me.show(me.m_tutorialOpinion, me.m_tutorialOpinionPointer, true);
        },
        [](Sales& me) {  // done: the rows answer the cursor
            me.show(me.m_tutorialPopularity, me.m_tutorialPopularityPointer, false);
            me.show(me.m_tutorialOpinion, me.m_tutorialOpinionPointer, false);
            me.activateRows();
        },
    };
    // Pushing from the last step to the first leaves the sales note on top, ready for the first
    // click.
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) m_actions->pushAction(guarded(*step));
}

void Sales::close(const Callback& onComplete) {
    Sounds::Play(Sounds::SALES_LEAVE);
    const auto finish = guarded([onComplete](Sales& me) {
        if (me.m_completed) return;
        // The flag is set before the callback runs, so a second close, even one started from
        // inside the callback, cannot report completion again. No member is touched after the
        // callback, which leaves it free to destroy the sheet.
        me.m_completed = true;
        if (onComplete) onComplete();
    });
    const auto slide =
        Animate::tween(Dynamic(m_bg->get_pos()), GlobalVars::TWEEN_SCALE, Dynamic::map({{"y", m_hiddenY}}));
    if (slide)
        slide->onComplete(finish);
    else
        finish();
}

void Sales::stopTweens() {
    // The guard is cleared before anything is stopped, so a handler that fires during the stopping
    // finds no sheet. Nothing sets the pointer again, so a stopped sheet cannot be replayed: its
    // guarded steps stay without effect.
    if (m_guard) m_guard->sales = nullptr;
    const auto stop = [](const Dynamic& target) { Animate::stop(target, Dynamic(), false, false); };
    // Tweens are stopped through the object they were started on: the position for the sheet and
    // the pointers, the row itself for the values. An animation added on another target needs its
    // own line here.
    if (m_bg) stop(Dynamic(m_bg->get_pos()));
    for (const auto& row : m_salesDistricts) stop(Dynamic(std::static_pointer_cast<base::Object>(row)));
    // Outside the tutorial week these pointers are null and are passed over.
    for (const auto* p : {&m_tutorialPopularityPointer, &m_tutorialOpinionPointer, &m_tutorialSalesPointer,
                          &m_tutorialContainerPointer, &m_tutorialLightBarPointer, &m_tutorialRedBarPointer})
        if (*p) stop(Dynamic((*p)->get_pos()));
}

// The reference leads to a member, so it must not outlive the sheet; copy the shared pointer to
// keep the sprite longer.
const std::shared_ptr<zoro::Sprite>& Sales::note(Hint hint) const {
    switch (hint) {
        case Hint::popularity: return m_tutorialPopularity;
        case Hint::opinion: return m_tutorialOpinion;
        case Hint::sales: return m_tutorialSales;
        case Hint::container: return m_tutorialContainer;
        case Hint::lightBar: return m_tutorialLightBar;
        default: return m_tutorialRedBar;
    }
}

// Uses the same pairing as note, so one hint yields a note and the pointer that belongs to it. A
// new hint needs a case in both, or it falls through to the red bar.
const std::shared_ptr<zoro::Sprite>& Sales::pointer(Hint hint) const {
    switch (hint) {
        case Hint::popularity: return m_tutorialPopularityPointer;
        case Hint::opinion: return m_tutorialOpinionPointer;
        case Hint::sales: return m_tutorialSalesPointer;
        case Hint::container: return m_tutorialContainerPointer;
        case Hint::lightBar: return m_tutorialLightBarPointer;
        default: return m_tutorialRedBarPointer;
    }
}

}  // namespace game::components::distribution
