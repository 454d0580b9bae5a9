#pragma once
// A scripted player for whole-game test runs, switched on only by the
// environment variable KESTLUND_AUTOPLAY (the strategy's name). Once a frame
// it looks at the live scene through the mouse router (which entity is the
// topmost target under which window pixel), decides the next input and pushes
// it into the platform's event queue as SDL events, so the game meets it as it
// would meet a player's. It never calls the game's own functions.
//
// It writes a screenshot of every screen it passes into KESTLUND_AUTOPLAY_SHOTS
// (a folder; none when unset), logs its steps on stdout with the prefix
// "autoplay:", and ends the program once an ending is on screen.

#include <memory>
#include <string>

namespace zoro {
class States;
}

namespace game::autoplay {

class AutoPlayer {
public:
    // Installs the player when KESTLUND_AUTOPLAY is set; does nothing otherwise.
    static void InstallFromEnvironment(const std::shared_ptr<zoro::States>& machine);
    // The frame hook; nothing without an installed player.
    static void Frame();
};

}  // namespace game::autoplay
