/*
 * Builds a sheet with a row of vertical bars, and animates the bars' fills and the sheet's height.
 * Each bar wraps a gauge in a reflected object, so a tween can address its fill by name. The bars
 * are stored in left-to-right order, while incoming fills are in topic order, and TOPICS_BY_BAR
 * translates between the two. Sliding works on the sheet's position object, using two heights
 * computed at construction and converted when the window changes size.
 */
#include "game/components/distribution/PaperOrientation.h"

#include <array>
#include <utility>

#include "game/GlobalVars.h"
#include "game/components/DeskPieces.h"
#include "game/components/distribution/AtlasPieces.h"
#include "game/utility/Resolution.h"
#include "prism/Transform.h"
#include "ui/FillBarSkin.h"
#include "ui/VerticalFillBar.h"
#include "zoro_support/tween/Animate.h"

namespace game::components::distribution {

const base::Reflection& OrientationBar::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("OrientationBar", &base::Object::static_reflection());
        // The tween in updateFillbars looks up "fillPercentage" by this exact string, so renaming
        // it here means renaming it there.
        r.property("color", &OrientationBar::get_color, &OrientationBar::set_color)
            .property("fillPercentage", &OrientationBar::get_fillPercentage, &OrientationBar::set_fillPercentage);
        return r;
    }();
    return r;
}

OrientationBar::OrientationBar(const std::shared_ptr<prism::Transform>& parent, const prism::Vector& position,
                               int maxHeight, double depth) {
    const auto skin = Atlas("bar_article_type").skin(false, "bar_start", "bar_mid", "bar_end");
    m_verticalBar = zoro::Entity::create<ui::VerticalFillBar>(base::Dynamic::map({
        {"name", "article_type_fillbar"},
        {"name_unique", true},
        {"pos", std::make_shared<prism::Vector>(position.x, position.y)},
        {"skin", skin},
        {"maxHeight", maxHeight},
        {"depth", depth},
    }));
    m_verticalBar->get_transform()->set_parent(parent);
    m_verticalBar->set_position(std::make_shared<prism::Vector>(position.x, position.y));
    m_verticalBar->setFillPercentage(0);
}

std::shared_ptr<prism::Color> OrientationBar::get_color() const { return m_verticalBar->get_color(); }
std::shared_ptr<prism::Color> OrientationBar::set_color(std::shared_ptr<prism::Color> c) {
    return m_verticalBar->set_color(std::move(c));
}
double OrientationBar::get_fillPercentage() const { return m_verticalBar->get_fillPercentage(); }
double OrientationBar::set_fillPercentage(double fill) { return m_verticalBar->set_fillPercentage(fill); }
void OrientationBar::show() { m_verticalBar->show(); }
void OrientationBar::hide() { m_verticalBar->hide(); }
void OrientationBar::setFillPercentage(double fill) { m_verticalBar->set_fillPercentage(fill); }

// ---------------------------------------------------------------------------

const prism::Vector PaperOrientation::DOWN_PERCENT(2, 97.5);
// Percentages of the window for the sheet's lower left corner. The smaller y is the upper place,
// because y grows downwards.
const prism::Vector PaperOrientation::UP_PERCENT(2, 47.5);

namespace {

constexpr int kBarHeight = 65;
constexpr double kBarY = 98;

base::Dynamic sheetOptions(double depth) {
    base::Dynamic options = Atlas("desk").spriteOptions("paper_orientation", "orientation");
    // The origin is the lower left corner of the frame, so the y that slides is the sheet's lower
    // edge.
    options.set("origin", std::make_shared<prism::Vector>(0, options.get("size").as<prism::Vector>()->y));
    options.set("pos",
                utility::Resolution::PercentageToPos(PaperOrientation::UP_PERCENT.x, PaperOrientation::UP_PERCENT.y));
    options.set("scale", windowRatio());
    options.set("depth", depth);
    return options;
}

}  // namespace

PaperOrientation::PaperOrientation(double depth)
    : zoro::Sprite(sheetOptions(depth)),
      m_upY(utility::Resolution::PercentageToPos(0, UP_PERCENT.y)->y),
      m_downY(utility::Resolution::PercentageToPos(0, DOWN_PERCENT.y)->y) {}

std::shared_ptr<PaperOrientation> PaperOrientation::create(double depth) {
    return zoro::Entity::create<PaperOrientation>(depth);
}

// The bars hang from this sheet's transform and sit one depth step above its own. They are
// appended in TOPICS_BY_BAR order, so an index into m_orientationBars is also a place counted from
// the left; updateFillbars and colourBar depend on that.
void PaperOrientation::build() {
    zoro::Sprite::build();
    for (const int topic : game::TOPICS_BY_BAR)
        m_orientationBars.push_back(std::make_shared<OrientationBar>(
            get_transform(), prism::Vector(game::TOPICS[static_cast<std::size_t>(topic)].barX, kBarY), kBarHeight,
            get_depth() + 1));
}

// The target is the position object and not the sprite, so whatever else moves the sheet must
// address the same object to take over from a slide.
void PaperOrientation::slideTo(double y, double duration) {
    zoro::tween::Animate::tween(base::Dynamic(get_pos()), duration, base::Dynamic::map({{"y", y}}));
}

void PaperOrientation::onWindowSized(const Relayout& change, bool up) {
    // Both heights are converted, not just the one in use, so that a later moveUp or moveDown also
    // lands correctly. This has to come before the new y is chosen below.
    m_upY = change.y(m_upY);
    m_downY = change.y(m_downY);
    zoro::tween::Animate::apply(base::Dynamic(get_pos()), base::Dynamic::map({{"y", up ? m_upY : m_downY}}));
}

void PaperOrientation::moveUp() { slideTo(m_upY, GlobalVars::TWEEN_SCALE * 0.2); }

void PaperOrientation::moveDown() { slideTo(m_downY, GlobalVars::TWEEN_SCALE * 0.2); }

void PaperOrientation::show() {
    for (const auto& bar : m_orientationBars) bar->show();
    set_visible(true);
    set_active(true);
}

void PaperOrientation::hide() {
    for (const auto& bar : m_orientationBars) bar->hide();
    set_visible(false);
    set_active(false);
}

// Bar number and topic number differ: if TOPICS_BY_BAR[0] were 2, the leftmost bar would take
// fills[2]. The fills move gradually, while the zero duration of the slide places the sheet at
// once.
void PaperOrientation::updateFillbars(const game::TopicValues& fills) {
    for (std::size_t bar = 0; bar < m_orientationBars.size(); ++bar)
        zoro::tween::Animate::tween(
            base::Dynamic(m_orientationBars[bar]), GlobalVars::TWEEN_SCALE * 0.4,
            base::Dynamic::map({{"fillPercentage", fills[static_cast<std::size_t>(game::TOPICS_BY_BAR[bar])]}}));
    slideTo(m_upY, 0);
}

void PaperOrientation::colourBar(int index, double shade) {
    // The negative test comes before the cast to std::size_t, which would turn -1 into a huge
    // index.
    if (index < 0 || index >= static_cast<int>(m_orientationBars.size())) return;
    // The shade goes equally into red, green and blue with alpha kept at 1, so 0.3 darkens without
    // making the bar transparent and 1 restores it.
    m_orientationBars[static_cast<std::size_t>(index)]->set_color(
        std::make_shared<prism::Color>(shade, shade, shade, 1));
}

void PaperOrientation::startSelectedTween(int index) { colourBar(index, 0.3); }

void PaperOrientation::stopSelectedTween(int index) { colourBar(index, 1); }

}  // namespace game::components::distribution
