/*
 * Walks the one pool through its life: emptied, asked for one sprite more than it holds, handed
 * that sprite back after use, and finally refilled. The steps share the free count and the pool's
 * scene, so each relies on what the previous one left. Sprites that are handed out stay in that
 * scene, so its length grows only when a new one is made.
 */
#include <gtest/gtest.h>

#include <vector>

#include "RenderRig.h"
#include "game/GlobalPool.h"
#include "prism/Texture.h"
#include "prism/Transform.h"
#include "zoro/Scene.h"
#include "zoro/Sprite.h"
#include "zoro_support/resource/Resource.h"

namespace {

using game::GlobalPool;

// The pool lives for the whole process, so one test walks its life in order.
TEST(GlobalPool, HandsOutPreparedSpritesThenNewOnesAndReusesWhatComesBack) {
    prism_test::RenderRig rig;  // for the texture
    auto& pool = GlobalPool::Instance();
    // Holds only while nothing else in the process has taken a sprite.
    ASSERT_EQ(pool.freeCount(), GlobalPool::INITIAL_COUNT);
    EXPECT_EQ(pool.scene()->get_name(), "PoolScene");
    EXPECT_EQ(pool.scene()->get_length(), GlobalPool::INITIAL_COUNT) << "every sprite is made in the pool's scene";

    std::vector<std::shared_ptr<zoro::Sprite>> taken;
    for (int i = 0; i < GlobalPool::INITIAL_COUNT; ++i) taken.push_back(GlobalPool::GetSprite());
    // Finding the prefix at position 0 means the name starts with it.
    EXPECT_EQ(taken[0]->get_name().rfind("pooled_spr", 0), 0u);
    EXPECT_NE(taken[0]->get_name(), taken[1]->get_name()) << "names are made unique";
    EXPECT_TRUE(taken[0]->get_visible());
    EXPECT_FALSE(taken[0]->get_active()) << "handing out leaves the active flag alone";
    EXPECT_EQ(pool.freeCount(), 0);

    const auto extra = GlobalPool::GetSprite();
    EXPECT_EQ(pool.scene()->get_length(), GlobalPool::INITIAL_COUNT + 1) << "an empty pool makes a new sprite";
    EXPECT_TRUE(extra->get_visible());

    // A used sprite comes back hidden, detached and without texture, and is
    // the next one handed out.
    auto parent = std::make_shared<prism::Transform>();
    extra->get_transform()->set_parent(parent);
    extra->set_texture(zoro::resource::Resource::make<prism::Texture>(
        base::Dynamic::map({{"id", "token"}, {"width", 4}, {"height", 4}})));
    GlobalPool::ReturnSprite(extra);
    EXPECT_FALSE(extra->get_visible());
    EXPECT_EQ(extra->get_transform()->get_parent(), nullptr);
    EXPECT_EQ(extra->get_texture(), nullptr);
    EXPECT_EQ(pool.freeCount(), 1);
    // This empties the pool again, so extra must be returned once more below.
    EXPECT_EQ(GlobalPool::GetSprite(), extra);

    for (const auto& s : taken) GlobalPool::ReturnSprite(s);
    GlobalPool::ReturnSprite(extra);
    EXPECT_EQ(pool.freeCount(), GlobalPool::INITIAL_COUNT + 1) << "the pool never shrinks";
}

}  // namespace
