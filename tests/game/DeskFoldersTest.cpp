// The desk's two folders: the article folder that fans out the week's cards,
// and the employee book with one folder a working journalist.

#include <algorithm>

#include "DropSupport.h"
#include "PaperDeskSupport.h"
#include "game/GlobalVars.h"
#include "game/components/DeskPieces.h"
#include "game/components/LayoutPaper.h"
#include "game/components/ObjectIdentifier.h"
#include "game/components/ReturnToOriginDrop.h"
#include "game/components/desk/ArticleDeskFolder.h"
#include "game/components/desk/JournalistFolders.h"
#include "game/components/desk/NoContentPrompt.h"
#include "game/components/desk/RefusePrompt.h"
#include "game/personality/Journalist.h"
#include "prism/Transform.h"
#include "ui/FillBar.h"
#include "zoro/Text.h"
#include "zoro/VisualSupport.h"
#include "zoro/Zoro.h"
#include "zoro/importers/texturepacker/TexturePackerData.h"

namespace {

using game::components::ObjectIdentifier;
using game::components::desk::ArticleDeskFolder;
using game::components::desk::JournalistFolders;
using paperdesk::Dynamic;
using paperdesk::Log;

// Fires the drop event straight at the target, with no pointer movement and no hit test, so a test
// decides by itself which entity hears it. The package names both ends: what was carried and what
// it was let go on.
void drop(const std::shared_ptr<zoro::Entity>& from, const std::shared_ptr<zoro::Entity>& on) {
    on->events->fire("mouse.on_drop", Dynamic(std::make_shared<game::DragDropPackage>(from, on)));
}

// The package belongs to the one shared mouse handler, so what is set here stays carried until a
// later call replaces it. Tests that go on, or end, with an empty hand call this with null.
void hold(const std::shared_ptr<zoro::Entity>& held) {
    game::MouseEventHandler::Instance().dragDropPackage()->from = held;
}

// The desk mat's part the folder asks for.
struct Mat : zoro::Component, game::components::OpenArticleHolder {
    // The index the folder gets when it asks which article lies open. A test sets it to the number
    // of the card that the open article stands for, so 2 means "paper_2".
    int last = 0;
    Mat() : zoro::Component(Dynamic::map({{"name", "DeskMat"}})) {}
    int get_LastArticleIndex() const override { return last; }
};

// Builds a real article folder over a made-up week and drives it by moving the pointer, updating
// the folder and stepping time. Opening and closing are decided in update; the slides only advance
// in step, so a test can look at the state between the two.
struct ArticleFolderDesk : paperdesk::PaperDesk {
    std::shared_ptr<zoro::Sprite> own;
    std::shared_ptr<ArticleDeskFolder> folder;

    // The week has to exist before the folder's init, because the cards looked up afterwards are
    // those of its articles. The sprite is at scale 2, so an offset of 110 in the folder's own
    // units is 220 pixels, and y 540 is the window's lower edge.
    void build(int articles, const std::string& headline = "aaa") {
        week(articles, {{"headline", headline}, {"content", "a"}});
        own =
            zoro::Entity::create<zoro::Sprite>(Dynamic::map({{"name", "article_folder"},
                                                             {"scale", Dynamic(std::make_shared<prism::Vector>(2, 2))},
                                                             {"pos", Dynamic(std::make_shared<prism::Vector>(0, 540))},
                                                             {"depth", 9}}));
        folder = std::make_shared<ArticleDeskFolder>();
        own->add(folder);
        folder->init();
    }
    // Looks the card up in the scene and not in the folder, so a card that was dragged out is
    // still found. The result is null when there is no such card.
    std::shared_ptr<zoro::Sprite> card(int i) {
        return std::dynamic_pointer_cast<zoro::Sprite>(scene->get("paper_" + std::to_string(i)));
    }
    // Each movement of the folder is two tweens, the second started when the
    // first completes (the rise, then the fan; the cards, then the descent).
    void settle() {
        // A slide lasts 0.2 s at the tween factor 1, so each step of 0.25 s finishes one slide and
        // leaves the second to the next step.
        step(0.25);
        step(0.25);
    }
    // The pointer in the corner until the folder has risen and fanned out.
    void open() {
        moveTo(50, 500);
        folder->update(0.016);
        settle();
    }
    // The names in the folder's own order, first card first. A card that is out of the folder is
    // missing from the list, which lets one comparison check both membership and order.
    std::vector<std::string> order() const {
        std::vector<std::string> out;
        for (const auto& c : folder->articles()) out.push_back(c->get_name());
        return out;
    }
};

TEST_F(ArticleFolderDesk, FansOutOneCardAnArticleAndClosesWhenThePointerLeaves) {
    build(5);
    for (int i = 0; i < 5; ++i) {
        const auto c = card(i);
        ASSERT_TRUE(c) << i;
        EXPECT_EQ(std::dynamic_pointer_cast<ObjectIdentifier>(c->get("ObjectIdentifier"))->get_ID(), "paper");
        // Each later card lies 0.1 lower in depth than the one before it: 8, 7.9, 7.8, 7.7, 7.6.
        // Open, the same cards stand at 7.9 down to 7.5, so their order among themselves is kept.
        EXPECT_NEAR(c->get_depth(), 8 - 0.1 * i, 1e-9);
    }
    EXPECT_DOUBLE_EQ(folder->folderOpenArea()->get_size()->y, 190 * 2);
    EXPECT_FALSE(folder->isOpen);
    const auto areasDrawn = [&] {
        return folder->folderArea()->get_visible() || folder->folderOpenArea()->get_visible();
    };
    EXPECT_FALSE(areasDrawn()) << "the hit areas are clear and never drawn";

    open();
    EXPECT_TRUE(folder->isOpen);
    EXPECT_FALSE(areasDrawn());
    EXPECT_TRUE(folder->folderOpenArea()->get_active()) << "yet the open area is tested";
    EXPECT_FALSE(folder->isInTween());
    for (int i = 0; i < 5; ++i) {
        // Positions are in the folder's own units, and a smaller y is higher: the five cards stand
        // at -40, -80, -120, -160 and -200.
        EXPECT_DOUBLE_EQ(card(i)->get_pos()->y, -0.5 * (i + 1) * 80) << i;
        EXPECT_NEAR(card(i)->get_depth(), 7.9 - 0.1 * i, 1e-9);
        EXPECT_TRUE(card(i)->get_visible());
    }
    EXPECT_EQ(sounds().size(), 1u) << "the hover sound";

    moveTo(900, 100);
    // A single update with the pointer outside is enough to start the closing; the two steps after
    // it first bring the cards to 0 and then sink the folder to 540 + 220 = 760.
    folder->update(0.016);
    settle();
    EXPECT_FALSE(folder->isOpen);
    EXPECT_FALSE(folder->isInTween());
    for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(card(i)->get_pos()->y, 0);
    EXPECT_DOUBLE_EQ(own->get_pos()->y, 540 + 110 * 2);
    // Shut below the window, the cards and their headlines are not drawn;
    // they are again as soon as it rises.
    const auto drawn = [&](int i) {
        // A card's first child is its headline. It is compared with the card on every call, so a
        // headline left drawn after its card was hidden fails here.
        const auto label = std::dynamic_pointer_cast<zoro::Visual>(card(i)->children.at(0));
        EXPECT_EQ(label->get_visible(), card(i)->get_visible()) << "with its headline";
        return card(i)->get_visible();
    };
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(drawn(i)) << i;
    moveTo(50, 500);
    // No step follows before the check, so the cards have to be made visible when the rise starts.
    // Waiting for the end of the slide would let an empty folder come up.
    folder->update(0.016);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(drawn(i)) << "shown as it starts to rise";
    settle();
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(drawn(i));
}

// Shutting, the folder waits for its cards to slide in before it sinks.
// Another slide of a card taking the place of the folder's own on the way (a
// card given back, a pointer passing) must not leave it risen and shut to the
// pointer for good, as a player dragging stories out and back met it.
TEST_F(ArticleFolderDesk, ShutsWhenACardsSlideIsTakenOverOnTheWay) {
    build(2);
    open();
    moveTo(900, 100);
    folder->update(0.016);
    // Makes sure the takeover below happens while the cards are still sliding; with the folder
    // already at rest the test would prove nothing.
    ASSERT_TRUE(folder->isInTween());
    // Same property and same end value as the folder's own slide, so the card arrives at the right
    // place either way. What differs is whose completion is reported, and the folder must not
    // depend on its own slide being the one that ends.
    game::components::tweenTo(card(1)->get_pos(), "y", 0, 0.1);
    settle();
    EXPECT_FALSE(folder->isInTween());
    EXPECT_FALSE(folder->isOpen);
    EXPECT_DOUBLE_EQ(own->get_pos()->y, 540 + 110 * 2) << "sunk";
    open();
    EXPECT_TRUE(folder->isOpen) << "and it opens again";
    EXPECT_TRUE(card(0)->get_active());
}

// The game's tween factor quickens the folder's slides as it does every
// other slide of the desk: a quick run that waits for the desk's slides finds
// the folder at rest too, not half risen over the desk.
TEST_F(ArticleFolderDesk, ItsSlidesFollowTheGamesTweenFactor) {
    build(3);
    // The factor is a global that outlives the test. Restoring it in a destructor also covers a
    // test that leaves early, so later tests get the old speed back.
    struct Quick {
        // Member initializers run before the constructor's body, so the old factor is saved before
        // it is overwritten.
        double was = ::GlobalVars::TWEEN_SCALE;
        Quick() { ::GlobalVars::TWEEN_SCALE = 0.05; }
        ~Quick() { ::GlobalVars::TWEEN_SCALE = was; }
    } quick;
    // Each movement is two slides of 0.2 s at the factor 1: 0.01 s each here.
    const auto slides = [&] {
        folder->update(0.016);
        // At 0.2 * 0.05 = 0.01 s a slide, each step of 0.0125 s can finish one, and the third is
        // to spare. All three make 0.0375 s, far less than the 0.2 s of a slide that ignored the
        // factor.
        for (int k = 0; k < 3; ++k) step(0.0125);
    };
    moveTo(50, 500);
    slides();
    EXPECT_TRUE(folder->isOpen);
    EXPECT_FALSE(folder->isInTween()) << "risen and fanned out";
    EXPECT_DOUBLE_EQ(card(0)->get_pos()->y, -0.5 * 80);
    moveTo(900, 100);
    slides();
    EXPECT_FALSE(folder->isOpen);
    EXPECT_FALSE(folder->isInTween()) << "shut again";
    EXPECT_DOUBLE_EQ(own->get_pos()->y, 540 + 110 * 2);

    // A card passing under the pointer while the folder shuts (a story laid
    // in it slides up past the pointer) stops no slide: the folder still
    // sinks, and opens again.
    moveTo(50, 500);
    slides();
    moveTo(900, 100);
    // Starts the closing without stepping, so that the pointer event below reaches the card while
    // the folder is still shutting.
    folder->update(0.016);
    const std::shared_ptr<zoro::Entity> last = folder->articles().back();
    // The package carries nothing and names the card as its target, which is a plain hover. The
    // card's own reaction to it must not cancel the slide the folder is waiting for.
    last->events->fire("mouse.on_enter", Dynamic(std::make_shared<game::DragDropPackage>(nullptr, last)));
    slides();
    EXPECT_FALSE(folder->isOpen);
    EXPECT_FALSE(folder->isInTween()) << "shut, not held risen";
    moveTo(50, 500);
    slides();
    EXPECT_TRUE(folder->isOpen);
}

// However many stories a week brings and however long their headlines, the
// open fan keeps every card inside the window, each at a place of its own,
// and steps far enough for a headline that has the room.
TEST_F(ArticleFolderDesk, TheOpenFanKeepsEveryCardAndHeadlineInsideTheWindow) {
    // Long enough to need more than a short headline's room, so the distance between cards is
    // tested against the height of a real label and not against a fixed number.
    const std::string longHeadline = "The harbour board meets the strikers at the old custom house tonight";
    struct Case {
        int cards;
        std::string headline;
        bool headlinesClear;  // the folder has the room to show each headline whole
    };
    // Two cards leave room for whole headlines, so the step is checked against their height. Seven
    // do not, and there the cards only have to stay inside the window and apart from each other.
    for (const Case& c : {Case{2, longHeadline, true}, Case{7, "aaa", false}, Case{7, longHeadline, false}}) {
        SCOPED_TRACE(c.cards);
        // One test body gets a single fixture, so the desk is taken down and set up by hand for
        // each case. The framework's own set-up is undone in the first round, and its final
        // tear-down meets the last set-up made here.
        TearDown();
        SetUp();
        build(c.cards, c.headline);
        open();
        ASSERT_TRUE(folder->isOpen);
        std::vector<std::pair<double, double>> places;
        for (int i = 0; i < c.cards; ++i) {
            const auto card_ = card(i);
            // The card's offset counts double because the folder is at scale 2: with the folder at
            // 540, a card at -160 has its top at 540 - 320 = 220.
            const double top = own->get_pos()->y + card_->get_pos()->y * 2;
            EXPECT_GE(top, 0) << "card " << i << " inside the window's top";
            EXPECT_LE(top, 540) << "card " << i;
            const auto at = std::make_pair(card_->get_pos()->x, card_->get_pos()->y);
            // Compares with the places of the cards already visited, so two cards at the very same
            // point are caught when the second is reached.
            EXPECT_EQ(std::count(places.begin(), places.end(), at), 0) << "card " << i << " on another";
            places.push_back(at);
            const auto label = std::dynamic_pointer_cast<zoro::Text>(card_->children.at(0));
            ASSERT_TRUE(label);
            // The first card has none before it to measure from, so the distances start at card 1.
            if (c.headlinesClear && i > 0) {
                // Measured on the text the label really holds, at its own point size, so the line
                // breaks put into it count towards the height.
                const double height = label->get_font()->height_of(label->get_text(), label->get_point_size());
                EXPECT_GE(card(i - 1)->get_pos()->y - card_->get_pos()->y, height) << "headline " << i << " whole";
            }
        }
        // Starts at the folder's own line, 0, and takes the smallest y, since up is negative.
        double highest = 0;
        for (const auto& at : places) highest = std::min(highest, at.second);
        // The right side is the distance in pixels from the window's lower edge up to the highest
        // card. With the folder at 540 and that card at -160 it is 540 - 220 = 320. An area
        // shorter than that would end below a card, and the folder would close under a pointer
        // that is still on the fan.
        EXPECT_GE(folder->folderOpenArea()->get_size()->y, 540 - (own->get_pos()->y + highest * 2))
            << "the open area reaches over the fan";
    }
}

TEST_F(ArticleFolderDesk, OnlyCarriedArticlesOpenItAndInactivateFreezesIt) {
    build(2);
    moveTo(50, 500);
    // The pointer already stands in the corner, so what is carried is all that keeps the folder
    // shut here; with a card in hand the same position opens it.
    hold(entity("letter3"));
    folder->update(0.016);
    EXPECT_FALSE(folder->isOpen);
    hold(card(1));
    folder->update(0.016);
    EXPECT_TRUE(folder->isOpen);
    step(0.25);
    hold(nullptr);

    own->events->fire("inactivate");
    moveTo(900, 100);
    folder->update(0.016);
    step(0.5);
    EXPECT_TRUE(folder->isOpen) << "frozen open";
    own->events->fire("activate");
    // The pointer has been outside since before the folder was frozen. Once it is active again the
    // next update notices that, with no new movement needed, and isOpen turns false before any
    // slide has run.
    folder->update(0.016);
    EXPECT_FALSE(folder->isOpen);
}

TEST_F(ArticleFolderDesk, CardsLeaveWhenDraggedAndComeBackAtTheEnd) {
    build(3);
    open();
    // The drag event alone takes the card out of the folder's list and hides, deactivates and
    // tints it. No carried package is set, so the folder cannot be relying on one.
    card(0)->events->fire("mouse.on_drag", Dynamic(std::static_pointer_cast<zoro::Entity>(card(0))));
    EXPECT_EQ(order(), (std::vector<std::string>{"paper_1", "paper_2"}));
    EXPECT_FALSE(card(0)->get_visible());
    EXPECT_FALSE(card(0)->get_active());
    EXPECT_DOUBLE_EQ(card(0)->get_color()->g, 0.7);
    step(0.25);
    // Card 1 is now the first in the list and moves to the first place, -0.5 * 80 = -40.
    EXPECT_DOUBLE_EQ(card(1)->get_pos()->y, -40) << "the rest close up";

    drop(card(0), folder->backFolder());
    // A returned card goes behind the others and does not get its old place back: 0 left from the
    // front and comes in after 2.
    EXPECT_EQ(order(), (std::vector<std::string>{"paper_1", "paper_2", "paper_0"}));
    EXPECT_TRUE(card(0)->get_visible()) << "shown at once while open";

    // Taking every card out leaves the corner area's height.
    for (int i : {0, 1, 2})
        card(i)->events->fire("mouse.on_drag", Dynamic(std::static_pointer_cast<zoro::Entity>(card(i))));
    EXPECT_EQ(folder->articlesLeft(), 0);
    // With no card left the open area falls to 280 pixels, not to nothing, so the pointer can
    // still open an empty folder and keep it open.
    EXPECT_DOUBLE_EQ(folder->folderOpenArea()->get_size()->y, 140 * 2);

    // Given back while closed: hidden until the next opening.
    moveTo(900, 100);
    folder->update(0.016);
    step(0.5);
    // Called directly, without a drop, to show that the visibility rule belongs to the return
    // itself: a card shows at once in an open folder and waits in a closed one.
    folder->returnArticle(card(2));
    EXPECT_FALSE(card(2)->get_visible());
    open();
    EXPECT_TRUE(card(2)->get_visible());
    EXPECT_EQ(order(), (std::vector<std::string>{"paper_2"}));
}

TEST_F(ArticleFolderDesk, ACardLetGoOverNothingComesBackToTheFolder) {
    build(2);
    open();
    card(0)->events->fire("mouse.on_drag", Dynamic(std::static_pointer_cast<zoro::Entity>(card(0))));
    ASSERT_EQ(order(), (std::vector<std::string>{"paper_1"}));
    // A package without a target stands for letting go over nothing. The card has to find its way
    // from there to the folder, again at the end of the list.
    game::components::ReturnToOriginDrop::SendHome(std::make_shared<game::DragDropPackage>(card(0), nullptr));
    EXPECT_EQ(order(), (std::vector<std::string>{"paper_1", "paper_0"}));
    EXPECT_TRUE(card(0)->get_visible());
}

TEST_F(ArticleFolderDesk, TakesBackTheOpenArticleLettersAndLayoutBlocks) {
    build(3);
    // The folder's own handlers take drops on its tab (and back and cards); its
    // front leaves them to the return-to-origin target it carries.
    const auto tab = folder->smallFolder();
    auto mat = entity("deskmat");
    auto holder = std::make_shared<Mat>();
    // The open article is no card itself; the folder asks the mat for this index and takes back
    // "paper_2" in its place.
    holder->last = 2;
    mat->add(holder);
    // The card has to be out of the folder first, or its coming back could not be seen. Being the
    // last of three, it also ends up where it began.
    card(2)->events->fire("mouse.on_drag", Dynamic(std::static_pointer_cast<zoro::Entity>(card(2))));
    auto open = entity("article");
    open->add(std::make_shared<ObjectIdentifier>("paper"));
    drop(open, tab);
    EXPECT_EQ(order(), (std::vector<std::string>{"paper_0", "paper_1", "paper_2"}));

    Log heard;
    auto letter = entity("letter4");
    letter->add(std::make_shared<ObjectIdentifier>("letter"));
    auto small = entity("letter4:small");
    small->add(std::make_shared<ObjectIdentifier>("letter"));
    // Both letters are expected to lead to this one entity: the full letter is replaced by its
    // small form, and the small form answers for itself. That is why the log below holds the same
    // entry twice.
    small->events->listen("show",
                          [&](const Dynamic& d) { heard.push_back("small " + d.as<zoro::Entity>()->get_name()); });
    drop(letter, tab);
    drop(small, tab);
    EXPECT_EQ(heard, (Log{"small letter4:small", "small letter4:small"}));

    // A layout block brings back the card of the current page's article.
    const auto desk = game::ParcelManager::findTexturePackerBundle("desk");
    auto paperSprite = zoro::Entity::create<zoro::Sprite>(Dynamic::map({{"name", "layout_paper_picked_up"}}));
    auto paper = std::make_shared<game::components::LayoutPaper>(game::components::LayoutPaper::PageData{
        desk->packData->frame("layout_paper_picked_up_p1"), desk->packData->frame("layout_paper_picked_up_p2"),
        desk->packData->frame("fake_text")});
    paperSprite->add(paper);
    paper->initPages(1);
    // Taken out before the page is filled, as a card is whose article has been laid out. The drop
    // then has two effects to check: the page is empty again and card 1 stands last.
    card(1)->events->fire("mouse.on_drag", Dynamic(std::static_pointer_cast<zoro::Entity>(card(1))));
    ASSERT_TRUE(paper->fillCurrentPage(1));
    auto block = entity("article_small_1");
    block->add(std::make_shared<ObjectIdentifier>("layout_page"));
    drop(block, tab);
    EXPECT_EQ(paper->get_paper().get("pages").at(0).get("filled"), Dynamic(false));
    EXPECT_EQ(order(), (std::vector<std::string>{"paper_0", "paper_2", "paper_1"}));
}

// Builds the employee book for four journalists from a table written in the test. Opening works as
// for the article folder, by pointer and update, but from the other lower corner.
struct EmployeeBook : paperdesk::PaperDesk {
    std::shared_ptr<zoro::Entity> own;
    std::shared_ptr<JournalistFolders> book;

    // Pass a journalist's index to make that one absent, or leave -1 for none.
    void build(int absent = -1) {
        // The row order gives the indices used throughout: Edda 0, Olric 1, Ruud 2, Maren 3. The
        // table has to be in place before the reset that reads it.
        tables[JournalistManager::TABLE] = "Name;A;S;P\nEdda;0;10;x\nOlric;0;0;y\nRuud;0;0;z\nMaren;0;0;w\n";
        JournalistManager::Reset(4);
        // Absence is set before the book exists, because the book decides at its building which
        // journalists get a folder.
        if (absent >= 0) JournalistManager::Get(absent)->set_weekAbsence(1);
        own = entity("employee_folders");
        book = std::make_shared<JournalistFolders>();
        own->add(book);
        step(0.5);
    }
    void open() {
        moveTo(900, 500);
        book->update(0.016);
        step(0.5);
    }
    // Fires the hover at the named entity directly, wherever the pointer is and whether the book
    // is open or shut. Nothing is carried.
    void enter(const std::string& name) {
        scene->get(name)->events->fire("mouse.on_enter",
                                       Dynamic(std::make_shared<game::DragDropPackage>(nullptr, scene->get(name))));
    }
};

TEST_F(EmployeeBook, LeavesOutAbsentJournalistsWithoutAGapAndTurnsPagesByName) {
    build(1);
    const auto& folders = book->folders();
    // The list keeps a slot for the absent journalist and leaves it null, so that an index stays
    // the journalist's number. Code that walks the list has to test each entry.
    ASSERT_EQ(folders.size(), 4u);
    EXPECT_TRUE(folders[0] && folders[2] && folders[3]);
    EXPECT_FALSE(folders[1]);
    EXPECT_EQ(folders[2]->get_name(), "employee_folder_front_2");
    EXPECT_FALSE(book->isOpen);

    open();
    EXPECT_TRUE(book->isOpen);
    // Each next folder stands h / 2 - 10 = 40 design units (80 pixels) higher.
    EXPECT_DOUBLE_EQ(folders[0]->get_pos()->y - folders[2]->get_pos()->y, 80);
    EXPECT_DOUBLE_EQ(folders[2]->get_pos()->y - folders[3]->get_pos()->y, 80);
    EXPECT_DOUBLE_EQ(book->employeeBook()->get_pos()->x, 0);
    EXPECT_FALSE(book->folderArea()->get_visible() || book->folderOpenArea()->get_visible()) << "hit areas only";

    enter("employee_folder_front_2");
    EXPECT_EQ(book->nameLabel()->get_text(), "Ruud");
    enter("employee_folder_back_3");
    EXPECT_EQ(book->nameLabel()->get_text(), "Maren");

    // Leaving the corner rectangle closes it, even while inactive.
    own->events->fire("inactivate");
    moveTo(100, 100);
    // Being inactive blocks the opening but not the closing. A book that stayed open here would
    // cover the desk until it was made active again.
    book->update(0.016);
    step(0.2);
    EXPECT_FALSE(book->isOpen);
    EXPECT_DOUBLE_EQ(book->employeeBook()->get_pos()->x, -220 * 2);
    moveTo(900, 500);
    book->update(0.016);
    EXPECT_FALSE(book->isOpen) << "inactive: does not open";
}

TEST_F(EmployeeBook, ThePageIsDrawnOnlyWhileTheBookIsNotShut) {
    build();
    // The book, its portrait, name, perks and gauges: all drawn or none.
    const auto drawn = [&] {
        std::vector<bool> parts{book->employeeBook()->get_visible(), book->portrait()->get_visible(),
                                book->nameLabel()->get_visible()};
        for (const auto& perk : book->perks()) parts.push_back(perk->get_visible());
        // A gauge is judged by whether its start piece is in the batcher, not by its visible flag,
        // since which pieces a gauge shows also depends on its fill.
        for (const auto& bar : {book->comfortBar(), book->alignmentBar(), book->suspicionBar()})
            parts.push_back(visualtest::in_batcher(*bar->barStart()->get_geometry(), zoro::Zoro::renderer->batcher));
        const bool all = std::all_of(parts.begin(), parts.end(), [](bool b) { return b; });
        EXPECT_TRUE(all || std::none_of(parts.begin(), parts.end(), [](bool b) { return b; })) << "one state";
        EXPECT_EQ(book->pageShown(), all);
        return all;
    };
    EXPECT_FALSE(book->isOpen);
    // Without a perk on the page, the check above would pass over them unnoticed.
    EXPECT_FALSE(book->perks().empty());
    EXPECT_FALSE(drawn()) << "shut, it lies beyond the left edge";

    open();
    EXPECT_TRUE(drawn());
    enter("employee_folder_front_2");
    EXPECT_TRUE(drawn()) << "a page turned while open";
    const auto bar = book->comfortBar();
    // Kept for the comparison after the book has been shut and reopened. The page is turned from
    // Ruud to Maren in between, but both have the same figures in the table, so the gauge should
    // show the same pieces.
    const bool capsShown = bar->barStart()->get_visible();

    moveTo(100, 100);
    book->update(0.016);
    EXPECT_TRUE(drawn()) << "seen while it slides out";
    step(0.5);
    EXPECT_FALSE(book->isOpen);
    EXPECT_FALSE(drawn());
    // Turning the page fills in its parts anew, and new or changed parts must take over the hidden
    // state instead of appearing beside a shut book.
    enter("employee_folder_front_3");
    EXPECT_FALSE(drawn()) << "a page turned while shut stays hidden";

    // Opened again while it slides out: it stays drawn.
    open();
    EXPECT_EQ(bar->barStart()->get_visible(), capsShown) << "a gauge comes back with the pieces its fill shows";
    moveTo(100, 100);
    book->update(0.016);
    // Turned round before any step, so the slide out is still under way. Its ending must not hide
    // the page of a book that is open again.
    moveTo(900, 500);
    book->update(0.016);
    step(0.5);
    EXPECT_TRUE(book->isOpen);
    EXPECT_TRUE(drawn());
}

TEST_F(EmployeeBook, OpensForCarriedArticlesOnly) {
    build();
    moveTo(900, 500);
    hold(entity("handbook"));
    book->update(0.016);
    EXPECT_FALSE(book->isOpen);
    // The pointer has not moved since the refusal above; the name of what is carried makes the
    // difference.
    hold(entity("paper_3"));
    book->update(0.016);
    EXPECT_TRUE(book->isOpen);
    hold(nullptr);
}

TEST_F(EmployeeBook, PageShowsPerksInRowsAndTheGauges) {
    build();
    const auto edda = JournalistManager::Get(0);
    const std::string wide(14, 'A');  // 112 wide at 16 points: one to a line
    // Changed through the returned reference, before the page is set below. The first perk wraps
    // to three lines and the second needs one.
    edda->get_perks() = {wide + " " + wide + " " + wide, "B"};
    struct Case {
        double alignment, fill;
    };
    // The gauge runs from -25 to 25, so the fill is (alignment + 25) / 50: 0 gives 0.5 and 25
    // gives 1.
    for (const Case c : {Case{-25, 0}, Case{0, 0.5}, Case{25, 1}}) {
        edda->set_alignment(c.alignment);
        book->setEmployeePage(0);
        EXPECT_DOUBLE_EQ(book->alignmentBar()->get_fillPercentage(), c.fill) << c.alignment;
    }
    // Edda's row gives 10, which fills a tenth of the gauge.
    EXPECT_DOUBLE_EQ(book->suspicionBar()->get_fillPercentage(), 0.1);
    std::vector<double> rows;
    for (const auto& perk : book->perks()) rows.push_back(perk->get_bounds()->y);
    // Rows are 11 apart: the three lines of the first perk at 30, 41 and 52, nothing at 63, and
    // "B" at 74.
    EXPECT_EQ(rows, (std::vector<double>{30, 41, 52, 74})) << "a blank row between perks";
}

TEST_F(EmployeeBook, SendsBackWhatIsNoArticle) {
    build();
    auto handbook = zoro::Entity::create<zoro::Sprite>(Dynamic::map({{"name", "handbook"}}));
    handbook->add(std::make_shared<ObjectIdentifier>("handbook"));
    // Hidden and inactive, as a thing is while it is carried. The folder has to undo both and fire
    // "show", or the handbook would be lost to the player.
    handbook->set_visible(false);
    handbook->set_active(false);
    Log heard;
    handbook->events->listen("show", [&](const Dynamic&) { heard.push_back("show"); });
    drop(handbook, book->folders()[0]);
    EXPECT_EQ(heard, (Log{"show"}));
    EXPECT_TRUE(handbook->get_visible());
    EXPECT_TRUE(handbook->get_active());
}

// ---- handing articles to journalists ----

// The prompts as the rule sees them: whom they were shown for.
struct RefuseProbe : game::components::desk::RefusePrompt {
    Log* log = nullptr;
    void show(int journalist) override { log->push_back("refuse " + std::to_string(journalist)); }
};
// Tells the two messages of this prompt apart in the log: nothing to print, and a journalist who
// already holds a story.
struct NoContentProbe : game::components::desk::NoContentPrompt {
    Log* log = nullptr;
    void show(int journalist) override { log->push_back("no content " + std::to_string(journalist)); }
    void showHolding(int journalist) override { log->push_back("holding " + std::to_string(journalist)); }

protected:
    // Its button and label are the prompt's own business.
    void build() override { zoro::Sprite::build(); }
};

// The book beside a real article folder of eight three-line articles (rebel
// sum 30, political sum 10: a journalist of alignment 30 - d differs by d).
struct HandOver : EmployeeBook {
    std::shared_ptr<ArticleDeskFolder> articleFolder = std::make_shared<ArticleDeskFolder>();
    std::shared_ptr<RefuseProbe> refuse = std::make_shared<RefuseProbe>();
    Log prompts;

    // The week comes first, with its sums, then the folder that makes the cards, then the book
    // that takes them. The logs are connected before any test drops a card, and the closing call
    // to sounds empties the list of what the set-up played.
    void SetUp() override {
        EmployeeBook::SetUp();
        for (const auto& article : week(8, {{"headline", "H"}, {"content", "a"}, {"content", "b"}})) {
            article->rebelSum = 30;
            article->politicalSum = 10;
        }
        auto folderSprite = zoro::Entity::create<zoro::Sprite>(
            Dynamic::map({{"name", "article_folder"}, {"pos", Dynamic(std::make_shared<prism::Vector>(0, 540))}}));
        folderSprite->add(articleFolder);
        articleFolder->init();
        build();
        refuse->log = &prompts;
        entity("refuse_prompt")->add(refuse);
        // Creating the prompt is enough; it is not handed to the book.
        zoro::Entity::create<NoContentProbe>()->log = &prompts;
        sounds();
    }
    void TearDown() override {
        // The journalists are kept by a manager that outlives the fixture, so an article still
        // held would be carried into the next test.
        JournalistManager::ResetJournalistArticles();
        EmployeeBook::TearDown();
    }

    std::shared_ptr<zoro::Sprite> card(int i) {
        return std::dynamic_pointer_cast<zoro::Sprite>(scene->get("paper_" + std::to_string(i)));
    }
    // Null for an absent journalist; this fixture builds the book with all four present.
    std::shared_ptr<zoro::Sprite> front(int j) { return book->folders()[static_cast<std::size_t>(j)]; }
    std::shared_ptr<zoro::Entity> back(int j) { return scene->get("employee_folder_back_" + std::to_string(j)); }
    // The pointer takes card i up, from the article folder or from a journalist's folder.
    void drag(int i) {
        card(i)->events->fire("mouse.on_drag", Dynamic(std::static_pointer_cast<zoro::Entity>(card(i))));
    }
    // Turns a wanted difference into an alignment: 25.5 gives 4.5, and 40 gives -10.
    static void differBy(int j, double d) { JournalistManager::Get(j)->set_alignment(30 - d); }
    // -1 means that the journalist holds nothing.
    static int heldBy(int j) { return JournalistManager::Get(j)->get_articleIndex(); }
    bool inArticleFolder(int i) {
        const auto& cards = articleFolder->articles();
        return std::find(cards.begin(), cards.end(), card(i)) != cards.end();
    }
    // Strikes from the first line on. The count must not exceed the article's three lines, because
    // the index is not checked.
    void strike(int i, int lines) {
        const auto article = ArticleManager::getActiveArticleDataByIndex(i);
        for (int k = 0; k < lines; ++k) article->content[static_cast<std::size_t>(k)]->scratched = true;
    }
    // Journalist j holds card i as an accepted drop leaves it.
    void expectHeld(int j, int i) {
        const auto c = card(i);
        EXPECT_EQ(heldBy(j), i);
        EXPECT_EQ(JournalistManager::Get(j)->get_article(), ArticleManager::getActiveArticleDataByIndex(i));
        // Guards the index below. A failure here leaves this helper only; the calling test goes
        // on.
        ASSERT_GT(book->articles().size(), static_cast<std::size_t>(j));
        EXPECT_EQ(book->articles()[static_cast<std::size_t>(j)], c);
        EXPECT_EQ(c->get_transform()->get_parent(), front(j)->get_transform());
        // Relative to the front folder, which is the card's parent now, so the place is the same
        // for each journalist.
        EXPECT_DOUBLE_EQ(c->get_pos()->x, 63);
        EXPECT_DOUBLE_EQ(c->get_pos()->y, 1);
        EXPECT_DOUBLE_EQ(c->get_depth(), front(j)->get_depth() + 0.01) << "on its own folder";
        EXPECT_TRUE(c->get_visible() && c->get_active());
        const auto label = std::dynamic_pointer_cast<zoro::Visual>(c->children.at(0));
        EXPECT_TRUE(label->get_visible() && label->get_active());
        // Just above its card, and still well below the 0.01 by which the card stands off its
        // folder.
        EXPECT_DOUBLE_EQ(label->get_depth(), c->get_depth() + 0.001);
        const std::string shown = std::dynamic_pointer_cast<zoro::Text>(c->children.at(0))->get_text();
        // One line break at the most means two lines at the most.
        EXPECT_LE(std::count(shown.begin(), shown.end(), '\n'), 1) << "two lines show above the folder in front";
        EXPECT_FALSE(inArticleFolder(i));
    }
};

TEST(CardLabel, ACutLabelKeepsItsFirstLinesAndSaysItGoesOn) {
    struct Case {
        const char* wrapped;
        std::size_t lines;
        const char* shown;
    };
    // The dots stand for lines that were really cut: four lines cut to two end in "...", while a
    // text of exactly two lines has none, even with a break at its end. With no lines allowed the
    // label is empty, without dots.
    for (const Case& c :
         {Case{"", 2, ""}, Case{"one", 2, "one"}, Case{"one\ntwo", 2, "one\ntwo"}, Case{"one\ntwo\n", 2, "one\ntwo"},
          Case{"one\ntwo\nthree\nfour", 2, "one\ntwo..."}, Case{"one\ntwo", 1, "one..."}, Case{"one", 0, ""}})
        EXPECT_EQ(ArticleDeskFolder::shortLabel(c.wrapped, c.lines), c.shown) << c.wrapped << " in " << c.lines;
}

TEST_F(HandOver, StandingLinesHolderAndOpinionDecideOnEveryDrop) {
    struct Case {
        int struck;  // of the three lines
        bool holding;
        double difference;
        bool onBack;
        const char* outcome;
    };
    // A difference of exactly 25 is still accepted and 25.5 is not. Each outcome that can depend
    // on the target is tried on fronts and backs, since both take drops.
    const Case cases[] = {
        {0, false, 24.9, false, "taken"},   {0, false, 25, true, "taken"},
        {0, false, 25.5, false, "refused"}, {1, false, 0, true, "taken"},  // two lines still stand
        {2, false, 0, false, "no content"},                                // the headline alone
        {3, false, 0, true, "no content"},  {0, true, 0, false, "returned"},
    };
    int i = 0;
    // Case i uses card i, so lines struck in one case do not reach the next. The journalist is
    // number 2 throughout and has to be freed each time.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(i) + " " + c.outcome);
        strike(i, c.struck);
        differBy(2, c.difference);
        // Card 7 is used by none of the seven cases. It is given to the journalist directly, so
        // the book's own list knows nothing of it.
        if (c.holding) JournalistManager::Get(2)->giveArticle(7);
        drag(i);
        // Drops the sound of picking the card up, so that the log compared below starts with the
        // drop.
        sounds();
        drop(card(i), c.onBack ? back(2) : front(2));

        const std::string outcome = c.outcome;
        const bool sentBack = outcome == "no content" || outcome == "returned";
        // The employee folder's closing sound comes last in both lists, also when the card went
        // back. The return adds its own sound in the middle.
        const Log heard =
            sentBack ? Log{"drop_on_employee_folder", "put_article_in_article_folder", "put_article_in_employee_folder"}
                     : Log{"drop_on_employee_folder", "put_article_in_employee_folder"};
        EXPECT_EQ(sounds(), heard) << "on every drop";
        if (outcome == "taken") {
            expectHeld(2, i);
            EXPECT_TRUE(prompts.empty());
            // Takes the card out of the book's list as well as from the journalist, so the later
            // cases can expect an empty slot there.
            drag(i);  // free the journalist for the next case
        } else if (outcome == "refused") {
            EXPECT_EQ(prompts, (Log{"refuse 2"}));
            EXPECT_EQ(heldBy(2), -1);
            EXPECT_FALSE(inArticleFolder(i)) << "neither given nor returned until the editor answers";
            // Answers the prompt, so that no question is left open when the next case drops its
            // card.
            refuse->onGiveIn();
        } else {
            // A journalist already holding a story says so: the card does not
            // come back without a word.
            EXPECT_EQ(prompts, outcome == "no content" ? Log{"no content 2"} : Log{"holding 2"});
            EXPECT_TRUE(inArticleFolder(i));
            EXPECT_EQ(heldBy(2), c.holding ? 7 : -1);
            // Empty even when the journalist holds card 7, as that one never passed through the
            // book.
            EXPECT_FALSE(book->articles()[2]);
        }
        prompts.clear();
        JournalistManager::ResetJournalistArticles();
        ++i;
    }
}

TEST_F(HandOver, ForcingGivesTheAcceptedStateAndGivingInSendsTheCardBack) {
    const auto labelOf = [this](int i) {
        return std::dynamic_pointer_cast<zoro::Text>(card(i)->children.at(0))->get_text();
    };
    // Read before the hand-over, because a held card's headline may be cut to two lines.
    const std::string whole = labelOf(3);
    differBy(1, 40);
    drag(3);
    drop(card(3), front(1));
    ASSERT_EQ(prompts, (Log{"refuse 1"}));
    sounds();
    // Forcing skips the opinion, not the rest: the card must end exactly as after an accepted
    // drop, which is why the same helper checks it.
    refuse->onForce();
    expectHeld(1, 3);

    differBy(3, 40);
    drag(4);
    drop(card(4), back(3));
    refuse->onGiveIn();
    EXPECT_TRUE(inArticleFolder(4));
    // Back in the article folder, a card shows its whole headline again.
    articleFolder->returnArticle(card(3));
    EXPECT_EQ(labelOf(3), whole);
    // This is about journalist 3, who refused card 4, not about card 3, which journalist 1 was
    // made to take.
    EXPECT_EQ(heldBy(3), -1);
    EXPECT_FALSE(book->articles()[3]);
}

TEST_F(HandOver, AHeldCardRisesUnderThePointerAndDraggedOutIsWeighedAgainOnItsReturn) {
    differBy(0, 0);
    drag(5);
    drop(card(5), front(0));
    expectHeld(0, 5);
    // The card's own position object, so later reads follow the slides.
    const auto pos = card(5)->get_pos();
    auto hover = [&](const char* event) {
        card(5)->events->fire(event, Dynamic(std::make_shared<game::DragDropPackage>(nullptr, card(5))));
    };
    hover("mouse.on_enter");
    step(0.25);
    // Up is negative: the card rises by 2, from 1 to -1, and comes back to 1 when the pointer
    // leaves.
    EXPECT_DOUBLE_EQ(pos->y, -1);
    hover("mouse.on_exit");
    step(0.25);
    EXPECT_DOUBLE_EQ(pos->y, 1);
    own->events->fire("inactivate");
    hover("mouse.on_enter");
    step(0.25);
    EXPECT_DOUBLE_EQ(pos->y, 1) << "an inactive book lifts nothing";
    own->events->fire("activate");

    // Out and back in, twice: the card's handlers run once a drag.
    for (int round = 0; round < 2; ++round) {
        sounds();
        drag(5);
        EXPECT_EQ(sounds(), (Log{"take_article_from_employee_folder"}));
        EXPECT_EQ(heldBy(0), -1);
        EXPECT_FALSE(JournalistManager::Get(0)->get_article());
        EXPECT_FALSE(book->articles()[0]);
        EXPECT_FALSE(card(5)->get_visible() || card(5)->get_active());
        EXPECT_FALSE(std::dynamic_pointer_cast<zoro::Visual>(card(5)->children.at(0))->get_visible());
        drop(card(5), back(0));
        expectHeld(0, 5);
    }

    // Back on the same folder the opinion test runs again.
    drag(5);
    // Changed while the card is out. Having held it before gives no right to it: 26 is over the
    // limit, and the drop is refused.
    differBy(0, 26);
    drop(card(5), front(0));
    EXPECT_EQ(prompts, (Log{"refuse 0"}));
    refuse->onGiveIn();
    ASSERT_TRUE(inArticleFolder(5));

    // A card no journalist holds changes no journalist when dragged.
    JournalistManager::Get(2)->giveArticle(6);
    sounds();
    drag(5);
    EXPECT_EQ(heldBy(2), 6);
    EXPECT_EQ(sounds(), (Log{"pick_up_article_from_articles_folder"})) << "the article folder's own";
}

TEST_F(HandOver, TheOpenArticleAndALaidOutPageStandForTheirCards) {
    auto mat = std::make_shared<Mat>();
    mat->last = 2;
    entity("deskmat")->add(mat);
    auto open = entity("article");
    open->add(std::make_shared<ObjectIdentifier>("paper"));
    differBy(3, 0);
    differBy(1, 0);
    // The card itself is taken out and stays hidden; the open article is what gets dropped, and
    // the mat's index 2 leads back to the card.
    drag(2);
    drop(open, front(3));
    expectHeld(3, 2);

    auto layout = std::make_shared<droptest::Layout>();
    // One page holding article 6. The drop on the folder reads the article from the layout, clears
    // the page once and hands over card 6.
    layout->paper = Dynamic::map({{"pages", Dynamic::array({Dynamic::map({{"index", 6}})})}});
    entity("layout_paper_picked_up")->add(layout);
    auto page = entity("article_small_6");
    page->add(std::make_shared<ObjectIdentifier>("layout_page"));
    drag(6);
    drop(page, back(1));
    EXPECT_EQ(layout->cleared, 1);
    expectHeld(1, 6);
}

}  // namespace
