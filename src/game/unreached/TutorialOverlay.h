#pragma once
// Unreached: no screen builds it; it is the complete Tab-key overlay of the
// game's design. A screen adding it with an atlas image would reach it.
//
// Shows one atlas image in the middle of the window while the player holds
// Tab. "hide" on the entity stops later presses from showing it, "show" lets
// them again; neither touches an image already up, which goes on Tab's release.

#include <memory>
#include <string>

#include "base/Dynamic.h"
#include "prism/Vector.h"
#include "zoro/Component.h"
#include "zoro_support/Emitter.h"

namespace prism {
class Texture;
}
namespace zoro {
class Sprite;
}
namespace zoro::importers::texturepacker {
class TexturePackerData;
}

namespace game::components {

class TutorialOverlay final : public zoro::Component {
public:
    static constexpr double DEPTH = 1000;

    // name is the image's frame and its sprite's name; offset moves it from
    // the window's centre, in design pixels (scaled by the resolution ratio).
    TutorialOverlay(std::shared_ptr<const zoro::importers::texturepacker::TexturePackerData> data,
                    std::shared_ptr<prism::Texture> texture, std::string name,
                    std::shared_ptr<prism::Vector> offset = nullptr);

    // Listens to "show" and "hide" on the entity.
    void onadded() override;
    // Builds the hidden image and listens to the engine's key events on the entity.
    void init() override;
    void onremoved() override;
    void ondestroy() override;
    void onkeydown(const zoro::EngineKeyEvent& e) override;
    void onkeyup(const zoro::EngineKeyEvent& e) override;

    void show(const base::Dynamic& event);
    void hide(const base::Dynamic& event);

    const std::shared_ptr<zoro::Sprite>& sprite() const { return m_sprite; }
    bool active() const { return m_active; }

private:
    zoro::EventHandler keyHandler(int event);
    void unlistenKeys();

    std::shared_ptr<const zoro::importers::texturepacker::TexturePackerData> m_data;
    std::shared_ptr<prism::Texture> m_texture;
    std::string m_name;
    std::shared_ptr<prism::Vector> m_offset;
    std::shared_ptr<zoro::Sprite> m_sprite;
    bool m_active = false;
    // The entity the key handlers are bound on, to unbind from it.
    std::weak_ptr<zoro::Entity> m_keysOn;
};

}  // namespace game::components
