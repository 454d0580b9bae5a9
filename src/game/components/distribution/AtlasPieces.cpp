/*
 * Looks up atlas bundles, frames and fonts by name and packs them into the options, skins and
 * vectors the widgets are built from. An Atlas resolves its bundle once in the constructor;
 * frame() then serves both spriteOptions() and skin(), so a missing frame fails the same way in
 * either.
 */
#include "game/components/distribution/AtlasPieces.h"

#include <stdexcept>

#include "game/components/DeskPieces.h"
#include "game/utility/Resolution.h"
#include "prism/BitmapFont.h"
#include "prism/Rectangle.h"
#include "prism/Vector.h"
#include "ui/FillBarSkin.h"

namespace game::components::distribution {

Atlas::Atlas(const std::string& name) : m_name(name), m_bundle(ParcelManager::findTexturePackerBundle(name)) {}

zoro::importers::texturepacker::AtlasFramePtr Atlas::frame(const std::string& frameName) const {
    return requireFrame(m_bundle->packData, frameName, m_name);
}

base::Dynamic Atlas::spriteOptions(const std::string& name, const std::string& frameName) const {
    // Looked up before the map is built, so a missing frame throws before any options exist.
    const auto f = frame(frameName);
    return base::Dynamic::map({
        {"name", name},
        {"name_unique", true},
        {"texture", m_bundle->texture},
        {"uv", std::make_shared<prism::Rectangle>(f->uv)},
        {"size", std::make_shared<prism::Vector>(f->size.x, f->size.y)},
        {"origin", std::make_shared<prism::Vector>(0, 0)},
        {"centered", false},
    });
}

std::shared_ptr<ui::FillBarSkin> Atlas::skin(bool repeat, const std::string& start, const std::string& mid,
                                             const std::string& end) const {
    auto s = std::make_shared<ui::FillBarSkin>();
    // One texture serves all three pieces, as their frames come from the same atlas.
    s->texture = m_bundle->texture;
    s->start = frame(start);
    s->mid = frame(mid);
    s->end = frame(end);
    s->repeat = repeat;
    return s;
}

std::shared_ptr<prism::Vector> windowRatio() {
    const auto ratio = utility::Resolution::get_ratio();
    // Copied because callers hand the result to a sprite as its scale, and a shared vector would
    // tie those sprites together.
    return ratio ? std::make_shared<prism::Vector>(ratio->x, ratio->y) : std::make_shared<prism::Vector>(1, 1);
}

std::shared_ptr<prism::BitmapFont> requireFont(const std::string& name) {
    auto font = ParcelManager::findFont(name);
    if (!font) throw std::runtime_error("The font " + name + " is not loaded");
    return font;
}

}  // namespace game::components::distribution
