/*
 * Builds two gauges and a week label on the sprite it is added to, then passes new fill values on
 * to the gauges. Everything is made in onadded(), which has to run before the setters have any
 * effect. The children take their depths from the card's own depth.
 */
#include "game/components/desk/OpinionSmall.h"

#include <stdexcept>
#include <string>

#include "game/ParcelManager.h"
#include "game/WeekManager.h"
#include "game/components/SmallBarSkin.h"
#include "prism/BitmapFont.h"
#include "prism/Transform.h"
#include "prism/geometry/TextGeometry.h"
#include "ui/FillBar.h"
#include "zoro/Sprite.h"
#include "zoro/Text.h"

namespace game::components::desk {

using base::Dynamic;
namespace TextAlignment = prism::geometry::TextAlignment;

OpinionSmall::OpinionSmall() : zoro::Component(Dynamic::map({{"name", "OpinionSmall"}})) {}

void OpinionSmall::onadded() {
    const auto card = std::dynamic_pointer_cast<zoro::Sprite>(get_entity());
    // The card's depth, size and transform are all needed below, so an entity that is not a sprite
    // is refused at once.
    if (!card) throw std::runtime_error("OpinionSmall:: needs a sprite");
    const double d = card->get_depth();
    const auto skin = smallBarSkin();
    // Both gauges share the skin, the left edge and the full width, and differ only in name and
    // height. With the card at depth 5 they lie at 7, above the week label at 6.
    auto gauge = [&](const char* name, double y) {
        return zoro::Entity::create<ui::FillBar>(Dynamic::map({{"name", name},
                                                               {"pos", Dynamic(std::make_shared<prism::Vector>(24, y))},
                                                               {"maxWidth", 78},
                                                               {"skin", Dynamic(skin)},
                                                               {"depth", d + 2}}));
    };
    m_popBar = gauge("opinion_small_pop_bar", 18);
    m_opBar = gauge("opinion_small_op_bar", 33);
    m_popBar->set_parent(card);
    m_opBar->set_parent(card);
    m_popBar->setFill(1);
    m_opBar->setFill(1);

    // Checked after the gauges are made, so when this throws they are already attached to the
    // card.
    const auto font = ParcelManager::findFont("pagenumber");
    if (!font) throw std::runtime_error("OpinionSmall:: font pagenumber is not loaded");
    const auto& size = card->get_size();
    // The week is read once, here; the label does not follow a later change. On a card 120 wide it
    // is placed at x = 120 * 0.5 - 10 = 50.
    m_weekText = zoro::Entity::create<zoro::Text>(Dynamic::map({
        {"name", "opinion_small_week_text"},
        {"text", "Week " + std::to_string(WeekManager::getWeek())},
        {"point_size", 8},
        {"font", Dynamic(font)},
        {"pos", Dynamic(std::make_shared<prism::Vector>((size ? size->x : 0) * 0.5 - 10, 5))},
        {"align", static_cast<int>(TextAlignment::center)},
        {"align_vertical", static_cast<int>(TextAlignment::top)},
        {"depth", d + 1},
        {"color", Dynamic(std::make_shared<prism::Color>(WEEK_LABEL_COLOR))},
    }));
    m_weekText->get_transform()->set_parent(card->get_transform());
}

// Before onadded() there is no gauge and the value is dropped, not kept for later.
void OpinionSmall::setPopBarFill(double fraction) {
    if (m_popBar) m_popBar->setFill(fraction);
}
void OpinionSmall::setOpBarFill(double fraction) {
    if (m_opBar) m_opBar->setFill(fraction);
}

}  // namespace game::components::desk
