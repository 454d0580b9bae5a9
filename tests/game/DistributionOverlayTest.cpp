// The distribution overlay: its construction over the emptied desk, the two
// views, the rule that keeps the four shares within the print run, the end of
// the turn (checks, the week stored as the model computes it, the ids of what
// went out, the fade to the coffee break) and the week-0 hints.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BuiltAssets.h"
#include "OverlaySupport.h"
#include "base/Json.h"
#include "base/Numbers.h"
#include "game/Districts.h"
#include "game/SalesModel.h"
#include "game/components/MouseEvents.h"
#include "game/components/desk/YesNoPrompt.h"
#include "game/components/distribution/ArticleTray.h"
#include "game/components/distribution/DistrictInfo.h"
#include "game/components/distribution/PaperOrientation.h"
#include "game/screenstates/MenuState.h"
#include "prism/BitmapFont.h"
#include "prism/Color.h"
#include "prism/FontRig.h"
#include "prism/Matrix.h"
#include "prism/Spatial.h"
#include "prism/Transform.h"
#include "ui/FillBar.h"
#include "ui/SpriteButton.h"
#include "zoro/EngineEvents.h"
#include "zoro/Scene.h"
#include "zoro/Text.h"
#include "zoro/importers/texturepacker/TexturePackerJSON.h"
#include "zoro_support/Resources.h"

namespace {

using overlaytest::Dynamic;
using overlaytest::Log;

struct DistributionOverlayTest : overlaytest::OverlayDesk {
    void SetUp() override {
        // The rows give each article three lines, numbered 0 to 2, as the recorded ids further
        // down show. The tests use article indexes 0 to 3.
        OverlayDesk::SetUp();
        week(4, {{"headline", "aaa"}, {"content", ">> A"}, {"content", "B"}});
    }
    // The point sums of the week's article i: social, crime, industrial,
    // celebrity, rebel, loyalist.
    static void sums(int i, const std::array<int, 6>& v) {
        // Writes into the manager's live article, so the model reads these sums when the turn
        // ends. For example, {20, 0, 10, 0, 30, -4} means social 20, industrial 10, rebel 30 and
        // loyalist -4, the rest zero.
        const auto& a = ArticleManager::getActiveArticleArray()[static_cast<std::size_t>(i)];
        a->socialSum = v[0];
        a->crimeSum = v[1];
        a->industrialSum = v[2];
        a->celebritySum = v[3];
        a->rebelSum = v[4];
        a->loyalistSum = v[5];
    }
    // The part of row d's slider that the other three rows hold, from 0 to 1. It follows the
    // others' shares, not the row's own.
    double cap(int d) const {
        return overlay->districts()[static_cast<std::size_t>(d)]->get_cap()->get_fillPercentage();
    }
};

TEST_F(DistributionOverlayTest, ReplacesTheDeskAndBuildsTheLayoutViewWithTheDistributionParked) {
    // Placed in the scene before the build, so that its destruction shows the desk being emptied.
    // The test holds its own pointer, which keeps the flag readable afterwards.
    auto deskThing = entity("desk_mat");
    assign({0, 2, 3});
    JournalistManager::Get(3)->set_resigned(true);  // counts all the same
    build();
    EXPECT_TRUE(deskThing->destroyed) << "the desk's scene is emptied";
    EXPECT_EQ(overlay->numArticles(), 3);
    EXPECT_EQ(paper()->get_paper().get("pages").size(), 3u);
    EXPECT_EQ(overlay->articleTray()->layoutPages().size(), 3u);

    // Ratio 2 on a 960 x 540 window: the rows parked at the right edge at 4, 26,
    // 48 and 70 % of the height, the map above the window.
    ASSERT_EQ(overlay->districts().size(), 4u);
    // The heights are cut down to whole pixels, not rounded: 540 * 4 / 100 is 21.6 and gives 21,
    // then 140, 259 and 378.
    for (int i = 0; i < 4; ++i) {
        const auto& row = overlay->districts()[static_cast<std::size_t>(i)];
        EXPECT_EQ(row->get_pos()->x, 960);
        EXPECT_EQ(row->get_pos()->y, std::trunc(540 * (4 + 22 * i) / 100.0));
        EXPECT_EQ(row->get_depth(), 230);
    }
    EXPECT_EQ(overlay->districtsMap()->get_pos()->y, -220);
    EXPECT_EQ(overlay->layoutPaperPickedUp()->get_pos()->x, 720 + 180);
    EXPECT_EQ(overlay->layoutPaperInPosition().y, 270 + 240);
    EXPECT_EQ(overlay->layoutPaperOutPosition().x, 960 + 400);
    EXPECT_EQ(overlay->distributionButton()->get_pos()->x, -90);
    // This button has a place for each view. The 379 checked below is the sheet's right edge, 19 +
    // 340 = 359, plus 10 units at ratio 2, which makes 20 pixels.
    EXPECT_EQ(overlay->sendToStoresButton()->get_pos()->x, 148);
    // In the districts' view 10 units right of the orientation sheet (19 + 170 * 2).
    EXPECT_EQ(overlay->sendToStoresDistributionPosition().x, 379);
    EXPECT_EQ(overlay->layoutButton()->get_pos()->x, 960 + 128);
    EXPECT_FALSE(overlay->layoutNotFullPrompt()->get_visible());
    EXPECT_EQ(overlay->fadeSprite()->get_color()->a, 0);
    // The picked-up paper must also be found by its name in the scene, as the same object.
    EXPECT_EQ(scene->get("layout_paper_picked_up"), overlay->layoutPaperPickedUp());
}

TEST_F(DistributionOverlayTest, TheFadeCoversTheWholeWindowAtEveryRatio) {
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{480, 270}, {720, 405}, {960, 540}, {1280, 800}}) {
        SCOPED_TRACE(w);
        // The screen and the resolution both have to hold the new size before the build, because
        // the layout is worked out from them.
        shell.engine.core->screen->internal_resized(w, h);
        game::utility::Resolution::initialize(std::make_shared<prism::Vector>(480, 270),
                                              std::make_shared<prism::Vector>(w, h));
        build();
        // With its centre at the corner, only a quarter of the sprite covers the window. Half its
        // size must therefore reach the far edges: at 1280 x 800 it needs to be at least 2560 x
        // 1600.
        const auto& fade = overlay->fadeSprite();
        // Centred on the window's top left corner.
        EXPECT_GE(fade->get_size()->x * 0.5, w);
        EXPECT_GE(fade->get_size()->y * 0.5, h);
        EXPECT_TRUE(fade->get_centered());
        // Lets go of this overlay before the next size is set, so that the sizes do not share one.
        overlay.reset();
    }
}

TEST_F(DistributionOverlayTest, WeekZeroBuildsThirteenHintsOfWhichOnlyTheSliderHintShows) {
    assign({0});
    build();
    const auto hints = overlay->tutorialSprites();
    ASSERT_EQ(hints.size(), 13u);
    // The hidden hints are still active: only visibility tells them apart at the start. The slider
    // hint and its pointer are the pair that shows.
    for (const auto& hint : hints) {
        ASSERT_TRUE(hint);
        const bool slider = hint == overlay->m_tutorialSlider || hint == overlay->m_tutorialPointer;
        EXPECT_EQ(hint->get_visible(), slider) << hint->get_name();
        EXPECT_TRUE(hint->get_active());
    }
    // The hint hangs from the first row's transform, so it travels with the row as the views
    // slide.
    EXPECT_EQ(overlay->m_tutorialSlider->get_transform()->get_parent(), overlay->districts()[0]->get_transform());

    overlay.reset();
    // Ending week 0 takes the game to week 1, where the hints are not built: the entries must be
    // empty pointers. The three handlers are then called directly to show that they cope with
    // that.
    WeekManager::endWeek();
    ASSERT_EQ(WeekManager::getWeek(), 1);
    build();
    for (const auto& hint : overlay->tutorialSprites()) EXPECT_FALSE(hint);
    // No hint handler does anything later on.
    overlay->onDragLayoutPage(Dynamic::null());
    overlay->onPressedNext(Dynamic::null());
    overlay->onLeftMousePressed(Dynamic::null());
}

TEST_F(DistributionOverlayTest, TheHintsFollowTheEditorThroughTheFirstWeek) {
    assign({0, 1});
    build();
    auto shown = [](const std::shared_ptr<zoro::Sprite>& s) { return s->get_visible(); };
    // The handlers are called directly, with a null payload, in the order in which a player would
    // set them off. Each step retires one hint and brings up the next, so the calls below cannot
    // be reordered.
    overlay->onDragLayoutPage(Dynamic::null());
    EXPECT_TRUE(shown(overlay->m_putArticleTutorial));
    layOut({0});  // placed, then turned forward
    EXPECT_FALSE(shown(overlay->m_putArticleTutorial));
    EXPECT_FALSE(shown(overlay->m_tutorialTurnPage));
    // This hint is switched off as well as hidden once the page has been turned.
    EXPECT_FALSE(overlay->m_tutorialTurnPage->get_active());
    EXPECT_TRUE(shown(overlay->m_tutorialTurnPageBack));
    paper()->previousPage();
    EXPECT_FALSE(shown(overlay->m_tutorialTurnPageBack));
    EXPECT_TRUE(shown(overlay->m_tutorialDistributionBtn));
    overlay->showDistribution();
    EXPECT_FALSE(shown(overlay->m_tutorialDistributionBtn));
    // The first move of a slider ends the slider hint and brings the one about pointing at a
    // district.
    drag(0, 0.3);
    EXPECT_FALSE(shown(overlay->m_tutorialSlider));
    EXPECT_TRUE(shown(overlay->m_tutorialDistrictHover));
    // It hangs left of the north row, which the layout view parks at the
    // window's edge: there it would lie over the paper, so it waits hidden.
    overlay->showLayout();
    EXPECT_FALSE(shown(overlay->m_tutorialDistrictHover));
    EXPECT_FALSE(shown(overlay->m_tutorialDistrictHoverPointer));
    overlay->showDistribution();
    EXPECT_TRUE(shown(overlay->m_tutorialDistrictHover));
    EXPECT_TRUE(shown(overlay->m_tutorialDistrictHoverPointer));
    // Entering a district's sprite is what ends the hover hint for good. The hint on the
    // orientation sheet takes over and stays until the left button is pressed.
    overlay->onEnterDistrictSprite(Dynamic::null());
    EXPECT_FALSE(shown(overlay->m_tutorialDistrictHover));
    EXPECT_TRUE(shown(overlay->m_tutorialPaperOrientation));
    overlay->onLeftMousePressed(Dynamic::null());
    EXPECT_FALSE(shown(overlay->m_tutorialPaperOrientation));
    EXPECT_FALSE(shown(overlay->m_tutorialPaperOrientationPointer));
}

TEST_F(DistributionOverlayTest, TheViewsTradePlacesAndTheButtonsTheirTurns) {
    assign({0});
    build();
    overlay->showDistribution();
    // One second is enough for the slides to end, so the positions can be compared exactly rather
    // than within a range.
    step(1);
    for (const auto& row : overlay->districts()) EXPECT_EQ(row->get_pos()->x, overlay->districtsInPosition().x);
    EXPECT_EQ(overlay->districtsMap()->get_pos()->y, overlay->districtsMapInPosition().y);
    EXPECT_EQ(overlay->layoutPaperPickedUp()->get_pos()->x, overlay->layoutPaperOutPosition().x);
    EXPECT_EQ(overlay->articleTray()->get_pos()->x, overlay->articleTray()->outPosition().x);
    EXPECT_EQ(overlay->layoutButton()->get_pos()->x, 960);
    EXPECT_EQ(overlay->sendToStoresButton()->get_pos()->x, overlay->sendToStoresDistributionPosition().x);
    // The two view buttons are active in turn: each view offers only the way to the other one.
    EXPECT_FALSE(overlay->distributionButton()->get_active());
    EXPECT_TRUE(overlay->layoutButton()->get_active());

    overlay->showLayout();
    step(1);
    for (const auto& row : overlay->districts()) EXPECT_EQ(row->get_pos()->x, overlay->districtsOutPosition().x);
    EXPECT_EQ(overlay->layoutPaperPickedUp()->get_pos()->x, overlay->layoutPaperInPosition().x);
    EXPECT_EQ(overlay->articleTray()->get_pos()->x, overlay->articleTray()->closedPosition().x);
    // Out of its turn the layout button stands beyond the window's right edge at 960, so only that
    // side is checked and not an exact place.
    EXPECT_GT(overlay->layoutButton()->get_pos()->x, 960);
    EXPECT_TRUE(overlay->distributionButton()->get_active());
    EXPECT_FALSE(overlay->layoutButton()->get_active());
}

TEST_F(DistributionOverlayTest, ANewWindowSizeLaysBothViewsOutAsABuildAtThatSizeWould) {
    assign({0});
    // Sets the size without telling the overlay. That is left to onWindowSized, which the test
    // calls itself where it wants a relayout.
    const auto resize = [&](int w, int h) {
        shell.engine.core->screen->internal_resized(w, h);
        game::utility::Resolution::initialize(std::make_shared<prism::Vector>(480, 270),
                                              std::make_shared<prism::Vector>(w, h));
    };
    // Where each piece of the shown view stands, and how large it is drawn.
    const auto places = [&] {
        std::vector<std::pair<std::string, double>> out;
        const auto add = [&](const std::string& name, const std::shared_ptr<zoro::Entity>& e) {
            out.emplace_back(name + " x", e->get_pos()->x);
            out.emplace_back(name + " y", e->get_pos()->y);
            out.emplace_back(name + " scale", e->get_scale()->x);
        };
        for (std::size_t i = 0; i < overlay->districts().size(); ++i)
            add("row " + std::to_string(i), overlay->districts()[i]);
        add("map", overlay->districtsMap());
        add("background", overlay->background());
        add("paper", overlay->layoutPaperPickedUp());
        add("tray", overlay->articleTray());
        add("orientation", overlay->paperOrientation());
        add("distribution button", overlay->distributionButton());
        add("stores button", overlay->sendToStoresButton());
        add("layout button", overlay->layoutButton());
        return out;
    };
    // Goes through the view now shown, the districts' view and the layout again, 108 numbers in
    // all. A relayout that corrected only the visible view would show up in the later two passes,
    // when the other resting places come into use.
    const auto views = [&] {
        auto shown = places();
        overlay->showDistribution();
        step(1);
        for (auto& p : places()) shown.emplace_back("districts' " + p.first, p.second);
        overlay->showLayout();
        step(1);
        for (auto& p : places()) shown.emplace_back("back: " + p.first, p.second);
        return shown;
    };
    struct Case {
        int w, h;
        bool inDistribution;
    };
    // The middle case is sized while the districts' view is on its way in; the other two are sized
    // in the layout.
    for (const Case& c : {Case{1920, 1080, false}, Case{1920, 1080, true}, Case{1440, 810, false}}) {
        const std::string at = std::to_string(c.w) + "x" + std::to_string(c.h);
        resize(c.w, c.h);
        build();
        // Takes the reference overlay to the districts and back, so that it has been through the
        // same views as the resized one before the places are read.
        if (c.inDistribution) {
            overlay->showDistribution();
            step(1);
            overlay->showLayout();
            step(1);
        }
        const auto built = views();
        // Built at 960 x 540 and sized while one of the views is shown, a
        // slide still on its way.
        resize(960, 540);
        build();
        // No step follows, so the slide is still running when the size changes. Its old target
        // must not win over the new layout.
        if (c.inDistribution) overlay->showDistribution();
        resize(c.w, c.h);
        overlay->onWindowSized(c.w, c.h);
        if (c.inDistribution) {
            overlay->showLayout();
            step(1);
        }
        const auto relaid = views();
        // The loop below indexes both lists, so the test stops here if their lengths differ.
        ASSERT_EQ(relaid.size(), built.size());
        // One pixel of tolerance covers places that were cut to whole pixels at different moments.
        for (std::size_t i = 0; i < built.size(); ++i)
            EXPECT_NEAR(relaid[i].second, built[i].second, 1) << built[i].first << " at " << at;
    }
}

TEST_F(DistributionOverlayTest, TheDistributionButtonAsksWhenThePaperIsNotFull) {
    assign({0, 1});
    build();
    // The tests call the button's release handler directly, without the pointer or the router.
    const auto& btn = overlay->distributionButton();
    // Nothing laid out: nothing to print, and no "Print anyway?" whose yes
    // would lead there.
    btn->get_onUp()(*btn);
    step(1);
    EXPECT_FALSE(overlay->layoutNotFullPrompt()->get_visible());
    EXPECT_TRUE(std::static_pointer_cast<zoro::Sprite>(scene->get("no_papers_prompt"))->get_visible());
    EXPECT_NE(overlay->districts()[0]->get_pos()->x, overlay->districtsInPosition().x) << "the layout stays";

    // One page of two is laid out: there is something to print, but the paper is not full. The
    // question comes up, and its yes leads to the districts.
    layOut({0});
    btn->get_onUp()(*btn);
    EXPECT_TRUE(overlay->layoutNotFullPrompt()->get_visible());
    overlay->layoutNotFullPrompt()->onYes();
    step(1);
    EXPECT_EQ(overlay->districts()[0]->get_pos()->x, overlay->districtsInPosition().x) << "yes goes on";

    overlay->showLayout();
    step(1);
    // Put away by hand, so that finding it hidden after the next press means that the full paper
    // did not ask.
    overlay->layoutNotFullPrompt()->hide();
    layOut({1});
    btn->get_onUp()(*btn);
    EXPECT_FALSE(overlay->layoutNotFullPrompt()->get_visible());
    step(1);
    EXPECT_EQ(overlay->districts()[0]->get_pos()->x, overlay->districtsInPosition().x);
}

// ---- the share rule ----------------------------------------------------------

TEST_F(DistributionOverlayTest, TheSharesNeverAddUpPastTheRunAndTheCapsShowWhatTheOthersHold) {
    // With a single page assigned, only the sliders matter here. The moves below form a chain,
    // each starting from the shares the last one left, so a move cannot be taken out or reordered
    // without new numbers for the rest.
    assign({0});
    build();
    struct Move {
        int row;
        double to;
        std::array<double, 4> shares;
        std::array<double, 4> caps;
    };
    // In the fourth move 0.5 + 0.3 + 0.2 + 0.1 is 1.1, which is 0.1 too much. A pass takes 0.00333
    // from each of the three others, 0.00999 together. Ten passes free 0.0999, just short, so an
    // eleventh runs: 0.5 - 11 * 0.00333 = 0.46337. The total ends at 0.99011, a little under the
    // run.
    const std::vector<Move> moves = {
        // Within the run nothing else moves; the caps show the others' part.
        {0, 0.5, {0.5, 0, 0, 0}, {0, 0.5, 0.5, 0.5}},
        {1, 0.3, {0.5, 0.3, 0, 0}, {0.3, 0.5, 0.8, 0.8}},
        {2, 0.2, {0.5, 0.3, 0.2, 0}, {0.5, 0.7, 0.8, 1.0}},
        // Past the run: the others give way in steps of 0.00333 (11 passes).
        {3, 0.1, {0.46337, 0.26337, 0.16337, 0.1}, {0.53, 0.73, 0.83, 0.89}},
        // One slider to the whole run takes everything from the others.
        {2, 1.0, {0, 0, 1.0, 0}, {1.0, 1.0, 0, 1.0}},
        // Then another: the first gives way.
        {0, 0.4, {0.4, 0, 0.6, 0}, {0.6, 1.0, 0.4, 1.0}},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(std::to_string(m.row) + " to " + std::to_string(m.to));
        drag(m.row, m.to);
        EXPECT_LE(total(), 1.0 + 1e-9);
        for (int d = 0; d < 4; ++d) {
            // The tolerance is just over one step of 0.00333. The last move shows why: 0.4 has to
            // be freed from the third row alone, which takes 121 passes and ends at 0.59707
            // instead of 0.6.
            EXPECT_NEAR(share(d), m.shares[static_cast<std::size_t>(d)], 0.0035) << "row " << d;
            // The caps go in hundredths, so they are compared more loosely than the shares.
            EXPECT_NEAR(cap(d), m.caps[static_cast<std::size_t>(d)], 0.0101) << "cap " << d;
        }
    }
    // The worked example exactly.
    sounds();
    // Sets the shares without a drag. The rule starts again from empty rows, and this makes no
    // slider sound.
    for (int d = 0; d < 4; ++d) overlay->districts()[static_cast<std::size_t>(d)]->set_distributionValue(0);
    drag(0, 0.5);
    drag(1, 0.3);
    drag(2, 0.2);
    drag(3, 0.1);
    EXPECT_NEAR(share(0), 0.46337, 1e-9);
    EXPECT_NEAR(share(3), 0.1, 1e-12);
    // The others hold 0.46337 + 0.26337 + 0.16337 = 0.89011, which the cap shows as 0.89.
    EXPECT_NEAR(cap(3), 0.89, 1e-9);
    EXPECT_EQ(sounds(), Log(4, "slide_slider")) << "one per move";
}

TEST_F(DistributionOverlayTest, AShareAboveTheWholeRunStopsTheRuleOnceTheOthersAreEmpty) {
    assign({0});
    build();
    // Gives the rule something to take away: the second row has to drop from 0.6 to 0 before there
    // is nothing left to give.
    drag(1, 0.6);
    const auto& row = overlay->districts()[0];
    // Set past the slider's range and then reported by hand. Even with the others at 0 the total
    // stays at 1.2, so a rule that waited for it to fall to 1 would not end. The share itself is
    // left as it is, not cut to 1.
    row->set_distributionValue(1.2);
    overlay->onSliderChange(*row->get_slider());  // returns
    EXPECT_EQ(share(1), 0);
    EXPECT_EQ(share(0), 1.2);
}

// ---- the end of the turn -----------------------------------------------------

TEST_F(DistributionOverlayTest, APaperThatCannotGoOutSaysWhyAndChangesNothing) {
    assign({0, 1});
    struct Case {
        const char* name;
        std::vector<int> laidOut;
        double share;
        bool onTheMap;       // pressed in the distribution view, else in the layout
        const char* notice;  // null: the paper goes out
    };
    // Seen from the layout, the notice of nothing shared says where the map is.
    const std::vector<Case> cases = {
        {"nothing shared, nothing laid out", {}, 0, false, "no_map_prompt"},
        {"nothing shared, nothing laid out, on the map", {}, 0, true, "no_distribution_prompt"},
        {"nothing shared", {0}, 0.009, false, "no_map_prompt"},
        {"nothing shared, on the map", {0}, 0.009, true, "no_distribution_prompt"},
        {"nothing laid out", {}, 0.5, false, "no_papers_prompt"},
        {"nothing laid out, on the map", {}, 0.5, true, "no_papers_prompt"},
        {"one of two pages is enough", {1}, 0.01, false, nullptr},
    };
    const char* const notices[] = {"no_map_prompt", "no_distribution_prompt", "no_papers_prompt"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A case that goes out writes to the profile, so each one starts with a fresh profile and
        // a fresh overlay.
        Profile::Reset(true);
        build();
        layOut(c.laidOut);
        overlay->districts()[2]->set_distributionValue(c.share);
        if (c.onTheMap) overlay->showDistribution();
        // Lets the slides finish, then empties the log, so that whatever is logged later comes
        // from tryEndTurn.
        step(3);
        take();
        // A copy, taken just before the press, since the press may write to the profile itself.
        const auto before = Profile::Instance()->profileData;
        overlay->tryEndTurn();
        // Long enough for the fade to run out, so a request for the next state would be in the log
        // by now.
        step(3);
        // Checks all three notices, so that a wrong one showing beside the right one is caught
        // too. For a null notice the left side of the && is false, no string is made from it, and
        // all three must be hidden.
        for (const char* notice : notices)
            EXPECT_EQ(std::static_pointer_cast<zoro::Sprite>(scene->get(notice))->get_visible(),
                      c.notice && std::string(c.notice) == notice)
                << notice;
        if (c.notice) {
            EXPECT_FALSE(overlay->turnEnded());
            EXPECT_EQ(Profile::GetPaperTokenCount(), before.paperTokens);
            EXPECT_EQ(Profile::GetWeeklyData(), before.weeklyData);
            EXPECT_EQ(Profile::Instance()->profileData.ids, before.ids);
            EXPECT_TRUE(take().empty());
        } else {
            EXPECT_TRUE(overlay->turnEnded());
            EXPECT_NE(Profile::GetWeeklyData(), before.weeklyData);
            // The single entry is the request for the next state.
            EXPECT_EQ(take().size(), 1u);
        }
        overlay.reset();
    }
}

// The first n articles get the ids "art<a>" and their lines "art<a>_<l>".
const ArticleList& nameArticles(std::size_t n) {
    // Works on the manager's live list and returns it, so later changes through the reference
    // reach the articles that get printed. The ids make it possible to tell from the record which
    // article and which line went out.
    const auto& articles = ArticleManager::getActiveArticleArray();
    for (std::size_t a = 0; a < n; ++a) {
        articles[a]->id = "art" + std::to_string(a);
        for (std::size_t l = 0; l < articles[a]->content.size(); ++l)
            articles[a]->content[l]->id = "art" + std::to_string(a) + "_" + std::to_string(l);
    }
    return articles;
}

TEST_F(DistributionOverlayTest, WhatWentOutIsRecordedWithStruckLinesMarked) {
    const auto& articles = nameArticles(3);
    // Three kinds of struck line: one among lines that stay, an article struck from end to end,
    // and a struck line with no id.
    articles[0]->content[1]->scratched = true;
    for (const auto& line : articles[2]->content) line->scratched = true;
    articles[2]->content[0]->id.clear();
    assign({0, 1, 2});
    // The resignation must not disturb what the other pages record. Article 1 is left off the
    // paper as well.
    JournalistManager::Get(1)->set_resigned(true);
    build();
    layOut({0, 2});
    // Any share from a hundredth up would do; without one the turn would stop at the notice.
    overlay->districts()[0]->set_distributionValue(1);
    overlay->tryEndTurn();
    // Page by page, the article's id comes first and then its lines in order. An article with all
    // its lines struck still records its own id, and a struck line without an id becomes "!null".
    EXPECT_EQ(Profile::Instance()->profileData.ids,
              (std::vector<std::string>{"art0", "art0_0", "!art0_1", "art0_2", "art2", "!null", "!art2_1", "!art2_2"}));

    // A second press does not score the week again.
    const auto week = Profile::GetWeeklyData();
    overlay->tryEndTurn();
    EXPECT_EQ(Profile::GetWeeklyData(), week);
    // Two pages with one article id and three lines each make 8. A second recording would make 16.
    EXPECT_EQ(Profile::Instance()->profileData.ids.size(), 8u);
}

// A story handed out but left off every page was not printed: nothing of it
// is recorded, so no later letter or dialogue speaks of it.
TEST_F(DistributionOverlayTest, AStoryLeftOffThePaperIsNotRecorded) {
    nameArticles(2);
    assign({0, 1});
    build();
    layOut({1});
    overlay->districts()[0]->set_distributionValue(1);
    overlay->tryEndTurn();
    const auto& ids = Profile::Instance()->profileData.ids;
    // Without this the loop below would pass on an empty record and prove nothing.
    EXPECT_FALSE(ids.empty());
    // Each id must start with "art1": rfind searching from position 0 can only match there. "art0"
    // or "art0_1" would give npos.
    for (const auto& id : ids) EXPECT_EQ(id.rfind("art1", 0), 0u) << id;
}

TEST_F(DistributionOverlayTest, TheProfileHoldsTheWeekAsTheModelComputesItAndTheCoffeeBreakFollows) {
    // Positive and negative sums on both the rebel and the loyalist side, with multipliers that
    // differ, so that a mix-up of signs or factors changes the result.
    sums(0, {20, 0, 10, 0, 30, -4});
    sums(1, {0, 15, 0, 5, -10, 0});
    GlobalVars::LOYALIST_POSITIVE_MULTIPLIER = 1.5;
    GlobalVars::LOYALIST_NEGATIVE_MULTIPLIER = 0.5;
    // A different start for each district: opinions of 0.2, 0.35, 0.5 and 0.65, popularities of 0,
    // 0.1, 0.2 and 0.3. Swapped districts would then show.
    for (int d = 0; d < 4; ++d) {
        Profile::SetDistrictOpinion(d, 0.2 + 0.15 * d);
        Profile::SetDistrictPopularity(d, 0.1 * d);
    }
    Profile::SetPaperTokenCount(80000);
    Profile::SetRebelScore(40);
    assign({0, 1});
    build();
    // Article 1 is laid out first, so the pages in the model's input stand in that order too.
    layOut({1, 0});
    // The shares add up to 0.95. They stay within the run, so the share rule changes none of them
    // and the input can use the plain numbers.
    drag(0, 0.25);
    drag(1, 0.4);
    drag(3, 0.3);

    // Builds the model's input by hand from the same figures the overlay has to gather. This and
    // the expected result must come before tryEndTurn, which overwrites the popularity, opinion
    // and tokens read here.
    game::SalesInput input;
    input.pages = {game::SalesArticle{{0, 15, 0, 5}, -10, 0}, game::SalesArticle{{20, 0, 10, 0}, 30, -4}};
    input.shares = {0.25, 0.4, 0, 0.3};
    for (int d = 0; d < 4; ++d)
        input.districts[static_cast<std::size_t>(d)] = {Profile::GetDistrictPopularity(d),
                                                        Profile::GetDistrictOpinion(d)};
    input.paperTokens = 80000;
    input.rebelScore = 40;
    input.tuning = {GlobalVars::DISTRICT_MULTIPLIER, 1.5, 0.5};
    const auto expected = game::SalesModel::calculateWeekData(input);
    // Kept to check that the week current until now moves to last week's place when the turn ends.
    const auto lastWeek = Profile::GetWeeklyData();

    overlay->tryEndTurn();
    const auto week = Profile::GetWeeklyData();
    ASSERT_TRUE(week);
    EXPECT_EQ(Profile::GetLastWeekData(), lastWeek);
    EXPECT_EQ(week->rebelDelta, expected.week.rebelDelta);
    EXPECT_EQ(week->loyalistDelta, expected.week.loyalistDelta);
    EXPECT_EQ(week->districtsPop, expected.week.districtsPop);
    EXPECT_EQ(week->districtsOp, expected.week.districtsOp);
    EXPECT_DOUBLE_EQ(week->distributedWest, expected.week.distributedWest);
    // The third row was given no share, so nothing may be distributed in the east.
    EXPECT_DOUBLE_EQ(week->distributedEast, 0);
    EXPECT_DOUBLE_EQ(week->soldNorth, expected.week.soldNorth);
    EXPECT_DOUBLE_EQ(week->soldSouth, expected.week.soldSouth);
    // Guards against the comparison above passing with zero on both sides.
    EXPECT_GT(week->soldNorth, 0);
    EXPECT_EQ(Profile::GetPaperTokenCount(), expected.paperTokens);
    for (int i = 0; i < 8; ++i) {
        EXPECT_DOUBLE_EQ(Profile::GetDistrictPopularity(i),
                         expected.districtsData[static_cast<std::size_t>(i)].popularity);
        EXPECT_DOUBLE_EQ(Profile::GetDistrictOpinion(i), expected.districtsData[static_cast<std::size_t>(i)].opinion);
    }

    // The screen fades out, then asks for the coffee break without the loading animation.
    EXPECT_TRUE(take().empty());
    // After one second the fade has begun but nothing has been asked for. After 2.5 seconds in all
    // the screen is covered and the request has been made, so the state does not change in view of
    // the player.
    step(1);
    EXPECT_GT(overlay->fadeSprite()->get_color()->a, 0);
    EXPECT_TRUE(take().empty());
    step(1.5);
    EXPECT_EQ(overlay->fadeSprite()->get_color()->a, 1);
    const Log entered = take();
    ASSERT_EQ(entered.size(), 1u);
    // The payload is logged as text. Looking for single fields keeps the check free of their order
    // and of other fields.
    EXPECT_NE(entered[0].find("\"to_load\":\"CoffeeState\""), std::string::npos) << entered[0];
    EXPECT_NE(entered[0].find("\"show_load\":false"), std::string::npos);
    EXPECT_NE(entered[0].find("\"new_game\":false"), std::string::npos);
}

TEST_F(DistributionOverlayTest, TheOrientationSheetShowsTheLayoutsMixAndTheHoveredDistrictsInterest) {
    // The largest sum fills its bar and the others are measured against it: 20 of 20 gives 1.0 and
    // 10 of 20 gives 0.5. The crime sum is found at bar 3, so the bars do not follow the order of
    // the sums.
    sums(0, {20, 10, 0, 0, 0, 0});
    assign({0});
    build();
    layOut({0});
    // Gives the bars time to reach their new fill before they are read.
    step(2);
    const auto& bars = overlay->paperOrientation()->orientationBars();
    EXPECT_DOUBLE_EQ(bars[0]->get_fillPercentage(), 1.0);
    EXPECT_DOUBLE_EQ(bars[3]->get_fillPercentage(), 0.5);

    // One character for each bar in order: x where its red has been lowered, a dot where it is at
    // full. The string ".xx." thus means that the two middle bars are darkened.
    auto dark = [&] {
        std::string out;
        for (const auto& bar : bars) out += bar->get_color()->r < 1 ? "x" : ".";
        return out;
    };
    overlay->showDistribution();
    step(1);
    const auto& rows = overlay->districts();
    auto over = [&](int d) {
        const auto& row = rows[static_cast<std::size_t>(d)];
        // Four pixels in from the row's own position, which lies over its sprite. The event goes
        // straight to the overlay and the screen's cursor does not move.
        const auto p = std::make_shared<prism::Vector>(row->get_pos()->x + 4, row->get_pos()->y + 4);
        overlay->onmousemove(Dynamic::map({{"pos", Dynamic(p)}}));
    };
    over(0);
    EXPECT_EQ(dark(), ".xx.");
    over(3);
    EXPECT_EQ(dark(), "x..x");
    EXPECT_EQ(overlay->lastEnteredDistrict(), 3);
    // A point over no district: the bars go back to full colour and the remembered district
    // becomes -1.
    overlay->onmousemove(Dynamic::map({{"pos", Dynamic(std::make_shared<prism::Vector>(5, 5))}}));
    EXPECT_EQ(dark(), "....");
    EXPECT_EQ(overlay->lastEnteredDistrict(), -1);
}

// Pointing at a district's area of the map tells of it as its row's icon does:
// its sheet, and the bars of what it reads; off the map's districts, or with
// the map out of view in the layout, the sheet goes.
TEST_F(DistributionOverlayTest, PointingAtADistrictOnTheMapShowsItsSheet) {
    assign({0});
    build();
    // The map only answers while the districts' view is shown, and the slide has to end before its
    // position is read.
    overlay->showDistribution();
    step(1);
    auto& info = *overlay->districtInfo();
    const auto& bars = overlay->paperOrientation()->orientationBars();
    const auto dark = [&] {
        std::string out;
        for (const auto& bar : bars) out += bar->get_color()->r < 1 ? "x" : ".";
        return out;
    };
    // A point inside each district's area, in the map picture's pixels.
    const auto onMap = [&](double x, double y) {
        // Elements 12 and 13 of the world matrix hold the position, 0 and 5 the scale. A picture
        // point (75, 25) therefore lands at m[12] + m[0] * 75 and m[13] + m[5] * 25. Reading the
        // matrix at each call keeps this right after the map has moved.
        const auto& m = overlay->districtsMap()->get_transform()->get_world()->get_matrix()->elements;
        overlay->onmousemove(
            Dynamic::map({{"pos", Dynamic(std::make_shared<prism::Vector>(m[12] + m[0] * x, m[13] + m[5] * y))}}));
    };
    struct Case {
        double x, y;
        int district;
        const char* reads;
    };
    // The cases run one after another without leaving the map, so each also checks that the sheet
    // and bars of the district before have given way.
    for (const Case& c :
         {Case{75, 25, 0, ".xx."}, Case{30, 70, 1, "..xx"}, Case{100, 68, 2, "xx.."}, Case{75, 97, 3, "x..x"}}) {
        SCOPED_TRACE(game::DISTRICTS[static_cast<std::size_t>(c.district)].name);
        onMap(c.x, c.y);
        EXPECT_TRUE(info.get_visible());
        EXPECT_EQ(info.showCount(), 1) << "the sheet of the district left is gone";
        EXPECT_EQ(info.nameText()->get_text(), game::DISTRICTS[static_cast<std::size_t>(c.district)].name);
        EXPECT_EQ(dark(), c.reads);
    }
    onMap(-20, 50);  // beside the map
    EXPECT_FALSE(info.get_visible());
    // The count must drop to 0 as well: a sheet still counted as shown would upset the next
    // district's turn.
    EXPECT_EQ(info.showCount(), 0);

    // A knob's drag hands on the pointer in its slider's own units, which may
    // fall on the map's picture: they say nothing of the map.
    const auto& knob = overlay->districts()[1]->get_slider()->knob();
    // Starts the drag through the knob's own handler. The ASSERT matters, since without a running
    // drag the next check would fail for another reason.
    knob->get_onDown()(*knob);
    ASSERT_TRUE(overlay->districts()[1]->get_slider()->isDragging());
    // The same point that showed the second district's sheet above. Only the drag makes the
    // difference.
    onMap(30, 70);
    EXPECT_FALSE(info.get_visible()) << "no sheet while a knob is dragged";
    // Ends the drag. If it went on, the next point on the map would stay without a sheet.
    overlay->districts()[1]->get_slider()->onmouseup(zoro::EngineMouseEvent());

    onMap(100, 68);
    EXPECT_TRUE(info.get_visible());
    overlay->showLayout();
    EXPECT_FALSE(info.get_visible()) << "the layout takes the map away";
    step(2);
    // The point is worked out from where the map waits now, so it still falls on the picture. The
    // sheet must stay away because of the view, not because the point misses.
    onMap(100, 68);
    EXPECT_FALSE(info.get_visible()) << "the map waits above the window";
}

// The overlay built from the desk atlas the build makes, so that the art's
// sizes take part in the layout as they do in play.
struct DistributionOverlayAtWindowSizes : DistributionOverlayTest {
    // Takes the names from overlayFrames() and replaces each size with the one in the built atlas.
    // A name the atlas lacks keeps its listed size. A missing atlas makes value() throw, so the
    // test fails instead of measuring other sizes.
    std::vector<overlaytest::FrameSize> deskFrames() const override {
        const auto built = zoro::importers::texturepacker::TexturePackerJSON::parse(
            base::json::parse(builtassets::item("assets/textures/packs/desk.json").value()));
        std::vector<overlaytest::FrameSize> frames = overlaytest::overlayFrames();
        for (auto& f : frames)
            if (const auto real = built->frame(f.name))
                f = {f.name, base::to_int(real->size.x), base::to_int(real->size.y)};
        return frames;
    }
    // To be called before build(), which lays everything out for the size set here.
    void sized(int w, int h) {
        shell.engine.core->screen->internal_resized(w, h);
        game::utility::Resolution::initialize(std::make_shared<prism::Vector>(480, 270),
                                              std::make_shared<prism::Vector>(w, h));
    }
};

// A sprite's rectangle in window pixels; for a button, the part of it inside
// the window, the rest of the tab being meant to stay out of sight.
struct Box {
    std::string name;
    double left, top, right, bottom;
};
// Turns the sprite's top left and bottom right corners into window pixels through its world
// matrix. It holds for sprites that hang from their top left corner and are neither turned nor
// mirrored; a negative scale would put left beyond right.
Box box(const std::string& name, zoro::Sprite& s) {
    const auto& m = s.get_transform()->get_world()->get_matrix()->elements;
    return {name, m[12], m[13], m[12] + m[0] * s.get_size()->x, m[13] + m[5] * s.get_size()->y};
}
// A box wholly outside comes out empty or reversed instead of being dropped. In a window 960 wide,
// one from 1000 to 1100 ends with left 1000 and right 960, which the callers recognise by left >=
// right.
Box inWindow(Box b, int w, int h) {
    b.left = std::max(b.left, 0.0);
    b.top = std::max(b.top, 0.0);
    b.right = std::min(b.right, static_cast<double>(w));
    b.bottom = std::min(b.bottom, static_cast<double>(h));
    return b;
}
// The comparisons are strict, so boxes that only share an edge do not overlap.
bool overlap(const Box& a, const Box& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TEST_F(DistributionOverlayAtWindowSizes, TheButtonsLieClearOfTheSheetsRowsAndTrayAtEverySizeOffered) {
    assign({0, 1, 2, 3});
    std::vector<std::pair<int, int>> sizes = {{960, 640}, {1280, 800}};  // configured, and full screen here
    // Read from the menu's own list, so a size added there is covered here without a change to the
    // test.
    for (const auto& r : game::screenstates::MenuState::resolutions()) sizes.emplace_back(r.width, r.height);
    for (const auto& size : sizes) {
        const int w = size.first, h = size.second;
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        sized(w, h);
        build();
        step(1);
        // A lambda and not a list made once, since the buttons stand elsewhere in the two views.
        const auto buttons = [&] {
            return std::vector<Box>{inWindow(box("send_to_stores", *overlay->sendToStoresButton()), w, h),
                                    inWindow(box("layout_button", *overlay->layoutButton()), w, h)};
        };
        const auto expectClear = [&](const std::vector<Box>& others, const char* view) {
            for (const Box& b : buttons()) {
                if (b.left >= b.right || b.top >= b.bottom) continue;  // parked out of the window
                for (const Box& o : others) EXPECT_FALSE(overlap(b, o)) << view << ": " << b.name << " over " << o.name;
            }
        };
        // Opened because the tray reaches furthest in this state; if the buttons clear it now,
        // they clear the closed one too.
        overlay->articleTray()->open();
        step(1);
        expectClear({box("orientation sheet", *overlay->paperOrientation()), box("open tray", *overlay->articleTray())},
                    "layout view");

        overlay->showDistribution();
        step(1);
        std::vector<Box> sheets = {box("orientation sheet", *overlay->paperOrientation()),
                                   box("map", *overlay->districtsMap())};
        // The row and its container are separate sprites with their own rectangles, so a button
        // could lie over one and miss the other.
        for (const auto& row : overlay->districts()) {
            sheets.push_back(box(row->get_name(), *row));
            sheets.push_back(box(row->container()->get_name(), *row->container()));
        }
        expectClear(sheets, "districts' view");
        const auto shown = buttons();
        // Both buttons can be in the window in this view, so they are compared with each other as
        // well.
        EXPECT_FALSE(overlap(shown[0], shown[1]));
        // TO THE STORES stands whole in the window, not half under its edge.
        const Box stores = box("send_to_stores", *overlay->sendToStoresButton());
        // Uses the whole box, not the one cut to the window: after the cut the bottom could not
        // lie below the edge and the check would pass whatever the place.
        EXPECT_GE(stores.top, 0);
        EXPECT_LE(stores.bottom, h);
    }
}

TEST_F(DistributionOverlayAtWindowSizes, TheDistrictSheetHoldsEachDistrictsTextsWithinItsEdges) {
    // The sheet's texts measured in the fonts the build makes.
    for (const std::string name : {"kestlundheadline", "pagenumber"}) {
        const std::string id = "assets/fonts/" + name + ".fnt";
        // The fonts go into the resource cache under their ids before the build, so that the
        // overlay finds these when it makes its texts. With other letter widths the bounds below
        // would say nothing about the real sheet.
        zoro::Zoro::resources->cache[id] = zoro::resource::Resource::make<prism::BitmapFont>(
            Dynamic::map({{"id", id},
                          {"font_data", builtassets::item(id).value()},
                          {"pages", Dynamic::array({Dynamic(prism_test::page_texture(name + ".png"))})}}));
    }
    assign({0});
    build();
    auto& info = *overlay->districtInfo();
    // The sprite's size before scaling, the same units as the text bounds. One check therefore
    // serves for all window sizes.
    const double w = info.get_size()->x, h = info.get_size()->y;
    for (int d = 0; d < 4; ++d) {
        // Each district brings texts of another length, so the bounds have to be read again after
        // every show().
        info.show(d);
        for (const auto* t : {&info.nameText(), &info.populationText(), &info.mainIndustriesText(),
                              &info.articlePreferencesText(), &info.backgroundText()}) {
            // In the sheet's own units, which the texts hang from.
            const auto& b = *(*t)->get_text_bounds();
            SCOPED_TRACE("district " + std::to_string(d) + ", " + (*t)->get_text().substr(0, 20));
            EXPECT_GE(b.x, 0);
            EXPECT_GE(b.y, 0);
            EXPECT_LE(b.x + b.w, w);
            EXPECT_LE(b.y + b.h, h);
        }
    }
}

// The week-0 hint on turning the page: its mirrored pointer hangs at the
// hint's right end and bobs seven units towards the words and back. At the
// far end of its bob it reached the last letter of "page".
TEST_F(DistributionOverlayAtWindowSizes, TheTurnPageHintsPointerBobsClearOfItsWords) {
    const Dynamic frames =
        base::json::parse(builtassets::item("assets/textures/packs/desk.json").value()).get("frames");
    Dynamic words;
    // The list of words is kept with the frame itself: one rectangle and its text for each word,
    // in the picture's own units.
    for (std::size_t i = 0; i < frames.size(); ++i)
        if (frames.at(i).get_string("filename", "") == "tutorials/tutorial_layout_turn_page.png")
            words = frames.at(i).get("words");
    // With no words the inner loop below would not run and the test would pass without checking
    // anything.
    ASSERT_TRUE(words.is_array() && words.size() > 0) << "the hint's words are listed";
    // A rectangle of the sprite's own units in window pixels, mirrored or not.
    const auto inWindowPixels = [](zoro::Sprite& s, double x, double y, double w, double h) {
        const auto& m = s.get_transform()->get_world()->get_matrix()->elements;
        // A mirrored sprite has a negative m[0], which puts x1 left of x0; min and max restore the
        // order. For instance, a width of 12 at scale -2 from 500 runs to 476, so the box is 476
        // to 500.
        const double x0 = m[12] + m[0] * x, x1 = m[12] + m[0] * (x + w);
        const double y0 = m[13] + m[5] * y, y1 = m[13] + m[5] * (y + h);
        return Box{"", std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    };
    assign({0});
    std::vector<std::pair<int, int>> sizes = {{960, 640}, {1280, 800}, {1024, 768}};
    for (const auto& r : game::screenstates::MenuState::resolutions()) sizes.emplace_back(r.width, r.height);
    for (const auto& [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        sized(w, h);
        build();
        auto& hint = *overlay->m_tutorialTurnPage;
        auto& pointer = *overlay->m_tutorialTurnPagePointer;
        // Measured before the first step, while the pointer has not yet moved. The words lie to
        // its left, so a smaller left edge means closer to them.
        const double rest = inWindowPixels(pointer, 0, 0, 12, 12).left;
        double nearest = rest;
        // A hundred steps of 0.02 make two seconds. Small steps catch the pointer near the far end
        // of its bob, which one long step could jump over.
        for (int i = 0; i < 100; ++i) {
            step(0.02);
            const Box p = inWindowPixels(pointer, 0, 0, pointer.get_size()->x, pointer.get_size()->y);
            nearest = std::min(nearest, p.left);
            for (std::size_t k = 0; k < words.size(); ++k) {
                const Dynamic& word = words.at(k);
                const Box b = inWindowPixels(hint, word.get_float("x", 0), word.get_float("y", 0),
                                             word.get_float("w", 0), word.get_float("h", 0));
                // An ASSERT, so the first collision ends the test and its message gives both
                // extents and the word.
                ASSERT_FALSE(overlap(p, b)) << "the pointer at " << p.left << ".." << p.right << " over \""
                                            << word.get_string("text", "") << "\" at " << b.left << ".." << b.right;
            }
        }
        // Shows that the pointer did move. Had it stood still, clear words at each step would
        // prove nothing about the bob.
        EXPECT_LT(nearest, rest) << "the pointer bobbed towards the words";
        overlay.reset();
    }
}

// TO THE STORES rises on hover from where it stands whole on the bottom edge:
// a pointer anywhere on it, its lower half too, keeps it risen however many
// frames pass, and a press there says why nothing went out, in both views
// and after the window changed size.
TEST_F(DistributionOverlayTest, TheStoresButtonRisesUnderThePointerAndTakesAPressAnywhereOnIt) {
    assign({0});
    // Every button a target of the router, as the program makes them.
    struct RouterButtons {
        // Holds the hook as it was. Members are initialised before the constructor's body runs, so
        // the copy is taken before the hook is replaced.
        std::function<void(ui::SpriteButton&)> before = ui::SpriteButton::attach_router_components;
        RouterButtons() {
            ui::SpriteButton::attach_router_components = [](ui::SpriteButton& b) {
                b.add(std::make_shared<game::components::MouseEvents>());
            };
        }
        // Puts the hook back when the test ends, also when an ASSERT leaves it early. The hook is
        // shared by all buttons and would otherwise carry over into later tests.
        ~RouterButtons() { ui::SpriteButton::attach_router_components = before; }
    } routed;
    // Moves the cursor and lets the router look at it with no time passing, so that animations
    // advance only through step().
    const auto pointer = [this](double x, double y) {
        moveTo(x, y);
        game::MouseEventHandler::OnUpdate(0);
    };
    const auto left = [](double x, double y) {
        zoro::EngineMouseEvent e;
        e.button = 1;
        e.pos = std::make_shared<prism::Vector>(x, y);
        return e;
    };
    struct Case {
        int w, h;
        bool onTheMap;
        bool resized;  // built at 960 x 540, then sized to w x h
        const char* notice;
    };
    // One case for each view and one with a changed size. The notice tells them apart: it depends
    // on the view the press came from.
    for (const Case& c :
         {Case{960, 540, false, false, "no_map_prompt"}, Case{960, 540, true, false, "no_distribution_prompt"},
          Case{1440, 810, true, true, "no_distribution_prompt"}}) {
        // The lowest point matters most: once the button has risen, a pointer at 0.95 of its
        // resting height is nearest to being left behind below it.
        for (const double share : {0.05, 0.5, 0.75, 0.95}) {  // from the button's top down to its lower edge
            SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (c.onTheMap ? " districts" : " layout") +
                         (c.resized ? " resized" : "") + " at " + std::to_string(share));
            // Every round starts at 960 x 540 with the pointer far outside, before the build. A
            // pointer left from the round before could lie on the new button and raise it before
            // its resting place is measured.
            game::utility::Resolution::initialize(std::make_shared<prism::Vector>(480, 270),
                                                  std::make_shared<prism::Vector>(960, 540));
            shell.engine.core->screen->internal_resized(960, 540);
            pointer(-1000, -1000);
            build();
            if (c.resized) {
                shell.engine.core->screen->internal_resized(c.w, c.h);
                game::utility::Resolution::initialize(std::make_shared<prism::Vector>(480, 270),
                                                      std::make_shared<prism::Vector>(c.w, c.h));
                overlay->onWindowSized(c.w, c.h);
            }
            if (c.onTheMap) overlay->showDistribution();
            step(3);
            auto& button = *overlay->sendToStoresButton();
            // The resting box fixes both the point to press and the height to compare with, so it
            // has to be taken before the pointer arrives.
            const Box rest = box("send_to_stores", button);
            ASSERT_LE(rest.bottom, c.h);
            const double x = (rest.left + rest.right) / 2, y = rest.top + (rest.bottom - rest.top) * share;
            pointer(x, y);
            // The pointer keeps to the same window point while the button moves. If the button
            // lost it on rising, it would sink, catch it again and go up and down; six rounds give
            // that time to show.
            for (int frame = 0; frame < 6; ++frame) {
                step(1);
                pointer(x, y);
            }
            EXPECT_LT(box("send_to_stores", button).top, rest.top) << "risen under the pointer";
            // Press and release at that same point, through the router. Nothing has been shared,
            // so the notice becoming visible shows that the press reached the button.
            game::MouseEventHandler::OnMouseDown(left(x, y));
            game::MouseEventHandler::OnMouseUp(left(x, y));
            step(1);
            EXPECT_TRUE(std::static_pointer_cast<zoro::Sprite>(scene->get(c.notice))->get_visible()) << c.notice;
            overlay.reset();
        }
    }
}

}  // namespace
