#include "autoplay/Player.h"

// The explorer's tour of the desk: each letter, note and the handbook
// opened and put away by every way there is, and the check that the desk
// then offers again all it offered before.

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

bool Player::exploring() const {
    if (!m_strategy.explores()) return false;
    static const std::optional<std::set<int>> weeks = exploredWeeks();
    return !weeks || weeks->count(m_visitWeek) > 0;
}

const char* Player::wayName(Way way) {
    switch (way) {
        case Way::back: return "its place";
        case Way::tray: return "the tray";
        case Way::staff: return "STAFF";
        case Way::folder: return "the article folder";
        case Way::mat: return "the mat";
    }
    return "?";
}

namespace {

// What the desk offers, as a player sees it: the targets whose presence does
// not hang on where the pointer is (the letter bundle and the staff folders
// open under it, the drag cursor follows it, a hint comes and goes).
bool steadyOffer(const std::string& name) {
    for (const char* moving : {"letter_desk_bundle_area", "employee_folder_", "cursor", "tutorial"})
        if (name.rfind(moving, 0) == 0) return false;
    return name.find(":small") == std::string::npos;
}

}  // namespace

std::optional<std::pair<int, int>> Player::wayPlace(Way way, const std::string& home) const {
    const auto at = [this](const std::string& name) -> std::optional<std::pair<int, int>> {
        // Names may carry a suffix of their own ("folder_small.<id>").
        const Target* t = findPrefix(m_before, name);
        return t ? std::optional(std::make_pair(t->x, t->y)) : std::nullopt;
    };
    switch (way) {
        // The letters' stack and STAFF are no targets of their own (the areas
        // that open them are not either): their drawn places.
        case Way::back:
            return home == "letter_bundle" ? std::optional(std::make_pair(static_cast<int>(width() * 0.38), 10))
                                           : at(home);
        case Way::tray: return at("letter_tray");
        case Way::staff: return std::make_pair(width() - 120 * width() / 960, height() - 25 * height() / 540);
        case Way::folder: return at("folder_small");
        case Way::mat: return at("deskmat");
    }
    return std::nullopt;
}

void Player::explore() {
    if (!m_probesQueued) {
        m_probesQueued = true;
        queueProbes();
    }
    if (m_probes.empty()) {
        m_explored = true;
        log("explorer: week " + std::to_string(m_visitWeek) + " explored; the week is played");
        return pushWait(0.2);
    }
    const auto probe = std::move(m_probes.front());
    m_probes.pop_front();
    probe();
}

void Player::queueProbes() {
    // The notes last: the rest of the desk is tried before a note is.
    std::vector<std::string> letters, notes;
    if (const auto bundle =
            std::dynamic_pointer_cast<components::desk::LetterDeskBundle>(sceneEntity("LetterDeskBundle")))
        for (const auto& letter : bundle->letters()) {
            if (!letter) continue;
            const auto view = std::dynamic_pointer_cast<components::desk::Letter>(letter->get("Letter"));
            const bool note = view && view->get_letterData() &&
                              components::desk::Letter::kindCode(view->get_letterData()->sender) == "N";
            (note ? notes : letters).push_back(letter->get_name());
        }
    log("explorer: week " + std::to_string(m_visitWeek) + " letters " + std::to_string(letters.size()) + ", notes " +
        std::to_string(notes.size()));
    // Every letter opened and put away, each by another way; the handbook
    // opened, leafed through and put away every way.
    const Way letterWays[] = {Way::tray, Way::staff, Way::folder, Way::mat, Way::back};
    for (std::size_t k = 0; k < letters.size(); ++k) {
        const std::string name = letters[k];
        const Way way = letterWays[k % std::size(letterWays)];
        m_probes.push_back([this, name, way] { probeOpen("letter " + name, name + ":small", name, way, {}); });
    }
    // The handbook is leafed through once; it is put away every way.
    for (const Way way : letterWays)
        m_probes.push_back([this, way, leaf = way == letterWays[0]] {
            probeOpen("the handbook", "handbook", "handbook_picked_up", way,
                      leaf ? std::function<void(const Target&)>([this](const Target& book) { turnHandbookPages(book); })
                           : std::function<void(const Target&)>());
        });
    // Every story opened and laid back; the first ones each dropped on
    // another journalist's label on the way, so that every folder of the
    // week takes a drop (a story twice where there are more journalists than
    // stories).
    std::vector<int> journalists;
    for (int j = 0; j < JournalistManager::JOURNALIST_COUNT; ++j)
        if (available(j)) journalists.push_back(j);
    const int stories = static_cast<int>(ArticleManager::getActiveArticleArray().size());
    const int drops = journalists.empty() ? stories : std::max(stories, static_cast<int>(journalists.size()));
    // Until a refusal has been given in to and one forced, the week's refusals
    // are sought out: a story dropped on whoever leans away from it.
    int refusalsWanted = (m_gaveIn == 0 ? 1 : 0) + (m_forced == 0 ? 1 : 0);
    std::set<std::pair<int, int>> dropped;
    for (int k = 0; stories > 0 && k < drops; ++k) {
        const int article = k % stories;
        const int journalist =
            static_cast<std::size_t>(k) < journalists.size() ? journalists[static_cast<std::size_t>(k)] : -1;
        if (journalist >= 0 && leansAway(article, journalist)) --refusalsWanted;
        dropped.insert({article, journalist});
        m_probes.push_back([this, article, journalist] { probeStory(article, journalist); });
    }
    for (int article = 0; article < stories && refusalsWanted > 0; ++article)
        for (const int journalist : journalists)
            if (refusalsWanted > 0 && !dropped.count({article, journalist}) && leansAway(article, journalist)) {
                --refusalsWanted;
                dropped.insert({article, journalist});
                m_probes.push_back([this, article, journalist] { probeStory(article, journalist); });
            }
    // A note by every way, one after the other.
    for (const auto& name : notes)
        for (const Way way : letterWays)
            m_probes.push_back([this, name, way] { probeOpen("the note " + name, name + ":small", name, way, {}); });
}

void Player::probeOpen(const std::string& what, const std::string& source, const std::string& opened, Way way,
                       std::function<void(const Target&)> inside) {
    const bool letter = source.find(":small") != std::string::npos;
    const auto mat = std::make_shared<Target>();
    const auto closed = std::make_shared<Target>();
    const auto view = std::make_shared<Target>();
    // Away from everything that opens under the pointer.
    pushRest();
    pushWait(1.5);
    pushCall([this, what, letter, mat] {
        m_before = scan();
        dump("explorer before " + what, m_before);
        const Target* found = find(m_before, "deskmat");
        if (!found) return fail("the explorer finds no mat before opening " + what);
        *mat = *found;
        // A letter's small view is found once the bundle opens under the pointer.
        if (letter) pushMove(static_cast<int>(width() * 0.38), 8);
    });
    pushSettledInto(named(source), closed, [this, what, source] {
        dump("explorer missing " + source, scan());
        fail("the explorer finds no " + source + " to open " + what + " with");
    });
    pushCall([this, what, closed, mat] {
        log("explorer: open " + what);
        pushDrag(closed->x, closed->y, mat->x, mat->y);
    });
    pushSettledInto(named(opened), view, "the explorer laid " + what + " on the mat and it does not open");
    pushCall([this, opened, view, inside = std::move(inside)] {
        shotOnce(weekLabel() + "-explore-" + opened);
        if (inside) inside(*view);
    });
    pushCall([this, what, opened, way, home = letter ? std::string("letter_bundle") : source] {
        putAway(what, opened, way, home, 0);
    });
}

void Player::putAway(const std::string& what, const std::string& opened, Way way, const std::string& home, int tries) {
    const Targets now = scan();
    const Target* view = find(now, opened);
    if (!view) return checkDeskRestored(what, way);
    const auto place = wayPlace(tries == 0 ? way : Way::back, home);
    if (!place) {
        log("explorer: no place for " + std::string(wayName(way)) + "; " + what + " goes back");
        if (tries == 0) return putAway(what, opened, Way::back, home, 1);
        return fail("the explorer finds no place to put " + what + " away");
    }
    log("explorer: put " + what + " on " + wayName(tries == 0 ? way : Way::back));
    pushDrag(view->x, view->y, place->first, place->second);
    pushRest();
    pushWait(1.5);
    // The desk wakes, or the object stays open over it.
    pushSettled(
        [opened](const Targets& targets) {
            const Target* desk = find(targets, "desk");
            return desk ? desk : find(targets, opened);
        },
        SETTLE_LIMIT_TWEEN_SECONDS,
        [this, what, opened, way, home, tries](const Target&) {
            // Dropped on the mat, an object may stay open: then it goes home.
            const Targets after = scan();
            if (const Target* still = find(after, opened)) {
                dump("explorer " + opened + " still open", after);
                // Hidden, yet still the topmost target there: what lies under
                // it takes no click any more.
                if (!shown(opened)) {
                    shotOnce(weekLabel() + "-explore-lock");
                    return fail("after " + what + " was put on " + wayName(way) +
                                " its hidden view still takes the pointer at " + std::to_string(still->x) + "," +
                                std::to_string(still->y) + " (" + std::to_string(still->count) +
                                " points): the desk under it takes no click");
                }
                if (way == Way::mat && tries == 0) {
                    log("explorer: " + what + " stays open on the mat; it goes to its place");
                    return putAway(what, opened, Way::back, home, 1);
                }
                // Anywhere but on the mat, putting away closes it: open again,
                // it hides the desk the player meant to go back to.
                shotOnce(weekLabel() + "-explore-stays-open");
                return fail(what + " put on " + wayName(tries == 0 ? way : Way::back) + " stays open over the desk");
            }
            checkDeskRestored(what, way);
        },
        [this, what] { fail("the desk does not come back after " + what + " was put away"); });
}

void Player::checkDeskRestored(const std::string& what, Way way) {
    checkDeskAsBefore(what + " was put on " + wayName(way));
}

void Player::checkDeskAsBefore(const std::string& after, std::optional<double> since) {
    const Targets now = scan();
    std::set<std::string> missing;
    for (const auto& t : m_before)
        if (steadyOffer(t.name) && !find(now, t.name)) missing.insert(t.name);
    if (missing.empty()) return log("explorer: " + after + "; the desk is as it was");
    // What still slides is given the time a target has to come to rest; a
    // desk that stays changed for longer has lost what it offered.
    if (!since) since = engineNow();
    if (engineNow() - *since < SETTLE_LIMIT_SECONDS + tweenSeconds(SETTLE_LIMIT_TWEEN_SECONDS)) {
        pushPause(0.05);
        return pushCall([this, after, since] { checkDeskAsBefore(after, since); });
    }
    std::string list;
    for (const auto& name : missing) list += " " + name;
    dump("explorer after " + after, now);
    shotOnce(weekLabel() + "-explore-lock");
    fail("after " + after + " the desk no longer offers" + list);
}

void Player::turnHandbookPages(const Target& book) {
    // The corners of the page turn it: next at the top right, back at the top
    // left (20 by 17 design pixels each).
    const auto host = sceneEntity("handbook_picked_up");
    const auto handbook = host ? std::dynamic_pointer_cast<components::Handbook>(host->get("Handbook")) : nullptr;
    if (!handbook) return fail("the open handbook has no pages to turn");
    // The page's edges as the search found them (within a search step).
    const double ratio = width() / 480.0;
    const int nextX = static_cast<int>(book.right - 10 * ratio), backX = static_cast<int>(book.left + 10 * ratio);
    const int y = static_cast<int>(book.top + 8 * ratio);
    const auto turn = [this, handbook, y](int x, int to, const char* which) {
        pushClick(x, y);
        pushWait(0.6);
        pushCall([this, handbook, to, which] {
            if (handbook->currentPage() != to)
                return fail(std::string("the handbook's ") + which + " corner leaves it on page " +
                            std::to_string(handbook->currentPage() + 1) + ", not " + std::to_string(to + 1));
            shotOnce(weekLabel() + "-explore-handbook-page-" + std::to_string(to + 1));
        });
    };
    const int pages = 3;
    for (int p = 1; p < pages; ++p) turn(nextX, p, "next-page");
    for (int p = pages - 2; p >= 0; --p) turn(backX, p, "previous-page");
}

int Player::openStory() const {
    const auto view = openArticle();
    if (!view || !view->get_articleData() || !shown("article")) return -1;
    const ArticleList& active = ArticleManager::getActiveArticleArray();
    const auto at = std::find(active.begin(), active.end(), view->get_articleData());
    return at == active.end() ? -1 : static_cast<int>(at - active.begin());
}

bool Player::inStoriesFolder(int article) const {
    const auto folder = storiesFolder();
    return folder && folder->findArticle(sceneEntity("paper_" + std::to_string(article)));
}

}  // namespace game::autoplay
