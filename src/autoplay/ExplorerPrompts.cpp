/*
 * Queues pointer steps that answer the print prompts and tour the layout and districts views, then
 * checks the scene for the change each answer should bring. The functions returning bool answer
 * true when they took the turn (steps queued or a failure reported) and false when the caller may
 * go on. Progress lives in m_printAnyway, m_notFull, m_emptyMapPressed and m_overlayTour, which
 * runs from start through sentEmptyLayout, pagesTurned and sentEmptyDistribution to backToLayout.
 * Checks sit in pushed calls because the scene changes as the steps run; the flow needs steps
 * pushed from a running call to go before those already queued.
 */
#include "autoplay/Explorer.h"

// The explorer's prompts and overlay: every prompt that comes again is
// answered both ways over the run, and the layout and distribution views
// are toured before the week is printed.

#include <memory>
#include <vector>

#include "autoplay/Player.h"
#include "autoplay/Run.h"
#include "autoplay/Steps.h"
#include "game/components/LayoutPaper.h"

namespace game::autoplay {

// Both strings are captured by value because the pick runs later, when the caller's strings may be
// gone. The pointer it returns points into the scan it was given, so it is good only while that
// scan lives.
Pick Explorer::promptButton(const std::string& prompt, const std::string& prefix) {
    // The prompts' buttons share their names; a prompt's own hang from it.
    return [prompt, prefix](const Targets& targets) -> const Target* {
        // The first hit in scan order wins. The name is tested as a prefix, so "yes_btn" also
        // finds a name the engine made unique, such as "yes_btn.12"; the parent test then keeps
        // out the same button of another prompt.
        for (const auto& t : targets)
            if (t.name.rfind(prefix, 0) == 0 && hangsFrom(t.entity, prompt)) return &t;
        return nullptr;
    };
}

// The button's place is not known when these steps are queued, so it travels in a shared Target:
// the settling step fills it and the click reads it. The shot comes between the two, while the
// prompt still stands.
void Explorer::pushAnswer(Pick button, std::string failure, const std::string& shot, const std::string& what) {
    const auto answer = std::make_shared<Target>();
    m_steps.pushSettledInto(std::move(button), answer, std::move(failure));
    m_steps.pushCall([this, shot, what] {
        m_player.shotOnce(Player::weekLabel() + "-" + shot);
        log("explorer: " + what);
    });
    m_steps.pushClickOn(answer);
}

bool Explorer::overlayOpen() const {
    const Targets now = m_player.scan();
    return find(now, "distribution_button") || find(now, "send_to_stores") || find(now, "layout_paper_picked_up");
}

// Works over two calls: the first finds m_printAnyway not yet at declinedWithNone and says No, the
// second says Yes. The state moves on only after the checks pass, so a failed answer is not
// counted as given.
void Explorer::askToPrint(const Target& send) {
    // With no story handed out: No first, which leaves the desk as it was;
    // then Yes, which cannot print and says why.
    const bool accept = m_printAnyway == PrintAnyway::declinedWithNone;
    const std::string answer = accept ? "Yes" : "No";
    const std::string what = answer + " on \"Print anyway?\" with no story handed out";
    m_before = m_player.scan();
    log("explorer: send to print with no story handed out");
    const auto button = std::make_shared<Target>();
    m_steps.pushMove(send.x, send.y);
    m_steps.pushSettledInto(named("send_to_print"), button, "the explorer loses SEND TO PRINT under the pointer");
    m_steps.pushClickOn(button);
    pushAnswer(promptButton("not_every_employee_prompt", accept ? "yes_btn" : "no_btn"),
               "SEND TO PRINT with no story handed out does not ask \"Print anyway?\"", "explore-print-anyway", what);
    m_steps.pushWait(0.8);
    m_steps.pushCall([this, accept, what] {
        if (shown("not_every_employee_prompt")) return m_player.fail(what + " leaves the prompt open");
        if (overlayOpen()) return m_player.fail(what + " sends a paper without stories to print");
        for (int j = 0; j < JOURNALIST_COUNT; ++j)
            if (heldArticle(j) >= 0)
                return m_player.fail(what + " hands story " + std::to_string(heldArticle(j)) + " to " +
                                     JOURNALIST_NAMES[j]);
        if (!accept) {
            m_printAnyway = PrintAnyway::declinedWithNone;
            return checkDeskAsBefore(what);
        }
        if (!shown("no_story_prompt")) return m_player.fail(what + " says nothing");
        m_player.shotOnce(Player::weekLabel() + "-explore-no-story");
        // The notice goes at the next press, wherever it falls.
        pushRest();
        m_steps.pushClick(m_steps.cursorX(), m_steps.cursorY());
        m_steps.pushWait(0.8);
        m_steps.pushCall([this, what] {
            if (shown("no_story_prompt")) return m_player.fail("the notice after " + what + " stays at a click");
            m_printAnyway = PrintAnyway::acceptedWithNone;
            checkDeskAsBefore(what + " and its notice");
        });
    });
}

// Returns false without touching anything unless the no-story round is finished, a journalist was
// left out and the prompt is up; the prompt is then left to the caller.
bool Explorer::explorePrompt(const Targets&) {
    // "Print anyway?" with one journalist left out on purpose: Yes prints.
    if (!m_leftOut || m_printAnyway != PrintAnyway::acceptedWithNone || !shown("not_every_employee_prompt"))
        return false;
    const int left = *m_leftOut;
    const std::string what = std::string("Yes on \"Print anyway?\" with ") + JOURNALIST_NAMES[left] + " left out";
    // Set as the steps are queued, not after they succeed: the test above then fails on the next
    // call, so the prompt is not answered twice.
    m_printAnyway = PrintAnyway::acceptedWithOneLeftOut;
    pushAnswer(promptButton("not_every_employee_prompt", "yes_btn"), what + ": the prompt offers no Yes",
               "explore-print-anyway-yes", what);
    const auto layoutView = std::make_shared<Target>();
    m_steps.pushSettledInto(
        [](const Targets& targets) {
            const Target* t = find(targets, "distribution_button");
            return t ? t : find(targets, "layout_paper_picked_up");
        },
        layoutView, what + " does not send the paper to print");
    m_steps.pushCall([this, what, left] {
        if (shown("not_every_employee_prompt")) return m_player.fail(what + " leaves the prompt open");
        if (heldArticle(left) >= 0) return m_player.fail(what + ": she holds a story after all");
    });
    return true;
}

// changed returns an empty string when the press had its effect, or else the words that finish the
// failure message. It runs after the click and the wait, so it must hold what it needs by value
// and read the scene itself.
void Explorer::pressExpecting(const Target& button, const std::string& what, std::function<std::string()> changed) {
    log("explorer: press " + what);
    // bottom is the lowest sampled row on which the button is reachable; with bottom at 498 the
    // click lands at y 496. The coordinates are copied here, so the reference need not outlive the
    // call.
    m_steps.pushClick(button.x, button.bottom - 2);
    m_steps.pushWait(1.2);
    m_steps.pushCall([this, what, changed = std::move(changed)] {
        const std::string fault = changed();
        if (!fault.empty()) m_player.fail("a click on " + what + " changes nothing: " + fault);
    });
}

// A call takes at most one stage of the tour, chosen by m_overlayTour and the count of pages
// placed. With TO THE STORES in view and distributionShown set, the districts' view is up, and
// that belongs to exploreDistribution.
bool Explorer::exploreOverlay(const Targets& targets) {
    if (find(targets, "send_to_stores") && m_visit.distributionShown) return false;
    const Target* send = find(targets, "send_to_stores");
    if (m_overlayTour == OverlayTour::start) {
        // TO THE STORES with nothing shared yet: a notice says why.
        if (!send) return false;
        // Moved on before the press, so the next call does not send the empty layout again.
        m_overlayTour = OverlayTour::sentEmptyLayout;
        m_player.shotOnce(Player::weekLabel() + "-explore-layout-view");
        pressExpecting(*send, "TO THE STORES on the layout view before any share", [] {
            for (const char* notice : {"no_map_prompt", "no_papers_prompt", "no_distribution_prompt"})
                if (shown(notice)) return std::string();
            return std::string("no notice says why nothing was sent");
        });
        return true;
    }
    const std::vector<int> held = heldArticles();
    // m_emptyMapPressed limits this to one press, because neither the tour's stage nor the placed
    // count changes here.
    if (m_overlayTour == OverlayTour::sentEmptyLayout && m_visit.placed == 0 && !m_emptyMapPressed && !held.empty()) {
        // MAP on an empty paper: nothing to print, and no "Print anyway?"
        // whose yes would lead to the stores with nothing.
        const Target* map = find(targets, "distribution_button");
        if (!map) return false;
        m_emptyMapPressed = true;
        log("explorer: press MAP with no page laid out");
        m_steps.pushClick(map->x, map->bottom - 2);
        m_steps.pushWait(1.2);
        m_steps.pushCall([this] {
            if (shown("layout_not_full_prompt")) return m_player.fail("MAP on an empty paper asks \"Print anyway?\"");
            if (!shown("no_papers_prompt"))
                return m_player.fail("MAP on an empty paper does not say there is nothing to print");
            if (findPrefix(m_player.scan(), "knob"))
                return m_player.fail("MAP on an empty paper opens the districts' view");
            m_player.shotOnce(Player::weekLabel() + "-explore-map-empty-paper");
        });
        return true;
    }
    // Taken twice, No first and Yes second, since m_notFull reaches accepted only on the second
    // pass. With a single story handed out, one placed page is already the whole paper, so this is
    // skipped and the page tour below begins.
    if (m_overlayTour == OverlayTour::sentEmptyLayout && m_notFull != NotFull::accepted && m_visit.placed == 1 &&
        held.size() > 1) {
        // MAP before the paper is full asks whether to go on all the same.
        const Target* map = find(targets, "distribution_button");
        if (!map) return false;
        answerLayoutNotFull(*map);
        return true;
    }
    if (m_overlayTour == OverlayTour::sentEmptyLayout && m_visit.placed >= static_cast<int>(held.size())) {
        // Every page holds a story, and every page turn leads there.
        const auto paper = layoutPaper();
        if (!paper) return false;
        m_overlayTour = OverlayTour::pagesTurned;
        const int count = layoutPageCount(*paper);
        if (count != static_cast<int>(held.size())) {
            m_player.fail("the paper has " + std::to_string(count) + " pages for " + std::to_string(held.size()) +
                          " stories handed out");
            return true;
        }
        if (paper->get_filledPages() != count) {
            m_player.fail("after laying " + std::to_string(held.size()) + " stories, " +
                          std::to_string(paper->get_filledPages()) + " of " + std::to_string(count) +
                          " pages hold one");
            return true;
        }
        m_player.shotOnce(Player::weekLabel() + "-explore-layout-full");
        // Back to the front page, then forward to the last, a turn at a time.
        const int from = paper->get_currentPage();
        // From page 3 of 3 the turns are back to 2 and 1, then forward to 2 and 3. From page 1
        // there are no backward turns, and a one-page paper gets none at all.
        std::vector<std::pair<std::string, int>> turns;
        for (int p = from - 1; p >= 1; --p) turns.emplace_back("previous_page", p);
        for (int p = 2; p <= count; ++p) turns.emplace_back("next_page", p);
        // The init captures copy the button name and page, since turns is gone when the calls run.
        // Each call scans anew, because the earlier turns have changed the page and the targets
        // passed in are out of date.
        for (const auto& [button, to] : turns)
            m_steps.pushCall([this, button = button, to = to, paper] {
                const Targets seen = m_player.scan();
                const Target* t = findPrefix(seen, button);
                if (!t)
                    return m_player.fail("the layout view shows no " + button + " turn on page " +
                                         std::to_string(paper->get_currentPage()));
                pressExpecting(*t, "the " + button + " turn of page " + std::to_string(paper->get_currentPage()),
                               [paper, to] {
                                   return paper->get_currentPage() == to
                                              ? std::string()
                                              : "the paper stays on page " + std::to_string(paper->get_currentPage());
                               });
                m_steps.pushCall([this, to] {
                    m_player.shotOnce(Player::weekLabel() + "-explore-layout-page-" + std::to_string(to));
                });
            });
        return true;
    }
    return false;
}

// m_notFull picks the answer: anything but declined means No, declined means Yes. The new state is
// stored only after the checks, so a failed answer does not pass for one met.
void Explorer::answerLayoutNotFull(const Target& map) {
    const bool accept = m_notFull == NotFull::declined;
    const auto paper = layoutPaper();
    if (!paper) return m_player.fail("the layout view has no paper");
    const int filled = paper->get_filledPages();
    const std::string what = std::string(accept ? "Yes" : "No") + " on the layout's \"not full\" prompt";
    log("explorer: press MAP with " + std::to_string(filled) + " pages laid out");
    m_steps.pushClick(map.x, map.bottom - 2);
    pushAnswer(promptButton("layout_not_full_prompt", accept ? "yes_btn" : "no_btn"),
               "MAP before the paper is full asks nothing", "explore-layout-not-full", what);
    m_steps.pushWait(1.2);
    m_steps.pushCall([this, accept, what, paper, filled] {
        if (shown("layout_not_full_prompt")) return m_player.fail(what + " leaves the prompt open");
        if (paper->get_filledPages() != filled)
            return m_player.fail(what + " changes the pages laid out from " + std::to_string(filled) + " to " +
                                 std::to_string(paper->get_filledPages()));
        const Targets now = m_player.scan();
        if (!accept) {
            // Declined: the layout view stays, MAP and all.
            if (findPrefix(now, "knob")) return m_player.fail(what + " opens the districts' view");
            if (!find(now, "distribution_button")) return m_player.fail(what + " takes MAP away");
            m_notFull = NotFull::declined;
            return;
        }
        // Accepted: the districts' view; its layout tab leads back.
        const Target* layout = find(now, "layout_button");
        if (!findPrefix(now, "knob") || !layout) return m_player.fail(what + " does not open the districts' view");
        m_player.shotOnce(Player::weekLabel() + "-explore-layout-not-full-accepted");
        m_notFull = NotFull::accepted;
        // The tour goes back to the layout view because, with one page placed and more than one
        // story held, there are still stories to lay.
        pressExpecting(*layout, "the layout tab after " + what, [this] {
            return find(m_player.scan(), "distribution_button") ? std::string()
                                                                : std::string("the layout view does not come back");
        });
    });
}

// Follows on from exploreOverlay: the first stage waits for pagesTurned, the second for the first,
// and both stop applying once slidersDone is no longer 0. False leaves the view to the caller.
bool Explorer::exploreDistribution(const Targets& targets) {
    if (m_overlayTour == OverlayTour::pagesTurned && m_visit.slidersDone == 0) {
        // In the districts' view, before any share: TO THE STORES says why not.
        const Target* send = find(targets, "send_to_stores");
        if (!send) return false;
        m_overlayTour = OverlayTour::sentEmptyDistribution;
        pressExpecting(*send, "TO THE STORES on the distribution view before any share", [] {
            return shown("no_distribution_prompt") ? std::string() : std::string("no notice says why nothing was sent");
        });
        return true;
    }
    if (m_overlayTour == OverlayTour::sentEmptyDistribution && m_visit.slidersDone == 0) {
        // The layout tab leads back to the paper, and MAP to the districts again.
        const Target* layout = find(targets, "layout_button");
        if (!layout) {
            m_player.fail("the distribution view shows no layout tab");
            return true;
        }
        m_overlayTour = OverlayTour::backToLayout;
        pressExpecting(*layout, "the layout tab of the distribution view", [this] {
            // distributionShown is cleared only once MAP is reachable again; exploreOverlay reads
            // that flag to tell which view it faces.
            if (!find(m_player.scan(), "distribution_button"))
                return std::string("the layout view with its MAP does not come back");
            // The regular road presses MAP again.
            m_visit.distributionShown = false;
            return std::string();
        });
        return true;
    }
    return false;
}

}  // namespace game::autoplay
