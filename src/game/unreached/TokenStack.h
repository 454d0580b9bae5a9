#pragma once
// Unreached: built only by the print screen's rooms (DistributionState, the
// city map's DistributionAmount, PapersInStock) and by TokenStackHandler, which
// no screen builds. Play never enters the print screen: its only way in,
// DeskState::tryTriggerNewWeek, is called only by the opinion window's finish
// callback, which OpinionWindow keeps and never calls. What would reach the
// print screen reaches it.
//
// A number of papers shown as piles of paper tokens: hundred-thousand tokens
// in columns of ten, then one column of ten-thousand tokens and one of
// thousand tokens, side by side and centred on the entity. Papers under a
// thousand are not drawn; the exact count is kept.
//
// The tokens are sprites of the shared pool (GlobalPool): only their
// transforms hang under the entity's, so they follow it but stay in the
// pool's scene. Every rebuild gives all tokens back before making new ones;
// destroying the component gives them back too, removing it does not.
//
// The entity's "show" and "hide" events show and hide the tokens that exist
// at that moment; tokens of a later rebuild come out visible.

#include <memory>
#include <vector>

#include "base/Dynamic.h"
#include "zoro/Component.h"

namespace prism {
class Texture;
}
namespace zoro {
class Sprite;
class EngineMouseEvent;
}  // namespace zoro
namespace zoro::importers::texturepacker {
class TexturePackerData;
}

namespace game::components::distribution {

class TokenStack : public zoro::Component {
    BASE_REFLECTED(TokenStack)
public:
    using Atlas = zoro::importers::texturepacker::TexturePackerData;
    using Tokens = std::vector<std::shared_ptr<zoro::Sprite>>;

    static constexpr int MAX_STACK_HEIGHT = 10;  // hundred-thousand tokens per column
    static constexpr int STACK_OFFSET = 2;       // rise from one token to the next in a column
    static constexpr int COLUMN_PADDING = 3;     // gap after each column

    // The atlas needs the frames "papers_10000", "papers_1000" and "papers_100"
    // for the hundred-thousand, ten-thousand and thousand tokens.
    TokenStack(std::shared_ptr<prism::Texture> texture, std::shared_ptr<const Atlas> packData, double depth);

    virtual int get_tokenCount() const { return m_tokenCount; }
    // Papers picked for a move between stacks; nothing here selects any.
    virtual int get_numSelectedTokens() const { return m_numSelectedTokens; }
    // Keeps the count and rebuilds the tokens for it.
    virtual void setTokenCount(int count);
    // Rebuilds the tokens with these numbers of each kind; the count stays.
    // A kind with tokens to draw whose frame the atlas lacks throws, naming
    // the frame, before anything changes.
    virtual void createTokenStack(int hundredThousands, int tenThousands, int thousands);
    // Gives every token back to the pool.
    virtual void clear();
    virtual void mouseMove(const zoro::EngineMouseEvent& e);
    virtual void mouseDown(const zoro::EngineMouseEvent& e);
    virtual void mouseUp(const zoro::EngineMouseEvent& e);
    virtual void show(const base::Dynamic& data);
    virtual void hide(const base::Dynamic& data);

    void onadded() override;
    void init() override;
    void ondestroy() override;

    const Tokens& hundredThousandTokens() const { return m_hundredThousandStack; }
    const Tokens& tenThousandTokens() const { return m_tenThousandStack; }
    const Tokens& thousandTokens() const { return m_thousandStack; }

private:
    void setVisible(bool visible);

    std::shared_ptr<prism::Texture> m_texture;
    std::shared_ptr<const Atlas> m_packData;
    double m_depth;
    Tokens m_hundredThousandStack;
    Tokens m_tenThousandStack;
    Tokens m_thousandStack;
    int m_tokenCount = 0;
    int m_numSelectedTokens = 0;
};

}  // namespace game::components::distribution
