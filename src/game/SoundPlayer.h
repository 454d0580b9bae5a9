#pragma once
// The audio calls the game's sound events and playlists make. The game shell
// installs an EngineSoundPlayer over the engine's audio system at start-up;
// until then a silent one stands in, which is what an inactive audio system
// does anyway.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Handler.h"
#include "kiln/audio/Sound.h"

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

// Plays through `zoro::Zoro::audio`, looked up at every call, so a player
// installed before the audio system exists, or across a change of it, still
// reaches the current one.
class EngineSoundPlayer final : public SoundPlayer {
public:
    void play(const std::string& sound) override;
    void stop(const std::string& sound) override;
    double volume(const std::string& sound, std::optional<double> volume = std::nullopt) override;
    void on(const std::string& sound, const std::string& event, SoundHandler handler) override;

private:
    // The audio system's handler made for each of ours, so that binding the
    // same handler again hands it the same identity and is ignored there.
    std::vector<std::pair<SoundHandler, kiln::system::audio::SoundHandler>> m_bound;
};
