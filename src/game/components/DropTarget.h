#pragma once
// The dispatch every drop target of the desk shares. A drop target listens to
// "mouse.on_drop" on its entity and acts on what the player dragged onto it:
//
//  1. an entity with an object kind (`ObjectIdentifier`): the handler of that
//     kind, when the target's own table holds the kind; otherwise nothing;
//  2. else a letter tray holding cards: its top card, handled as a "paper";
//  3. else, on targets that take them, a journalist's folder holding an
//     article: that article's card, handled as a "paper".
//
// The handlers do nothing here; each target overrides those it needs and says
// which kinds it takes. The helpers below are the moves the targets' handlers
// share: sending an object back to its place, and finding the card behind the
// open article or behind the page of the laid-out paper. The dispatch finds the tray and the folder by their
// component names, "LetterTray" and "JournalistFolder", through the small
// interfaces below, which those components implement.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/Dynamic.h"
#include "zoro/Component.h"

namespace zoro {
class Entity;
}

namespace game::components {

// What the dispatch takes from a tray of article cards dragged onto a target.
class CardTray {
public:
    virtual ~CardTray() = default;
    virtual bool isEmpty() const = 0;
    // Removes and returns the card put in last.
    virtual std::shared_ptr<zoro::Entity> pop() = 0;
};

// What it takes from a journalist's folder dragged onto a target.
class JournalistCardSource {
public:
    virtual ~JournalistCardSource() = default;
    virtual bool get_hasArticle() const = 0;
    virtual bool set_hasArticle(bool has) = 0;
    virtual int getJournalistID() const = 0;
};

// What the handlers use of other desk objects, found by component name on
// their entities: the desk mat ("DeskMat" on "deskmat"), the article folder
// ("ArticleDeskFolder" on "article_folder") and the laid-out paper
// ("LayoutPaper" on "layout_paper_picked_up").
class OpenArticleHolder {
public:
    virtual ~OpenArticleHolder() = default;
    // The index of the article that lies open on the mat.
    virtual int get_LastArticleIndex() const = 0;
};

class ArticleFolder {
public:
    virtual ~ArticleFolder() = default;
    // Puts the card back at the end of the folder's cards.
    virtual void returnArticle(const std::shared_ptr<zoro::Entity>& card) = 0;
    // How many of the week's cards the folder still holds.
    virtual int articlesLeft() const = 0;
};

class LaidOutPaper {
public:
    virtual ~LaidOutPaper() = default;
    // The page shown, counted from 1.
    virtual int get_currentPage() const = 0;
    // The paper record: `pages`, one record a page with the `index` of its article.
    virtual base::Dynamic get_paper() const = 0;
    virtual void clearCurrentPageData() = 0;

    // The article index of the picked-up paper's current page (an absent or
    // empty index is the first article), clearing that page; none when no
    // paper is picked up.
    static std::optional<std::int64_t> takePickedUpPage();
};

class DropTarget : public zoro::Component {
public:
    using EntityPtr = std::shared_ptr<zoro::Entity>;

    // Registers `onDrop` for "mouse.on_drop" on the entity, for its life.
    void init() override;

    // The dispatch, for a drop package.
    virtual void onDrop(const base::Dynamic& package);

    // ---- one handler a kind (all letter kinds share one); nothing here ----
    virtual void onDropPaper(const EntityPtr& /*from*/, const EntityPtr& /*to*/) {}
    virtual void onDropLayoutPage(const EntityPtr& /*from*/, const EntityPtr& /*to*/) {}
    virtual void onDropPaperPage(const EntityPtr& /*from*/, const EntityPtr& /*to*/) {}
    virtual void onDropLetter(const EntityPtr& /*from*/, const EntityPtr& /*to*/) {}
    // The five desk objects the player carries about: most targets treat them
    // all alike, so each hands its kind ("handbook", "report", "checkbook",
    // "layout_paper", "employees") on to `onDropDeskObject`, which does
    // nothing here.
    virtual void onDropHandbook(const EntityPtr& from, const EntityPtr& to) { onDropDeskObject("handbook", from, to); }
    virtual void onDropReport(const EntityPtr& from, const EntityPtr& to) { onDropDeskObject("report", from, to); }
    virtual void onDropCheckbook(const EntityPtr& from, const EntityPtr& to) {
        onDropDeskObject("checkbook", from, to);
    }
    virtual void onDropLayoutPaper(const EntityPtr& from, const EntityPtr& to) {
        onDropDeskObject("layout_paper", from, to);
    }
    virtual void onDropEmployees(const EntityPtr& from, const EntityPtr& to) {
        onDropDeskObject("employees", from, to);
    }
    virtual void onDropDeskObject(const std::string& /*kind*/, const EntityPtr& /*from*/, const EntityPtr& /*to*/) {}

    // ---- shared moves of the handlers ----
    // The dragged object goes back to its place: "show" on it, then active and
    // visible. Nothing for what is no sprite.
    static void sendBack(const EntityPtr& object);
    // The same for the desk object named after its kind ("handbook", ...).
    static void sendBackDeskObject(const std::string& name);
    // The desk object of that kind back in its place, whatever view of it was
    // dragged; the dragged object itself where the desk has no such object.
    static void sendDeskObjectHome(const std::string& kind, const EntityPtr& dragged);
    // A letter, dragged by its small view or as it lies open, goes back into
    // the letter bundle: "show" on its small view.
    static void sendLetterBack(const EntityPtr& letter);
    // The index the desk mat keeps of the article lying open; none without
    // the mat.
    static std::optional<int> openArticleIndex();
    // The card "paper_<index>" of the default scene, or null.
    static EntityPtr articleCard(int index);
    // The card a dropped "paper" stands for: the card itself, or, for the
    // article lying open on the mat ("article"), the card it was opened from;
    // null without the mat.
    static EntityPtr droppedCard(const EntityPtr& from);
    // Empties the current page of the laid-out paper and gives the index of
    // the article it held; none without the paper or when the page held none.
    static std::optional<int> takeCurrentPageArticle();
    // The article folder of the desk, or null.
    static std::shared_ptr<ArticleFolder> articleFolder();

protected:
    explicit DropTarget(const std::string& name);

    // Whether the target's table holds this kind (one the game knows).
    virtual bool handles(const std::string& kind) const = 0;
    // Runs after the handler of a kind the target took; nothing here.
    virtual void afterDrop(const std::string& /*kind*/, const EntityPtr& /*from*/, const EntityPtr& /*to*/) {}
    // Runs after every drop of an object with a kind, taken or not; nothing here.
    virtual void afterIdentifiedDrop() {}
    // Whether a journalist's folder dropped here gives up its article.
    virtual bool takesJournalistFolders() const { return true; }
};

}  // namespace game::components
