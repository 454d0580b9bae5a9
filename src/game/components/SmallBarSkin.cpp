/*
 * Builds the skin of a small bar from one texture and three named frames of a texture atlas.
 */
#include "game/components/SmallBarSkin.h"

#include "game/ParcelManager.h"
#include "game/components/DeskPieces.h"
#include "prism/Rectangle.h"
#include "prism/Vector.h"
#include "zoro/importers/texturepacker/TexturePackerData.h"

namespace game::components {

std::shared_ptr<ui::FillBarSkin> smallBarSkin() {
    const auto bundle = ParcelManager::findTexturePackerBundle("bar_small_normal");
    // Each call makes a new skin object, so setting a field on one leaves the others as they were.
    auto skin = std::make_shared<ui::FillBarSkin>();
    skin->texture = bundle->texture;
    skin->start = requireFrame(bundle->packData, "start", "SmallBarSkin");
    skin->mid = requireFrame(bundle->packData, "mid", "SmallBarSkin");
    skin->end = requireFrame(bundle->packData, "end", "SmallBarSkin");
    skin->repeat = false;
    return skin;
}

}  // namespace game::components
