#pragma once
// The game object the engine runs: it amends the engine configuration, unpacks
// the asset container into resources, creates the screens and requests the
// first change of screen, forwards the mouse to the game's mouse router,
// toggles full screen on Alt+Enter and re-lays out the screens on resize.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Dynamic.h"
#include "zoro/Game.h"

namespace zoro {
class State;
class States;
}  // namespace zoro

namespace game {

class Main final : public zoro::Game {
    BASE_REFLECTED(Main)
public:
    // Makes one screen from its options record {machine}.
    using ScreenFactory = std::function<std::shared_ptr<zoro::State>(const base::Dynamic& options)>;
    struct Screen {
        const char* name;      // the state name the machine keeps it under
        ScreenFactory create;  // empty while the screen is not built
    };
    // The nine screens in the order they are added to the machine.
    static const std::vector<Screen>& screens();

    static inline const std::string TITLE = "The Kestlund Clarion";
    static inline const std::string CONTAINER = "assets/data.parcel";
    // The size the screens are laid out for; a window is never smaller.
    static constexpr int DESIGN_WIDTH = 480;
    static constexpr int DESIGN_HEIGHT = 270;

    // What the program may attach to a run from outside the game (the
    // scripted player of test runs, a library of its own that the game does
    // not link): told when the configuration has been amended, when the
    // screens exist and the first is requested, and once a frame after the
    // mouse router. Without one the game runs as it always does.
    class Driver {
    public:
        virtual ~Driver() = default;
        virtual void configured() {}
        virtual void started(const std::shared_ptr<zoro::States>& /*screens*/) {}
        virtual void frame() {}
    };
    static inline std::shared_ptr<Driver> driver;

    std::shared_ptr<base::Object> delta_time_text;  // never created
    std::shared_ptr<zoro::States> m_screenStates;

    Main() = default;
    // The screens hold what they loaded through listeners that refer back to
    // them, so they are destroyed with the game rather than merely dropped.
    ~Main() override;

    base::Dynamic config(base::Dynamic config) override;
    void ready() override;
    void update(double dt) override;
    void onmousedown(const zoro::EngineMouseEvent& event) override;
    void onmouseup(const zoro::EngineMouseEvent& event) override;
    void onmousemove(const zoro::EngineMouseEvent& event) override;
    void onkeydown(const zoro::EngineKeyEvent& event) override;
    void onkeyup(const zoro::EngineKeyEvent& event) override;
    void onwindowsized(const base::Dynamic& event) override;
    // The greatest common divisor by Euclid's rule.
    int ar(int a, int b);

private:
    static void relayout(zoro::State& screen, const base::Dynamic& event);
    int m_framesShown = 0;  // frames updated since the splash was entered, counted to 2
};

}  // namespace game
