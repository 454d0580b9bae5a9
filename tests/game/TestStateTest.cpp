// The developer's test screen: what its entry sets up for the opinion window.

#include <gtest/gtest.h>

#include "ArticleTables.h"
#include "DistributionSupport.h"
#include "ScreenSupport.h"
#include "game/ArticleManager.h"
#include "game/JournalistManager.h"
#include "game/components/opinion/OpinionWindow.h"
#include "game/personality/Journalist.h"
#include "game/screenstates/TestState.h"
#include "kiln/input/Keys.h"
#include "prism/BitmapFont.h"
#include "prism/Texture.h"
#include "ui/FillBar.h"
#include "zoro/Text.h"

using namespace screentest;
using game::screenstates::TestState;

namespace {

struct TestScreen : ScreenFixture {
    void SetUp() override {
        ScreenFixture::SetUp();
        using articletables::Col;
        std::string articles;
        // Each title row is followed by its one content row. Five articles for four journalists
        // leave every journalist's index with an article behind it.
        for (const char* title : {"a", "b", "c", "d", "e"})
            articles += articletables::row({{Col::A, "Title"}, {Col::B, title}}) +
                        articletables::row({{Col::A, "content"}, {Col::C, "30"}, {Col::S, "5"}, {Col::D, "7"}});
        tables[ArticleManager::TABLE] = articletables::withHeader(articles);
        tables[JournalistManager::TABLE] = "Name;A;S;P\nEdda;1;0;x\nOlric;2;0;y\nRuud;3;0;z\nMaren;4;0;w\n";
        // The article data is static and outlives a test. It is dropped here once the table is in
        // place, so that it is read from this table, and again in TearDown so that the next test
        // does not see it.
        ArticleManager::Reset();
        addAtlas("desk", {{"paper", 10, 10}});
        // What the opinion window is built from.
        addAtlas("print", {{"opinion", 300, 280}});
        for (const char* bar : {"bar_large_normal", "bar_large_gained", "bar_large_lost", "bar_large_bracket"})
            addAtlas(bar, {{"start", 2, 6}, {"mid", 4, 6}, {"end", 2, 6}});
        // The font is registered by hand under the path the window asks for, with its description
        // and a blank page texture, since no loader runs in this test.
        zoro::Zoro::resources->add(zoro::resource::Resource::make<prism::BitmapFont>(
            Dynamic::map({{"id", "assets/fonts/pagenumber.fnt"},
                          {"font_data", distributiontest::fixedFont("pagenumber")},
                          {"pages", Dynamic::array({Dynamic(prism_test::page_texture("pagenumber.png", 64, 64))})}})));
        targets({"LoadingState"});
    }
    void TearDown() override {
        ArticleManager::Reset();
        ScreenFixture::TearDown();
    }
};

TEST_F(TestScreen, EntryHandsEachJournalistTheArticleOfItsIndexAndFixesTheWeek) {
    add<game::screenstates::TestState>();
    // What the entry writes to the error stream is captured and thrown away; the capture must be
    // ended before another one can begin.
    testing::internal::CaptureStderr();
    machine->set("TestState");
    testing::internal::GetCapturedStderr();
    for (int i = 0; i < 4; ++i) {
        const auto j = JournalistManager::Get(i);
        EXPECT_EQ(j->get_articleIndex(), i);
        // Both sides must be the very same article object, not an equal copy, so that a change
        // made through the journalist shows in the active list.
        EXPECT_EQ(j->get_article(), ArticleManager::getActiveArticleDataByIndex(i));
    }
    EXPECT_EQ(Profile::GetWeeklyData()->rebelDelta, 100);
    EXPECT_EQ(Profile::GetWeeklyData()->loyalistDelta, 200);
    EXPECT_EQ(game::ParcelManager::findTexturePackerBundle("desk")->texture->filter_min, game::ParcelManager::NEAREST);

    // The opinion window shows the week's changes: the rebel standing gains
    // from nothing to half, the loyalist one from its start to full.
    const auto host = scene->get("opinion_window");
    // The checks on host and window end the test on null, as both are dereferenced right after.
    ASSERT_TRUE(host);
    const auto window = std::dynamic_pointer_cast<game::components::opinion::OpinionWindow>(
        host->get_components().get("OpinionWindow"));
    ASSERT_TRUE(window);
    EXPECT_EQ(window->rebel().text->get_text(), "+100");
    EXPECT_EQ(window->loyalist().text->get_text(), "+200");
    // 120 frames of 0.05 s make 6 seconds, enough for the bars to finish moving; read earlier, the
    // fills would be somewhere on their way.
    for (int i = 0; i < 120; ++i) frame(0.05);
    EXPECT_DOUBLE_EQ(window->rebel().bars.gain->get_fillPercentage(), 0.5);
    EXPECT_DOUBLE_EQ(window->loyalist().bars.gain->get_fillPercentage(), 1.0);
    // The loyalist gain reaches the full width while the main bar stays at its starting fill: the
    // two are separate bars, and the growth shows in the gain bar alone.
    EXPECT_DOUBLE_EQ(window->loyalist().bars.main->get_fillPercentage(), TestState::OPINION_FILL);

    // No key and no click leads anywhere.
    auto& screen = *machine->current_state;
    screen.onkeyup(key(kiln::system::input::Keycodes::f12));
    screen.onmousedown(button(1));
    screen.onmouseup(button(1));
    EXPECT_EQ(machine->current_state->name, "TestState");
    EXPECT_TRUE(take().empty());
}

}  // namespace
