/*
 * Holds a parsed atlas and indexes its frames by name without extension. The constructor fills the
 * index once and `frame` only looks it up, so a name passed with its extension normally finds
 * nothing.
 */
#include "zoro/importers/texturepacker/TexturePackerData.h"

namespace zoro::importers::texturepacker {

const base::Reflection& TexturePackerData::static_reflection() {
    static const base::Reflection r("zoro.importers.texturepacker.TexturePackerData",
                                    &base::Object::static_reflection());
    return r;
}

std::string without_extension(const std::string& name) {
    const std::size_t slash = name.find_last_of("/\\");
    const std::size_t component = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = name.rfind('.');
    // A dot in a folder name does not count: in "dir.v2/button" the last dot is at 3 and the
    // component starts at 7, so the name stays whole.
    if (dot == std::string::npos || dot < component) return name;
    return name.substr(0, dot);
}

TexturePackerData::TexturePackerData(std::optional<AtlasMeta> meta_, std::vector<AtlasFramePtr> frames_)
    : meta(std::move(meta_)), frames(std::move(frames_)) {
    // A later frame of the same key replaces an earlier one.
    for (const AtlasFramePtr& f : frames) frame_map[without_extension(f->filename.value_or("null"))] = f;
}

AtlasFramePtr TexturePackerData::frame(const std::string& name) const {
    const auto it = frame_map.find(name);
    return it == frame_map.end() ? nullptr : it->second;
}

}  // namespace zoro::importers::texturepacker
