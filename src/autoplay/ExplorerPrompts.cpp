#include "autoplay/Player.h"

// The explorer's prompts and overlay: every prompt that comes again is
// answered both ways over the run, and the layout and distribution views
// are toured before the week is printed.

#include <GL/glew.h>
#include <SDL.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include "autoplay/GameView.h"
#include "autoplay/LayoutCheck.h"
#include "autoplay/Strategy.h"
#include "game/ArticleManager.h"
#include "game/GlobalVars.h"
#include "game/JournalistManager.h"
#include "game/MouseEventHandler.h"
#include "game/Profile.h"
#include "game/WeekManager.h"
#include "game/components/Handbook.h"
#include "game/components/LayoutPaper.h"
#include "game/components/MouseEvents.h"
#include "game/components/desk/Article.h"
#include "game/components/desk/ArticleDeskFolder.h"
#include "game/components/desk/Letter.h"
#include "game/components/desk/LetterDeskBundle.h"
#include "game/personality/Journalist.h"
#include "prism/Matrix.h"
#include "prism/Renderer.h"
#include "prism/Spatial.h"
#include "prism/Transform.h"
#include "prism/Vector.h"
#include "prism/geometry/Geometry.h"
#include "zoro/Entity.h"
#include "zoro/Scene.h"
#include "zoro/Screen.h"
#include "zoro/Sprite.h"
#include "zoro/State.h"
#include "zoro/States.h"
#include "zoro/Text.h"
#include "zoro/Visual.h"
#include "zoro/Zoro.h"
#include "zoro_support/Emitter.h"
#include "zoro_support/utils/GeometryUtils.h"

#include <zlib.h>

namespace game::autoplay {

Player::Pick Player::promptButton(const std::string& prompt, const std::string& prefix) {
    // The prompts' buttons share their names; a prompt's own hang from it.
    return [prompt, prefix](const Targets& targets) -> const Target* {
        const auto host = sceneEntity(prompt);
        if (!host || !host->get_transform()) return nullptr;
        for (const auto& t : targets)
            if (t.name.rfind(prefix, 0) == 0 && t.entity && t.entity->get_transform() &&
                t.entity->get_transform()->get_parent() == host->get_transform())
                return &t;
        return nullptr;
    };
}

void Player::pushAnswer(Pick button, std::string failure, const std::string& shot, const std::string& what) {
    const auto answer = std::make_shared<Target>();
    pushSettledInto(std::move(button), answer, std::move(failure));
    pushCall([this, shot, what] {
        shotOnce(weekLabel() + "-" + shot);
        log("explorer: " + what);
    });
    pushClickOn(answer);
}

bool Player::overlayOpen() const {
    const Targets now = scan();
    return find(now, "distribution_button") || find(now, "send_to_stores") || find(now, "layout_paper_picked_up");
}

void Player::askToPrint(const Target& send) {
    // With no story handed out: No first, which leaves the desk as it was;
    // then Yes, which cannot print and says why.
    const bool accept = m_printAnyway == PrintAnyway::declinedWithNone;
    const std::string answer = accept ? "Yes" : "No";
    const std::string what = answer + " on \"Print anyway?\" with no story handed out";
    m_before = scan();
    log("explorer: send to print with no story handed out");
    const auto button = std::make_shared<Target>();
    pushMove(send.x, send.y);
    pushSettledInto(named("send_to_print"), button, "the explorer loses SEND TO PRINT under the pointer");
    pushClickOn(button);
    pushAnswer(promptButton("not_every_employee_prompt", accept ? "yes_btn" : "no_btn"),
               "SEND TO PRINT with no story handed out does not ask \"Print anyway?\"", "explore-print-anyway", what);
    pushWait(0.8);
    pushCall([this, accept, what] {
        if (shown("not_every_employee_prompt")) return fail(what + " leaves the prompt open");
        if (overlayOpen()) return fail(what + " sends a paper without stories to print");
        for (int j = 0; j < JournalistManager::JOURNALIST_COUNT; ++j)
            if (heldArticle(j) >= 0)
                return fail(what + " hands story " + std::to_string(heldArticle(j)) + " to " + JOURNALIST_NAMES[j]);
        if (!accept) {
            m_printAnyway = PrintAnyway::declinedWithNone;
            return checkDeskAsBefore(what);
        }
        if (!shown("no_story_prompt")) return fail(what + " says nothing");
        shotOnce(weekLabel() + "-explore-no-story");
        // The notice goes at the next press, wherever it falls.
        pushRest();
        pushClick(m_cursorX, m_cursorY);
        pushWait(0.8);
        pushCall([this, what] {
            if (shown("no_story_prompt")) return fail("the notice after " + what + " stays at a click");
            m_printAnyway = PrintAnyway::acceptedWithNone;
            checkDeskAsBefore(what + " and its notice");
        });
    });
}

bool Player::explorePrompt(const Targets&) {
    // "Print anyway?" with one journalist left out on purpose: Yes prints.
    if (!m_leftOut || m_printAnyway != PrintAnyway::acceptedWithNone || !shown("not_every_employee_prompt"))
        return false;
    const int left = *m_leftOut;
    const std::string what = std::string("Yes on \"Print anyway?\" with ") + JOURNALIST_NAMES[left] + " left out";
    m_printAnyway = PrintAnyway::acceptedWithOneLeftOut;
    pushAnswer(promptButton("not_every_employee_prompt", "yes_btn"), what + ": the prompt offers no Yes",
               "explore-print-anyway-yes", what);
    const auto layoutView = std::make_shared<Target>();
    pushSettledInto(
        [](const Targets& targets) {
            const Target* t = find(targets, "distribution_button");
            return t ? t : find(targets, "layout_paper_picked_up");
        },
        layoutView, what + " does not send the paper to print");
    pushCall([this, what, left] {
        if (shown("not_every_employee_prompt")) return fail(what + " leaves the prompt open");
        if (heldArticle(left) >= 0) return fail(what + ": she holds a story after all");
    });
    return true;
}

void Player::pressExpecting(const Target& button, const std::string& what, std::function<std::string()> changed) {
    log("explorer: press " + what);
    pushClick(button.x, button.bottom - 2);
    pushWait(1.2);
    pushCall([this, what, changed = std::move(changed)] {
        const std::string fault = changed();
        if (!fault.empty()) fail("a click on " + what + " changes nothing: " + fault);
    });
}

bool Player::exploreOverlay(const Targets& targets) {
    if (find(targets, "send_to_stores") && m_distributionShown) return false;
    const Target* send = find(targets, "send_to_stores");
    if (m_overlayTour == OverlayTour::start) {
        // TO THE STORES with nothing shared yet: a notice says why.
        if (!send) return false;
        m_overlayTour = OverlayTour::sentEmptyLayout;
        shotOnce(weekLabel() + "-explore-layout-view");
        pressExpecting(*send, "TO THE STORES on the layout view before any share", [] {
            for (const char* notice : {"no_map_prompt", "no_papers_prompt", "no_distribution_prompt"})
                if (shown(notice)) return std::string();
            return std::string("no notice says why nothing was sent");
        });
        return true;
    }
    std::vector<int> held;
    for (int j = 0; j < JournalistManager::JOURNALIST_COUNT; ++j)
        if (heldArticle(j) >= 0) held.push_back(heldArticle(j));
    if (m_overlayTour == OverlayTour::sentEmptyLayout && m_notFull != NotFull::accepted && m_placed == 0 &&
        !held.empty()) {
        // MAP before the paper is full asks whether to go on all the same.
        const Target* map = find(targets, "distribution_button");
        if (!map) return false;
        answerLayoutNotFull(*map);
        return true;
    }
    if (m_overlayTour == OverlayTour::sentEmptyLayout && m_placed >= static_cast<int>(held.size())) {
        // Every page holds a story, and every page turn leads there.
        const auto paper = layoutPaper();
        if (!paper) return false;
        m_overlayTour = OverlayTour::pagesTurned;
        const base::Dynamic pages = paper->get_paper().get("pages");
        const int count = pages.is_array() ? static_cast<int>(pages.size()) : 0;
        if (count != static_cast<int>(held.size())) {
            fail("the paper has " + std::to_string(count) + " pages for " + std::to_string(held.size()) +
                 " stories handed out");
            return true;
        }
        if (paper->get_filledPages() != count) {
            fail("after laying " + std::to_string(held.size()) + " stories, " +
                 std::to_string(paper->get_filledPages()) + " of " + std::to_string(count) + " pages hold one");
            return true;
        }
        shotOnce(weekLabel() + "-explore-layout-full");
        // Back to the front page, then forward to the last, a turn at a time.
        const int from = paper->get_currentPage();
        std::vector<std::pair<std::string, int>> turns;
        for (int p = from - 1; p >= 1; --p) turns.emplace_back("previous_page", p);
        for (int p = 2; p <= count; ++p) turns.emplace_back("next_page", p);
        for (const auto& [button, to] : turns)
            pushCall([this, button = button, to = to, paper] {
                const Targets seen = scan();
                const Target* t = findPrefix(seen, button);
                if (!t)
                    return fail("the layout view shows no " + button + " turn on page " +
                                std::to_string(paper->get_currentPage()));
                pressExpecting(*t, "the " + button + " turn of page " + std::to_string(paper->get_currentPage()),
                               [paper, to] {
                                   return paper->get_currentPage() == to
                                              ? std::string()
                                              : "the paper stays on page " + std::to_string(paper->get_currentPage());
                               });
                pushCall([this, to] { shotOnce(weekLabel() + "-explore-layout-page-" + std::to_string(to)); });
            });
        return true;
    }
    return false;
}

void Player::answerLayoutNotFull(const Target& map) {
    const bool accept = m_notFull == NotFull::declined;
    const auto paper = layoutPaper();
    if (!paper) return fail("the layout view has no paper");
    const int filled = paper->get_filledPages();
    const std::string what = std::string(accept ? "Yes" : "No") + " on the layout's \"not full\" prompt";
    log("explorer: press MAP with " + std::to_string(filled) + " pages laid out");
    pushClick(map.x, map.bottom - 2);
    pushAnswer(promptButton("layout_not_full_prompt", accept ? "yes_btn" : "no_btn"),
               "MAP before the paper is full asks nothing", "explore-layout-not-full", what);
    pushWait(1.2);
    pushCall([this, accept, what, paper, filled] {
        if (shown("layout_not_full_prompt")) return fail(what + " leaves the prompt open");
        if (paper->get_filledPages() != filled)
            return fail(what + " changes the pages laid out from " + std::to_string(filled) + " to " +
                        std::to_string(paper->get_filledPages()));
        const Targets now = scan();
        if (!accept) {
            // Declined: the layout view stays, MAP and all.
            if (findPrefix(now, "knob")) return fail(what + " opens the districts' view");
            if (!find(now, "distribution_button")) return fail(what + " takes MAP away");
            m_notFull = NotFull::declined;
            return;
        }
        // Accepted: the districts' view; its layout tab leads back.
        const Target* layout = find(now, "layout_button");
        if (!findPrefix(now, "knob") || !layout) return fail(what + " does not open the districts' view");
        shotOnce(weekLabel() + "-explore-layout-not-full-accepted");
        m_notFull = NotFull::accepted;
        pressExpecting(*layout, "the layout tab after " + what, [this] {
            return find(scan(), "distribution_button") ? std::string()
                                                       : std::string("the layout view does not come back");
        });
    });
}

bool Player::exploreDistribution(const Targets& targets) {
    if (m_overlayTour == OverlayTour::pagesTurned && m_slidersDone == 0) {
        // In the districts' view, before any share: TO THE STORES says why not.
        const Target* send = find(targets, "send_to_stores");
        if (!send) return false;
        m_overlayTour = OverlayTour::sentEmptyDistribution;
        pressExpecting(*send, "TO THE STORES on the distribution view before any share", [] {
            return shown("no_distribution_prompt") ? std::string() : std::string("no notice says why nothing was sent");
        });
        return true;
    }
    if (m_overlayTour == OverlayTour::sentEmptyDistribution && m_slidersDone == 0) {
        // The layout tab leads back to the paper, and MAP to the districts again.
        const Target* layout = find(targets, "layout_button");
        if (!layout) {
            fail("the distribution view shows no layout tab");
            return true;
        }
        m_overlayTour = OverlayTour::backToLayout;
        pressExpecting(*layout, "the layout tab of the distribution view", [this] {
            if (!find(scan(), "distribution_button"))
                return std::string("the layout view with its MAP does not come back");
            // The regular road presses MAP again.
            m_distributionShown = false;
            return std::string();
        });
        return true;
    }
    return false;
}

}  // namespace game::autoplay
