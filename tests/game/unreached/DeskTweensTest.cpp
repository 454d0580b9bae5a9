// The hover slide, the tween map and the show-and-hide sound player.

#include <gtest/gtest.h>

#include <stdexcept>

#include "../DeskObjectsSupport.h"
#include "game/unreached/ObjectTween.h"
#include "game/unreached/ShowHideAudioPlayer.h"
#include "game/unreached/TweenMap.h"

namespace {

using desktest::Dynamic;
using game::components::ObjectTween;
using game::components::ShowHideAudioPlayer;
using game::components::TweenMap;

// A sprite at (200, 100) with a hover slide to (184, 84). The slide lasts about half a second: the
// tests find it still running after 0.45 and over after 0.55.
struct DeskTweens : desktest::DeskObjectsFixture {
    std::shared_ptr<zoro::Sprite> print;
    std::shared_ptr<ObjectTween> hover;

    // The distribution screen's use: hover 16 pixels left and up of the origin.
    void makeHover(bool setHover = true) {
        print = sprite("print", 200, 100);
        // The origin is taken here, when the component is added, so the sprite must already be in
        // its place.
        hover = std::static_pointer_cast<ObjectTween>(print->add(std::make_shared<ObjectTween>()));
        if (setHover) hover->set_hoverTween(std::make_shared<prism::Vector>(184, 84));
        scene->init();
    }
    void enter() { game::components::fireOn(print, "mouse.on_enter"); }
    void exit() { game::components::fireOn(print, "mouse.on_exit"); }
    double x() const { return print->get_pos()->x; }
    double y() const { return print->get_pos()->y; }
};

TEST_F(DeskTweens, HoverSlidesToTheHoverPositionAndBackToTheOrigin) {
    makeHover();
    // Compared again at the end: a trip there and back must not replace the origin.
    const auto origin = hover->get_originTween();
    enter();
    run(0.25);
    EXPECT_LT(x(), 200);
    EXPECT_GT(x(), 184);
    run(0.3);
    EXPECT_DOUBLE_EQ(x(), 184);
    EXPECT_DOUBLE_EQ(y(), 84);
    // The tween is let go once it has finished, so a null pointer means that no slide is running.
    EXPECT_EQ(hover->tween(), nullptr);

    exit();
    run(0.6);
    EXPECT_DOUBLE_EQ(x(), 200);
    EXPECT_DOUBLE_EQ(y(), 100);
    EXPECT_EQ(hover->tween(), nullptr);
    EXPECT_EQ(hover->get_originTween(), origin);
}

// The way back starts from wherever the object is and is not shortened to match: after 0.1 of the
// way out, 0.45 is still not enough to get home.
TEST_F(DeskTweens, AnExitMidSlideTurnsBackAndTakesTheFullTimeAgain) {
    makeHover();
    enter();
    run(0.1);
    const double turned = x();
    ASSERT_LT(turned, 200);
    exit();
    EXPECT_DOUBLE_EQ(x(), turned);  // stopped where it was, not finished
    run(0.45);
    EXPECT_LT(x(), 200);
    EXPECT_NE(hover->tween(), nullptr);
    run(0.1);
    EXPECT_DOUBLE_EQ(x(), 200);
    EXPECT_EQ(hover->tween(), nullptr);

    // An enter during the slide back replaces it: the object ends on the hover spot.
    exit();
    run(0.1);
    enter();
    run(0.6);
    EXPECT_DOUBLE_EQ(x(), 184);
    EXPECT_EQ(hover->tween(), nullptr);
}

// With no hover position the target is (0, 0). The origin is a copy of the place at the time of
// adding and not the live position, so the way back ends at (200, 100) although the slide began at
// (300, 300).
TEST_F(DeskTweens, AnUnsetHoverPositionIsTheTopLeftCornerAndTheOriginStaysWhereItWasAdded) {
    makeHover(false);
    print->get_pos()->set_xy(300, 300);  // moved after adding: the way back still goes to the old place
    enter();
    run(0.6);
    EXPECT_DOUBLE_EQ(x(), 0);
    EXPECT_DOUBLE_EQ(y(), 0);
    exit();
    run(0.6);
    EXPECT_DOUBLE_EQ(x(), 200);
    EXPECT_DOUBLE_EQ(y(), 100);
}

TEST_F(DeskTweens, DestroyingTheEntityMidSlideStopsItWhereItIs) {
    makeHover();
    // Kept apart from the sprite, so that the position can still be read after the sprite is
    // destroyed.
    const auto pos = print->get_pos();
    enter();
    run(0.1);
    const double reached = pos->x;
    print->destroy();
    // Long enough for the whole slide, so a tween that outlived its entity would have moved x on
    // to 184.
    run(0.6);
    EXPECT_DOUBLE_EQ(pos->x, reached);
}

// These slides are shorter, about 0.2: unfinished after 0.1 and complete after 0.21. The scene
// needs no init here.
TEST_F(DeskTweens, TweenMapSlidesToAStoredPositionWhichStaysLive) {
    auto box = sprite("box", 0, 0);
    auto map = std::static_pointer_cast<TweenMap>(box->add(std::make_shared<TweenMap>()));
    const auto spot = std::make_shared<prism::Vector>(10, 20);
    map->set("spot", spot);
    map->fire("spot");
    run(0.1);
    EXPECT_LT(box->get_pos()->x, 10);
    run(0.11);
    EXPECT_DOUBLE_EQ(box->get_pos()->x, 10);
    EXPECT_DOUBLE_EQ(box->get_pos()->y, 20);

    // The map keeps the vector itself, and a second fire replaces a running slide.
    spot->set_xy(50, 60);
    map->set("home", std::make_shared<prism::Vector>(0, 0));
    map->fire("home");
    // Stops partway to "home". The final run lasts past the point where that slide would have
    // ended, so a leftover one would have had time to interfere with reaching (50, 60).
    run(0.05);
    map->fire("spot");
    run(0.21);
    EXPECT_DOUBLE_EQ(box->get_pos()->x, 50);
    EXPECT_DOUBLE_EQ(box->get_pos()->y, 60);
}

// The error names the missing entry, and no slide is started: x is still 5 after a run longer than
// a slide takes.
TEST_F(DeskTweens, TweenMapRejectsANameNeverSet) {
    auto box = sprite("box", 5, 5);
    auto map = std::static_pointer_cast<TweenMap>(box->add(std::make_shared<TweenMap>()));
    try {
        map->fire("away");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "TweenMap:: Tried to activate tween away. Tween does not exist");
    }
    run(0.3);
    EXPECT_DOUBLE_EQ(box->get_pos()->x, 5);
}

// Two players share one entity, each with a sound for only one of the events. Three events give
// exactly three sounds, so the side given as nullopt plays nothing, and a sound can play again on
// a later event.
TEST_F(DeskTweens, ShowHideAudioPlayerPlaysTheSoundOfEachEventThatHasOne) {
    auto book = sprite("book");
    book->add(std::make_shared<ShowHideAudioPlayer>("open_handbook", std::nullopt));
    book->add(std::make_shared<ShowHideAudioPlayer>(std::nullopt, "close_handbook"));
    scene->init();
    game::components::fireOn(book, "show");
    game::components::fireOn(book, "hide");
    game::components::fireOn(book, "show");
    EXPECT_EQ(takeSounds(), (std::vector<std::string>{"open_handbook", "close_handbook", "open_handbook"}));
}

}  // namespace
