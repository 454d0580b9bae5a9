/*
 * Lets the player fill the pages of a paper with articles. Each page has a record of its story,
 * laid-out text blocks and filler count, while only the current page is drawn, as text and bar
 * entities hung from the paper sprite. A dropped block goes through onDrop and onDropPaper to
 * fillCurrentPage, which lays the article out, draws it and writes the record. Page turns and
 * later shows redraw from that record through constructCurrentPage. That method does not destroy
 * the previous entities, so clear must run before it. initPages must have made the records before
 * a drop can be placed.
 */
#include "game/components/LayoutPaper.h"

#include <algorithm>
#include <stdexcept>

#include "base/Numbers.h"
#include "game/ArticleManager.h"
#include "game/GameRandom.h"
#include "game/MouseEventHandler.h"
#include "game/ParcelManager.h"
#include "game/Sounds.h"
#include "game/components/DeskEvents.h"
#include "game/components/MouseEvents.h"
#include "game/components/ObjectIdentifier.h"
#include "game/utility/DocumentUtils.h"
#include "prism/Batcher.h"
#include "prism/BitmapFont.h"
#include "prism/Rectangle.h"
#include "prism/Renderer.h"
#include "prism/Vector.h"
#include "ui/SpriteButton.h"
#include "zoro/Scene.h"
#include "zoro/Sprite.h"
#include "zoro/Text.h"
#include "zoro/Zoro.h"
#include "zoro/importers/texturepacker/TexturePackerData.h"

namespace game::components {

namespace {

using base::Dynamic;

// A range of zero or less gives 0, so on a narrow page the random part of a bar's length drops out
// and the fixed part remains.
int randomBelow(int n) { return n > 0 ? GameRandom::below(n) : 0; }

Dynamic color(const prism::Color& c) { return rgba(c.r, c.g, c.b, c.a); }

// The index -1 marks a page without a story; 0 would not do, because it is a possible article
// index.
Dynamic newPage() {
    return Dynamic::map({{"texts", Dynamic::array()}, {"filled", false}, {"index", -1}, {"fakesPerText", 0}});
}

// The integer at the start of the third "_" part of a name ("article_small_12"
// gives 12); 0 when there is none.
int articleIndexOf(const std::string& name) {
    // In "article_small_12" the first "_" is at 7 and the second at 13, so start ends up at 14, on
    // the "1".
    std::size_t start = 0;
    for (int part = 0; part < 2; ++part) {
        start = name.find('_', start);
        if (start == std::string::npos) return 0;
        ++start;
    }
    // Nine digits at most: the largest such number, 999999999, still fits an int, so std::stoi
    // cannot throw for overflow.
    std::size_t end = start;
    while (end < name.size() && end - start < 9 && std::isdigit(static_cast<unsigned char>(name[end]))) ++end;
    return end == start ? 0 : std::stoi(name.substr(start, end - start));
}

// The reference stays valid only while the block keeps its rectangle, because the local pointer is
// gone on return. Callers must hold the block for as long as they use the result.
const prism::Rectangle& boundsOf(const Dynamic& block) {
    const auto r = block.get("bounds").as<prism::Rectangle>();
    if (!r) throw std::runtime_error("LayoutPaper: a text block without bounds");
    return *r;
}

}  // namespace

LayoutPaper::LayoutPaper(PageData pageData)
    : zoro::Component(Dynamic::map({{"name", "LayoutPaper"}})),
      m_pageData(std::move(pageData)),
      m_paper(Dynamic::map({{"pages", Dynamic::array()}})) {
    // Fails early, because the drawing and page-turning code dereferences these frames without
    // checking them.
    if (!m_pageData.p1 || !m_pageData.p2 || !m_pageData.fake_text)
        throw std::runtime_error("LayoutPaper: the page frames p1, p2 and fake_text are required");
}

std::shared_ptr<zoro::Sprite> LayoutPaper::paperSprite() const {
    auto sprite = std::dynamic_pointer_cast<zoro::Sprite>(get_entity());
    if (!sprite) throw std::runtime_error("LayoutPaper: the paper's entity must be a sprite");
    return sprite;
}

// Builds the parts that stay for every page: the page number, the two turn buttons and one area
// for each of the two page layouts. It needs the component to be owned by a shared_ptr already,
// since shared_from_this is called below, so this work could not move to the constructor.
void LayoutPaper::onadded() {
    const auto paper = paperSprite();
    listenOn(paper, "show", *this, &LayoutPaper::show);
    listenOn(paper, "hide", *this, &LayoutPaper::hide);
    m_currentPage = 1;
    m_numberPages = 1;
    listenOn(paper, "mouse.on_drop", *this, &LayoutPaper::onDrop);

    const double d = paper->get_depth();
    const double W1 = base::to_int(m_pageData.p1->size.x);
    const double H1 = m_pageData.p1->size.y;
    const double W2 = base::to_int(m_pageData.p2->size.x);
    const double H2 = base::to_int(m_pageData.p2->size.y);

    m_pageText =
        zoro::Entity::create<zoro::Text>(Dynamic::map({{"color", color(COLOR_TEXT)},
                                                       {"text", "1/3"},
                                                       {"align", 2},
                                                       {"align_vertical", 2},
                                                       {"point_size", 8},
                                                       {"font", Dynamic(requireFont("pagenumber", "LayoutPaper"))},
                                                       {"visible", true}}));
    m_pageText->set_pos(std::make_shared<prism::Vector>(W1 * 0.5, H1 - 8));
    m_pageText->set_depth(d + 1);
    hangFrom(*m_pageText, *paper);

    // The component holds the buttons and the buttons hold these callbacks. A strong pointer here
    // would close a cycle and keep all of them alive.
    const std::weak_ptr<LayoutPaper> weak = std::static_pointer_cast<LayoutPaper>(shared_from_this());
    auto button = [&](const std::string& name, double x, double w, double h, void (LayoutPaper::*turn)()) {
        auto b = zoro::Entity::create<ui::SpriteButton>(Dynamic::map({{"name", name},
                                                                      {"pos", vec(x, 0)},
                                                                      {"size", vec(w, h)},
                                                                      {"origin", vec(0, 0)},
                                                                      {"depth", d + 1},
                                                                      {"color", rgba(1, 1, 1, 0)}}));
        hangFrom(*b, *paper);
        b->set_onUp([weak, turn](ui::SpriteButton&) {
            if (const auto me = weak.lock()) ((*me).*turn)();
        });
        // A turn the pointer is over shows more strongly.
        b->set_onEnter([weak](ui::SpriteButton& self) {
            if (const auto me = weak.lock()) me->showTurns(&self);
        });
        b->set_onExit([weak](ui::SpriteButton&) {
            if (const auto me = weak.lock()) me->showTurns(nullptr);
        });
        return b;
    };
    // Both buttons are placed by the front page's size and stay there when a turn changes the
    // frame. The next button begins 15 pixels inside the right edge and reaches 10 beyond it; the
    // previous one is a strip down the whole left side.
    m_nextPageButton = button("next_page_button", W1 - 15, 25, 25, &LayoutPaper::nextPage);
    m_previousPageButton = button("previous_page_button", 0, 15, H1, &LayoutPaper::previousPage);
    showTurns(nullptr);

    auto area = [&](const std::string& name, double x, double y, double w, double h, double depth,
                    const Dynamic& tint) {
        auto a = zoro::Entity::create<zoro::Sprite>(Dynamic::map({{"name", name},
                                                                  {"pos", vec(x, y)},
                                                                  {"size", vec(w, h)},
                                                                  {"origin", vec(0, 0)},
                                                                  {"depth", depth},
                                                                  {"color", tint}}));
        hangFrom(*a, *paper);
        // An area starts inactive and is switched on by handleCurrentPageGeometry once its page
        // holds a story.
        a->set_active(false);
        a->set_visible(false);
        a->add(std::make_shared<MouseEvents>());
        // onDrop recognises a story picked up from the paper itself by this ID, so the two strings
        // must stay the same.
        a->add(std::make_shared<ObjectIdentifier>("paper_page"));
        listenOn(std::static_pointer_cast<zoro::Entity>(a), "mouse.on_drop", *this, &LayoutPaper::onDrop);
        return a;
    };
    // These rectangles are also the text bounds used by fillCurrentPage, so changing them moves
    // the print as well. For a front page of 200 by 300 the area runs from 11 to 194 across and
    // from 67 to 277 down. Page two starts higher, at 22, but keeps the same margins of 6 at the
    // right and 23 at the bottom.
    m_pageOneSprite = area("layoutpaper_page_one", 11, 67, W1 - 17, H1 - 90, d + 9, rgba(1, 0, 0, 0.2));
    m_pageTwoSprite = area("layoutpaper_page_two", 19, 22, W2 - 25, H2 - 45, d + 10, rgba(0, 1, 0, 0.2));
    listenOn(std::static_pointer_cast<zoro::Entity>(m_pageOneSprite), "mouse.on_drag", *this, &LayoutPaper::onDrag);
    listenOn(std::static_pointer_cast<zoro::Entity>(m_pageTwoSprite), "mouse.on_drag", *this, &LayoutPaper::onDrag);
}

void LayoutPaper::ondestroy() { clear(); }

int LayoutPaper::get_filledPages() const {
    int filled = 0;
    for (const auto& page : m_paper.get("pages").as_array())
        if (page.get_bool("filled", false)) ++filled;
    return filled;
}

// Empty pages carry -1, so asking for -1 finds any empty page rather than a story.
bool LayoutPaper::containsArticleIndex(int index) const {
    for (const auto& page : m_paper.get("pages").as_array())
        if (page.get_int("index", -1) == index) return true;
    return false;
}

// Page numbers start at 1 and records at 0. Without a matching record, as before initPages, the
// result is an empty Dynamic, which is why callers test is_map first.
Dynamic LayoutPaper::currentPageRecord() const {
    const auto& pages = m_paper.get("pages").as_array();
    const int i = m_currentPage - 1;
    if (i < 0 || static_cast<std::size_t>(i) >= pages.size()) return Dynamic();
    return pages[static_cast<std::size_t>(i)];
}

// Replaces all records with empty ones, so stories placed before are forgotten. The current page
// number and the entities already drawn are left as they are.
void LayoutPaper::initPages(int count) {
    m_numberPages = count;
    m_pageText->set_text(std::to_string(m_currentPage) + "/" + std::to_string(count));
    showTurns(nullptr);
    Dynamic pages = Dynamic::array();
    for (int i = 0; i < count; ++i) pages.push(newPage());
    m_paper = Dynamic::map({{"pages", pages}});
}

void LayoutPaper::showTurns(const ui::SpriteButton* hovered) {
    // The corners that turn a page are shown while they lead somewhere: a
    // player with several stories must see how to reach the next page.
    const auto tint = [hovered](const std::shared_ptr<ui::SpriteButton>& button, bool leads) {
        if (!button) return;
        // Whether the turn leads anywhere is tested before the hover, so on the last page the next
        // corner stays invisible even under the pointer.
        const double alpha = !leads ? 0 : hovered == button.get() ? TURN_HOVER_ALPHA : TURN_ALPHA;
        button->set_color(std::make_shared<prism::Color>(COLOR_TEXT.r, COLOR_TEXT.g, COLOR_TEXT.b, alpha));
    };
    tint(m_nextPageButton, m_currentPage < m_numberPages);
    tint(m_previousPageButton, m_currentPage > 1);
}

void LayoutPaper::turnTo(int page) {
    // A page out of range or already open is ignored without sound or event.
    if (page < 1 || page > m_numberPages || page == m_currentPage) return;
    Sounds::Play(Sounds::TURN_PAGE);
    const bool forward = page > m_currentPage;
    // Must be set before the redraw, which reads it for the page number, the record and the choice
    // of area. Every page after the first uses the second frame. The event is fired last, so
    // listeners find the new page in place.
    m_currentPage = page;
    if (m_currentPage == 1)
        setFirstPage();
    else
        setSecondPage();
    fireOn(get_entity(), forward ? "next_page" : "previous_page");
}

std::optional<int> LayoutPaper::nextEmptyPage() const {
    const auto& pages = m_paper.get("pages").as_array();
    const int n = static_cast<int>(pages.size());
    // The pages after the current one first, then from the front page.
    for (int step = 1; step < n; ++step) {
        // On page 2 of 3, step 1 gives i = 2, page 3, and step 2 wraps to i = 0, page 1. The loop
        // stops before it returns to the current page, so that one is never offered.
        const int i = (m_currentPage - 1 + step) % n;
        if (!pages[static_cast<std::size_t>(i)].get_bool("filled", false)) return i + 1;
    }
    return std::nullopt;
}

void LayoutPaper::nextPage() {
    if (m_currentPage >= m_numberPages) return;
    turnTo(m_currentPage + 1);
}

void LayoutPaper::previousPage() {
    if (m_currentPage < 2) return;
    turnTo(m_currentPage - 1);
}

// Fits the sprite to the new frame, then swaps the drawing. The origin is set to the full frame
// size, so it follows the far corner when the two frames differ in size.
void LayoutPaper::showFrameOf(const FramePtr& frame) {
    const auto paper = paperSprite();
    paper->set_uv(std::make_shared<prism::Rectangle>(frame->uv));
    paper->set_size(std::make_shared<prism::Vector>(frame->size.x, frame->size.y));
    paper->set_origin(std::make_shared<prism::Vector>(frame->size.x, frame->size.y));
    m_pageText->set_text(std::to_string(m_currentPage) + "/" + std::to_string(m_numberPages));
    m_pageText->set_pos(std::make_shared<prism::Vector>(frame->size.x * 0.5, frame->size.y - 9));
    // Has to come before constructCurrentPage, which only empties the lists and would lose track
    // of the old page's entities without destroying them.
    clear();
    constructCurrentPage();
    // Not redundant: constructCurrentPage returns early on an empty page, and the area of the page
    // just left would otherwise stay active.
    handleCurrentPageGeometry();
    showTurns(nullptr);
}

void LayoutPaper::setFirstPage() { showFrameOf(m_pageData.p1); }
void LayoutPaper::setSecondPage() { showFrameOf(m_pageData.p2); }

// Tells apart what was dropped by the component it carries. The paper's own story is simply
// redrawn, since onDrag removed its drawing but kept the record; a tray block is placed as a new
// story. A payload without a package or a source is ignored.
void LayoutPaper::onDrop(const Dynamic& payload) {
    const auto package = DragDropPackage::of(payload);
    if (!package || !package->from) return;
    const EntityPtr from = package->from;
    if (const auto identifier = std::dynamic_pointer_cast<ObjectIdentifier>(from->get("ObjectIdentifier"))) {
        if (identifier->get_ID() == "paper_page")
            constructCurrentPage();
        else if (identifier->get_ID() == "layout_page")
            onDropPaper(from, package->to);
        if (onLayoutChanged) onLayoutChanged();
        return;
    }
    // Without an identifier the source may be a stack of cards, of which one is taken. It has left
    // the stack before the placement is tried, so a refused card is shown again by onDropPaper
    // rather than put back.
    const auto tray = std::dynamic_pointer_cast<CardTray>(from->get("LetterTray"));
    if (!tray || tray->isEmpty()) return;
    onDropPaper(tray->pop(), package->to);
    fireOn(sceneEntity("cursor"), "cursor.hide");
}

void LayoutPaper::onDropPaper(const EntityPtr& from, const EntityPtr&) {
    if (!from) return;
    // A block dropped on a page that already holds a story takes the next
    // empty page, which is turned to so that the player sees where it went;
    // it comes back only when every page is full.
    const Dynamic current = currentPageRecord();
    // If no page is empty the current one stays, and fillCurrentPage then refuses because it is
    // filled.
    if (current.is_map() && current.get_bool("filled", false))
        if (const auto empty = nextEmptyPage()) turnTo(*empty);
    const bool placed = fillCurrentPage(articleIndexOf(from->get_name()));
    const auto visual = std::dynamic_pointer_cast<zoro::Visual>(from);
    // A refused block has to be made visible and active again, as the drag hid it; for a
    // LayoutPage block the "show" event also brings back its headline, bars and tag.
    if (visual) visual->set_visible(!placed);
    from->set_active(!placed);
    fireOn(from, placed ? "hide" : "show");
    if (placed) Sounds::Play(Sounds::PLACE_ARTICLE_ON_PAGE);
}

// Returns false before touching anything when the page has no record, is already filled, or the
// index has no article, so a refusal leaves both drawing and record unchanged.
bool LayoutPaper::fillCurrentPage(int index) {
    Dynamic page = currentPageRecord();
    if (!page.is_map() || page.get_bool("filled", false)) return false;
    // The tray names blocks by valid indices only; a stray one is refused.
    const auto article = ArticleManager::getActiveArticleDataByIndex(index);
    if (!article) return false;

    destroyDrawing();
    m_built = true;
    const auto area = m_currentPage == 1 ? m_pageOneSprite : m_pageTwoSprite;
    const prism::Rectangle R(area->get_pos()->x, area->get_pos()->y, area->get_size()->x, area->get_size()->y);

    const auto headlineFont = requireFont("kestlundheadline", "LayoutPaper");
    const auto bodyFont = requireFont("kestlundarticle", "LayoutPaper");
    Dynamic blocks = Dynamic::array();
    double Y = 0;
    for (std::size_t k = 0; k < article->content.size(); ++k) {
        const auto& line = article->content[k];
        if (!line || line->scratched) continue;
        // k is the position in the article, scratched lines included, so a standing second line is
        // still set in the headline font when the first is scratched.
        const bool headline = k < 2;
        const auto& font = headline ? headlineFont : bodyFont;
        const int size = headline ? SIZE_HEADLINE : SIZE_TEXT;
        const std::string text =
            utility::DocumentUtils::wrapTextToBounds(printedText(line->text, headline), R, size, font);
        double widest = 0;
        std::size_t from = 0;
        // Measures each wrapped line separately. For "ab\ncd" the first pass measures "ab" and
        // moves from to 3; the second finds no break, and substr clamps the huge count to the
        // rest, "cd".
        while (true) {
            const auto cut = text.find('\n', from);
            widest = std::max(widest, font->width_of_line(text.substr(from, cut - from), size, 0));
            if (cut == std::string::npos) break;
            from = cut + 1;
        }
        const double height = textHeight(text, size, *font);
        // The blocks are stacked here without gaps; the room for the bars between them is added
        // after their number is known.
        blocks.push(Dynamic::map({{"text", text},
                                  {"dimen", vec(widest, height)},
                                  {"font", Dynamic(font)},
                                  {"bounds", rect(R.x, R.y + Y, R.w, height)}}));
        Y += height;
    }

    const std::size_t count = blocks.size();
    // Shares the free height among all blocks but the first, which gets no bars. With R.h 200,
    // text 80 high and five blocks, 120 / 6 gives 20 bars, or 5 under each of the other four. A
    // single block gets none, which also avoids dividing by zero.
    const int fillers = count > 1 ? base::to_int(base::to_int((R.h - Y) / 6) / static_cast<double>(count - 1)) : 0;
    page.set("fakesPerText", fillers);
    for (std::size_t j = 0; j < count; ++j) {
        const Dynamic& block = blocks.at(j);
        drawBlock(j, block);
        if (j == 0) continue;
        drawFillers(j, fillers, block, false);
        // Pushes the blocks still to be drawn down by the height of the bars just added. With 5
        // bars each, block 2 moves by 30 and block 3 by 60 in total. Block j has received all its
        // shifts by the time it is drawn, so drawing must stay ahead of this loop but inside the
        // outer one.
        for (std::size_t later = j + 1; later < count; ++later) {
            const auto r = blocks.at(later).get("bounds").as<prism::Rectangle>();
            r->y += 6.0 * fillers;
        }
    }
    page.set("filled", true);
    page.set("index", index);
    // The stored bounds already include the shifts, so a redraw uses them as they are and must not
    // add them again.
    page.set("texts", blocks);
    // Reads the filled flag, so it has to follow the update of the record.
    handleCurrentPageGeometry();
    return true;
}

void LayoutPaper::drawBlock(std::size_t j, const Dynamic& block) {
    const auto paper = paperSprite();
    const prism::Rectangle& b = boundsOf(block);
    const bool headline = j == 0;
    auto text = zoro::Entity::create<zoro::Text>(Dynamic::map({{"color", color(headline ? COLOR_HEADLINE : COLOR_TEXT)},
                                                               {"text", block.get_string("text", "")},
                                                               {"bounds", rect(b.x, b.y, b.w, b.h)},
                                                               {"align", headline ? 2 : 0},
                                                               {"align_vertical", 3},
                                                               {"point_size", headline ? SIZE_HEADLINE : SIZE_TEXT},
                                                               {"depth", paper->get_depth() + 1},
                                                               {"font", block.get("font")}}));
    hangFrom(*text, *paper);
    m_texts.push_back(text);
}

// Draws the bars under block j; a count of zero or less draws nothing. Their lengths are not
// recorded but picked afresh, so a page's bars differ after each redraw while their number and
// positions stay.
void LayoutPaper::drawFillers(std::size_t j, int count, const Dynamic& block, bool fromRecord) {
    if (count <= 0) return;
    const auto paper = paperSprite();
    const prism::Rectangle& b = boundsOf(block);
    const auto area = m_currentPage == 1 ? m_pageOneSprite : m_pageTwoSprite;
    const double width = area->get_size()->x;
    const auto texture = ParcelManager::findTexture("assets/textures/packs/desk.png");
    for (int m = 0; m < count; ++m) {
        // In an area 200 wide, full bars are 180 to 196 long and the last of the group 40 to 196.
        const int length =
            m == count - 1 ? 40 + randomBelow(base::to_int(width - 43)) : base::to_int(width - 20) + randomBelow(17);
        // The redraw names leave out m, so all bars of a block share one name; that is why
        // name_unique is asked for in that case only.
        const std::string name = fromRecord ? "fake_text_" + std::to_string(j)
                                            : "layout_paper_fake_text_" + std::to_string(j) + "_" + std::to_string(m);
        auto filler = frameSprite(texture, m_pageData.fake_text,
                                  Dynamic::map({{"name", name},
                                                {"name_unique", fromRecord},
                                                {"origin", vec(0, 0)},
                                                {"pos", vec(b.x, base::to_int(b.y) + 6.0 * m + base::to_int(b.h))},
                                                {"scale", vec(length, 1)},
                                                {"depth", paper->get_depth() + 1},
                                                {"color", color(COLOR_FAKE_TEXT)}}));
        hangFrom(*filler, *paper);
        m_fakeTexts.push_back(filler);
    }
}

// Redraws the current page from its record, with no new wrapping or layout. The lists are emptied
// without destroying what they hold, so the old drawing must already be gone, as it is after
// onDrag, hide or clear.
void LayoutPaper::constructCurrentPage() {
    m_texts.clear();
    m_fakeTexts.clear();
    m_built = true;
    const Dynamic page = currentPageRecord();
    if (!page.is_map() || !page.get_bool("filled", false)) return;
    const auto& blocks = page.get("texts").as_array();
    const int fillers = base::to_int(page.get_float("fakesPerText", 0));
    for (std::size_t j = 0; j < blocks.size(); ++j) {
        drawBlock(j, blocks[j]);
        if (j > 0) drawFillers(j, fillers, blocks[j], true);
    }
    handleCurrentPageGeometry();
}

void LayoutPaper::destroyDrawing() {
    // Taking the entities out of the members first means that anything run by a destroy finds
    // empty lists and cannot disturb the loops below.
    const auto texts = std::move(m_texts);
    const auto fakes = std::move(m_fakeTexts);
    m_texts.clear();
    m_fakeTexts.clear();
    for (const auto& t : texts) t->destroy();
    for (const auto& f : fakes) f->destroy();
}

void LayoutPaper::clear() {
    // Nothing to remove until a page has been drawn once. The flag is not reset, and later calls
    // on empty lists do no harm.
    if (!m_built) return;
    destroyDrawing();
}

// Takes the story off the page for good, unlike clear, which leaves the record. The record is
// emptied before the area is updated and the callback runs, so both see a free page.
void LayoutPaper::clearCurrentPageData() {
    destroyDrawing();
    m_built = true;
    Dynamic page = currentPageRecord();
    if (page.is_map()) {
        page.set("filled", false);
        page.set("index", -1);
        page.set("texts", Dynamic::array());
    }
    handleCurrentPageGeometry();
    if (onLayoutChanged) onLayoutChanged();
}

// Switches both areas off first, so at most one is active: that of the current page, and only if
// it holds a story to drag.
void LayoutPaper::handleCurrentPageGeometry() {
    m_pageOneSprite->set_active(false);
    m_pageTwoSprite->set_active(false);
    const Dynamic page = currentPageRecord();
    if (!page.is_map() || !page.get_bool("filled", false)) return;
    (m_currentPage == 1 ? m_pageOneSprite : m_pageTwoSprite)->set_active(true);
}

// Only the drawing goes. The record stays filled, so dropping the story back on the paper can
// restore it, and the page counts as taken during the drag.
void LayoutPaper::onDrag(const Dynamic&) {
    clear();
    Sounds::Play(Sounds::PICK_UP_LAYOUT_PAPER);
}

// Undoes hide: both areas return to the batcher and the scene, then the page is rebuilt from its
// record. The checks let it run without a renderer or scene.
void LayoutPaper::show(const Dynamic&) {
    Sounds::Play(Sounds::SHOW_LAYOUT_PAPER);
    m_pageText->set_visible(true);
    for (const auto& area : {m_pageOneSprite, m_pageTwoSprite}) {
        if (zoro::Zoro::renderer && zoro::Zoro::renderer->batcher && area->get_geometry())
            zoro::Zoro::renderer->batcher->add(area->get_geometry());
        if (zoro::Zoro::scene) zoro::Zoro::scene->add(area);
    }
    constructCurrentPage();
}

void LayoutPaper::hide(const Dynamic&) {
    Sounds::Play(Sounds::HIDE_LAYOUT_PAPER);
    // The drawn entities are destroyed, but the records are kept for the next show. The two areas
    // are only taken out of the batcher and the scene, not destroyed, because show adds the same
    // objects again.
    clear();
    m_pageText->set_visible(false);
    for (const auto& area : {m_pageOneSprite, m_pageTwoSprite}) {
        if (zoro::Zoro::renderer && zoro::Zoro::renderer->batcher && area->get_geometry())
            zoro::Zoro::renderer->batcher->remove(area->get_geometry());
        if (zoro::Zoro::scene) zoro::Zoro::scene->remove(area);
    }
}

}  // namespace game::components
