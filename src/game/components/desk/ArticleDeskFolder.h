#pragma once
// The folder of the week's articles in the lower left corner of the desk.
// Closed, only its tab shows above the window's edge; the pointer in the
// corner, or an article carried there, slides the folder up and fans out one
// card a week's article, each showing its headline. Cards leave the folder
// when dragged out and come back when dropped on it or given back.
//
// The card of article i is the sprite "paper_" + i (object kind "paper")
// with one text child, its headline.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Dynamic.h"
#include "game/components/DropTarget.h"
#include "game/components/desk/DeskMat.h"

namespace zoro {
class Sprite;
}

namespace game::components::desk {

class ArticleDeskFolder final : public DropTarget, public ArticleFolder, public ClosableFolder {
public:
    static constexpr double TWEEN_TIME = 0.1;
    static constexpr int ARTICLE_INDENTATION = 6;

    ArticleDeskFolder();

    void onadded() override;
    void init() override;
    void update(double dt) override;
    void ondestroy() override;

    void inactivate(const base::Dynamic& e);
    void activate(const base::Dynamic& e);
    void createArticles();
    void openFolder();
    void closeFolder() override;
    bool get_isOpen() const override { return isOpen; }
    void onEnterArea(const base::Dynamic& e);
    void onLeaveArea(const base::Dynamic& e);
    void onEnterArticle(const base::Dynamic& package);
    void onExitArticle(const base::Dynamic& package);
    void onDragArticle(const base::Dynamic& card);

    void onDropPaper(const EntityPtr& from, const EntityPtr& to) override;
    void onDropLetter(const EntityPtr& from, const EntityPtr& to) override;
    void onDropLayoutPage(const EntityPtr& from, const EntityPtr& to) override;
    void onDropDeskObject(const std::string& kind, const EntityPtr& from, const EntityPtr& to) override;

    void activateArticle(const std::shared_ptr<zoro::Sprite>& card);
    void returnArticle(const std::shared_ptr<zoro::Entity>& card) override;
    int articlesLeft() const override { return static_cast<int>(m_articles.size()); }
    std::shared_ptr<zoro::Sprite> findArticle(const std::shared_ptr<zoro::Entity>& card) const;
    void layoutOpenArticles();
    void detachArticles();
    void attachArticles();

    // The headline a card shows: the one the open article shows (the first
    // headline not struck out), else the article's first line.
    static std::string cardHeadline(const ArticleData& article);
    // Writes the article's headline, as chosen, on the card's text.
    static void relabelCard(zoro::Sprite& card, const ArticleData& article);
    // A wrapped label cut to its first `lines` lines, the last of them ending
    // in "..." when lines were cut.
    static std::string shortLabel(const std::string& wrapped, std::size_t lines);
    // Cuts the card's label so: a card lying in a staff folder shows only
    // that much above the folder in front of it.
    static void shortenLabel(zoro::Sprite& card, std::size_t lines);

    bool isOpen = false;
    bool isInTween() const { return m_isInTween; }

    // ---- the folder's parts ----
    const std::vector<std::shared_ptr<zoro::Sprite>>& articles() const { return m_articles; }
    const std::shared_ptr<zoro::Sprite>& smallFolder() const { return m_smallFolder; }
    const std::shared_ptr<zoro::Sprite>& backFolder() const { return m_backFolder; }
    const std::shared_ptr<zoro::Sprite>& folderArea() const { return m_folderArea; }
    const std::shared_ptr<zoro::Sprite>& folderOpenArea() const { return m_folderOpenArea; }

protected:
    bool handles(const std::string& kind) const override;

private:
    std::shared_ptr<zoro::Sprite> front() const;
    void setOpenAreaHeight(double height);
    void cardTween(std::size_t place, double y, bool overwrite);
    // Where the card at `place` (counted from 0) lies in the open fan: the
    // fan keeps to the window's height and steps far enough for every
    // headline, in more than one column when a week brings many stories.
    prism::Vector fanPlace(std::size_t place) const;
    void planFan();
    // Shut, the folder lies below the window's bottom edge: the cards shown
    // in it are hidden until it starts to rise again, so that no frame
    // draws them meanwhile.
    void tuckCards();
    void untuckCards();
    // Calls `then` once `seconds` have passed, on a clock of the folder's
    // own: a step hung on a card's or the folder's slide would never come
    // when another slide of the same piece takes that one's place.
    void after(double seconds, std::function<void()> then);

    std::shared_ptr<zoro::Sprite> m_smallFolder;
    std::shared_ptr<zoro::Sprite> m_backFolder;
    std::shared_ptr<zoro::Sprite> m_folderArea;
    std::shared_ptr<zoro::Sprite> m_folderOpenArea;
    std::vector<std::shared_ptr<zoro::Sprite>> m_articles;
    bool m_isInTween = false;
    std::shared_ptr<prism::Vector> m_clock = std::make_shared<prism::Vector>();
    double m_cardHeight = 0;  // Hc
    double m_cardWidth = 0;   // Wc
    double m_fanStep = 0;     // rows' distance in the open fan, design units
    double m_fanBase = 0;     // how much higher the lowest row stands
    std::size_t m_fanRows = 1;
    std::vector<std::weak_ptr<zoro::Sprite>> m_tucked;
};

}  // namespace game::components::desk
