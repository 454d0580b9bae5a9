#pragma once
// Unreached: no screen builds it; it is the complete show-and-hide sound player
// of the game's design. A screen adding it to an entity that gets "show" and
// "hide" would reach it.
//
// Plays one sound when its entity receives "show" and another on "hide".
// Made without a name, so several can sit on one entity.

#include <optional>
#include <string>

#include "base/Dynamic.h"
#include "zoro/Component.h"

namespace game::components {

class ShowHideAudioPlayer final : public zoro::Component {
public:
    // Either sound may be missing: that event then plays nothing.
    ShowHideAudioPlayer(std::optional<std::string> showAudio, std::optional<std::string> hideAudio);

    // Listens to "show" and "hide" on the entity.
    void init() override;

    // The payloads are ignored. Each plays through the engine's audio.
    void show(const base::Dynamic& payload);
    void hide(const base::Dynamic& payload);

private:
    std::optional<std::string> m_showAudio;
    std::optional<std::string> m_hideAudio;
};

}  // namespace game::components
