#pragma once
// The distribution screen's widgets over a headless engine: a renderer on the
// recording GL fake, a resource cache holding small hand-made atlases under
// the game's atlas names and the measuring font under its font names, and a
// scene published as the default one. The newspaper model's singletons are
// reset around each test.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../AtlasRecord.h"
#include "FontRig.h"
#include "../GameTestSupport.h"
#include "../ShellSupport.h"
#include "base/Dynamic.h"
#include "game/ParcelManager.h"
#include "game/unreached/TokenStack.h"
#include "prism/Vector.h"
#include "zoro/EngineEvents.h"
#include "zoro/Entity.h"
#include "zoro/Scene.h"
#include "zoro/Sprite.h"
#include "zoro/Zoro.h"
#include "zoro/importers/texturepacker/TexturePackerData.h"

namespace tokentest {

using base::Dynamic;
using game::components::distribution::TokenStack;

using atlastest::FrameSize;

// Token sizes differ per kind, so a token drawn with the wrong frame shows.
inline const std::vector<FrameSize> PRINT_FRAMES = {
    {"papers_10000", 12, 6}, {"papers_1000", 10, 5},   {"papers_100", 8, 4},
    {"map", 300, 200},       {"map_no_tut", 300, 200}, {"district_amount", 40, 30},
};

struct TokenFixture : GameTest {
    shelltest::Shell shell;
    std::shared_ptr<zoro::Scene> scene;

    void SetUp() override {
        GameTest::SetUp();
        addAtlas("print", PRINT_FRAMES);
        for (const char* font : {"kestlund_2", "kestlundarticle", "handwritten_2"})
            zoro::Zoro::resources->add(prism_test::measure_font(std::string("assets/fonts/") + font + ".fnt"));
        scene = zoro::Scene::create("distribution");
        zoro::Zoro::scene = scene;
    }
    void TearDown() override {
        scene->destroy();
        zoro::Zoro::scene.reset();
        GameTest::TearDown();
    }

    void addAtlas(const std::string& name, const std::vector<FrameSize>& frames) {
        shell.add_json("assets/textures/packs/" + name + ".json", atlastest::atlasRecord(frames));
        zoro::Zoro::resources->add(prism_test::page_texture("assets/textures/packs/" + name + ".png", 1024, 512));
    }

    // A plain entity of the default scene.
    std::shared_ptr<zoro::Entity> entity(const std::string& name, double x = 0, double y = 0) {
        return zoro::Entity::create(
            Dynamic::map({{"name", name}, {"pos", Dynamic(std::make_shared<prism::Vector>(x, y))}}));
    }
    // A token stack on a new entity, drawn from the "print" atlas.
    std::shared_ptr<TokenStack> stackOn(const std::shared_ptr<zoro::Entity>& e, double depth = 0) {
        const auto print = game::ParcelManager::findTexturePackerBundle("print");
        return std::static_pointer_cast<TokenStack>(
            e->add(std::make_shared<TokenStack>(print->texture, print->packData, depth)));
    }

    // What the scene repeats of the core's mouse events.
    void mouse(int event, double x, double y) {
        auto e = std::make_shared<zoro::EngineMouseEvent>();
        e->button = 1;
        e->pos = std::make_shared<prism::Vector>(x, y);
        scene->emit(event, Dynamic(e));
    }
};

// Each token as "x,y@depth", in the order it was placed.
inline std::vector<std::string> layout(const TokenStack::Tokens& tokens) {
    std::vector<std::string> out;
    for (const auto& t : tokens)
        out.push_back(Dynamic(t->get_pos()->x).to_string() + "," + Dynamic(t->get_pos()->y).to_string() + "@" +
                      Dynamic(t->get_depth()).to_string());
    return out;
}

inline int tokenTotal(const TokenStack& s) {
    return static_cast<int>(s.hundredThousandTokens().size() + s.tenThousandTokens().size() +
                            s.thousandTokens().size());
}

}  // namespace tokentest
