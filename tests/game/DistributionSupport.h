/*
 * The fixture puts up the global state the widgets read, then takes it down. SetUp starts with the
 * base fixture's platform, makes a new resource cache, resets parcels, globals, profile and
 * resolution, gives the tween driver a clock the tests own, and last fills the cache with atlases
 * and fonts. Tests move tween time with step, which advances that clock and the driver by the same
 * amount, so they can state where a tween ends. TearDown resets the tweens before the base fixture
 * goes down and drops the cache at the end.
 */
#pragma once
// The distribution widgets' tests: a scene over a renderer on the recording GL
// fake, a resource cache holding small hand-made atlases (every frame the
// widgets cut) and fonts of one fixed advance, a 480 x 270 window (ratio 1),
// stepped tween time and the run state back at its start.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AtlasRecord.h"
#include "game/GlobalVars.h"
#include "game/ParcelManager.h"
#include "game/Profile.h"
#include "game/utility/Resolution.h"
#include "kiln/assets/Assets.h"
#include "prism/Batcher.h"
#include "prism/BitmapFont.h"
#include "prism/Renderer.h"
#include "ui/FillBar.h"
#include "zoro/Sprite.h"
#include "zoro/VisualSupport.h"
#include "zoro/Zoro.h"
#include "zoro_support/Resources.h"
#include "zoro_support/resource/JSONResource.h"
#include "zoro_support/tween/Animate.h"
#include "zoro_support/tween/animators/SimpleAnimator.h"

namespace distributiontest {

using base::Dynamic;

using Frame = atlastest::FrameSize;

// Every character from space to "~" advances this many units at the font's size.
constexpr int kAdvance = 5;
constexpr int kFontSize = 8;

// Writes the font description as text, so no font file is needed. All glyphs share one cell of the
// page, and a text's width is its character count times kAdvance: "100%" is 4 * 5 = 20 units at
// size 8.
inline std::string fixedFont(const std::string& face) {
    std::string fnt = "info face=\"" + face + "\" size=" + std::to_string(kFontSize) +
                      " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=0,0\n"
                      "common lineHeight=10 base=8 scaleW=64 scaleH=64 pages=1 packed=0\n"
                      "page id=0 file=\"" +
                      face + ".png\"\nchars count=95\n";
    // 32 to 126 inclusive is 95 characters, the number the chars count line above states; a change
    // to one needs the other.
    for (int c = 32; c <= 126; ++c)
        fnt += "char id=" + std::to_string(c) +
               " x=0 y=0 width=4 height=8 xoffset=0 yoffset=0 xadvance=" + std::to_string(kAdvance) +
               " page=0 chnl=15\n";
    return fnt;
}

// Handed out by reference so that step can add to it. SetUp does not put it back to zero, so a
// test has to reckon with time passed, not with the absolute value.
inline double& tweenClock() {
    static double now = 0;
    return now;
}

struct DistributionFixture : visualtest::VisualFixture {
    using Driver = zoro::tween::animators::SimpleAnimator;
    // The atlases' JSON assets get this object as a raw pointer, so the fixture holds it for
    // longer than the cache that holds them.
    std::shared_ptr<kiln::system::assets::Assets> assets;

    void SetUp() override {
        visualtest::VisualFixture::SetUp();
        assets = std::make_shared<kiln::system::assets::Assets>(platform.get());
        zoro::Zoro::resources = std::make_shared<zoro::Resources>();
        // These are statics that outlive a test. They are reset here as well as in TearDown, so a
        // test's start does not depend on what ran before it.
        game::ParcelManager::Reset();
        GlobalVars::RestoreDefaults();
        Profile::Reset(true);
        game::utility::Resolution::initialize(std::make_shared<prism::Vector>(480, 270),
                                              std::make_shared<prism::Vector>(480, 270));
        // The clock is read anew at each call, so the driver sees what step has added.
        Driver::set_timestamp_source([] { return tweenClock(); });
        zoro::tween::Animate::reset();
        Driver::on_internal_update(0);

        // The sizes count as well as the names: the district sheet's test expects the pointer's
        // origin at x 7 on this frame, which is 8 wide.
        atlas("desk", {{"infosheet", 170, 120},
                       {"infosheet_pointer", 8, 10},
                       {"orientation", 170, 110},
                       {"non_distributed_bar", 100, 8},
                       {"sold_bar", 100, 8},
                       {"distributed_bar", 100, 8},
                       {"bar_edge", 1, 8},
                       {"sold", 22, 8},
                       {"distributed", 22, 10}});
        atlas("print", {{"opinion", 300, 280}});
        for (const char* bar : {"bar_large_normal", "bar_large_gained", "bar_large_lost", "bar_large_bracket",
                                "bar_small_normal", "bar_small_gained", "bar_small_lost"})
            atlas(bar, {{"start", 2, 6}, {"mid", 4, 6}, {"end", 2, 6}});
        atlas("bar_article_type", {{"bar_start", 8, 2}, {"bar_mid", 8, 1}, {"bar_end", 8, 2}});
        for (const char* font : {"pagenumber", "kestlundarticle", "kestlundheadline", "handwritten_2"}) addFont(font);
    }
    void TearDown() override {
        // The tweens are reset while the scene and the test clock still stand.
        zoro::tween::Animate::reset();
        Driver::on_internal_update(0);
        Driver::set_timestamp_source(nullptr);
        visualtest::VisualFixture::TearDown();
        game::ParcelManager::Reset();
        game::utility::Resolution::m_instance.reset();
        Profile::Reset(true);
        zoro::Zoro::resources.reset();
    }

    // The atlas "assets/textures/packs/<name>.json" and its page, the frames in a row.
    void atlas(const std::string& name, const std::vector<Frame>& frames) {
        // The record and its page share this id and differ in the ending alone. The page is 1024
        // wide and the frames stand in a row: the nine of "desk" add up to 693.
        const std::string id = "assets/textures/packs/" + name;
        auto json = zoro::resource::Resource::make<zoro::resource::JSONResource>(Dynamic::map({{"id", id + ".json"}}));
        json->asset = std::make_shared<kiln::system::assets::AssetJSON>(assets.get(), id + ".json",
                                                                        atlastest::atlasRecord(frames));
        // The asset was put in by hand and no load ran, so the state has to be set by hand too.
        json->set_state(zoro::resource::ResourceState::loaded);
        zoro::Zoro::resources->add(json);
        zoro::Zoro::resources->add(texture(id + ".png", 1024, 512));
    }
    void addFont(const std::string& name) {
        zoro::Zoro::resources->add(zoro::resource::Resource::make<prism::BitmapFont>(
            Dynamic::map({{"id", "assets/fonts/" + name + ".fnt"},
                          {"font_data", fixedFont(name)},
                          {"pages", Dynamic::array({Dynamic(texture(name + ".png", 64, 64))})}})));
    }

    // One frame of tween time.
    static void step(double dt) {
        // The clock moves first, so a timestamp taken during the update already includes dt.
        tweenClock() += dt;
        Driver::on_internal_update(dt);
    }
    // Enough time for every tween of these widgets to end.
    static void finishTweens() {
        // 40 steps of 0.1 make 4 seconds. Small steps also leave time for a tween that starts when
        // another ends.
        for (int i = 0; i < 40; ++i) step(0.1);
    }

    // A bar is shown while its pieces sit in the default batcher.
    static bool shown(const ui::FillBar& bar) {
        // The start piece stands for the whole bar. The batcher is asked rather than a visible
        // flag, so this tells what would be drawn.
        return visualtest::in_batcher(*bar.barStart()->get_geometry(), zoro::Zoro::renderer->batcher);
    }
};

}  // namespace distributiontest
