#pragma once
// What the shell's screens share when they build their pictures: sprites cut
// from an atlas bundle, the full-window cover in the clear colour that the
// click-to-advance screens fade in and out, and the fade itself.

#include <functional>
#include <memory>
#include <string>

#include "base/Dynamic.h"
#include "prism/Vector.h"

namespace zoro {
class Sprite;
namespace importers::texturepacker {
class TexturePackerData;
}
}  // namespace zoro

namespace game {
struct TexturePackerBundle;
}

namespace game::screenstates {

// The resolution ratio, (1, 1) before the mapping is initialised.
prism::Vector ratio();

// A sprite of the default scene showing the atlas frame `frame` of the bundle:
// the bundle's page, the frame's uv and size, the origin at the frame's
// centre unless `options` gives one. `options` may add any sprite option
// (name, pos, scale, depth, color, ...). A frame the atlas lacks is an error
// that names it: the screens' atlases come with the game.
std::shared_ptr<zoro::Sprite> frameSprite(const TexturePackerBundle& bundle, const std::string& frame,
                                          base::Dynamic options);
// The options of such a sprite, for sprites of other classes.
base::Dynamic frameOptions(const TexturePackerBundle& bundle, const std::string& frame, base::Dynamic options);

// Gives the sprite the uv and size of another frame of the same atlas.
void showFrame(zoro::Sprite& sprite, const zoro::importers::texturepacker::TexturePackerData& atlas,
               const std::string& frame);

// The untextured cover "fade_sprite" at depth 500 in the clear colour, opaque,
// centred on the window origin and large enough (at whole ratios) to cover
// the window.
std::shared_ptr<zoro::Sprite> fadeSprite();

// Sizes such a cover again for the window as it is now.
void refitFadeSprite(zoro::Sprite& sprite);

// The one scale for both axes at which a picture of the size `size` covers a
// window of W x H: at least the resolution ratio, more when the window's
// shape leaves an edge of the window bare at the ratio.
double coverScale(const prism::Vector& size, double W, double H);

// Puts a sprite at the window's centre, scaled by the ratio: where the
// click-through screens keep their pictures whatever the window's size.
void centreOnWindow(zoro::Sprite& sprite);

// Tweens the alpha of the sprite's colour to `alpha` over 2 s times the
// tween scale, replacing a running fade of it; `done` runs when it completes.
void fadeTo(const std::shared_ptr<zoro::Sprite>& sprite, double alpha, std::function<void()> done = {});

}  // namespace game::screenstates
