// The two widgets of the distribution overlay: a district's share row (slider,
// label, cap, gauges, hover of its icon) and the article tray (one card per
// article handed out, opening and closing by the cursor, moved out and in).

#include <gtest/gtest.h>

#include "OverlaySupport.h"
#include "game/components/distribution/ArticleTray.h"
#include "game/components/distribution/DistrictInfo.h"
#include "prism/Rectangle.h"
#include "prism/Transform.h"
#include "ui/FillBar.h"
#include "ui/SpriteButton.h"
#include "zoro/EngineEvents.h"
#include "zoro/Text.h"
#include "zoro/importers/texturepacker/TexturePackerData.h"

namespace {

using game::components::distribution::ArticleTray;
using game::components::distribution::DistrictDistribution;
using game::components::distribution::DistrictInfo;
using overlaytest::Dynamic;
using overlaytest::Log;

struct DistrictRow : overlaytest::OverlayDesk {
    std::shared_ptr<DistrictInfo> info;
    std::shared_ptr<DistrictDistribution> row;
    Log heard;

    void make(int district) {
        info = DistrictInfo::create(prism::Vector(0, 0), 300);
        // A new sheet counts one show. Taking it back here leaves the count at 0, so a hover
        // brings it to exactly 1.
        info->hide();
        row = DistrictDistribution::create(district, info, 230);
        row->set_pos(std::make_shared<prism::Vector>(100, 100));
        // Both events go into one list, which lets a test check their order as well as their
        // number.
        for (const char* e : {"on_enter_sprite", "on_exit_sprite"})
            row->events->listen(e, [this, e](const Dynamic&) { heard.push_back(e); });
        scene->init();
    }
    // Hands the event straight to the row, so no other entity takes part in the hover.
    void mouse(double x, double y) {
        zoro::EngineMouseEvent e;
        e.pos = std::make_shared<prism::Vector>(x, y);
        row->onmousemove(e);
    }
    std::string label() const { return row->text()->get_text(); }
};

TEST_F(DistrictRow, StartsEmptyAndShowsTheShareWrittenOrDragged) {
    // Written before make, because the row's gauges are checked right after it is built. 1.4 must
    // fill the gauge to 1, while 0.25 comes through as it is.
    Profile::SetDistrictOpinion(2, 1.4);
    Profile::SetDistrictPopularity(2, 0.25);
    make(2);
    EXPECT_EQ(row->get_name(), "district_distribution2");
    EXPECT_EQ(label(), "0%");
    EXPECT_EQ(row->get_distributionValue(), 0);
    EXPECT_EQ(row->get_cap()->get_fillPercentage(), 0);
    EXPECT_EQ(row->get_cap()->get_name(), "district_cap_2");
    EXPECT_EQ(row->get_slider()->get_pos()->x, 15);  // icon width - 1
    EXPECT_EQ(row->opinionFillbar()->get_fillPercentage(), 1) << "a full gauge above 1";
    EXPECT_EQ(row->popularityFillbar()->get_fillPercentage(), 0.25);

    struct Case {
        double value;
        const char* text;
    };
    // The label rounds to whole percents: 49.667 gives 50, and -0.4 gives "0%" without a minus
    // sign. The value itself is neither rounded nor held to 0 and above.
    for (const Case& c : {Case{0.49667, "50%"}, Case{-0.004, "0%"}, Case{-0.01, "-1%"}, Case{1.0, "100%"}}) {
        row->set_distributionValue(c.value);
        EXPECT_EQ(label(), c.text) << c.value;
        EXPECT_EQ(row->get_distributionValue(), c.value) << "read back unchanged";
    }
    row->set_distributionValue(0.49667);
    // The knob stands at the rounded share, 0.5 of the way and not 0.49667, so it agrees with the
    // label though the stored value keeps its decimals.
    EXPECT_EQ(row->get_slider()->knob()->get_pos()->x, row->get_slider()->get_maxWidth() * 0.5);

    // A drag without a handler updates the label alone; with one, the handler
    // sees the slider first.
    row->get_slider()->setFill(0.57);
    // setFill moves the slider and onChange is called by hand in place of the drag's event.
    row->onChange(*row->get_slider());
    EXPECT_EQ(label(), "57%");
    std::string seen;
    // Writes down the label as it stands during the call. It still reads "57%" while the slider is
    // at 0.2, which shows that the label is rewritten after the handler returns.
    row->set_onSliderChange(
        [&](ui::HorizontalSlider& s) { seen = label() + " " + std::to_string(s.get_fillPercentage()); });
    row->get_slider()->setFill(0.2);
    row->onChange(*row->get_slider());
    EXPECT_EQ(seen, "57% 0.200000");
    EXPECT_EQ(label(), "20%");
}

TEST_F(DistrictRow, HoveringTheIconShowsTheSheetOnceAndTheContainerDoesNotCount) {
    make(1);
    sounds();
    // The row stands at (100, 100). Both points are inside it, but only the second is on the icon
    // near its corner, so the hover needs a narrower test than pointInside.
    const prism::Vector onContainer(200, 130), onIcon(105, 105);
    EXPECT_TRUE(row->pointInside(onContainer));
    EXPECT_TRUE(row->pointInside(onIcon));
    EXPECT_FALSE(row->pointInside(prism::Vector(50, 50)));
    mouse(onContainer.x, onContainer.y);
    EXPECT_TRUE(heard.empty());
    mouse(onIcon.x, onIcon.y);
    // A second move within the icon must neither fire the event nor count another show; otherwise
    // one exit could not hide the sheet.
    mouse(onIcon.x + 2, onIcon.y + 2);
    EXPECT_EQ(heard, (Log{"on_enter_sprite"}));
    EXPECT_EQ(sounds(), (Log{"hover_district"}));
    EXPECT_TRUE(info->get_visible());
    EXPECT_EQ(info->showCount(), 1);
    mouse(50, 50);
    EXPECT_EQ(heard, (Log{"on_enter_sprite", "on_exit_sprite"}));
    EXPECT_FALSE(info->get_visible());

    // The mouse had already left the icon, so hiding owes no exit event. The next move adds
    // nothing until the row is shown again.
    row->hide();
    mouse(onIcon.x, onIcon.y);
    EXPECT_EQ(heard.size(), 2u) << "a hidden row ignores the mouse";
    row->show();
    mouse(onIcon.x, onIcon.y);
    EXPECT_EQ(heard.size(), 3u);
}

struct Tray : overlaytest::OverlayDesk {
    std::shared_ptr<ArticleTray> tray;
    void SetUp() override {
        OverlayDesk::SetUp();
        week(4, {{"headline", "aaa"}, {"content", "A"}});
    }
    void make() {
        tray = ArticleTray::create(200);
        scene->init();
    }
    // The tray looks at the cursor in its update, not on a mouse event, so each move needs one
    // update to take effect.
    void cursorAt(double x, double y) {
        moveTo(x, y);
        tray->update(0.016);
    }
    // The name tag hanging from a card.
    std::shared_ptr<zoro::Sprite> tagOf(const std::shared_ptr<zoro::Sprite>& card) const {
        // Tags are looked up among the scene's entities by the start of their name and by their
        // parent. A null result means that the card carries no tag.
        for (const auto& [name, e] : scene->entities)
            if (name.rfind("nametag", 0) == 0 && e->get_transform()->get_parent() == card->get_transform())
                return std::static_pointer_cast<zoro::Sprite>(e);
        return nullptr;
    }
    std::string frameOf(const zoro::Sprite& s) const {
        const auto atlas = game::ParcelManager::findTexturePackerBundle("desk")->packData;
        for (const char* name : {"name_tags/tag_", "name_tags/tag_edda", "name_tags/tag_olric", "name_tags/tag_ruud",
                                 "name_tags/tag_maren"}) {
            // Two frames of one atlas begin at different places, so the top left corner is enough
            // to tell them apart.
            const auto& uv = atlas->frame(name)->uv;
            if (uv.x == s.get_uv()->x && uv.y == s.get_uv()->y) return name;
        }
        return "?";
    }
};

TEST_F(Tray, OneCardPerArticleHandedOutClosingUpFromTheRight) {
    assign({0, 2, 3});
    // Renamed before the cards are made, since the tag is chosen by the journalist's name and not
    // by number.
    JournalistManager::Get(3)->set_name("Zed");
    make();
    tray->createArticles({});
    // A reference to the tray's own list, so it also shows the cards that the second call adds.
    const auto& cards = tray->layoutPages();
    ASSERT_EQ(cards.size(), 3u);
    // The names keep the numbers 0, 2 and 3 while the places run on without a gap for 1.
    const std::vector<std::string> names = {"article_small_0", "article_small_2", "article_small_3"};
    const std::vector<double> xs = {245, 170, 95};  // frame width 340 - 95 - 75 k
    for (std::size_t k = 0; k < cards.size(); ++k) {
        EXPECT_EQ(cards[k]->get_name(), names[k]);
        EXPECT_EQ(cards[k]->get_pos()->x, xs[k]);
        EXPECT_EQ(cards[k]->get_pos()->y, 10);
        EXPECT_EQ(cards[k]->get_depth(), 241);
        EXPECT_EQ(cards[k]->get_transform()->get_parent(), tray->get_transform());
    }
    EXPECT_EQ(game::components::distribution::journalistTag("Maren"), "tag_maren");
    // The match minds capitals, and an unknown name gives the bare "tag_", which is itself a frame
    // of the atlas.
    EXPECT_EQ(game::components::distribution::journalistTag("maren"), "tag_");
    EXPECT_EQ(frameOf(*tagOf(cards[0])), "name_tags/tag_edda");
    EXPECT_EQ(frameOf(*tagOf(cards[1])), "name_tags/tag_ruud");
    EXPECT_EQ(frameOf(*tagOf(cards[2])), "name_tags/tag_") << "a name not of the four";

    // A second call adds a second set at the same places.
    Log dragged;
    // The first set stays, so a caller who wants one set must call once. Card 3 is the first of
    // the new set and stands at 245 again.
    tray->createArticles([&](const Dynamic&) { dragged.push_back("drag"); });
    ASSERT_EQ(cards.size(), 6u);
    EXPECT_EQ(cards[3]->get_pos()->x, 245);
    // Card 4 belongs to the second set, the one made with a handler.
    cards[4]->events->fire("mouse.on_drag", Dynamic::null());
    EXPECT_EQ(dragged, (Log{"drag"}));
}

TEST_F(Tray, OpensUnderTheCursorClosesWhenItLeavesAndStaysOutWhenMovedOut) {
    assign({0});
    make();
    // Each call gives the sounds since the call before, so this one drops those made while
    // building.
    sounds();
    // Closed, 31 of the frame's 340 units stay in view; with the factor 2 that is -618.
    EXPECT_EQ(tray->get_pos()->x, (31 - 340) * 2);
    ASSERT_TRUE(tray->tutorialArticles());
    EXPECT_TRUE(tray->tutorialArticles()->get_visible());

    // The first update opens the tray and the second finds it open, so the sound is heard once.
    cursorAt(50, 400);
    cursorAt(52, 401);
    EXPECT_TRUE(tray->isOpen());
    EXPECT_EQ(sounds(), (Log{"article_drawer_open"})) << "opens once";
    EXPECT_FALSE(tray->tutorialArticles()->get_visible());
    EXPECT_FALSE(tray->tutorialPointer()->get_visible());
    step(1);
    EXPECT_EQ(tray->get_pos()->x, 0);
    // The closed strip reaches to 31 * 2 = 62 and the open drawer to 340 * 2 = 680. At 500 the
    // tray stays open, at 700 it closes.
    cursorAt(500, 400);  // outside the strip, inside the open drawer
    EXPECT_TRUE(tray->isOpen());
    cursorAt(700, 400);
    EXPECT_FALSE(tray->isOpen());
    EXPECT_EQ(sounds(), (Log{"article_drawer_close"}));

    // Updates still run while the tray is inactive, but the cursor at 50 no longer opens it.
    tray->events->fire("inactivate", Dynamic::null());
    cursorAt(50, 400);
    EXPECT_FALSE(tray->isOpen()) << "asleep under a prompt";
    tray->events->fire("activate", Dynamic::null());

    tray->tweenOut();
    step(1);
    // The whole width is out of view, -340 * 2, without the strip that a closed tray leaves. The
    // cursor cannot open it until tweenIn has brought the strip back.
    EXPECT_EQ(tray->get_pos()->x, -680);
    cursorAt(50, 400);
    EXPECT_FALSE(tray->isOpen());
    tray->tweenIn();
    step(1);
    EXPECT_EQ(tray->get_pos()->x, (31 - 340) * 2);
    cursorAt(50, 400);
    EXPECT_TRUE(tray->isOpen());
}

TEST_F(Tray, HasNoNoteAfterTheFirstWeek) {
    // The week ends before the tray is built, because the note is made or left out at creation.
    WeekManager::endWeek();
    make();
    EXPECT_FALSE(tray->tutorialArticles());
    // Opening hides the note in the first week, so it must also work where there is none.
    tray->open();
    EXPECT_TRUE(tray->isOpen());
}

}  // namespace
