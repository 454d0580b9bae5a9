#pragma once
// The employee book of the desk: one folder a journalist working this week,
// stacked in the window's lower right corner, and the open book with one
// journalist's page (portrait, name, perks and three gauges). The pointer
// near the corner, or an article carried there, opens the book; hovering a
// folder turns to that journalist's page; what is dropped on a folder goes
// through the desk's drop dispatch.
//
// Journalist i's folder carries i as the last "_" part of its entity name,
// "employee_folder_front_" + i and "employee_folder_back_" + i; folders of
// journalists who are away or have resigned are left out (null in
// `folders()`), so folder i is always entry i.
//
// An article dropped on a folder is handed to that journalist: one with at
// most one line left standing is no article (the no-content prompt, and the
// card goes back to the article folder); a journalist who already holds one
// takes no second; one whose opinion differs from the article's by more than
// `OPINION_THRESHOLD` refuses it, and the editor forces it or gives in. The
// rule is WeekFlow::judgeOffer, which a headless run asks as well. Otherwise the card is tucked into the folder, peeking out above it; it rises
// a little under the pointer and can be dragged out again, which takes the
// article away from the journalist.

#include <memory>
#include <string>
#include <vector>

#include "base/Dynamic.h"
#include "game/JournalistManager.h"
#include "game/components/DropTarget.h"
#include "game/personality/Journalist.h"
#include "prism/Color.h"

namespace zoro {
class Sprite;
class Text;
}  // namespace zoro
namespace ui {
class FillBar;
}

namespace game::components::desk {

class JournalistFolders final : public DropTarget {
public:
    static constexpr double TWEEN_TIME = 0.4;
    static constexpr double CLOSE_TIME = 0.2;
    static constexpr int OPINION_THRESHOLD = personality::Journalist::REFUSAL_THRESHOLD;
    static constexpr int FILLBAR_INDENTATION = 60;
    static constexpr int FILLBAR_WIDTH = 92;
    static constexpr int NOTES_INDENTATION = 92;
    static constexpr int NOTES_WIDTH = 115;
    static constexpr int NOTES_HEIGHT = 30;
    static constexpr int NOTES_OFFEST = 11;
    static constexpr int ROW_HEIGHT = 8;
    static inline const prism::Color NAME_LABEL_COLOR{203 / 255.0, 200 / 255.0, 188 / 255.0, 1};
    static inline const prism::Color PERK_TEXT_COLOR{25 / 255.0, 22 / 255.0, 15 / 255.0, 1};

    JournalistFolders();

    void onadded() override;
    // The entity is no drop target itself: only its folders are.
    void init() override {}
    void update(double dt) override;

    void onEnterArea(const base::Dynamic& e);
    void onLeaveArea(const base::Dynamic& e);
    void openFolders();
    void closeFolders();
    void setEmployeePage(int index);
    void onFolderEnter(const base::Dynamic& e);
    void onFolderExit(const base::Dynamic& /*e*/) {}
    void inactivate(const base::Dynamic& e);
    void activate(const base::Dynamic& e);

    // The hand-over rule. `from` is the card "paper_<a>" or the open article
    // "article" (the card the desk mat last took); `to` the folder front or
    // back, "..._<j>".
    void onDropPaper(const EntityPtr& from, const EntityPtr& to) override;
    // The article of the laid-out paper's current page, taken off the page.
    void onDropLayoutPage(const EntityPtr& from, const EntityPtr& to) override;
    // A card lying in a folder: rises under the pointer (while the book is
    // active), sinks back when it leaves, and dragged out it is no longer the
    // journalist's. Cards no journalist holds are left alone.
    void onEnterArticle(const base::Dynamic& e);
    void onExitArticle(const base::Dynamic& e);
    void onDragArticle(const base::Dynamic& e);

    // Objects that are no article go back where they came from.
    void onDropLetter(const EntityPtr& from, const EntityPtr& to) override;
    void onDropDeskObject(const std::string& kind, const EntityPtr& from, const EntityPtr& to) override;

    bool isOpen = true;

    // ---- the book's parts ----
    std::vector<std::shared_ptr<zoro::Sprite>>& folders() { return m_folders; }
    // Entry j: the article card lying in journalist j's folder, or null.
    std::vector<std::shared_ptr<zoro::Sprite>>& articles() { return m_articles; }
    const std::shared_ptr<zoro::Sprite>& employeeBook() const { return m_employeeBook; }
    const std::shared_ptr<zoro::Sprite>& smallFolders() const { return m_smallFolders; }
    const std::shared_ptr<zoro::Sprite>& folderArea() const { return m_folderArea; }
    const std::shared_ptr<zoro::Sprite>& folderOpenArea() const { return m_folderOpenArea; }
    const std::shared_ptr<zoro::Sprite>& portrait() const { return m_portrait; }
    const std::vector<std::shared_ptr<zoro::Text>>& perks() const { return m_perks; }
    const std::shared_ptr<zoro::Text>& nameLabel() const { return m_name; }
    const std::shared_ptr<ui::FillBar>& comfortBar() const { return m_comfortBar; }
    const std::shared_ptr<ui::FillBar>& alignmentBar() const { return m_alignmentBar; }
    const std::shared_ptr<ui::FillBar>& suspicionBar() const { return m_suspicionBar; }
    bool isActive() const { return m_isActive; }
    // Whether the book's page (the book, its portrait, name, perks and
    // gauges) is drawn: from when it starts to open until it has slid shut
    // beyond the left edge.
    bool pageShown() const { return m_pageShown; }

protected:
    bool handles(const std::string& /*kind*/) const override { return true; }
    void afterDrop(const std::string& kind, const EntityPtr& from, const EntityPtr& to) override;

private:
    void bindFolder(const std::shared_ptr<zoro::Sprite>& folder);
    // Journalist j takes the card of article a: the card into j's folder and
    // the article to the journalist.
    void takeArticle(int j, const std::shared_ptr<zoro::Sprite>& card, int a);
    // The card's hover and drag handlers, bound the first time it is taken.
    void bindArticle(const std::shared_ptr<zoro::Sprite>& card);
    // Whether drops can land on a card (false while it lies in a folder).
    static void setTakesDrops(const std::shared_ptr<zoro::Sprite>& card, bool takes);
    // The journalist whose folder holds this card, or -1.
    int holderOf(const std::shared_ptr<zoro::Entity>& card) const;
    void showPage(bool shown);

    std::shared_ptr<zoro::Sprite> m_employeeBook;
    std::shared_ptr<zoro::Sprite> m_smallFolders;
    std::vector<std::shared_ptr<zoro::Sprite>> m_folders;
    std::vector<std::shared_ptr<zoro::Sprite>> m_articles;
    std::shared_ptr<zoro::Sprite> m_folderArea;
    std::shared_ptr<zoro::Sprite> m_folderOpenArea;
    std::shared_ptr<zoro::Sprite> m_portrait;
    std::vector<std::shared_ptr<zoro::Text>> m_perks;
    std::shared_ptr<zoro::Text> m_name;
    std::shared_ptr<ui::FillBar> m_comfortBar;
    std::shared_ptr<ui::FillBar> m_alignmentBar;
    std::shared_ptr<ui::FillBar> m_suspicionBar;
    bool m_isActive = true;
    bool m_pageShown = true;
    // Cards whose handlers are bound.
    std::vector<std::weak_ptr<zoro::Entity>> m_boundArticles;
};

}  // namespace game::components::desk
