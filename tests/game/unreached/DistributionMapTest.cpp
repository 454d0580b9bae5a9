// The city map, its four district amounts and the papers in stock: the
// entries move papers between a district and the stock, and the map shows and
// hides everything on it.

#include <gtest/gtest.h>

#include "TokenSupport.h"
#include "game/unreached/PapersInStock.h"
#include "game/unreached/DistributionAmount.h"
#include "game/unreached/Map.h"
#include "prism/Rectangle.h"
#include "prism/Transform.h"
#include "ui/NumField.h"
#include "zoro/Events.h"
#include "zoro/Text.h"

using namespace tokentest;
using game::components::distribution::PapersInStock;
using game::components::map::DistributionAmount;
using game::components::map::Map;

namespace {

// Each test builds the stock, the map or both as components on named entities, changes a count or
// fires an event, then reads the labels, fields and token stacks that result. Building the map
// also creates the four district entities, which later code finds by these names, so the map must
// come before any district lookup. Two ways of changing a district are kept apart: keys typed into
// its field draw on the stock, while setting its unit count directly does not. Hiding and showing
// go through events on the owning entity.
const char* const AREAS[] = {"district_amount_north", "district_amount_west", "district_amount_east",
                             "district_amount_south"};

struct DistributionMapTest : TokenFixture {
    std::shared_ptr<PapersInStock> makeStock() {
        return std::static_pointer_cast<PapersInStock>(
            entity("district_amount_distribution")->add(std::make_shared<PapersInStock>(10)));
    }
    // The cast is unchecked, which holds because the component just added is a Map. Its entity
    // stays in the scene as "map_entity", where tests fetch it to fire events.
    std::shared_ptr<Map> makeMap() {
        return std::static_pointer_cast<Map>(entity("map_entity", 20, 135)->add(std::make_shared<Map>()));
    }
    // Call this only after makeMap, since a missing entity would be dereferenced here. A missing
    // component comes back as null, which the building test asserts on.
    std::shared_ptr<DistributionAmount> amountOf(const std::string& area) {
        return std::static_pointer_cast<DistributionAmount>(scene->get(area)->get("DistributionAmount"));
    }
};

TEST_F(DistributionMapTest, TheStockShowsItsCountAsANumberAndAsTokens) {
    const auto stock = makeStock();
    EXPECT_EQ(stock->label()->get_text(), "0");
    EXPECT_EQ(stock->GetTokenCount(), 0);
    ASSERT_EQ(scene->get("district_amount_distribution_stack"), stock->tokenStack()->get_entity());

    // 395000 splits from the largest token down: 3 x 100000, 9 x 10000 and 5 x 1000.
    stock->SetTokenCount(395000);
    EXPECT_EQ(stock->label()->get_text(), "395000");
    EXPECT_EQ(stock->tokenStack()->hundredThousandTokens().size(), 3u);
    EXPECT_EQ(stock->tokenStack()->tenThousandTokens().size(), 9u);
    EXPECT_EQ(stock->tokenStack()->thousandTokens().size(), 5u);

    // A negative count is kept and printed as it is, but no tokens can stand for it, so the stack
    // totals 0.
    stock->SetTokenCount(-2000);
    EXPECT_EQ(stock->label()->get_text(), "-2000");
    EXPECT_EQ(tokenTotal(*stock->tokenStack()), 0);
    EXPECT_EQ(stock->GetTokenCount(), -2000);
}

TEST_F(DistributionMapTest, AHiddenStockKeepsItsNumberHiddenButShowsNewTokens) {
    const auto stock = makeStock();
    stock->SetTokenCount(2000);
    scene->get("district_amount_distribution")->events->fire("hide");
    EXPECT_FALSE(stock->label()->get_visible());
    EXPECT_FALSE(stock->label()->get_active());
    EXPECT_FALSE(stock->tokenStack()->thousandTokens().front()->get_visible());

    // A new count updates the hidden label's text without revealing it, whereas the tokens laid
    // out for that count come up visible even before "show" is fired.
    stock->SetTokenCount(1000);
    EXPECT_EQ(stock->label()->get_text(), "1000");
    EXPECT_FALSE(stock->label()->get_visible());
    EXPECT_TRUE(stock->tokenStack()->thousandTokens().front()->get_visible());

    scene->get("district_amount_distribution")->events->fire("show");
    EXPECT_TRUE(stock->label()->get_visible());
    EXPECT_TRUE(stock->label()->get_active());
    stock->SetTokenCount(0);
}

TEST_F(DistributionMapTest, TheMapBuildsItsPictureAndFourDistrictAreas) {
    const auto map = makeMap();
    // Order matters: the picture is child 0 and the districts follow in the order of AREAS, which
    // the indexing below relies on.
    const std::vector<std::string> names = {"map", AREAS[0], AREAS[1], AREAS[2], AREAS[3]};
    ASSERT_EQ(map->children().size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(map->children()[i]->get_name(), names[i]);
        EXPECT_EQ(scene->get(names[i]), map->children()[i]) << "in the default scene under its exact name";
    }
    const auto& picture = map->children()[0];
    EXPECT_EQ(picture->get_origin()->y, 100) << "half the map's height";
    EXPECT_EQ(picture->get_depth(), 53);
    EXPECT_EQ(picture->get_transform()->get_parent(), scene->get("map_entity")->get_transform());

    // These positions are relative to the picture, because each area's transform is parented to it
    // and not to the map's entity.
    const double centres[][2] = {{80, 70}, {150, 110}, {232, 157}, {90, 177}};
    const char* captions[] = {"NORTHERN\nSUBURBS", "WESTERN\nDISTRICTS", "EASTERN\nFACTORIES", "SOUTHERN\nDOCKS"};
    for (int i = 0; i < 4; ++i) {
        // The + 1 skips the picture, so i = 0 is the northern district.
        const auto& area = map->children()[static_cast<std::size_t>(i) + 1];
        EXPECT_EQ(area->get_pos()->x, centres[i][0]);
        EXPECT_EQ(area->get_pos()->y, centres[i][1]);
        EXPECT_EQ(area->get_origin()->x, 20) << "the area's centre";
        EXPECT_EQ(area->get_depth(), 54);
        EXPECT_EQ(area->get_transform()->get_parent(), picture->get_transform());
        const auto amount = amountOf(AREAS[i]);
        ASSERT_TRUE(amount) << AREAS[i];
        EXPECT_EQ(amount->caption()->get_text(), captions[i]);
        EXPECT_EQ(amount->field()->get_text(), "0");
        // Depths rise from the picture at 53 through the area at 54 to the number at 57, so the
        // number is drawn over both.
        EXPECT_EQ(amount->field()->get_depth(), 57);
        EXPECT_EQ(scene->get(std::string(AREAS[i]) + "_stack"), amount->tokenStack()->get_entity());
        EXPECT_EQ(amount->tokenStack()->get_entity()->get_pos()->x, 20) << "centred over the area";
    }
}

TEST_F(DistributionMapTest, HidingTheMapHidesEverythingOnItAndShowingBringsItBack) {
    const auto map = makeMap();
    const auto north = amountOf(AREAS[0]);
    // 3000 puts thousand-tokens on the northern stack, giving the token loops below something to
    // check.
    north->setUnitCount(3000);
    const auto mapEntity = scene->get("map_entity");
    // Only the map's own entity receives the event; the areas, their fields and captions, and the
    // tokens must all follow from it.
    mapEntity->events->fire("hide");
    for (const auto& sprite : map->children()) {
        EXPECT_FALSE(sprite->get_visible()) << sprite->get_name();
        EXPECT_FALSE(sprite->get_active()) << sprite->get_name();
    }
    for (const char* area : AREAS) {
        EXPECT_FALSE(amountOf(area)->field()->get_visible()) << area;
        EXPECT_FALSE(amountOf(area)->caption()->get_active()) << area;
    }
    for (const auto& token : north->tokenStack()->thousandTokens()) EXPECT_FALSE(token->get_visible());

    mapEntity->events->fire("show");
    for (const auto& sprite : map->children()) EXPECT_TRUE(sprite->get_visible() && sprite->get_active());
    for (const char* area : AREAS) {
        EXPECT_TRUE(amountOf(area)->field()->get_visible() && amountOf(area)->field()->get_active()) << area;
        EXPECT_TRUE(amountOf(area)->caption()->get_visible() && amountOf(area)->caption()->get_active()) << area;
    }
    for (const auto& token : north->tokenStack()->thousandTokens()) EXPECT_TRUE(token->get_visible());
    north->setUnitCount(0);
}

TEST_F(DistributionMapTest, TheWeeklyMapChangesOnlyThePicture) {
    const auto map = makeMap();
    const auto& picture = map->children()[0];
    map->setValuesToWeeklyData();
    // The expected coordinates come from the atlas frame itself, so repacking the atlas does not
    // break the test.
    const auto weekly = game::ParcelManager::findTexturePackerBundle("print")->packData->frame("map_no_tut");
    EXPECT_EQ(picture->get_uv()->x, weekly->uv.x);
    EXPECT_EQ(picture->get_size()->x, 300);
    EXPECT_EQ(picture->get_origin()->y, 100);
    // The northern area keeps its place, as its position depends on the picture's unchanged size
    // and origin.
    EXPECT_EQ(map->children()[1]->get_pos()->x, 80);
}

// Typing into a district's field takes papers from the stock; what the stock
// cannot cover is refused and the field shows the district's amount again.
TEST_F(DistributionMapTest, EditsMovePapersBetweenADistrictAndTheStock) {
    const auto stock = makeStock();
    stock->SetTokenCount(2000);
    makeMap();
    const auto west = amountOf(AREAS[1]);
    struct Step {
        int key;  // a digit, or 12 to delete the last one
        const char* field;
        int district, stockLeft;
    };
    // Each key takes effect at once, moving only the difference: going from 2 to 20 takes 18 more,
    // so 1998 becomes 1980. District and stock add up to 2000 in every row. The refused key would
    // make 20000, needing 18000 more from an empty stock. Deleting a digit returns papers: 2000 to
    // 200 gives back 1800.
    const Step steps[] = {
        {2, "2", 2, 1998},      {0, "20", 20, 1980},
        {0, "200", 200, 1800},  {0, "2000", 2000, 0},  // exactly what the stock holds
        {0, "2000", 2000, 0},                          // one paper too many: refused
        {12, "200", 200, 1800}, {12, "20", 20, 1980},
    };
    for (const Step& s : steps) {
        west->field()->softKeyboardInput(s.key);
        EXPECT_EQ(west->field()->get_text(), s.field) << s.field;
        // Text, value and token count are checked separately because a refusal has to leave all
        // three at the old amount.
        EXPECT_EQ(west->field()->value, s.district) << s.field;
        EXPECT_EQ(west->GetTokenCount(), s.district) << s.field;
        EXPECT_EQ(stock->GetTokenCount(), s.stockLeft) << s.field;
        EXPECT_EQ(stock->label()->get_text(), std::to_string(s.stockLeft)) << s.field;
    }
    EXPECT_EQ(amountOf(AREAS[0])->GetTokenCount(), 0) << "the other districts are untouched";
    stock->SetTokenCount(0);
}

TEST_F(DistributionMapTest, SettingAnAmountDirectlyLeavesTheStockAlone) {
    const auto stock = makeStock();
    stock->SetTokenCount(4000);
    makeMap();
    const auto south = amountOf(AREAS[3]);
    // Unlike a typed edit, this call takes nothing from the stock, so 4000 remains there. The 1500
    // still reaches the field and the stack, with one thousand-token in it.
    south->setUnitCount(1500);
    EXPECT_EQ(south->GetTokenCount(), 1500);
    EXPECT_EQ(south->field()->get_text(), "1500");
    EXPECT_EQ(south->tokenStack()->thousandTokens().size(), 1u);
    EXPECT_EQ(stock->GetTokenCount(), 4000);
    south->setUnitCount(0);
    stock->SetTokenCount(0);
}

TEST_F(DistributionMapTest, WithoutAStockEveryEditIsRefused) {
    makeMap();
    const auto east = amountOf(AREAS[2]);
    // With no stock entity in the scene there is nothing to draw the 5 papers from, so the field
    // returns to "0".
    east->field()->softKeyboardInput(5);
    EXPECT_EQ(east->field()->get_text(), "0");
    EXPECT_EQ(east->GetTokenCount(), 0);
}

}  // namespace
