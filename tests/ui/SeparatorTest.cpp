/*
 * Builds a separator from an options record and checks its errors, its defaults and its link to
 * the nine-slice bar it owns. Construction fills in a missing depth and size in the record. Later
 * changes to depth, visibility and size pass through the separator to the bar, which has no scene
 * of its own.
 */
#include <gtest/gtest.h>

#include <memory>

#include "VisualUISupport.h"
#include "prism/Rectangle.h"
#include "prism/Transform.h"
#include "ui/Separator.h"
#include "zoro/NineSlice.h"

namespace {

using namespace uitest;

struct SeparatorTest : VisualMouseScene {
    std::shared_ptr<prism::Texture> skin = texture("bar.png", 64, 8);
    Dynamic frame = Dynamic::map({{"uv", Dynamic(std::make_shared<prism::Rectangle>(0, 0, 64, 8))}});
};

TEST_F(SeparatorTest, ConstructionNeedsOptionsFrameAndTextureInThatOrder) {
    // The second and third cases give the same message with and without a texture, which shows
    // that the frame is checked first.
    const struct {
        Dynamic options;
        const char* message;
    } cases[] = {
        {Dynamic(), "Separator:: Options is null"},
        {opts(), "Separator:: Frame is null"},
        {opts(Dynamic::map({{"texture", Dynamic(skin)}})), "Separator:: Frame is null"},
        {opts(Dynamic::map({{"frame", frame}})), "Separator:: Texture is null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        expect_error([&] { zoro::Entity::create<ui::Separator>(c.options); }, c.message);
    }
    EXPECT_EQ(scene->get_length(), 0);
}

TEST_F(SeparatorTest, TheBarIsLaidOutFromTheRecordAndFollowsItsProperties) {
    Dynamic options = opts(Dynamic::map({{"texture", Dynamic(skin)}, {"frame", frame}}));
    auto s = zoro::Entity::create<ui::Separator>(options);
    EXPECT_EQ(options.get("depth"), Dynamic(0.0));
    const auto size = options.get("size").as<prism::Vector>();
    ASSERT_TRUE(size);
    EXPECT_EQ(size->x, 0);
    // The same vector object sits in the record and in the separator, not a copy of it.
    EXPECT_EQ(s->get_size(), size);
    const auto bar = s->get_nineslice();
    EXPECT_EQ(bar->get_transform()->get_parent(), s->get_transform());
    // The bar hangs on the separator's transform only, so it is the separator that must pass on
    // changes and destroy it.
    EXPECT_TRUE(bar->get_scene() == nullptr);

    EXPECT_EQ(s->set_depth(4), 4);
    EXPECT_EQ(bar->get_depth(), 4);
    EXPECT_EQ(s->get_field("depth"), Dynamic(4.0));  // reachable by name, as window content is
    EXPECT_FALSE(s->set_visible(false));
    EXPECT_FALSE(bar->get_visible());
    const auto wider = std::make_shared<prism::Vector>(40, 8);
    // The setter returns its argument, replaces the record's entry and lays the bar out anew.
    EXPECT_EQ(s->set_size(wider), wider);
    EXPECT_EQ(options.get("size").as<prism::Vector>(), wider);
    EXPECT_EQ(bar->width, 40);  // laid out again

    // The hit rectangle is never set: only the origin is inside it.
    record(*s);
    start();
    move(0, 0);
    move(1, 0);
    EXPECT_EQ(take(), (Log{"enter", "exit"}));
    s->destroy();
    EXPECT_TRUE(bar->destroyed);
}

}  // namespace
