#include "game/components/SmallBarSkin.h"

#include "game/ParcelManager.h"
#include "game/components/AtlasFrames.h"

namespace game::components {

std::shared_ptr<ui::FillBarSkin> smallBarSkin() {
    const auto bundle = ParcelManager::findTexturePackerBundle("bar_small_normal");
    auto skin = std::make_shared<ui::FillBarSkin>();
    skin->texture = bundle->texture;
    skin->start = requireFrame(bundle->packData, "start");
    skin->mid = requireFrame(bundle->packData, "mid");
    skin->end = requireFrame(bundle->packData, "end");
    skin->repeat = false;
    return skin;
}

}  // namespace game::components
