/*
 * Keeps article cards in a last-in, first-out queue and sorts out what is dropped on the tray.
 * Papers and layout pages both end in push(), while letters and desk objects are sent on and never
 * enter the queue. push() and pop() change the frame along with the queue, so the picture follows
 * its contents.
 */
#include "game/components/desk/LetterTray.h"

#include "game/ParcelManager.h"
#include "game/Sounds.h"
#include "game/components/DeskEvents.h"
#include "game/components/DeskPieces.h"
#include "game/components/desk/DeskParts.h"
#include "prism/Rectangle.h"
#include "zoro/Entity.h"
#include "zoro/Sprite.h"
#include "zoro/importers/texturepacker/TexturePackerData.h"

namespace game::components::desk {

namespace {

}  // namespace

const base::Reflection& LetterTray::static_reflection() {
    static const base::Reflection r("LetterTray", &zoro::Component::static_reflection());
    return r;
}

LetterTray::LetterTray() : DropTarget("LetterTray") {}

void LetterTray::init() {
    DropTarget::init();
    listenOn(get_entity(), "mouse.on_drag", *this, &LetterTray::onDrag);
}

// Refuses "paper_page" and takes any other kind.
bool LetterTray::handles(const std::string& kind) const { return kind != "paper_page"; }

void LetterTray::afterDrop(const std::string& kind, const EntityPtr&, const EntityPtr&) {
    if (kind == "paper") Sounds::Play(Sounds::PUT_ARTICLE_IN_DENIED_ARTICLES);
}

void LetterTray::showFrame(const std::string& frame) {
    const auto sprite = std::dynamic_pointer_cast<zoro::Sprite>(get_entity());
    if (!sprite) return;
    sprite->set_uv(uvOf(requireFrame(deskAtlas()->packData, frame, "LetterTray")));
}

// A null card is ignored before the sound and the frame change. Nothing looks for a card already
// held, so pushing one twice stores it twice.
void LetterTray::push(const EntityPtr& card) {
    if (!card) return;
    Sounds::Play(Sounds::STACK_IN_LETTER_TRAY);
    m_paperQueue.push_back(card);
    showFrame("letter_tray");
}

// After pushing A and then B, the first call gives B and leaves the full frame, the second gives A
// and shows the empty one, and a third gives null.
LetterTray::EntityPtr LetterTray::pop() {
    EntityPtr card;
    if (!m_paperQueue.empty()) {
        card = m_paperQueue.back();
        m_paperQueue.pop_back();
    }
    // The empty look shows at once, before the card reaches its target.
    if (m_paperQueue.empty()) showFrame("letter_tray_empty");
    return card;
}

// Changes only the cursor and plays the sound; the card stays in the queue until pop() is called.
void LetterTray::onDrag(const base::Dynamic&) {
    if (isEmpty()) return;
    fireOn(sceneEntity("cursor"), "cursor.paper");
    Sounds::Play(Sounds::DRAG_FROM_LETTER_TRAY);
}

void LetterTray::onDropPaper(const EntityPtr& from, const EntityPtr&) {
    // The article open on the mat: its card goes in, not the view.
    if (const auto sprite = std::dynamic_pointer_cast<zoro::Sprite>(droppedCard(from))) push(sprite);
}

void LetterTray::onDropLayoutPage(const EntityPtr&, const EntityPtr& to) {
    // The card taken from the layout page goes the same way as a dropped paper; without a card
    // nothing happens.
    if (const auto card = takeLayoutPageCard()) onDropPaper(card, to);
}

void LetterTray::onDropLetter(const EntityPtr& from, const EntityPtr&) { sendLetterBack(from); }

void LetterTray::onDropDeskObject(const std::string& kind, const EntityPtr&, const EntityPtr&) { showObject(kind); }

}  // namespace game::components::desk
