/*
 * Shows one count in two forms, a written number and a pile of tokens on a child entity. Both are
 * built when the component is added, so the count and visibility methods may be called only after
 * that. Changes go to the text and the stack together, while reads come from the stack alone.
 */
#include "game/unreached/PapersInStock.h"

#include <string>

#include "game/ParcelManager.h"
#include "game/components/DeskEvents.h"
#include "game/unreached/TokenStack.h"
#include "prism/BitmapFont.h"
#include "prism/Transform.h"
#include "prism/Vector.h"
#include "zoro/Entity.h"
#include "zoro/Text.h"

namespace game::components::distribution {

PapersInStock::PapersInStock(double depth)
    : zoro::Component(base::Dynamic::map({{"name", "PapersInStock"}})), m_depth(depth) {}

void PapersInStock::onadded() {
    const auto entity = get_entity();
    listenOn(entity, "show", *this, &PapersInStock::show);
    listenOn(entity, "hide", *this, &PapersInStock::hide);

    m_text = zoro::Entity::create<zoro::Text>(base::Dynamic::map({
        {"text", "0"},
        {"pos", base::Dynamic(std::make_shared<prism::Vector>(10, 19))},
        {"point_size", FONT_SIZE},
        {"align", 0},
        {"align_vertical", 4},
        {"color", base::Dynamic(std::make_shared<prism::Color>(COLOR))},
        {"font", base::Dynamic(ParcelManager::findFont("handwritten_2"))},
        {"depth", m_depth + 3},
    }));
    m_text->get_transform()->set_parent(entity->get_transform());

    const auto print = ParcelManager::findTexturePackerBundle("print");
    // The stack gets its own entity at offset (0, 0), parented here so that it follows the host.
    const auto stackEntity = zoro::Entity::create(base::Dynamic::map({
        {"name", entity->get_name() + "_stack"},
        {"pos", base::Dynamic(std::make_shared<prism::Vector>(0, 0))},
    }));
    stackEntity->get_transform()->set_parent(entity->get_transform());
    m_tokenStack = std::static_pointer_cast<TokenStack>(
        stackEntity->add(std::make_shared<TokenStack>(print->texture, print->packData, m_depth + 2)));
}

// With 12345 the text reads "12345" and the stack draws one ten-thousand and two thousand tokens;
// GetTokenCount still returns 12345.
void PapersInStock::SetTokenCount(int count) {
    m_text->set_text(std::to_string(count));
    m_tokenStack->setTokenCount(count);
}

int PapersInStock::GetTokenCount() const { return m_tokenStack->get_tokenCount(); }

void PapersInStock::AdjustTokenCount() {}

void PapersInStock::show(const base::Dynamic& /*data*/) {
    // The stack listens on its own child entity, so the host's event has to be passed on.
    fireOn(m_tokenStack->get_entity(), "show");
    m_text->set_visible(true);
    m_text->set_active(true);
}

void PapersInStock::hide(const base::Dynamic& /*data*/) {
    fireOn(m_tokenStack->get_entity(), "hide");
    m_text->set_visible(false);
    m_text->set_active(false);
}

}  // namespace game::components::distribution
