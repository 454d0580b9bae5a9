#pragma once
// What the desk's objects and prompts share: putting the whole desk to sleep
// or waking it, the frames of the desk atlas, and the buttons of a prompt.

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "base/Dynamic.h"

namespace prism {
class Color;
class Vector;
}  // namespace prism
namespace ui {
class SpriteButton;
}
namespace zoro {
class Entity;
class Sprite;
class Text;
class Visual;
}  // namespace zoro
namespace zoro::importers::texturepacker {
struct AtlasFrame;
}

namespace game {
struct TexturePackerBundle;
}

namespace game::components::desk {

// Fires the named event (no payload) on every entity of the default scene, in
// the scene's order, but on `except`. The entities are taken before the walk,
// so a listener that adds or removes entities does not upset it.
void fireOnEveryEntity(const std::string& name, const zoro::Entity* except = nullptr);

// The desk atlas, "desk".
std::shared_ptr<TexturePackerBundle> deskAtlas();
// The same with its page set to nearest filtering both ways, so that the
// folders' pixel art stays crisp when the window scales it.
std::shared_ptr<TexturePackerBundle> crispDeskAtlas();

// The resolution ratio, (1, 1) before the mapping is known.
prism::Vector resolutionRatio();
// The hover rule the desk's two folders share, asked every frame. A closed
// folder opens when the pointer, carrying nothing, an article card
// ("paper_<index>") or the open article ("article"), is on its corner area; while
// the mouse holds anything else it is left alone. Otherwise the folder closes
// when the pointer is off its open area; with `onlyActiveOpenArea` an
// inactive open area closes nothing.
enum class FolderHover { Stay, Enter, Leave };
FolderHover folderHover(bool isOpen, const std::shared_ptr<zoro::Sprite>& cornerArea,
                        const std::shared_ptr<zoro::Sprite>& openArea, bool onlyActiveOpenArea);

// The named sprite of the default scene told to show, then made active and
// visible; null (and nothing done) when there is none.
std::shared_ptr<zoro::Sprite> showObject(const std::string& name);

// Makes each visual that is there visible or not.
void setVisible(const std::shared_ptr<zoro::Visual>& visual, bool visible);
template <class... Parts>
void setAllVisible(bool visible, const Parts&... parts) {
    (setVisible(parts, visible), ...);
}

// The tints of a prompt's buttons.
const prism::Color& promptButtonNormal();
const prism::Color& promptButtonHover();

struct PromptButton {
    std::string name;
    std::string frame;
    double x = 0, y = 0;  // in the prompt's frame pixels
    bool centered = true;
    bool wholeOrigin = false;  // truncate the origin to whole pixels
};

// A button of the desk atlas one depth above the prompt, hanging from the
// prompt's transform, tinted on hover, running `onUp` on its release.
std::shared_ptr<ui::SpriteButton> promptButton(zoro::Sprite& prompt, const TexturePackerBundle& atlas,
                                               const PromptButton& spec, std::function<void()> onUp);

// A modal prompt opens: every entity of the scene sleeps, then its buttons
// wake. Closing wakes every entity (those asleep before the prompt included),
// then puts the buttons to sleep.
void openModal(std::initializer_list<std::shared_ptr<zoro::Entity>> buttons);
void closeModal(std::initializer_list<std::shared_ptr<zoro::Entity>> buttons);

// The options of a prompt that is a sprite of the desk atlas: that frame,
// centred on the window at depth 500, scaled by the resolution ratio.
base::Dynamic promptSpriteOptions(const std::string& name, const std::string& frame);

// Cuts the origin's x and y to whole pixels.
void truncateOrigin(zoro::Entity& entity);

// The journalist's name and ":", for the prompts' name labels; throws
// `missing` when the index names no journalist.
std::string journalistLabel(int journalistID, const std::string& missing);

// The name label of a prompt: "pagenumber" at 8 points, top-left at (14, 3),
// one depth above the prompt and hanging from it.
std::shared_ptr<zoro::Text> makeNameLabel(zoro::Sprite& prompt, const prism::Color& color);

// The card of the article on the laid-out paper's current page, whose page is
// then cleared: "paper_" followed by the page's article index (0 when the
// page names none). Null when there is no laid-out paper or no such card.
std::shared_ptr<zoro::Sprite> takeLayoutPageCard();

}  // namespace game::components::desk
