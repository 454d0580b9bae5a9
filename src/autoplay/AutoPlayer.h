#pragma once
// A scripted player for whole-game test runs, switched on only by the
// environment variable KESTLUND_AUTOPLAY (the strategy's name). Once a frame
// it looks at the live scene through the mouse router (which entity is the
// topmost target under which window pixel), decides the next input and pushes
// it into the platform's event queue as SDL events, so the game meets it as it
// would meet a player's. Of the game it calls only what reads it, all of that
// in GameView.h and LayoutCheck.h; beside its input it changes three things,
// none of them the game's state: it has the renderer draw a frame the game
// would skip as unchanged (a screenshot or a plain-screen sample is read from
// the drawn frame), it sizes the window through SDL as a window manager
// would (KESTLUND_WINDOW), and it ends the program through the engine once
// the run is over. The seams (Seams.h), set before the game starts, set the
// tween scale and the random source the game draws from.
//
// It writes a screenshot of every screen it passes into KESTLUND_AUTOPLAY_SHOTS
// (a folder; when unset, only a failed run's last screen is written, into the
// current folder), logs its steps on stdout with the prefix "autoplay:", and
// ends the program once an ending is on screen, or on its first error line.
// Its waits and limits are seconds of the engine's clock, those for the
// game's tweens scaled by KESTLUND_TWEEN_SCALE, so they hold at any speed.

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
    // The program's exit status as the player sees it: 0 without a player or
    // once it has passed, 1 when it failed, was cut short or had no strategy.
    static int ExitStatus();
};

}  // namespace game::autoplay
