#pragma once
// Looking up the atlas frames that the desk objects are drawn from. A frame
// the atlas lacks is an error that names it, not a sprite of nothing.

#include <memory>
#include <string>

#include "prism/Rectangle.h"
#include "prism/Vector.h"
#include "zoro/importers/texturepacker/TexturePackerData.h"

namespace game::components {

using AtlasFramePtr = zoro::importers::texturepacker::AtlasFramePtr;

// Throws "Atlas frame <name> is missing" when there is no atlas or no such frame.
AtlasFramePtr requireFrame(const zoro::importers::texturepacker::TexturePackerData* atlas, const std::string& name);
inline AtlasFramePtr requireFrame(const std::shared_ptr<const zoro::importers::texturepacker::TexturePackerData>& atlas,
                                  const std::string& name) {
    return requireFrame(atlas.get(), name);
}

// Fresh copies of the frame's page rectangle and trimmed size, for a sprite to hold.
inline std::shared_ptr<prism::Rectangle> uvOf(const AtlasFramePtr& frame) {
    return std::make_shared<prism::Rectangle>(frame->uv);
}
inline std::shared_ptr<prism::Vector> sizeOf(const AtlasFramePtr& frame) {
    return std::make_shared<prism::Vector>(frame->size.x, frame->size.y);
}

}  // namespace game::components
