/*
 * Sorts what is dropped on it by kind: cards are made visible and active again, desk objects are
 * sent back, and the laid-out paper also announces a new week. A dropped page is reduced to its
 * article's card and then handled like a dropped card.
 */
#include "game/unreached/PrintFolder.h"

#include "zoro/Entity.h"
#include "zoro/Events.h"
#include "zoro/Sprite.h"
#include "zoro/Zoro.h"

namespace game::components {

PrintFolder::PrintFolder() : DropTarget("PrintFolder") {}

bool PrintFolder::handles(const std::string& kind) const {
    return kind == "paper" || kind == "handbook" || kind == "report" || kind == "checkbook" || kind == "layout_paper" ||
           kind == "layout_page";
}

void PrintFolder::onDropPaper(const EntityPtr& from, const EntityPtr&) {
    // A drop that yields no card, or one that is not a sprite, is ignored.
    const auto sprite = std::dynamic_pointer_cast<zoro::Sprite>(droppedCard(from));
    if (!sprite) return;
    sprite->set_active(true);
    sprite->set_visible(true);
}

void PrintFolder::onDropLayoutPage(const EntityPtr&, const EntityPtr& to) {
    // An empty page has no card to show.
    if (const auto index = takeCurrentPageArticle()) onDropPaper(articleCard(*index), to);
}

void PrintFolder::onDropDeskObject(const std::string& kind, const EntityPtr&, const EntityPtr&) {
    sendBackDeskObject(kind);
}

void PrintFolder::onDropLayoutPaper(const EntityPtr&, const EntityPtr&) {
    sendBackDeskObject("layout_paper");
    if (zoro::Zoro::events) zoro::Zoro::events->fire("on_new_week");
}

}  // namespace game::components
