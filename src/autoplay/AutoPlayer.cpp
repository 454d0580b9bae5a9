#include "autoplay/AutoPlayer.h"

// The player's installation from the environment, and the hooks the program
// calls it by.

#include <cstdlib>
#include <iostream>

#include "autoplay/Player.h"
#include "autoplay/Settings.h"
#include "autoplay/Strategy.h"
#include "base/Dynamic.h"
#include "zoro/Zoro.h"

namespace game::autoplay {

namespace {

std::unique_ptr<Player>& player() {
    static std::unique_ptr<Player> p;
    return p;
}

// A strategy that is none of the known ones.
bool& unknownStrategy() {
    static bool unknown = false;
    return unknown;
}

}  // namespace

void AutoPlayer::InstallFromEnvironment(const std::shared_ptr<zoro::States>& machine) {
    const char* name = std::getenv("KESTLUND_AUTOPLAY");
    if (!name || !*name) return;
    const auto strategy = Strategy::named(name);
    if (!strategy) {
        // Without a player the game would wait for a player's input forever.
        std::cout << "autoplay: error no strategy " << name << std::endl;
        unknownStrategy() = true;
        zoro::Zoro::shutdown();
        return;
    }
    const char* shots = std::getenv("KESTLUND_AUTOPLAY_SHOTS");
    player() = std::make_unique<Player>(machine, *strategy, shots ? shots : "");
    static int token = 0;
    zoro::Zoro::on(zoro::EngineEvent::postrender, zoro::EventHandler::keyed(&token, 1, [](const base::Dynamic&) {
                       if (player()) player()->postrender();
                   }));
    std::cout << "autoplay: strategy " << name << std::endl;
    reportUnreadableSettings();
}

void AutoPlayer::Frame() {
    if (player()) player()->frame();
}

int AutoPlayer::ExitStatus() {
    if (unknownStrategy()) return 1;
    return player() ? player()->status() : 0;
}

}  // namespace game::autoplay
