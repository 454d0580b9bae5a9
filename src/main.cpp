#include <memory>

#include "autoplay/AutoPlayer.h"
#include "autoplay/Seams.h"
#include "base/Dynamic.h"
#include "game/Main.h"
#include "kiln/Ending.h"
#include "kiln/Entry.h"
#include "kiln/Kiln.h"
#include "zoro/Core.h"

namespace {

// The scripted player of test runs: it does nothing unless the environment
// asks for it (autoplay/AutoPlayer.h, autoplay/Seams.h).
struct ScriptedRun final : game::Main::Driver {
    void configured() override { game::autoplay::ApplySeamsFromEnvironment(); }
    void started(const std::shared_ptr<zoro::States>& screens) override {
        game::autoplay::AutoPlayer::InstallFromEnvironment(screens);
    }
    void frame() override { game::autoplay::AutoPlayer::Frame(); }
};

// The application's statics, set in start-up order.
struct ZoroApp {
    static inline base::Dynamic _conf;
    static inline std::shared_ptr<kiln::Kiln> _kiln;
    static inline std::shared_ptr<zoro::Game> _game;
    static inline std::shared_ptr<zoro::Core> _core;

    static void main() {
        _conf = base::Dynamic::map({{"window", base::Dynamic::map({{"width", 960},
                                                                   {"height", 640},
                                                                   {"fullscreen", false},
                                                                   {"resizable", true},
                                                                   {"borderless", false},
                                                                   {"title", "zoro app"}})}});
        // Released before the process's statics go, the engine's facade among them.
        struct Release {
            ~Release() {
                _core.reset();
                _game.reset();
                _kiln.reset();
                game::Main::driver.reset();
            }
        } release;
        game::Main::driver = std::make_shared<ScriptedRun>();
        _kiln = std::make_shared<kiln::Kiln>();
        _game = std::make_shared<game::Main>();
        _core = std::make_shared<zoro::Core>(_game, _conf);
        _kiln->init(base::Dynamic::map({
                        {"has_loop", true},
                        {"config_custom_assets", false},
                        {"config_custom_runtime", false},
                        {"config_runtime_path", "config.json"},
                        {"config_assets_path", "manifest"},
                        {"app_package", "org.kestlund.clarion"},
                    }),
                    _core);
    }
};

}  // namespace

int main() {
    // A run that has a cause to end (a terminate signal, the display gone)
    // ends within this many seconds, whatever the libraries below wait for.
    kiln::native::ending::bound_the_ending(3);
    return kiln::run_entry(
        [] {
            ZoroApp::main();
            // A scripted run that failed ends with a failure status of its own.
            return game::autoplay::AutoPlayer::ExitStatus();
        },
        kiln::FatalReport{true, game::Main::TITLE});
}
