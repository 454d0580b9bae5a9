/*
 * Lays out one article on a sliding sheet of paper and turns clicks into edits of the article
 * record. fillArticle() makes texts, hit rectangles and strike lines from the record's lines and
 * keeps them in maps that share name keys. A press marks the lines under the pointer, the release
 * strikes, restores or swaps them, and calculatePoints() then rebuilds the sums. m_data points at
 * the record's own lines, so an edit outlives clear(), which drops the layout but keeps m_article.
 * fillArticle() removes no earlier layout, so clear() has to come before a refill.
 */
#include "game/components/desk/Article.h"

#include "game/components/desk/DeskMat.h"

#include <algorithm>
#include <stdexcept>

#include "game/components/desk/ArticleDeskFolder.h"

#include "base/Numbers.h"
#include "game/Districts.h"
#include "game/Sounds.h"
#include "game/components/DeskEvents.h"
#include "game/components/DeskPieces.h"
#include "game/components/desk/JournalistFolders.h"
#include "game/utility/DocumentUtils.h"
#include "game/utility/PolygonImporter.h"
#include "game/utility/Resolution.h"
#include "prism/BitmapFont.h"
#include "prism/Rectangle.h"
#include "prism/Transform.h"
#include "prism/Vector.h"
#include "prism/geometry/Geometry.h"
#include "zoro/GeometryHit.h"
#include "zoro/Scene.h"
#include "zoro/Sprite.h"
#include "zoro/Text.h"
#include "zoro/Zoro.h"
#include "zoro/importers/texturepacker/TexturePackerData.h"

namespace game::components::desk {

namespace {

using base::Dynamic;
using utility::DocumentUtils;

const std::string WHO = "Article";
// The number after this prefix is the line's index in the article's content, not a count of
// headlines; the swap in onmouseup() relies on that.
const std::string HEADLINE_KEY = "headline_";

// The event's own position wins when it has one; otherwise the point is built from its x and y.
prism::Vector mousePos(const zoro::EngineMouseEvent& e) { return e.pos ? *e.pos : prism::Vector(e.x, e.y); }

// The window's bottom edge, in window pixels.
double bottomEdge() { return utility::Resolution::PercentageToPos(0, 100)->y; }

// Window pixels per design unit, vertically. Without a ratio the two are taken as equal, so that
// the divisions and products below still work.
double ratioY() {
    const auto ratio = utility::Resolution::get_ratio();
    return ratio ? ratio->y : 1.0;
}

// The room between paragraphs and the step between strike lines follow the
// size the content is laid out at; both are set for Article::POINT_SIZE.
double paragraphGap(int size) { return 10.0 * size / Article::POINT_SIZE; }
// At 12 points this gives 15 * 12 / 16 = 11.25 units between strike lines, and the gap above gives
// 7.5 between paragraphs.
double strikeStep(int size) { return 15.0 * size / Article::POINT_SIZE; }

// The first headline line that stands is the one shown; the others take no room.
bool shownHeadline(const ArticleLine& line, bool placed) {
    // Both the layout and its measurement ask this one question, so they agree on which headline
    // takes up room.
    return line.type == "headline" && !placed && !line.scratched;
}

}  // namespace

Article::Article(Atlas atlas) : zoro::Component(Dynamic::map({{"name", "Article"}})), m_packdata(std::move(atlas)) {
    // The pack is dereferenced without a further check by init() and the layout methods, so a
    // missing one has to stop the card here.
    if (!m_packdata.pack) throw std::runtime_error("Article: no desk atlas given");
}

// Typed access to the entity. It throws rather than returning null, so callers use the result
// unchecked; code that may run without an entity, such as the end of hide(), does its own cast.
std::shared_ptr<zoro::Sprite> Article::card() const {
    auto sprite = std::dynamic_pointer_cast<zoro::Sprite>(get_entity());
    if (!sprite) throw std::runtime_error("Article: the card's entity must be a sprite");
    return sprite;
}

// Needs the entity in place. It creates the headline strip and loads the font, which fillArticle()
// uses without checking, so no fill may come before it.
void Article::init() {
    const auto sprite = card();
    const std::weak_ptr<Article> weak = std::static_pointer_cast<Article>(shared_from_this());
    // The listeners hold the card weakly: they neither keep it alive nor call into it once it is
    // gone.
    auto bind = [&](const std::string& event, auto action) {
        sprite->events->listen(event, [weak, action](const Dynamic& d) {
            if (const auto me = weak.lock()) action(*me, d);
        });
    };
    bind("show", [](Article& a, const Dynamic&) { a.show(); });
    bind("hide", [](Article& a, const Dynamic&) { a.hide(); });
    bind("fill_article", [](Article& a, const Dynamic& d) {
        if (const auto fill = FillArticle::of(d); fill && fill->article) {
            // The index is stored only on this path; a direct call of fillArticle() leaves the
            // previous one, and with it the desk card that a headline swap relabels.
            a.m_cardIndex = fill->index;
            a.fillArticle(fill->article);
        }
    });

    m_fields.clear();
    m_geoms.clear();
    m_data.clear();
    m_inside.clear();
    m_lines.clear();

    const auto frame = requireFrame(*m_packdata.pack, "headline_container", WHO);
    const double h = frame->size.y;
    // Position and origin both carry the strip's height, which puts its top edge 10 units below
    // the paper's: for a strip 40 high, 50 - 40 = 10.
    m_headlineSprite = frameSprite(sprite->get_texture(), frame,
                                   Dynamic::map({{"name", "headline"},
                                                 {"pos", vec(15, h + 10)},
                                                 {"origin", vec(0, h)},
                                                 {"depth", sprite->get_depth() + 1}}));
    hangFrom(*m_headlineSprite, *sprite);
    m_headlineSprite->set_visible(false);

    m_font = DocumentUtils::stringToFont("kestlund_2");
    if (!m_font) throw std::runtime_error("Article: the font kestlund_2 is not loaded");
    m_singleLineHeight = base::to_int(textHeight("", POINT_SIZE, *m_font));

    // The handlers are kept as members because unbindMouse() has to hand the same ones back to
    // _unlisten.
    m_down = zoro::EventHandler([weak](const Dynamic& d) {
        const auto me = weak.lock();
        if (const auto e = d.as<zoro::EngineMouseEvent>(); me && e) me->onmousedown(*e);
    });
    m_up = zoro::EventHandler([weak](const Dynamic& d) {
        const auto me = weak.lock();
        if (const auto e = d.as<zoro::EngineMouseEvent>(); me && e) me->onmouseup(*e);
    });
    m_move = zoro::EventHandler([weak](const Dynamic& d) {
        const auto me = weak.lock();
        if (const auto e = d.as<zoro::EngineMouseEvent>(); me && e) me->onmousemove(*e);
    });
    sprite->_listen(zoro::EngineEvent::mousedown, m_down);
    sprite->_listen(zoro::EngineEvent::mouseup, m_up);
    sprite->_listen(zoro::EngineEvent::mousemove, m_move);
    // Remembered apart from get_entity(), so that unbinding does not depend on the component still
    // being attached.
    m_bound = sprite;
}

// Reached from both onremoved() and ondestroy(). Resetting m_bound first makes the second call, or
// a call before init(), return without doing anything.
void Article::unbindMouse() {
    const auto entity = m_bound.lock();
    m_bound.reset();
    if (!entity) return;
    entity->_unlisten(zoro::EngineEvent::mousedown, m_down);
    entity->_unlisten(zoro::EngineEvent::mouseup, m_up);
    entity->_unlisten(zoro::EngineEvent::mousemove, m_move);
}

void Article::onremoved() {
    // The base class runs first; unbindMouse() works from m_bound and so needs nothing that the
    // base may have let go.
    zoro::Component::onremoved();
    unbindMouse();
}

void Article::ondestroy() {
    clear();
    unbindMouse();
}

// Builds an invisible rectangle whose top left corner is at the given point in the parent's space.
// It serves only the pointer test in hits().
std::shared_ptr<prism::geometry::Geometry> Article::hitShape(const zoro::Entity& parent, const prism::Vector& at,
                                                             double w, double h) const {
    auto shape = prism::geometry::Geometry::create<prism::geometry::Geometry>(
        Dynamic::map({{"primitive_type", 2}, {"depth", 100}, {"no_batcher_add", true}}));
    utility::PolygonImporter::polygonsToGeometry(
        *shape, {prism::Vector(0, 0), prism::Vector(w, 0), prism::Vector(w, h), prism::Vector(0, h)},
        prism::Vector(1, 1));
    // Hung on the parent's transform, the rectangle travels with the paper while it slides and
    // with the strip when that shifts under the pointer.
    shape->transform->set_parent(parent.get_transform());
    shape->transform->get_pos()->set_xy(at.x, at.y);
    return shape;
}

// Turns the record into texts from top to bottom. Call clear() first when an earlier fill is still
// shown: the maps would otherwise let go of the old texts without destroying them. Null leaves the
// card as it is.
void Article::fillArticle(const ArticleRef& article) {
    if (!article) return;
    const auto sprite = card();
    m_headlineSprite->set_visible(true);
    m_article = article;

    const double W = sprite->get_size()->x;
    const double stripW = m_headlineSprite->get_size()->x;
    const double stripH = m_headlineSprite->get_size()->y;
    // Taken from the plain frame, exactly as in textBottomAt(), so that the measured text and the
    // laid out text end at the same height.
    const double stripTop = requireFrame(*m_packdata.pack, "headline_container", WHO)->size.y;
    const double d = sprite->get_depth();

    // Must be settled before the loop, since wrapping, paragraph gaps, hit heights and strike
    // lines all depend on it.
    m_contentSize = fittingPointSize(*article);
    bool headlinePlaced = false;
    // Content names count content lines only, while headline names carry the index. Two headlines
    // followed by two paragraphs, the first headline standing, give headline_0, content_0 and
    // content_1, with headline_1 kept in m_data alone.
    int contentCounter = 0;
    double y = 15;
    for (std::size_t index = 0; index < article->content.size(); ++index) {
        const auto& line = article->content[index];
        if (!line) continue;
        std::shared_ptr<zoro::Text> text;
        std::string name;
        std::shared_ptr<zoro::Entity> parent;
        double hitW = 0, hitH = 0;

        if (line->type == "headline") {
            if (shownHeadline(*line, headlinePlaced)) {
                name = HEADLINE_KEY + std::to_string(index);
                const std::string wrapped = DocumentUtils::wrapTextToBounds(
                    upperCased(line->text), prism::Rectangle(0, 0, stripW - 10, stripH), POINT_SIZE, m_font);
                // The strip is the parent, so the headline's position is relative to the strip and
                // it moves along when the strip is shifted.
                text = zoro::Entity::create<zoro::Text>(
                    Dynamic::map({{"name", name},
                                  {"text", wrapped},
                                  {"font", Dynamic(m_font)},
                                  {"point_size", POINT_SIZE},
                                  {"bounds", rect(5, 0, stripW - 10, stripH)},
                                  {"align", 2},
                                  {"align_vertical", 2},
                                  {"color", rgba(NORMAL_COLOR.r, NORMAL_COLOR.g, NORMAL_COLOR.b)},
                                  {"depth", m_headlineSprite->get_depth() + 1},
                                  {"pos", vec(0, 0)}}));
                parent = m_headlineSprite;
                // Hit width and text bounds both leave 5 units free at either side of the strip.
                hitW = stripW - 10;
                hitH = stripH;
                headlinePlaced = true;
            } else {
                // The hidden headline stays reachable for the swap and is summed.
                m_data[HEADLINE_KEY + std::to_string(index)] = line;
            }
        } else if (line->type == "content") {
            name = "content_" + std::to_string(contentCounter);
            const std::string wrapped = wrapContent(line->text, m_contentSize);
            text = zoro::Entity::create<zoro::Text>(
                Dynamic::map({{"name", name},
                              {"text", wrapped},
                              {"font", Dynamic(m_font)},
                              {"point_size", m_contentSize},
                              {"align", 0},
                              {"align_vertical", 3},
                              {"color", rgba(NORMAL_COLOR.r, NORMAL_COLOR.g, NORMAL_COLOR.b)},
                              {"depth", d + 1},
                              {"pos", vec(15, y)}}));
            parent = sprite;
            // The same 15 units at the left and right that wrapContent() leaves free, so the
            // clickable area is as wide as the wrapped column.
            hitW = W - 30;
            hitH = textHeight(wrapped, m_contentSize, *m_font);
            ++contentCounter;
        }
        // A hidden headline or a line of another type has made no text and must not move y.
        if (!text) continue;

        // The headline advances y by the strip's height. With a strip 40 high the first paragraph
        // starts at 15 + 40 = 55, which is 5 units below the strip's lower edge at 50.
        y += line->type == "headline" ? stripTop : hitH + paragraphGap(m_contentSize);
        hangFrom(*text, *parent);
        m_fields[name] = text;
        m_geoms[name] = hitShape(*parent, *text->get_pos(), hitW, hitH);
        // Shares the line with the record instead of copying it; a later strike is written
        // straight into the article.
        m_data[name] = line;
        m_inside[name] = false;
        // Only after the text is in m_fields, because drawStrikeLines() looks it up there by name.
        // This is how a line struck earlier looks struck again when the article is reopened.
        if (line->type == "content" && line->scratched) drawStrikeLines(name);
        // The last content line wins. The gap after it is left out, so fittedY() lifts the paper
        // for text and not for empty space.
        if (line->type == "content") m_textBottom = text->get_pos()->y + hitH;
    }
    calculatePoints();
    // The paper is filled as it slides in, or once it is in when the slide
    // was quicker: it slides on to where its whole text is inside the window.
    if (m_riseTween || (card()->get_visible() && !m_showTween)) slideIn(fittedY());
}

// Fill and measurement both wrap through here. A different prefix or width in one of them would
// make the chosen point size wrong for the text shown.
std::string Article::wrapContent(const std::string& text, int size) const {
    const double W = card()->get_size()->x;
    const double H = card()->get_size()->y;
    return DocumentUtils::wrapTextToBounds(">> " + text, prism::Rectangle(0, 0, W - 30, H), size, m_font,
                                           std::string("  "));
}

// Walks the lines as fillArticle() does but creates nothing; a change to the spacing there has to
// be made here too. With a strip 40 high and two paragraphs 32 high at 16 points, the first runs
// from 55 to 87, the second from 97 to 129, and 129 is returned. An article without content lines
// gives 0.
double Article::textBottomAt(const ArticleData& article, int size) const {
    const double stripTop = requireFrame(*m_packdata.pack, "headline_container", WHO)->size.y;
    bool headlinePlaced = false;
    double y = 15, bottom = 0;
    for (const auto& line : article.content) {
        if (!line) continue;
        if (shownHeadline(*line, headlinePlaced)) {
            headlinePlaced = true;
            y += stripTop;
        } else if (line->type == "content") {
            const double h = textHeight(wrapContent(line->text, size), size, *m_font);
            bottom = y + h;
            y += h + paragraphGap(size);
        }
    }
    return bottom;
}

// Tries the sizes downwards one by one and wraps the whole article again for each. At
// MIN_POINT_SIZE it stops, whether the text fits or not.
int Article::fittingPointSize(const ArticleData& article) const {
    // Lifted as far as it goes, the paper's top edge stands TEXT_MARGIN above
    // the window's and its text may end TEXT_MARGIN above the bottom edge:
    // that is a text ending no lower than the window is tall.
    const double rows = bottomEdge() / ratioY();
    // With no window height to fit into, every text would count as too long and shrink to the
    // minimum.
    if (rows <= 0) return POINT_SIZE;
    int size = POINT_SIZE;
    while (size > MIN_POINT_SIZE && textBottomAt(article, size) > rows) --size;
    return size;
}

// For a paper 600 high, ratio 1 and a bottom edge at 720: text ending at 500 needs a lift of 500 +
// 8 - 300 = 208 and puts the middle at 512. Text ending at 750 would ask for 262, but the limit of
// 300 - 8 = 292 holds.
double Article::fittedY() const {
    // Shown, the paper's middle stands on the window's bottom edge; a text
    // longer than the upper half lifts the paper until its last paragraph is
    // inside the window, though never so far that the headline leaves it.
    const auto sprite = card();
    const double half = sprite->get_size()->y * 0.5;
    const double r = ratioY();
    const double B = bottomEdge();
    const double lift = std::max(0.0, m_textBottom + TEXT_MARGIN - half) * r;
    const double highest = (half - TEXT_MARGIN) * r;
    // Smaller y is higher. The inner minimums keep the paper from standing lower than the bottom
    // edge, and the outer maximum stops the lift at the highest allowed place.
    return std::max(std::min(B, B - lift), std::min(B, highest));
}

// Adds lines to the text's list without looking for earlier ones, so it is called only for a fresh
// text or on the change from standing to struck.
void Article::drawStrikeLines(const std::string& name) {
    const auto it = m_fields.find(name);
    if (it == m_fields.end()) return;
    const auto& text = it->second;
    const auto sprite = card();
    const auto frame = requireFrame(*m_packdata.pack, "red_line", WHO);
    auto& list = m_lines[name];
    // One strike line a wrapped line, at the size the text is laid out at.
    const double single = textHeight("", m_contentSize, *m_font);
    // Adding a half turns the quotient into the nearest whole count: a text 47.8 high with single
    // lines of 16 gives 2.99 and counts as three lines. A font without height gives no lines
    // instead of a division by zero.
    const int n = single > 0 ? base::to_int(textHeight(text->get_text(), m_contentSize, *m_font) / single + 0.5) : 0;
    // Scales the vertical offset along with the text: at 12 points, -6 becomes -4.5.
    const double shrink = static_cast<double>(m_contentSize) / POINT_SIZE;
    for (int j = 0; j < n; ++j) {
        auto line = frameSprite(m_packdata.texture, frame,
                                Dynamic::map({{"name", "red_line_"},
                                              {"name_unique", true},
                                              {"pos", vec(0, strikeStep(m_contentSize) * j)},
                                              {"origin", vec(0, SCRATCHED_OFFSET * shrink)},
                                              {"scale", vec(sprite->get_size()->x - 30, 1)},
                                              {"depth", sprite->get_depth() + 2},
                                              {"color", rgba(1, 1, 1)}}));
        // As children of the text, the strike lines follow the paper without being moved
        // themselves.
        hangFrom(*line, *text);
        line->set_visible(true);
        list.push_back(line);
    }
}

void Article::removeStrikeLines(const std::string& name) {
    const auto it = m_lines.find(name);
    if (it == m_lines.end()) return;
    const auto lines = std::move(it->second);
    // The list is emptied before the sprites are destroyed, so m_lines never offers a sprite that
    // is on its way out.
    it->second.clear();
    for (const auto& line : lines) line->destroy();
}

std::vector<std::shared_ptr<zoro::Sprite>> Article::strikeLines(const std::string& name) const {
    const auto it = m_lines.find(name);
    return it == m_lines.end() ? std::vector<std::shared_ptr<zoro::Sprite>>{} : it->second;
}

bool Article::hits(const std::string& name, const prism::Vector& pos) const {
    const auto it = m_geoms.find(name);
    return it != m_geoms.end() && it->second && zoro::point_in_geometry(pos, *it->second);
}

// A press only marks what lies under it. Nothing changes until onmouseup() finds the pointer over
// a marked line.
void Article::onmousedown(const zoro::EngineMouseEvent& event) {
    if (!m_article) return;
    const prism::Vector pos = mousePos(event);
    for (const auto& [name, shape] : m_geoms)
        if (hits(name, pos)) m_inside[name] = true;
}

// Unknown keys are ignored, which lets the swap name a second headline that the article may not
// have.
void Article::setScratched(const std::string& key, bool scratched) {
    const auto it = m_data.find(key);
    if (it != m_data.end() && it->second) it->second->scratched = scratched;
}

void Article::onmouseup(const zoro::EngineMouseEvent& event) {
    if (!m_article) return;
    const prism::Vector pos = mousePos(event);
    bool swapped = false;
    std::vector<std::string> names;
    // The names are copied so that the loop does not walk m_geoms while a click is being carried
    // out.
    for (const auto& entry : m_geoms) names.push_back(entry.first);
    for (const auto& name : names) {
        if (!m_inside[name] || !hits(name, pos)) continue;
        if (name.rfind(HEADLINE_KEY, 0) == 0) {
            const std::string k = name.substr(HEADLINE_KEY.size());
            if (k == "0" || k == "1") {
                const std::string other = k == "0" ? "1" : "0";
                setScratched(name, true);
                setScratched(HEADLINE_KEY + other, false);
                setScratched(HEADLINE_KEY + k, true);
            }
            Sounds::Play(Sounds::SWAP_HEADLINE);
            // The rebuild waits until the loop is over, because clear() empties the very maps the
            // loop reads. It also drops the marks, so the headline's own needs no reset here.
            swapped = true;
            continue;
        }
        const auto& line = m_data[name];
        if (!line) continue;
        // The flag belongs to the shared record and is still set after the card has closed.
        line->scratched = !line->scratched;
        if (line->scratched) {
            Sounds::Play(Sounds::STRIKE_LINE);
            drawStrikeLines(name);
        } else {
            Sounds::Play(Sounds::ERASE_LINE);
            removeStrikeLines(name);
        }
        m_inside[name] = false;
    }
    if (swapped) {
        clear();
        // clear() leaves m_article alone, which is why the same record can be laid out again. Only
        // the flags changed by the swap differ.
        fillArticle(m_article);
        // The card the article was opened from names it by the headline chosen.
        if (const auto card =
                std::dynamic_pointer_cast<zoro::Sprite>(sceneEntity("paper_" + std::to_string(m_cardIndex))))
            ArticleDeskFolder::relabelCard(*card, *m_article);
    }
    // Needed for struck and restored content lines; a swap has already been summed by
    // fillArticle().
    calculatePoints();
}

// Recolours every text on each move, then handles the strip, which has a hover frame of its own.
void Article::onmousemove(const zoro::EngineMouseEvent& event) {
    if (!m_article) return;
    const prism::Vector pos = mousePos(event);
    for (const auto& [name, shape] : m_geoms) {
        const auto it = m_fields.find(name);
        if (it == m_fields.end()) continue;
        const prism::Color& c = hits(name, pos) ? HOVERED_COLOR : NORMAL_COLOR;
        it->second->set_color(std::make_shared<prism::Color>(c));
    }
    const bool inside = m_headlineSprite->point_inside(pos);
    // The strip is shifted by a relative step, so it may react only when the pointer crosses its
    // edge. Without this return it would climb 3 units with every move.
    if (inside == m_insideHeadline) return;
    m_insideHeadline = inside;
    showFrame(*m_headlineSprite,
              requireFrame(*m_packdata.pack, inside ? "headline_container_hover" : "headline_container", WHO));
    const auto& p = m_headlineSprite->get_pos();
    m_headlineSprite->set_pos(std::make_shared<prism::Vector>(p->x, p->y + (inside ? -3 : 3)));
}

// Starts from zero each time instead of adding or subtracting one line, so repeated calls give the
// same sums. They come from m_data alone, which therefore has to hold the whole article when this
// runs.
void Article::calculatePoints() {
    if (!m_article) return;
    ArticleData& a = *m_article;
    clearLineSums(a);
    for (const auto& [name, line] : m_data) {
        if (!line || line->scratched) continue;
        addLineSums(a, *line);
    }
}

// Always aims at the bottom edge, whatever the text's length. A fill that follows redirects the
// slide to fittedY(), so the fill belongs after the show.
void Article::show() {
    if (m_showTween) {
        // A card called back during its slide out still carries the old texts. They go now, and
        // dropping the handle lets the next fillArticle() see the paper as coming in.
        clear();
        m_showTween.reset();
    }
    slideIn(bottomEdge());
}

// Moves the paper's middle to y and keeps the handle, by which fillArticle() can tell that the
// paper is still moving.
void Article::slideIn(double y) {
    const std::weak_ptr<Article> weak = std::static_pointer_cast<Article>(shared_from_this());
    m_riseTween = zoro::tween::Animate::tween(Dynamic(card()->get_pos()), SLIDE_TIME, Dynamic::map({{"y", y}}), true);
    if (!m_riseTween) return;
    m_riseTween->onComplete([weak] {
        const auto me = weak.lock();
        if (!me) return;
        me->m_riseTween.reset();
        Sounds::Play(Sounds::RAISE_ARTICLE);
        me->m_headlineSprite->set_visible(true);
        for (const auto& [name, text] : me->m_fields) text->set_visible(true);
        // A paper that came in empty leaves the journalists' folders as they are; they close only
        // for an article that can be read.
        if (me->m_fields.empty()) return;
        if (const auto book = sceneEntity("employee_folders"))
            if (const auto folders = std::dynamic_pointer_cast<JournalistFolders>(book->get("JournalistFolders")))
                folders->closeFolders();
    });
}

void Article::hide() {
    Sounds::Play(Sounds::PICK_UP_ARTICLE_FROM_DESK);
    const auto sprite = card();
    // The middle goes half a paper below the window's edge, which takes the top edge just out of
    // sight: 600 units high at ratio 1.5 with the edge at 1080 gives 1080 + 450 = 1530.
    const double target = bottomEdge() + sprite->get_size()->y * 0.5 * ratioY();
    const std::weak_ptr<Article> weak = std::static_pointer_cast<Article>(shared_from_this());
    m_showTween =
        zoro::tween::Animate::tween(Dynamic(sprite->get_pos()), SLIDE_TIME, Dynamic::map({{"y", target}}), false);
    if (zoro::Zoro::scene) {
        // Copied first, since a listener may add or remove scene entities while "activate" goes
        // round.
        std::vector<std::shared_ptr<zoro::Entity>> everyone;
        for (const auto& [name, e] : zoro::Zoro::scene->entities) everyone.push_back(e);
        for (const auto& e : everyone) fireOn(e, "activate");
    }
    if (!m_showTween) return;
    // The texts stay on the paper while it slides and are destroyed only once it is out of view.
    m_showTween->onComplete([weak] {
        const auto me = weak.lock();
        if (!me) return;
        me->m_headlineSprite->set_visible(false);
        for (const auto& [name, text] : me->m_fields) text->set_visible(false);
        me->clear();
        if (const auto sprite = std::dynamic_pointer_cast<zoro::Sprite>(me->get_entity())) {
            sprite->set_visible(false);
            sprite->set_active(false);
        }
        me->m_showTween.reset();
    });
}

// The headline strip, the article and its card index survive; only what fillArticle() makes again
// is dropped. On an empty card it does nothing harmful and may be repeated.
void Article::clear() {
    // Moved into locals so that the members are already empty while the entities are being
    // destroyed. The strike lines go before the texts they hang from.
    const auto fields = std::move(m_fields);
    const auto lines = std::move(m_lines);
    m_fields = {};
    m_lines = {};
    m_textBottom = 0;
    m_geoms = {};
    m_data = {};
    m_inside = {};
    for (const auto& [name, list] : lines)
        for (const auto& line : list) line->destroy();
    for (const auto& [name, text] : fields) text->destroy();
}

}  // namespace game::components::desk
