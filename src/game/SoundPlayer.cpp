/*
 * Keeps one process-wide sound player, silent until another is installed, and implements the
 * player that forwards to the engine. The engine player looks at zoro::Zoro::audio in every call,
 * so calls made without an audio system have no effect.
 */
#include "game/SoundPlayer.h"

#include "zoro/Audio.h"
#include "zoro/Zoro.h"

namespace {

class SilentPlayer final : public SoundPlayer {
public:
    void play(const std::string&) override {}
    void stop(const std::string&) override {}
    double volume(const std::string&, std::optional<double>) override { return 0.0; }
    void on(const std::string&, const std::string&, SoundHandler) override {}
};

std::shared_ptr<SoundPlayer>& installedPlayer() {
    static std::shared_ptr<SoundPlayer> p = std::make_shared<SilentPlayer>();
    return p;
}

}  // namespace

void SoundPlayer::Install(std::shared_ptr<SoundPlayer> player) {
    // A null player puts a silent one back, so the pointer is never empty and Current can
    // dereference it unchecked.
    installedPlayer() = player ? std::move(player) : std::make_shared<SilentPlayer>();
}

SoundPlayer& SoundPlayer::Current() { return *installedPlayer(); }

void EngineSoundPlayer::play(const std::string& sound) {
    if (const auto& audio = zoro::Zoro::audio) audio->play(sound);
}

void EngineSoundPlayer::stop(const std::string& sound) {
    if (const auto& audio = zoro::Zoro::audio) audio->stop(sound);
}

double EngineSoundPlayer::volume(const std::string& sound, std::optional<double> volume) {
    const auto& audio = zoro::Zoro::audio;
    return audio ? audio->volume(sound, volume) : 0.0;
}

void EngineSoundPlayer::on(const std::string& sound, const std::string& event, SoundHandler handler) {
    const auto& audio = zoro::Zoro::audio;
    // Without audio the binding is dropped, not kept for later, so it has to be made again once
    // audio exists.
    if (!audio) return;
    for (const auto& [ours, theirs] : m_bound) {
        if (ours == handler) {
            audio->on(sound, event, theirs);
            return;
        }
    }
    // The engine passes the sound object while our handler takes its name; a null sound gives an
    // empty name.
    kiln::system::audio::SoundHandler bound(
        [handler](const kiln::system::audio::SoundPtr& s) { handler(s ? s->name : std::string()); });
    m_bound.emplace_back(handler, bound);
    audio->on(sound, event, bound);
}
