#pragma once
// A loaded texture atlas: its optional description of the page, every packed
// frame sorted by file name, and the frames by name without extension.

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Object.h"
#include "prism/Rectangle.h"
#include "prism/Vector.h"

namespace zoro::importers::texturepacker {

inline constexpr double atlas_nan = std::numeric_limits<double>::quiet_NaN();

// Numbers an atlas does not give are NaN.
struct AtlasRect {
    double x = atlas_nan, y = atlas_nan, w = atlas_nan, h = atlas_nan;
};

struct AtlasSize {
    double w = atlas_nan, h = atlas_nan;
};

struct AtlasMeta {
    std::optional<std::string> app, version, image, format;
    std::optional<AtlasSize> size;
    double scale = atlas_nan;
};

struct AtlasFrame {
    std::optional<std::string> filename;
    AtlasRect frame;             // where the frame lies on the page, in pixels
    AtlasSize sourceSize;        // the untrimmed image's size
    AtlasRect spriteSourceSize;  // the trimmed image's placement in the untrimmed one
    bool rotated = false;
    bool trimmed = false;
    prism::Rectangle uv;   // the page rectangle (not turned for rotated frames)
    prism::Vector size;    // the trimmed size
    prism::Vector origin;  // untrimmed size minus trimmed size
};

using AtlasFramePtr = std::shared_ptr<const AtlasFrame>;

class TexturePackerData final : public base::Object {
    BASE_REFLECTED(TexturePackerData)
public:
    TexturePackerData(std::optional<AtlasMeta> meta, std::vector<AtlasFramePtr> frames);

    std::optional<AtlasMeta> meta;
    std::vector<AtlasFramePtr> frames;
    std::unordered_map<std::string, AtlasFramePtr> frame_map;

    // The frame of that name given without its extension, or null.
    AtlasFramePtr frame(const std::string& name) const;
};

// The name without the extension of its last path component ("ui/button.png"
// is "ui/button", "a.b.png" is "a.b"); a last component without a dot stays.
std::string without_extension(const std::string& name);

}  // namespace zoro::importers::texturepacker
