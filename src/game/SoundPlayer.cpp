#include "game/SoundPlayer.h"

namespace {

class SilentPlayer final : public SoundPlayer {
public:
    void play(const std::string&) override {}
    void stop(const std::string&) override {}
    double volume(const std::string&, std::optional<double>) override { return 0.0; }
    void on(const std::string&, const std::string&, SoundHandler) override {}
};

std::shared_ptr<SoundPlayer>& installed() {
    static std::shared_ptr<SoundPlayer> p = std::make_shared<SilentPlayer>();
    return p;
}

}  // namespace

void SoundPlayer::Install(std::shared_ptr<SoundPlayer> player) {
    installed() = player ? std::move(player) : std::make_shared<SilentPlayer>();
}

SoundPlayer& SoundPlayer::Current() { return *installed(); }
