/*
 * Builds a sheet with two standings, each made of a main bar, gain and loss overlays, a bracket
 * and a number, and shows how a week changed them. Both the still view and the animation go
 * through showChange, which compares the main bar's current fill with a target and lays out the
 * rest. The main fills must therefore be set to the old standings first. The animated path then
 * hands the kind of move found there to the tween. The signed numbers come from the weekly record,
 * while the targets come from the caller.
 */
#include "game/components/opinion/OpinionWindow.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "base/Numbers.h"
#include "game/GlobalVars.h"
#include "game/Profile.h"
#include "game/components/distribution/AtlasPieces.h"
#include "game/utility/Resolution.h"
#include "prism/BitmapFont.h"
#include "prism/Color.h"
#include "prism/Transform.h"
#include "prism/Vector.h"
#include "ui/FillBar.h"
#include "zoro/Entity.h"
#include "zoro/Sprite.h"
#include "zoro/Text.h"

namespace game::components::opinion {

namespace {

using distribution::Atlas;
using distribution::GaugeMove;

// The parts are layered from this depth: texts, brackets and gain overlays at 61, main bars at 62,
// loss overlays at 63.
constexpr int kSheetDepth = 60;
// Bars and texts share this x on the sheet when built; showChange later moves the brackets and the
// texts.
constexpr double kBarX = 70;

void truncateInPlace(prism::Vector& v) {
    v.set_x(base::to_int(v.x));
    v.set_y(base::to_int(v.y));
}

std::shared_ptr<zoro::Text> makeText(const std::string& name, double y, const zoro::Sprite& sheet) {
    auto text = zoro::Entity::create<zoro::Text>(base::Dynamic::map({
        {"name", name},
        {"pos", std::make_shared<prism::Vector>(kBarX, y)},
        {"text", "0"},
        {"color", std::make_shared<prism::Color>(0, 0, 0, 1)},
        {"align", 2},
        {"align_vertical", 3},
        {"point_size", 8},
        {"font", distribution::requireFont("pagenumber")},
        {"depth", kSheetDepth + 1},
    }));
    text->get_transform()->set_parent(sheet.get_transform());
    return text;
}

std::shared_ptr<ui::FillBar> makeBar(const std::string& name, double y, int maxWidth,
                                     const std::shared_ptr<ui::FillBarSkin>& skin, int depthOffset,
                                     const zoro::Sprite& sheet) {
    auto bar = zoro::Entity::create<ui::FillBar>(base::Dynamic::map({
        {"name", name},
        {"pos", std::make_shared<prism::Vector>(kBarX, y)},
        {"maxWidth", maxWidth},
        {"skin", skin},
        {"depth", kSheetDepth + depthOffset},
    }));
    bar->get_transform()->set_parent(sheet.get_transform());
    return bar;
}

}  // namespace

OpinionWindow::OpinionWindow(Callback onFinished)
    : zoro::Component(base::Dynamic::map({{"name", "OpinionWindow"}})), m_onFinished(std::move(onFinished)) {}

void OpinionWindow::onadded() {
    const Atlas print("print");
    base::Dynamic options = print.spriteOptions("opinion", "opinion");
    // The height is needed for the origin, which is the middle of the sheet's left edge. Placed at
    // 100 % of the width, that edge meets the window's right border and the sheet lies beyond it.
    const double height = options.get("size").as<prism::Vector>()->y;
    options.set("name_unique", false);
    options.set("pos", utility::Resolution::PercentageToPos(100, 50));
    options.set("origin", std::make_shared<prism::Vector>(0, height * 0.5));
    options.set("scale", distribution::windowRatio());
    options.set("depth", kSheetDepth);
    m_sprite = zoro::Entity::create<zoro::Sprite>(options);
    // Half of an odd height is not whole: 301 gives 150.5, which is cut to 150.
    truncateInPlace(*m_sprite->get_origin());
    truncateInPlace(*m_sprite->get_pos());

    const auto normal = Atlas("bar_large_normal").skin(false);
    const auto gained = Atlas("bar_large_gained").skin(true);
    const auto lost = Atlas("bar_large_lost").skin(true);
    const auto bracket = Atlas("bar_large_bracket").skin(false);

    m_rebel.text = makeText("rebel_delta_text", 127, *m_sprite);
    m_loyalist.text = makeText("loyalist_delta_text", 237, *m_sprite);

    const zoro::Sprite& sheet = *m_sprite;
    // The fills given while building are only a starting state. setPopFillbar and setOpFillbar
    // write the main bars, and showChange rewrites the brackets and updates the overlays.
    m_rebel.bars.main = makeBar("rebel_fillbar", 112, 137, normal, 2, sheet);
    m_rebel.bars.main->set_fillPercentage(0.5);
    m_rebel.bars.gain = makeBar("rebel_positive_fillbar", 112, 137, gained, 1, sheet);
    m_rebel.bars.gain->hide();
    m_rebel.bars.gain->set_fillPercentage(0.5);
    m_rebel.bars.loss = makeBar("rebel_negative_fillbar", 112, 138, lost, 3, sheet);
    m_rebel.bars.loss->set_fillPercentage(0.5);
    m_rebel.bracket = makeBar("rebel_delta_fillbar", 122, 137, bracket, 1, sheet);
    m_rebel.bracket->set_fillPercentage(0.5);

    m_loyalist.bars.main = makeBar("loyalist_fillbar", 222, 137, normal, 2, sheet);
    m_loyalist.bars.gain = makeBar("loyalist_positive_fillbar", 222, 137, gained, 1, sheet);
    m_loyalist.bars.gain->hide();
    m_loyalist.bars.loss = makeBar("loyalist_negative_fillbar", 222, 138, lost, 3, sheet);
    m_loyalist.bars.loss->set_fillPercentage(0.5);
    m_loyalist.bars.loss->hide();
    m_loyalist.bracket = makeBar("loyalist_delta_fillbar", 232, 137, bracket, 1, sheet);
    m_loyalist.bracket->set_fillPercentage(0);
}

void OpinionWindow::entity_pos_change(const std::shared_ptr<prism::Vector>& v) { onChangePos(v); }

// The argument only has to be non-null; what gets rewritten is the host's own position. A host at
// (10.7, 3.2) ends at (10, 3).
void OpinionWindow::onChangePos(const std::shared_ptr<prism::Vector>& v) {
    // Writing the whole parts notifies the position's listeners again, which
    // brings us back here: only the outer call snaps.
    const auto host = get_entity();
    if (m_snapping || !host || !v) return;
    const auto pos = host->get_pos();
    if (!pos) return;
    m_snapping = true;
    truncateInPlace(*pos);
    m_snapping = false;
}

void OpinionWindow::setPopFillbar(double fill) { m_rebel.bars.main->set_fillPercentage(fill); }

void OpinionWindow::setOpFillbar(double fill) { m_loyalist.bars.main->set_fillPercentage(fill); }

namespace {

// Both callers ask for the record before touching a bar, so a failure leaves the sheet as it was.
// They hold the returned pointer, which keeps the record alive for the whole call even if the
// profile switches to another one.
std::shared_ptr<WeekData> requireWeek() {
    auto week = Profile::GetWeeklyData();
    if (!week) throw std::runtime_error("OpinionWindow: there is no weekly record to show");
    return week;
}

}  // namespace

// The recorded delta decides, not the fills: with a delta of 0, a bar at 0.5 and rebelAfter at
// 0.6, the result is 0.5. The loyalist side has no such rule and uses its target as given.
double OpinionWindow::rebelTarget(const WeekData& week, double rebelAfter) const {
    // An unmoved standing is drawn as it stands: as built, it showed a half
    // loss bar, a red box over its gauge, under a half bracket and a bare "0".
    return week.rebelDelta != 0 ? rebelAfter : m_rebel.bars.main->get_fillPercentage();
}

void OpinionWindow::showWeek(double rebelAfter, double loyalistAfter) {
    const auto week = requireWeek();
    // The kind of move returned is dropped here, since only a tween needs it.
    showChange(m_rebel, rebelTarget(*week, rebelAfter), week->rebelDelta);
    showChange(m_loyalist, loyalistAfter, week->loyalistDelta);
}

void OpinionWindow::TweenInOut(double /*rebelBefore*/, double rebelAfter, double /*loyalistBefore*/,
                               double loyalistAfter, Callback onComplete) {
    const auto week = requireWeek();
    const double duration = GlobalVars::TWEEN_SCALE * 0.5;
    // The loyalist delta is read before any callback can change the record.
    const int loyalistDelta = week->loyalistDelta;
    const double rebelTo = rebelTarget(*week, rebelAfter);
    // The caller waits for the completion: when the rebel bar has nowhere to
    // go no tween would ever report, so it is reported at once.
    if (rebelTo != m_rebel.bars.main->get_fillPercentage()) {
        // The wrapper lets the caller pass an empty callback, which would throw if it were invoked
        // directly.
        prepReputationTweenFill(rebelTo, week->rebelDelta, duration, [done = std::move(onComplete)] {
            if (done) done();
        });
    } else {
        // No tween starts for an unchanged fill, but the call still refreshes the overlays,
        // bracket and number, and does so before the caller is told.
        prepReputationTweenFill(rebelTo, week->rebelDelta, duration, {});
        if (onComplete) onComplete();
    }
    // The end of the loyalist tween goes to an empty function, so the caller hears of the rebel
    // side only. When the rebel bar stays put, this line runs after onComplete has returned.
    prepAlignmentTweenFill(loyalistAfter, loyalistDelta, duration, [] {});
}

void OpinionWindow::prepReputationTweenFill(double target, int delta, double duration, Callback onComplete) {
    prepTweenFill(m_rebel, target, delta, duration, std::move(onComplete));
}

void OpinionWindow::prepAlignmentTweenFill(double target, int delta, double duration, Callback onComplete) {
    prepTweenFill(m_loyalist, target, delta, duration, std::move(onComplete));
}

// showChange has to run first: it returns the kind of move that the tween needs, and it measures
// from the main bar's fill before the tween moves it.
void OpinionWindow::prepTweenFill(const Standing& standing, double target, int delta, double duration,
                                  Callback onComplete) {
    const GaugeMove move = showChange(standing, target, delta);
    distribution::tweenGaugeMove(standing.bars, move, target, duration, std::move(onComplete));
}

GaugeMove OpinionWindow::showChange(const Standing& standing, double target, int delta) {
    const auto& main = *standing.bars.main;
    const auto& bracket = standing.bracket;
    const double from = main.get_fillPercentage();
    // The bar draws only the part of a score inside 0..1, so the bracket and
    // the number measure that part: a suspicion climbing from below zero got
    // a bracket as wide as the whole climb beside a short green segment.
    const double drawnFrom = std::clamp(from, 0.0, 1.0);
    const double drawnTo = std::clamp(target, 0.0, 1.0);
    // A climb from -0.2 to 0.3 is drawn from 0 to 0.3, so the bracket gets 0.3 and not 0.5. This
    // must be set before the loss branch below, which reads the bracket's resulting width: with an
    // old fill 75 wide and a bracket 20 wide, the bracket starts 55 units from the bar's left. A
    // gain replaces this fill.
    bracket->set_fillPercentage(std::abs(drawnTo - drawnFrom));
    bracket->show();

    const double mainX = main.get_pos()->x;
    const GaugeMove move = distribution::showGaugeMove(standing.bars, target);
    if (move == GaugeMove::gain) {
        // One unit beyond each end of the gained segment as the overlay will
        // draw it.
        bracket->get_pos()->set_x(mainX + main.get_currentWidth() - 1);
        // If the fill is 55 units wide and will be 75, gained is 20. The bracket then starts at
        // mainX + 54 and covers 22 units, a fill of 22 / 137 or about 0.161. Adding 2.0 also keeps
        // the division from being an integer one.
        const int gained = main.getSizeAtPercentage(drawnTo) - main.get_currentWidth();
        bracket->set_fillPercentage((gained + 2.0) / bracket->get_maxWidth());
    } else if (move == GaugeMove::loss) {
        // Ending where the old fill ends.
        bracket->get_pos()->set_x(mainX + main.get_currentWidth() - bracket->get_currentWidth());
    }

    // Zero counts as positive: 5 gives "+5", 0 gives "+0", and -3 gives "-3" with the sign from
    // to_string.
    standing.text->set_text(delta >= 0 ? "+" + std::to_string(delta) : std::to_string(delta));
    standing.text->get_pos()->set_x(distribution::segmentMiddle(main, drawnFrom, drawnTo));
    return move;
}

}  // namespace game::components::opinion
