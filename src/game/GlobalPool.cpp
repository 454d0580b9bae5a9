/*
 * Lends hidden sprites from one process-wide pool and takes them back. The static calls go through
 * Instance(), which builds the pool on first use, and makeSprite supplies each new sprite.
 */
#include "game/GlobalPool.h"

#include "prism/Transform.h"
#include "zoro/Entity.h"
#include "zoro/Scene.h"
#include "zoro/Sprite.h"

namespace game {

GlobalPool& GlobalPool::Instance() {
    static GlobalPool m_instance;
    return m_instance;
}

// m_scene is declared before m_spritePool and so is built first; the factory puts that scene into
// every sprite it makes, so the two members must keep this order.
GlobalPool::GlobalPool()
    : m_scene(zoro::Scene::create("PoolScene")), m_spritePool([this] { return makeSprite(); }, INITIAL_COUNT) {}

std::shared_ptr<zoro::Sprite> GlobalPool::makeSprite() const {
    auto sprite = zoro::Entity::create<zoro::Sprite>(
        base::Dynamic::map({{"name", "pooled_spr"}, {"name_unique", true}, {"scene", base::Dynamic(m_scene)}}));
    sprite->set_visible(false);
    sprite->set_active(false);
    return sprite;
}

std::shared_ptr<zoro::Sprite> GlobalPool::GetSprite() {
    auto sprite = Instance().m_spritePool.get();
    sprite->set_visible(true);
    return sprite;
}

void GlobalPool::ReturnSprite(const std::shared_ptr<zoro::Sprite>& sprite) {
    if (!sprite) return;
    auto& pool = Instance();
    sprite->set_visible(false);
    if (const auto& transform = sprite->get_transform()) transform->set_parent(nullptr);
    sprite->set_texture(nullptr);
    pool.m_spritePool.ret(sprite);
}

}  // namespace game
