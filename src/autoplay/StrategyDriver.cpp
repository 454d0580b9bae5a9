#include "autoplay/Player.h"

// How the player plays a week as the strategy's editor: the screens it
// clicks through, the desk visit's plan, the articles it opens, trims and
// hands out, the prompts it answers, the layout and distribution overlay,
// the window steps, and the ending it checks.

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

void Player::ending() {
    static const char* const endings[] = {"bankrupt_ending", "good_ending_1", "good_ending_2", "bad_ending_1",
                                          "bad_ending_2"};
    std::string chosen;
    for (const char* name : endings)
        if (shown(name)) chosen = name;
    const auto& p = Profile::Instance()->profileData;
    std::ostringstream line;
    line << "ending " << (chosen.empty() ? "none" : chosen) << " rebel " << p.rebelScore << " loyalist "
         << p.loyalistScore << " weeks_left " << WeekManager::getWeeksLeft();
    log(line.str());
    shotOnce("ending-" + (chosen.empty() ? std::string("none") : chosen));
    pushWait(0.2);
    const bool reached = m_strategy.explores() ? !chosen.empty() : chosen == m_strategy.ending();
    if (!reached) {
        pushCall([this, chosen] { fail("the ending is " + chosen + ", not " + m_strategy.ending()); });
        return;
    }
    pushCall([this] {
        if (m_strategy.explores()) {
            // Every prompt that can come again was answered both ways.
            std::string unmet;
            if (m_gaveIn == 0) unmet += " gave in to a refusal,";
            if (m_forced == 0) unmet += " forced a refused story,";
            if (m_printAnyway < PrintAnyway::acceptedWithNone)
                unmet += " answered \"Print anyway?\" both ways with no story out,";
            if (m_printAnyway < PrintAnyway::acceptedWithOneLeftOut) unmet += " printed after \"Print anyway?\",";
            if (m_notFull != NotFull::accepted) unmet += " answered the layout's \"not full\" prompt both ways,";
            if (!unmet.empty())
                return fail("over the whole run the explorer never" + unmet.substr(0, unmet.size() - 1));
        }
        if (FAULTS_FAIL_RUN && !LayoutCheck::run().total().clean())
            return fail("the text check found faults (" + LayoutCheck::run().summary() + ")");
        log("passed");
    });
    m_steps.push_back(Step(Step::quit));
}

void Player::newVisit() {
    m_visitWeek = WeekManager::getWeek();
    m_planned = false;
    m_plan.clear();
    m_next = 0;
    m_openArticle = -1;
    m_lineClicks = 0;
    m_startClicks = 0;
    m_salesNotes.clear();
    m_sendClicks = 0;
    m_placed = 0;
    m_pageTurns = 0;
    m_distributionShown = false;
    m_slidersDone = 0;
    m_storeClicks = 0;
    m_probes.clear();
    m_probesQueued = false;
    m_explored = false;
    m_leftOut.reset();
    m_overlayTour = OverlayTour::start;
    const int week = m_visitWeek;
    if (week == 1 || week == 6) {
        m_memory[week] = residentKiB();
        log("memory week " + std::to_string(week) + " start resident " + std::to_string(m_memory[week]) + " KiB");
        if (m_memory.count(1) && m_memory.count(6)) {
            const double change = (static_cast<double>(m_memory[6]) / static_cast<double>(m_memory[1]) - 1) * 100;
            std::ostringstream line;
            line << "memory week 6 against week 1: " << (change >= 0 ? "+" : "") << change << " % ("
                 << (std::abs(change) <= 10 ? "within" : "beyond") << " 10 %)";
            log(line.str());
        }
    }
}

void Player::sitAtDesk(double seconds) {
    m_sat = true;
    pushCall([this, seconds] {
        // The desk's screenshot is taken from a drawn frame first.
        if (!m_pendingShot.empty()) {
            pushPause(0);
            sitAtDesk(seconds);
            return;
        }
        char line[96];
        std::snprintf(line, sizeof line, "desk idle for %.1f s from %.1f s", seconds, engineNow());
        log(line);
        m_sitting = true;
        pushPause(seconds);
        pushCall([this] {
            m_sitting = false;
            m_progressAt = engineNow();
            log("desk idle over");
        });
    });
}

void Player::planDesk() {
    const auto& p = Profile::Instance()->profileData;
    m_leaning = m_strategy.leaning(p.rebelScore, p.loyalistScore, WeekManager::getWeeksLeft());
    std::vector<int> journalists;
    for (int j = 0; j < JournalistManager::JOURNALIST_COUNT; ++j)
        if (available(j)) journalists.push_back(j);
    const std::vector<int> picked = Strategy::pickArticles(ArticleManager::getActiveArticleArray(), m_leaning,
                                                           static_cast<int>(journalists.size()));
    for (std::size_t k = 0; k < picked.size(); ++k) m_plan.push_back({journalists[k], picked[k], 0});
    std::ostringstream line;
    line << "week " << m_visitWeek << " rebel " << p.rebelScore << " loyalist " << p.loyalistScore << " leaning "
         << m_leaning.rebel << "/" << m_leaning.loyalist << " plan";
    for (const auto& a : m_plan) line << " article " << a.article << "->journalist " << a.journalist;
    log(line.str());
    m_planned = true;
}

bool Player::answerPrompts(const Targets& targets) {
    // A journalist's refusal is overruled: the editor wants this article
    // printed. The buttons' names carry a suffix of their own; a hidden
    // prompt's button is left alone.
    struct Prompt {
        const char* prompt;
        const char* button;
    };
    if (exploring() && explorePrompt(targets)) return true;
    for (const Prompt p : {Prompt{"refuse_prompt", "force_btn"}, Prompt{"no_content_prompt", "ok_btn"},
                           Prompt{"not_every_employee_prompt", "yes_btn"}}) {
        if (!shown(p.prompt)) continue;
        const Target* t = findPrefix(targets, p.button);
        if (!t) continue;
        log(std::string("prompt ") + p.prompt + ": " + p.button);
        shotOnce(weekLabel() + "-" + p.prompt);
        pushWait(0.2);
        pushClick(t->x, t->y);
        pushWait(0.8);
        return true;
    }
    return false;
}

void Player::decide() {
    m_idleNow = false;
    decideScreen();
    if (!m_idleNow) m_idleSince.reset();
}

void Player::clickThrough(int x, int y) {
    pushClick(x, y);
    pushPause(CLICK_THROUGH_LEAST_SECONDS);
    pushWait(CLICK_THROUGH_TWEEN_SECONDS);
}

void Player::decideScreen() {
    const std::string name = screenName();
    // The splash, the intro and the coffee break take no press for a while
    // after the last one (0.7 s of the engine's clock, which no tween scale
    // shortens): the player presses once that is over.
    if (const double cooldown = pressCooldown(m_machine); cooldown > 0) return pushPause(cooldown);
    const auto targets = scan();
    dump(name, targets);
    const int cx = width() / 2, cy = height() / 2;
    if (name == "EndState") {
        if (onScreenSeconds() < tweenSeconds(2.7)) return pushWait(0.6);
        return ending();
    }
    if (name == "MenuState") {
        if (const auto size = requestedWindow(); size && (width() != size->first || height() != size->second))
            return sizeWindow(size->first, size->second);
        for (const auto& t : targets)
            if (t.name.find("new") != std::string::npos || t.name.find("start") != std::string::npos) {
                if (!m_shotLabels.count("menu"))
                    log("window " + std::to_string(width()) + "x" + std::to_string(height()));
                shotOnce("menu");
                return pushClick(t.x, t.y), pushWait(1.2);
            }
    }
    if (name == "DeskState") return decideDesk(targets);
    const std::string label = name == "CoffeeState" ? weekLabel() + "-coffee-break" : name;
    // A screen clicked through for long is shown again every ten seconds.
    shotOnce(label + "-" + std::to_string(static_cast<long>(onScreenSeconds() / 10)));
    if (engineNow() - m_lastClickLog >= 5) {
        m_lastClickLog = engineNow();
        log("click through " + name + " " + onScreen());
    }
    clickThrough(cx, cy);
}

void Player::decideDesk(const Targets& targets) {
    if (m_visitWeek != WeekManager::getWeek()) newVisit();
    if (answerPrompts(targets)) return;
    if (find(targets, "send_to_stores") || find(targets, "distribution_button") ||
        find(targets, "layout_paper_picked_up")) {
        m_activity = "overlay";
        return decideOverlay(targets);
    }
    if (const Target* book = find(targets, "handbook_picked_up")) {
        // The week's card slides in beside the handbook; on a fast build the
        // shot came while it still stood partly outside the window.
        // A wait is a frame or two at a small tween scale: the card counts as
        // at rest once it has stood still for longer than its slide takes.
        if (moved("opinion_small")) m_cardStill = 0;
        if (++m_cardStill < 4) return pushWait(0.5);
        shotOnce(weekLabel() + "-handbook");
        log("put the handbook away");
        pushDrag(book->x, book->y, width() / 2, height() / 5);
        pushWait(1.2);
        return;
    }
    if (find(targets, "article")) {
        m_activity = "open article";
        return workOpenArticle(targets);
    }
    m_activity = "desk";
    if (!find(targets, "desk")) {
        m_activity = "start of week";
        // The start-of-week sequence: the week's title, last week's sales
        // sheet and the opinion sheet, each waiting for a click.
        if (onScreenSeconds() < tweenSeconds(2)) return pushWait(0.6);
        std::string what = "start";
        // The sheet stands on its bottom edge: in the window once that edge is.
        const auto salesSheet = std::dynamic_pointer_cast<zoro::Visual>(sceneEntityNamed("sales_bg"));
        if (salesSheet && salesSheet->get_visible() && salesSheet->get_pos() &&
            salesSheet->get_pos()->y <= height() + 1) {
            what = "sales-sheet";
            // In the first weeks each click shows the next note on the sheet:
            // one shot of each.
            for (const auto& note : shownTutorialNotes()) {
                auto seen = std::find(m_salesNotes.begin(), m_salesNotes.end(), note);
                if (seen == m_salesNotes.end()) seen = m_salesNotes.insert(seen, note);
                what += "-note-" + std::to_string(seen - m_salesNotes.begin() + 1);
            }
        } else if (sceneEntity("opinion_window") && m_startClicks > 0)
            what = "opinion-window";
        shotOnce(weekLabel() + "-" + what);
        if (++m_startClicks > 60) return fail("the start of the week does not end");
        pushWait(0.2);
        clickThrough(width() / 2, height() / 2);
        return;
    }
    if (!m_planned) {
        planDesk();
        shotOnce(weekLabel() + "-desk");
        if (const auto seconds = deskIdleSeconds(); seconds && !m_sat) return sitAtDesk(*seconds);
    }
    if (const auto week = fullScreenWeek(); week && *week == m_visitWeek && m_fullScreen == FullScreen::before)
        return toggleFullScreen(targets);
    if (exploring() && !m_explored) {
        m_activity = "explore";
        return explore();
    }
    if (exploring() && m_printAnyway < PrintAnyway::acceptedWithNone && m_next == 0) {
        bool handedOut = false;
        for (int j = 0; j < JournalistManager::JOURNALIST_COUNT; ++j) handedOut = handedOut || heldArticle(j) >= 0;
        if (const Target* send = find(targets, "send_to_print"); send && !handedOut) return askToPrint(*send);
    }
    if (exploring() && m_printAnyway == PrintAnyway::acceptedWithNone && !m_leftOut && m_next == 0 &&
        m_plan.size() >= 2) {
        // One journalist goes without a story, so that SEND TO PRINT asks.
        m_leftOut = m_plan.back().journalist;
        m_plan.pop_back();
        log(std::string("explorer: ") + JOURNALIST_NAMES[*m_leftOut] + " is left without a story this week");
    }
    // Articles that were handed out count; a hand-out that did not stick is
    // tried again, a few times.
    while (m_next < m_plan.size() && heldArticle(m_plan[m_next].journalist) == m_plan[m_next].article) ++m_next;
    if (m_next < m_plan.size()) return openNextArticle(targets);
    if (m_fullScreen == FullScreen::in) return toggleFullScreen(targets);
    if (const Target* send = find(targets, "send_to_print")) {
        if (++m_sendClicks > 5) return fail("the paper does not go to print");
        log("send to print");
        pushMove(send->x, send->y);
        pushSettled(
            named("send_to_print"), SETTLE_LIMIT_TWEEN_SECONDS,
            [this](const Target& button) {
                shotOnce(weekLabel() + "-send-to-print");
                pushClick(button.x, button.y);
                pushWait(1.6);
            },
            [] {});
        return;
    }
    idle("nothing to do on the desk");
}

void Player::sizeWindow(int w, int h) {
    if (m_windowAsked) {
        if (onScreenSeconds() > 10)
            return fail("the window does not take the size " + std::to_string(w) + "x" + std::to_string(h));
    } else {
        m_windowAsked = true;
        log("size the window " + std::to_string(w) + "x" + std::to_string(h));
        SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), w, h);
    }
    pushPause(0.2);
}

// Alt+Enter on the desk, and again once the week's stories are handed out:
// the desk is laid out for each size the window takes, and every object it
// offered before a change is offered after it.
void Player::toggleFullScreen(const Targets& targets) {
    const bool into = m_fullScreen == FullScreen::before;
    m_fullScreen = into ? FullScreen::in : FullScreen::back;
    std::set<std::string> before;
    for (const auto& t : targets) before.insert(t.name);
    const int w0 = width(), h0 = height();
    log(std::string(into ? "full screen" : "back to the window") + " from " + std::to_string(w0) + "x" +
        std::to_string(h0));
    pushCall(pushAltEnter);
    pushPause(0.1);
    pushCall([this, before = std::move(before), w0, h0, into] { awaitResize(w0, h0, into, before, 0); });
}

void Player::awaitResize(int w0, int h0, bool into, const std::set<std::string>& before, int tries) {
    if (width() == w0 && height() == h0) {
        if (tries > 50) return fail(std::string("the window does not go ") + (into ? "full screen" : "back"));
        pushPause(0.1);
        pushCall([this, w0, h0, into, before, tries] { awaitResize(w0, h0, into, before, tries + 1); });
        return;
    }
    log("window " + std::to_string(width()) + "x" + std::to_string(height()));
    pushWait(1.2);
    pushCall([this, before, into] {
        shotOnce(weekLabel() + (into ? "-desk-fullscreen" : "-desk-windowed"));
        std::set<std::string> now;
        for (const auto& t : scan()) now.insert(t.name);
        std::string missing;
        for (const auto& name : before)
            if (!now.count(name)) missing += " " + name;
        if (!missing.empty())
            fail(std::string("the desk no longer offers after ") +
                 (into ? "going full screen:" : "leaving full screen:") + missing);
    });
}

void Player::openNextArticle(const Targets& targets) {
    Assignment& a = m_plan[m_next];
    const Target* folder = findPrefix(targets, "folder_small");
    const Target* mat = find(targets, "deskmat");
    if (!folder || !mat) {
        // The folder stays open under the pointer.
        pushMove(width() / 2, height() / 3);
        return idle("the article folder or the mat is not on the desk");
    }
    if (++a.attempts > 4)
        return fail("article " + std::to_string(a.article) + " does not reach journalist " +
                    std::to_string(a.journalist));
    const int article = a.article;
    const int matX = mat->x, matY = mat->y;
    m_folderAt = std::make_pair(folder->x, folder->y);
    log("open article " + std::to_string(article));
    pushMove(folder->x, folder->y);
    pushSettled(
        named("paper_" + std::to_string(article)), SETTLE_LIMIT_TWEEN_SECONDS,
        [this, article, matX, matY](const Target& card) {
            shotOnce(weekLabel() + "-article-folder");
            m_openArticle = article;
            m_lineClicks = 0;
            pushDrag(card.x, card.y, matX, matY);
            pushWait(1.2);
        },
        [this, article] {
            log("no card paper_" + std::to_string(article) + " in the open folder");
            pushMove(width() / 2, height() / 3);
            pushWait(0.8);
        });
}

void Player::workOpenArticle(const Targets& targets) {
    const Target* card = find(targets, "article");
    const auto view = openArticle();
    if (!view || !view->get_articleData()) return pushWait(0.4);
    // Lines are struck and the paper is shown once it has come to rest.
    if (view->sliding()) return pushWait(0.1);
    // The card under the pointer may have been another than the one aimed
    // at (the folder's cards move as it opens): the open one is worked on
    // when the plan has it, else it goes back to the folder.
    const ArticleList& active = ArticleManager::getActiveArticleArray();
    const auto open = std::find(active.begin(), active.end(), view->get_articleData());
    const int index = open == active.end() ? -1 : static_cast<int>(open - active.begin());
    std::size_t planned = m_plan.size();
    for (std::size_t k = m_next; k < m_plan.size(); ++k)
        if (m_plan[k].article == index) planned = k;
    if (planned == m_plan.size()) {
        const Target* folder = findPrefix(targets, "folder_small");
        if (folder) m_folderAt = std::make_pair(folder->x, folder->y);
        if (!card || !m_folderAt) return idle("article " + std::to_string(index) + " lies open, not one of the plan");
        log("article " + std::to_string(index) + " goes back to the folder");
        pushDrag(card->x, card->y, m_folderAt->first, m_folderAt->second);
        pushWait(1.2);
        return;
    }
    if (planned != m_next) std::swap(m_plan[planned].article, m_plan[m_next].article);
    m_openArticle = index;
    const auto article = view->get_articleData();
    std::vector<std::size_t> toggle = Strategy::linesToToggle(*article, m_leaning);
    // A line that three clicks have not changed is left as it stands.
    std::erase_if(toggle, [this](std::size_t line) { return m_unstruck.count({m_openArticle, line}) > 0; });
    if (!toggle.empty()) {
        if (++m_lineClicks > 3) {
            log("missed line " + std::to_string(toggle.front()) + " of article " + std::to_string(m_openArticle) +
                " does not change under the pointer; it stays as it is");
            m_unstruck.insert({m_openArticle, toggle.front()});
            m_lineClicks = 0;
            return pushWait(0.1);
        }
        // Content line k of the article is the card's text "content_<k>".
        int k = 0;
        for (std::size_t i = 0; i < toggle.front(); ++i)
            if (article->content[i] && article->content[i]->type == "content") ++k;
        const auto fields = view->fields();
        const auto it = fields.find("content_" + std::to_string(k));
        const auto at = it == fields.end() ? std::nullopt : worldPos(it->second);
        if (!at) return fail("the open article shows no line content_" + std::to_string(k));
        const auto ratio = it->second->get_transform()->get_world()->get_scale();
        const int x = static_cast<int>(at->x + 40 * (ratio ? ratio->x : 2));
        const int y = static_cast<int>(at->y + 4 * (ratio ? ratio->y : 2));
        log("strike/restore line " + std::to_string(toggle.front()) + " of article " + std::to_string(m_openArticle));
        pushClick(x, y);
        pushWait(0.4);
        return;
    }
    shotOnce(weekLabel() + "-article-" + std::to_string(m_openArticle));
    handToJournalist(*card, m_plan[m_next].journalist);
}

void Player::handToJournalist(const Target& article, int journalist) {
    log("hand article " + std::to_string(m_openArticle) + " to journalist " + std::to_string(journalist));
    const int w = width(), h = height();
    pushPress(article.x, article.y);
    pushGlide(article.x, article.y, w - 24, h - 40, 16);
    const auto missing = [this, journalist] {
        shotOnce(weekLabel() + "-staff-folders");
        log("folder of journalist " + std::to_string(journalist) + " not found; the article goes back");
        pushRelease();
        pushWait(0.8);
    };
    pushSettled(
        named("employee_folder_front_" + std::to_string(journalist)), SETTLE_LIMIT_TWEEN_SECONDS,
        [this, journalist](const Target& folder) {
            // Up the right edge and onto the folder's upper strip: the cards
            // that other journalists hold rise under a pointer that crosses them
            // and would take the drop.
            const int x = width() - 24, y = folder.top + 10;
            pushGlide(m_cursorX, m_cursorY, x, y, 8);
            pushWait(0.6);
            pushRelease();
            pushWait(0.8);
            pushCall([this, journalist] {
                // The open folders with the article let go: carried, the
                // article hangs under the pointer, past the window's bottom
                // edge in a window no taller than the design.
                shotOnce(weekLabel() + "-staff-folders");
                log("journalist " + std::to_string(journalist) + " holds article " +
                    std::to_string(heldArticle(journalist)) + (shown("refuse_prompt") ? ", refuses" : "") +
                    (shown("no_content_prompt") ? ", no content" : ""));
                if (heldArticle(journalist) != m_openArticle)
                    shotOnce(weekLabel() + "-hand-" + std::to_string(m_openArticle));
            });
            // Away from the folders, which close behind the pointer.
            pushGlide(x, y, width() / 2, height() / 3, 6);
            pushWait(1.2);
        },
        missing);
}

void Player::decideOverlay(const Targets& targets) {
    // A notice of the overlay closes with a click.
    for (const char* notice : {"no_distribution_prompt", "no_map_prompt", "no_papers_prompt", "no_articles_in_paper"})
        if (shown(notice)) {
            log(std::string("notice ") + notice);
            shotOnce(weekLabel() + "-" + notice);
            pushClick(width() / 2, height() / 2);
            pushWait(0.8);
            return;
        }
    if (exploring() && exploreOverlay(targets)) return;
    if (find(targets, "send_to_stores") && m_distributionShown) return decideDistribution(targets);
    std::vector<int> held;
    for (int j = 0; j < JournalistManager::JOURNALIST_COUNT; ++j)
        if (heldArticle(j) >= 0) held.push_back(heldArticle(j));
    if (m_placed < static_cast<int>(held.size())) {
        shotOnce(weekLabel() + "-overlay-layout");
        const Target* tray = find(targets, "ArticleTray");
        const Target* paper = find(targets, "layout_paper_picked_up");
        if (!tray || !paper) {
            return idle("the layout view has no tray or paper");
        }
        if (m_placed > 20) return fail("the articles do not go onto the paper");
        const int px = paper->x, py = paper->y;
        pushMove(tray->x, tray->y);
        pushSettled(
            prefixed("article_small"), SETTLE_LIMIT_TWEEN_SECONDS,
            [this, px, py](const Target& small) {
                shotOnce(weekLabel() + "-article-tray");
                log("lay out " + small.name + " on page " + std::to_string(m_placed));
                pushDrag(small.x, small.y, px, py);
                ++m_placed;
                // On to the next, empty page.
                pushSettled(
                    prefixed("next_page"), SETTLE_LIMIT_TWEEN_SECONDS,
                    [this](const Target& next) {
                        pushClick(next.x, next.y);
                        pushWait(1.2);
                    },
                    [] {});
            },
            [this] { fail("the article tray holds no article"); });
        return;
    }
    const Target* button = find(targets, "distribution_button");
    if (!button) {
        return idle("the layout view has no distribution button");
    }
    shotOnce(weekLabel() + "-overlay-layout-done");
    log("to the distribution view");
    // The tray overlaps the button's upper part.
    pushClick(button->x, button->bottom - 2);
    pushWait(1.6);
    m_distributionShown = true;
}

void Player::decideDistribution(const Targets& targets) {
    shotOnce(weekLabel() + "-overlay-distribution");
    if (exploring() && exploreDistribution(targets)) return;
    // The district rows' knobs, top to bottom.
    std::vector<const Target*> knobs;
    for (const auto& t : targets)
        if (t.name.rfind("knob", 0) == 0) knobs.push_back(&t);
    std::sort(knobs.begin(), knobs.end(), [](const Target* a, const Target* b) { return a->y < b->y; });
    const auto shares = Strategy::shares();
    if (m_slidersDone < DISTRICT_COUNT) {
        if (knobs.size() < static_cast<std::size_t>(DISTRICT_COUNT)) {
            return idle("the distribution view shows " + std::to_string(knobs.size()) + " sliders");
        }
        const Target& knob = *knobs[static_cast<std::size_t>(m_slidersDone)];
        const int x = knob.x, y = knob.y;
        // The knob travels the track less its own width (8 design pixels)
        // and 2 more.
        const double pixelRatio = width() / 480.0;
        const double travel = (TRACK_WIDTH - KNOB_WIDTH - 2) * pixelRatio;
        const int to = x + static_cast<int>(travel * shares[static_cast<std::size_t>(m_slidersDone)] + pixelRatio);
        log("share " + std::to_string(shares[static_cast<std::size_t>(m_slidersDone)]) + " to district row " +
            std::to_string(m_slidersDone));
        pushPress(x, y);
        pushGlide(x, y, to, y, 10);
        pushRelease();
        ++m_slidersDone;
        return;
    }
    const Target* send = find(targets, "send_to_stores");
    if (++m_storeClicks > 5) return fail("the paper does not go to the stores");
    shotOnce(weekLabel() + "-overlay-distribution-shared");
    log("send to the stores");
    pushClick(send->x, send->y);
    pushWait(2.4);
}

// ---- the explorer ----
//
// Each try is a chain of steps that queues its next steps as it goes, so no
// decision of the player comes between them: the desk is left only as the try
// leaves it.

}  // namespace game::autoplay
