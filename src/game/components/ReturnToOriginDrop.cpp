#include "game/components/ReturnToOriginDrop.h"

#include <stdexcept>

#include "game/MouseEventHandler.h"
#include "game/components/DeskEvents.h"
#include "zoro/Entity.h"
#include "zoro/Sprite.h"

namespace game::components {

namespace {

// Makes the named object of the scene active and visible and tells it to show.
void bringBack(const std::string& name) {
    const auto sprite = std::dynamic_pointer_cast<zoro::Sprite>(sceneEntity(name));
    if (!sprite) return;
    sprite->set_active(true);
    sprite->set_visible(true);
    fireOn(sprite, "show");
}

}  // namespace

ReturnToOriginDrop::ReturnToOriginDrop() : DropTarget("ReturnToOriginDrop") {}

namespace {

// Takes every kind: released over nothing, even the laid-out paper has no
// other place to go than its own.
class HomeDrop final : public ReturnToOriginDrop {
protected:
    bool handles(const std::string&) const override { return true; }
};

}  // namespace

void ReturnToOriginDrop::SendHome(const std::shared_ptr<DragDropPackage>& package) {
    if (!package || !package->from) return;
    HomeDrop home;
    home.onDrop(base::Dynamic(package));
}

bool ReturnToOriginDrop::handles(const std::string& kind) const { return kind != "layout_paper"; }

void ReturnToOriginDrop::onDropDeskObject(const std::string& kind, const EntityPtr&, const EntityPtr&) {
    bringBack(kind);
}

void ReturnToOriginDrop::onDropLayoutPage(const EntityPtr& from, const EntityPtr&) { fireOn(from, "show"); }

void ReturnToOriginDrop::onDropPaperPage(const EntityPtr&, const EntityPtr& to) {
    const auto index = LaidOutPaper::takePickedUpPage();
    if (!index) return;
    const std::string name = "article_small_" + std::to_string(*index);
    const auto card = std::dynamic_pointer_cast<zoro::Sprite>(sceneEntity(name));
    if (!card) throw std::runtime_error("Could not find " + name);
    onDropLayoutPage(card, to);
}

void ReturnToOriginDrop::onDropPaper(const EntityPtr& from, const EntityPtr&) {
    // The article lying open on the mat: its card goes back, not the view.
    const auto sprite = std::dynamic_pointer_cast<zoro::Sprite>(droppedCard(from));
    if (!sprite) return;
    if (const auto folderEntity = sceneEntity("article_folder")) {
        if (const auto folder = std::dynamic_pointer_cast<ArticleFolder>(folderEntity->get("ArticleDeskFolder")))
            folder->returnArticle(sprite);
        return;
    }
    fireOn(sprite, "show");
    sprite->set_visible(true);
    sprite->set_active(true);
}

void ReturnToOriginDrop::onDropLetter(const EntityPtr& from, const EntityPtr&) { sendLetterBack(from); }

}  // namespace game::components
