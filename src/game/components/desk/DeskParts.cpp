/*
 * Gathers the free functions that the desk's folders and modal prompts share, so that they wake,
 * hide, tint and place things alike. They keep no state of their own beyond two constant tints;
 * what they change lives in the scene, in the atlas texture and in the laid-out paper. A prompt is
 * built from promptSpriteOptions first, since promptButton and makeNameLabel hang from the
 * finished sprite and take their depth from it. Opening and closing then go through openModal and
 * closeModal, which rest on fireOnEveryEntity. folderHover only gives a verdict, and its caller
 * does the opening or closing.
 */
#include "game/components/desk/DeskParts.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "base/Numbers.h"
#include "game/JournalistManager.h"
#include "game/MouseEventHandler.h"
#include "game/ParcelManager.h"
#include "game/components/DeskEvents.h"
#include "game/components/DeskPieces.h"
#include "game/components/DropTarget.h"
#include "game/personality/Journalist.h"
#include "game/utility/Resolution.h"
#include "prism/BitmapFont.h"
#include "prism/Color.h"
#include "prism/Rectangle.h"
#include "prism/Texture.h"
#include "prism/Transform.h"
#include "prism/Vector.h"
#include "prism/geometry/TextGeometry.h"
#include "ui/SpriteButton.h"
#include "zoro/Entity.h"
#include "zoro/Scene.h"
#include "zoro/Screen.h"
#include "zoro/Sprite.h"
#include "zoro/Text.h"
#include "zoro/Zoro.h"
#include "zoro/importers/texturepacker/TexturePackerData.h"

namespace game::components::desk {

void fireOnEveryEntity(const std::string& name, const zoro::Entity* except) {
    const auto scene = zoro::Zoro::scene;
    if (!scene) return;
    // The copies are owning pointers, so an entity that a listener removes halfway stays alive
    // until the walk ends and still gets the event. One added meanwhile does not get it.
    std::vector<std::shared_ptr<zoro::Entity>> everyone;
    everyone.reserve(scene->entities.size());
    for (const auto& [key, entity] : scene->entities) everyone.push_back(entity);
    for (const auto& entity : everyone)
        if (entity.get() != except) fireOn(entity, name);
}

std::shared_ptr<TexturePackerBundle> deskAtlas() { return ParcelManager::findTexturePackerBundle("desk"); }

std::shared_ptr<TexturePackerBundle> crispDeskAtlas() {
    auto bundle = deskAtlas();
    // The filter is set on the bundle's own texture object, so everything that draws from that
    // same object turns crisp too, not just the caller.
    bundle->texture->set_filter_min(ParcelManager::NEAREST);
    bundle->texture->set_filter_mag(ParcelManager::NEAREST);
    return bundle;
}

prism::Vector resolutionRatio() {
    const auto r = utility::Resolution::get_ratio();
    return r ? *r : prism::Vector(1, 1);
}

namespace {

// The pointer's position: the screen cursor's own vector; null without a
// screen or a cursor.
std::shared_ptr<prism::Vector> pointerPos() {
    const auto screen = zoro::Zoro::screen();
    return screen && screen->cursor ? screen->cursor->get_pos() : nullptr;
}

// A missing area or pointer counts as outside. In folderHover this means that without a pointer a
// closed folder never opens.
bool pointIn(const std::shared_ptr<zoro::Sprite>& area, const std::shared_ptr<prism::Vector>& point) {
    return area && point && area->point_inside(*point);
}

}  // namespace

FolderHover folderHover(bool isOpen, const std::shared_ptr<zoro::Sprite>& cornerArea,
                        const std::shared_ptr<zoro::Sprite>& openArea, bool onlyActiveOpenArea) {
    const auto pointer = pointerPos();
    if (!isOpen) {
        // What the mouse holds matters only while the folder is closed; an open one is judged by
        // the pointer's place alone.
        const auto& package = MouseEventHandler::Instance().dragDropPackage();
        if (const auto held = package ? package->from : nullptr) {
            const std::string& name = held->get_name();
            // Asked every frame while something is carried: compared in place.
            if (name.compare(0, name.find('_'), "paper") != 0 && name != "article") return FolderHover::Stay;
        }
        if (pointIn(cornerArea, pointer)) return FolderHover::Enter;
    }
    // A closed folder whose corner was missed gets here as well, so Leave can come back for a
    // folder that is already shut. A caller that makes its open area inactive on Leave and passes
    // `onlyActiveOpenArea` hears it once, not every frame.
    if (onlyActiveOpenArea && !(openArea && openArea->get_active())) return FolderHover::Stay;
    return pointIn(openArea, pointer) ? FolderHover::Stay : FolderHover::Leave;
}

std::shared_ptr<zoro::Sprite> showObject(const std::string& name) {
    const auto sprite = std::dynamic_pointer_cast<zoro::Sprite>(sceneEntity(name));
    if (!sprite) return nullptr;
    // The event goes out before the flags are set, so a listener to "show" may still find the
    // sprite inactive or hidden.
    fireOn(sprite, "show");
    sprite->set_active(true);
    sprite->set_visible(true);
    return sprite;
}

void setVisible(const std::shared_ptr<zoro::Visual>& visual, bool visible) {
    if (visual) visual->set_visible(visible);
}

const prism::Color& promptButtonNormal() {
    // Channels run from 0 to 1, so 66 of 255 becomes about 0.26. The one static object is shared
    // by reference, and promptButton gives each sprite a copy of its own.
    static const prism::Color color(66.0 / 255, 63.0 / 255, 51.0 / 255, 1);
    return color;
}

const prism::Color& promptButtonHover() {
    static const prism::Color color(0, 0, 0, 1);
    return color;
}

std::shared_ptr<ui::SpriteButton> promptButton(zoro::Sprite& prompt, const TexturePackerBundle& atlas,
                                               const PromptButton& spec, std::function<void()> onUp) {
    const auto& frame = *requireFrame(atlas.packData, spec.frame, "promptButton");
    auto button = zoro::Entity::create<ui::SpriteButton>(base::Dynamic::map({
        {"name", spec.name},
        {"name_unique", true},
        {"texture", base::Dynamic(atlas.texture)},
        {"pos", base::Dynamic(std::make_shared<prism::Vector>(spec.x, spec.y))},
        {"uv", base::Dynamic(std::make_shared<prism::Rectangle>(frame.uv))},
        {"size", base::Dynamic(std::make_shared<prism::Vector>(frame.size.x, frame.size.y))},
        {"centered", spec.centered},
        {"color", base::Dynamic(std::make_shared<prism::Color>(promptButtonNormal()))},
        {"depth", prompt.get_depth() + 1},
    }));
    // From here on the position counts from the prompt, so the button moves and scales with it.
    button->get_transform()->set_parent(prompt.get_transform());
    if (spec.wholeOrigin) truncateOrigin(*button);
    button->set_onEnter([](ui::SpriteButton& b) { b.set_color(std::make_shared<prism::Color>(promptButtonHover())); });
    button->set_onExit([](ui::SpriteButton& b) { b.set_color(std::make_shared<prism::Color>(promptButtonNormal())); });
    button->set_onUp([onUp = std::move(onUp)](ui::SpriteButton&) {
        // Calling an empty std::function throws, so a button given no action has to be caught
        // here.
        if (onUp) onUp();
    });
    return button;
}

std::string journalistLabel(int journalistID, const std::string& missing) {
    const auto journalist = JournalistManager::Get(journalistID);
    if (!journalist) throw std::runtime_error(missing);
    return journalist->get_name() + ":";
}

std::shared_ptr<zoro::Text> makeNameLabel(zoro::Sprite& prompt, const prism::Color& color) {
    // The text starts out the same whichever journalist the prompt is about; a caller that wants
    // another name must set it, for which journalistLabel makes the string.
    auto label = zoro::Entity::create<zoro::Text>(base::Dynamic::map({
        {"name", "journalist_name_lbl"},
        {"name_unique", true},
        {"color", base::Dynamic(std::make_shared<prism::Color>(color))},
        {"text", "Olric:"},
        {"align", prism::geometry::TextAlignment::left},
        {"align_vertical", prism::geometry::TextAlignment::top},
        {"point_size", 8},
        {"depth", prompt.get_depth() + 1},
        {"font", base::Dynamic(ParcelManager::findFont("pagenumber"))},
        {"pos", base::Dynamic(std::make_shared<prism::Vector>(14, 3))},
    }));
    label->get_transform()->set_parent(prompt.get_transform());
    return label;
}

std::shared_ptr<zoro::Sprite> takeLayoutPageCard() {
    // The page is taken before the card is looked up, so a null result does not mean that the page
    // was left as it was.
    const auto index = LaidOutPaper::takePickedUpPage();
    if (!index) return nullptr;
    return std::dynamic_pointer_cast<zoro::Sprite>(sceneEntity("paper_" + std::to_string(*index)));
}

void openModal(std::initializer_list<std::shared_ptr<zoro::Entity>> buttons) {
    // The order matters: the buttons are scene entities too and get "inactivate" with the rest, so
    // waking them first would leave the prompt without an answer.
    fireOnEveryEntity("inactivate");
    for (const auto& button : buttons) fireOn(button, "activate");
}

void closeModal(std::initializer_list<std::shared_ptr<zoro::Entity>> buttons) {
    // The reverse of openModal, again with the buttons last, or the general waking would leave
    // them live after the prompt has closed.
    fireOnEveryEntity("activate");
    for (const auto& button : buttons) fireOn(button, "inactivate");
}

base::Dynamic promptSpriteOptions(const std::string& name, const std::string& frameName) {
    const auto atlas = deskAtlas();
    const auto& frame = *requireFrame(atlas->packData, frameName, "promptSpriteOptions");
    const auto ratio = utility::Resolution::get_ratio();
    const auto screen = zoro::Zoro::screen();
    // Whole numbers keep the prompt off half pixels: a window 1281 wide gives x 640. Without a
    // screen the prompt lands at (0, 0).
    const int x = screen ? base::to_int(screen->width) / 2 : 0;
    const int y = screen ? base::to_int(screen->height) / 2 : 0;
    return base::Dynamic::map({
        {"name", name},
        {"texture", base::Dynamic(atlas->texture)},
        {"uv", base::Dynamic(std::make_shared<prism::Rectangle>(frame.uv))},
        {"size", base::Dynamic(std::make_shared<prism::Vector>(frame.size.x, frame.size.y))},
        {"centered", true},
        {"depth", 500},
        {"scale", base::Dynamic(std::make_shared<prism::Vector>(ratio ? ratio->x : 1, ratio ? ratio->y : 1))},
        {"pos", base::Dynamic(std::make_shared<prism::Vector>(x, y))},
    });
}

void truncateOrigin(zoro::Entity& entity) {
    const auto origin = entity.get_origin();
    if (!origin) return;
    // An origin of (16.5, 9) becomes (16, 9). A new vector goes through the setter, so whoever
    // else holds the old one sees no change.
    entity.set_origin(std::make_shared<prism::Vector>(base::to_int(origin->x), base::to_int(origin->y)));
}

}  // namespace game::components::desk
