/*
 * Takes one story on a round trip over the desk and checks that it ends where it began. probeStory
 * opens it on the mat and swaps its headline; then either returnStory follows at once, or
 * dropOnLabel carries it to a journalist and checkLabelDrop sorts out what happened, by way of
 * takeBackFromFolder when she holds it. The stages share m_before, the scan taken before the story
 * is opened, and m_folderAt, the folder's place, so probeStory has to run first. Stages are pushed
 * from inside running calls, and the chain needs those steps to run ahead of ones already queued.
 */
#include "autoplay/Explorer.h"

// The explorer's stories: each opened from the stories folder, its headline
// swapped both ways, dropped on a journalist's label, taken out of her
// folder onto the mat and laid in the stories folder again.

#include <algorithm>
#include <memory>

#include "autoplay/Player.h"
#include "autoplay/Run.h"
#include "autoplay/Steps.h"
#include "game/components/desk/Article.h"
#include "game/components/desk/ArticleDeskFolder.h"

namespace game::autoplay {

// Fixes the deadline once. The overload below passes the same until through its repeats, so
// waiting for a sliding paper has an end.
void Explorer::whenArticleRests(std::function<void()> then) {
    whenArticleRests(std::move(then), engineNow() + SETTLE_LIMIT_SECONDS);
}

void Explorer::whenArticleRests(std::function<void()> then, double until) {
    m_steps.pushPause(0);
    m_steps.pushCall([this, then = std::move(then), until]() mutable {
        const auto view = openArticle();
        // Still sliding: queue another look and hand the callback on. No open paper, a paper at
        // rest or a passed deadline all lead on to then, so it runs even if the slide has not
        // stopped in time.
        if (view && view->sliding() && engineNow() < until) return whenArticleRests(std::move(then), until);
        then();
    });
}

// A negative journalist means no one is to be offered the story; it goes from the mat straight
// back to the folder. The shared Targets carry places found by one step to later ones.
void Explorer::probeStory(int article, int journalist) {
    const std::string what = "story " + std::to_string(article);
    const std::string card = "paper_" + std::to_string(article);
    const auto mat = std::make_shared<Target>();
    const auto picked = std::make_shared<Target>();
    pushRest();
    m_steps.pushWait(1.5);
    m_steps.pushCall([this, article, what, mat] {
        // Both pointers found below point into m_before, which must not be replaced while they are
        // in use. takeBackFromFolder looks the mat up in this same scan later.
        m_before = m_player.scan();
        const Target* foundMat = find(m_before, "deskmat");
        const Target* folder = findPrefix(m_before, "folder_small");
        if (!foundMat || !folder)
            return m_player.fail("the explorer finds no mat or stories folder before opening " + what);
        if (!inStoriesFolder(article))
            return m_player.fail("the stories folder does not hold " + what + " at the week's start");
        m_folderAt = std::make_pair(folder->x, folder->y);
        *mat = *foundMat;
        log("explorer: open " + what + " from the stories folder");
        m_steps.pushMove(folder->x, folder->y);
    });
    m_steps.pushSettledInto(named(card), picked, [this, what, card] {
        m_player.dump("explorer missing " + card, m_player.scan());
        m_player.fail("the open stories folder shows no card of " + what);
    });
    // The drag is pushed from inside a call because picked and mat are filled only while the steps
    // run; read at queue time they would still be empty.
    m_steps.pushCall([this, picked, mat] {
        m_steps.pushDrag(picked->x, picked->y, mat->x, mat->y);
        m_steps.pushWait(0.8);
    });
    m_steps.pushSettledInto(named("article"), std::make_shared<Target>(), what + " laid on the mat does not open");
    m_steps.pushCall([this, article, what] {
        if (openStory() != article)
            return m_player.fail("the card of " + what + " laid on the mat opened story " +
                                 std::to_string(openStory()));
        // The paper's own slide is timed from here, once it has opened.
        whenArticleRests([this, article] {
            m_player.shotOnce(Player::weekLabel() + "-explore-story-" + std::to_string(article));
            swapHeadline(article);
        });
    });
    // Queued behind the wait for the slide and the headline clicks, so the story is not lifted
    // while those still go on.
    m_steps.pushCall([this, article, journalist] {
        if (journalist < 0) return returnStory(article, "the mat");
        dropOnLabel(article, journalist);
    });
}

void Explorer::swapHeadline(int article) {
    // The lambdas below copy data rather than refer to it, so they do not depend on this reference
    // into the week's list staying good.
    const auto& data = weekArticles()[static_cast<std::size_t>(article)];
    const auto headlines = std::count_if(data->content.begin(), data->content.end(),
                                         [](const auto& line) { return line && line->type == "headline"; });
    if (headlines < 2) return;
    // The other headline, then the first again: the card shows each as chosen.
    for (int turn = 0; turn < 2; ++turn)
        m_steps.pushCall([this, article, data] {
            const auto view = openArticle();
            const auto at = view ? middleOf(view->headlineStrip()) : std::nullopt;
            if (!at) return m_player.fail("the open story " + std::to_string(article) + " shows no headline to click");
            const std::string before = components::desk::ArticleDeskFolder::cardHeadline(*data);
            log("explorer: choose the other headline of story " + std::to_string(article));
            m_steps.pushClick(at->first, at->second);
            m_steps.pushWait(0.4);
            m_steps.pushCall([this, article, data, before] {
                const std::string chosen = components::desk::ArticleDeskFolder::cardHeadline(*data);
                if (chosen == before)
                    return m_player.fail("a click on the headline of the open story " + std::to_string(article) +
                                         " keeps \"" + before + "\"");
                // Both sides go through words because the card may wrap its text: a headline
                // broken over two lines on the card still equals the same headline on one line.
                const std::string card = words(cardText("paper_" + std::to_string(article)));
                if (card != words(chosen)) {
                    std::string why = "the card of story " + std::to_string(article);
                    why += " shows \"" + card + "\"";
                    why += " after the headline \"" + chosen + "\" was chosen";
                    return m_player.fail(why);
                }
                whenArticleRests([this, article] {
                    m_player.shotOnce(Player::weekLabel() + "-explore-headline-" + std::to_string(article));
                });
            });
        });
}

void Explorer::dropOnLabel(int article, int journalist) {
    const Targets seen = m_player.scan();
    const Target* open = find(seen, "article");
    if (!open)
        return m_player.fail("story " + std::to_string(article) + " lies open, yet the mat offers it to no drag");
    const bool refuses = leansAway(article, journalist);
    const std::string folderName = "employee_folder_front_" + std::to_string(journalist);
    log("explorer: drop story " + std::to_string(article) + " on " + JOURNALIST_NAMES[journalist] + "'s label" +
        (refuses ? " (she leans away from it)" : ""));
    const int w = windowWidth(), h = windowHeight();
    // The button goes down here and stays down until one of the two outcomes below releases it; a
    // path without pushRelease would leave the story in hand. In a 960 by 540 window the glide
    // ends at 936, 500.
    m_steps.pushPress(open->x, open->y);
    m_steps.pushGlide(open->x, open->y, w - 24, h - 40, 16);
    m_steps.pushSettled(
        named(folderName), SETTLE_LIMIT_TWEEN_SECONDS,
        [this, article, journalist, refuses](const Target& folder) {
            // The label: the name on the folder's tab.
            int x = folder.x, y = folder.top + 10;
            // Without a name label in the scene the drop falls back to ten pixels below the
            // folder's top sampled row.
            if (const auto at = folderLabelAt(journalist)) x = static_cast<int>(at->x), y = static_cast<int>(at->y);
            // Up the right edge, then along the tab to the name.
            m_steps.pushGlide(m_steps.cursorX(), m_steps.cursorY(), windowWidth() - 24, y, 8);
            m_steps.pushGlide(windowWidth() - 24, y, x, y, 6);
            m_steps.pushWait(0.6);
            auto under = std::make_shared<std::string>();
            // Noted while the button is still down, since the release can change what lies under
            // the pointer. It serves the failure messages only.
            m_steps.pushCall([under, x, y] { *under = nameUnder(x, y); });
            m_steps.pushRelease();
            m_steps.pushWait(0.8);
            m_steps.pushCall([this, article, journalist, refuses, under] {
                // Once let go, as the strategies' shot of the open folders.
                m_player.shotOnce(Player::weekLabel() + "-explore-staff-folders");
                checkLabelDrop(article, journalist, refuses, *under);
            });
        },
        [this, article, journalist] {
            m_steps.pushRelease();
            m_player.fail("story " + std::to_string(article) + " carried to STAFF opens no folder of " +
                          JOURNALIST_NAMES[journalist]);
        });
}

// The order matters: a story that went to the wrong journalist is reported first, then one without
// content is sent back, and only then is the refusal compared with the one expected. Tested
// earlier, the missing refusal prompt of a story without content would look like a fault.
void Explorer::checkLabelDrop(int article, int journalist, bool refuses, const std::string& underPointer) {
    const std::string story = "story " + std::to_string(article);
    const std::string label = std::string(JOURNALIST_NAMES[journalist]) + "'s label";
    for (int k = 0; k < JOURNALIST_COUNT; ++k)
        if (k != journalist && heldArticle(k) == article) {
            std::string why = story;
            for (const std::string& part :
                 {std::string(" dropped on "), label, std::string(" went to "), std::string(JOURNALIST_NAMES[k]),
                  std::string(" (under the pointer: "), underPointer, std::string(")")})
                why += part;
            return m_player.fail(why);
        }
    if (shown("no_content_prompt")) {
        log("explorer: " + story + " has no content to hand out");
        return returnStory(article, label);
    }
    // Fails both ways: a refusal expected but not shown, and one shown but not expected. Past this
    // line refuses also tells whether the prompt is up.
    if (refuses != shown("refuse_prompt"))
        return m_player.fail(story + " dropped on " + label +
                             (refuses ? " is not refused, though she leans away from it"
                                      : " is refused, though she does not lean away from it") +
                             " (under the pointer: " + underPointer + ")");
    // With m_gaveIn and m_forced at 0 and 0 she is given in to, at 1 and 0 forced, at 1 and 1
    // given in to again. Each counter rises only after its answer has been checked.
    if (refuses) {
        // Given in to and forced in turn over the run, the first given in to:
        // both answers are met.
        const bool force = m_gaveIn > m_forced;
        const Targets seen = m_player.scan();
        const Target* button = findPrefix(seen, force ? "force_btn" : "give_in_btn");
        if (!button) return m_player.fail("the refusal of " + story + " offers no " + (force ? "Force" : "Give in"));
        m_player.shotOnce(Player::weekLabel() + "-explore-refusal-" + std::to_string(article));
        log(std::string("explorer: ") + (force ? "force " : "give in on ") + story);
        m_steps.pushClick(button->x, button->y);
        m_steps.pushWait(0.8);
        return m_steps.pushCall([this, article, journalist, force, story] {
            if (shown("refuse_prompt")) return m_player.fail(story + "'s refusal stays after its answer");
            const std::string name = JOURNALIST_NAMES[journalist];
            if (force) {
                // Forced, she holds it as if she had taken it.
                if (heldArticle(journalist) != article)
                    return m_player.fail(story + " forced on " + name + " is not hers");
                if (const std::string fault = cardInFolder(article, journalist); !fault.empty())
                    return m_player.fail(story + " forced on " + name + ": " + fault);
                ++m_forced;
                return takeBackFromFolder(article, journalist);
            }
            if (heldArticle(journalist) != -1)
                return m_player.fail("given in on " + story + ", " + name + " holds story " +
                                     std::to_string(heldArticle(journalist)));
            if (!inStoriesFolder(article))
                return m_player.fail("given in on " + story + ", the story is not back in the stories folder");
            ++m_gaveIn;
            returnStory(article, "the refusal");
        });
    }
    if (heldArticle(journalist) != article)
        return m_player.fail(story + " dropped on " + label + " is not taken (under the pointer: " + underPointer +
                             ")");
    takeBackFromFolder(article, journalist);
}

void Explorer::takeBackFromFolder(int article, int journalist) {
    // Out of her folder onto the mat: the journalist holds it no more, and
    // the story lies open again.
    const std::string story = "story " + std::to_string(article);
    const std::string name = JOURNALIST_NAMES[journalist];
    // The mat comes from the scan made before the story was opened. Its coordinates are copied as
    // plain numbers, since the steps below run after this pointer may have gone stale.
    const Target* mat = find(m_before, "deskmat");
    if (!mat) return m_player.fail("the explorer lost the mat");
    const int matX = mat->x, matY = mat->y;
    const auto held = std::make_shared<Target>();
    // The same point near the right edge that dropOnLabel passes before it looks for her folder;
    // the card is looked for from there.
    m_steps.pushGlide(m_steps.cursorX(), m_steps.cursorY(), windowWidth() - 24, windowHeight() - 40, 6);
    m_steps.pushSettledInto(named("paper_" + std::to_string(article)), held,
                            "the folder of " + name + " shows no card of " + story + " it holds");
    m_steps.pushCall([this, story, name, held, matX, matY] {
        log("explorer: take " + story + " out of " + name + "'s folder onto the mat");
        m_steps.pushDrag(held->x, held->y, matX, matY);
        m_steps.pushWait(0.8);
    });
    m_steps.pushSettledInto(named("article"), std::make_shared<Target>(),
                            story + " taken out of a folder onto the mat does not open");
    m_steps.pushCall([this, article, journalist, story, name] {
        // Two things can go wrong apart from each other: the story may open while she is still
        // recorded as holding it, or another story may open in its place.
        if (heldArticle(journalist) == article)
            return m_player.fail(story + " taken out of " + name + "'s folder is still hers");
        if (openStory() != article)
            return m_player.fail(story + " taken out of a folder opens story " + std::to_string(openStory()));
        returnStory(article, name + "'s folder");
    });
}

// Handles two starts: a story already back in the folder, as after giving in, needs only the final
// check, while an open one is carried there first. The test sits in a pushed call so that it sees
// the desk once earlier steps are done.
void Explorer::returnStory(int article, const std::string& from) {
    const std::string story = "story " + std::to_string(article);
    m_steps.pushCall([this, article, story, from] {
        if (inStoriesFolder(article) && openStory() < 0) {
            pushRest();
            m_steps.pushWait(1.5);
            return m_steps.pushCall([this, story] { checkDeskRestored(story, Way::folder); });
        }
        const Targets seen = m_player.scan();
        const Target* open = find(seen, "article");
        if (!open || !m_folderAt)
            return m_player.fail(story + " from " + from + " is neither open nor in the stories folder");
        log("explorer: lay " + story + " in the stories folder");
        // Carried there, the folder rises and fans out under the pointer; the
        // story is let go once it is open, as a player's hand would.
        m_steps.pushPress(open->x, open->y);
        m_steps.pushGlide(open->x, open->y, m_folderAt->first, m_folderAt->second);
        m_steps.pushWait(0.8);
        m_steps.pushRelease();
        pushRest();
        m_steps.pushWait(1.5);
        m_steps.pushCall([this, article, story] {
            // Being listed in the folder is not enough; the paper on the mat must have closed as
            // well.
            if (!inStoriesFolder(article) || openStory() >= 0)
                return m_player.fail(story + " laid on the stories folder does not go into it");
            checkDeskRestored(story, Way::folder);
        });
    });
}

}  // namespace game::autoplay
