/*
 * Turns each drop on the envelope into an article index, and lets the journalist's opinion decide
 * between handing it over and asking the player. Loose cards, the open article and the layout's
 * page all pass through onDropPaper, which ends in give, in the refusal prompt or in the card's
 * return to the folder. The prompt's two answers lead back to the same give and returnToFolder.
 * m_hasArticle is the shared state: it blocks a second article, silences the hover animations and
 * enables the drag feedback.
 */
#include "game/unreached/JournalistFolder.h"

#include <charconv>

#include "game/JournalistManager.h"
#include "game/components/DeskEvents.h"
#include "game/unreached/TweenMap.h"
#include "game/components/desk/RefusePrompt.h"
#include "game/personality/Journalist.h"
#include "prism/Color.h"
#include "zoro/Audio.h"
#include "zoro/Entity.h"
#include "zoro/Events.h"
#include "zoro/Sprite.h"
#include "zoro/Zoro.h"

namespace game::components {

namespace {

// The number after the first "_" of a card's name; 0 when there is none.
int indexAfterFirstUnderscore(const std::string& name) {
    const auto cut = name.find('_');
    if (cut == std::string::npos) return 0;
    int value = 0;
    const char* begin = name.data() + cut + 1;
    // Parsing stops at the first character that is no digit, so "card_12_b" gives 12. No digits
    // after the underscore, or a number too large for int, gives 0, the same as a name ending in
    // "_0".
    if (std::from_chars(begin, name.data() + name.size(), value).ec != std::errc()) return 0;
    return value;
}

// Sends the card back into the article folder, or shows it again where it
// lies when the desk has no folder, so that it is never lost.
void returnToFolder(const DropTarget::EntityPtr& card) {
    if (const auto folder = DropTarget::articleFolder()) {
        if (card) folder->returnArticle(card);
        return;
    }
    DropTarget::sendBack(card);
}

}  // namespace

JournalistFolder::JournalistFolder() : DropTarget("JournalistFolder") {}

void JournalistFolder::init() {
    DropTarget::init();
    const auto entity = get_entity();
    listenOn(entity, "mouse.on_drag", *this, &JournalistFolder::onDrag);
    listenOn(entity, "mouse.on_enter", *this, &JournalistFolder::onEnter);
    listenOn(entity, "mouse.on_exit", *this, &JournalistFolder::onExit);
    listenOn(entity, "onTake", *this, &JournalistFolder::onTake);
}

bool JournalistFolder::handles(const std::string& kind) const {
    return kind == "handbook" || kind == "paper" || kind == "report" || kind == "checkbook" || kind == "layout_page" ||
           kind == "layout_paper" || kind == "employees" || kind == "letter";
}

int JournalistFolder::getJournalistID() const {
    const auto entity = get_entity();
    if (!entity) return -1;
    const std::string& name = entity->get_name();
    // The names must match exactly, and the ids follow the order of Employees::TAB_NAMES. Callers
    // pass even -1 on to JournalistManager::Get and test its result for null.
    if (name == "envelopes/edda") return EDDA_ID;
    if (name == "envelopes/olric") return OLRIC_ID;
    if (name == "envelopes/ruud") return RUUD_ID;
    if (name == "envelopes/maren") return MAREN_ID;
    return -1;
}

void JournalistFolder::onDropPaper(const EntityPtr& from, const EntityPtr&) {
    if (!from) return;
    // The open article stands for the card it came from.
    EntityPtr card = from;
    int index = 0;
    if (from->get_name() == "article") {
        const auto open = openArticleIndex();
        if (!open) return;
        index = *open;
        card = articleCard(index);
    } else {
        index = indexAfterFirstUnderscore(from->get_name());
    }

    const auto journalist = JournalistManager::Get(getJournalistID());
    // Checked before the opinion is asked, so a full envelope never opens the prompt, whoever the
    // article would suit.
    if (m_hasArticle || !journalist) {
        returnToFolder(card);
        return;
    }
    // The limit itself still passes: a difference of 15 is handed over at once, 15.5 goes on to
    // the prompt.
    if (journalist->calculateOpinionDifference(index) <= OPINION_THRESHOLD) {
        give(index);
        return;
    }

    const auto promptEntity = sceneEntity("refuse_prompt");
    const auto prompt =
        promptEntity ? std::dynamic_pointer_cast<desk::RefusePrompt>(promptEntity->get("RefusePrompt")) : nullptr;
    // With no prompt in the scene nobody could answer, so the refusal counts as giving in and the
    // card goes back.
    if (!prompt) {
        returnToFolder(card);
        return;
    }
    prompt->show(getJournalistID());
    // The prompt keeps its callbacks after this method returns. A weak pointer keeps them from
    // holding the envelope alive, and forcing the article on an envelope that is gone does
    // nothing. Assigning both callbacks at each refusal also replaces those of an earlier article.
    const std::weak_ptr<JournalistFolder> weak = std::static_pointer_cast<JournalistFolder>(shared_from_this());
    prompt->onForce = [weak, index] {
        if (const auto me = weak.lock()) me->give(index);
    };
    prompt->onGiveIn = [card] { returnToFolder(card); };
}

bool JournalistFolder::give(int index) {
    const auto journalist = JournalistManager::Get(getJournalistID());
    // The flag and the tint follow only once the journalist has accepted the article, so a failed
    // hand-over leaves the envelope empty. The opinion is not weighed here, which is what lets the
    // prompt force an article through.
    if (!journalist || !journalist->giveArticle(index)) return false;
    m_hasArticle = true;
    onGive(base::Dynamic::null());
    return true;
}

void JournalistFolder::onDropLetter(const EntityPtr&, const EntityPtr&) { fireOn(sceneEntity("small_letter"), "show"); }

void JournalistFolder::onDropLayoutPage(const EntityPtr&, const EntityPtr& to) {
    // The page is emptied first, then its article takes the same route as a dropped card, with the
    // index read again from the card's name. It can therefore still be refused and end up in the
    // article folder.
    const auto index = takeCurrentPageArticle();
    if (!index) return;
    if (const auto card = articleCard(*index)) onDropPaper(card, to);
}

void JournalistFolder::onDropDeskObject(const std::string& kind, const EntityPtr&, const EntityPtr&) {
    sendBackDeskObject(kind);
}

void JournalistFolder::checkTransitionRequirements() {
    // Runs after an identified drop, through afterIdentifiedDrop. A desk without a folder does not
    // count as an empty one, so it fires nothing.
    const auto folder = articleFolder();
    if (folder && folder->articlesLeft() == 0 && zoro::Zoro::events) zoro::Zoro::events->fire("on_new_week");
}

// The envelope's own animations are its `TweenMap`'s entries, named after the
// moment they mark; hovering plays them only while the envelope is empty.
void JournalistFolder::onEnter(const base::Dynamic&) {
    if (m_hasArticle) return;
    if (const auto map = tweenMap()) map->fire("onEnter");
}
void JournalistFolder::onExit(const base::Dynamic&) {
    if (m_hasArticle) return;
    if (const auto map = tweenMap()) map->fire("onExit");
}

std::shared_ptr<TweenMap> JournalistFolder::tweenMap() const {
    const auto entity = get_entity();
    return entity ? std::dynamic_pointer_cast<TweenMap>(entity->get("TweenMap")) : nullptr;
}

bool JournalistFolder::playFeedback(const std::string& entry, double r, double g, double b) {
    const auto entity = get_entity();
    // Tests only for a component of that name, so the tint depends on its presence, while the
    // animation also needs it to be a real TweenMap.
    if (!entity || !entity->get("TweenMap")) return false;
    if (const auto map = tweenMap()) map->fire(entry);
    const auto sprite = std::dynamic_pointer_cast<zoro::Sprite>(entity);
    if (sprite && sprite->get_color())
        sprite->get_color()->tween(TINT_TIME, base::Dynamic::map({{"r", r}, {"g", g}, {"b", b}}));
    return true;
}

void JournalistFolder::onGive(const base::Dynamic&) { playFeedback("onGive", 0.71, 0.68, 0.65); }

// Clears the journalist's side and whitens the sprite again, undoing onGive's tint. m_hasArticle
// is not touched here; outside give it changes only through set_hasArticle.
void JournalistFolder::onTake(const base::Dynamic&) {
    // The journalist no longer holds the article: neither its index nor the
    // record, which the end of the week would otherwise still count.
    if (const auto journalist = JournalistManager::Get(getJournalistID())) {
        journalist->set_articleIndex(-1);
        journalist->set_article(nullptr);
    }
    playFeedback("onTake", 1, 1, 1);
}

void JournalistFolder::onDrag(const base::Dynamic&) {
    if (!m_hasArticle) return;
    fireOn(sceneEntity("cursor"), "cursor.paper");
    if (zoro::Zoro::audio) zoro::Zoro::audio->play("paper_sound_2");
}

}  // namespace game::components
