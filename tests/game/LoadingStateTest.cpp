// The loading screen every change of screen passes through: its bundle
// loads, the animation it shows or hides, and its layout.

#include <gtest/gtest.h>

#include "ScreenSupport.h"
#include "game/ParcelManager.h"
#include "game/screenstates/LoadingState.h"
#include "zoro/Component.h"
#include "zoro/Entity.h"
#include "zoro_support/Parcel.h"

using namespace screentest;
using game::Bundle;
using game::screenstates::LoadingState;

namespace {

struct LoadingTest : ScreenFixture {
    std::shared_ptr<LoadingState> loading;

    void SetUp() override {
        ScreenFixture::SetUp();
        addAtlas("loading", {{"loading_bg", 200, 100}, {"non-angled_papers", 48, 40}});
        shell.add_json("assets/documents/a.json", Dynamic::map());
        shell.add_json("assets/documents/b.json", Dynamic::map());
        targets({"MenuState", "SplashState"});
        loading = add<LoadingState>();
    }
    // A bundle of the one shared parcel listing that document.
    std::shared_ptr<Bundle> bundle(const std::string& document) {
        auto b = std::make_shared<Bundle>();
        b->parcel = game::ParcelManager::MENU_BUNDLE->parcel;
        b->resource_list = R"({"json": [{"id": ")" + document + R"("}]})";
        return b;
    }
    void change(const std::string& to, const std::shared_ptr<Bundle>& b, Dynamic extra = Dynamic::map()) {
        extra.set("to_load", to);
        extra.set("bundle", Dynamic(b));
        machine->set("LoadingState", extra);
    }
    bool shown() const {
        bool any = loading->m_background->get_visible();
        for (const auto& p : loading->m_papers) {
            EXPECT_EQ(p->get_visible(), any) << "the papers go with the background";
            EXPECT_EQ(p->get_active(), any);
        }
        return any;
    }
};

TEST_F(LoadingTest, ThePackIsBuiltOnLaterTurnsAndStartsHidden) {
    EXPECT_FALSE(loading->m_isLoaded);
    // Hiding, showing and re-laying out before the pack exists change nothing.
    loading->enableSprites();
    loading->onWindowSized(Dynamic::map());
    EXPECT_FALSE(loading->m_background);
    frame();
    ASSERT_TRUE(loading->m_isLoaded);
    EXPECT_FALSE(shown());
    EXPECT_EQ(loading->m_paperWidth, 48);
    EXPECT_EQ(loading->m_texture->filter_min, game::ParcelManager::NEAREST);
    EXPECT_EQ(loading->m_texture->filter_mag, game::ParcelManager::NEAREST);
    EXPECT_EQ(scene->get_length(), 0) << "the pack's sprites belong to no scene";

    const auto& bg = *loading->m_background;
    EXPECT_EQ(bg.get_name(), "bg");
    EXPECT_EQ(bg.get_pos()->x, 480);
    EXPECT_EQ(bg.get_pos()->y, 270);
    EXPECT_EQ(bg.get_origin()->x, 100);
    EXPECT_EQ(bg.get_origin()->y, 50);
    EXPECT_EQ(bg.get_scale()->x, 2);
    EXPECT_EQ(bg.get_depth(), 998);

    // 960 / (48 x 2) = 10 papers across, and two more for the scroll.
    ASSERT_EQ(loading->m_papers.size(), 12u);
    for (std::size_t i = 0; i < loading->m_papers.size(); ++i) {
        const auto& p = *loading->m_papers[i];
        EXPECT_EQ(p.get_name(), "h_paper_" + std::to_string(i));
        EXPECT_EQ(p.get_pos()->x, 96.0 * static_cast<double>(i));
        EXPECT_EQ(p.get_pos()->y, 459);  // 85 % of 540
        EXPECT_EQ(p.get_origin()->x, 0);
        EXPECT_EQ(p.get_depth(), 999);
    }
}

TEST_F(LoadingTest, AChangeLoadsItsBundleOnceAndEntersTheTargetWithItsRecord) {
    frame();
    const auto menu = bundle("assets/documents/a.json");
    change("MenuState", menu,
           Dynamic::map({{"enter_with", Dynamic::map({{"data", Dynamic::null()}, {"new_game", true}})}}));
    EXPECT_EQ(machine->current_state, loading);
    EXPECT_TRUE(shown()) << "no show_load shows the animation";
    for (int i = 0; i < 60 && log.empty(); ++i) {
        EXPECT_TRUE(shown());
        frame();
    }
    EXPECT_EQ(take(), (Log{R"(MenuState enter {"data":null,"new_game":true})"}));
    EXPECT_TRUE(menu->loaded);
    EXPECT_EQ(machine->current_state->name, "MenuState");
    EXPECT_FALSE(shown()) << "leaving hides the animation";
    EXPECT_FALSE(loading->entered);

    // The same bundle again: the scene is emptied and the target entered at once.
    zoro::Entity::create(Dynamic::map({{"name", "left_over"}}));
    change("MenuState", menu);
    EXPECT_EQ(take(), (Log{"MenuState enter nothing"}));
    EXPECT_EQ(scene->get_length(), 0);
    EXPECT_EQ(machine->current_state->name, "MenuState");
    EXPECT_EQ(machine->active_count(), 1u) << "the loading screen left within its own entry";

    // A later completion of the shared parcel is no change of screen.
    menu->parcel->emit(zoro::ParcelEvent::complete, Dynamic(menu->parcel));
    EXPECT_TRUE(take().empty());
}

TEST_F(LoadingTest, ShowLoadFalseHidesTheAnimationOnly) {
    frame();
    loading->enableSprites();
    const auto splash = bundle("assets/documents/b.json");
    change("SplashState", splash, Dynamic::map({{"show_load", false}}));
    EXPECT_FALSE(shown());
    run(1);
    EXPECT_EQ(take(), (Log{"SplashState enter nothing"}));
    EXPECT_TRUE(splash->loaded);

    // show_load null shows it, as an absent one does.
    change("SplashState", bundle("assets/documents/a.json"), Dynamic::map({{"show_load", Dynamic::null()}}));
    EXPECT_TRUE(shown());
}

TEST_F(LoadingTest, TheFirstChangeComesBeforeThePackAndNothingShows) {
    change("SplashState", bundle("assets/documents/a.json"), Dynamic::map({{"show_load", false}}));
    run(1);
    EXPECT_EQ(take(), (Log{"SplashState enter nothing"}));
    ASSERT_TRUE(loading->m_isLoaded);
    EXPECT_FALSE(shown());
}

TEST_F(LoadingTest, AnUnknownTargetEntersNothingButTheBundleCountsAsLoaded) {
    frame();
    const auto b = bundle("assets/documents/a.json");
    testing::internal::CaptureStderr();
    change("EndState", b);
    run(1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("EndState"), std::string::npos) << err;
    EXPECT_FALSE(machine->current_state);
    EXPECT_TRUE(b->loaded);
    EXPECT_TRUE(take().empty());
}

// An item of the bundle that does not load ends the run with its name,
// instead of leaving the loading screen up for ever.
TEST_F(LoadingTest, AnItemThatDoesNotLoadFailsTheChangeNamingIt) {
    frame();
    const auto b = bundle("assets/documents/missing.json");
    change("MenuState", b);
    std::string error;
    for (int i = 0; i < 120 && error.empty(); ++i) {
        try {
            frame();
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
    }
    EXPECT_EQ(
        error.rfind("LoadingState: the asset assets/documents/missing.json of the MenuState bundle did not load: ", 0),
        0u)
        << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
    EXPECT_TRUE(take().empty()) << "the target is not entered";
    EXPECT_FALSE(b->loaded);
}

// Keeps its entity, as a component whose handler holds it would, until destroyed.
struct Keeper : zoro::Component {
    std::shared_ptr<zoro::Entity> kept;
    void ondestroy() override { kept.reset(); }
};
// A screen whose building fails after it has put entities in the scene.
struct Broken : Target {
    std::vector<std::weak_ptr<zoro::Entity>> built;
    using Target::Target;
    void onenter(const Dynamic&) override {
        for (const char* name : {"desk", "mailbox"}) {
            auto e = zoro::Entity::create(Dynamic::map({{"name", name}}));
            const auto keeper = std::make_shared<Keeper>();
            keeper->kept = e;
            e->add(keeper);
            built.push_back(e);
        }
        throw std::runtime_error("the mailbox's polygon does not read");
    }
};

// A screen that fails while it is being built leaves nothing of it behind:
// what it had put in the scene is destroyed before the error goes on, even
// objects that hold each other (a component keeping its entity) and so would
// outlive the error's end of the run.
TEST_F(LoadingTest, AScreenThatFailsWhileBeingBuiltLeavesNothingOfIt) {
    const auto broken = std::make_shared<Broken>(log, "DeskState");
    machine->add(broken);
    const auto b = bundle("assets/documents/a.json");
    b->loaded = true;
    EXPECT_THROW(change("DeskState", b), std::runtime_error);
    ASSERT_EQ(broken->built.size(), 2u);
    for (const auto& e : broken->built) EXPECT_TRUE(e.expired()) << "a half-built screen's entity outlived the error";
    EXPECT_EQ(scene->get_length(), 0);
}

TEST_F(LoadingTest, ThePapersScrollOneWidthEveryPointEightSecondsWhateverTheTweenScale) {
    GlobalVars::TWEEN_SCALE = 0.25;
    frame();
    const auto& first = loading->m_papers[0];
    run(0.4);
    EXPECT_NEAR(first->get_pos()->x, -48, 3);
    run(0.4);
    run(0.4);
    // A repeat puts the paper back: it stays within one width of its place.
    EXPECT_NEAR(first->get_pos()->x, -48, 3);
    EXPECT_NEAR(loading->m_papers[3]->get_pos()->x, 3 * 96 - 48, 3);
}

TEST_F(LoadingTest, AResizeRebuildsThePapersHiddenForTheNewWindow) {
    frame();
    const auto old_first = loading->m_papers[0];
    resize(1440, 810);
    loading->onWindowSized(Dynamic::map());
    // 1440 / (48 x 3) = 10, and two more.
    ASSERT_EQ(loading->m_papers.size(), 12u);
    EXPECT_NE(loading->m_papers[0], old_first);
    EXPECT_TRUE(old_first->destroyed);
    EXPECT_EQ(loading->m_papers[1]->get_pos()->x, 144);
    EXPECT_EQ(loading->m_papers[1]->get_pos()->y, 688);  // 85 % of 810, truncated
    EXPECT_EQ(loading->m_background->get_scale()->x, 3);
    EXPECT_EQ(loading->m_background->get_pos()->x, 720);
    EXPECT_FALSE(shown());
    // The next change with the animation shows them at the new size.
    change("MenuState", bundle("assets/documents/a.json"));
    EXPECT_TRUE(shown());
}

}  // namespace
