// The staff book: its tabs, the perk lines, the gauges and the stamp, its
// slides, and the closed book on the desk.

#include <gtest/gtest.h>

#include <optional>

#include "../DeskObjectsSupport.h"
#include "game/JournalistManager.h"
#include "game/ParcelManager.h"
#include "game/unreached/Employees.h"
#include "game/unreached/EmployeesDesk.h"
#include "game/importers/Table.h"
#include "prism/Rectangle.h"
#include "ui/FillBar.h"
#include "ui/SpriteButton.h"
#include "zoro/Text.h"

namespace {

using desktest::Dynamic;
using game::ParcelManager;
using game::components::Employees;
using game::components::desk::EmployeesDesk;

// Loads four journalists with no perks, then lets each test change them before make() builds the
// book on its sheet. That order matters because the perk lines are made from the journalists' data
// during the build. Tests then fire "show" and "hide" on the sheet or select tabs, and let time
// pass with run(). The last test uses EmployeesDesk on a sprite of its own and needs no book.
struct EmployeesTest : desktest::AssetDeskFixture {
    std::shared_ptr<zoro::Sprite> sheet;
    std::shared_ptr<Employees> book;
    game::TexturePackerBundlePtr desk;

    void SetUp() override {
        AssetDeskFixture::SetUp();
        // The table is needed only while Reset(4) reads it, so the finder is emptied straight
        // after. Row order gives the journalist numbers: Edda 0, Olric 1, Ruud 2, Maren 3.
        importers::TableText::setFinder([](const std::string&) -> std::optional<std::string> {
            return "Name;Alignment;Government suspicion;Perks\nEdda;0;0;x\nOlric;0;0;y\nRuud;0;0;z\nMaren;0;0;w\n";
        });
        JournalistManager::Reset(4);
        importers::TableText::setFinder({});
        // The table gives each journalist a perk. Clearing them through the returned reference
        // lets a test count only the lines it asked for.
        for (int i = 0; i < 4; ++i) JournalistManager::Get(i)->get_perks().clear();
        desk = ParcelManager::findTexturePackerBundle("desk");
    }
    void make() {
        sheet = sprite("employees_picked_up", 480, 700, 320, 200);
        sheet->set_depth(30);
        book = std::static_pointer_cast<Employees>(sheet->add(std::make_shared<Employees>(desk)));
        scene->init();
    }
    // Gives each perk line as its name, "@" and the top of its bounds, such as "perk_0_edda@35".
    // Dynamic prints a whole number without decimals, which std::to_string on a double would not.
    std::vector<std::string> lines(int tab) const {
        std::vector<std::string> out;
        for (const auto& t : book->tabElems()[static_cast<std::size_t>(tab)])
            out.push_back(t->get_name() + "@" +
                          Dynamic(t->get_text_options().get("bounds").as<prism::Rectangle>()->y).to_string());
        return out;
    }
    static bool on(const std::shared_ptr<zoro::Sprite>& s) { return s->get_visible() && s->get_active(); }
    // Not the opposite of on(): a sprite with just one of the two flags set is neither, and fails
    // both checks.
    static bool off(const std::shared_ptr<zoro::Sprite>& s) { return !s->get_visible() && !s->get_active(); }
    // The left edge of the texture region tells which picture a tab is using, so comparing it with
    // frameX() checks active against inactive art.
    double uvX(int tab) const { return book->tabs()[static_cast<std::size_t>(tab)]->get_uv()->x; }
    double frameX(const std::string& name) const { return desk->packData->frame(name)->uv.x; }
};

TEST_F(EmployeesTest, BuildsHiddenWithTabsDownTheRightEdge) {
    make();
    EXPECT_FALSE(sheet->get_visible());
    EXPECT_FALSE(sheet->get_active());
    ASSERT_EQ(book->tabs().size(), 4u);
    // The first tab is drawn as active from the start, although the tabs themselves are still
    // hidden.
    const char* expected[] = {"edda_active", "olric_inactive", "ruud_inactive", "maren_inactive"};
    double h[4];
    for (int k = 0; k < 4; ++k) {
        const auto& tab = book->tabs()[static_cast<std::size_t>(k)];
        EXPECT_TRUE(off(tab)) << k;
        EXPECT_DOUBLE_EQ(uvX(k), frameX(expected[k])) << k;
        EXPECT_DOUBLE_EQ(tab->get_pos()->x, 315) << k;
        // With the origin at the tab's full width, x 315 is its right edge, so tabs of different
        // widths line up on the right.
        EXPECT_DOUBLE_EQ(tab->get_origin()->x, tab->get_size()->x) << k;
        h[k] = tab->get_size()->y;
    }
    EXPECT_DOUBLE_EQ(book->tabs()[0]->get_pos()->y, 8);
    EXPECT_DOUBLE_EQ(book->tabs()[1]->get_pos()->y, h[0] + 8);
    // The offset falls from 8 to 7 from the third tab on. With tabs 40 high the tops would be 8,
    // 48, 87 and 127.
    EXPECT_DOUBLE_EQ(book->tabs()[2]->get_pos()->y, h[0] + h[1] + 7);
    EXPECT_DOUBLE_EQ(book->tabs()[3]->get_pos()->y, h[0] + h[1] + h[2] + 7);
    for (const auto& p : book->portraits()) EXPECT_TRUE(off(p));
    EXPECT_TRUE(off(book->formerlyEmployed()));
    EXPECT_EQ(book->currentTab(), 0);
}

TEST_F(EmployeesTest, PerksTakeWrappedRowsWithAnEmptyRowBetweenPerks) {
    JournalistManager::Get(0)->get_perks() = {
        "Works through the night when the presses are late and the editor is away", "Steady"};
    make();
    const auto rows = lines(0);
    // At least three lines means the long perk wrapped onto two or more, without which the row
    // spacing would go untested.
    ASSERT_GE(rows.size(), 3u);
    // Every line of the first perk, then one row left empty, then the second.
    for (std::size_t i = 0; i + 1 < rows.size(); ++i)
        EXPECT_EQ(rows[i], "perk_" + std::to_string(i) + "_edda@" + std::to_string(35 + 11 * static_cast<int>(i)));
    // The number in the name counts rows, not lines, and the empty row uses one up. If the first
    // perk takes two rows, they are perk_0 at 35 and perk_1 at 46. The second perk is then perk_3
    // at 35 + 33 = 68.
    const int last = static_cast<int>(rows.size());
    EXPECT_EQ(rows.back(), "perk_" + std::to_string(last) + "_edda@" + std::to_string(35 + 11 * last));
    EXPECT_TRUE(lines(1).empty());  // no perks, no lines
    for (const auto& t : book->tabElems()[0]) EXPECT_FALSE(t->get_visible());
}

TEST_F(EmployeesTest, ATabShowsItsJournalistsPortraitPerksGaugesAndStamp) {
    // Journalists 0 and 2 each need a perk, because the checks below index the first line of their
    // tabs.
    JournalistManager::Get(0)->get_perks() = {"Steady"};
    JournalistManager::Get(2)->get_perks() = {"Sharp eye"};
    const auto ruud = JournalistManager::Get(2);
    ruud->set_happiness(50);
    ruud->set_alignment(0);
    ruud->set_suspicion(150);
    ruud->set_resigned(true);
    JournalistManager::Get(1)->set_alignment(-30);
    make();
    game::components::fireOn(sheet, "show");

    // Calls the button's handler directly with the button as its argument, so no pointer position
    // is involved.
    book->tabs()[2]->get_onUp()(*book->tabs()[2]);
    EXPECT_EQ(book->currentTab(), 2);
    const char* expected[] = {"edda_inactive", "olric_inactive", "ruud_active", "maren_inactive"};
    for (int k = 0; k < 4; ++k) {
        EXPECT_DOUBLE_EQ(uvX(k), frameX(expected[k])) << k;
        EXPECT_EQ(on(book->portraits()[static_cast<std::size_t>(k)]), k == 2) << k;
    }
    EXPECT_TRUE(book->tabElems()[2][0]->get_visible());
    EXPECT_FALSE(book->tabElems()[0][0]->get_visible());
    // Widths are whole pixels: half of 111 is 55.5, which becomes 55.
    EXPECT_EQ(book->happinessBar()->get_currentWidth(), 55);  // half of 111
    EXPECT_EQ(book->alignmentBar()->get_currentWidth(), 55);  // 0 is the middle
    EXPECT_EQ(book->suspicionBar()->get_currentWidth(), 111);
    EXPECT_TRUE(on(book->formerlyEmployed()));

    // Goes straight from a resigned journalist to one who is not, so the stamp must be turned off
    // by the switch itself.
    book->selectTab(1);  // not resigned: no stamp; -30 empties the gauge
    EXPECT_TRUE(off(book->formerlyEmployed()));
    EXPECT_EQ(book->alignmentBar()->get_currentWidth(), 0);
    EXPECT_FALSE(book->tabElems()[2][0]->get_visible());
}

TEST_F(EmployeesTest, ShowAndHideSlideTheSheetAndTheTabsGoWhenTheHideEnds) {
    JournalistManager::Get(1)->get_perks() = {"Sharp eye"};
    make();
    // Turned on by hand so that the check near the end, that a hide leaves the sheet visible, does
    // not depend on "show" doing it.
    sheet->set_visible(true);
    sheet->set_active(true);
    game::components::fireOn(sheet, "show");
    // A slide is over within 0.25 seconds. The hide below is split into 0.1 and 0.15 to look at
    // the book midway and at the end.
    run(0.25);
    EXPECT_DOUBLE_EQ(sheet->get_pos()->y, 270);
    for (const auto& tab : book->tabs()) EXPECT_TRUE(on(tab));
    book->selectTab(1);

    game::components::fireOn(sheet, "hide");
    EXPECT_TRUE(book->hiding());
    run(0.1);
    EXPECT_TRUE(on(book->tabs()[0]));  // content stays up during the slide
    EXPECT_TRUE(book->tabElems()[1][0]->get_visible());
    run(0.15);
    // The resting place is one sheet height, 200, below 540, so y is 740.
    EXPECT_DOUBLE_EQ(sheet->get_pos()->y, 540 + 200 * 0.5 * 2);
    EXPECT_FALSE(book->hiding());
    for (const auto& tab : book->tabs()) EXPECT_TRUE(off(tab));
    EXPECT_FALSE(book->tabElems()[1][0]->get_visible());
    EXPECT_TRUE(sheet->get_visible());  // the sheet itself only left the window
    EXPECT_EQ(takeSounds(), (std::vector<std::string>{"open_handbook", "close_handbook"}));

    // Reopened, the last selected tab shows again.
    game::components::fireOn(sheet, "show");
    // Hiding turns the portraits off but does not forget the selection, so tab 1 comes back
    // without another selectTab().
    EXPECT_TRUE(on(book->portraits()[1]));
}

TEST_F(EmployeesTest, ShowDuringAHideClearsNowAndTheHidesEndClearsAgain) {
    JournalistManager::Get(0)->get_perks() = {"Steady"};
    make();
    game::components::fireOn(sheet, "show");
    run(0.25);
    game::components::fireOn(sheet, "hide");
    run(0.1);
    game::components::fireOn(sheet, "show");
    // The show resets the hiding flag at once but leaves the hide's slide running, and that
    // slide's end still does its clearing.
    EXPECT_FALSE(book->hiding());
    EXPECT_TRUE(on(book->tabs()[0]));
    EXPECT_TRUE(book->tabElems()[0][0]->get_visible());
    // 0.1 before the show and 0.15 after it bring the hide to its full 0.25 seconds.
    run(0.15);  // both slides ran; the hide's end turned everything off
    for (const auto& tab : book->tabs()) EXPECT_TRUE(off(tab));
    EXPECT_FALSE(book->tabElems()[0][0]->get_visible());
}

TEST_F(EmployeesTest, TheClosedBookSlidesOutRightAndAShowCallsItBack) {
    auto closed = sprite("employees", 960, 300, 60, 40);
    closed->add(std::make_shared<EmployeesDesk>());
    scene->init();
    // Tweens are looked up by the object they move, here the sprite's position. No library for it
    // counts as none running.
    const Dynamic pos(closed->get_pos());
    auto running = [&] {
        const auto* lib = zoro::tween::Animate::getLibrary(pos, false);
        return lib ? lib->size() : 0u;
    };
    game::components::fireOn(closed, "hide");
    run(0.25);
    // Out is two sprite widths to the right: 960 + 2 * 60 = 1080.
    EXPECT_DOUBLE_EQ(closed->get_pos()->x, 960 + 120);

    // A show stops the slide out; a hide leaves a slide in running beside it.
    game::components::fireOn(closed, "show");
    run(0.05);
    game::components::fireOn(closed, "hide");
    // After 0.05 seconds the slide in is still under way, and the hide adds its own without
    // stopping it.
    EXPECT_EQ(running(), 2u);
    run(0.25);
    game::components::fireOn(closed, "hide");
    run(0.1);
    game::components::fireOn(closed, "show");
    // The other order gives one: the show stops the unfinished slide out before starting its own.
    EXPECT_EQ(running(), 1u);
    run(0.25);
    EXPECT_DOUBLE_EQ(closed->get_pos()->x, 960);
}

}  // namespace
