#pragma once
// The sheet that shows, at the start of every week after the first, how last
// week's paper sold in each district. It slides up from below the window with
// one `SalesDistrict` row a district (north, west, east, south, top to
// bottom); district by district the row's sold bar grows to the share of the
// district that bought the paper, its popularity and opinion gauges move from
// their values before last week to the new ones, and its flags show for a
// moment. Then the sheet waits on the desk's stack of click steps: the first
// click it pushed slides it back down and calls the caller back. In week 1
// seven tutorial notes come first, one a click, explaining the row's parts.
//
// A plain object, not an entity: the sheet sprite, the rows and the notes live
// in the default scene for as long as the desk screen and are never destroyed
// by the sheet. What it has started (tweens, steps on the stack) checks that
// the sheet still exists before it touches it, and `stopTweens` (also run by
// the destructor) stops its animations, so that a desk left half way through
// keeps nothing of it running.

#include <functional>
#include <memory>
#include <vector>

#include "game/ProfileData.h"

namespace game::action {
class ActionList;
}
namespace zoro {
class Sprite;
}

namespace game::components::distribution {

class SalesDistrict;

class Sales final {
public:
    using Callback = std::function<void()>;

    // Rows stand this many sheet units apart.
    static constexpr double ROW_SPACING = 61;
    // The week whose sheet explains itself.
    static constexpr int TUTORIAL_WEEK = 1;

    // The tutorial notes, in the order of their fields.
    enum class Hint { popularity, opinion, sales, container, lightBar, redBar };

    // `actions` is the desk's stack of click-driven steps; the sheet only
    // pushes onto it. Built hidden below the window at `depth`, the rows'
    // gauges at the districts' values before last week. Missing atlas frames
    // fail naming them.
    Sales(std::shared_ptr<action::ActionList> actions, double depth);
    ~Sales();
    Sales(const Sales&) = delete;
    Sales& operator=(const Sales&) = delete;

    // The whole show: slide in, the four districts, the clicks, slide out,
    // then `onComplete()`, once.
    void tween(Callback onComplete);
    // Snaps every row's bar pieces to whole units.
    void synchPos();
    // After district `index`: the next district, or, after the last, the end.
    // Returns the index of the district now running (`index` at the end).
    int nextTween(int index, Callback onComplete);
    // Animates row `index` and then goes on with `nextTween(index, ...)`.
    void tweenDistrict(int index, Callback onComplete);
    // Pushes the closing step and, in week 1, the tutorial steps before it.
    void endTween(Callback onComplete);

    // Stops every animation the sheet started, the pointers' bobbing too;
    // nothing it started calls back afterwards.
    void stopTweens();

    const std::shared_ptr<zoro::Sprite>& sheet() const { return m_bg; }
    const std::vector<std::shared_ptr<SalesDistrict>>& districts() const { return m_salesDistricts; }
    // Null outside week 1.
    const std::shared_ptr<zoro::Sprite>& note(Hint hint) const;
    const std::shared_ptr<zoro::Sprite>& pointer(Hint hint) const;

private:
    // What the tweens and steps capture instead of a strong reference.
    struct Guard {
        Sales* sales;
    };

    void buildTutorial();
    // A note or pointer of the desk atlas hung from `parent`, hidden.
    std::shared_ptr<zoro::Sprite> tutorialSprite(const char* frame, const char* name, double depth,
                                                 const std::shared_ptr<zoro::Sprite>& parent);
    void bob(const std::shared_ptr<zoro::Sprite>& pointer, const char* axis);
    void show(const std::shared_ptr<zoro::Sprite>& note, const std::shared_ptr<zoro::Sprite>& pointer, bool visible);
    void activateRows();
    void pushTutorialSteps();
    void close(const Callback& onComplete);
    // Runs `step` later only while this sheet exists.
    std::function<void()> guarded(std::function<void(Sales&)> step) const;

    std::shared_ptr<zoro::Sprite> m_bg;
    std::vector<std::shared_ptr<SalesDistrict>> m_salesDistricts;
    std::shared_ptr<action::ActionList> m_actions;
    std::shared_ptr<zoro::Sprite> m_tutorialPopularity;
    std::shared_ptr<zoro::Sprite> m_tutorialPopularityPointer;
    std::shared_ptr<zoro::Sprite> m_tutorialOpinion;
    std::shared_ptr<zoro::Sprite> m_tutorialOpinionPointer;
    std::shared_ptr<zoro::Sprite> m_tutorialSales;
    std::shared_ptr<zoro::Sprite> m_tutorialSalesPointer;
    std::shared_ptr<zoro::Sprite> m_tutorialContainer;
    std::shared_ptr<zoro::Sprite> m_tutorialContainerPointer;
    std::shared_ptr<zoro::Sprite> m_tutorialLightBar;
    std::shared_ptr<zoro::Sprite> m_tutorialLightBarPointer;
    std::shared_ptr<zoro::Sprite> m_tutorialRedBar;
    std::shared_ptr<zoro::Sprite> m_tutorialRedBarPointer;

    // The sheet's height on the window and the window's: where it hides.
    double m_hiddenY = 0;
    double m_shownY = 0;
    bool m_completed = false;
    std::shared_ptr<Guard> m_guard;
};

}  // namespace game::components::distribution
