// The opened handbook (pages, slides, the first week's hint) and the closed
// one on the desk.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "DeskObjectsSupport.h"
#include "game/ParcelManager.h"
#include "game/WeekManager.h"
#include "game/components/Handbook.h"
#include "game/components/desk/HandbookDesk.h"
#include "zoro/Scene.h"
#include "zoro/importers/texturepacker/TexturePackerData.h"

namespace {

using desktest::Dynamic;
using desktest::Log;
using game::ParcelManager;
using game::components::Handbook;
using game::components::desk::HandbookDesk;

// Builds the opened handbook from the real desk atlas and drives it as the game does, by show and
// hide events and by mouse-ups sent through the scene.
struct HandbookTest : desktest::AssetDeskFixture {
    std::shared_ptr<zoro::Sprite> page;
    std::shared_ptr<Handbook> book;
    game::components::FramePtr frame;
    Log log;

    // As the desk builds it: centred, at the ratio's scale, below the window.
    void make() {
        // Back to the first week, the only one in which the hint appears.
        WeekManager::Reset();
        const auto desk = ParcelManager::findTexturePackerBundle("desk");
        // Kept in the fixture because the mouse positions are worked out from its size.
        frame = game::components::requireFrame(desk->packData, "handbook/page_1", "HandbookTest");
        // The page starts just out of sight. At scale 2 its top edge is one frame height above its
        // centre, so a centre at 540 plus that height puts the edge exactly on 540, the window's
        // bottom.
        page = zoro::Entity::create<zoro::Sprite>(Dynamic::map({
            {"name", "handbook_picked_up"},
            {"scene", Dynamic(scene)},
            {"texture", Dynamic(desk->texture)},
            {"size", Dynamic(game::components::sizeOf(frame))},
            {"origin", Dynamic(std::make_shared<prism::Vector>(frame->size.x / 2, frame->size.y / 2))},
            {"scale", Dynamic(std::make_shared<prism::Vector>(2, 2))},
            {"pos", Dynamic(std::make_shared<prism::Vector>(480, 540 + frame->size.y))},
            {"depth", 20},
        }));
        book = std::static_pointer_cast<Handbook>(page->add(std::make_shared<Handbook>(desk->packData)));
        scene->init();
    }
    // A mouse-up at (x, y) of the page image's own pixels.
    void upAt(double x, double y) {
        // Page pixels count from the top left corner, while the position is the page's centre,
        // hence the half size taken off before scaling by 2. In a frame 200 wide, x = 5 gives
        // pos.x - 190. The current position is used, so the corners can be hit with the page open
        // or closed.
        auto e = std::make_shared<zoro::EngineMouseEvent>();
        const auto& pos = *page->get_pos();
        e->pos =
            std::make_shared<prism::Vector>(pos.x + (x - frame->size.x / 2) * 2, pos.y + (y - frame->size.y / 2) * 2);
        scene->emit(zoro::EngineEvent::mouseup, Dynamic(e));
    }
    void next() { upAt(frame->size.x - 5, 5); }
    void previous() { upAt(5, 5); }
    // Tells the page by its place in the atlas. Both coordinates are compared, as frames may share
    // a row or a column.
    std::string shownPage() const {
        const auto desk = ParcelManager::findTexturePackerBundle("desk");
        for (const char* name : {"handbook/page_1", "handbook/page_2", "handbook/page_3"})
            if (page->get_uv()->x == desk->packData->frame(name)->uv.x &&
                page->get_uv()->y == desk->packData->frame(name)->uv.y)
                return name;
        return "?";
    }
    // True only when the text and the pointer are both visible.
    bool hintShown() const { return book->hint()->get_visible() && book->pointer()->get_visible(); }
    void open() { game::components::fireOn(page, "show"); }
    void close() { game::components::fireOn(page, "hide"); }
};

TEST_F(HandbookTest, TopCornersTurnThePagesWithinTheBook) {
    make();
    EXPECT_EQ(shownPage(), "handbook/page_1");
    previous();  // already first: stays, still rustles, hint kept
    EXPECT_EQ(shownPage(), "handbook/page_1");
    // Trying to turn back does not count as having found the next corner.
    EXPECT_FALSE(book->pressedNext());
    next();
    EXPECT_EQ(shownPage(), "handbook/page_2");
    EXPECT_TRUE(book->pressedNext());
    EXPECT_FALSE(book->hint()->get_active());
    next();
    next();  // already last: stays
    EXPECT_EQ(shownPage(), "handbook/page_3");
    previous();
    EXPECT_EQ(shownPage(), "handbook/page_2");
    // Five clicks, five sounds, including the two that could not turn a page.
    EXPECT_EQ(takeSounds(), (std::vector<std::string>(5, "paper_sound_2")));

    // Outside both corners, or just below them, nothing happens.
    upAt(frame->size.x / 2, 5);
    // Only 20 pixels down is already too low, so the corner's lower edge lies between 5 and 20.
    upAt(frame->size.x - 5, 20);
    upAt(5, frame->size.y - 5);
    EXPECT_EQ(shownPage(), "handbook/page_2");
    EXPECT_TRUE(takeSounds().empty());
}

TEST_F(HandbookTest, OpeningAndClosingSlideTheViewAndClosingWakesTheWholeDesk) {
    make();
    auto letter = sprite("letter_1");
    // An inactive object must still hear the wake-up on closing.
    letter->set_active(false);
    for (const auto& e : {page, letter}) {
        const std::string who = e->get_name();
        e->events->listen("activate", [this, who](const Dynamic&) { log.push_back(who); });
    }
    takeSounds();

    open();
    EXPECT_TRUE(book->isShowing());
    // The slide takes 0.2 seconds, so 0.25 sees it finished, with the page centred at half of 540.
    run(0.25);
    EXPECT_DOUBLE_EQ(page->get_pos()->y, 270);
    next();
    close();
    EXPECT_FALSE(book->isShowing());
    // The order in which the objects are woken is not part of the rule.
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (Log{"handbook_picked_up", "letter_1"}));
    run(0.25);
    EXPECT_DOUBLE_EQ(page->get_pos()->y, 540 + frame->size.y * 0.5 * 2);
    EXPECT_EQ(takeSounds(), (std::vector<std::string>{"open_handbook", "paper_sound_2", "close_handbook"}));

    open();  // reopens at the page it was closed on
    run(0.25);
    EXPECT_EQ(shownPage(), "handbook/page_2");
}

TEST_F(HandbookTest, TheFirstWeeksHintShowsTwoSecondsAfterTheSlideWhileStillOpen) {
    make();
    open();
    // The wait starts when the slide ends: 0.2 + 2 makes 2.2 seconds, so the hint is absent at 2.1
    // and present at 2.3.
    run(0.2 + 1.9);
    EXPECT_FALSE(hintShown());
    run(0.2);
    EXPECT_TRUE(hintShown());

    // The pointer bobs 7 pixels left and back, in whole page pixels: most
    // frames find it where the last one left it.
    double least = book->pointer()->get_pos()->x;
    double most = least;
    int moves = 0;
    // Sixty frames make one second, longer than the 0.8 of a full swing, so both ends are seen.
    for (int i = 0; i < 60; ++i) {
        const double was = book->pointer()->get_pos()->x;
        run(1.0 / 60);
        const double x = book->pointer()->get_pos()->x;
        EXPECT_EQ(x, std::round(x)) << "frame " << i;
        if (x != was) ++moves;
        least = std::min(least, x);
        most = std::max(most, x);
    }
    EXPECT_EQ(most - least, 7);
    // One second holds 2.5 legs of 7 moves, about 18, where a move in each frame would give 60.
    EXPECT_LE(moves, 20) << "a move a pixel, 7 in each 0.4 s leg, not one a frame";

    close();
    EXPECT_FALSE(hintShown());

    // Closed within the wait: nothing shows; reopened: the latest opening counts.
    open();
    run(1.0);
    close();
    run(0.5);
    open();
    run(1.0);
    // This is 2.5 seconds after the first opening but only 1 after the second, so the abandoned
    // wait must not show the hint. It appears between 2 and 2.5 seconds after the second.
    EXPECT_FALSE(hintShown());
    run(1.0);
    EXPECT_FALSE(hintShown());
    run(0.5);
    EXPECT_TRUE(hintShown());

    // Found the corner: never again.
    next();
    EXPECT_FALSE(hintShown());
    close();
    open();
    run(3);
    EXPECT_FALSE(hintShown());
}

TEST_F(HandbookTest, NoHintAfterTheFirstWeek) {
    make();
    // Must follow make(), which resets the calendar. Weeks count from 0, so 1 is the second.
    WeekManager::endWeek();
    ASSERT_EQ(WeekManager::getWeek(), 1);
    open();
    run(3);
    EXPECT_FALSE(hintShown());
    close();
    run(3);
    EXPECT_FALSE(hintShown());
}

TEST_F(HandbookTest, TheClosedBookSlidesAboveTheWindowAndBack) {
    auto closed = sprite("handbook", 300, 0, 80, 30);
    closed->add(std::make_shared<HandbookDesk>());
    scene->init();
    game::components::fireOn(closed, "hide");
    run(0.25);
    // The sprite is 30 high, so at -60 it is wholly above the window's top edge at 0.
    EXPECT_DOUBLE_EQ(closed->get_pos()->y, -60);
    EXPECT_DOUBLE_EQ(closed->get_pos()->x, 300);
    game::components::fireOn(closed, "show");
    run(0.25);
    EXPECT_DOUBLE_EQ(closed->get_pos()->y, 0);
}

}  // namespace
