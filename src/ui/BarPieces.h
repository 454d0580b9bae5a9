#pragma once
// What the three-piece bars and the slider share: sprites cut from one atlas
// frame each, the texture's repeat wrap, and taking pieces off the screen and
// putting them back.

#include <initializer_list>
#include <memory>
#include <string>

#include "base/Dynamic.h"
#include "prism/Texture.h"
#include "prism/Vector.h"
#include "ui/FillBarSkin.h"

namespace zoro {
class Sprite;
}

namespace ui::bars {

// A number of an options record as the bars read it: absent, null or not a
// number reads 0.
double record_number(const base::Dynamic& options, const char* key);

struct PieceSpec {
    const char* name;         // made unique with the entity id
    const AtlasFrame& frame;  // its uv and size; a missing number reads 0
    double depth;
    std::shared_ptr<prism::Vector> origin;  // the pivot, which takes precedence over centring
};

// The options of a sprite of the default scene and batcher at (0, 0), scale
// (1, 1), with a new rectangle and a new vector made from the frame. `owner`
// names the class in the error thrown for a missing frame.
base::Dynamic piece_options(const std::string& owner, const std::shared_ptr<prism::Texture>& texture,
                            const PieceSpec& spec);
// A sprite made from those options.
std::shared_ptr<zoro::Sprite> piece(const std::string& owner, const std::shared_ptr<prism::Texture>& texture,
                                    const PieceSpec& spec);

// The wrap mode of both axes becomes repeat, for every sprite of the texture.
void repeat_wrap(prism::Texture& texture);

using Pieces = std::initializer_list<std::shared_ptr<zoro::Sprite>>;

// Each piece's geometry into the renderer's default batcher (one it holds is
// not added twice), or out of it, in the order given.
void to_batcher(Pieces pieces, bool add);
// Each piece into the default scene, or out of it, in the order given.
void to_scene(Pieces pieces, bool add);
// Depth d for the start cap and the middle and d + 2 for the end cap, in that
// order: what every bar's depth setter gives (construction gives the end cap
// d + 1; both keep it above the middle).
void restack(const std::shared_ptr<zoro::Sprite>& start, const std::shared_ptr<zoro::Sprite>& mid,
             const std::shared_ptr<zoro::Sprite>& end, double d);
// Each piece's visible flag, in the order given.
void set_visible(Pieces pieces, bool visible);
// Runs each piece's destroy hook, which drops its geometry; the entities stay
// in their scene.
void drop(Pieces pieces);
// The y, and with `x` also the x, of each piece's position cut to whole
// numbers toward zero.
void snap(Pieces pieces, bool x);

}  // namespace ui::bars
