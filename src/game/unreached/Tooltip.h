#pragma once
// Unreached: no screen builds it, and nothing reads the tooltip texts
// (tooltips_eng.csv, checked at start and packed only); it is the complete
// tooltip of the game's design. A screen adding it, with a text and the desk's
// font, to an entity with a MouseEvents target would reach it.
//
// A small framed text box shown while the mouse is over its entity, at a set
// place or following the mouse. The entity needs a MouseEvents target to
// receive the router's enter and exit events.

#include <memory>
#include <string>

#include "base/Dynamic.h"
#include "zoro/Component.h"

namespace prism {
class BitmapFont;
}
namespace ui {
class Window;
}

namespace game::components {

class Tooltip final : public zoro::Component {
public:
    // The width the text is wrapped to.
    static constexpr int TOOLTIP_WIDTH = 250;
    static constexpr int POINT_SIZE = 8;

    // Options: text (no text shows an empty box), font (required; else throws
    // "Tooltip:: Font is null"), pos (a vector, default (0, 0), scaled in place
    // by the resolution ratio) and follow_mouse (default true). Builds the box
    // from the desk atlas's frame "tooltip".
    explicit Tooltip(base::Dynamic options);

    // Hidden until the mouse enters.
    void init() override;
    void update(double dt) override;
    // Listens to "mouse.on_enter" and "mouse.on_exit" on the entity.
    void onadded() override;
    // Takes the box down with the component.
    void ondestroy() override;

    const std::shared_ptr<ui::Window>& get_window() const { return m_window; }
    const std::string& text() const { return m_string; }
    bool isShowing() const { return m_isShowing; }
    int height() const { return m_height; }

    void onEnter(const base::Dynamic& event);
    void onExit(const base::Dynamic& event);

private:
    bool followsMouse() const;
    // Its top-left corner 10 pixels right of and below the cursor, pushed back
    // inside the window where it would stick out.
    void placeAtMouse();

    std::string m_string;
    std::shared_ptr<prism::BitmapFont> m_font;
    int m_height = 50;
    base::Dynamic m_options;
    bool m_isShowing = false;
    std::shared_ptr<ui::Window> m_window;
};

}  // namespace game::components
