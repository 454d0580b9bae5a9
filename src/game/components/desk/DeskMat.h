#pragma once
// The free surface of the desk, a drop target: an article card laid on it
// opens the article at full size, a letter opens the letter, the handbook (and
// the other books) show their picked-up view. Whatever opens, the rest of the
// desk is put to sleep ("inactivate") until the opened object is put away and
// wakes it ("activate"). It remembers the article opened last, which the
// other drop targets use to find the card of the open article.

#include <memory>
#include <string>

#include "base/Object.h"
#include "game/ArticleData.h"
#include "game/components/DropTarget.h"

namespace game::components::desk {

// The payload of "fill_article" on the open article: the article to show.
class FillArticle : public base::Object {
    BASE_REFLECTED(FillArticle)
public:
    FillArticle(int index, ArticleRef article) : index(index), article(std::move(article)) {}
    int index = -1;  // among the week's active articles
    ArticleRef article;
    // The payload's record, or null when it carries none.
    static std::shared_ptr<FillArticle> of(const base::Dynamic& payload);
};

// What the mat uses of the article folder ("ArticleDeskFolder" on
// "article_folder"): an open folder closes when an article opens.
class ClosableFolder {
public:
    virtual ~ClosableFolder() = default;
    virtual bool get_isOpen() const = 0;
    virtual void closeFolder() = 0;
};

class DeskMat final : public DropTarget, public OpenArticleHolder {
    BASE_REFLECTED(DeskMat)
public:
    DeskMat();

    void init() override;

    // -1 until the first card is laid on the mat.
    int get_LastArticleIndex() const override { return m_lastArticleIndex; }

    void onDropPaper(const EntityPtr& from, const EntityPtr& to) override;
    void onDropLetter(const EntityPtr& from, const EntityPtr& to) override;
    void onDropLayoutPage(const EntityPtr& from, const EntityPtr& to) override;
    // The desk object is picked up: its view ("<kind>_picked_up"; the report's
    // is "reportbook_picked_up") shows over the desk.
    void onDropDeskObject(const std::string& kind, const EntityPtr& from, const EntityPtr& to) override;

    // Fires "inactivate" on every entity of the scene but `except`.
    void disableAllBut(const EntityPtr& except);
    // What lies open on the mat: the object the mat last kept awake, until
    // the desk wakes again ("activate" on the mat) as it is put away. None
    // when nothing lies open.
    EntityPtr openObject() const { return m_open.lock(); }

protected:
    // Every kind but "paper_page".
    bool handles(const std::string& kind) const override;
    // A card laid on the mat from the desk makes its sound.
    void afterDrop(const std::string& kind, const EntityPtr& from, const EntityPtr& to) override;

private:
    // The opened object has been put away and woke the desk.
    void onDeskAwake(const base::Dynamic& payload);
    // Shows the picked-up view of that name and puts the rest to sleep.
    void pickUp(const std::string& name);

    int m_lastArticleIndex = -1;
    std::weak_ptr<zoro::Entity> m_open;
};

}  // namespace game::components::desk
