/*
 * Lets the player set how many papers one district gets and keeps that number in step with the
 * common stock. The caption is made on construction, while the field and the token stack exist
 * only once onadded() has run, so the other methods may be called only after that. An edit travels
 * from the field to onChange(), which either moves the difference between stack and stock or calls
 * revert(). The token stack's count is the amount in force; the field merely shows it or proposes
 * a new one.
 */
#include "game/unreached/DistributionAmount.h"

#include <stdexcept>

#include "base/Numbers.h"
#include "game/ParcelManager.h"
#include "game/components/DeskEvents.h"
#include "game/unreached/PapersInStock.h"
#include "game/unreached/TokenStack.h"
#include "prism/BitmapFont.h"
#include "prism/Rectangle.h"
#include "prism/Transform.h"
#include "prism/Vector.h"
#include "ui/NumField.h"
#include "zoro/Entity.h"
#include "zoro/Sprite.h"
#include "zoro/Text.h"

namespace game::components::map {

namespace {

// Each call wraps a fresh copy, so the options never hold the shared colour constants themselves.
base::Dynamic colour(const prism::Color& c) { return base::Dynamic(std::make_shared<prism::Color>(c)); }

// Looked up anew for each edit instead of being kept; the result is null when either the entity or
// its component is absent.
std::shared_ptr<distribution::PapersInStock> stock() {
    const auto holder = sceneEntity("district_amount_distribution");
    return holder ? std::dynamic_pointer_cast<distribution::PapersInStock>(holder->get("PapersInStock")) : nullptr;
}

}  // namespace

DistributionAmount::DistributionAmount(const std::string& caption)
    : zoro::Component(base::Dynamic::map({{"name", "DistributionAmount"}})) {
    // The component's name is the same constant for every district, so the labels would all share
    // one name; name_unique is there for that. Position and depth have to wait for onadded(),
    // since they depend on the area.
    m_label = zoro::Entity::create<zoro::Text>(base::Dynamic::map({
        {"name", name + "_label"},
        {"name_unique", true},
        {"point_size", LABEL_FONT_SIZE},
        {"color", colour(LABEL_COLOR)},
        {"text", caption},
        {"align", 2},
        {"align_vertical", 3},
        {"font", base::Dynamic(ParcelManager::findFont("kestlundarticle"))},
    }));
}

void DistributionAmount::onadded() {
    const auto area = std::dynamic_pointer_cast<zoro::Sprite>(get_entity());
    if (!area) throw std::runtime_error("DistributionAmount: its entity must be a sprite");
    listenOn(area, "show", *this, &DistributionAmount::show);
    listenOn(area, "hide", *this, &DistributionAmount::hide);
    const double w = area->get_size()->x;
    const double h = area->get_size()->y;
    const double depth = area->get_depth();
    const auto& areaTransform = area->get_transform();

    m_label->get_transform()->set_parent(areaTransform);
    m_label->set_depth(depth + 2);
    m_label->set_pos(std::make_shared<prism::Vector>(w * 0.5, 9));

    // The highlight leaves 5 free on either side: an area 60 wide gets one 50 wide, starting at 5.
    // The field's depth of +3 puts it over the caption and the tokens, both at +2.
    m_text = zoro::Entity::create<ui::NumField>(base::Dynamic::map({
        {"text", "0"},
        {"bounds", base::Dynamic(std::make_shared<prism::Rectangle>(0, 2, w, h - 1))},
        {"point_size", FONT_SIZE},
        {"align", 2},
        {"align_vertical", 3},
        {"color", colour(COLOR)},
        {"font", base::Dynamic(ParcelManager::findFont("handwritten_2"))},
        {"depth", depth + 3},
        {"bg_color", colour(prism::Color(1, 1, 1, 0.8))},
        {"highlight_bounds", base::Dynamic(std::make_shared<prism::Rectangle>(5, 2, w - 10, 8))},
    }));
    m_text->get_transform()->set_parent(areaTransform);
    // The component owns the field and the field owns this callback, so a shared pointer here
    // would form a cycle that keeps both alive.
    const std::weak_ptr<DistributionAmount> weak = std::static_pointer_cast<DistributionAmount>(shared_from_this());
    m_text->onChange = [weak](ui::NumField& field) {
        if (const auto me = weak.lock()) me->onChange(field);
    };

    // DistributionState::tryEndTurn looks the stacks up by name, so the "_stack" suffix has to
    // stay the same in both places.
    const auto stackEntity = zoro::Entity::create(base::Dynamic::map({
        {"name", area->get_name() + "_stack"},
        {"pos", base::Dynamic(std::make_shared<prism::Vector>(w * 0.5, 0))},
    }));
    stackEntity->get_transform()->set_parent(areaTransform);
    const auto print = ParcelManager::findTexturePackerBundle("print");
    m_tokenStack = std::static_pointer_cast<distribution::TokenStack>(
        stackEntity->add(std::make_shared<distribution::TokenStack>(print->texture, print->packData, depth + 2)));
}

void DistributionAmount::onChange(ui::NumField& field) {
    const auto papers = stock();
    // Without a stock there are no papers to hand out, nor anywhere to put
    // papers back: the edit is refused rather than papers made or lost.
    if (!papers) return revert(field);
    // Only the difference moves. Going from 10 to 25 with 40 in stock gives 15: the stack shows 25
    // and 25 stay in stock. A further change to 60 needs 35 and is refused. Lowering 25 to 5 gives
    // -20, which passes the test and raises the stock to 45. The sums hold as long as oldValue is
    // the count in force.
    const int delta = base::to_int(field.value - field.oldValue);
    if (delta > papers->GetTokenCount()) return revert(field);
    m_tokenStack->setTokenCount(base::to_int(field.value));
    papers->SetTokenCount(papers->GetTokenCount() - delta);
}

// A refused edit never reached the stack, so its count is still the last accepted amount. Text and
// value are both put back, as the text alone would leave the refused number in the value.
void DistributionAmount::revert(ui::NumField& field) {
    const int count = m_tokenStack->get_tokenCount();
    field.set_text(std::to_string(count));
    field.set_value(count);
}

void DistributionAmount::setUnitCount(int count) {
    m_text->set_value(count);
    m_text->set_text(std::to_string(count));
    m_tokenStack->setTokenCount(count);
}

int DistributionAmount::GetTokenCount() const { return m_tokenStack->get_tokenCount(); }

void DistributionAmount::show(const base::Dynamic& /*data*/) {
    fireOn(m_tokenStack->get_entity(), "show");
    m_text->set_visible(true);
    m_text->set_active(true);
    m_label->set_visible(true);
    m_label->set_active(true);
}

void DistributionAmount::hide(const base::Dynamic& /*data*/) {
    fireOn(m_tokenStack->get_entity(), "hide");
    m_text->set_visible(false);
    m_text->set_active(false);
    m_label->set_active(false);
    m_label->set_visible(false);
}

}  // namespace game::components::map
