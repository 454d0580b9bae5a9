#pragma once
// The explorer, the strategy that tries everything the desk offers: each week
// it explores (KESTLUND_AUTOPLAY_EXPLORE_WEEKS), before the strategy driver
// plays the week, it opens every letter, note and story and the handbook and
// puts each away by every way there is, checking that the desk then offers
// again all it offered before; over the run it answers every prompt that
// comes again both ways and tours the layout and distribution views. Each try
// is a chain of steps that queues its next steps as it goes, so no decision
// of the driver comes between them: the desk is left only as the try leaves
// it.

#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "autoplay/GameView.h"
#include "autoplay/Visit.h"

namespace game::autoplay {

class Player;
class Steps;

class Explorer {
public:
    // `player` runs the steps the explorer queues; `visit` is the driver's
    // visit. Both outlive the explorer.
    Explorer(Player& player, Visit& visit);

    // Whether it explores that week.
    bool explores(int week) const;
    // A new week's visit: its tries are queued afresh.
    void newVisit();
    // On the desk, before the driver plays it: true when it has queued steps.
    bool atDesk(const Targets& targets);
    // The prompts, the layout view and the districts' view, before the
    // driver's answers: true when it has queued steps.
    bool explorePrompt(const Targets& targets);
    bool exploreOverlay(const Targets& targets);
    bool exploreDistribution(const Targets& targets);
    // What the whole run never met, for the ending (empty: all of it).
    std::string unmet() const;

private:
    // Where a put-away object goes, by the way tried.
    enum class Way { back, tray, staff, folder, mat };
    static const char* wayName(Way way);
    std::optional<std::pair<int, int>> wayPlace(Way way, const std::string& home) const;
    void explore();
    void queueProbes();
    // Opens `source` by laying it on the mat, waits for `opened` to show, runs
    // `inside` on it (its chain of steps), puts it away by `way` and checks
    // that the desk offers again all it offered before.
    void probeOpen(const std::string& what, const std::string& source, const std::string& opened, Way way,
                   std::function<void(const Target&)> inside);
    void putAway(const std::string& what, const std::string& opened, Way way, const std::string& home, int tries);
    // The pointer to where it opens nothing: above both folders' open areas,
    // which keep a folder open while the pointer is anywhere in them (they
    // reach past the window's middle), and right of the letters.
    void pushRest();
    void checkDeskRestored(const std::string& what, Way way);
    // Fails unless the desk offers again, within the time a target has to
    // come to rest, every steady target it offered before (`m_before`).
    void checkDeskAsBefore(const std::string& after, std::optional<double> since = std::nullopt);
    void turnHandbookPages(const Target& book);
    // The stories: each opened from the stories folder, its headline swapped
    // both ways, dropped on a journalist's label, taken out of her folder
    // onto the mat and laid in the stories folder again.
    void probeStory(int article, int journalist);
    void swapHeadline(int article);
    void dropOnLabel(int article, int journalist);
    void checkLabelDrop(int article, int journalist, bool refuses, const std::string& underPointer);
    void takeBackFromFolder(int article, int journalist);
    void returnStory(int article, const std::string& from);
    // Runs `then` once the open paper has stopped sliding: filled after it
    // came in, it slides on until its whole text is inside the window, on
    // its own clock, which a still target alone does not show.
    void whenArticleRests(std::function<void()> then);
    void whenArticleRests(std::function<void()> then, double until);
    // SEND TO PRINT with no story handed out, answered by the tour's stage.
    void askToPrint(const Target& send);
    // The buttons named `prefix...` of the prompt entity `prompt`.
    static Pick promptButton(const std::string& prompt, const std::string& prefix);
    // Waits for a prompt's answer `button`, shoots the prompt (`shot`, after
    // the week), logs the answer as `what` and presses it; fails the run with
    // `failure` when the button does not come to rest.
    void pushAnswer(Pick button, std::string failure, const std::string& shot, const std::string& what);
    bool overlayOpen() const;
    // The layout's "not full" prompt at MAP, declined first, later accepted.
    void answerLayoutNotFull(const Target& map);
    // Presses a button and fails unless `changed` holds after the wait.
    void pressExpecting(const Target& button, const std::string& what, std::function<std::string()> changed);

    Player& m_player;
    Steps& m_steps;
    Visit& m_visit;
    // The tries of the visit, each a chain of steps, run in turn before the
    // week is played; and what the desk offered before the current one
    // opened something.
    std::deque<std::function<void()>> m_probes;
    bool m_probesQueued = false;
    bool m_explored = false;
    Targets m_before;
    // Where the stories folder stood when the current story was taken out.
    std::optional<std::pair<int, int>> m_folderAt;
    // The prompts that come again, each answered both ways over the run:
    // refusals given in to and forced (in turn, the first given in to).
    int m_gaveIn = 0;
    int m_forced = 0;
    // "Print anyway?", answered in this order over the run: declined with no
    // story handed out; accepted with none, which says why it cannot print;
    // accepted with a journalist left out, which prints.
    enum class PrintAnyway { notAsked, declinedWithNone, acceptedWithNone, acceptedWithOneLeftOut };
    PrintAnyway m_printAnyway = PrintAnyway::notAsked;
    // The journalist the plan leaves without a story this visit, to be asked.
    std::optional<int> m_leftOut;
    // The layout's "not full" prompt, declined first, later accepted, each
    // with one story laid out; MAP on an empty paper asks nothing and says
    // there is nothing to print (once a visit).
    enum class NotFull { notMet, declined, accepted };
    NotFull m_notFull = NotFull::notMet;
    bool m_emptyMapPressed = false;
    // The tour of the overlay this visit, in the order it goes: TO THE STORES
    // pressed on the layout view before any share, every page filled and
    // turned to, TO THE STORES pressed on the districts' view before any
    // share, and back to the layout by its tab.
    enum class OverlayTour { start, sentEmptyLayout, pagesTurned, sentEmptyDistribution, backToLayout };
    OverlayTour m_overlayTour = OverlayTour::start;
};

}  // namespace game::autoplay
