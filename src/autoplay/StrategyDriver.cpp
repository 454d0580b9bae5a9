#include "autoplay/StrategyDriver.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "autoplay/LayoutCheck.h"
#include "autoplay/Player.h"
#include "autoplay/Run.h"
#include "autoplay/Settings.h"
#include "autoplay/Steps.h"
#include "game/components/desk/Article.h"

namespace game::autoplay {

namespace {

// The distribution rows' slider track, in design pixels.
constexpr double TRACK_WIDTH = 224;
constexpr double KNOB_WIDTH = 8;

// The program's resident memory.
long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

StrategyDriver::StrategyDriver(Player& player, Strategy strategy, std::shared_ptr<zoro::States> machine)
    : m_player(player), m_steps(player.steps()), m_strategy(std::move(strategy)), m_machine(std::move(machine)) {
    if (m_strategy.explores()) m_explorer.emplace(player, m_visit);
}

bool StrategyDriver::moved(const std::string& name) {
    const auto at = worldPos(sceneEntity(name));
    if (!at) return false;
    const auto seen = m_lastSeenAt.find(name);
    const bool same = seen != m_lastSeenAt.end() && seen->second.first == at->x && seen->second.second == at->y;
    m_lastSeenAt[name] = {at->x, at->y};
    return !same;
}

void StrategyDriver::ending() {
    static const char* const endings[] = {"bankrupt_ending", "good_ending_1", "good_ending_2", "bad_ending_1",
                                          "bad_ending_2"};
    std::string chosen;
    for (const char* name : endings)
        if (shown(name)) chosen = name;
    const Scores p = scores();
    std::ostringstream line;
    line << "ending " << (chosen.empty() ? "none" : chosen) << " rebel " << p.rebel << " loyalist " << p.loyalist
         << " weeks_left " << weeksLeft();
    log(line.str());
    m_player.shotOnce("ending-" + (chosen.empty() ? std::string("none") : chosen));
    m_steps.pushWait(0.2);
    const bool reached = m_strategy.explores() ? !chosen.empty() : chosen == m_strategy.ending();
    if (!reached) {
        m_steps.pushCall([this, chosen] { m_player.fail("the ending is " + chosen + ", not " + m_strategy.ending()); });
        return;
    }
    m_steps.pushCall([this] {
        if (m_explorer) {
            // Every prompt that can come again was answered both ways.
            if (const std::string unmet = m_explorer->unmet(); !unmet.empty())
                return m_player.fail("over the whole run the explorer never" + unmet);
        }
        if (FAULTS_FAIL_RUN && !LayoutCheck::run().total().clean())
            return m_player.fail("the text check found faults (" + LayoutCheck::run().summary() + ")");
        log("passed");
    });
    m_steps.push(Step(Step::quit));
}

void StrategyDriver::newVisit() {
    m_visit = Visit{};
    m_visit.week = currentWeek();
    if (m_explorer) m_explorer->newVisit();
    const int week = m_visit.week;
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

void StrategyDriver::planDesk() {
    const Scores p = scores();
    m_visit.rules = m_strategy.rules(p.rebel, p.loyalist, weeksLeft());
    const std::vector<int> journalists = availableJournalists();
    const std::vector<int> picked =
        Strategy::pickArticles(weekArticles(), m_visit.rules, static_cast<int>(journalists.size()));
    for (std::size_t k = 0; k < picked.size(); ++k) m_visit.plan.push_back({journalists[k], picked[k], 0});
    std::ostringstream line;
    line << "week " << m_visit.week << " rebel " << p.rebel << " loyalist " << p.loyalist << " rules "
         << m_visit.rules.name << " plan";
    for (const auto& a : m_visit.plan) line << " article " << a.article << "->journalist " << a.journalist;
    log(line.str());
    m_visit.planned = true;
}

bool StrategyDriver::answerPrompts(const Targets& targets) {
    // A journalist's refusal is overruled: the editor wants this article
    // printed. The buttons' names carry a suffix of their own; a hidden
    // prompt's button is left alone.
    struct Prompt {
        const char* prompt;
        const char* button;
    };
    if (exploring() && m_explorer->explorePrompt(targets)) return true;
    for (const Prompt p : {Prompt{"refuse_prompt", "force_btn"}, Prompt{"no_content_prompt", "ok_btn"},
                           Prompt{"not_every_employee_prompt", "yes_btn"}}) {
        if (!shown(p.prompt)) continue;
        const Target* t = findPrefix(targets, p.button);
        if (!t) continue;
        log(std::string("prompt ") + p.prompt + ": " + p.button);
        m_player.shotOnce(Player::weekLabel() + "-" + p.prompt);
        m_steps.pushWait(0.2);
        m_steps.pushClick(t->x, t->y);
        m_steps.pushWait(0.8);
        return true;
    }
    return false;
}

void StrategyDriver::clickThrough(int x, int y) {
    m_steps.pushClick(x, y);
    m_steps.pushPause(CLICK_THROUGH_LEAST_SECONDS);
    m_steps.pushWait(CLICK_THROUGH_TWEEN_SECONDS);
}

void StrategyDriver::decideScreen() {
    const std::string name = screenName(m_machine);
    // The splash, the intro and the coffee break take no press for a while
    // after the last one (0.7 s of the engine's clock, which no tween scale
    // shortens): the player presses once that is over.
    if (const double cooldown = pressCooldown(m_machine); cooldown > 0) return m_steps.pushPause(cooldown);
    const auto targets = m_player.scan();
    m_player.dump(name, targets);
    const int cx = windowWidth() / 2, cy = windowHeight() / 2;
    if (name == "EndState") {
        if (m_player.onScreenSeconds() < tweenSeconds(2.7)) return m_steps.pushWait(0.6);
        return ending();
    }
    if (name == "MenuState") {
        if (const auto size = requestedWindow();
            size && (windowWidth() != size->first || windowHeight() != size->second))
            return sizeWindow(size->first, size->second);
        for (const auto& t : targets)
            if (t.name.find("new") != std::string::npos || t.name.find("start") != std::string::npos) {
                if (!m_player.shotAsked("menu"))
                    log("window " + std::to_string(windowWidth()) + "x" + std::to_string(windowHeight()));
                m_player.shotOnce("menu");
                return m_steps.pushClick(t.x, t.y), m_steps.pushWait(1.2);
            }
    }
    if (name == "DeskState") return decideDesk(targets);
    const std::string label = name == "CoffeeState" ? Player::weekLabel() + "-coffee-break" : name;
    // A screen clicked through for long is shown again every ten seconds.
    m_player.shotOnce(label + "-" + std::to_string(static_cast<long>(m_player.onScreenSeconds() / 10)));
    if (engineNow() - m_lastClickLog >= 5) {
        m_lastClickLog = engineNow();
        log("click through " + name + " " + m_player.onScreen());
    }
    clickThrough(cx, cy);
}

void StrategyDriver::decideDesk(const Targets& targets) {
    if (m_visit.week != currentWeek()) newVisit();
    if (answerPrompts(targets)) return;
    if (find(targets, "send_to_stores") || find(targets, "distribution_button") ||
        find(targets, "layout_paper_picked_up")) {
        m_player.setActivity("overlay");
        return decideOverlay(targets);
    }
    if (const Target* book = find(targets, "handbook_picked_up")) {
        // The week's card slides in beside the handbook; on a fast build the
        // shot came while it still stood partly outside the window.
        // A wait is a frame or two at a small tween scale: the card counts as
        // at rest once it has stood still for longer than its slide takes.
        if (moved("opinion_small")) m_cardStill = 0;
        if (++m_cardStill < 4) return m_steps.pushWait(0.5);
        m_player.shotOnce(Player::weekLabel() + "-handbook");
        log("put the handbook away");
        m_steps.pushDrag(book->x, book->y, windowWidth() / 2, windowHeight() / 5);
        m_steps.pushWait(1.2);
        return;
    }
    if (find(targets, "article")) {
        m_player.setActivity("open article");
        return workOpenArticle(targets);
    }
    m_player.setActivity("desk");
    if (!find(targets, "desk")) {
        m_player.setActivity("start of week");
        // The start-of-week sequence: the week's title, last week's sales
        // sheet and the opinion sheet, each waiting for a click.
        if (m_player.onScreenSeconds() < tweenSeconds(2)) return m_steps.pushWait(0.6);
        std::string what = "start";
        // The sheet stands on its bottom edge: in the window once that edge is.
        if (salesSheetUp()) {
            what = "sales-sheet";
            // In the first weeks each click shows the next note on the sheet:
            // one shot of each.
            for (const auto& note : shownTutorialNotes()) {
                auto seen = std::find(m_visit.salesNotes.begin(), m_visit.salesNotes.end(), note);
                if (seen == m_visit.salesNotes.end()) seen = m_visit.salesNotes.insert(seen, note);
                what += "-note-" + std::to_string(seen - m_visit.salesNotes.begin() + 1);
            }
        } else if (inScene("opinion_window") && m_visit.startClicks > 0)
            what = "opinion-window";
        m_player.shotOnce(Player::weekLabel() + "-" + what);
        if (++m_visit.startClicks > 60) return m_player.fail("the start of the week does not end");
        m_steps.pushWait(0.2);
        clickThrough(windowWidth() / 2, windowHeight() / 2);
        return;
    }
    if (!m_visit.planned) {
        planDesk();
        m_player.shotOnce(Player::weekLabel() + "-desk");
        if (const auto seconds = deskIdleSeconds(); seconds && !m_player.hasSat()) return m_player.sitAtDesk(*seconds);
    }
    if (const auto week = fullScreenWeek(); week && *week == m_visit.week && m_fullScreen == FullScreen::before)
        return toggleFullScreen(targets);
    if (exploring() && m_explorer->atDesk(targets)) return;
    // Articles that were handed out count; a hand-out that did not stick is
    // tried again, a few times.
    while (m_visit.next < m_visit.plan.size() &&
           heldArticle(m_visit.plan[m_visit.next].journalist) == m_visit.plan[m_visit.next].article)
        ++m_visit.next;
    if (m_visit.next < m_visit.plan.size()) return openNextArticle(targets);
    if (m_fullScreen == FullScreen::in) return toggleFullScreen(targets);
    if (const Target* send = find(targets, "send_to_print")) {
        if (++m_visit.sendClicks > 5) return m_player.fail("the paper does not go to print");
        log("send to print");
        m_steps.pushMove(send->x, send->y);
        m_steps.pushSettled(
            named("send_to_print"), SETTLE_LIMIT_TWEEN_SECONDS,
            [this](const Target& button) {
                m_player.shotOnce(Player::weekLabel() + "-send-to-print");
                m_steps.pushClick(button.x, button.y);
                m_steps.pushWait(1.6);
            },
            [] {});
        return;
    }
    m_player.idle("nothing to do on the desk");
}

void StrategyDriver::sizeWindow(int w, int h) {
    if (m_windowAsked) {
        if (m_player.onScreenSeconds() > 10)
            return m_player.fail("the window does not take the size " + std::to_string(w) + "x" + std::to_string(h));
    } else {
        m_windowAsked = true;
        log("size the window " + std::to_string(w) + "x" + std::to_string(h));
        SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), w, h);
    }
    m_steps.pushPause(0.2);
}

// Alt+Enter on the desk, and again once the week's stories are handed out:
// the desk is laid out for each size the window takes, and every object it
// offered before a change is offered after it.
void StrategyDriver::toggleFullScreen(const Targets& targets) {
    const bool into = m_fullScreen == FullScreen::before;
    m_fullScreen = into ? FullScreen::in : FullScreen::back;
    std::set<std::string> before;
    for (const auto& t : targets) before.insert(t.name);
    const int w0 = windowWidth(), h0 = windowHeight();
    log(std::string(into ? "full screen" : "back to the window") + " from " + std::to_string(w0) + "x" +
        std::to_string(h0));
    m_steps.pushCall(pushAltEnter);
    m_steps.pushPause(0.1);
    m_steps.pushCall([this, before = std::move(before), w0, h0, into] { awaitResize(w0, h0, into, before, 0); });
}

void StrategyDriver::awaitResize(int w0, int h0, bool into, const std::set<std::string>& before, int tries) {
    if (windowWidth() == w0 && windowHeight() == h0) {
        if (tries > 50) return m_player.fail(std::string("the window does not go ") + (into ? "full screen" : "back"));
        m_steps.pushPause(0.1);
        m_steps.pushCall([this, w0, h0, into, before, tries] { awaitResize(w0, h0, into, before, tries + 1); });
        return;
    }
    log("window " + std::to_string(windowWidth()) + "x" + std::to_string(windowHeight()));
    m_steps.pushWait(1.2);
    m_steps.pushCall([this, before, into] {
        m_player.shotOnce(Player::weekLabel() + (into ? "-desk-fullscreen" : "-desk-windowed"));
        std::set<std::string> now;
        for (const auto& t : m_player.scan()) now.insert(t.name);
        std::string missing;
        for (const auto& name : before)
            if (!now.count(name)) missing += " " + name;
        if (!missing.empty())
            m_player.fail(std::string("the desk no longer offers after ") +
                          (into ? "going full screen:" : "leaving full screen:") + missing);
    });
}

void StrategyDriver::openNextArticle(const Targets& targets) {
    Visit::Assignment& a = m_visit.plan[m_visit.next];
    const Target* folder = findPrefix(targets, "folder_small");
    const Target* mat = find(targets, "deskmat");
    if (!folder || !mat) {
        // The folder stays open under the pointer.
        m_steps.pushMove(windowWidth() / 2, windowHeight() / 3);
        return m_player.idle("the article folder or the mat is not on the desk");
    }
    if (++a.attempts > 4)
        return m_player.fail("article " + std::to_string(a.article) + " does not reach journalist " +
                             std::to_string(a.journalist));
    const int article = a.article;
    const int matX = mat->x, matY = mat->y;
    m_folderAt = std::make_pair(folder->x, folder->y);
    log("open article " + std::to_string(article));
    m_steps.pushMove(folder->x, folder->y);
    m_steps.pushSettled(
        named("paper_" + std::to_string(article)), SETTLE_LIMIT_TWEEN_SECONDS,
        [this, article, matX, matY](const Target& card) {
            m_player.shotOnce(Player::weekLabel() + "-article-folder");
            m_visit.openArticle = article;
            m_visit.clickedLine = Visit::NO_LINE;
            m_visit.lineClicks = 0;
            m_steps.pushDrag(card.x, card.y, matX, matY);
            m_steps.pushWait(1.2);
        },
        [this, article] {
            log("no card paper_" + std::to_string(article) + " in the open folder");
            m_steps.pushMove(windowWidth() / 2, windowHeight() / 3);
            m_steps.pushWait(0.8);
        });
}

void StrategyDriver::workOpenArticle(const Targets& targets) {
    const Target* card = find(targets, "article");
    const auto view = openArticle();
    if (!view || !view->get_articleData()) return m_steps.pushWait(0.4);
    // Lines are struck and the paper is shown once it has come to rest.
    if (view->sliding()) return m_steps.pushWait(0.1);
    // The card under the pointer may have been another than the one aimed
    // at (the folder's cards move as it opens): the open one is worked on
    // when the plan has it, else it goes back to the folder.
    const int index = weekArticleIndex(view->get_articleData());
    std::size_t planned = m_visit.plan.size();
    for (std::size_t k = m_visit.next; k < m_visit.plan.size(); ++k)
        if (m_visit.plan[k].article == index) planned = k;
    if (planned == m_visit.plan.size()) {
        const Target* folder = findPrefix(targets, "folder_small");
        if (folder) m_folderAt = std::make_pair(folder->x, folder->y);
        if (!card || !m_folderAt)
            return m_player.idle("article " + std::to_string(index) + " lies open, not one of the plan");
        log("article " + std::to_string(index) + " goes back to the folder");
        m_steps.pushDrag(card->x, card->y, m_folderAt->first, m_folderAt->second);
        m_steps.pushWait(1.2);
        return;
    }
    if (planned != m_visit.next) std::swap(m_visit.plan[planned].article, m_visit.plan[m_visit.next].article);
    if (m_visit.openArticle != index) m_visit.clickedLine = Visit::NO_LINE;
    m_visit.openArticle = index;
    const auto article = view->get_articleData();
    const std::vector<std::size_t> toggle = Strategy::linesToToggle(*article, m_visit.rules);
    if (!toggle.empty()) {
        // A line the editor's rule strikes must strike: a click that misses
        // it would play another game than the rule's.
        if (toggle.front() != m_visit.clickedLine) m_visit.clickedLine = toggle.front(), m_visit.lineClicks = 0;
        if (++m_visit.lineClicks > 3)
            return m_player.fail("line " + std::to_string(toggle.front()) + " of article " +
                                 std::to_string(m_visit.openArticle) + " does not change under the pointer");
        // Content line k of the article is the card's text "content_<k>".
        int k = 0;
        for (std::size_t i = 0; i < toggle.front(); ++i)
            if (article->content[i] && article->content[i]->type == "content") ++k;
        const auto at = articleLineAt(k);
        if (!at) return m_player.fail("the open article shows no line content_" + std::to_string(k));
        const auto ratio = articleLineScale(k);
        const int x = static_cast<int>(at->x + 40 * (ratio ? ratio->x : 2));
        const int y = static_cast<int>(at->y + 4 * (ratio ? ratio->y : 2));
        log("strike/restore line " + std::to_string(toggle.front()) + " of article " +
            std::to_string(m_visit.openArticle) + " at " + std::to_string(x) + "," + std::to_string(y));
        m_steps.pushClick(x, y);
        m_steps.pushWait(0.4);
        return;
    }
    m_player.shotOnce(Player::weekLabel() + "-article-" + std::to_string(m_visit.openArticle));
    handToJournalist(*card, m_visit.plan[m_visit.next].journalist);
}

void StrategyDriver::handToJournalist(const Target& article, int journalist) {
    log("hand article " + std::to_string(m_visit.openArticle) + " to journalist " + std::to_string(journalist));
    const int w = windowWidth(), h = windowHeight();
    m_steps.pushPress(article.x, article.y);
    m_steps.pushGlide(article.x, article.y, w - 24, h - 40, 16);
    const auto missing = [this, journalist] {
        m_player.shotOnce(Player::weekLabel() + "-staff-folders");
        log("folder of journalist " + std::to_string(journalist) + " not found; the article goes back");
        m_steps.pushRelease();
        m_steps.pushWait(0.8);
    };
    m_steps.pushSettled(
        named("employee_folder_front_" + std::to_string(journalist)), SETTLE_LIMIT_TWEEN_SECONDS,
        [this, journalist](const Target& folder) {
            // Up the right edge and onto the folder's upper strip: the cards
            // that other journalists hold rise under a pointer that crosses them
            // and would take the drop.
            const int x = windowWidth() - 24, y = folder.top + 10;
            m_steps.pushGlide(m_steps.cursorX(), m_steps.cursorY(), x, y, 8);
            m_steps.pushWait(0.6);
            m_steps.pushRelease();
            m_steps.pushWait(0.8);
            m_steps.pushCall([this, journalist] {
                // The open folders with the article let go: carried, the
                // article hangs under the pointer, past the window's bottom
                // edge in a window no taller than the design.
                m_player.shotOnce(Player::weekLabel() + "-staff-folders");
                log("journalist " + std::to_string(journalist) + " holds article " +
                    std::to_string(heldArticle(journalist)) + (shown("refuse_prompt") ? ", refuses" : "") +
                    (shown("no_content_prompt") ? ", no content" : ""));
                if (heldArticle(journalist) != m_visit.openArticle)
                    m_player.shotOnce(Player::weekLabel() + "-hand-" + std::to_string(m_visit.openArticle));
            });
            // Away from the folders, which close behind the pointer.
            m_steps.pushGlide(x, y, windowWidth() / 2, windowHeight() / 3, 6);
            m_steps.pushWait(1.2);
        },
        missing);
}

void StrategyDriver::decideOverlay(const Targets& targets) {
    // A notice of the overlay closes with a click.
    for (const char* notice : {"no_distribution_prompt", "no_map_prompt", "no_papers_prompt", "no_articles_in_paper"})
        if (shown(notice)) {
            log(std::string("notice ") + notice);
            m_player.shotOnce(Player::weekLabel() + "-" + notice);
            m_steps.pushClick(windowWidth() / 2, windowHeight() / 2);
            m_steps.pushWait(0.8);
            return;
        }
    if (exploring() && m_explorer->exploreOverlay(targets)) return;
    if (find(targets, "send_to_stores") && m_visit.distributionShown) return decideDistribution(targets);
    const std::vector<int> held = heldArticles();
    if (m_visit.placed < static_cast<int>(held.size())) {
        m_player.shotOnce(Player::weekLabel() + "-overlay-layout");
        const Target* tray = find(targets, "ArticleTray");
        const Target* paper = find(targets, "layout_paper_picked_up");
        if (!tray || !paper) {
            return m_player.idle("the layout view has no tray or paper");
        }
        if (m_visit.placed > 20) return m_player.fail("the articles do not go onto the paper");
        const int px = paper->x, py = paper->y;
        m_steps.pushMove(tray->x, tray->y);
        m_steps.pushSettled(
            prefixed("article_small"), SETTLE_LIMIT_TWEEN_SECONDS,
            [this, px, py](const Target& small) {
                m_player.shotOnce(Player::weekLabel() + "-article-tray");
                log("lay out " + small.name + " on page " + std::to_string(m_visit.placed));
                m_steps.pushDrag(small.x, small.y, px, py);
                ++m_visit.placed;
                // On to the next, empty page.
                m_steps.pushSettled(
                    prefixed("next_page"), SETTLE_LIMIT_TWEEN_SECONDS,
                    [this](const Target& next) {
                        m_steps.pushClick(next.x, next.y);
                        m_steps.pushWait(1.2);
                    },
                    [] {});
            },
            [this] { m_player.fail("the article tray holds no article"); });
        return;
    }
    const Target* button = find(targets, "distribution_button");
    if (!button) {
        return m_player.idle("the layout view has no distribution button");
    }
    m_player.shotOnce(Player::weekLabel() + "-overlay-layout-done");
    log("to the distribution view");
    // The tray overlaps the button's upper part.
    m_steps.pushClick(button->x, button->bottom - 2);
    m_steps.pushWait(1.6);
    m_visit.distributionShown = true;
}

void StrategyDriver::decideDistribution(const Targets& targets) {
    m_player.shotOnce(Player::weekLabel() + "-overlay-distribution");
    if (exploring() && m_explorer->exploreDistribution(targets)) return;
    // The district rows' knobs, top to bottom.
    std::vector<const Target*> knobs;
    for (const auto& t : targets)
        if (t.name.rfind("knob", 0) == 0) knobs.push_back(&t);
    std::sort(knobs.begin(), knobs.end(), [](const Target* a, const Target* b) { return a->y < b->y; });
    const auto shares = Strategy::shares();
    if (m_visit.slidersDone < DISTRICT_COUNT) {
        if (knobs.size() < static_cast<std::size_t>(DISTRICT_COUNT)) {
            return m_player.idle("the distribution view shows " + std::to_string(knobs.size()) + " sliders");
        }
        const Target& knob = *knobs[static_cast<std::size_t>(m_visit.slidersDone)];
        const int x = knob.x, y = knob.y;
        // The knob travels the track less its own width (8 design pixels)
        // and 2 more.
        const double pixelRatio = windowWidth() / 480.0;
        const double travel = (TRACK_WIDTH - KNOB_WIDTH - 2) * pixelRatio;
        const int to =
            x + static_cast<int>(travel * shares[static_cast<std::size_t>(m_visit.slidersDone)] + pixelRatio);
        log("share " + std::to_string(shares[static_cast<std::size_t>(m_visit.slidersDone)]) + " to district row " +
            std::to_string(m_visit.slidersDone));
        m_steps.pushPress(x, y);
        m_steps.pushGlide(x, y, to, y, 10);
        m_steps.pushRelease();
        ++m_visit.slidersDone;
        return;
    }
    const Target* send = find(targets, "send_to_stores");
    if (++m_visit.storeClicks > 5) return m_player.fail("the paper does not go to the stores");
    m_player.shotOnce(Player::weekLabel() + "-overlay-distribution-shared");
    log("send to the stores");
    m_steps.pushClick(send->x, send->y);
    m_steps.pushWait(2.4);
}

}  // namespace game::autoplay
