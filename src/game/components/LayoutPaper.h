#pragma once
// The picked-up newspaper of the distribution screen as a paper of several
// pages, one article a page. An article block dropped on the current page
// lays that article out as a headline and body blocks, each body block
// followed by grey filler lines; two invisible buttons turn the pages; a
// filled page's content can be dragged off again.
//
// The paper record (`get_paper()`), read by the weekly sales model and the
// desk's drop targets: {"pages": [page, ...]}, entry k being page k + 1, each
// page {"index": article index or -1, "filled": Bool, "texts": [block, ...],
// "fakesPerText": Int}, each block {"text", "dimen" (Vector), "font"
// (BitmapFont), "bounds" (Rectangle)}. The record is live: callers see its
// changes.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/Dynamic.h"
#include "game/components/DeskPieces.h"
#include "game/components/DropTarget.h"
#include "prism/Color.h"
#include "zoro/Component.h"

namespace zoro {
class Entity;
class Sprite;
class Text;
}  // namespace zoro
namespace ui {
class SpriteButton;
}

namespace game::components {

class LayoutPaper final : public zoro::Component, public LaidOutPaper {
public:
    using EntityPtr = std::shared_ptr<zoro::Entity>;

    // The frames the paper reads: the front page, the inner pages and one
    // filler line.
    struct PageData {
        FramePtr p1;
        FramePtr p2;
        FramePtr fake_text;
    };

    static inline const prism::Color COLOR_TEXT{81 / 255.0, 77 / 255.0, 63 / 255.0, 1};
    static inline const prism::Color COLOR_HEADLINE{0, 0, 0, 1};
    static inline const prism::Color COLOR_FAKE_TEXT{163 / 255.0, 157 / 255.0, 136 / 255.0, 1};
    static constexpr int SIZE_HEADLINE = 16;
    static constexpr int SIZE_TEXT = 4;
    // The page-turn corners' tint, at rest and under the pointer; clear while
    // a corner leads to no page.
    static constexpr double TURN_ALPHA = 0.25;
    static constexpr double TURN_HOVER_ALPHA = 0.55;

    explicit LayoutPaper(PageData pageData);

    void onadded() override;
    void ondestroy() override;
    void update(double /*dt*/) override {}

    int get_currentPage() const override { return m_currentPage; }
    base::Dynamic get_paper() const override { return m_paper; }
    int get_filledPages() const;

    void onDrop(const base::Dynamic& package);
    void onDropPaper(const EntityPtr& from, const EntityPtr& to);
    bool containsArticleIndex(int index) const;
    void setFirstPage();
    void setSecondPage();
    void handleCurrentPageGeometry();
    void onDrag(const base::Dynamic& e);
    void initPages(int count);
    bool fillCurrentPage(int index);
    void show(const base::Dynamic& e);
    void hide(const base::Dynamic& e);
    void constructCurrentPage();
    void clear();
    void clearCurrentPageData() override;

    // Called after every change of the layout by a drop and after a page is
    // emptied; may be empty.
    std::function<void()> onLayoutChanged;

    // Page turns, as the two buttons make them.
    void nextPage();
    void previousPage();

    // ---- the pieces, for the owner and tests ----
    const std::shared_ptr<zoro::Text>& pageText() const { return m_pageText; }
    const std::shared_ptr<ui::SpriteButton>& nextPageButton() const { return m_nextPageButton; }
    const std::shared_ptr<ui::SpriteButton>& previousPageButton() const { return m_previousPageButton; }
    const std::shared_ptr<zoro::Sprite>& pageOneArea() const { return m_pageOneSprite; }
    const std::shared_ptr<zoro::Sprite>& pageTwoArea() const { return m_pageTwoSprite; }
    const std::vector<std::shared_ptr<zoro::Text>>& texts() const { return m_texts; }
    const std::vector<std::shared_ptr<zoro::Sprite>>& fakeTexts() const { return m_fakeTexts; }

private:
    std::shared_ptr<zoro::Sprite> paperSprite() const;
    // The current page's record, or nothing when the paper has no pages.
    base::Dynamic currentPageRecord() const;
    void showFrameOf(const FramePtr& frame);
    // Tints the two turns by whether they lead to a page (`hovered`: the one
    // under the pointer, or null).
    void showTurns(const ui::SpriteButton* hovered);
    // Turns to page (from 1) with the turn's sound and event; nothing for the
    // current page or one outside the paper.
    void turnTo(int page);
    // The first empty page after the current one, wrapping round; none when
    // every other page is full.
    std::optional<int> nextEmptyPage() const;
    void drawBlock(std::size_t j, const base::Dynamic& block);
    void drawFillers(std::size_t j, int count, const base::Dynamic& block, bool fromRecord);
    void destroyDrawing();

    PageData m_pageData;
    int m_currentPage = 1;
    int m_numberPages = 1;
    base::Dynamic m_paper;
    bool m_built = false;  // m_texts and m_fakeTexts hold a drawing (maybe empty)
    std::vector<std::shared_ptr<zoro::Text>> m_texts;
    std::vector<std::shared_ptr<zoro::Sprite>> m_fakeTexts;
    std::shared_ptr<zoro::Text> m_pageText;
    std::shared_ptr<ui::SpriteButton> m_nextPageButton;
    std::shared_ptr<ui::SpriteButton> m_previousPageButton;
    std::shared_ptr<zoro::Sprite> m_pageOneSprite;
    std::shared_ptr<zoro::Sprite> m_pageTwoSprite;
};

}  // namespace game::components
