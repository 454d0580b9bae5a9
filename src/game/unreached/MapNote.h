#pragma once
// Unreached: no screen builds it; it is the complete sold-papers note of the
// game's design. A screen adding it to a sprite and firing "show" with a number
// would reach it.
//
// A handwritten number of sold papers on the sprite entity that carries it:
// a short right-aligned text in the handwriting font, hidden until "show" is
// fired on the entity's bus and hidden again by "hide".

#include <memory>

#include "base/Dynamic.h"
#include "zoro/Component.h"
#include "zoro_support/Emitter.h"

namespace zoro {
class Text;
}

namespace game::components {

class MapNote final : public zoro::Component {
public:
    // Carries a fresh unique name. `trend` is kept and not read.
    MapNote(int soldUnits, double trend);

    // Builds the (hidden) text under the host sprite; fails when the host is
    // not a visual or the handwriting font is not loaded.
    void init() override;
    void onremoved() override;
    void ondestroy() override;
    // The note does nothing with the mouse.
    void onmousedown(const zoro::EngineMouseEvent& event) override;
    void onmouseup(const zoro::EngineMouseEvent& event) override;
    void onmousemove(const zoro::EngineMouseEvent& event) override;

    // The payloads are ignored.
    void show(const base::Dynamic& data = {});
    void hide(const base::Dynamic& data = {});

    const std::shared_ptr<zoro::Text>& salesText() const { return m_salesText; }
    int soldUnits() const { return m_soldUnits; }
    double trend() const { return m_trend; }

private:
    zoro::EventHandler mouseHandler(int event);
    void unlistenMouse();

    std::shared_ptr<zoro::Text> m_salesText;
    int m_soldUnits = 0;
    double m_trend = 0;
};

}  // namespace game::components
