// The print folder and the routing of each kind of drop on the desk's drop
// targets.

#include <gtest/gtest.h>

#include <algorithm>

#include "../DropSupport.h"
#include "game/unreached/PrintFolder.h"
#include "zoro/Events.h"

namespace {

using droptest::Dynamic;
using droptest::Log;
using game::components::PrintFolder;

// Records which handler the dispatch called, with the package's two ends.
struct Recorder : game::components::DropTarget {
    // One entry a handler call, as "handler from>to", for example "paper paper_7>target".
    Log calls;
    std::vector<std::string> kinds;  // what `handles` takes; empty: all
    bool envelopes = true;
    // Counts afterIdentifiedDrop, which runs once for a drop routed by its kind, even when no
    // handler takes it, and not for a tray's drop.
    int identified = 0;
    Recorder() : DropTarget("Recorder") {}
    // A missing end is written as "null", so that a handler called without an entity still leaves
    // a readable entry.
    void note(const std::string& handler, const EntityPtr& from, const EntityPtr& to) {
        calls.push_back(handler + " " + (from ? from->get_name() : "null") + ">" + (to ? to->get_name() : "null"));
    }
    void onDropPaper(const EntityPtr& f, const EntityPtr& t) override { note("paper", f, t); }
    void onDropHandbook(const EntityPtr& f, const EntityPtr& t) override { note("handbook", f, t); }
    void onDropReport(const EntityPtr& f, const EntityPtr& t) override { note("report", f, t); }
    void onDropCheckbook(const EntityPtr& f, const EntityPtr& t) override { note("checkbook", f, t); }
    void onDropEmployees(const EntityPtr& f, const EntityPtr& t) override { note("employees", f, t); }
    void onDropLayoutPage(const EntityPtr& f, const EntityPtr& t) override { note("layout_page", f, t); }
    void onDropLayoutPaper(const EntityPtr& f, const EntityPtr& t) override { note("layout_paper", f, t); }
    void onDropLetter(const EntityPtr& f, const EntityPtr& t) override { note("letter", f, t); }

protected:
    // Compares whole strings, so a test that lists "paper" here does not let "paper_3" through.
    bool handles(const std::string& kind) const override {
        return kinds.empty() || std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
    }
    void afterIdentifiedDrop() override { ++identified; }
    bool takesJournalistFolders() const override { return envelopes; }
};

// Puts the recorder on a sprite called "target". It is attached before scene->init(), so it is
// initialised along with the rest of the scene.
struct Dispatch : droptest::DragDrop {
    std::shared_ptr<zoro::Sprite> target;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    void SetUp() override {
        DragDrop::SetUp();
        cursor();
        target = sprite("target");
        target->add(recorder);
        scene->init();
    }
};

// Each row is a kind and the handler it must reach; an empty handler means that none is called.
// Five letter_ kinds share the letter handler, but there is no prefix rule: "letter_" alone,
// "paper_3" and the capitalised "Paper" reach nothing.
TEST_F(Dispatch, EachKindReachesItsHandlerComparedWhole) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"paper", "paper"},
        {"handbook", "handbook"},
        {"report", "report"},
        {"checkbook", "checkbook"},
        {"employees", "employees"},
        {"layout_page", "layout_page"},
        {"layout_paper", "layout_paper"},
        {"letter", "letter"},
        {"letter_note", "letter"},
        {"letter_propaganda", "letter"},
        {"letter_loyalist", "letter"},
        {"letter_rebel", "letter"},
        {"letter_industry", "letter"},
        {"paper_3", ""},
        {"Paper", ""},
        {"letter_", ""},
        {"desk", ""},
    };
    for (const auto& [kind, handler] : cases) {
        SCOPED_TRACE(kind);
        // The name stays paper_7 for every kind, so only the kind can decide the route: the "desk"
        // row calls nothing although its object is named like a paper.
        auto obj = object("paper_7", kind);
        // Empties the event log, so that the check after the drop sees only what the drop itself
        // fired.
        take();
        drop(obj, target);
        EXPECT_EQ(recorder->calls, handler.empty() ? Log{} : Log{handler + " paper_7>target"});
        EXPECT_EQ(take(), Log{}) << "the id path leaves the cursor alone";
        EXPECT_EQ(recorder->identified, 1) << "matched or not";
        // Both records carry over between rows, and the next row expects exactly one call and a
        // count of 1.
        recorder->calls.clear();
        recorder->identified = 0;
        // The next row makes another object with the same name, so this one has to leave the scene
        // first.
        obj->destroy();
    }
    // A kind the target does not take is dropped like an unknown one.
    recorder->kinds = {"paper"};
    // "letter" has a handler, as the table shows, but handles now refuses it. The count still goes
    // up, from the 0 left by the last row to 1.
    drop(object("letter", "letter"), target);
    EXPECT_EQ(recorder->calls, Log{});
    EXPECT_EQ(recorder->identified, 1);
}

// Packages that are not routed by their own kind: a tray passes on a card and an envelope passes
// on its article, both through the paper handler. Unlike the drops by kind, these hide the cursor.
TEST_F(Dispatch, TrayAndFolderFallbacks) {
    olricHolds(5);
    // The envelope's drop is reported as coming from this entity, paper_5, and not from the
    // envelope, so the card has to be in the scene.
    object("paper_5", "paper");
    auto tray = std::make_shared<droptest::Tray>();
    auto trayEntity = sprite("tray");
    trayEntity->add(tray);
    auto envelope = std::make_shared<droptest::Envelope>();
    auto envelopeEntity = sprite("envelope");
    envelopeEntity->add(envelope);
    // Without this the envelope's onTake would not show up in the log that is checked at the end.
    record(envelopeEntity, {"onTake"});
    take();

    drop(trayEntity, target);
    EXPECT_EQ(recorder->calls, Log{}) << "an empty tray";
    tray->cards = {sprite("paper_1"), sprite("paper_2")};
    drop(trayEntity, target);
    // Of the two cards only the last, paper_2, is handed on, and the handler gets the card as its
    // source in place of the tray.
    EXPECT_EQ(recorder->calls, Log{"paper paper_2>target"});
    // There is one hide for two tray drops, so the empty tray left the cursor as it was.
    EXPECT_EQ(take(), Log{"cursor cursor.hide null"});
    EXPECT_EQ(recorder->identified, 0);

    // A target that takes no folders ignores one holding an article.
    recorder->calls.clear();
    recorder->envelopes = false;
    drop(envelopeEntity, target);
    EXPECT_EQ(recorder->calls, Log{});
    // The refused envelope keeps its article, which the next drop needs.
    EXPECT_TRUE(envelope->has);

    recorder->envelopes = true;
    drop(envelopeEntity, target);
    drop(envelopeEntity, target);  // now empty: nothing
    // Two drops give one call, one cursor.hide and one onTake, since the first leaves the envelope
    // without its article.
    EXPECT_EQ(recorder->calls, Log{"paper paper_5>target"});
    EXPECT_EQ(take(), (Log{"cursor cursor.hide null", "envelope onTake null"}));
    EXPECT_FALSE(envelope->has);
}

// Adds a global event hub to the drag-and-drop scene, because the print folder announces a new
// week there and not on an entity. `global` keeps what was heard.
struct PrintFolderDrop : droptest::DragDrop {
    std::shared_ptr<zoro::Sprite> folder;
    Log global;
    void SetUp() override {
        DragDrop::SetUp();
        cursor();
        zoro::Zoro::events = std::make_shared<zoro::Events>();
        // The listener captures the fixture, so the hub must not outlive it; TearDown drops the
        // hub before anything else.
        zoro::Zoro::events->listen("on_new_week", [this](const Dynamic&) { global.push_back("on_new_week"); });
        folder = sprite("print_folder");
        folder->add(std::make_shared<PrintFolder>());
        scene->init();
    }
    void TearDown() override {
        zoro::Zoro::events.reset();
        DragDrop::TearDown();
    }
    // Puts an object in the state of one that has been picked up. Both flags are cleared because
    // shown() asks for both, and a return that restored only one would fail.
    static void hidden(const std::shared_ptr<zoro::Sprite>& s) {
        s->set_active(false);
        s->set_visible(false);
    }
    static bool shown(const std::shared_ptr<zoro::Sprite>& s) { return s->get_active() && s->get_visible(); }
};

// Two entities take part: the dragged layout_paper_picked_up and the hidden layout_paper. Dropping
// the first fires "show" on the second and sends on_new_week once.
TEST_F(PrintFolderDrop, TheLayoutPaperStartsTheNextWeekAndComesBack) {
    auto paper = object("layout_paper", "layout_paper");
    hidden(paper);
    take();
    drop(object("layout_paper_picked_up", "layout_paper"), folder);
    EXPECT_EQ(take(), Log{"layout_paper show null"});
    EXPECT_TRUE(shown(paper));
    EXPECT_EQ(global, Log{"on_new_week"});
}

TEST_F(PrintFolderDrop, BooksComeBackAndOtherKindsAreIgnored) {
    for (const std::string kind : {"handbook", "report", "checkbook"}) {
        SCOPED_TRACE(kind);
        auto book = object(kind, kind);
        hidden(book);
        // The dragged copy has a name of its own, so the folder has to find the book to bring back
        // from the kind: "report" brings back the entity "report".
        auto dragged = object(kind + "_picked_up", kind);
        take();
        drop(dragged, folder);
        EXPECT_EQ(take(), Log{kind + " show null"});
        EXPECT_TRUE(shown(book));
    }
    auto employees = object("employees", "employees");
    // Hidden beforehand, so that a folder which did bring employees back would be noticed at the
    // end.
    hidden(employees);
    olricHolds(0);
    object("paper_0", "paper");
    auto envelope = sprite("envelope");
    // The envelope and a matching paper_0 are both present, so nothing coming back shows that the
    // folder takes no envelopes.
    envelope->add(std::make_shared<droptest::Envelope>());
    take();
    // The list mixes kinds the dispatch knows, such as employees and letter_rebel, with ones it
    // does not, such as paper_page and desk.
    for (const std::string kind : {"employees", "letter", "letter_rebel", "paper_page", "desk"})
        drop(object("x", kind), folder);
    drop(envelope, folder);
    EXPECT_EQ(take(), Log{});
    EXPECT_FALSE(shown(employees));
    EXPECT_TRUE(global.empty());
}

// Cards are switched on directly and get no "show" event, unlike the books: after three drops the
// log holds only the tray's cursor.hide.
TEST_F(PrintFolderDrop, CardsShowAgainWithoutAnEvent) {
    auto mat = std::make_shared<droptest::Mat>();
    sprite("deskmat")->add(mat);
    auto card4 = object("paper_4", "paper");
    auto card2 = object("paper_2", "paper");
    auto article = object("article", "paper");
    hidden(card4);
    hidden(card2);
    hidden(article);
    take();

    // The article has the kind "paper" like a card, yet it is paper_4 that comes back while the
    // article stays hidden.
    drop(article, folder);
    EXPECT_TRUE(shown(card4)) << "the open article stands for its card";
    EXPECT_FALSE(shown(article));
    drop(card2, folder);
    EXPECT_TRUE(shown(card2));

    // The tray hands its last card on.
    hidden(card2);
    // card2 was hidden again just before, so its return can only come from the tray's drop.
    auto trayEntity = sprite("tray");
    auto tray = std::make_shared<droptest::Tray>();
    trayEntity->add(tray);
    tray->cards = {card2};
    drop(trayEntity, folder);
    EXPECT_TRUE(shown(card2));
    EXPECT_EQ(take(), Log{"cursor cursor.hide null"});
}

// The block is not shown again itself: the drop clears the layout's page and brings back the card
// of the article on it, paper_2, without a "show" event.
TEST_F(PrintFolderDrop, ALayoutBlockEmptiesThePageAndShowsItsCard) {
    auto layout = std::make_shared<droptest::Layout>();
    sprite("layout_paper_picked_up")->add(layout);
    auto card = object("paper_2", "paper");
    hidden(card);
    auto block = object("block", "layout_page");
    take();
    drop(block, folder);
    EXPECT_EQ(layout->cleared, 1);
    EXPECT_TRUE(shown(card));

    layout->page = 2;  // a page without an article
    drop(block, folder);
    // The page is cleared even when there is no card to bring back.
    EXPECT_EQ(layout->cleared, 2);
    EXPECT_EQ(take(), Log{});
}

}  // namespace
