/*
 * Tests a window made of a nine-slice panel, a list of content items and a hit rectangle. Content
 * is read through reflected properties, so an object that is no entity can be added if it offers
 * pos, size, transform and depth; a small test type offers these and can hide some. Adding an item
 * hangs its transform on the window's, and fitToContent later sizes the panel from the items'
 * extents and recomputes the rectangle. Panel size and hit rectangle are separate state, and
 * writing the size alone leaves the rectangle as it was.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "FontRig.h"
#include "VisualUISupport.h"
#include "prism/Rectangle.h"
#include "prism/Transform.h"
#include "ui/Window.h"
#include "zoro/NineSlice.h"
#include "zoro/Sprite.h"
#include "zoro/Text.h"

namespace {

using namespace uitest;

// A content item that lacks the properties it is told to lack.
struct Item : base::Object {
    BASE_REFLECTED(Item)
public:
    // Properties named here read as null, as if the item did not have them.
    std::set<std::string> missing;
    std::shared_ptr<prism::Vector> pos = std::make_shared<prism::Vector>(1, 1);
    std::shared_ptr<prism::Transform> transform = std::make_shared<prism::Transform>();
};

// The record is built once, on first use. Its readers look at the missing set at each read, so a
// test can fill the set after making the item. There is no "visible" entry, which the visibility
// test depends on.
const base::Reflection& Item::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("test.Item", &base::Object::static_reflection());
        const auto member = [&](const char* name, Dynamic (*value)(const Item&)) {
            // Name and reader are captured by value because the stored callable outlives the call
            // to member.
            r.custom(name, [name, value](const base::Object& o) {
                // The cast is unchecked and relies on this record being used with Item objects
                // alone.
                const auto& item = static_cast<const Item&>(o);
                return item.missing.count(name) ? Dynamic() : value(item);
            });
        };
        member("pos", [](const Item& i) { return Dynamic(i.pos); });
        // Makes a new vector for each read, unlike pos and transform, which hand out the objects
        // the item holds.
        member("size", [](const Item&) { return Dynamic(std::make_shared<prism::Vector>(2, 2)); });
        member("transform", [](const Item& i) { return Dynamic(i.transform); });
        member("depth", [](const Item&) { return Dynamic(0.0); });
        return r;
    }();
    return r;
}

struct WindowTest : VisualMouseScene {
    // A member initialiser, so it runs after the base fixture's constructor but before SetUp.
    std::shared_ptr<prism::Texture> skin = texture("skin.png", 96, 96);

    // Texture and frame are overwritten whatever was passed; the frame's uv rectangle covers the
    // whole 96 by 96 skin.
    Dynamic window_options(Dynamic extra = Dynamic::map()) {
        Dynamic o = opts(extra);
        o.set("texture", Dynamic(skin));
        o.set("frame", Dynamic::map({{"uv", Dynamic(std::make_shared<prism::Rectangle>(0, 0, 96, 96))}}));
        return o;
    }
    std::shared_ptr<ui::Window> window(Dynamic extra = Dynamic::map()) {
        return zoro::Entity::create<ui::Window>(window_options(extra));
    }
    std::shared_ptr<zoro::Sprite> sprite(double x, double y, double w = 4, double h = 4) {
        return zoro::Entity::create<zoro::Sprite>(
            opts(Dynamic::map({{"pos", Dynamic(std::make_shared<prism::Vector>(x, y))},
                               {"size", Dynamic(std::make_shared<prism::Vector>(w, h))}})));
    }
    static std::shared_ptr<prism::Vector> vec(double x, double y) { return std::make_shared<prism::Vector>(x, y); }
};

TEST_F(WindowTest, ConstructionNeedsOptionsTextureAndFrameAndLeavesNothingBehindWithout) {
    // This frame counts as given because it has a uv entry, so the row that pairs it with no
    // texture shows that the texture is still required. The last row has a frame without uv, which
    // is reported like no frame at all.
    const Dynamic frame = Dynamic::map({{"uv", Dynamic(std::make_shared<prism::Rectangle>())}});
    const struct {
        Dynamic options;
        const char* message;
    } cases[] = {
        {Dynamic(), "Window:: WindowOptions is null"},
        {opts(), "Window:: Texture is null"},
        {opts(Dynamic::map({{"frame", frame}})), "Window:: Texture is null"},
        {opts(Dynamic::map({{"texture", Dynamic(skin)}})), "Window:: Frame is null"},
        {opts(Dynamic::map({{"texture", Dynamic(skin)}, {"frame", Dynamic::map()}})), "Window:: Frame is null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        expect_error([&] { zoro::Entity::create<ui::Window>(c.options); }, c.message);
    }
    // None of the failed constructions may leave an entity in the scene.
    EXPECT_EQ(scene->get_length(), 0);
}

TEST_F(WindowTest, DefaultsGoIntoTheRecordAndTheHitRectangleSitsAtTheWorldPosition) {
    auto holder = zoro::Entity::create<zoro::Entity>(opts(Dynamic::map({{"pos", Dynamic(vec(100, 50))}})));
    Dynamic options = window_options(Dynamic::map({{"pos", Dynamic(vec(10, 10))}}));
    options.remove("scene");
    options.set("parent", Dynamic(holder));
    auto w = zoro::Entity::create<ui::Window>(options);
    // The window writes its defaults back into the record it was given, where the caller can read
    // them.
    for (const char* key : {"depth", "padding_left", "padding_top", "padding_right", "padding_bottom"})
        EXPECT_EQ(options.get(key), Dynamic(0.0)) << key;
    // The same vector, not an equal one: the record and the window share the size.
    EXPECT_EQ(options.get("size").as<prism::Vector>(), w->get_size());
    // The holder's position is added, 100 + 10 and 50 + 10, and without a size option the
    // rectangle has no extent.
    EXPECT_TRUE(w->get_bounds()->equal(prism::Rectangle(110, 60, 0, 0)));
    EXPECT_EQ(w->get_nineslice()->get_transform()->get_parent(), w->get_transform());

    record(*w);
    start();
    move(110, 60);  // a rectangle of size zero holds its corner
    move(110.5, 60);
    EXPECT_EQ(take(), (Log{"enter", "exit"}));
}

TEST_F(WindowTest, ContentIsHungOnTheWindowOneAboveThePanelAndKeptInsideThePaddings) {
    auto w = window(Dynamic::map({{"padding_left", 3}, {"padding_top", 3}, {"depth", 7}}));
    // Each axis is raised on its own to its near padding of 3: (-5, 40) changes only in x, (50, 1)
    // only in y, and (10, 10) is already clear of both.
    const struct { double x, y, to_x, to_y; } cases[] = {{-5, 40, 3, 40}, {50, 1, 50, 3}, {10, 10, 10, 10}};
    for (const auto& c : cases) {
        auto s = sprite(c.x, c.y);
        w->addContent(s);
        EXPECT_EQ(s->get_pos()->x, c.to_x);
        EXPECT_EQ(s->get_pos()->y, c.to_y);
        EXPECT_EQ(s->get_depth(), 8);
        EXPECT_EQ(s->get_transform()->get_parent(), w->get_transform());
    }
    // The panel's depth moves alone.
    w->set_depth(1);
    EXPECT_EQ(w->get_depth(), 1);
    // The item's depth was set to 7 + 1 when it was added and is not derived again. The cast is
    // unchecked; it holds because the first entry is a sprite.
    EXPECT_EQ(std::static_pointer_cast<zoro::Sprite>(w->get_content()[0])->get_depth(), 8);
}

TEST_F(WindowTest, ContentWithoutARequiredPropertyIsRefusedUntouched) {
    auto w = window();
    const struct {
        const char* missing;
        const char* message;
    } cases[] = {
        {"pos", "Window:: Trying to add content without pos property"},
        {"size", "Window:: Trying to add content without size property"},
        {"transform", "Window:: Trying to add content without transform component"},
        {"depth", "Window:: Trying to add content without depth property"},
    };
    for (const auto& c : cases) {
        auto item = std::make_shared<Item>();
        // Depth is hidden in each row, so the first three rows show that pos, size and transform
        // are checked before it. In the last row the set shrinks to depth alone.
        item->missing = {c.missing, "depth"};  // the first lack found is the one reported
        expect_error([&] { w->addContent(item); }, c.message);
        // The checks come before the hanging, so a refused item keeps its transform without a
        // parent.
        EXPECT_EQ(item->transform->get_parent(), nullptr);
    }
    EXPECT_TRUE(w->get_content().empty());
    EXPECT_THROW(w->addContent(nullptr), std::exception);
}

TEST_F(WindowTest, FitToContentTakesTheWholeNumberExtentsPlusTheFarPaddings) {
    auto w = window(Dynamic::map({{"padding_right", 2.9}, {"padding_bottom", 3.5}}));
    w->fitToContent();  // no content: the paddings alone, truncated
    EXPECT_EQ(w->get_size()->x, 2);
    EXPECT_EQ(w->get_size()->y, 3);

    w->addContent(sprite(10.7, 0, 5.6, 1));  // right edge 16.3: 16
    auto left_of_origin = sprite(0, 0, 1, 1);
    w->addContent(left_of_origin);
    // Moved after it was added, because adding would have raised a negative x to the left padding
    // of 0. Its edge lies left of the origin and must not shrink the extent that the other items
    // give.
    left_of_origin->get_pos()->set_x(-5);  // right edge -4
    auto text = zoro::Entity::create<zoro::Text>(opts(Dynamic::map({{"text", "A\nB"},
                                                                    {"font", Dynamic(prism_test::measure_font())},
                                                                    {"point_size", 16},
                                                                    {"pos", Dynamic(vec(5, 5))},
                                                                    {"size", Dynamic(vec(500, 500))}})));
    w->addContent(text);  // 12.8 wide (the "A"), 2 lines of 12 at 16 / 10: 38.4 high; its size is not used
    w->fitToContent();
    // Extents 17 (the text's 5 + 12.8) and 43 (5 + 38.4), then the paddings.
    EXPECT_EQ(w->get_size()->x, 19);
    // The extents lose their fractions before the paddings are added, and the sums lose theirs
    // again: 17 + 2.9 = 19.9 gives 19, and 43 + 3.5 = 46.5 gives 46. Cutting only the final sum
    // would give a width of 20, from 17.8 + 2.9 = 20.7.
    EXPECT_EQ(w->get_size()->y, 46);
    EXPECT_TRUE(w->get_bounds()->equal(prism::Rectangle(0, 0, 19, 46)));
}

TEST_F(WindowTest, FitToContentScalesTheHitRectangleByTheWorldScale) {
    auto w = window(Dynamic::map({{"pos", Dynamic(vec(30, 40))}, {"scale", Dynamic(vec(2, 3))}}));
    w->addContent(sprite(0, 0, 10, 10));
    w->fitToContent();
    // The fitted size of 10 by 10 is scaled to 10 x 2 = 20 and 10 x 3 = 30; the window's own
    // position is not scaled.
    EXPECT_TRUE(w->get_bounds()->equal(prism::Rectangle(30, 40, 20, 30)));
    // Writing the size lays the panel out and leaves the rectangle.
    const auto held = w->get_size();
    w->set_size(vec(50, 60));
    // The new values are written into the vector the window already holds, so a pointer taken
    // earlier stays current.
    EXPECT_EQ(w->get_size(), held);
    EXPECT_EQ(held->x, 50);
    EXPECT_TRUE(w->get_bounds()->equal(prism::Rectangle(30, 40, 20, 30)));
}

TEST_F(WindowTest, ShowingAndHidingReachEveryItemUntilOneHasNoVisibility) {
    auto w = window();
    auto first = sprite(0, 0);
    auto third = sprite(0, 0);
    w->addContent(first);
    w->addContent(std::make_shared<Item>());  // has no visible
    w->addContent(third);
    // Items are visited in the order they were added, after the window's own flag has changed. The
    // first sprite is hidden, the item without the property throws, and the third is not reached,
    // so the earlier changes remain.
    expect_error([&] { w->set_visible(false); }, "Window:: Content missing visible property");
    EXPECT_FALSE(w->get_visible());
    EXPECT_FALSE(first->get_visible());
    EXPECT_TRUE(third->get_visible());
}

TEST_F(WindowTest, RemovingContentUnhangsItAndDestroyingTheWindowDestroysItsEntities) {
    auto w = window();
    auto kept = sprite(5, 20);
    auto twice = sprite(6, 6);
    auto item = std::make_shared<Item>();
    w->addContent(kept);
    w->addContent(twice);
    w->addContent(twice);
    w->addContent(item);
    w->removeContent(twice);  // one of its two entries
    EXPECT_EQ(w->get_content().size(), 3u);
    // One entry for this sprite is still in the list, yet its transform has already lost its
    // parent.
    EXPECT_EQ(twice->get_transform()->get_parent(), nullptr);
    auto stranger = sprite(1, 1);
    stranger->get_transform()->set_parent(w->get_transform());
    w->removeContent(stranger);  // never added: unhung all the same
    EXPECT_EQ(stranger->get_transform()->get_parent(), nullptr);

    // The panel is held here so that its destroyed flag can be read after the window is gone.
    auto panel = w->get_nineslice();
    start();
    w->destroy();
    EXPECT_TRUE(panel->destroyed);
    EXPECT_TRUE(kept->destroyed);
    // Reached through the entry that was left after the removal. The stranger has no entry and
    // survives.
    EXPECT_TRUE(twice->destroyed);
    EXPECT_FALSE(stranger->destroyed);
    EXPECT_EQ(scene->handler_count(zoro::EngineEvent::mousemove), 0u);
}

}  // namespace
