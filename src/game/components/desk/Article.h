#pragma once
// The open article card of the desk. It shows one article: a headline strip
// with the headline and, below it, the content lines. A click on a content
// line strikes it out or restores it; a click on the headline puts the
// article's other headline in its place. After every fill and every click
// the card adds up the points of the lines left standing and writes the
// eleven sums into the shared article record, where the journalists and the
// week's results read them.
//
// The card's entity is a sprite; it is driven by "show" (slide up), "hide"
// (slide out and empty) and "fill_article" (with the article record) on its
// own bus.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Dynamic.h"
#include "base/Object.h"
#include "game/ArticleData.h"
#include "prism/Color.h"
#include "zoro/Component.h"
#include "zoro_support/Emitter.h"
#include "zoro_support/tween/Animate.h"

namespace prism {
class BitmapFont;
class Texture;
class Vector;
}  // namespace prism
namespace prism::geometry {
class Geometry;
}
namespace zoro {
class Sprite;
class Text;
namespace importers::texturepacker {
class TexturePackerData;
}
}  // namespace zoro

namespace game::components::desk {

class Article final : public zoro::Component {
public:
    // The desk atlas: its frames and its page.
    struct Atlas {
        std::shared_ptr<const zoro::importers::texturepacker::TexturePackerData> pack;
        std::shared_ptr<prism::Texture> texture;
    };

    static inline const prism::Color NORMAL_COLOR{66 / 255.0, 63 / 255.0, 51 / 255.0, 1};
    static inline const prism::Color HOVERED_COLOR{143 / 255.0, 139 / 255.0, 117 / 255.0, 1};
    static constexpr int SCRATCHED_OFFSET = -6;
    static constexpr int POINT_SIZE = 16;
    // A text too long for the window at POINT_SIZE is laid out smaller, down
    // to this size, so that all of it can be read and struck at once.
    static constexpr int MIN_POINT_SIZE = 9;
    static constexpr double SLIDE_TIME = 0.2;
    // Paper kept below the last paragraph and above the headline when the
    // shown paper is lifted to fit the window (design units).
    static constexpr double TEXT_MARGIN = 8;

    explicit Article(Atlas atlas);

    const ArticleRef& get_articleData() const { return m_article; }

    void init() override;
    void update(double /*dt*/) override {}
    void onremoved() override;
    void ondestroy() override;

    void fillArticle(const ArticleRef& article);
    void show();
    void hide();
    // Removes every text, hit shape and strike line of the last fill.
    void clear();
    void calculatePoints();
    void tracePoints() {}

    void onmousedown(const zoro::EngineMouseEvent& event) override;
    void onmouseup(const zoro::EngineMouseEvent& event) override;
    void onmousemove(const zoro::EngineMouseEvent& event) override;

    // ---- what the card shows, for its neighbours and tests ----
    const std::shared_ptr<zoro::Sprite>& headlineStrip() const { return m_headlineSprite; }
    const std::map<std::string, std::shared_ptr<zoro::Text>>& fields() const { return m_fields; }
    // The strike lines of a content text; empty for an unknown name.
    std::vector<std::shared_ptr<zoro::Sprite>> strikeLines(const std::string& name) const;
    const zoro::tween::Animate::Handle& slideOut() const { return m_showTween; }
    // Whether the paper is still sliding in or out.
    bool sliding() const { return m_riseTween || m_showTween; }
    // The point size the content lines of the last fill are laid out at.
    int contentPointSize() const { return m_contentSize; }

private:
    std::shared_ptr<zoro::Sprite> card() const;
    // The height the shown paper stands at so that its text is inside the
    // window (window pixels).
    double fittedY() const;
    // Where the content of the article would end, from the paper's top edge,
    // laid out at the given point size (design units).
    double textBottomAt(const ArticleData& article, int size) const;
    // The largest point size, up to POINT_SIZE, at which the whole text fits
    // the window's height when the paper is lifted as far as it goes.
    int fittingPointSize(const ArticleData& article) const;
    std::string wrapContent(const std::string& text, int size) const;
    void slideIn(double y);
    void drawStrikeLines(const std::string& name);
    void removeStrikeLines(const std::string& name);
    bool hits(const std::string& name, const prism::Vector& pos) const;
    std::shared_ptr<prism::geometry::Geometry> hitShape(const zoro::Entity& parent, const prism::Vector& at, double w,
                                                        double h) const;
    void setScratched(const std::string& key, bool scratched);
    void unbindMouse();

    Atlas m_packdata;
    ArticleRef m_article;
    std::shared_ptr<zoro::Sprite> m_headlineSprite;
    std::map<std::string, std::shared_ptr<zoro::Text>> m_fields;
    std::map<std::string, std::shared_ptr<prism::geometry::Geometry>> m_geoms;
    std::map<std::string, std::shared_ptr<ArticleLine>> m_data;
    std::map<std::string, bool> m_inside;
    std::map<std::string, std::vector<std::shared_ptr<zoro::Sprite>>> m_lines;
    bool m_insideHeadline = false;
    int m_cardIndex = -1;  // the article's card, "paper_" + index, as the fill named it
    int m_singleLineHeight = 0;
    int m_contentSize = POINT_SIZE;
    // Where the laid text ends, from the paper's top edge (design units).
    double m_textBottom = 0;
    zoro::tween::Animate::Handle m_showTween;
    // The slide in while it runs.
    zoro::tween::Animate::Handle m_riseTween;
    std::shared_ptr<prism::BitmapFont> m_font;
    // The bindings to the entity's engine mouse events, kept to unbind them.
    zoro::EventHandler m_down, m_up, m_move;
    std::weak_ptr<zoro::Entity> m_bound;
};

}  // namespace game::components::desk
