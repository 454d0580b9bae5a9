/*
 * Draws one row of the sheet as a stack of sprites over its own quad, with two gauges beneath.
 * Nothing but the construction data exists until build() has run, and the accessors, setters and
 * hover test use the pieces it creates without checking them. Writes of a share go through setBar,
 * which sizes a bar and moves its edge and flag together. No share is stored: reading one divides
 * the bar's present width by the row's. The flags' visibility is driven separately, by update()
 * noticing when the cursor crosses the row's border.
 */
#include "game/components/distribution/SalesDistrict.h"

#include <cmath>
#include <stdexcept>

#include "base/Numbers.h"
#include "game/components/distribution/AtlasPieces.h"
#include "prism/Rectangle.h"
#include "prism/Transform.h"
#include "prism/Vector.h"
#include "ui/FillBar.h"
#include "zoro/Screen.h"
#include "zoro/Zoro.h"

namespace game::components::distribution {

const base::Reflection& SalesDistrict::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("SalesDistrict", &zoro::Sprite::static_reflection());
        // The tween engine finds these values by the strings given here, so renaming one breaks
        // its callers without a compile error.
        r.property("popularityValue", &SalesDistrict::get_popularityValue, &SalesDistrict::set_popularityValue)
            .property("opinionValue", &SalesDistrict::get_opinionValue, &SalesDistrict::set_opinionValue)
            .property("distributedValue", &SalesDistrict::get_distributedValue, &SalesDistrict::set_distributedValue)
            .property("soldValue", &SalesDistrict::get_soldValue, &SalesDistrict::set_soldValue);
        return r;
    }();
    return r;
}

namespace {

base::Dynamic rowOptions(const std::shared_ptr<zoro::Sprite>& parent) {
    // This has to precede the get_depth() call below, which dereferences the parent.
    if (!parent) throw std::runtime_error("SalesDistrict: the row needs a parent sprite");
    base::Dynamic options = Atlas("desk").spriteOptions("sales_district", "non_distributed_bar");
    options.set("pos", std::make_shared<prism::Vector>(89, 28));
    options.set("depth", parent->get_depth() - 5);
    return options;
}

// A piece of the row cut from a frame of the "desk" atlas, hung from `under`.
std::shared_ptr<zoro::Sprite> piece(const Atlas& desk, const char* name, const char* frame, double x, double y,
                                    double depth, const std::shared_ptr<prism::Transform>& under,
                                    std::shared_ptr<prism::Vector> origin = nullptr) {
    base::Dynamic options = desk.spriteOptions(name, frame);
    options.set("pos", std::make_shared<prism::Vector>(x, y));
    options.set("depth", depth);
    if (origin) options.set("origin", std::move(origin));
    auto sprite = zoro::Entity::create<zoro::Sprite>(options);
    sprite->get_transform()->set_parent(under);
    return sprite;
}

void snap(zoro::Sprite& s) {
    const auto pos = s.get_pos();
    pos->set_x(base::to_int(pos->x));
    pos->set_y(base::to_int(pos->y));
}

}  // namespace

// The base is initialised before the members, so the null check in rowOptions also covers the
// dereference for m_parentDepth. The parent itself is held weakly, so a row does not keep it
// alive.
SalesDistrict::SalesDistrict(const std::shared_ptr<zoro::Sprite>& parent)
    : zoro::Sprite(rowOptions(parent)), m_parent(parent), m_parentDepth(parent->get_depth()) {}

std::shared_ptr<SalesDistrict> SalesDistrict::create(const std::shared_ptr<zoro::Sprite>& parent) {
    return zoro::Entity::create<SalesDistrict>(parent);
}

void SalesDistrict::build() {
    zoro::Sprite::build();
    m_isInside = false;
    const Atlas desk("desk");
    m_bundle = desk.bundle();
    // W must be known before the setSold and setDistributed calls at the end, which multiply by
    // it. While it is 0, share() reports 0.
    m_rowWidth = get_size()->x;
    // If the parent has already gone, the row is built all the same, without a parent transform.
    if (const auto parent = m_parent.lock()) get_transform()->set_parent(parent->get_transform());
    const auto row = get_transform();
    const double depth = get_depth();

    // The pieces take their depths from the row and the flags from the parent. With a parent at 70
    // the row is at 65, the distributed bar at 66, its edge at 66.1, the sold bar at 67 and its
    // edge at 68, while the flags are at 74 and 80.
    m_sold = piece(desk, "sold_district", "sold_bar", 0, 0, depth + 2, row);
    m_distributed = piece(desk, "distributed_district", "distributed_bar", 0, 0, depth + 1, row);
    m_soldEdge = piece(desk, "bar_edge", "bar_edge", m_sold->get_size()->x, 0, depth + 3, row);
    m_distributedEdge =
        piece(desk, "bar_edge", "bar_edge", m_distributed->get_size()->x, 0, m_distributed->get_depth() + 0.1, row);
    // The sold flag hangs below the sold bar and the sent flag stands above
    // the distributed bar, so that neither covers a bar while it grows.
    const auto sold = desk.frame("sold");
    // This flag hangs from the sold bar, the other one from the row. setBar can still write the
    // same x to either, because the sold bar stands at x 0 of the row. The origin is the middle of
    // the flag's top edge: (15, 0) for a frame 30 wide.
    m_soldFlag = piece(desk, "sold_flag", "sold", m_sold->get_size()->x, m_sold->get_size()->y, m_parentDepth + 4,
                       m_sold->get_transform(), std::make_shared<prism::Vector>(sold->size.x * 0.5, 0));
    const auto distributed = desk.frame("distributed");
    m_distributedFlag =
        piece(desk, "distributed_flag", "distributed", m_distributed->get_size()->x, 0, m_parentDepth + 10, row,
              std::make_shared<prism::Vector>(distributed->size.x * 0.5, distributed->size.y));

    const auto skin = Atlas("bar_small_normal").skin(false);
    // shared_from_this() works only once a shared_ptr owns the row, so this step cannot move into
    // the constructor.
    const auto self = std::static_pointer_cast<SalesDistrict>(shared_from_this());
    auto gauge = [&](const char* name, double x, bool unique) {
        auto bar = zoro::Entity::create<ui::FillBar>(base::Dynamic::map({
            {"name", name},
            {"name_unique", unique},
            {"pos", std::make_shared<prism::Vector>(x, 43)},
            {"maxWidth", 79},
            {"depth", m_parentDepth + 2},
            {"skin", skin},
        }));
        bar->set_parent(self);
        return bar;
    };
    m_popularity = gauge("district_popularity", 17, true);
    m_opinion = gauge("district_opinion", 126, false);

    m_popularity->setFill(1);
    m_opinion->setFill(1);
    setSold(0.2);
    setDistributed(1);
}

double SalesDistrict::get_popularityValue() const { return m_popularity->get_fillPercentage(); }
double SalesDistrict::set_popularityValue(double v) { return m_popularity->set_fillPercentage(v); }
double SalesDistrict::get_opinionValue() const { return m_opinion->get_fillPercentage(); }
double SalesDistrict::set_opinionValue(double v) { return m_opinion->set_fillPercentage(v); }

// The width test avoids a division by zero in a row without width.
double SalesDistrict::share(const zoro::Sprite& bar) const {
    return m_rowWidth > 0 ? bar.get_size()->x / m_rowWidth : 0.0;
}

// The result is read back from the bar, so it carries the rounding to whole units. With W = 200,
// writing 0.333 makes the bar 67 wide and returns 0.335.
double SalesDistrict::set_distributedValue(double v) {
    setDistributed(v);
    return get_distributedValue();
}
double SalesDistrict::get_distributedValue() const { return share(*m_distributed); }
double SalesDistrict::get_soldValue() const { return share(*m_sold); }
double SalesDistrict::set_soldValue(double v) {
    setSold(v);
    return get_soldValue();
}

void SalesDistrict::synchPos() {
    for (const auto* s : {&m_distributed, &m_distributedFlag, &m_distributedEdge, &m_sold, &m_soldFlag, &m_soldEdge})
        snap(**s);
}

namespace {

// Rounds to the nearest hundredth, halves upwards: 0.456 becomes 45.6, then floor(46.1) = 46, then
// 0.46.
double hundredths(double x) { return std::floor(x * 100 + 0.5) / 100; }

}  // namespace

void SalesDistrict::setPopularityFill(double x) { m_popularity->set_fillPercentage(hundredths(x)); }

void SalesDistrict::setOpinionFill(double x) { m_opinion->set_fillPercentage(hundredths(x)); }

// The texture window is narrowed by the same amount as the quad, so the image is cropped; changing
// the size alone would squeeze it. A share of 1.2 with W = 200 gives 240, and edge and flag follow
// the bar past the row's end.
void SalesDistrict::setBar(const BarPieces& pieces, double share) {
    const int w = base::to_int(std::floor(share * m_rowWidth + 0.5));
    pieces.bar->get_size()->set_x(w);
    pieces.bar->get_uv()->set_w(w);
    pieces.flag->get_pos()->set_x(w);
    pieces.edge->get_pos()->set_x(w);
}

void SalesDistrict::setDistributed(double x) { setBar({m_distributed, m_distributedEdge, m_distributedFlag}, x); }

void SalesDistrict::setSold(double x) { setBar({m_sold, m_soldEdge, m_soldFlag}, x); }

void SalesDistrict::showFlags() {
    m_soldFlag->set_visible(true);
    m_distributedFlag->set_visible(true);
}

void SalesDistrict::hideFlags() {
    m_soldFlag->set_visible(false);
    m_distributedFlag->set_visible(false);
}

// The flag is left alone, as its visibility follows showFlags and hideFlags. setBar keeps working
// on a hidden bar, so it reappears at its latest width.
void SalesDistrict::hideDistributedBar() {
    m_distributed->set_visible(false);
    m_distributedEdge->set_visible(false);
}

void SalesDistrict::showDistributedBar() {
    m_distributed->set_visible(true);
    m_distributedEdge->set_visible(true);
}

void SalesDistrict::hideSoldBar() {
    m_sold->set_visible(false);
    m_soldEdge->set_visible(false);
}

void SalesDistrict::showSoldBar() {
    m_sold->set_visible(true);
    m_soldEdge->set_visible(true);
}

void SalesDistrict::update(double dt) {
    zoro::Sprite::update(dt);
    // m_isInside keeps its value while the row is inactive, so a cursor that left in the meantime
    // is noticed on the first active update.
    if (!get_active()) return;
    const auto screen = zoro::Zoro::screen();
    if (!screen || !screen->cursor || !screen->cursor->get_pos()) return;
    const bool inside = point_inside(*screen->cursor->get_pos());
    // Acts only on a crossing, not on each frame, so an owner's own showFlags or hideFlags call
    // holds until the cursor next enters or leaves.
    if (inside && !m_isInside) {
        m_isInside = true;
        showFlags();
    } else if (!inside && m_isInside) {
        m_isInside = false;
        hideFlags();
    }
}

}  // namespace game::components::distribution
