/*
 * Routes one drop to one handler and offers the look-ups and returns that handlers build on. init
 * subscribes onDrop, which unpacks the two entities and picks a handler by kind, by tray card or
 * by folder article, in that order. Other desk objects are reached by scene name and then cast to
 * a small interface, so an absent object or component ends as null or nullopt instead of an error.
 * Taking a card or a page's article also changes the place it came from.
 */
#include "game/components/DropTarget.h"

#include <cstdint>
#include <limits>

#include "game/JournalistManager.h"
#include "game/MouseEventHandler.h"
#include "game/components/DeskEvents.h"
#include "game/components/ObjectIdentifier.h"
#include "game/personality/Journalist.h"
#include "zoro/Entity.h"
#include "zoro/Events.h"
#include "zoro/Sprite.h"

namespace game::components {

std::optional<std::int64_t> LaidOutPaper::takePickedUpPage() {
    const auto holder = sceneEntity("layout_paper_picked_up");
    const auto paper = holder ? std::dynamic_pointer_cast<LaidOutPaper>(holder->get("LayoutPaper")) : nullptr;
    if (!paper) return std::nullopt;
    // Stays 0 when the page is out of range or its index is no number, unlike
    // takeCurrentPageArticle, which reports those cases as none.
    std::int64_t index = 0;
    const base::Dynamic pages = paper->get_paper().get("pages");
    const int page = paper->get_currentPage() - 1;
    if (pages.is_array() && page >= 0 && static_cast<std::size_t>(page) < pages.size()) {
        const base::Dynamic value = pages.at(static_cast<std::size_t>(page)).get("index");
        if (value.is_number()) index = value.as_int();
    }
    // Must follow the read above, since the index is taken from the page being cleared. It also
    // runs when no index was found.
    paper->clearCurrentPageData();
    return index;
}

namespace {

using Handler = void (DropTarget::*)(const DropTarget::EntityPtr&, const DropTarget::EntityPtr&);

struct KindHandler {
    const char* kind;
    // Calling through a pointer to a virtual member still picks the override, so an entry naming
    // DropTarget::onDropPaper runs the concrete target's own version.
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
    // These copies own the entities until the dispatch ends, even if a handler removes them from
    // the scene. Only from has been tested, so to reaches the handlers as it came.
    const EntityPtr from = package->from;
    const EntityPtr to = package->to;

    if (const auto identifier = std::dynamic_pointer_cast<ObjectIdentifier>(from->get("ObjectIdentifier"))) {
        // A copy, so afterDrop receives the kind the object had when dropped, whatever the handler
        // does to it.
        const std::string kind = identifier->get_ID();
        for (const auto& entry : kindHandlers) {
            if (kind != entry.kind) continue;
            // A known kind that this target refuses skips the handler and afterDrop, but still
            // reaches afterIdentifiedDrop below.
            if (!handles(kind)) break;
            (this->*entry.handler)(from, to);
            afterDrop(kind, from, to);
            break;
        }
        // Runs for unknown kinds too. The return after it means an object with an identifier is
        // never tried as a tray or a folder.
        afterIdentifiedDrop();
        return;
    }

    // An empty tray falls through to the folder test, which it fails.
    const auto tray = std::dynamic_pointer_cast<CardTray>(from->get("LetterTray"));
    if (tray && !tray->isEmpty()) {
        // The card has already left the tray when the handler sees it, and nothing here puts it
        // back.
        onDropPaper(tray->pop(), to);
        fireOn(sceneEntity("cursor"), "cursor.hide");
        return;
    }

    if (!takesJournalistFolders()) return;
    // Both pointers are kept: the interface gives the article state, while the component itself is
    // needed later to reach its entity.
    const auto folderComponent = from->get("JournalistFolder");
    const auto folder = std::dynamic_pointer_cast<JournalistCardSource>(folderComponent);
    if (!folder || !folder->get_hasArticle()) return;
    const auto journalist = JournalistManager::Get(folder->getJournalistID());
    if (!journalist) return;
    // An article index of 3 looks up "paper_3". If the scene has no such card, the handler
    // receives null.
    onDropPaper(sceneEntity("paper_" + std::to_string(journalist->get_articleIndex())), to);
    fireOn(sceneEntity("cursor"), "cursor.hide");
    fireOn(folderComponent->get_entity(), "onTake");
    // Cleared last, so the handler and the listeners of "onTake" still find the folder marked as
    // holding its article.
    folder->set_hasArticle(false);
}

void DropTarget::sendBack(const EntityPtr& object) {
    const auto sprite = std::dynamic_pointer_cast<zoro::Sprite>(object);
    // The cast gives null for a null object as well as for one of another type, so this one test
    // covers both.
    if (!sprite) return;
    fireOn(sprite, "show");
    sprite->set_active(true);
    sprite->set_visible(true);
}

void DropTarget::sendBackDeskObject(const std::string& name) { sendBack(sceneEntity(name)); }

void DropTarget::sendDeskObjectHome(const std::string& kind, const EntityPtr& dragged) {
    if (sceneEntity(kind))
        sendBackDeskObject(kind);
    else
        sendBack(dragged);
}

void DropTarget::sendLetterBack(const EntityPtr& letter) {
    if (!letter) return;
    const std::string& name = letter->get_name();
    // A letter named "a:small" is used directly, while "a" leads to a look-up of "a:small". If
    // that finds nothing, fireOn ignores the null.
    const EntityPtr small = name.find(":small") != std::string::npos ? letter : sceneEntity(name + ":small");
    fireOn(small, "show", base::Dynamic(small));
}

std::optional<int> DropTarget::openArticleIndex() {
    const auto mat = sceneEntity("deskmat");
    const auto holder = mat ? std::dynamic_pointer_cast<OpenArticleHolder>(mat->get("DeskMat")) : nullptr;
    if (!holder) return std::nullopt;
    return holder->get_LastArticleIndex();
}

DropTarget::EntityPtr DropTarget::articleCard(int index) { return sceneEntity("paper_" + std::to_string(index)); }

DropTarget::EntityPtr DropTarget::droppedCard(const EntityPtr& from) {
    if (!from || from->get_name() != "article") return from;
    const auto index = openArticleIndex();
    // The open view carries no index in its name, so the mat supplies it: a last index of 4 gives
    // the card "paper_4".
    return index ? articleCard(*index) : nullptr;
}

std::optional<int> DropTarget::takeCurrentPageArticle() {
    const auto holder = sceneEntity("layout_paper_picked_up");
    const auto paper = holder ? std::dynamic_pointer_cast<LaidOutPaper>(holder->get("LayoutPaper")) : nullptr;
    if (!paper) return std::nullopt;
    std::optional<int> index;
    const base::Dynamic pages = paper->get_paper().get("pages");
    const int page = paper->get_currentPage() - 1;
    if (pages.is_array() && page >= 0 && static_cast<std::size_t>(page) < pages.size()) {
        const base::Dynamic value = pages.at(static_cast<std::size_t>(page)).get("index");
        const std::int64_t i = value.is_number() ? value.as_int() : -1;
        // Index 0 is a valid article, so a missing number is marked with -1 instead. The upper
        // bound keeps the narrowing to int from changing the value.
        if (i >= 0 && i <= std::numeric_limits<int>::max()) index = static_cast<int>(i);
    }
    paper->clearCurrentPageData();
    return index;
}

std::shared_ptr<ArticleFolder> DropTarget::articleFolder() {
    const auto entity = sceneEntity("article_folder");
    return entity ? std::dynamic_pointer_cast<ArticleFolder>(entity->get("ArticleDeskFolder")) : nullptr;
}

}  // namespace game::components
