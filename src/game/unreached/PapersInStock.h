#pragma once
// Unreached: built only by the statistics tab (DistributionTab) of the separate
// print screen (DistributionState), which play never enters: its only way in is
// DeskState::tryTriggerNewWeek, called only by the finish callback the desk
// hands its opinion window (DeskStateSequence.cpp), and OpinionWindow keeps
// that callback without ever calling it; a week goes to print through
// components/distribution/DistributionOverlay instead. The live overlay shows
// the papers left on its own sheet (DistributionOverlay).
//
// The printed papers not yet given to a district: a handwritten number and the
// same count as a token stack on the child entity named after this entity
// with "_stack". The district amounts take papers from it and give them back;
// the stock is the stack's count, kept nowhere else. "show" and "hide" on the
// entity show and hide the number and the tokens.

#include <memory>

#include "base/Dynamic.h"
#include "prism/Color.h"
#include "zoro/Component.h"

namespace zoro {
class Text;
}

namespace game::components::distribution {

class TokenStack;

class PapersInStock final : public zoro::Component {
public:
    static constexpr int FONT_SIZE = 16;
    static inline const prism::Color COLOR{0, 0, 0, 1};

    // Builds its number and its stack when added to its entity.
    explicit PapersInStock(double depth);

    // The number and the stack both show the count.
    void SetTokenCount(int count);
    int GetTokenCount() const;
    // Changes nothing: the stock moves only through the district amounts'
    // own edits, which already keep it and the four amounts in step.
    void AdjustTokenCount();
    void show(const base::Dynamic& data);
    void hide(const base::Dynamic& data);

    void onadded() override;

    const std::shared_ptr<zoro::Text>& label() const { return m_text; }
    const std::shared_ptr<TokenStack>& tokenStack() const { return m_tokenStack; }

private:
    std::shared_ptr<zoro::Text> m_text;
    std::shared_ptr<TokenStack> m_tokenStack;
    double m_depth;
};

}  // namespace game::components::distribution
