/*
 * Draws one district's popularity and opinion as two small gauges and animates their changes. The
 * constructor builds each gauge from three bars at one spot, a main bar with a gain and a loss
 * bar, plus a text for the change; onadded then ties the bars to the host's show and hide events.
 * The instant setters place a main bar at once and clear both numbers, while the tween setters go
 * through tweenFill, which starts the move and writes the number.
 */
#include "game/unreached/DistrictOpinion.h"

#include <utility>

#include "base/Numbers.h"
#include "game/components/DeskEvents.h"
#include "game/components/distribution/AtlasPieces.h"
#include "prism/BitmapFont.h"
#include "prism/Color.h"
#include "prism/Transform.h"
#include "prism/Vector.h"
#include "ui/FillBar.h"
#include "zoro/Sprite.h"
#include "zoro/Text.h"

namespace game::components::distribution {

namespace {

constexpr int kBarWidth = 87;
constexpr double kBarX = 71;
constexpr double kPopY = 15;
constexpr double kOpY = 28;

// The bars of one gauge get the same position and maxWidth and differ in name, skin and depth, so
// that a gain or loss lines up with the main bar.
std::shared_ptr<ui::FillBar> makeBar(const std::string& name, double y, const DistrictOpinion::Skin& skin,
                                     const zoro::Sprite& parent, double depthOffset) {
    auto bar = zoro::Entity::create<ui::FillBar>(base::Dynamic::map({
        {"name", name},
        {"pos", std::make_shared<prism::Vector>(kBarX, y)},
        {"skin", skin},
        {"maxWidth", kBarWidth},
        {"depth", parent.get_depth() + depthOffset},
    }));
    bar->get_transform()->set_parent(parent.get_transform());
    return bar;
}

std::shared_ptr<zoro::Text> makeText(const std::string& name, double y, const std::shared_ptr<zoro::Sprite>& parent) {
    // Parented after creation: a text keeps its options record, which must
    // not hold the parent that owns the text.
    auto text = zoro::Entity::create<zoro::Text>(base::Dynamic::map({
        {"name", name},
        {"pos", std::make_shared<prism::Vector>(100, y)},
        {"text", "0"},
        {"color", std::make_shared<prism::Color>(0, 0, 0, 1)},
        {"align", 2},
        {"align_vertical", 4},
        {"point_size", 4},
        {"font", requireFont("kestlundarticle")},
        {"depth", parent->get_depth() + 4},
    }));
    text->set_parent(parent);
    return text;
}

void hideText(zoro::Text& text) {
    text.set_visible(false);
    text.set_active(false);
}

}  // namespace

DistrictOpinion::DistrictOpinion(const std::string& name, Skin popSkin, Skin opSkin, Skin popSkinGain, Skin opSkinGain,
                                 Skin popSkinLose, Skin opSkinLose, const std::shared_ptr<zoro::Sprite>& parent)
    : zoro::Component(base::Dynamic::map({{"name", name}})),
      m_popSkin(std::move(popSkin)),
      m_popSkinGain(std::move(popSkinGain)),
      m_popSkinLose(std::move(popSkinLose)),
      m_opSkin(std::move(opSkin)),
      m_opSkinGain(std::move(opSkinGain)),
      m_opSkinLose(std::move(opSkinLose)) {
    // The parameter hides the member of the same name. Bar and text names start from the
    // component's name, so the owner must give each district's component a different one to keep
    // them apart.
    const std::string n = this->name;
    m_pop.main = makeBar(n + "_pop_bar", kPopY, m_popSkin, *parent, 4);
    m_pop.gain = makeBar(n + "_pop_bar_gain", kPopY, m_popSkinGain, *parent, 3);
    m_pop.gain->hide();
    m_pop.loss = makeBar(n + "_pop_bar_lose", kPopY, m_popSkinLose, *parent, 2);
    m_pop.loss->hide();
    m_op.main = makeBar(n + "_op_bar", kOpY, m_opSkin, *parent, 4);
    m_op.gain = makeBar(n + "_op_bar_gain", kOpY, m_opSkinGain, *parent, 3);
    m_op.gain->hide();
    m_op.loss = makeBar(n + "_op_bar_lose", kOpY, m_opSkinLose, *parent, 2);
    m_op.loss->hide();
    m_deltaPopText = makeText(n + "_pop_delta_text", kPopY, parent);
    m_deltaOpText = makeText(n + "_op_delta_text", kOpY, parent);
}

// The events come from the entity this component is added to, while the bars hang under the sprite
// given to the constructor; DistributionTab passes the same button for both.
void DistrictOpinion::onadded() {
    const auto host = get_entity();
    listenOn(host, "show", *this, &DistrictOpinion::show);
    listenOn(host, "hide", *this, &DistrictOpinion::hide);
}

void DistrictOpinion::show(const base::Dynamic&) {
    m_pop.main->show();
    m_op.main->show();
}

void DistrictOpinion::hide(const base::Dynamic&) {
    for (const auto* bars : {&m_pop, &m_op}) {
        bars->main->hide();
        bars->gain->hide();
        bars->loss->hide();
    }
}

void DistrictOpinion::tweenFill(const GaugeBars& bars, const std::shared_ptr<zoro::Text>& text, double target,
                                double delta, double duration, Callback onComplete) {
    bars.main->show();
    // Read before the move starts, since startGaugeMove may change the fill and the old end of the
    // segment would then be lost.
    const double from = bars.main->get_fillPercentage();
    startGaugeMove(bars, target, duration, std::move(onComplete));
    // The number is written even when target equals the present fill. It is taken as given and not
    // compared with the bars, so the caller must pass the matching change, such as 25 for a move
    // from 0.5 to 0.75.
    text->set_text(base::format_number(delta));
    text->get_pos()->set_x(segmentMiddle(*bars.main, from, target));
    text->set_visible(true);
    text->set_active(true);
}

void DistrictOpinion::setReputationTweenFill(double target, double delta, double duration, Callback onComplete) {
    tweenFill(m_pop, m_deltaPopText, target, delta, duration, std::move(onComplete));
}

void DistrictOpinion::setAlignmentTweenFill(double target, double delta, double duration, Callback onComplete) {
    tweenFill(m_op, m_deltaOpText, target, delta, duration, std::move(onComplete));
}

// Clears the numbers of both gauges: an instant set of the popularity also removes the number an
// opinion tween has left.
void DistrictOpinion::hideTexts() {
    hideText(*m_deltaPopText);
    hideText(*m_deltaOpText);
}

void DistrictOpinion::setReputationInstantFill(double fill) {
    m_pop.main->set_fillPercentage(fill);
    hideTexts();
}

void DistrictOpinion::setAlignmentInstantFill(double fill) {
    hideTexts();
    m_op.main->set_fillPercentage(fill);
}

}  // namespace game::components::distribution
