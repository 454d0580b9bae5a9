#pragma once
// Reads a parsed texture-packer atlas description, in either of its layouts:
// `hash`, whose "frames" is an object keyed by file name, or `array`, whose
// "frames" is a list of frame objects carrying their own "filename".
//
// Numbers are read from the value's text form (the longest leading decimal
// number; NaN when there is none or the key is absent); "rotated" and
// "trimmed" are true only for true or the text "true". A description without
// frames, or with a frame that is not an object or lacks "frame",
// "spriteSourceSize" or "sourceSize", is rejected with an error.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Dynamic.h"
#include "zoro/importers/texturepacker/TexturePackerData.h"

namespace zoro::importers::texturepacker {

namespace TexturePackerJSONType {
enum : int { hash = 0, array = 1 };
}

class TexturePackerJSON {
public:
    TexturePackerJSON() = delete;

    // The layout is taken from "frames" unless given.
    static std::shared_ptr<TexturePackerData> parse(const base::Dynamic& json, std::optional<int> type = std::nullopt);
    static std::optional<AtlasMeta> parse_meta(const base::Dynamic& meta);
    static std::vector<AtlasFramePtr> parse_frames_hash(const base::Dynamic& frames);
    static std::vector<AtlasFramePtr> parse_frames_array(const base::Dynamic& frames);
    static AtlasFramePtr parse_frame(const std::optional<std::string>& filename, const base::Dynamic& frame);
    static std::optional<AtlasRect> parse_rect(const base::Dynamic& rect);
    static std::optional<AtlasSize> parse_size(const base::Dynamic& size);
    // The longest leading decimal number of the value's text form, or NaN.
    static double read_number(const base::Dynamic& value);
};

}  // namespace zoro::importers::texturepacker
