#pragma once
// What the distribution widgets cut from the loaded assets: sprites showing one
// frame of a texture-packer atlas, three-piece bar skins and fonts, each found
// by name or failing with an error that names what is missing.

#include <memory>
#include <string>

#include "base/Dynamic.h"
#include "game/ParcelManager.h"
#include "zoro/importers/texturepacker/TexturePackerData.h"

namespace prism {
class BitmapFont;
class Vector;
}  // namespace prism
namespace ui {
class FillBarSkin;
}

namespace game::components::distribution {

// One atlas bundle together with the name it was found by.
class Atlas {
public:
    // Fails as `ParcelManager::findTexturePackerBundle` does.
    explicit Atlas(const std::string& name);

    const std::string& name() const { return m_name; }
    const TexturePackerBundlePtr& bundle() const { return m_bundle; }
    // The frame of that name; a std::runtime_error naming this atlas when it
    // lacks it.
    zoro::importers::texturepacker::AtlasFramePtr frame(const std::string& frameName) const;
    // Sprite options showing the frame: the page texture, copies of the frame's
    // uv rectangle and size (the sprite may change them), origin (0, 0), not
    // centred and a name the engine makes unique. The caller adds the rest.
    base::Dynamic spriteOptions(const std::string& name, const std::string& frameName) const;
    // A bar skin of the page and the three named frames.
    std::shared_ptr<ui::FillBarSkin> skin(bool repeat, const std::string& start = "start",
                                          const std::string& mid = "mid", const std::string& end = "end") const;

private:
    std::string m_name;
    TexturePackerBundlePtr m_bundle;
};

// A new vector holding the window's scale over the design size (1 on both
// axes before the resolution is known).
std::shared_ptr<prism::Vector> windowRatio();

// The loaded bitmap font of that name; a std::runtime_error when it is not loaded.
std::shared_ptr<prism::BitmapFont> requireFont(const std::string& name);

}  // namespace game::components::distribution
