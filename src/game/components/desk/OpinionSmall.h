#pragma once
// The desk's corner card: the week number and two small gauges, the paper's
// rebel score above and its loyalist score below. Built when the component
// is added to the card's sprite; the desk sets the fills as the scores change.

#include <memory>

#include "prism/Color.h"
#include "zoro/Component.h"

namespace ui {
class FillBar;
}
namespace zoro {
class Text;
}

namespace game::components::desk {

class OpinionSmall final : public zoro::Component {
public:
    static inline const prism::Color WEEK_LABEL_COLOR{66 / 255.0, 63 / 255.0, 51 / 255.0, 1};

    OpinionSmall();

    // Builds the two gauges (full) and the week label on the card sprite.
    // Throws when the gauges' atlas or the label's font is not loaded.
    void onadded() override;

    // Fractions of a full gauge; the gauges clamp them to 0..1.
    void setPopBarFill(double fraction);
    void setOpBarFill(double fraction);

    const std::shared_ptr<ui::FillBar>& popBar() const { return m_popBar; }
    const std::shared_ptr<ui::FillBar>& opBar() const { return m_opBar; }
    const std::shared_ptr<zoro::Text>& weekText() const { return m_weekText; }

private:
    std::shared_ptr<ui::FillBar> m_popBar;
    std::shared_ptr<ui::FillBar> m_opBar;
    std::shared_ptr<zoro::Text> m_weekText;
};

}  // namespace game::components::desk
