/*
 * Builds the statistics tab and keeps its gauges in step with the profile. onadded creates the two
 * sheets, a hover button with a DistrictOpinion for each district, and the stock counter. The
 * sheets and rows go into m_children, which show and hide walk; the stock entity is kept apart and
 * switched separately. setToWeeklyData later finds each gauge again by name and animates it, so
 * onadded must have run first and the names in both loops must match.
 */
#include "game/unreached/DistributionTab.h"

#include <algorithm>
#include <string>

#include "base/Numbers.h"
#include "game/Districts.h"
#include "game/Profile.h"
#include "game/components/DeskEvents.h"
#include "game/components/distribution/AtlasPieces.h"
#include "game/unreached/DistrictOpinion.h"
#include "game/unreached/PapersInStock.h"
#include "prism/Color.h"
#include "prism/Transform.h"
#include "prism/Vector.h"
#include "ui/SpriteButton.h"
#include "zoro/Entity.h"
#include "zoro/Sprite.h"

namespace game::components::distribution {

namespace {

using base::Dynamic;

Dynamic vec(double x, double y) { return Dynamic(std::make_shared<prism::Vector>(x, y)); }

// The district's value before the last week, from the week's record: its
// popularity or its opinion; 0 when the record or the entry is missing.
double beforeWeek(bool popularity, int district) {
    const auto week = Profile::GetWeeklyData();
    if (!week) return 0;
    const std::vector<double>& list = popularity ? week->districtsPop : week->districtsOp;
    // A list shorter than the district count reads as 0, so setToWeeklyData then counts the whole
    // current value as change: 0.5 now shows as 50.
    if (district < 0 || static_cast<std::size_t>(district) >= list.size()) return 0;
    return list[static_cast<std::size_t>(district)];
}

void setAlpha(zoro::Sprite& sprite, double a) {
    if (const auto& c = sprite.get_color()) c->a = a;
}

}  // namespace

DistributionTab::DistributionTab(bool setToWeeklyData)
    : zoro::Component(Dynamic::map({{"name", "DistributionTab"}})), m_setToWeeklyData(setToWeeklyData) {}

void DistributionTab::onadded() {
    const auto entity = get_entity();
    const Atlas print("print");
    listenOn(entity, "show", *this, &DistributionTab::show);
    listenOn(entity, "hide", *this, &DistributionTab::hide);

    // Both sheets hang under the tab's transform and use the frame name as entity name; the order
    // of the two calls puts the background first in m_children.
    const auto sheet = [&](const char* name, double depth) {
        Dynamic options = print.spriteOptions(name, name);
        options.set("name_unique", false);
        options.set("depth", depth);
        auto sprite = zoro::Entity::create<zoro::Sprite>(options);
        sprite->get_transform()->set_parent(entity->get_transform());
        m_children.push_back(sprite);
        return sprite;
    };
    // The background comes first because width and the stock's position and depth are read from
    // it.
    m_bg = sheet("district_opinion_bg", BG_DEPTH);
    width = m_bg->get_size()->x;
    m_overlay = sheet("district_opinion_stats", STATS_DEPTH);

    const auto normal = Atlas("bar_small_normal").skin(false);
    const auto gained = Atlas("bar_small_gained").skin(false);
    const auto lost = Atlas("bar_small_lost").skin(false);
    const Atlas desk("desk");

    for (int i = 0; i < DISTRICT_COUNT; ++i) {
        const std::string district = game::DISTRICTS[static_cast<std::size_t>(i)].key;
        Dynamic options = desk.spriteOptions("district_opinion_hover_" + district, "district_opinion_hover");
        options.set("name_unique", false);
        options.set("pos", vec(1, ROW_Y[i]));
        // Depth 54 lies between the background at 53 and the statistics sheet at 55, while the
        // gauges, set 2 to 4 above their button, end up at 56 to 58, beyond both sheets.
        options.set("depth", HOVER_DEPTH);
        const auto button = zoro::Entity::create<ui::SpriteButton>(options);
        button->get_transform()->set_parent(entity->get_transform());

        const auto opinion = std::make_shared<DistrictOpinion>("district_opinion_" + district, normal, normal, gained,
                                                               gained, lost, lost, button);
        button->add(opinion);
        // Comes after add because DistrictOpinion subscribes to the button's events only in its
        // onadded. The rows thus begin with their bars hidden, and the fills below are set on
        // hidden bars.
        fireOn(button, "hide");
        opinion->setReputationInstantFill(m_setToWeeklyData ? beforeWeek(true, i) : Profile::GetDistrictPopularity(i));
        opinion->setAlignmentInstantFill(m_setToWeeklyData ? beforeWeek(false, i) : Profile::GetDistrictOpinion(i));
        m_children.push_back(button);
        button->set_onEnter([](ui::SpriteButton& b) { setAlpha(b, 1.0); });
        button->set_onExit([](ui::SpriteButton& b) { setAlpha(b, 0.0); });
    }

    m_tokenEntity = zoro::Entity::create(
        Dynamic::map({{"name", "district_amount_distribution"}, {"pos", vec(m_bg->get_size()->x * 0.5, STOCK_Y)}}));
    m_tokenEntity->get_transform()->set_parent(m_bg->get_transform());
    const auto stock = std::static_pointer_cast<PapersInStock>(
        m_tokenEntity->add(std::make_shared<PapersInStock>(m_bg->get_depth() + 1)));
    // The stock is the week's print run: the district amounts take their
    // papers from it, so without it no district could be given any.
    stock->SetTokenCount(std::max(0, Profile::GetPaperTokenCount()));
}

void DistributionTab::setToWeeklyData() {
    for (int i = 0; i < DISTRICT_COUNT; ++i) {
        const std::string district = game::DISTRICTS[static_cast<std::size_t>(i)].key;
        const auto button = sceneEntity("district_opinion_hover_" + district);
        const auto opinion =
            button ? std::dynamic_pointer_cast<DistrictOpinion>(button->get("district_opinion_" + district)) : nullptr;
        // A row that is gone from the scene, or holds no gauge under that name, is skipped and the
        // others still move.
        if (!opinion) continue;
        const double popNow = Profile::GetDistrictPopularity(i);
        // Values are fractions but the number shown is in percent: 0.5 before and 0.75 now give a
        // delta of 0.25, written as 25, while the bar's target stays 0.75. The bar moves from its
        // present fill, so it covers that change only if the tab was made with the weekly flag
        // set.
        const double popDelta = popNow - beforeWeek(true, i);
        const double opNow = Profile::GetDistrictOpinion(i);
        const double opDelta = opNow - beforeWeek(false, i);
        opinion->setReputationTweenFill(popNow, base::to_int(popDelta * 100), 1.0, [] {});
        opinion->setAlignmentTweenFill(opNow, base::to_int(opDelta * 100), 1.0, [] {});
    }
}

void DistributionTab::show(const Dynamic& /*data*/) {
    for (const auto& child : m_children) {
        // The event brings back a row's bars through its DistrictOpinion; the calls below switch
        // the child itself, and the cast is there because visibility is set on sprites.
        fireOn(child, "show");
        child->set_active(true);
        if (const auto sprite = std::dynamic_pointer_cast<zoro::Sprite>(child)) sprite->set_visible(true);
    }
    m_tokenEntity->set_active(true);
    fireOn(m_tokenEntity, "show");
}

void DistributionTab::hide(const Dynamic& /*data*/) {
    for (const auto& child : m_children) {
        fireOn(child, "hide");
        child->set_active(false);
        if (const auto sprite = std::dynamic_pointer_cast<zoro::Sprite>(child)) sprite->set_visible(false);
    }
    fireOn(m_tokenEntity, "hide");
    m_tokenEntity->set_active(false);
}

}  // namespace game::components::distribution
