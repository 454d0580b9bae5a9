#include "game/unreached/TokenStack.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "game/GlobalPool.h"
#include "game/components/DeskEvents.h"
#include "prism/Rectangle.h"
#include "prism/Texture.h"
#include "prism/Transform.h"
#include "prism/Vector.h"
#include "zoro/Entity.h"
#include "zoro/Sprite.h"
#include "zoro/importers/texturepacker/TexturePackerData.h"

namespace game::components::distribution {

namespace {

using Frame = zoro::importers::texturepacker::AtlasFramePtr;

// One kind of token: its atlas frame and the room a column of it takes.
struct Kind {
    Frame frame;
    double step = 0;  // the column's width plus the padding after it
};

Kind kindOf(const TokenStack::Atlas& atlas, const char* name, int tokens) {
    Kind kind;
    if (tokens <= 0) return kind;
    kind.frame = atlas.frame(name);
    if (!kind.frame) throw std::runtime_error(std::string("TokenStack: the atlas has no frame ") + name);
    kind.step = TokenStack::COLUMN_PADDING + kind.frame->size.x;
    return kind;
}

}  // namespace

const base::Reflection& TokenStack::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("components.distribution.TokenStack", &zoro::Component::static_reflection());
        r.property("tokenCount", &TokenStack::get_tokenCount)
            .property("numSelectedTokens", &TokenStack::get_numSelectedTokens);
        return r;
    }();
    return r;
}

TokenStack::TokenStack(std::shared_ptr<prism::Texture> texture, std::shared_ptr<const Atlas> packData, double depth)
    : zoro::Component(base::Dynamic::map({{"name", "TokenStack"}})),
      m_texture(std::move(texture)),
      m_packData(std::move(packData)),
      m_depth(depth) {}

void TokenStack::onadded() {
    const auto entity = get_entity();
    listenOn(entity, "show", *this, &TokenStack::show);
    listenOn(entity, "hide", *this, &TokenStack::hide);
}

void TokenStack::init() {
    if (const auto entity = get_entity())
        if (const auto& transform = entity->get_transform()) transform->clean_check();
}

void TokenStack::ondestroy() { clear(); }

void TokenStack::setTokenCount(int count) {
    const int hundredThousands = count / 100000;
    int rest = count - hundredThousands * 100000;
    const int tenThousands = rest / 10000;
    rest -= tenThousands * 10000;
    createTokenStack(hundredThousands, tenThousands, rest / 1000);
    // Kept once the tokens stand, so a failed rebuild leaves the old count.
    m_tokenCount = count;
}

void TokenStack::createTokenStack(int hundredThousands, int tenThousands, int thousands) {
    const Kind big = kindOf(*m_packData, "papers_10000", hundredThousands);
    const Kind medium = kindOf(*m_packData, "papers_1000", tenThousands);
    const Kind small = kindOf(*m_packData, "papers_100", thousands);
    clear();

    // The width of the whole row of columns, so each token is placed once,
    // already centred. The hundred-thousand block takes one step more when its
    // last column is full: the next column has then already begun.
    const double bigWidth = hundredThousands > 0 ? (hundredThousands / MAX_STACK_HEIGHT + 1) * big.step : 0;
    const double width = bigWidth + medium.step + small.step;
    const double left = -width / 2;

    const auto transform = get_entity() ? get_entity()->get_transform() : nullptr;
    const auto place = [&](Tokens& into, const Frame& frame, double x, int height, double depth) {
        auto token = GlobalPool::GetSprite();
        token->set_texture(m_texture);
        token->set_pos(std::make_shared<prism::Vector>(x, -height * STACK_OFFSET));
        token->set_uv(std::make_shared<prism::Rectangle>(frame->uv));
        token->set_size(std::make_shared<prism::Vector>(frame->size.x, frame->size.y));
        // The position names the bottom-left corner, so a column grows upward.
        token->set_origin(std::make_shared<prism::Vector>(0, frame->size.y));
        token->set_depth(depth);
        token->get_transform()->set_parent(transform);
        into.push_back(std::move(token));
    };

    for (int i = 0; i < hundredThousands; ++i)
        place(m_hundredThousandStack, big.frame, left + (i / MAX_STACK_HEIGHT) * big.step, i % MAX_STACK_HEIGHT,
              m_depth + i);
    for (int j = 0; j < tenThousands; ++j) place(m_tenThousandStack, medium.frame, left + bigWidth, j, m_depth + j);
    for (int j = 0; j < thousands; ++j)
        place(m_thousandStack, small.frame, left + bigWidth + medium.step, j, m_depth + j);
}

void TokenStack::clear() {
    for (Tokens* list : {&m_hundredThousandStack, &m_tenThousandStack, &m_thousandStack}) {
        // Taken out first: the list is new and empty whatever the pool does.
        const Tokens tokens = std::exchange(*list, {});
        for (const auto& token : tokens) GlobalPool::ReturnSprite(token);
    }
}

void TokenStack::mouseMove(const zoro::EngineMouseEvent& /*e*/) {}
void TokenStack::mouseDown(const zoro::EngineMouseEvent& /*e*/) {}
void TokenStack::mouseUp(const zoro::EngineMouseEvent& /*e*/) {}

void TokenStack::show(const base::Dynamic& /*data*/) { setVisible(true); }
void TokenStack::hide(const base::Dynamic& /*data*/) { setVisible(false); }

void TokenStack::setVisible(bool visible) {
    for (const Tokens* list : {&m_hundredThousandStack, &m_tenThousandStack, &m_thousandStack})
        for (const auto& token : *list) token->set_visible(visible);
}

}  // namespace game::components::distribution
