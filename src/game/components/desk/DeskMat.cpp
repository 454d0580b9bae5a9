/*
 * Each drop handler here finds the scene entity to open, wakes or shows it, then hands it to
 * disableAllBut, which records it in m_open and sends "inactivate" to the others. An "activate"
 * event on the mat's own entity clears that record. Article cards also pass their number, parsed
 * from the card's name, into m_lastArticleIndex, which outlives the closing of the article and
 * goes back to -1 only in init.
 */
#include "game/components/desk/DeskMat.h"

#include <charconv>
#include <optional>

#include "game/ArticleManager.h"
#include "game/Sounds.h"
#include "game/components/DeskEvents.h"
#include "game/components/desk/DeskParts.h"
#include "zoro/Entity.h"
#include "zoro/Sprite.h"

namespace game::components::desk {

namespace {

// The number of a card's name: the second "_" piece read as a decimal
// integer ("paper_3" gives 3); none when the piece is missing or does not
// begin with a number ("article").
std::optional<int> cardNumber(const std::string& name) {
    const auto first = name.find('_');
    if (first == std::string::npos) return std::nullopt;
    const auto end = name.find('_', first + 1);
    // With no second "_", end is npos and the piece runs to the end of the name; "paper_12_b"
    // gives "12".
    const std::string piece = name.substr(first + 1, end == std::string::npos ? end : end - first - 1);
    int value = 0;
    const char* begin = piece.data();
    // from_chars accepts a minus sign but no leading plus, so the plus is stepped over first.
    if (!piece.empty() && piece[0] == '+') ++begin;
    const auto [ptr, ec] = std::from_chars(begin, piece.data() + piece.size(), value);
    // A number too large for int also gives none; trailing characters do not matter, so "3x" reads
    // as 3.
    if (ec != std::errc() || ptr == begin) return std::nullopt;
    return value;
}

}  // namespace

const base::Reflection& FillArticle::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("FillArticle", &base::Object::static_reflection());
        r.field("index", &FillArticle::index);
        return r;
    }();
    return r;
}

std::shared_ptr<FillArticle> FillArticle::of(const base::Dynamic& payload) { return payload.as<FillArticle>(); }

const base::Reflection& DeskMat::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("DeskMat", &zoro::Component::static_reflection());
        r.property("LastArticleIndex", &DeskMat::get_LastArticleIndex);
        return r;
    }();
    return r;
}

DeskMat::DeskMat() : DropTarget("DeskMat") {}

void DeskMat::init() {
    DropTarget::init();
    m_lastArticleIndex = -1;
    listenOn(get_entity(), "activate", *this, &DeskMat::onDeskAwake);
}

void DeskMat::onDeskAwake(const base::Dynamic&) { m_open.reset(); }

bool DeskMat::handles(const std::string& kind) const { return kind != "paper_page"; }

void DeskMat::afterDrop(const std::string& kind, const EntityPtr&, const EntityPtr&) {
    if (kind == "paper") Sounds::Play(Sounds::PUT_ARTICLE_ON_DESK);
}

void DeskMat::onDropPaper(const EntityPtr& from, const EntityPtr&) {
    const auto article = std::dynamic_pointer_cast<zoro::Sprite>(sceneEntity("article"));
    if (!article) return;
    // A null card or a name without a number keeps the previous index, so the article opened last
    // is filled in again.
    if (const auto number = from ? cardNumber(from->get_name()) : std::nullopt) m_lastArticleIndex = *number;
    const int index = m_lastArticleIndex;
    fireOn(article, "show");
    fireOn(article, "fill_article",
           base::Dynamic(std::make_shared<FillArticle>(index, ArticleManager::getActiveArticleDataByIndex(index))));
    article->set_active(true);
    article->set_visible(true);
    disableAllBut(article);
    if (const auto folderEntity = sceneEntity("article_folder")) {
        const auto folder = std::dynamic_pointer_cast<ClosableFolder>(folderEntity->get("ArticleDeskFolder"));
        if (folder && folder->get_isOpen()) folder->closeFolder();
    }
}

void DeskMat::onDropLetter(const EntityPtr& from, const EntityPtr&) {
    if (!from) return;
    const std::string& name = from->get_name();
    // The entity's name is the part before the colon, "note:2" giving "note"; without a colon,
    // find returns npos and substr keeps the whole name.
    const auto letter = sceneEntity(name.substr(0, name.find(':')));
    if (!letter) return;
    fireOn(letter, "show");
    disableAllBut(letter);
}

void DeskMat::onDropLayoutPage(const EntityPtr&, const EntityPtr& to) {
    if (const auto card = takeLayoutPageCard()) onDropPaper(card, to);
    // This runs after onDropPaper has recorded the article, so m_open ends on the layout page's
    // view.
    disableAllBut(sceneEntity("layout_paper_picked_up"));
}

void DeskMat::pickUp(const std::string& name) {
    if (const auto view = showObject(name)) disableAllBut(view);
}

void DeskMat::onDropDeskObject(const std::string& kind, const EntityPtr&, const EntityPtr&) {
    pickUp((kind == "report" ? std::string("reportbook") : kind) + "_picked_up");
}

void DeskMat::disableAllBut(const EntityPtr& except) {
    // Set before the event goes out, so a listener to "inactivate" that asks openObject() already
    // gets the new object. The pointer is weak: a destroyed object reads as nothing open.
    m_open = except;
    fireOnEveryEntity("inactivate", except.get());
}

}  // namespace game::components::desk
