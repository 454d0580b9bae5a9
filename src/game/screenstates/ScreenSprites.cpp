/*
 * Cuts sprites from atlas frames, fits covers and pictures to the window, and fades sprites by
 * their colour's alpha. The frame functions look names up through frameOf, so an unknown name
 * throws and never yields a sprite without a frame. Sizes and scales are worked out from the ratio
 * and the window at the time of the call and are not remembered, so a screen has to refit its
 * sprites after a resize.
 */
#include "game/screenstates/ScreenSprites.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "game/GlobalVars.h"
#include "game/ParcelManager.h"
#include "game/utility/Resolution.h"
#include "prism/Color.h"
#include "prism/Rectangle.h"
#include "prism/Texture.h"
#include "zoro/Screen.h"
#include "zoro/Sprite.h"
#include "zoro/Zoro.h"
#include "zoro/importers/texturepacker/TexturePackerData.h"
#include "zoro_support/tween/Animate.h"

namespace game::screenstates {

using base::Dynamic;
using zoro::importers::texturepacker::AtlasFramePtr;
using zoro::importers::texturepacker::TexturePackerData;

namespace {

constexpr double FADE_SECONDS = 2;
constexpr double FADE_DEPTH = 500;

AtlasFramePtr frameOf(const TexturePackerData& atlas, const std::string& name) {
    auto frame = atlas.frame(name);
    if (!frame) throw std::runtime_error("The atlas has no frame " + name);
    return frame;
}

using game::utility::vec;

}  // namespace

prism::Vector ratio() {
    const auto r = utility::Resolution::get_ratio();
    return r ? *r : prism::Vector(1, 1);
}

Dynamic frameOptions(const TexturePackerBundle& bundle, const std::string& frame, Dynamic options) {
    if (!bundle.packData) throw std::runtime_error("The atlas of the frame " + frame + " is not loaded");
    const AtlasFramePtr f = frameOf(*bundle.packData, frame);
    // Options that are not a map are replaced by an empty one. Texture, uv and size are then set
    // from the frame over anything the caller gave; only the origin is left to the caller.
    Dynamic o = options.is_map() ? options : Dynamic::map();
    o.set("texture", Dynamic(bundle.texture));
    o.set("uv", Dynamic(std::make_shared<prism::Rectangle>(f->uv)));
    o.set("size", Dynamic(vec(f->size.x, f->size.y)));
    // A frame of 40 x 20 gets the origin 20, 10.
    if (!o.has("origin")) o.set("origin", Dynamic(vec(f->size.x * 0.5, f->size.y * 0.5)));
    return o;
}

std::shared_ptr<zoro::Sprite> frameSprite(const TexturePackerBundle& bundle, const std::string& frame,
                                          Dynamic options) {
    return zoro::Entity::create<zoro::Sprite>(frameOptions(bundle, frame, std::move(options)));
}

void showFrame(zoro::Sprite& sprite, const TexturePackerData& atlas, const std::string& frame) {
    const AtlasFramePtr f = frameOf(atlas, frame);
    sprite.set_uv(std::make_shared<prism::Rectangle>(f->uv));
    sprite.set_size(vec(f->size.x, f->size.y));
}

namespace {
// Half of the cover lies on each side of the origin, so it must be at least twice the window. At
// 1440x810 and ratio 3 it is 4320x2430 and reaches 2160 and 1215; at 480x270 and ratio 1 the
// doubling gives 960x540, which just reaches the far edges. Without a screen the size is 0.
prism::Vector coverSize() {
    const prism::Vector r = ratio();
    const auto screen = zoro::Zoro::screen();
    const double w = screen ? screen->get_w() : 0;
    const double h = screen ? screen->get_h() : 0;
    // Centred on the origin, so at ratio 1 it needs twice the window.
    return prism::Vector(w * r.x * (r.x == 1 ? 2 : 1), h * r.y * (r.y == 1 ? 2 : 1));
}
}  // namespace

std::shared_ptr<zoro::Sprite> fadeSprite() {
    const prism::Vector size = coverSize();
    return zoro::Entity::create<zoro::Sprite>(Dynamic::map({
        {"name", "fade_sprite"},
        {"pos", Dynamic(vec(0, 0))},
        {"size", Dynamic(vec(size.x, size.y))},
        {"depth", FADE_DEPTH},
        {"color", Dynamic(std::make_shared<prism::Color>(25.0 / 255, 22.0 / 255, 15.0 / 255, 1))},
    }));
}

void refitFadeSprite(zoro::Sprite& sprite) {
    const prism::Vector size = coverSize();
    sprite.set_size(vec(size.x, size.y));
}

// A 480x270 picture in a 1920x900 window at ratio 3 gives 4 across and about 3.33 down, so 4 is
// used. An empty picture gets the plain ratio, which avoids a division by zero.
double coverScale(const prism::Vector& size, double W, double H) {
    const double r = ratio().x;
    if (size.x <= 0 || size.y <= 0) return r;
    return std::max({r, W / size.x, H / size.y});
}

void centreOnWindow(zoro::Sprite& sprite) {
    const prism::Vector r = ratio();
    const auto screen = zoro::Zoro::screen();
    sprite.set_pos(vec(screen ? screen->get_w() * 0.5 : 0, screen ? screen->get_h() * 0.5 : 0));
    sprite.set_scale(vec(r.x, r.y));
}

void fadeTo(const std::shared_ptr<zoro::Sprite>& sprite, double alpha, std::function<void()> done) {
    // Without a sprite or a colour the call ends here and done is not run, so a chain of fades
    // built on it stops.
    if (!sprite || !sprite->get_color()) return;
    auto& fade = *zoro::tween::Animate::tween(Dynamic(sprite->get_color()), FADE_SECONDS * GlobalVars::TWEEN_SCALE,
                                              Dynamic::map({{"a", alpha}}));
    if (done) fade.onComplete([done = std::move(done)] { done(); });
}

}  // namespace game::screenstates
