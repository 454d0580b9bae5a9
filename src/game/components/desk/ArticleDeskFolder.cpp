/*
 * Keeps the week's articles as cards in a folder that rises from the window's bottom edge when the
 * pointer comes near and sinks when it leaves. update() polls two invisible areas and opens or
 * closes the folder; m_isInTween turns away a new opening or closing until the running one has
 * ended. m_articles holds the cards now in the folder, and its order decides place and depth in
 * the fan. Dragging takes a card out, dropping puts it at the end, and both lay an open fan out
 * again. A card's name keeps its index in the week's list, whatever its place.
 */
#include "game/components/desk/ArticleDeskFolder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/ArticleManager.h"
#include "game/GlobalVars.h"
#include "game/MouseEventHandler.h"
#include "game/ParcelManager.h"
#include "game/Sounds.h"
#include "game/components/DeskEvents.h"
#include "game/components/DeskPieces.h"
#include "game/components/MouseEvents.h"
#include "game/components/ObjectIdentifier.h"
#include "game/components/ReturnToOriginDrop.h"
#include "game/components/desk/DeskParts.h"
#include "game/utility/DocumentUtils.h"
#include "game/utility/Resolution.h"
#include "prism/Batcher.h"
#include "prism/BitmapFont.h"
#include "prism/Rectangle.h"
#include "prism/Renderer.h"
#include "prism/Texture.h"
#include "prism/Vector.h"
#include "zoro/Scene.h"
#include "zoro/Screen.h"
#include "zoro/Sprite.h"
#include "zoro/Text.h"
#include "zoro/Zoro.h"
#include "zoro/importers/texturepacker/TexturePackerData.h"
#include "zoro_support/tween/easing/Linear.h"

namespace game::components::desk {

namespace {

using base::Dynamic;
using utility::Resolution;

const std::string WHO_FOLDER = "ArticleDeskFolder";

// The window's bottom edge in window pixels, from which the folder, its areas and the fan are all
// measured.
double bottom() { return Resolution::PercentageToPos(0, 100)->y; }

// A card's headline starts this far below the card's top edge; the open fan
// keeps this far from the window's top (design units).
constexpr double LABEL_TOP = 6;
// Used by planFan() when it works out how much height the rows may fill.
constexpr double FAN_MARGIN = 4;
// A card under the pointer rises, and one the pointer left sinks, by a few
// units: the step between rows leaves room for both.
constexpr double HOVER_ROOM = 12;

// One slide of the folder or its cards, in seconds: the game's tween factor
// applies to it as to every other slide of the desk, so that the folder has
// come to rest when the rest of the desk has.
double slideTime() { return ArticleDeskFolder::TWEEN_TIME * GlobalVars::TWEEN_SCALE; }

// The open folder's top edge in window pixels.
double openTop() {
    // Has to match the height openFolder() slides the front to. For a front 200 high, ratio 1 and
    // a bottom edge at 720 it is 720 + 32 - 100 = 652; a front lower than 64 would leave the top
    // below the edge.
    const double Hf = requireFrame(*crispDeskAtlas()->packData, "folder_front", WHO_FOLDER)->size.y;
    return bottom() + (32 - 0.5 * Hf) * resolutionRatio().y;
}

// The 0.01 is far less than the 0.1 between neighbouring cards, so a label lies over its own card
// but stays under the card in front.
void setTextChildrenDepth(const zoro::Sprite& card) {
    for (const auto& child : card.children)
        if (const auto text = std::dynamic_pointer_cast<zoro::Text>(child)) text->set_depth(card.get_depth() + 0.01);
}

// A headline as the card's label wraps it, 8 points in the card's width.
std::string labelText(const std::string& headline, double cardWidth, const std::shared_ptr<prism::BitmapFont>& font) {
    // The same wrapping serves new and relabelled cards, so relabelCard() can tell by comparing
    // texts whether anything changed.
    return utility::DocumentUtils::wrapTextToBounds(headline, prism::Rectangle(0, 0, cardWidth - 8, 0), 8, font);
}

// A card is drawn with its headline or not at all.
void showCard(zoro::Sprite& card, bool shown) {
    card.set_visible(shown);
    for (const auto& child : card.children)
        if (const auto text = std::dynamic_pointer_cast<zoro::Text>(child)) text->set_visible(shown);
}

}  // namespace

ArticleDeskFolder::ArticleDeskFolder() : DropTarget("ArticleDeskFolder") {}

// Throws for an entity that is not a sprite, so the methods that use it need no null check.
std::shared_ptr<zoro::Sprite> ArticleDeskFolder::front() const {
    auto sprite = std::dynamic_pointer_cast<zoro::Sprite>(get_entity());
    if (!sprite) throw std::runtime_error("ArticleDeskFolder: the folder's entity must be a sprite");
    return sprite;
}

// Answers for every kind except paper_page.
bool ArticleDeskFolder::handles(const std::string& kind) const { return kind != "paper_page"; }

// Builds the folder around its front sprite: the back and the cards hang from the front and move
// with it, while the small folder and the two areas stand on their own and are placed in window
// pixels.
void ArticleDeskFolder::onadded() {
    const auto bundle = crispDeskAtlas();
    const auto& atlas = *bundle->packData;
    const auto own = front();
    const double d = own->get_depth();
    const prism::Vector r = resolutionRatio();
    const double B = bottom();

    showFrame(*own, requireFrame(atlas, "folder_front", WHO_FOLDER));
    own->set_texture(bundle->texture);
    // With the origin at the top left corner, the front's y is its top edge; openTop() and the
    // closed position both count on that.
    own->set_origin(std::make_shared<prism::Vector>(0, 0));

    const auto backFrame = requireFrame(atlas, "folder_back", WHO_FOLDER);
    const double Hb = backFrame->size.y;
    // Origin at its lower edge and 2 units below the front's top, the back stands up behind the
    // front. Depth d - 2 leaves room between the two for the cards.
    m_backFolder = frameSprite(bundle->texture, backFrame,
                               Dynamic::map({{"name", "folder_back"},
                                             {"name_unique", true},
                                             {"origin", vec(0, Hb)},
                                             {"pos", vec(0, 2)},
                                             {"depth", d - 2}}));
    m_backFolder->add(std::make_shared<MouseEvents>());
    m_backFolder->add(std::make_shared<ReturnToOriginDrop>());
    hangFrom(*m_backFolder, *own);
    own->add(std::make_shared<ReturnToOriginDrop>());

    m_smallFolder = frameSprite(bundle->texture, requireFrame(atlas, "article_folder", WHO_FOLDER),
                                Dynamic::map({{"name", "folder_small"},
                                              {"name_unique", true},
                                              {"origin", vec(0, 0)},
                                              {"pos", vec(0, B - 40 * r.y)},
                                              {"scale", vec(r.x, r.y)},
                                              {"depth", d - 3}}));
    m_smallFolder->add(std::make_shared<MouseEvents>());
    // Drops on the small folder and on the back are passed to the same handler, so an article can
    // be returned whether the folder is open or closed.
    listenOn<DropTarget>(m_smallFolder, "mouse.on_drop", *this, &DropTarget::onDrop);
    listenOn<DropTarget>(m_backFolder, "mouse.on_drop", *this, &DropTarget::onDrop);

    // The two areas are only tested against the pointer: clear, and never
    // drawn, so they cost the frame nothing.
    m_folderArea = zoro::Entity::create<zoro::Sprite>(Dynamic::map({{"name", "folder_area"},
                                                                    {"pos", vec(0, B)},
                                                                    {"size", vec(150 * r.x, 140 * r.y)},
                                                                    {"origin", vec(0, 140 * r.y)},
                                                                    {"color", rgba(1, 1, 1, 0)},
                                                                    {"visible", false},
                                                                    {"depth", d - 2.1}}));
    // The height given here is provisional: createArticles() sets it from the number of stories
    // and layoutOpenArticles() from the fan.
    m_folderOpenArea = zoro::Entity::create<zoro::Sprite>(Dynamic::map({{"name", "folder_open_area"},
                                                                        {"pos", vec(0, B)},
                                                                        {"size", vec(260 * r.x, 245 * r.y)},
                                                                        {"origin", vec(0, 245 * r.y)},
                                                                        {"color", rgba(1, 0, 0, 0)},
                                                                        {"visible", false},
                                                                        {"depth", d - 2}}));
    m_folderOpenArea->set_active(false);

    // Only after the open area exists, because createArticles() ends by setting that area's
    // height.
    createArticles();
    // Starts below the window's edge, so that only the small folder is seen at first.
    own->set_pos(std::make_shared<prism::Vector>(0, B + Hb * r.x));
    listenOn(get_entity(), "inactivate", *this, &ArticleDeskFolder::inactivate);
    listenOn(get_entity(), "activate", *this, &ArticleDeskFolder::activate);
}

void ArticleDeskFolder::init() { closeFolder(); }

// Makes one card for each entry of the week's list, with an empty label where the entry is null.
// The cards start stacked at the folder's top edge and are fanned out on opening.
void ArticleDeskFolder::createArticles() {
    const auto bundle = crispDeskAtlas();
    const auto cardFrame = requireFrame(*bundle->packData, "article", WHO_FOLDER);
    m_cardHeight = cardFrame->size.y;
    m_cardWidth = cardFrame->size.x;
    const double Wc = m_cardWidth;
    const auto own = front();
    const double d = own->get_depth();
    const auto font = requireFont("pagenumber", WHO_FOLDER);
    const auto& week = ArticleManager::getActiveArticleArray();
    for (std::size_t i = 0; i < week.size(); ++i) {
        // The number in the name is the index in the week's list. returnArticle(),
        // onDropLayoutPage() and the article view find card or article by it, so it must not
        // follow the card's place in m_articles.
        auto card = frameSprite(bundle->texture, cardFrame,
                                Dynamic::map({{"name", "paper_" + std::to_string(i)},
                                              {"origin", vec(0, 0)},
                                              {"pos", vec(ARTICLE_INDENTATION, 0)},
                                              {"depth", d - 1 - 0.1 * static_cast<double>(i)}}));
        hangFrom(*card, *own);
        card->add(std::make_shared<MouseEvents>());
        card->add(std::make_shared<ObjectIdentifier>("paper"));
        listenOn(std::static_pointer_cast<zoro::Entity>(card), "mouse.on_enter", *this,
                 &ArticleDeskFolder::onEnterArticle);
        listenOn(std::static_pointer_cast<zoro::Entity>(card), "mouse.on_exit", *this,
                 &ArticleDeskFolder::onExitArticle);
        listenOn(std::static_pointer_cast<zoro::Entity>(card), "mouse.on_drag", *this,
                 &ArticleDeskFolder::onDragArticle);
        listenOn<DropTarget>(card, "mouse.on_drop", *this, &DropTarget::onDrop);
        m_articles.push_back(card);

        const auto& article = week[i];
        const std::string headline = article ? cardHeadline(*article) : std::string();
        auto label = zoro::Entity::create<zoro::Text>(
            Dynamic::map({{"name", "text"},
                          {"name_unique", true},
                          {"parent", Dynamic(std::static_pointer_cast<zoro::Entity>(card))},
                          {"text", labelText(headline, Wc, font)},
                          {"font", Dynamic(font)},
                          {"point_size", 8},
                          {"align", 2},
                          {"align_vertical", 3},
                          {"color", rgba(0, 0, 0, 1)},
                          {"pos", vec(Wc * 0.5, LABEL_TOP)},
                          {"depth", card->get_depth() + 0.01}}));
        hangFrom(*label, *card);
    }
    // Five stories at ratio 1.5 give (40 + 150) * 1.5 = 285 pixels.
    setOpenAreaHeight((40 + 30 * static_cast<double>(week.size())) * resolutionRatio().y);
}

// The first headline not struck, the same choice the article view makes. When none stands it falls
// back to the text of the first entry, and to an empty string when there is none.
std::string ArticleDeskFolder::cardHeadline(const ArticleData& article) {
    for (const auto& line : article.content)
        if (line && line->type == "headline" && !line->scratched) return line->text;
    return !article.content.empty() && article.content[0] ? article.content[0]->text : std::string();
}

// Changes the first text child only. The headline is wrapped afresh from the article, which brings
// back words that shortenLabel() has cut.
void ArticleDeskFolder::relabelCard(zoro::Sprite& card, const ArticleData& article) {
    for (const auto& child : card.children) {
        const auto text = std::dynamic_pointer_cast<zoro::Text>(child);
        if (!text) continue;
        const std::string shown =
            labelText(cardHeadline(article), card.get_size() ? card.get_size()->x : 0, text->get_font());
        // An unchanged label is left alone, so its text is not set again for nothing.
        if (text->get_text() != shown) text->set_text(shown);
        return;
    }
}

// Cuts by line breaks already in the text and does not wrap. "A\nB\nC" kept to two lines becomes
// "A\nB...", while "A\nB" comes back unchanged. Zero lines give an empty string.
std::string ArticleDeskFolder::shortLabel(const std::string& wrapped, std::size_t lines) {
    if (lines == 0) return std::string();
    std::size_t end = 0, from = 0;
    for (std::size_t kept = 0; kept < lines; ++kept) {
        end = wrapped.find('\n', from);
        if (end == std::string::npos) return wrapped;
        from = end + 1;
    }
    // The text ended with the line break just found, so nothing is cut off and no dots are due:
    // "A\nB\n" for two lines gives "A\nB".
    if (from >= wrapped.size()) return wrapped.substr(0, end);
    return wrapped.substr(0, end) + "...";
}

// Works on the label's present text and loses the rest for good; the full headline has to come
// from the article again.
void ArticleDeskFolder::shortenLabel(zoro::Sprite& card, std::size_t lines) {
    for (const auto& child : card.children)
        if (const auto text = std::dynamic_pointer_cast<zoro::Text>(child)) {
            const std::string shown = shortLabel(text->get_text(), lines);
            if (shown != text->get_text()) text->set_text(shown);
            return;
        }
}

// Size and origin change together so that the area's lower edge stays on the window's bottom edge
// and it grows upwards only. The height is in window pixels.
void ArticleDeskFolder::setOpenAreaHeight(double height) {
    const auto& size = m_folderOpenArea->get_size();
    m_folderOpenArea->set_size(std::make_shared<prism::Vector>(size ? size->x : 0, height));
    m_folderOpenArea->set_origin(std::make_shared<prism::Vector>(0, height));
    m_folderOpenArea->set_pos(std::make_shared<prism::Vector>(0, bottom()));
}

void ArticleDeskFolder::update(double dt) {
    DropTarget::update(dt);
    // While the closed area is inactive the pointer neither opens nor closes the folder. That is
    // how "inactivate" puts it to rest.
    if (!m_folderArea || !m_folderArea->get_active()) return;
    const FolderHover hover = folderHover(isOpen, m_folderArea, m_folderOpenArea, false);
    if (hover == FolderHover::Enter) onEnterArea(Dynamic::null());
    if (hover == FolderHover::Leave) onLeaveArea(Dynamic::null());
}

void ArticleDeskFolder::inactivate(const Dynamic&) {
    if (m_folderArea) m_folderArea->set_active(false);
}
// Also reached when the article view closes, since hide() there sends "activate" to every entity
// of the scene.
void ArticleDeskFolder::activate(const Dynamic&) {
    if (m_folderArea) m_folderArea->set_active(true);
}

void ArticleDeskFolder::onEnterArea(const Dynamic&) {
    openFolder();
    // The larger area takes part only while the folder is out; onLeaveArea() switches it off
    // again.
    m_folderOpenArea->set_active(true);
    Sounds::Play(Sounds::HOVER_OVER_ARTICLES_FOLDER);
}

void ArticleDeskFolder::onLeaveArea(const Dynamic&) {
    closeFolder();
    m_folderOpenArea->set_active(false);
}

// The small folder sinks while the large one rises in twice the time, and the cards fan out only
// after that. A call during a slide, or on an open folder, is ignored.
void ArticleDeskFolder::openFolder() {
    if (isOpen || m_isInTween) return;
    // The letters' bundle rests while this folder is open; closeFolder() wakes it with the
    // matching event.
    fireOn(sceneEntity("LetterDeskBundle"), "inactivate");
    isOpen = true;
    m_isInTween = true;
    const prism::Vector r = resolutionRatio();
    const double B = bottom();
    const auto bundle = crispDeskAtlas();
    const double Hs = requireFrame(*bundle->packData, "article_folder", WHO_FOLDER)->size.y;
    const double Hf = requireFrame(*bundle->packData, "folder_front", WHO_FOLDER)->size.y;
    tweenTo(m_smallFolder->get_pos(), "y", B + Hs * r.y, slideTime());
    const auto rise = tweenTo(front()->get_pos(), "y", B + (32 - 0.5 * Hf) * r.y, 2 * slideTime());
    // The cards were hidden when the folder last came to rest and must be visible again before it
    // rises into view.
    untuckCards();
    const std::weak_ptr<ArticleDeskFolder> weak = std::static_pointer_cast<ArticleDeskFolder>(shared_from_this());
    // Runs at the end of the rise, or at once when no slide could be started. Otherwise
    // m_isInTween would stay set and the folder could never close.
    auto done = [weak, withCards = articlesLeft() > 0] {
        const auto me = weak.lock();
        if (!me) return;
        if (withCards) {
            me->layoutOpenArticles();
            // A copy, since a card's "activate" listener may change m_articles during the loop.
            const auto cards = me->m_articles;
            for (const auto& card : cards) fireOn(card, "activate");
        }
        me->m_isInTween = false;
    };
    if (rise)
        rise->onComplete(done);
    else
        done();
}

// Runs in two stages: the cards slide in, then the folder sinks and the small one returns. With a
// slide time of 0.2 that is 0.4 + 0.4 = 0.8 seconds, or 0.4 for a folder without cards.
void ArticleDeskFolder::closeFolder() {
    if (!isOpen || m_isInTween) return;
    fireOn(sceneEntity("LetterDeskBundle"), "activate");
    isOpen = false;
    m_isInTween = true;
    const std::weak_ptr<ArticleDeskFolder> weak = std::static_pointer_cast<ArticleDeskFolder>(shared_from_this());
    auto descend = [weak] {
        const auto me = weak.lock();
        if (!me) return;
        const prism::Vector r = resolutionRatio();
        const double B = bottom();
        const double Hb = requireFrame(*crispDeskAtlas()->packData, "folder_back", WHO_FOLDER)->size.y;
        // The back reaches its full height less 2 units above the front's top. Sinking by that
        // height hides it as well: with the edge at 720 and a back 220 high the front goes to 940
        // and the back begins at 722.
        tweenTo(me->front()->get_pos(), "y", B + Hb * r.y, 2 * slideTime());
        tweenTo(me->m_smallFolder->get_pos(), "y", B - 40 * r.y, slideTime());
        me->after(2 * slideTime(), [weak] {
            const auto self = weak.lock();
            if (!self) return;
            // Released only here, after both stages, so no opening can start while the folder or
            // its cards are still on their way.
            self->m_isInTween = false;
            if (!self->isOpen) self->tuckCards();
        });
    };
    const auto cards = m_articles;
    for (const auto& card : cards) {
        fireOn(card, "inactivate");
        // Sliding in, a card drops its headline: the headlines would pass
        // over each other on the way.
        for (const auto& child : card->children)
            if (const auto text = std::dynamic_pointer_cast<zoro::Text>(child)) text->set_visible(false);
        tweenTo(card->get_pos(), "y", 0, 2 * slideTime());
    }
    // Until the folder has settled it takes no pointer: had that wait hung on
    // a slide that another took the place of, it would have stayed risen and
    // shut to the pointer for good.
    after(cards.empty() ? 0 : 2 * slideTime(), descend);
}

// A timer made from a tween: m_clock's x is moved on by 1 over the given time and its end calls
// the function. Each wait starts from the present value, so there is always a distance to cover.
// With no time to wait, or no tween, the function runs at once.
void ArticleDeskFolder::after(double seconds, std::function<void()> then) {
    const auto clock = seconds > 0 ? tweenTo(m_clock, "x", m_clock->x + 1, seconds) : nullptr;
    if (clock)
        clock->onComplete(std::move(then));
    else
        then();
}

// Works out step, base and number of rows for the cards now in m_articles. fanPlace() reads the
// results, so this has to run again whenever the list or a label has changed.
void ArticleDeskFolder::planFan() {
    const prism::Vector r = resolutionRatio();
    const double folderWidth = requireFrame(*crispDeskAtlas()->packData, "folder_front", WHO_FOLDER)->size.x;
    // Half a card shows of each card behind another: more when the tallest
    // headline needs it, so that no headline runs under the card in front
    // even while a card is lifted under the pointer.
    double tallest = 0;
    for (const auto& card : m_articles)
        for (const auto& child : card->children)
            if (const auto text = std::dynamic_pointer_cast<zoro::Text>(child); text && text->get_font())
                tallest = std::max(tallest, text->get_font()->height_of(text->get_text(), text->get_point_size()));
    // A card 60 high with a headline of 20 needs 6 + 20 + 12 = 38; a headline of 10 needs only 28
    // and gets half the card, 30. The step never exceeds the card's height.
    double step = std::clamp(LABEL_TOP + tallest + HOVER_ROOM, 0.5 * m_cardHeight, m_cardHeight);
    // The open folder's top may lie below the window's bottom edge: the
    // lowest row then stands higher, so that its headline ends inside.
    const double below = (openTop() - bottom()) / r.y;
    // Zero while the folder's top is far enough above the window's edge. If it lies 10 units below
    // and the step is exactly the headline's need, the whole fan is raised by 10.
    m_fanBase = std::max(0.0, below + LABEL_TOP + tallest + HOVER_ROOM - step);
    const double room = std::max(0.0, (openTop() - FAN_MARGIN * r.y) / r.y - m_fanBase);
    // An empty folder counts as one card, which keeps the row count above zero for the divisions
    // here and in fanPlace().
    const std::size_t n = std::max<std::size_t>(1, m_articles.size());
    const double width = m_cardWidth + 1;
    // Columns are one unit apart and the last needs no gap, hence the + 1. With 240 units free and
    // cards 100 wide, 241 / 101 gives two columns.
    const auto columnsFit =
        static_cast<std::size_t>(std::max(1.0, std::floor((folderWidth - ARTICLE_INDENTATION + 1) / width)));
    auto rowsFit = static_cast<std::size_t>(std::max(1.0, std::floor(room / step)));
    // (n + k - 1) / k is a division rounded up. Twelve cards in five rows need three columns; if
    // only two fit, the rows become six, and a room of 190 gives a step of about 31.7 instead of
    // 38.
    if ((n + rowsFit - 1) / rowsFit > columnsFit) {
        // More stories than the folder's columns hold at that step: the rows
        // close up so that every card stays inside the window.
        rowsFit = (n + columnsFit - 1) / columnsFit;
        step = room / static_cast<double>(rowsFit);
    }
    const std::size_t columns = (n + rowsFit - 1) / rowsFit;
    // Spreads the cards over the columns actually used, so that these fill evenly instead of
    // leaving a few cards in the last.
    m_fanRows = (n + columns - 1) / columns;
    m_fanStep = step;
}

// Fills each column from the bottom up before starting the next. With three rows, place 4 is the
// second row of the second column. Negative y lies above the folder's top edge; the unit is the
// folder's own, not window pixels.
prism::Vector ArticleDeskFolder::fanPlace(std::size_t place) const {
    const std::size_t column = place / m_fanRows;
    const std::size_t row = place % m_fanRows + 1;
    return prism::Vector(ARTICLE_INDENTATION + static_cast<double>(column) * (m_cardWidth + 1),
                         -(m_fanBase + static_cast<double>(row) * m_fanStep));
}

// Gives every card its parent, depth and place anew from its position in m_articles, so a removed
// or added card needs no separate treatment. Call it only after the list has been changed.
void ArticleDeskFolder::layoutOpenArticles() {
    const auto own = front();
    const double d = own->get_depth();
    planFan();
    double highest = 0;
    for (std::size_t i = 0; i < m_articles.size(); ++i) {
        const auto& card = m_articles[i];
        const double k = static_cast<double>(i + 1);
        hangFrom(*card, *own);
        // Later cards lie further back. Up to nine cards this stays between the front at d and the
        // back at d - 2; a tenth would reach the back's own depth.
        card->set_depth(d - 1 - 0.1 * k);
        setTextChildrenDepth(*card);
        const prism::Vector place = fanPlace(i);
        // Up is negative, so the smallest y belongs to the topmost card.
        highest = std::min(highest, place.y);
        card->get_pos()->set_x(place.x);
        if (const auto tween = tweenTo(card->get_pos(), "y", place.y, 2 * slideTime()))
            tween->ease(zoro::tween::easing::Linear::get_easeNone());
        activateArticle(card);
    }
    const prism::Vector r = resolutionRatio();
    const double areaHeight = m_folderArea->get_size() ? m_folderArea->get_size()->y : 0;
    // The open area reaches over the fan's top card, however high it stands.
    const double fanHeight = (bottom() - (openTop() + highest * r.y)) + 10 * r.y;
    // The largest of three heights. With five cards at ratio 1, an edge at 720, a folder top at
    // 652 and the top card at -150, the fan needs 720 - 502 + 10 = 228, more than the 190 from the
    // count; the pointer can reach the top card without leaving the area.
    setOpenAreaHeight(std::max({(40 + 30 * static_cast<double>(m_articles.size())) * r.y, areaHeight, fanHeight}));
}

// Measured from the card's own place in the fan and not from where it happens to be, so repeated
// hovering cannot make it drift.
void ArticleDeskFolder::cardTween(std::size_t place, double offset, bool overwrite) {
    const auto& card = m_articles[place];
    tweenTo(card->get_pos(), "y", fanPlace(place).y + offset * resolutionRatio().y, slideTime(), overwrite);
}

void ArticleDeskFolder::onEnterArticle(const Dynamic& payload) {
    const auto package = DragDropPackage::of(payload);
    // Only a card of the open fan rises: while the folder slides, a card
    // passing under the pointer would stop the card's own slide, and the
    // closing folder waits for the last card's slide before it sinks (it
    // would stay risen and shut to the pointer for good).
    if (!package || !isOpen || m_isInTween) return;
    const auto card = findArticle(package->to);
    if (!card) return;
    const auto at = std::find(m_articles.begin(), m_articles.end(), card);
    // findArticle() returned a card from this very list, so the search always finds it and the
    // index is valid. The same holds in onExitArticle().
    cardTween(static_cast<std::size_t>(at - m_articles.begin()), -2, true);
}

void ArticleDeskFolder::onExitArticle(const Dynamic& payload) {
    const auto package = DragDropPackage::of(payload);
    if (!package || !isOpen || m_isInTween) return;
    const auto card = findArticle(package->to);
    if (!card) return;
    const auto at = std::find(m_articles.begin(), m_articles.end(), card);
    // The card settles 3 units below its place, not on it. Together with the rise of 2 this is the
    // movement HOVER_ROOM leaves space for.
    cardTween(static_cast<std::size_t>(at - m_articles.begin()), 3, false);
}

// The payload here is the card itself, not a package as in the hover events. A card that is not in
// the folder is ignored.
void ArticleDeskFolder::onDragArticle(const Dynamic& payload) {
    const auto card = findArticle(payload.as<zoro::Entity>());
    if (!card) return;
    // Must come before the new layout, which makes every listed card visible and active and would
    // bring this one back.
    m_articles.erase(std::find(m_articles.begin(), m_articles.end(), card));
    card->set_color(std::make_shared<prism::Color>(0.75, 0.7, 0.6, 1));
    card->set_visible(false);
    card->set_active(false);
    for (const auto& child : card->children)
        if (const auto text = std::dynamic_pointer_cast<zoro::Text>(child)) {
            text->set_visible(false);
            text->set_active(false);
        }
    layoutOpenArticles();
    Sounds::Play(Sounds::PICK_UP_ARTICLE_FROM_ARTICLES_FOLDER);
}

// Hides the cards once the folder rests below the window and notes just those that were visible,
// so that one hidden for another reason is not shown by the next opening.
void ArticleDeskFolder::tuckCards() {
    for (const auto& card : m_articles) {
        if (!card->get_visible()) continue;
        showCard(*card, false);
        m_tucked.push_back(card);
    }
}

void ArticleDeskFolder::untuckCards() {
    // The notes are used up here, and being weak they keep no card alive. A card taken out of the
    // folder in the meantime is no longer found in m_articles and stays as it is.
    const auto tucked = std::move(m_tucked);
    m_tucked.clear();
    for (const auto& weak : tucked)
        if (const auto card = weak.lock(); card && findArticle(card)) showCard(*card, true);
}

// Compares by identity and returns the card as a sprite, or null for an entity that is not in the
// folder.
std::shared_ptr<zoro::Sprite> ArticleDeskFolder::findArticle(const std::shared_ptr<zoro::Entity>& card) const {
    for (const auto& a : m_articles)
        if (a == card) return a;
    return nullptr;
}

void ArticleDeskFolder::activateArticle(const std::shared_ptr<zoro::Sprite>& card) {
    if (!card) return;
    card->set_visible(true);
    card->set_active(true);
    for (const auto& child : card->children)
        if (const auto text = std::dynamic_pointer_cast<zoro::Text>(child)) {
            text->set_visible(true);
            text->set_active(true);
        }
}

// Puts a card back at the end of the list, which gives it the last place in the fan. In a closed
// folder it only joins the list and gets its place at the next opening.
void ArticleDeskFolder::returnArticle(const std::shared_ptr<zoro::Entity>& entity) {
    const auto card = std::dynamic_pointer_cast<zoro::Sprite>(entity);
    if (!card) return;
    card->set_pos(std::make_shared<prism::Vector>(ARTICLE_INDENTATION, 0));
    // Back from a staff folder, the card shows its whole headline again.
    const std::string name = card->get_name();
    if (name.rfind("paper_", 0) == 0) {
        const auto& week = ArticleManager::getActiveArticleArray();
        // Skips the six characters of "paper_", so "paper_12" gives 12. The check below covers an
        // index beyond the week's list and an empty entry.
        const std::size_t index = std::strtoul(name.c_str() + 6, nullptr, 10);
        if (index < week.size() && week[index]) relabelCard(*card, *week[index]);
    }
    const auto at = std::find(m_articles.begin(), m_articles.end(), card);
    // A card that never left the list would otherwise stand in it twice and take two places.
    if (at != m_articles.end()) m_articles.erase(at);
    m_articles.push_back(card);
    if (isOpen) layoutOpenArticles();
    Sounds::Play(Sounds::PUT_ARTICLE_IN_ARTICLE_FOLDER);
}

void ArticleDeskFolder::onDropPaper(const EntityPtr& from, const EntityPtr&) {
    if (const auto card = droppedCard(from)) returnArticle(card);
}

void ArticleDeskFolder::onDropLetter(const EntityPtr& from, const EntityPtr&) { sendLetterBack(from); }

// Takes the article off the page being shown of the picked up layout and returns its card as if
// the card itself had been dropped.
void ArticleDeskFolder::onDropLayoutPage(const EntityPtr&, const EntityPtr& to) {
    const auto holder = sceneEntity("layout_paper_picked_up");
    const auto paper = holder ? std::dynamic_pointer_cast<LaidOutPaper>(holder->get("LayoutPaper")) : nullptr;
    if (!paper) return;
    const Dynamic pages = paper->get_paper().get("pages");
    // The paper counts its pages from 1 and the array from 0; page 1 is entry 0.
    const int page = paper->get_currentPage() - 1;
    if (!pages.is_array() || page < 0 || static_cast<std::size_t>(page) >= pages.size()) return;
    const int index = static_cast<int>(pages.at(static_cast<std::size_t>(page)).get_int("index", -1));
    // An empty page holds no article to take back.
    if (index < 0) return;
    // The index was read beforehand, because this empties the page it came from.
    paper->clearCurrentPageData();
    onDropPaper(sceneEntity("paper_" + std::to_string(index)), to);
}

void ArticleDeskFolder::onDropDeskObject(const std::string& kind, const EntityPtr& from, const EntityPtr&) {
    // The object goes back to its place on the desk. Sent back as dragged,
    // the open view would open again over the desk it had just woken.
    sendDeskObjectHome(kind, from);
}

// Takes the cards out of the scene and out of drawing while m_articles keeps them, so
// attachArticles() can put the same ones back. Without a scene or renderer that part is skipped.
void ArticleDeskFolder::detachArticles() {
    for (const auto& card : m_articles) {
        if (zoro::Zoro::scene) zoro::Zoro::scene->remove(card);
        if (zoro::Zoro::renderer && zoro::Zoro::renderer->batcher && card->get_geometry())
            zoro::Zoro::renderer->batcher->remove(card->get_geometry());
    }
}

void ArticleDeskFolder::attachArticles() {
    for (const auto& card : m_articles) {
        if (zoro::Zoro::scene) zoro::Zoro::scene->add(card);
        if (zoro::Zoro::renderer && zoro::Zoro::renderer->batcher && card->get_geometry())
            zoro::Zoro::renderer->batcher->add(card->get_geometry(), true);
    }
}

void ArticleDeskFolder::ondestroy() {
    // The list is emptied before the cards are destroyed, so nothing that runs meanwhile finds a
    // dying card in it. The small folder does not hang from the front and has to be destroyed by
    // name.
    const auto cards = std::move(m_articles);
    m_articles.clear();
    if (m_smallFolder) m_smallFolder->destroy();
    if (m_backFolder) m_backFolder->destroy();
    for (const auto& card : cards) card->destroy();
}

}  // namespace game::components::desk
