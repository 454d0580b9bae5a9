/*
 * Turns a failed atlas look-up into an exception, so a caller can dereference the returned frame
 * without testing it first.
 */
#include "game/components/AtlasFrames.h"

#include <stdexcept>

namespace game::components {

AtlasFramePtr requireFrame(const zoro::importers::texturepacker::TexturePackerData* atlas, const std::string& name) {
    AtlasFramePtr frame = atlas ? atlas->frame(name) : nullptr;
    if (!frame) throw std::runtime_error("Atlas frame " + name + " is missing");
    return frame;
}

}  // namespace game::components
