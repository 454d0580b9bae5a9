#pragma once
// Ready-made sprites for objects that come and go often (the paper-token
// stacks of the distribution screen): taken and given back instead of being
// created and destroyed. The first use makes 100 hidden, inactive sprites in
// the pool's own scene "PoolScene"; an empty pool makes more on demand, and
// the pool never shrinks.

#include <memory>

#include "game/utility/ObjectPool.h"

namespace zoro {
class Scene;
class Sprite;
}  // namespace zoro

namespace game {

class GlobalPool {
public:
    static constexpr int INITIAL_COUNT = 100;

    static GlobalPool& Instance();
    // A free sprite, made visible (its active flag is left as it is).
    static std::shared_ptr<zoro::Sprite> GetSprite();
    // Hides the sprite, detaches its transform from any parent, clears its
    // texture and puts it back; it stays in the pool's scene.
    static void ReturnSprite(const std::shared_ptr<zoro::Sprite>& sprite);

    GlobalPool();

    const std::shared_ptr<zoro::Scene>& scene() const { return m_scene; }
    int freeCount() const { return m_spritePool.get_size(); }

private:
    std::shared_ptr<zoro::Sprite> makeSprite() const;

    std::shared_ptr<zoro::Scene> m_scene;
    utility::ObjectPool<zoro::Sprite> m_spritePool;
};

}  // namespace game
