#include "autoplay/Player.h"

// The explorer's stories: each opened from the stories folder, its headline
// swapped both ways, dropped on a journalist's label, taken out of her
// folder onto the mat and laid in the stories folder again.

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

void Player::probeStory(int article, int journalist) {
    const std::string what = "story " + std::to_string(article);
    const std::string card = "paper_" + std::to_string(article);
    const auto mat = std::make_shared<Target>();
    const auto picked = std::make_shared<Target>();
    pushRest();
    pushWait(1.5);
    pushCall([this, article, what, mat] {
        m_before = scan();
        const Target* foundMat = find(m_before, "deskmat");
        const Target* folder = findPrefix(m_before, "folder_small");
        if (!foundMat || !folder) return fail("the explorer finds no mat or stories folder before opening " + what);
        if (!inStoriesFolder(article)) return fail("the stories folder does not hold " + what + " at the week's start");
        m_folderAt = std::make_pair(folder->x, folder->y);
        *mat = *foundMat;
        log("explorer: open " + what + " from the stories folder");
        pushMove(folder->x, folder->y);
    });
    pushSettledInto(named(card), picked, [this, what, card] {
        dump("explorer missing " + card, scan());
        fail("the open stories folder shows no card of " + what);
    });
    pushCall([this, picked, mat] {
        pushDrag(picked->x, picked->y, mat->x, mat->y);
        pushWait(0.8);
    });
    pushSettledInto(named("article"), std::make_shared<Target>(), what + " laid on the mat does not open");
    pushCall([this, article, what] {
        if (openStory() != article)
            return fail("the card of " + what + " laid on the mat opened story " + std::to_string(openStory()));
        // The paper's own slide is timed from here, once it has opened.
        whenArticleRests([this, article] {
            shotOnce(weekLabel() + "-explore-story-" + std::to_string(article));
            swapHeadline(article);
        });
    });
    pushCall([this, article, journalist] {
        if (journalist < 0) return returnStory(article, "the mat");
        dropOnLabel(article, journalist);
    });
}

void Player::swapHeadline(int article) {
    const auto& data = ArticleManager::getActiveArticleArray()[static_cast<std::size_t>(article)];
    const auto headlines = std::count_if(data->content.begin(), data->content.end(),
                                         [](const auto& line) { return line && line->type == "headline"; });
    if (headlines < 2) return;
    // The other headline, then the first again: the card shows each as chosen.
    for (int turn = 0; turn < 2; ++turn)
        pushCall([this, article, data] {
            const auto view = openArticle();
            const auto at = view ? middleOf(view->headlineStrip()) : std::nullopt;
            if (!at) return fail("the open story " + std::to_string(article) + " shows no headline to click");
            const std::string before = components::desk::ArticleDeskFolder::cardHeadline(*data);
            log("explorer: choose the other headline of story " + std::to_string(article));
            pushClick(at->first, at->second);
            pushWait(0.4);
            pushCall([this, article, data, before] {
                const std::string chosen = components::desk::ArticleDeskFolder::cardHeadline(*data);
                if (chosen == before)
                    return fail("a click on the headline of the open story " + std::to_string(article) + " keeps \"" +
                                before + "\"");
                const std::string card = words(cardText("paper_" + std::to_string(article)));
                if (card != words(chosen)) {
                    std::string why = "the card of story " + std::to_string(article);
                    why += " shows \"" + card + "\"";
                    why += " after the headline \"" + chosen + "\" was chosen";
                    return fail(why);
                }
                whenArticleRests(
                    [this, article] { shotOnce(weekLabel() + "-explore-headline-" + std::to_string(article)); });
            });
        });
}

void Player::dropOnLabel(int article, int journalist) {
    const Targets seen = scan();
    const Target* open = find(seen, "article");
    if (!open) return fail("story " + std::to_string(article) + " lies open, yet the mat offers it to no drag");
    const bool refuses = leansAway(article, journalist);
    const std::string folderName = "employee_folder_front_" + std::to_string(journalist);
    log("explorer: drop story " + std::to_string(article) + " on " + JOURNALIST_NAMES[journalist] + "'s label" +
        (refuses ? " (she leans away from it)" : ""));
    const int w = width(), h = height();
    pushPress(open->x, open->y);
    pushGlide(open->x, open->y, w - 24, h - 40, 16);
    pushSettled(
        named(folderName), SETTLE_LIMIT_TWEEN_SECONDS,
        [this, article, journalist, refuses, folderName](const Target& folder) {
            // The label: the name on the folder's tab.
            int x = folder.x, y = folder.top + 10;
            if (const auto entity = sceneEntity(folderName))
                for (const auto& child : entity->children)
                    if (child->get_name().rfind("name_label", 0) == 0)
                        if (const auto at = worldPos(child)) x = static_cast<int>(at->x), y = static_cast<int>(at->y);
            // Up the right edge, then along the tab to the name.
            pushGlide(m_cursorX, m_cursorY, width() - 24, y, 8);
            pushGlide(width() - 24, y, x, y, 6);
            pushWait(0.6);
            auto under = std::make_shared<std::string>();
            pushCall([under, x, y] { *under = nameUnder(x, y); });
            pushRelease();
            pushWait(0.8);
            pushCall([this, article, journalist, refuses, under] {
                // Once let go, as the strategies' shot of the open folders.
                shotOnce(weekLabel() + "-explore-staff-folders");
                checkLabelDrop(article, journalist, refuses, *under);
            });
        },
        [this, article, journalist] {
            pushRelease();
            fail("story " + std::to_string(article) + " carried to STAFF opens no folder of " +
                 JOURNALIST_NAMES[journalist]);
        });
}

void Player::checkLabelDrop(int article, int journalist, bool refuses, const std::string& underPointer) {
    const std::string story = "story " + std::to_string(article);
    const std::string label = std::string(JOURNALIST_NAMES[journalist]) + "'s label";
    for (int k = 0; k < JournalistManager::JOURNALIST_COUNT; ++k)
        if (k != journalist && heldArticle(k) == article) {
            std::string why = story;
            for (const std::string& part :
                 {std::string(" dropped on "), label, std::string(" went to "), std::string(JOURNALIST_NAMES[k]),
                  std::string(" (under the pointer: "), underPointer, std::string(")")})
                why += part;
            return fail(why);
        }
    if (shown("no_content_prompt")) {
        log("explorer: " + story + " has no content to hand out");
        return returnStory(article, label);
    }
    if (refuses != shown("refuse_prompt"))
        return fail(story + " dropped on " + label +
                    (refuses ? " is not refused, though she leans away from it"
                             : " is refused, though she does not lean away from it") +
                    " (under the pointer: " + underPointer + ")");
    if (refuses) {
        // Given in to and forced in turn over the run, the first given in to:
        // both answers are met.
        const bool force = m_gaveIn > m_forced;
        const Targets seen = scan();
        const Target* button = findPrefix(seen, force ? "force_btn" : "give_in_btn");
        if (!button) return fail("the refusal of " + story + " offers no " + (force ? "Force" : "Give in"));
        shotOnce(weekLabel() + "-explore-refusal-" + std::to_string(article));
        log(std::string("explorer: ") + (force ? "force " : "give in on ") + story);
        pushClick(button->x, button->y);
        pushWait(0.8);
        return pushCall([this, article, journalist, force, story] {
            if (shown("refuse_prompt")) return fail(story + "'s refusal stays after its answer");
            const std::string name = JOURNALIST_NAMES[journalist];
            if (force) {
                // Forced, she holds it as if she had taken it.
                if (heldArticle(journalist) != article) return fail(story + " forced on " + name + " is not hers");
                if (const std::string fault = cardInFolder(article, journalist); !fault.empty())
                    return fail(story + " forced on " + name + ": " + fault);
                ++m_forced;
                return takeBackFromFolder(article, journalist);
            }
            if (heldArticle(journalist) != -1)
                return fail("given in on " + story + ", " + name + " holds story " +
                            std::to_string(heldArticle(journalist)));
            if (!inStoriesFolder(article))
                return fail("given in on " + story + ", the story is not back in the stories folder");
            ++m_gaveIn;
            returnStory(article, "the refusal");
        });
    }
    if (heldArticle(journalist) != article)
        return fail(story + " dropped on " + label + " is not taken (under the pointer: " + underPointer + ")");
    takeBackFromFolder(article, journalist);
}

std::string Player::cardInFolder(int article, int journalist) const {
    const auto card = std::dynamic_pointer_cast<zoro::Sprite>(sceneEntity("paper_" + std::to_string(article)));
    const auto front =
        std::dynamic_pointer_cast<zoro::Sprite>(sceneEntity("employee_folder_front_" + std::to_string(journalist)));
    if (!card || !front) return "the desk has no card or no folder for it";
    if (!card->get_transform() || card->get_transform()->get_parent() != front->get_transform())
        return "its card does not lie in her folder";
    if (!card->get_visible() || !card->get_active()) return "its card in her folder is hidden";
    if (card->get_depth() >= front->get_depth()) return "its card lies in front of her folder, not in it";
    return {};
}

void Player::takeBackFromFolder(int article, int journalist) {
    // Out of her folder onto the mat: the journalist holds it no more, and
    // the story lies open again.
    const std::string story = "story " + std::to_string(article);
    const std::string name = JOURNALIST_NAMES[journalist];
    const Target* mat = find(m_before, "deskmat");
    if (!mat) return fail("the explorer lost the mat");
    const int matX = mat->x, matY = mat->y;
    const auto held = std::make_shared<Target>();
    pushGlide(m_cursorX, m_cursorY, width() - 24, height() - 40, 6);
    pushSettledInto(named("paper_" + std::to_string(article)), held,
                    "the folder of " + name + " shows no card of " + story + " it holds");
    pushCall([this, story, name, held, matX, matY] {
        log("explorer: take " + story + " out of " + name + "'s folder onto the mat");
        pushDrag(held->x, held->y, matX, matY);
        pushWait(0.8);
    });
    pushSettledInto(named("article"), std::make_shared<Target>(),
                    story + " taken out of a folder onto the mat does not open");
    pushCall([this, article, journalist, story, name] {
        if (heldArticle(journalist) == article)
            return fail(story + " taken out of " + name + "'s folder is still hers");
        if (openStory() != article)
            return fail(story + " taken out of a folder opens story " + std::to_string(openStory()));
        returnStory(article, name + "'s folder");
    });
}

void Player::returnStory(int article, const std::string& from) {
    const std::string story = "story " + std::to_string(article);
    pushCall([this, article, story, from] {
        if (inStoriesFolder(article) && openStory() < 0) {
            pushRest();
            pushWait(1.5);
            return pushCall([this, story] { checkDeskRestored(story, Way::folder); });
        }
        const Targets seen = scan();
        const Target* open = find(seen, "article");
        if (!open || !m_folderAt) return fail(story + " from " + from + " is neither open nor in the stories folder");
        log("explorer: lay " + story + " in the stories folder");
        // Carried there, the folder rises and fans out under the pointer; the
        // story is let go once it is open, as a player's hand would.
        pushPress(open->x, open->y);
        pushGlide(open->x, open->y, m_folderAt->first, m_folderAt->second);
        pushWait(0.8);
        pushRelease();
        pushRest();
        pushWait(1.5);
        pushCall([this, article, story] {
            if (!inStoriesFolder(article) || openStory() >= 0)
                return fail(story + " laid on the stories folder does not go into it");
            checkDeskRestored(story, Way::folder);
        });
    });
}

}  // namespace game::autoplay
