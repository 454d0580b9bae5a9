#pragma once
// The desk's drop targets under test: sprites with object kinds, the drag
// cursor, a drop fired as the router fires it, and stand-ins of the desk
// objects the drop handlers reach by component name.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DeskSupport.h"
#include "game/JournalistManager.h"
#include "game/components/DropTarget.h"
#include "game/components/ObjectIdentifier.h"
#include "game/importers/Table.h"
#include "prism/Vector.h"
#include "zoro/Sprite.h"

namespace droptest {

using desktest::Dynamic;
using desktest::Log;

inline const std::vector<std::string> cursorEvents = {
    "cursor.paper",  "cursor.handbook", "cursor.checkbook", "cursor.report",     "cursor.employees", "cursor.hide",
    "cursor.letter", "cursor.loyalist", "cursor.rebel",     "cursor.propaganda", "cursor.industry",  "cursor.note"};

struct DragDrop : desktest::DeskFixture {
    // A sprite of the default scene, centred at (x, y).
    std::shared_ptr<zoro::Sprite> sprite(const std::string& name, double x = 0, double y = 0, double w = 100,
                                         double h = 100) {
        return zoro::Entity::create<zoro::Sprite>(
            Dynamic::map({{"name", name},
                          {"scene", Dynamic(scene)},
                          {"pos", Dynamic(std::make_shared<prism::Vector>(x, y))},
                          {"size", Dynamic(std::make_shared<prism::Vector>(w, h))}}));
    }
    // A sprite with a kind, recorded.
    std::shared_ptr<zoro::Sprite> object(const std::string& name, const std::string& kind) {
        auto s = sprite(name);
        s->add(std::make_shared<game::components::ObjectIdentifier>(kind));
        record(s, {"hide", "show"});
        return s;
    }
    std::shared_ptr<zoro::Sprite> cursor() {
        auto c = sprite("cursor", 0, 0, 10, 10);
        record(c, cursorEvents);
        return c;
    }
    // Two journalists, Edda and Olric; Olric holds article `index`.
    void olricHolds(int index) {
        importers::TableText::setFinder(
            [](const std::string&) -> std::optional<std::string> { return "Name;A;S;P\nEdda;1;0;x\nOlric;2;0;y\n"; });
        JournalistManager::Reset(2);
        importers::TableText::setFinder({});
        JournalistManager::Get(1)->set_articleIndex(index);
        loadedJournalists = true;
    }
    bool loadedJournalists = false;
    void TearDown() override {
        if (loadedJournalists) JournalistManager::ResetJournalistArticles();
        DeskFixture::TearDown();
    }
    // Fires the drop of `from` onto `to` as the router would.
    static void drop(const std::shared_ptr<zoro::Entity>& from, const std::shared_ptr<zoro::Entity>& to) {
        to->events->fire("mouse.on_drop", Dynamic(std::make_shared<game::DragDropPackage>(from, to)));
    }
};

// Stand-ins of the desk objects the drop handlers reach by component name.
struct Tray : zoro::Component, game::components::CardTray {
    std::vector<std::shared_ptr<zoro::Entity>> cards;
    Tray() : zoro::Component(Dynamic::map({{"name", "LetterTray"}})) {}
    bool isEmpty() const override { return cards.empty(); }
    std::shared_ptr<zoro::Entity> pop() override {
        auto last = cards.back();
        cards.pop_back();
        return last;
    }
};
struct Folder : zoro::Component, game::components::ArticleFolder {
    std::vector<std::string> returned;
    Folder() : zoro::Component(Dynamic::map({{"name", "ArticleDeskFolder"}})) {}
    void returnArticle(const std::shared_ptr<zoro::Entity>& card) override { returned.push_back(card->get_name()); }
    int articlesLeft() const override { return left; }
    int left = 1;
};
struct Mat : zoro::Component, game::components::OpenArticleHolder {
    Mat() : zoro::Component(Dynamic::map({{"name", "DeskMat"}})) {}
    int last = 4;
    int get_LastArticleIndex() const override { return last; }
};
struct Layout : zoro::Component, game::components::LaidOutPaper {
    Dynamic paper = Dynamic::map({{"pages", Dynamic::array({Dynamic::map({{"index", 2}}), Dynamic::map()})}});
    int page = 1;
    int cleared = 0;
    Layout() : zoro::Component(Dynamic::map({{"name", "LayoutPaper"}})) {}
    int get_currentPage() const override { return page; }
    Dynamic get_paper() const override { return paper; }
    void clearCurrentPageData() override { ++cleared; }
};

struct Envelope : zoro::Component, game::components::JournalistCardSource {
    bool has = true;
    Envelope() : zoro::Component(Dynamic::map({{"name", "JournalistFolder"}})) {}
    bool get_hasArticle() const override { return has; }
    bool set_hasArticle(bool v) override { return has = v; }
    int getJournalistID() const override { return 1; }
};

}  // namespace droptest
