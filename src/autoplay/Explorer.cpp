#include "autoplay/Explorer.h"

// The explorer's tour of the desk: each letter, note and the handbook
// opened and put away by every way there is, and the check that the desk
// then offers again all it offered before; and what it does at the desk
// before the week is played.

#include <algorithm>
#include <iterator>
#include <memory>
#include <set>
#include <vector>

#include "autoplay/Player.h"
#include "autoplay/Run.h"
#include "autoplay/Settings.h"
#include "autoplay/Steps.h"
#include "game/components/Handbook.h"

namespace game::autoplay {

Explorer::Explorer(Player& player, Visit& visit) : m_player(player), m_steps(player.steps()), m_visit(visit) {}

bool Explorer::explores(int week) const {
    static const std::optional<std::set<int>> weeks = exploredWeeks();
    return !weeks || weeks->count(week) > 0;
}

void Explorer::newVisit() {
    m_probes.clear();
    m_probesQueued = false;
    m_explored = false;
    m_leftOut.reset();
    m_overlayTour = OverlayTour::start;
    m_emptyMapPressed = false;
}

bool Explorer::atDesk(const Targets& targets) {
    if (!m_explored) {
        m_player.setActivity("explore");
        explore();
        return true;
    }
    if (m_printAnyway < PrintAnyway::acceptedWithNone && m_visit.next == 0) {
        const bool handedOut = !heldArticles().empty();
        if (const Target* send = find(targets, "send_to_print"); send && !handedOut) {
            askToPrint(*send);
            return true;
        }
    }
    if (m_printAnyway == PrintAnyway::acceptedWithNone && !m_leftOut && m_visit.next == 0 && m_visit.plan.size() >= 2) {
        // One journalist goes without a story, so that SEND TO PRINT asks.
        m_leftOut = m_visit.plan.back().journalist;
        m_visit.plan.pop_back();
        log(std::string("explorer: ") + JOURNALIST_NAMES[*m_leftOut] + " is left without a story this week");
    }
    return false;
}

std::string Explorer::unmet() const {
    std::string unmet;
    if (m_gaveIn == 0) unmet += " gave in to a refusal,";
    if (m_forced == 0) unmet += " forced a refused story,";
    if (m_printAnyway < PrintAnyway::acceptedWithNone)
        unmet += " answered \"Print anyway?\" both ways with no story out,";
    if (m_printAnyway < PrintAnyway::acceptedWithOneLeftOut) unmet += " printed after \"Print anyway?\",";
    if (m_notFull != NotFull::accepted) unmet += " answered the layout's \"not full\" prompt both ways,";
    if (!unmet.empty()) unmet.pop_back();
    return unmet;
}

void Explorer::pushRest() { m_steps.pushMove(windowWidth() * 520 / 960, windowHeight() * 30 / 540); }

const char* Explorer::wayName(Way way) {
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

std::optional<std::pair<int, int>> Explorer::wayPlace(Way way, const std::string& home) const {
    const auto at = [this](const std::string& name) -> std::optional<std::pair<int, int>> {
        // Names may carry a suffix of their own ("folder_small.<id>").
        const Target* t = findPrefix(m_before, name);
        return t ? std::optional(std::make_pair(t->x, t->y)) : std::nullopt;
    };
    switch (way) {
        // The letters' stack and STAFF are no targets of their own (the areas
        // that open them are not either): their drawn places.
        case Way::back:
            return home == "letter_bundle" ? std::optional(std::make_pair(static_cast<int>(windowWidth() * 0.38), 10))
                                           : at(home);
        case Way::tray: return at("letter_tray");
        case Way::staff:
            return std::make_pair(windowWidth() - 120 * windowWidth() / 960,
                                  windowHeight() - 25 * windowHeight() / 540);
        case Way::folder: return at("folder_small");
        case Way::mat: return at("deskmat");
    }
    return std::nullopt;
}

void Explorer::explore() {
    if (!m_probesQueued) {
        m_probesQueued = true;
        queueProbes();
    }
    if (m_probes.empty()) {
        m_explored = true;
        log("explorer: week " + std::to_string(m_visit.week) + " explored; the week is played");
        return m_steps.pushWait(0.2);
    }
    const auto probe = std::move(m_probes.front());
    m_probes.pop_front();
    probe();
}

void Explorer::queueProbes() {
    // The notes last: the rest of the desk is tried before a note is.
    const auto [letters, notes] = deskLetters();
    log("explorer: week " + std::to_string(m_visit.week) + " letters " + std::to_string(letters.size()) + ", notes " +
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
    const std::vector<int> journalists = availableJournalists();
    const int stories = static_cast<int>(weekArticles().size());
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

void Explorer::probeOpen(const std::string& what, const std::string& source, const std::string& opened, Way way,
                         std::function<void(const Target&)> inside) {
    const bool letter = source.find(":small") != std::string::npos;
    const auto mat = std::make_shared<Target>();
    const auto closed = std::make_shared<Target>();
    const auto view = std::make_shared<Target>();
    // Away from everything that opens under the pointer.
    pushRest();
    m_steps.pushWait(1.5);
    m_steps.pushCall([this, what, letter, mat] {
        m_before = m_player.scan();
        m_player.dump("explorer before " + what, m_before);
        const Target* found = find(m_before, "deskmat");
        if (!found) return m_player.fail("the explorer finds no mat before opening " + what);
        *mat = *found;
        // A letter's small view is found once the bundle opens under the pointer.
        if (letter) m_steps.pushMove(static_cast<int>(windowWidth() * 0.38), 8);
    });
    m_steps.pushSettledInto(named(source), closed, [this, what, source] {
        m_player.dump("explorer missing " + source, m_player.scan());
        m_player.fail("the explorer finds no " + source + " to open " + what + " with");
    });
    m_steps.pushCall([this, what, closed, mat] {
        log("explorer: open " + what);
        m_steps.pushDrag(closed->x, closed->y, mat->x, mat->y);
    });
    m_steps.pushSettledInto(named(opened), view, "the explorer laid " + what + " on the mat and it does not open");
    m_steps.pushCall([this, opened, view, inside = std::move(inside)] {
        m_player.shotOnce(Player::weekLabel() + "-explore-" + opened);
        if (inside) inside(*view);
    });
    m_steps.pushCall([this, what, opened, way, home = letter ? std::string("letter_bundle") : source] {
        putAway(what, opened, way, home, 0);
    });
}

void Explorer::putAway(const std::string& what, const std::string& opened, Way way, const std::string& home,
                       int tries) {
    const Targets now = m_player.scan();
    const Target* view = find(now, opened);
    if (!view) return checkDeskRestored(what, way);
    const auto place = wayPlace(tries == 0 ? way : Way::back, home);
    if (!place) {
        log("explorer: no place for " + std::string(wayName(way)) + "; " + what + " goes back");
        if (tries == 0) return putAway(what, opened, Way::back, home, 1);
        return m_player.fail("the explorer finds no place to put " + what + " away");
    }
    log("explorer: put " + what + " on " + wayName(tries == 0 ? way : Way::back));
    m_steps.pushDrag(view->x, view->y, place->first, place->second);
    pushRest();
    m_steps.pushWait(1.5);
    // The desk wakes, or the object stays open over it.
    m_steps.pushSettled(
        [opened](const Targets& targets) {
            const Target* desk = find(targets, "desk");
            return desk ? desk : find(targets, opened);
        },
        SETTLE_LIMIT_TWEEN_SECONDS,
        [this, what, opened, way, home, tries](const Target&) {
            // Dropped on the mat, an object may stay open: then it goes home.
            const Targets after = m_player.scan();
            if (const Target* still = find(after, opened)) {
                m_player.dump("explorer " + opened + " still open", after);
                // Hidden, yet still the topmost target there: what lies under
                // it takes no click any more.
                if (!shown(opened)) {
                    m_player.shotOnce(Player::weekLabel() + "-explore-lock");
                    return m_player.fail("after " + what + " was put on " + wayName(way) +
                                         " its hidden view still takes the pointer at " + std::to_string(still->x) +
                                         "," + std::to_string(still->y) + " (" + std::to_string(still->count) +
                                         " points): the desk under it takes no click");
                }
                if (way == Way::mat && tries == 0) {
                    log("explorer: " + what + " stays open on the mat; it goes to its place");
                    return putAway(what, opened, Way::back, home, 1);
                }
                // Anywhere but on the mat, putting away closes it: open again,
                // it hides the desk the player meant to go back to.
                m_player.shotOnce(Player::weekLabel() + "-explore-stays-open");
                return m_player.fail(what + " put on " + wayName(tries == 0 ? way : Way::back) +
                                     " stays open over the desk");
            }
            checkDeskRestored(what, way);
        },
        [this, what] { m_player.fail("the desk does not come back after " + what + " was put away"); });
}

void Explorer::checkDeskRestored(const std::string& what, Way way) {
    checkDeskAsBefore(what + " was put on " + wayName(way));
}

void Explorer::checkDeskAsBefore(const std::string& after, std::optional<double> since) {
    const Targets now = m_player.scan();
    std::set<std::string> missing;
    for (const auto& t : m_before)
        if (steadyOffer(t.name) && !find(now, t.name)) missing.insert(t.name);
    if (missing.empty()) return log("explorer: " + after + "; the desk is as it was");
    // What still slides is given the time a target has to come to rest; a
    // desk that stays changed for longer has lost what it offered.
    if (!since) since = engineNow();
    if (engineNow() - *since < SETTLE_LIMIT_SECONDS + tweenSeconds(SETTLE_LIMIT_TWEEN_SECONDS)) {
        m_steps.pushPause(0.05);
        return m_steps.pushCall([this, after, since] { checkDeskAsBefore(after, since); });
    }
    std::string list;
    for (const auto& name : missing) list += " " + name;
    m_player.dump("explorer after " + after, now);
    m_player.shotOnce(Player::weekLabel() + "-explore-lock");
    m_player.fail("after " + after + " the desk no longer offers" + list);
}

void Explorer::turnHandbookPages(const Target& book) {
    // The corners of the page turn it: next at the top right, back at the top
    // left (20 by 17 design pixels each).
    const auto handbook = openHandbook();
    if (!handbook) return m_player.fail("the open handbook has no pages to turn");
    // The page's edges as the search found them (within a search step).
    const double ratio = windowWidth() / 480.0;
    const int nextX = static_cast<int>(book.right - 10 * ratio), backX = static_cast<int>(book.left + 10 * ratio);
    const int y = static_cast<int>(book.top + 8 * ratio);
    const auto turn = [this, handbook, y](int x, int to, const char* which) {
        m_steps.pushClick(x, y);
        m_steps.pushWait(0.6);
        m_steps.pushCall([this, handbook, to, which] {
            if (handbook->currentPage() != to)
                return m_player.fail(std::string("the handbook's ") + which + " corner leaves it on page " +
                                     std::to_string(handbook->currentPage() + 1) + ", not " + std::to_string(to + 1));
            m_player.shotOnce(Player::weekLabel() + "-explore-handbook-page-" + std::to_string(to + 1));
        });
    };
    const int pages = 3;
    for (int p = 1; p < pages; ++p) turn(nextX, p, "next-page");
    for (int p = pages - 2; p >= 0; --p) turn(backX, p, "previous-page");
}

}  // namespace game::autoplay
