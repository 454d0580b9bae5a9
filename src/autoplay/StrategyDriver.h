#pragma once
// The strategy driver: how the player plays a week as the strategy's editor.
// The screens it clicks through, the desk visit's plan, the articles it opens,
// trims and hands out, the prompts it answers, the layout and distribution
// overlay, the window steps, and the ending it checks. With the explorer's
// strategy it lets the explorer (Explorer.h) try the desk first each week
// and answer the prompts and views it tours.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "autoplay/Explorer.h"
#include "autoplay/GameView.h"
#include "autoplay/Strategy.h"
#include "autoplay/Visit.h"

namespace zoro {
class States;
}

namespace game::autoplay {

class Player;
class Steps;

class StrategyDriver {
public:
    // `player` runs the steps the driver queues; it outlives the driver.
    StrategyDriver(Player& player, Strategy strategy, std::shared_ptr<zoro::States> machine);
    // Queues the steps for the screen shown now.
    void decideScreen();

private:
    // The explorer explores the week of this visit.
    bool exploring() const { return m_explorer && m_explorer->explores(m_visit.week); }
    // A click on a screen that is clicked through, and the wait for what it started.
    void clickThrough(int x, int y);
    void ending();
    void newVisit();
    void planDesk();
    void decideDesk(const Targets& targets);
    void decideOverlay(const Targets& targets);
    void decideDistribution(const Targets& targets);
    bool answerPrompts(const Targets& targets);
    void workOpenArticle(const Targets& targets);
    void openNextArticle(const Targets& targets);
    void handToJournalist(const Target& article, int journalist);
    // The window steps: the size the run asks for, and full screen on a desk.
    void sizeWindow(int w, int h);
    void toggleFullScreen(const Targets& targets);
    void awaitResize(int w0, int h0, bool into, const std::set<std::string>& before, int tries);
    // Whether the named scene entity stands elsewhere than when last asked
    // (or is asked for the first time): asked once a step, false once it has
    // come to rest. An entity that is not there does not move.
    bool moved(const std::string& name);

    Player& m_player;
    Steps& m_steps;
    Strategy m_strategy;
    std::shared_ptr<zoro::States> m_machine;
    Visit m_visit;
    // Only with the explorer's strategy.
    std::optional<Explorer> m_explorer;
    // Where the article folder was last seen: an open article makes the
    // desk's objects inactive, so the folder is no target while it lies open.
    std::optional<std::pair<int, int>> m_folderAt;
    std::map<std::string, std::pair<double, double>> m_lastSeenAt;
    int m_cardStill = 0;
    double m_lastClickLog = -1e9;
    // The resident memory at the start of weeks 1 and 6.
    std::map<int, long> m_memory;
    bool m_windowAsked = false;
    // The desk played in full screen: before it, in full screen, back in the window.
    enum class FullScreen { before, in, back };
    FullScreen m_fullScreen = FullScreen::before;
};

}  // namespace game::autoplay
