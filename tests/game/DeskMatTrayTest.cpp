// The desk mat and the letter tray as drop targets: what opens on the mat and
// what it puts to sleep, and the tray as a stack of cards that is both a drop
// target and a drag source.

#include <gtest/gtest.h>

#include "DeskObjects.h"
#include "game/components/ObjectIdentifier.h"
#include "game/components/desk/DeskMat.h"
#include "game/components/desk/LetterTray.h"

namespace {

using deskobjects::Dynamic;
using deskobjects::Log;
using game::components::ObjectIdentifier;
using game::components::desk::ClosableFolder;
using game::components::desk::DeskMat;
using game::components::desk::FillArticle;
using game::components::desk::LetterTray;

// The article folder as the mat sees it.
struct Folder : zoro::Component, ClosableFolder {
    explicit Folder(Log& log) : zoro::Component(Dynamic::map({{"name", "ArticleDeskFolder"}})), log(log) {}
    bool get_isOpen() const override { return open; }
    void closeFolder() override {
        open = false;
        log.push_back("folder closes");
    }
    bool open = true;
    Log& log;
};

struct DeskMatTray : deskobjects::DeskObjectsTest {
    std::shared_ptr<zoro::Sprite> mat, article, handbook, picked, cursor, trayEntity;
    std::shared_ptr<DeskMat> deskMat = std::make_shared<DeskMat>();
    std::shared_ptr<LetterTray> tray = std::make_shared<LetterTray>();
    std::shared_ptr<Folder> folder;

    void SetUp() override {
        deskobjects::DeskObjectsTest::SetUp();
        ArticleManager::randomizeActiveArticles(5);
        mat = sprite("deskmat");
        mat->add(deskMat);
        article = sprite("article");
        article->set_visible(false);
        article->set_active(false);
        folder = std::make_shared<Folder>(log);
        sprite("article_folder")->add(folder);
        handbook = object("handbook", "handbook");
        picked = sprite("handbook_picked_up");
        picked->set_visible(false);
        cursor = sprite("cursor");
        trayEntity = sprite("letter_tray");
        trayEntity->add(tray);
        for (int i = 0; i < 5; ++i) object("paper_" + std::to_string(i), "paper");
        scene->init();
    }
    std::shared_ptr<zoro::Sprite> object(const std::string& name, const std::string& kind) {
        auto s = sprite(name);
        s->add(std::make_shared<ObjectIdentifier>(kind));
        return s;
    }
    std::shared_ptr<zoro::Entity> card(int i) { return scene->get("paper_" + std::to_string(i)); }
    // The sounds and the log since the last call, sounds last.
    Log heard() {
        Log all = take();
        for (auto& s : sounds) all.push_back(s);
        sounds.clear();
        return all;
    }
};

TEST_F(DeskMatTray, ACardOnTheMatOpensItsArticleAndPutsTheRestToSleep) {
    record(article, {"show"});
    for (const char* name : {"deskmat", "handbook", "paper_3", "cursor"}) record(scene->get(name), {"inactivate"});
    std::shared_ptr<FillArticle> filled;
    article->events->listen("fill_article", [&](const Dynamic& d) { filled = FillArticle::of(d); });
    EXPECT_EQ(deskMat->get_LastArticleIndex(), -1);

    drop(card(3), mat);
    EXPECT_EQ(deskMat->get_LastArticleIndex(), 3);
    ASSERT_TRUE(filled);
    EXPECT_EQ(filled->index, 3);
    EXPECT_EQ(filled->article, ArticleManager::getActiveArticleDataByIndex(3));
    EXPECT_TRUE(article->get_visible());
    EXPECT_TRUE(article->get_active());
    EXPECT_EQ(heard(),
              (Log{"article show null", "cursor inactivate null", "deskmat inactivate null", "handbook inactivate null",
                   "paper_3 inactivate null", "folder closes", "sound put_article_on_desk"}));

    // The open article dropped back opens again from the stored index.
    article->add(std::make_shared<ObjectIdentifier>("paper"));
    drop(article, mat);
    EXPECT_EQ(deskMat->get_LastArticleIndex(), 3);
    EXPECT_EQ(filled->index, 3);
    EXPECT_EQ(heard().back(), "sound put_article_on_desk");

    // A card out of the tray opens the same way, without the sound.
    tray->push(card(1));
    heard();
    drop(trayEntity, mat);
    EXPECT_EQ(deskMat->get_LastArticleIndex(), 1);
    for (const auto& line : heard()) EXPECT_NE(line, "sound put_article_on_desk");
}

TEST_F(DeskMatTray, TheMatOpensLettersAndBooksAndIgnoresWhatItDoesNotTake) {
    auto large = object("letter7", "letter_rebel");
    auto small = object("letter7:small", "letter_rebel");
    auto desk = object("blotter", "desk");
    auto page = object("page", "paper_page");
    record(large, {"show", "inactivate"});
    record(small, {"inactivate"});
    record(handbook, {"inactivate"});
    record(picked, {"show"});
    struct Case {
        std::shared_ptr<zoro::Entity> from;
        Log heard;
    };
    const Case cases[] = {
        // A small view opens its large letter; the large letter opens itself.
        {small, {"letter7 show null", "handbook inactivate null", "letter7:small inactivate null"}},
        {large, {"letter7 show null", "handbook inactivate null", "letter7:small inactivate null"}},
        // The handbook on the desk goes to sleep with the rest.
        {handbook,
         {"handbook_picked_up show null", "handbook inactivate null", "letter7 inactivate null",
          "letter7:small inactivate null"}},
        {desk, {}},
        {page, {}},
    };
    for (const auto& c : cases) {
        drop(c.from, mat);
        EXPECT_EQ(heard(), c.heard) << c.from->get_name();
    }
    EXPECT_TRUE(picked->get_visible());
    EXPECT_TRUE(picked->get_active());
    EXPECT_EQ(deskMat->get_LastArticleIndex(), -1);
}

TEST_F(DeskMatTray, TheTrayIsAStackWhoseLookShowsWhetherItHoldsCards) {
    EXPECT_TRUE(tray->isEmpty());
    EXPECT_EQ(tray->pop(), nullptr);
    EXPECT_EQ(deskobjects::shownFrame(*trayEntity), "letter_tray_empty");

    drop(card(0), trayEntity);
    EXPECT_EQ(heard(), (Log{"sound stack_in_letter_tray", "sound put_article_in_denied_articles"}));
    EXPECT_EQ(deskobjects::shownFrame(*trayEntity), "letter_tray");
    tray->push(card(1));
    tray->push(card(2));

    EXPECT_EQ(tray->pop(), card(2));
    EXPECT_EQ(tray->pop(), card(1));
    EXPECT_EQ(deskobjects::shownFrame(*trayEntity), "letter_tray");
    // The last card out shows the empty tray at once, before it lands.
    std::string lookOnLanding;
    article->events->listen("show", [&](const Dynamic&) { lookOnLanding = deskobjects::shownFrame(*trayEntity); });
    drop(trayEntity, mat);
    EXPECT_EQ(lookOnLanding, "letter_tray_empty");
    EXPECT_TRUE(tray->isEmpty());
}

TEST_F(DeskMatTray, DraggingFromTheTrayGivesItsTopCardToWhereverItIsReleased) {
    record(cursor, {"cursor.paper", "cursor.hide"});
    // An empty tray shows no cursor and makes no sound, and its drop changes nothing.
    trayEntity->events->fire("mouse.on_drag", Dynamic(trayEntity));
    drop(trayEntity, mat);
    EXPECT_EQ(heard(), Log{});

    tray->push(card(4));
    heard();
    trayEntity->events->fire("mouse.on_drag", Dynamic(trayEntity));
    EXPECT_EQ(heard(), (Log{"cursor cursor.paper null", "sound drag_from_letter_tray"}));
    // Released over the tray itself, the card goes straight back in, without
    // the sound of a card put aside.
    drop(trayEntity, trayEntity);
    EXPECT_EQ(heard(), (Log{"cursor cursor.hide null", "sound stack_in_letter_tray"}));
    EXPECT_EQ(tray->cards(), std::vector<std::shared_ptr<zoro::Entity>>{card(4)});
    EXPECT_EQ(deskobjects::shownFrame(*trayEntity), "letter_tray");
}

TEST_F(DeskMatTray, TheOpenArticleGoesInAsItsCardAndLettersGoBackToTheBundle) {
    drop(card(2), mat);
    article->add(std::make_shared<ObjectIdentifier>("paper"));
    drop(article, trayEntity);
    EXPECT_EQ(tray->cards(), std::vector<std::shared_ptr<zoro::Entity>>{card(2)});

    auto large = object("letter9", "letter");
    auto small = object("letter9:small", "letter_note");
    record(small, {"show"});
    heard();
    drop(large, trayEntity);
    drop(small, trayEntity);
    EXPECT_EQ(heard(), (Log{"letter9:small show letter9:small", "letter9:small show letter9:small"}));
    EXPECT_EQ(tray->cards().size(), 1u);
}

}  // namespace
