#pragma once
// The audio calls the game's sound events and playlists make. The game shell
// installs a player over the engine's audio system; until then a silent one
// stands in, which is what an inactive audio system does anyway.

#include <memory>
#include <optional>
#include <string>

#include "base/Handler.h"

class SoundPlayer {
public:
    // Called with the name of the sound that raised the event.
    using SoundHandler = base::Handler<void(const std::string&)>;

    virtual ~SoundPlayer() = default;

    // Each does nothing for a sound name the audio system does not hold.
    virtual void play(const std::string& sound) = 0;
    // Stopping raises the sound's "end" event before it returns.
    virtual void stop(const std::string& sound) = 0;
    // Sets the volume when one is given; returns the sound's volume.
    virtual double volume(const std::string& sound, std::optional<double> volume = std::nullopt) = 0;
    virtual void on(const std::string& sound, const std::string& event, SoundHandler handler) = 0;

    static void Install(std::shared_ptr<SoundPlayer> player);
    static SoundPlayer& Current();
};
