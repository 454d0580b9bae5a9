// Atlas descriptions (the texture-packer JSON beside each atlas page) as the
// game checks them when it starts: ContentCheck::checkAtlas reads the frames,
// checks that each lies on its page, and groups them into the animations the
// sprites play; it either accepts the atlas or throws std::runtime_error
// naming it. An accepted atlas must then answer every frame by its name
// (without its extension, as the sprites ask for it).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "FuzzSupport.h"
#include "base/Json.h"
#include "game/ContentCheck.h"
#include "game/ParcelManager.h"
#include "zoro/importers/texturepacker/TexturePackerJSON.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quiet_log();
    base::Dynamic json;
    try {
        json = base::json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const base::JsonError&) {
        return 0;
    }
    try {
        game::ContentCheck::checkAtlas("assets/textures/packs/fuzz.json", json);
    } catch (const std::runtime_error&) {
        return 0;
    }
    const auto atlas = zoro::importers::texturepacker::TexturePackerJSON::parse(json);
    for (const auto& frame : atlas->frames) {
        using zoro::importers::texturepacker::without_extension;
        if (!atlas->frame(without_extension(frame->filename.value_or("null")))) std::abort();
    }
    game::ParcelManager::parseAnimations(json);
    return 0;
}
