#include "game/components/DropTarget.h"

#include "game/JournalistManager.h"
#include "game/MouseEventHandler.h"
#include "game/components/DeskEvents.h"
#include "game/components/ObjectIdentifier.h"
#include "game/personality/Journalist.h"
#include "zoro/Entity.h"
#include "zoro/Events.h"

namespace game::components {

namespace {

using Handler = void (DropTarget::*)(const DropTarget::EntityPtr&, const DropTarget::EntityPtr&);

struct KindHandler {
    const char* kind;
    Handler handler;
};

// Every kind a drop can carry, compared whole and case-sensitively.
constexpr KindHandler kindHandlers[] = {
    {"paper", &DropTarget::onDropPaper},
    {"handbook", &DropTarget::onDropHandbook},
    {"report", &DropTarget::onDropReport},
    {"checkbook", &DropTarget::onDropCheckbook},
    {"employees", &DropTarget::onDropEmployees},
    {"layout_page", &DropTarget::onDropLayoutPage},
    {"layout_paper", &DropTarget::onDropLayoutPaper},
    {"paper_page", &DropTarget::onDropPaperPage},
    {"letter", &DropTarget::onDropLetter},
    {"letter_note", &DropTarget::onDropLetter},
    {"letter_propaganda", &DropTarget::onDropLetter},
    {"letter_industry", &DropTarget::onDropLetter},
    {"letter_loyalist", &DropTarget::onDropLetter},
    {"letter_rebel", &DropTarget::onDropLetter},
};

}  // namespace

DropTarget::DropTarget(const std::string& name) : zoro::Component(base::Dynamic::map({{"name", name}})) {}

void DropTarget::init() { listenOn(get_entity(), "mouse.on_drop", *this, &DropTarget::onDrop); }

void DropTarget::onDrop(const base::Dynamic& payload) {
    const auto package = DragDropPackage::of(payload);
    if (!package || !package->from) return;
    const EntityPtr from = package->from;
    const EntityPtr to = package->to;

    if (const auto identifier = std::dynamic_pointer_cast<ObjectIdentifier>(from->get("ObjectIdentifier"))) {
        const std::string kind = identifier->get_ID();
        for (const auto& entry : kindHandlers) {
            if (kind != entry.kind) continue;
            if (!handles(kind)) return;
            (this->*entry.handler)(from, to);
            afterDrop(kind, from, to);
            return;
        }
        return;
    }

    if (const auto trayComponent = from->get("LetterTray")) {
        const auto tray = std::dynamic_pointer_cast<CardTray>(trayComponent);
        if (tray && !tray->isEmpty()) {
            onDropPaper(tray->pop(), to);
            fireOn(sceneEntity("cursor"), "cursor.hide");
        }
        return;
    }

    const auto folderComponent = from->get("JournalistFolder");
    const auto folder = std::dynamic_pointer_cast<JournalistCardSource>(folderComponent);
    if (!folder || !folder->get_hasArticle()) return;
    const auto journalist = JournalistManager::Get(folder->getJournalistID());
    if (!journalist) return;
    onDropPaper(sceneEntity("paper_" + std::to_string(journalist->get_articleIndex())), to);
    fireOn(sceneEntity("cursor"), "cursor.hide");
    fireOn(folderComponent->get_entity(), "onTake");
    folder->set_hasArticle(false);
}

}  // namespace game::components
