/*
 * Builds the sprites of a bar and moves groups of them in and out of what the engine draws and
 * updates. A piece starts as an options record made from its atlas frame, which the entity factory
 * turns into a sprite. The group calls then work on any list of such pieces and keep no state of
 * their own. Batcher and scene are looked up afresh at each call, and without one the matching
 * call does nothing.
 */
#include "ui/BarPieces.h"

#include <cmath>
#include <stdexcept>

#include "base/Numbers.h"
#include "prism/Batcher.h"
#include "prism/Rectangle.h"
#include "prism/Renderer.h"
#include "zoro/Scene.h"
#include "zoro/Sprite.h"
#include "zoro/Zoro.h"

namespace ui::bars {

namespace {

constexpr int GL_REPEAT = 10497;

// A NaN passed on would spread through every size and uv computed from the frame.
double number(double v) { return std::isnan(v) ? 0 : v; }

prism::Batcher* default_batcher() { return zoro::Zoro::renderer ? zoro::Zoro::renderer->batcher.get() : nullptr; }

}  // namespace

double record_number(const base::Dynamic& options, const char* key) {
    const base::Dynamic v = options.get(key);
    return v.is_number() ? v.as_float() : 0;
}

base::Dynamic piece_options(const std::string& owner, const std::shared_ptr<prism::Texture>& texture,
                            const PieceSpec& spec) {
    // Must come before the frame is dereferenced below; the message names both the owner and the
    // piece.
    if (!spec.frame) throw std::runtime_error(owner + ":: Skin frame for " + spec.name + " is null");
    const auto& uv = spec.frame->uv;
    const auto& size = spec.frame->size;
    // The frame's numbers go into new objects because bars later write to a piece's size and uv:
    // sharing the frame's own would change every other piece cut from it. The texture and the
    // origin are handed on as given.
    return base::Dynamic::map({
        {"name", spec.name},
        {"name_unique", true},
        {"texture", texture},
        {"pos", std::make_shared<prism::Vector>(0, 0)},
        {"uv", std::make_shared<prism::Rectangle>(number(uv.x), number(uv.y), number(uv.w), number(uv.h))},
        {"size", std::make_shared<prism::Vector>(number(size.x), number(size.y))},
        {"scale", std::make_shared<prism::Vector>(1, 1)},
        {"origin", spec.origin},
        {"depth", spec.depth},
    });
}

std::shared_ptr<zoro::Sprite> piece(const std::string& owner, const std::shared_ptr<prism::Texture>& texture,
                                    const PieceSpec& spec) {
    return zoro::Entity::create<zoro::Sprite>(piece_options(owner, texture, spec));
}

void repeat_wrap(prism::Texture& texture) {
    texture.set_clamp_s(GL_REPEAT);
    texture.set_clamp_t(GL_REPEAT);
}

void to_batcher(Pieces pieces, bool add) {
    prism::Batcher* batcher = default_batcher();
    if (!batcher) return;
    for (const auto& p : pieces) {
        // A piece has no geometry once its destroy hook has dropped it, so such a piece is passed
        // over.
        if (!p->get_geometry()) continue;
        if (add)
            batcher->add(p->get_geometry());
        else
            batcher->remove(p->get_geometry());
    }
}

void to_scene(Pieces pieces, bool add) {
    const auto scene = zoro::Zoro::scene;
    if (!scene) return;
    for (const auto& p : pieces) {
        if (add)
            scene->add(p);
        else
            scene->remove(p);
    }
}

void restack(const std::shared_ptr<zoro::Sprite>& start, const std::shared_ptr<zoro::Sprite>& mid,
             const std::shared_ptr<zoro::Sprite>& end, double d) {
    start->set_depth(d);
    mid->set_depth(d);
    end->set_depth(d + 2);
}

void set_visible(Pieces pieces, bool visible) {
    for (const auto& p : pieces) p->set_visible(visible);
}

void drop(Pieces pieces) {
    for (const auto& p : pieces) p->ondestroy();
}

void snap(Pieces pieces, bool x) {
    // Runs every frame: a coordinate that is whole already is left alone, so
    // a bar at rest sets off no transform listener.
    const auto whole = [](double v, double& out) {
        // Cuts toward zero and reports whether nothing was lost: 3.7 gives 3 and false, so 3 is
        // written; 4.0 gives true and no write.
        out = base::to_int(v);
        return out == v;
    };
    for (const auto& p : pieces) {
        const auto pos = p->get_pos();
        double w = 0;
        if (x && !whole(pos->x, w)) pos->set_x(w);
        if (!whole(pos->y, w)) pos->set_y(w);
    }
}

}  // namespace ui::bars
