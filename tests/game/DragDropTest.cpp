// Object kinds, the drag cursor and the return-to-origin drop target, alone
// and together under the mouse router.

#include <gtest/gtest.h>

#include <stdexcept>

#include "DropSupport.h"
#include "game/JournalistManager.h"
#include "game/components/ObjectIdentifier.h"
#include "game/components/ReturnToOriginDrop.h"
#include "game/components/SpriteCursor.h"
#include "game/importers/Table.h"
#include "prism/Rectangle.h"
#include "zoro/Sprite.h"
#include "zoro/importers/texturepacker/TexturePackerData.h"

namespace {

using desktest::Dynamic;
using desktest::Log;
using droptest::DragDrop;
using droptest::Envelope;
using droptest::Folder;
using droptest::Mat;
using game::components::MouseEvents;
using game::components::ObjectIdentifier;
using game::components::ReturnToOriginDrop;
using game::components::SpriteCursor;
using zoro::importers::texturepacker::AtlasFrame;
using zoro::importers::texturepacker::TexturePackerData;

// An atlas of two cursor frames.
std::shared_ptr<const TexturePackerData> cursorAtlas() {
    // The uv rectangle says where the picture lies in the atlas and the size how large it is
    // drawn. The tests tell the frames apart by uv.x and width, so the two must differ in both.
    auto frame = [](const std::string& name, double x, double w, double h) {
        auto f = std::make_shared<AtlasFrame>();
        f->filename = name + ".png";
        f->uv.x = x;
        f->uv.w = w;
        f->uv.h = h;
        f->size.set_xy(w, h);
        return std::shared_ptr<const AtlasFrame>(f);
    };
    // The frames lie side by side: the first takes x 0 to 40, the second starts at 40. No other
    // cursor picture exists here, which the missing-frame check of the cursor test depends on.
    return std::make_shared<TexturePackerData>(
        std::nullopt, std::vector{frame("article_cursor", 0, 40, 30), frame("letter_cursor", 40, 24, 16)});
}

TEST_F(DragDrop, KindPicksTheCursorPictureAndWhetherTheObjectHides) {
    // The two flags are the object's state right after the drag, before the release.
    struct Case {
        std::string kind;
        Log onDrag;  // what the cursor and the object hear on the drag
        bool active, visible;
    };
    // Handbook and employees end inactive but visible, while report and checkbook lose both flags.
    // The two page kinds change the cursor yet hear no hide, and the last four kinds cause
    // nothing, as a kind must match whole and in the same case.
    const std::vector<Case> cases = {
        {"paper", {"cursor cursor.paper null", "obj hide null"}, true, true},
        {"handbook", {"cursor cursor.handbook null", "obj hide null"}, false, true},
        {"report", {"cursor cursor.report null", "obj hide null"}, false, false},
        {"checkbook", {"cursor cursor.checkbook null", "obj hide null"}, false, false},
        {"employees", {"cursor cursor.employees null", "obj hide null"}, false, true},
        {"layout_page", {"cursor cursor.paper null"}, true, true},
        {"paper_page", {"cursor cursor.paper null"}, true, true},
        {"letter_note", {"cursor cursor.note null", "obj hide null"}, true, true},
        {"letter_rebel", {"cursor cursor.rebel null", "obj hide null"}, true, true},
        {"desk", {}, true, true},
        {"layout_paper", {}, true, true},
        {"paper_3", {}, true, true},  // no prefix rule
        {"Paper", {}, true, true},
    };
    // This cursor is a recorded sprite without a SpriteCursor, so the log shows which event was
    // sent and no atlas is needed.
    cursor();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        auto obj = object("obj", c.kind);
        // The scene is not initialised in this test, so the object is initialised by hand before
        // any event reaches it.
        obj->_init();
        take();
        // The drag is fired straight at the object, with no router or mouse position involved; the
        // object is its own payload.
        obj->events->fire("mouse.on_drag", Dynamic(obj));
        EXPECT_EQ(take(), c.onDrag);
        EXPECT_EQ(obj->get_active(), c.active);
        EXPECT_EQ(obj->get_visible(), c.visible);
        // The cursor is told to hide for each kind, even for those whose drag never changed it.
        obj->events->fire("mouse.on_release");
        EXPECT_EQ(take(), (Log{"cursor cursor.hide null"}));
        // Each row reuses the name "obj", so the old one has to go before the next is made.
        obj->destroy();
    }
}

TEST_F(DragDrop, CursorStartsHiddenFollowsTheMouseAndShowsTheFrameCentred) {
    auto c = sprite("cursor", 0, 0, 10, 10);
    c->add(std::make_shared<SpriteCursor>(cursorAtlas()));
    scene->init();
    EXPECT_FALSE(c->get_visible());

    moveTo(123, 45);
    // The position is read only after an update, with the mouse already moved.
    scene->update(0.016);
    EXPECT_EQ(c->get_pos()->x, 123);
    EXPECT_EQ(c->get_pos()->y, 45);
    EXPECT_FALSE(c->get_visible()) << "following the mouse does not show it";

    // Two pictures in a row without a hide between them: the second must replace the first, so
    // uv.x is 40 and not 0.
    c->events->fire("cursor.paper");
    c->events->fire("cursor.letter");
    EXPECT_TRUE(c->get_visible());
    EXPECT_EQ(c->get_uv()->x, 40);
    EXPECT_EQ(c->get_size()->x, 24);
    EXPECT_EQ(c->get_size()->y, 16);
    // The origin is half of the frame's size, 24 / 2 and 16 / 2, and not half of the 10 by 10 the
    // sprite was made with.
    EXPECT_EQ(c->get_origin()->x, 12);
    EXPECT_EQ(c->get_origin()->y, 8);
    // With the origin at (12, 8) the picture spans x 111 to 135 and y 37 to 53. The point (112,
    // 52) is therefore inside, and (136, 45) is one pixel too far right.
    EXPECT_TRUE(c->point_inside(prism::Vector(123 - 11, 45 + 7))) << "centred on the mouse";
    EXPECT_FALSE(c->point_inside(prism::Vector(123 + 13, 45)));

    // Hides are not counted: after two of them a single picture event shows the cursor again.
    c->events->fire("cursor.hide");
    c->events->fire("cursor.hide");
    EXPECT_FALSE(c->get_visible());
    c->events->fire("cursor.paper");
    EXPECT_TRUE(c->get_visible());
    EXPECT_EQ(c->get_size()->x, 40);

    // A frame the atlas lacks is an error naming it, not the old picture kept.
    try {
        // The exception passes out of fire() to the caller, so the failure below it is reached
        // only when nothing was thrown.
        c->events->fire("cursor.handbook");
        ADD_FAILURE() << "a missing cursor frame went unnoticed";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "SpriteCursor: the atlas has no frame handbook_cursor");
    }
}

// The whole protocol under the router: a letter dragged from the desk and
// released over the desk goes back to its bundle.
TEST_F(DragDrop, LetterDraggedOntoTheDeskComesBackAsItsSmallView) {
    auto c = sprite("cursor", 0, 0, 10, 10);
    c->add(std::make_shared<SpriteCursor>(cursorAtlas()));
    // The desk spans (0, 0) to (480, 270), so every mouse position of this test lies over it.
    auto desk = sprite("desk", 240, 135, 480, 270);
    desk->add(std::make_shared<MouseEvents>());
    desk->add(std::make_shared<ObjectIdentifier>("desk"));
    desk->add(std::make_shared<ReturnToOriginDrop>());
    auto letter = sprite("letter7", 100, 100, 40, 30);
    // The greater depth puts the letter above the desk, so the press at (110, 100), where both
    // lie, goes to the letter.
    letter->set_depth(2);
    letter->add(std::make_shared<MouseEvents>());
    letter->add(std::make_shared<ObjectIdentifier>("letter"));
    letter->add(std::make_shared<ReturnToOriginDrop>());
    // This listener turns the hide event into invisibility, which is checked once the drag has
    // begun.
    letter->events->listen("hide", [&](const Dynamic&) { letter->set_visible(false); });
    // The drop finds this sprite by name, the dragged letter's name followed by ":small".
    auto small = sprite("letter7:small", 400, 250, 10, 10);
    record(small, {"show"});
    recordMouse(desk);
    recordMouse(letter);
    scene->init();

    // The letter spans x 80 to 120 and y 85 to 115. The press lands inside it and the move to
    // (200, 200) leaves it, which starts the drag.
    hover(110, 100);
    press();
    hover(200, 200);
    EXPECT_TRUE(c->get_visible());
    EXPECT_EQ(c->get_size()->x, 24) << "the letter's picture";
    EXPECT_FALSE(letter->get_visible());
    scene->update(0.016);
    EXPECT_EQ(c->get_pos()->x, 200);
    release();
    EXPECT_FALSE(c->get_visible());
    // The order matters: the drag follows the exit and the desk's enter, and the release reaches
    // the letter before the drop reaches the desk. The cursor is thus hidden by the time the drop
    // handler runs.
    EXPECT_EQ(take(), (Log{"letter7 mouse.on_enter null>letter7", "letter7 mouse.on_press event",
                           "letter7 mouse.on_exit letter7>letter7", "desk mouse.on_enter letter7>desk",
                           "letter7 mouse.on_drag letter7", "letter7 mouse.on_release event",
                           "desk mouse.on_drop letter7>desk", "letter7:small show letter7:small"}));
}

// Gives each test a recorded cursor and one drop target, and initialises the scene before the test
// adds its own objects. Drops are fired directly at the target, so positions and depths play no
// part.
struct ReturnDrop : DragDrop {
    std::shared_ptr<zoro::Sprite> target;
    void SetUp() override {
        DragDrop::SetUp();
        cursor();
        target = sprite("target");
        target->add(std::make_shared<ReturnToOriginDrop>());
        scene->init();
    }
};

TEST_F(ReturnDrop, CardsGoBackToTheFolderOrOntoTheDesk) {
    // The names matter more than the variables: paper_4 is kept in none, because the target must
    // find it by name.
    auto card = object("paper_1", "paper");
    object("paper_4", "paper");
    auto article = object("article", "paper");
    take();

    // Without a folder the card is shown, made visible and active.
    card->set_visible(false);
    card->set_active(false);
    drop(card, target);
    EXPECT_EQ(take(), (Log{"paper_1 show null"}));
    EXPECT_TRUE(card->get_visible());
    EXPECT_TRUE(card->get_active());

    // The folder and the mat join only after the first drop, so the target has to look for them at
    // the time of each drop.
    auto folder = std::make_shared<Folder>();
    sprite("article_folder")->add(folder);
    sprite("deskmat")->add(std::make_shared<Mat>());
    drop(card, target);
    // The mat reports 4 as its last article, which leads from "article" to paper_4.
    drop(article, target);  // the open article sends back the card it came from
    EXPECT_EQ(folder->returned, (std::vector<std::string>{"paper_1", "paper_4"}));
    EXPECT_EQ(take(), Log{}) << "the open article itself is not shown again";
}

TEST_F(ReturnDrop, ATrayGivesUpItsLastCardAndAnEmptyOneNothing) {
    auto folder = std::make_shared<Folder>();
    sprite("article_folder")->add(folder);
    auto trayEntity = sprite("tray");
    auto tray = std::make_shared<droptest::Tray>();
    trayEntity->add(tray);
    take();
    drop(trayEntity, target);
    EXPECT_EQ(take(), Log{}) << "no card, no cursor change";

    // The tray pops from the back, so paper_2 goes and paper_0 stays.
    tray->cards = {sprite("paper_0"), sprite("paper_2")};
    drop(trayEntity, target);
    EXPECT_EQ(folder->returned, (std::vector<std::string>{"paper_2"}));
    // The tray has no ObjectIdentifier and no release is fired, so this hide comes from the drop
    // itself.
    EXPECT_EQ(take(), (Log{"cursor cursor.hide null"}));
    EXPECT_EQ(tray->cards.size(), 1u);
}

TEST_F(ReturnDrop, LettersBooksAndPagesReturnToTheirPlaces) {
    auto large = object("letter3", "letter_loyalist");
    auto small = object("letter3:small", "letter");
    auto handbook = object("handbook", "handbook");
    auto page = object("layout_page_1", "layout_page");
    auto desk = object("desk", "desk");
    auto layoutPaper = object("layout_paper", "layout_paper");
    take();

    // Dragging the large view or the small one gives the same result: ":small" is not added to a
    // name that already ends in it.
    drop(large, target);
    drop(small, target);
    EXPECT_EQ(take(), (Log{"letter3:small show letter3:small", "letter3:small show letter3:small"}));

    handbook->set_active(false);
    handbook->set_visible(false);
    drop(object("other", "handbook"), target);  // whatever was dragged, "handbook" comes back
    EXPECT_EQ(take(), (Log{"handbook show null"}));
    EXPECT_TRUE(handbook->get_active());
    EXPECT_TRUE(handbook->get_visible());

    drop(page, target);
    EXPECT_EQ(take(), (Log{"layout_page_1 show null"}));

    // Kinds this target does not take: nothing at all.
    drop(desk, target);
    drop(layoutPaper, target);
    // A sprite without an ObjectIdentifier has no kind at all, and is passed over just like the
    // kinds not taken.
    drop(sprite("plain"), target);
    EXPECT_EQ(take(), Log{});
}

TEST_F(ReturnDrop, APageOfTheLaidOutPaperSendsItsSmallCardBack) {
    auto layout = std::make_shared<droptest::Layout>();
    sprite("layout_paper_picked_up")->add(layout);
    auto page = object("page", "paper_page");
    object("article_small_2", "layout_page");
    take();
    // Pages count from 1: current page 1 reads the first entry of the layout's pages, whose index
    // 2 leads to article_small_2.
    drop(page, target);
    EXPECT_EQ(take(), (Log{"article_small_2 show null"}));
    EXPECT_EQ(layout->cleared, 1);

    // A page without an index sends back card 0, which must exist.
    layout->page = 2;
    // The inner catch checks the message and throws again, so that the outer macro still sees the
    // exception and its type.
    EXPECT_THROW(
        {
            try {
                drop(page, target);
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "Could not find article_small_0");
                throw;
            }
        },
        std::runtime_error);
    // With card 0 in the scene the very same drop now succeeds.
    object("article_small_0", "layout_page");
    take();
    drop(page, target);
    EXPECT_EQ(take(), (Log{"article_small_0 show null"}));
}

TEST_F(ReturnDrop, AJournalistsFolderGivesUpItsArticleOnce) {
    // Journalist 1, the ID the envelope reports, holds article 3, which leads to paper_3.
    olricHolds(3);
    auto card = object("paper_3", "paper");
    auto folderEntity = sprite("folder");
    folderEntity->add(std::make_shared<Envelope>());
    record(folderEntity, {"onTake"});
    take();

    drop(folderEntity, target);
    // The first drop clears the envelope's article flag, so the second adds nothing to the log.
    drop(folderEntity, target);
    EXPECT_EQ(take(), (Log{"paper_3 show null", "cursor cursor.hide null", "folder onTake null"}));
}

}  // namespace
