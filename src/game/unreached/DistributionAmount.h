#pragma once
// Unreached: built only by the city map (Map), which only the separate print
// screen (DistributionState), which play never enters: its only way in is
// DeskState::tryTriggerNewWeek, called only by the finish callback the desk
// hands its opinion window (DeskStateSequence.cpp), and OpinionWindow keeps
// that callback without ever calling it; a week goes to print through
// components/distribution/DistributionOverlay instead. The live share of a
// district is a slider of components/distribution/DistrictDistribution.
//
// The papers sent to one district of the city map: an entry field in which
// the player types the amount, a caption with the district's name, and a
// token stack (on the entity named after the area with "_stack") showing the
// amount in force. Every accepted edit moves papers between the district and
// the common stock (the "PapersInStock" of the entity
// "district_amount_distribution"); an edit asking for more than the stock
// holds is refused and the field goes back to the stack's count.
//
// Its entity must be a sprite: the district area, whose size and depth place
// the parts. "show" and "hide" on the area show and hide them.

#include <memory>
#include <string>

#include "base/Dynamic.h"
#include "prism/Color.h"
#include "zoro/Component.h"

namespace ui {
class NumField;
}
namespace zoro {
class Text;
}

namespace game::components::distribution {
class TokenStack;
}

namespace game::components::map {

class DistributionAmount final : public zoro::Component {
public:
    static constexpr int FONT_SIZE = 16;
    static inline const prism::Color COLOR{0, 0, 0, 1};
    static constexpr int LABEL_FONT_SIZE = 4;
    static inline const prism::Color LABEL_COLOR{0, 0, 0, 1};

    // Makes the caption; the rest is built when added to the district area.
    explicit DistributionAmount(const std::string& caption);

    // The field's change callback: takes the edit's papers from the stock or
    // gives them back, or refuses the edit.
    void onChange(ui::NumField& field);
    // Field and stack show the count; the stock is left alone.
    void setUnitCount(int count);
    int GetTokenCount() const;
    void show(const base::Dynamic& data);
    void hide(const base::Dynamic& data);

    // Throws when the entity is not a sprite.
    void onadded() override;

    const std::shared_ptr<ui::NumField>& field() const { return m_text; }
    const std::shared_ptr<zoro::Text>& caption() const { return m_label; }
    const std::shared_ptr<distribution::TokenStack>& tokenStack() const { return m_tokenStack; }

private:
    // The field shows the stack's count again.
    void revert(ui::NumField& field);

    std::shared_ptr<ui::NumField> m_text;
    std::shared_ptr<distribution::TokenStack> m_tokenStack;
    std::shared_ptr<zoro::Text> m_label;
};

}  // namespace game::components::map
