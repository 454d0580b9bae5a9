// The journalist's envelope: handing it an article, a refusal and its two
// answers, giving the article up, and what else it sends back.

#include <gtest/gtest.h>

#include <map>

#include "../ArticleTables.h"
#include "../DropSupport.h"
#include "game/ArticleManager.h"
#include "game/GlobalVars.h"
#include "game/JournalistManager.h"
#include "game/unreached/JournalistFolder.h"
#include "game/components/ReturnToOriginDrop.h"
#include "game/unreached/TweenMap.h"
#include "game/components/desk/RefusePrompt.h"
#include "game/importers/Table.h"
#include "zoro/Audio.h"
#include "zoro_support/tween/Animate.h"
#include "zoro_support/tween/animators/SimpleAnimator.h"

namespace {

using droptest::Dynamic;
using droptest::Log;
using game::components::JournalistFolder;
using Driver = zoro::tween::animators::SimpleAnimator;

// The one clock behind the tween driver. It is a static that keeps its value from test to test and
// is never set back, so time only moves forward.
double& fakeNow() {
    static double now = 1000;
    return now;
}

// Takes the place of the real audio and writes into the same log as the desk events, so a test can
// check a sound's order against a cursor change.
struct EnvelopeAudio : zoro::Audio {
    Log& log;
    explicit EnvelopeAudio(Log& l) : zoro::Audio(nullptr), log(l) {}
    void play(const std::string& name) override { log.push_back("sound " + name); }
};

// The prompts as the rule sees them: what they were shown for.
struct RefusePromptProbe : game::components::desk::RefusePrompt {
    Log& log;
    explicit RefusePromptProbe(Log& l) : log(l) {}
    // Only records the request and opens nothing. The tests give the player's answer themselves
    // with onGiveIn() or onForce().
    void show(int journalist) override { log.push_back("refuse " + std::to_string(journalist)); }
};
// Sets up a desk with a folder, a mat, four paper cards and a refusal prompt that only logs, over
// a small set of journalists and articles. Desk events, sounds and prompts go to the inherited
// log, which take() reads and empties, while the week's end goes to a separate list. Tests choose
// a journalist's opinion with differBy(), drop cards, and move time with step(). Managers and
// engine services are global, so TearDown() has to undo what SetUp() installed.
struct Handover : droptest::DragDrop {
    std::map<std::string, std::string> tables;
    std::shared_ptr<droptest::Folder> folder = std::make_shared<droptest::Folder>();
    std::shared_ptr<droptest::Mat> mat = std::make_shared<droptest::Mat>();
    std::shared_ptr<RefusePromptProbe> refuse;
    std::vector<std::shared_ptr<zoro::Sprite>> cards;
    Log global;

    void SetUp() override {
        DragDrop::SetUp();
        // The finder reads the tables map when asked, so each table must be stored before the
        // Reset() call that loads it. An unknown name gives no table.
        importers::TableText::setFinder([this](const std::string& id) -> std::optional<std::string> {
            const auto it = tables.find(id);
            return it == tables.end() ? std::nullopt : std::optional<std::string>(it->second);
        });
        tables[JournalistManager::TABLE] = "Name;A;S;P\nEdda;0;0;x\nOlric;0;0;y\nRuud;0;0;z\nMaren;0;0;w\n";
        // Four alike articles of three lines: rebel sum 30, political sum 10.
        using articletables::Col;
        std::string articles;
        // The articles are alike on purpose: whichever ones randomizeActiveArticles() puts at an
        // index, the sums stay the same.
        for (const char* title : {"a", "b", "c", "d"}) {
            articles += articletables::row({{Col::A, "Title"}, {Col::B, title}});
            // Three lines of 10 add up to 30, and 0 + 5 + 5 gives 10.
            for (int line = 0; line < 3; ++line)
                articles += articletables::row({{Col::A, "content"}, {Col::C, "10"}, {Col::S, line ? "5" : "0"}});
        }
        tables[ArticleManager::TABLE] = articletables::withHeader(articles);
        JournalistManager::Reset(4);
        ArticleManager::Reset();
        ArticleManager::randomizeActiveArticles(4);
        // differBy() counts on the 30. If the sums came out otherwise, the threshold tests would
        // measure something else, so setup stops here.
        ASSERT_EQ(ArticleManager::getActiveArticleDataByIndex(0)->rebelSum, 30);
        ASSERT_EQ(ArticleManager::getActiveArticleDataByIndex(0)->politicalSum, 10);

        zoro::Zoro::events = std::make_shared<zoro::Events>();
        zoro::Zoro::events->listen("on_new_week", [this](const Dynamic&) { global.push_back("on_new_week"); });
        zoro::Zoro::audio = std::make_shared<EnvelopeAudio>(log);
        Driver::set_timestamp_source([] { return fakeNow(); });
        zoro::tween::Animate::reset();

        cursor();
        sprite("article_folder")->add(folder);
        sprite("deskmat")->add(mat);
        refuse = std::make_shared<RefusePromptProbe>(log);
        entity("refuse_prompt")->add(refuse);
        for (int i = 0; i < 4; ++i) {
            // The number in the card's name is the article index: dropping paper_3 makes the
            // journalist hold article 3.
            auto card = object("paper_" + std::to_string(i), "paper");
            sprite("label_" + std::to_string(i))->set_parent(card);
            cards.push_back(card);
        }
        // Throws away what building the desk logged, so a test starts with an empty log.
        take();
    }
    void TearDown() override {
        // Tweens are cleared while the fake clock is still in place. After that the audio, the
        // event listener and the table finder must go, since they refer to this fixture's members
        // and would outlive it.
        zoro::tween::Animate::reset();
        Driver::on_internal_update(0);
        Driver::set_timestamp_source(nullptr);
        zoro::Zoro::audio.reset();
        zoro::Zoro::events.reset();
        JournalistManager::ResetJournalistArticles();
        importers::TableText::setFinder({});
        DragDrop::TearDown();
    }

    static void step(double dt) {
        // Clock and driver must advance by the same amount, as the driver reads the clock through
        // the source set in SetUp().
        fakeNow() += dt;
        Driver::on_internal_update(dt);
    }
    // A journalist whose opinion differs by `difference` from every article.
    static void differBy(int journalist, double difference) {
        // The articles' rebel sum is 30, so a difference of 15 means an alignment of 15, and 15.5
        // means 14.5.
        JournalistManager::Get(journalist)->set_alignment(30 - difference);
    }
    static int heldBy(int journalist) { return JournalistManager::Get(journalist)->get_articleIndex(); }
};

// ---- the envelope ----

struct Envelopes : Handover {
    std::shared_ptr<zoro::Sprite> envelope;
    std::shared_ptr<JournalistFolder> component = std::make_shared<JournalistFolder>();
    void SetUp() override {
        Handover::SetUp();
        envelope = sprite("envelopes/ruud");
        envelope->add(component);
        scene->init();
        take();
    }
    // The envelope's animations, each entry a slide to its own x: "onEnter"
    // to 10, "onExit" to 20, "onGive" to 30, "onTake" to 40.
    void withTweenMap() {
        // Added after scene->init(), so the envelope has to find its map later than its own start.
        auto map = std::make_shared<game::components::TweenMap>();
        double x = 10;
        for (const char* entry : {"onEnter", "onExit", "onGive", "onTake"}) {
            map->set(entry, std::make_shared<prism::Vector>(x, 0));
            x += 10;
        }
        envelope->add(map);
    }
    // Where the envelope's slides have taken it.
    double slidTo() {
        // One second is enough to finish a slide, so the position read is where it ends and tells
        // which entry played last.
        step(1);
        return envelope->get_pos()->x;
    }
};

TEST_F(Envelopes, TheNameChoosesTheJournalist) {
    // The part after "envelopes/" must match in lower case. "Maren" with a capital, or a name
    // without that part, gives -1.
    const std::vector<std::pair<std::string, int>> cases = {{"envelopes/edda", 0},   {"envelopes/olric", 1},
                                                            {"envelopes/ruud", 2},   {"envelopes/maren", 3},
                                                            {"envelopes/Maren", -1}, {"envelope", -1}};
    for (const auto& [name, id] : cases) {
        auto e = sprite(name);
        auto c = std::make_shared<JournalistFolder>();
        e->add(c);
        EXPECT_EQ(c->getJournalistID(), id) << name;
    }
}

TEST_F(Envelopes, GivesWithinItsThresholdAndRefusesBeyondIt) {
    withTweenMap();
    // A difference of exactly the envelope's limit is given (the employee
    // book's limit, 25, is not the envelope's).
    ASSERT_EQ(JournalistFolder::OPINION_THRESHOLD, 15);
    differBy(2, 15);
    drop(cards[3], envelope);
    EXPECT_TRUE(component->get_hasArticle());
    // The result is kept in two places, the envelope's flag and the journalist's article index,
    // and both must change together.
    EXPECT_EQ(heldBy(2), 3);
    step(1);
    EXPECT_NEAR(envelope->get_color()->r, 0.71, 1e-9) << "darkened";

    // Full: sent back without a test.
    drop(cards[1], envelope);
    EXPECT_EQ(folder->returned, std::vector<std::string>{"paper_1"});
    EXPECT_EQ(take(), Log{});

    // Empties the envelope by hand, without the taking-away path, so flag and journalist have to
    // be cleared separately.
    component->set_hasArticle(false);
    JournalistManager::ResetJournalistArticles();
    differBy(2, 15.5);
    drop(cards[1], envelope);
    EXPECT_EQ(take(), Log{"refuse 2"});
    EXPECT_FALSE(component->get_hasArticle());
    // Giving in returns the refused card. The list was not emptied, so paper_1 now stands in it
    // twice.
    refuse->onGiveIn();
    EXPECT_EQ(folder->returned, (std::vector<std::string>{"paper_1", "paper_1"}));
    // The mat remembers 4, for which the week has no article.
    EXPECT_THROW(drop(object("article", "paper"), envelope), std::runtime_error);
    // A card named "article" carries no number, so its index comes from the mat. Four articles
    // have indices 0 to 3, so 4 fails and 0 works.
    mat->last = 0;
    drop(object("article", "paper"), envelope);
    // The opinion still differs by 15.5. Only the forced answer gets the article into the
    // envelope.
    refuse->onForce();
    EXPECT_TRUE(component->get_hasArticle());
    EXPECT_EQ(heldBy(2), 0);
}

TEST_F(Envelopes, TakenAwayItFreesTheJournalistAndBrightensAgain) {
    withTweenMap();
    auto target = sprite("target");
    target->add(std::make_shared<game::components::ReturnToOriginDrop>());
    // The target was added after the first init, so the scene is initialised again before anything
    // is dropped on it.
    scene->init();
    differBy(2, 0);
    drop(cards[2], envelope);
    step(1);
    take();

    // Dragging a full envelope changes the cursor and rustles. The same drag is repeated at the
    // end, when it is empty, to show that the article makes the difference.
    envelope->events->fire("mouse.on_drag", Dynamic(envelope));
    EXPECT_EQ(take(), (Log{"cursor cursor.paper null", "sound paper_sound_2"}));
    drop(envelope, target);  // the dispatch gives the article up and fires "onTake"
    EXPECT_FALSE(component->get_hasArticle());
    // -1 means the journalist holds nothing.
    EXPECT_EQ(heldBy(2), -1);
    EXPECT_EQ(JournalistManager::Get(2)->get_article(), nullptr);
    EXPECT_EQ(folder->returned, std::vector<std::string>{"paper_2"});
    step(1);
    EXPECT_DOUBLE_EQ(envelope->get_color()->r, 1);
    take();
    envelope->events->fire("mouse.on_drag", Dynamic(envelope));
    EXPECT_EQ(take(), Log{}) << "empty: no cursor, no sound";
}

TEST_F(Envelopes, PlaysItsTweenMapEntriesOnHoverOnlyWhileEmptyAndAsItFillsAndEmpties) {
    withTweenMap();
    envelope->events->fire("mouse.on_enter", Dynamic(envelope));
    EXPECT_DOUBLE_EQ(slidTo(), 10);
    envelope->events->fire("mouse.on_exit", Dynamic(envelope));
    EXPECT_DOUBLE_EQ(slidTo(), 20);

    differBy(2, 0);
    drop(cards[1], envelope);
    EXPECT_DOUBLE_EQ(slidTo(), 30) << "given";
    envelope->events->fire("mouse.on_enter", Dynamic(envelope));
    envelope->events->fire("mouse.on_exit", Dynamic(envelope));
    // Still 30 after another second: had the hover entries played, x would have moved to 10 or 20.
    EXPECT_DOUBLE_EQ(slidTo(), 30) << "full: hovering plays nothing";

    // Fires the entry and clears the flag by hand, so that only the animation is tested and no
    // drop target is needed.
    envelope->events->fire("onTake", Dynamic());
    component->set_hasArticle(false);
    EXPECT_DOUBLE_EQ(slidTo(), 40) << "taken";
    envelope->events->fire("mouse.on_enter", Dynamic(envelope));
    EXPECT_DOUBLE_EQ(slidTo(), 10) << "empty again";
}

TEST_F(Envelopes, OtherObjectsGoBackAndEveryIdentifiedDropChecksTheEndOfTheDesk) {
    // The handbook starts hidden so that its return to the desk can be seen in its visible flag.
    auto handbook = object("handbook", "handbook");
    handbook->set_visible(false);
    record(sprite("small_letter"), {"show"});
    take();
    drop(object("handbook_picked_up", "handbook"), envelope);
    drop(object("letter3", "letter"), envelope);
    drop(object("letter4", "letter_rebel"), envelope);
    // Two letters were dropped but small_letter is shown only once, so the two kinds are not
    // handled alike.
    EXPECT_EQ(take(), (Log{"handbook show null", "small_letter show null"}));
    EXPECT_TRUE(handbook->get_visible());
    EXPECT_TRUE(global.empty()) << "the folder still holds cards";

    // With the folder empty, each of the next two drops announces the new week, even one of the
    // desk itself, which returns nothing.
    folder->left = 0;
    drop(object("letter4", "letter_rebel"), envelope);
    drop(object("desk", "desk"), envelope);
    EXPECT_EQ(global, (Log{"on_new_week", "on_new_week"}));

    // Not after the tray.
    auto trayEntity = sprite("tray");
    auto tray = std::make_shared<droptest::Tray>();
    trayEntity->add(tray);
    tray->cards = {cards[0]};
    // Makes the journalist accept the tray's card. With an opinion too far off, the drop would end
    // in a refusal.
    differBy(2, 0);
    drop(trayEntity, envelope);
    // The count stays at two although the folder is empty and the envelope took an article.
    EXPECT_EQ(global.size(), 2u);
    EXPECT_TRUE(component->get_hasArticle());
}

}  // namespace
