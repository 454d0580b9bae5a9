#pragma once
// All the scripted player reads of the game, in the game's own types (the
// text check, LayoutCheck.h, reads the drawn texts for itself): the mouse
// router's targets as they lie in the window, the scene's entities by name,
// the open article, the stories folder, the letters, the handbook and the
// layout paper, who of the staff can take a story and who holds which, the
// week, its articles and the run's scores, and how long the current screen
// still ignores a press. Every read here is a getter or a query that changes
// nothing. None reads a member by its name as a string, so a renamed member
// breaks the compile instead of blinding the player; the one record read by
// key is the layout paper's, which the game keeps as a record.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/ArticleData.h"
#include "prism/Vector.h"

namespace zoro {
class Entity;
class Sprite;
class States;
}  // namespace zoro

namespace game::components {
class Handbook;
class LayoutPaper;
}  // namespace game::components
namespace game::components::desk {
class Article;
class ArticleDeskFolder;
}  // namespace game::components::desk

namespace game::autoplay {

// A target of the mouse router as found on screen: the window pixel nearest to
// the middle of the pixels where it is the topmost target.
struct Target {
    std::shared_ptr<zoro::Entity> entity;
    std::string name;
    int x = 0;
    int y = 0;
    int count = 0;
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;
};

using Targets = std::vector<Target>;

// The targets of the mouse router the window shows, in the order of the
// first pixel found of each (top row first), as the router weighs them.
Targets findTargets();

inline const Target* find(const Targets& targets, const std::string& name) {
    for (const auto& t : targets)
        if (t.name == name) return &t;
    return nullptr;
}

inline const Target* findPrefix(const Targets& targets, const std::string& prefix) {
    for (const auto& t : targets)
        if (t.name.rfind(prefix, 0) == 0) return &t;
    return nullptr;
}

// Picks one target of a search (null: none).
using Pick = std::function<const Target*(const Targets&)>;
inline Pick named(const std::string& name) {
    return [name](const Targets& targets) { return find(targets, name); };
}
inline Pick prefixed(const std::string& prefix) {
    return [prefix](const Targets& targets) { return findPrefix(targets, prefix); };
}

// The window's size in pixels (960x540 before there is a screen).
int windowWidth();
int windowHeight();

// The factor on the game's tween durations (KESTLUND_TWEEN_SCALE).
double tweenScale();

// The name of the screen the machine shows (empty: none).
std::string screenName(const std::shared_ptr<zoro::States>& machine);

// What is left of the current screen's press cooldown, in seconds (0 for a
// screen without one, or no screen).
double pressCooldown(const std::shared_ptr<zoro::States>& machine);

// The entity of that name in the current scene (null: none, or no scene).
std::shared_ptr<zoro::Entity> sceneEntity(const std::string& name);

// The paper that opens on the mat.
std::shared_ptr<components::desk::Article> openArticle();

// The entity of that name, or of that name made unique by the engine
// ("<name>.<id>"), the first of those in name order.
std::shared_ptr<zoro::Entity> sceneEntityNamed(const std::string& name);

// The names of the tutorial notes (not their pointers) that show now.
std::vector<std::string> shownTutorialNotes();

// Where an entity's own origin lies in the window.
std::optional<prism::Vector> worldPos(const std::shared_ptr<zoro::Entity>& entity);

// Whether the named scene entity is a visual that shows.
bool shown(const std::string& name);

// The journalists, as many as the desk has folders.
inline constexpr int JOURNALIST_COUNT = 4;

// Whether journalist `j` (0 to 3) works this week and can take a story.
bool available(int j);

// The journalists' names as the desk shows them, by index.
extern const char* const JOURNALIST_NAMES[JOURNALIST_COUNT];

// Whether journalist `j` refuses story `article` as it stands.
bool leansAway(int article, int j);

// The story journalist `j` holds (-1: none).
int heldArticle(int j);

// Text as read, whatever lines it was wrapped into.
std::string words(const std::string& text);

// The text of the named card's first text child (empty: none).
std::string cardText(const std::string& card);

// The middle of a sprite's picture in the window.
std::optional<std::pair<int, int>> middleOf(const std::shared_ptr<zoro::Sprite>& sprite);

// The name of the topmost target under the window pixel, or "nothing".
std::string nameUnder(int x, int y);

// The desk's stories folder and the layout paper (null: not on the desk).
std::shared_ptr<components::desk::ArticleDeskFolder> storiesFolder();
std::shared_ptr<components::LayoutPaper> layoutPaper();

// The story the mat shows open (-1: none), and whether the stories folder
// holds the card of `article`.
int openStory();
bool inStoriesFolder(int article);

// Empty when the card of `article` lies in the folder of `journalist` as a
// taken story does; else what is wrong.
std::string cardInFolder(int article, int journalist);

// The page count of the layout paper (0: no paper, or none laid out).
int layoutPageCount(const components::LayoutPaper& paper);

// The open handbook (null: none open).
std::shared_ptr<components::Handbook> openHandbook();

// The letters in the desk's bundle, by the names of their entities: the
// letters, and apart from them the notes.
struct DeskLetters {
    std::vector<std::string> letters;
    std::vector<std::string> notes;
};
DeskLetters deskLetters();

// Whether the entity hangs from the transform of the named scene entity.
bool hangsFrom(const std::shared_ptr<zoro::Entity>& entity, const std::string& parent);

// Where the name on the tab of journalist `j`'s folder lies in the window.
std::optional<prism::Vector> folderLabelAt(int j);

// Whether last week's sales sheet shows and stands in the window (on its
// bottom edge: once that edge is in).
bool salesSheetUp();

// Whether the current scene holds an entity of that name.
bool inScene(const std::string& name);

// Content line `k` of the open article (its text "content_<k>"): where its
// origin lies in the window and the scale it is drawn at (none: no such
// line, or no scale).
std::optional<prism::Vector> articleLineAt(int k);
std::optional<prism::Vector> articleLineScale(int k);

// The week (from 0), the weeks left and the run's scores.
int currentWeek();
int weeksLeft();
struct Scores {
    int rebel = 0;
    int loyalist = 0;
};
Scores scores();

// The week's articles, in the order the desk's cards number them; the index
// of one among them (-1: none).
const ArticleList& weekArticles();
int weekArticleIndex(const ArticleRef& article);

// The journalists who work this week and can take a story, by index; and the
// stories they hold, in their order.
std::vector<int> availableJournalists();
std::vector<int> heldArticles();

}  // namespace game::autoplay
