/*
 * Shows and hides the shared numeric keypad and checks its keys, its layout and its hit test. The
 * fixture supplies a hand-made atlas and texture through the resources, and hooks for a 960 by 540
 * window at ratio 2. Show() builds a background with twelve keys as its children, a released key
 * reports its number to the input callback, and Hide() takes everything down. The keypad is a
 * single static instance, so whatever a test leaves on it would reach the next one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "VisualUISupport.h"
#include "kiln/assets/Assets.h"
#include "prism/Color.h"
#include "prism/Texture.h"
#include "prism/Transform.h"
#include "ui/Hooks.h"
#include "ui/SoftNumericKeyboard.h"
#include "ui/SpriteButton.h"
#include "zoro/Zoro.h"
#include "zoro_support/Resources.h"
#include "zoro_support/resource/JSONResource.h"

namespace {

using namespace uitest;
using Keyboard = ui::SoftNumericKeyboard;

// A desk atlas with a 100 by 60 background and keys 20 by 10 (keys 11 and 12
// are 30 wide).
Dynamic desk_atlas() {
    Dynamic frames = Dynamic::map();
    const auto add = [&](const std::string& name, int x, int y, int w, int h) {
        frames.set(name + ".png",
                   Dynamic::map({{"frame", Dynamic::map({{"x", x}, {"y", y}, {"w", w}, {"h", h}})},
                                 {"rotated", false},
                                 {"trimmed", false},
                                 {"spriteSourceSize", Dynamic::map({{"x", 0}, {"y", 0}, {"w", w}, {"h", h}})},
                                 {"sourceSize", Dynamic::map({{"w", w}, {"h", h}})}}));
    };
    add("bg", 0, 0, 100, 60);
    // The frames differ in place and width so that each key is distinct; the layout checks depend
    // on the sizes.
    for (int i = 1; i <= 12; ++i) add(std::to_string(i), i * 2, 64, i > 10 ? 30 : 20, 10);
    return Dynamic::map({{"frames", frames}});
}

struct KeyboardTest : VisualMouseScene {
    std::shared_ptr<zoro::Resources> resources = std::make_shared<zoro::Resources>();
    std::shared_ptr<prism::Texture> desk = texture(Keyboard::TEXTURE, 256, 256);
    std::vector<int> reported;

    std::shared_ptr<kiln::system::assets::Assets> assets;
    std::shared_ptr<zoro::resource::JSONResource> json =
        zoro::resource::Resource::make<zoro::resource::JSONResource>(Dynamic::map({{"id", Keyboard::ATLAS}}));

    void SetUp() override {
        VisualMouseScene::SetUp();
        zoro::Zoro::resources = resources;
        assets = std::make_shared<kiln::system::assets::Assets>(platform.get());
        // The JSON resource gets its parsed atlas directly, so no file is read. The asset is made
        // here because it needs the platform that the base fixture holds.
        json->asset = std::make_shared<kiln::system::assets::AssetJSON>(assets.get(), Keyboard::ATLAS, desk_atlas());
        resources->add(json);
        resources->add(desk);
        // Maps (100, 100) percent to (960, 540), the window's bottom-right corner.
        ui::hooks().percentage_to_pos = [](double px, double py) { return prism::Vector(px * 9.6, py * 5.4); };
        ui::hooks().resolution_ratio = [] { return prism::Vector(2, 2); };
    }
    void TearDown() override {
        // Hide() clears the callback only if the keypad was shown, so the callback is also cleared
        // by hand. It captures this fixture and would outlive it on the static instance.
        Keyboard::Hide();
        Keyboard::Instance()->set_onInput({});
        ui::hooks() = {};
        zoro::Zoro::resources.reset();
        VisualMouseScene::TearDown();
    }
    void listen() {
        Keyboard::Instance()->set_onInput([this](int key) { reported.push_back(key); });
    }
    // Keys are numbered from 1 and the list from 0; at() throws for a number outside 1 to 12.
    std::shared_ptr<ui::SpriteButton> key(int i) { return Keyboard::Instance()->buttons().at(i - 1); }
    // Calls the two callbacks directly, without any hit test, so position and depth play no part
    // here.
    void tap(int i) {
        auto k = key(i);
        k->get_onDown()(*k);
        EXPECT_EQ(k->get_color()->r, 0.5) << "held: half brightness";
        k->get_onUp()(*k);
        EXPECT_EQ(k->get_color()->r, 1) << "released: white";
    }
};

TEST_F(KeyboardTest, AskingWhetherItIsVisibleBuildsNothing) {
    EXPECT_FALSE(Keyboard::IsVisible());
    // Instance() exists before the first Show(), but it holds no background yet, and a hit test
    // simply answers no.
    EXPECT_FALSE(Keyboard::Instance()->background());
    EXPECT_FALSE(Keyboard::IsInside(prism::Vector(950, 530)));
}

TEST_F(KeyboardTest, ReleasedKeysReportTheirValues) {
    Keyboard::Show();
    Keyboard::Show();
    ASSERT_EQ(Keyboard::Instance()->buttons().size(), 12u);
    // The second Show() adds nothing, or there would be 26 entities.
    EXPECT_EQ(scene->entities.size(), 13u) << "one background and twelve keys";
    for (int i = 1; i <= 12; ++i) tap(i);  // no callback: nothing reported, no error
    listen();
    for (int i = 1; i <= 12; ++i) tap(i);
    // Key 10 reports 0. Keys 11 and 12 report their own numbers, which the number field takes as
    // finish and delete.
    EXPECT_EQ(reported, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 11, 12}));
}

TEST_F(KeyboardTest, HidingClearsTheCallbackOnlyWhenItWasShown) {
    listen();
    // Nothing is shown at this point, so the callback set just before survives.
    Keyboard::Hide();
    EXPECT_TRUE(Keyboard::Instance()->get_onInput());
    Keyboard::Show();
    const auto bg = Keyboard::Instance()->background();
    Keyboard::Hide();
    EXPECT_FALSE(Keyboard::Instance()->get_onInput());
    EXPECT_TRUE(bg->destroyed);
    EXPECT_FALSE(Keyboard::IsInside(prism::Vector(950, 530)));
    // Showing the keypad again does not bring the old callback back: a listener has to register
    // after each Hide() of a shown keypad.
    Keyboard::Show();
    tap(3);
    EXPECT_TRUE(reported.empty());
}

TEST_F(KeyboardTest, TheBackgroundSitsInTheWindowsCornerAtTheResolutionScale) {
    Keyboard::Show();
    const auto bg = Keyboard::Instance()->background();
    EXPECT_EQ(bg->get_pos()->x, 960);
    EXPECT_EQ(bg->get_pos()->y, 540);
    EXPECT_EQ(bg->get_scale()->x, 2);
    EXPECT_EQ(bg->get_depth(), 999);
    EXPECT_EQ(key(1)->get_depth(), 1000);
    EXPECT_EQ(key(1)->get_transform()->get_parent(), bg->get_transform());
    // Key positions in the background's pixels: bottom-left corners.
    const std::vector<std::pair<int, prism::Vector>> at = {
        {6, prism::Vector(0, 60)},  {10, prism::Vector(80, 60)}, {1, prism::Vector(0, 50)},
        {5, prism::Vector(80, 50)}, {11, prism::Vector(20, 40)}, {12, prism::Vector(60, 40)},
    };
    for (const auto& [i, p] : at) {
        EXPECT_EQ(key(i)->get_pos()->x, p.x) << i;
        EXPECT_EQ(key(i)->get_pos()->y, p.y) << i;
    }
    // The background covers 200 by 120 window pixels up to the corner; a
    // point on it outside every key still counts.
    EXPECT_TRUE(Keyboard::IsInside(prism::Vector(770, 425)));
    EXPECT_TRUE(Keyboard::IsInside(prism::Vector(765, 535)));  // key 6
    // The left edge is at 960 - 2 * 100 = 760, so 755 just misses it.
    EXPECT_FALSE(Keyboard::IsInside(prism::Vector(755, 530)));
}

TEST_F(KeyboardTest, AMissingAtlasIsReportedAndLeavesTheKeypadHidden) {
    // Only the atlas is taken away; the texture stays. Show() has to fail before it adds an entity
    // to the scene.
    resources->remove(json);
    EXPECT_THROW(Keyboard::Show(), std::runtime_error);
    EXPECT_FALSE(Keyboard::IsVisible());
    EXPECT_EQ(scene->entities.size(), 0u);
}

}  // namespace
