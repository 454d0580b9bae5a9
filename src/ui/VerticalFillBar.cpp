/*
 * Draws a vertical bar from three sprites, start, middle and end, stacked towards negative y under
 * the bar's transform. Setting the fill percentage changes the height of the middle piece and
 * moves the end piece to sit on top of it; the start piece stays where it is. The skin, maximum
 * height and depth are read from the options record, so the setters for height and depth write
 * there. Showing, hiding, colouring and destroying are passed on to the three pieces.
 */
#include "ui/VerticalFillBar.h"

#include <algorithm>
#include <stdexcept>

#include "base/Numbers.h"
#include "prism/Rectangle.h"
#include "prism/Transform.h"
#include "ui/BarPieces.h"
#include "zoro/Sprite.h"

namespace ui {

const base::Reflection& VerticalFillBar::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("VerticalFillBar", &zoro::Entity::static_reflection());
        r.property("color", &VerticalFillBar::get_color, &VerticalFillBar::set_color)
            .property("position", &VerticalFillBar::get_position, &VerticalFillBar::set_position)
            .property("currentHeight", &VerticalFillBar::get_currentHeight)
            .property("maxHeight", &VerticalFillBar::get_maxHeight, &VerticalFillBar::set_maxHeight)
            .property("fillPercentage", &VerticalFillBar::get_fillPercentage, &VerticalFillBar::set_fillPercentage)
            .property("depth", &VerticalFillBar::get_depth, &VerticalFillBar::set_depth);
        return r;
    }();
    return r;
}

VerticalFillBar::VerticalFillBar(base::Dynamic options) : zoro::Entity(options) {
    // The skin and its texture are checked before the first piece is made, so a bad record leaves
    // no stray sprites behind.
    const auto skin = options.get("skin").as<FillBarSkin>();
    if (!skin) throw std::runtime_error("VerticalFillBar:: Skin is null");
    if (!skin->texture) throw std::runtime_error("VerticalFillBar:: Texture is null");
    // A missing or non-numeric depth is replaced in the record itself, so get_depth later finds a
    // number there.
    if (!options.get("depth").is_number()) options.set("depth", 0);
    const double d = options.get("depth").as_float();

    bars::repeat_wrap(*skin->texture);
    m_options = options;

    const auto& texture = skin->texture;
    const std::string owner = "VerticalFillBar";
    const auto origin = [] { return std::make_shared<prism::Vector>(0, 0); };
    m_barStart = bars::piece(owner, texture, {"bar_start", skin->start, d, origin()});
    m_barMid = bars::piece(owner, texture, {"bar_mid", skin->mid, d, origin()});
    m_barMid->get_transform()->set_parent(get_transform());
    m_barEnd = bars::piece(owner, texture, {"bar_end", skin->end, d + 1, origin()});
    m_barStart->get_transform()->set_parent(get_transform());
    m_barEnd->get_transform()->set_parent(get_transform());

    // Each piece starts where the one before it ends. With a start of 10 and a middle of 20, the
    // positions are 0, -10 and -30. The middle has its frame's own height until a fill is set.
    const double hs = m_barStart->get_size()->y;
    const double hm = m_barMid->get_size()->y;
    m_barStart->set_pos(std::make_shared<prism::Vector>(0, 0));
    m_barMid->set_pos(std::make_shared<prism::Vector>(0, -hs));
    m_barEnd->set_pos(std::make_shared<prism::Vector>(0, -hs - hm));
}

// The start piece answers for the whole bar, since set_color gives all three the same colour.
std::shared_ptr<prism::Color> VerticalFillBar::get_color() const { return m_barStart->get_color(); }

std::shared_ptr<prism::Color> VerticalFillBar::set_color(std::shared_ptr<prism::Color> c) {
    for (const auto& p : {m_barStart, m_barMid, m_barEnd}) p->set_color(c);
    return c;
}

std::shared_ptr<prism::Vector> VerticalFillBar::set_position(std::shared_ptr<prism::Vector> v) {
    set_pos(v);
    // The pieces' positions are offsets from the bar, so their values do not change here.
    // setFillPercentage writes the end's y directly into its vector, and this pass hands that
    // vector to set_pos.
    for (const auto& p : {m_barStart, m_barMid, m_barEnd}) p->set_pos(p->get_pos());
    return v;
}

int VerticalFillBar::get_maxHeight() const { return base::to_int(bars::record_number(m_options, "maxHeight")); }

int VerticalFillBar::set_maxHeight(int v) {
    // Only the record changes; the pieces keep their size until the fill is set again. At fill
    // 0.5, going from 200 to 300 leaves the current height at 100, and the next setting of 0.5
    // makes it 150.
    m_options.set("maxHeight", v);
    return v;
}

double VerticalFillBar::set_fillPercentage(double v) {
    setFillPercentage(v);
    set_position(get_position());
    m_fillPercentage = v;
    return v;
}

double VerticalFillBar::get_depth() const { return bars::record_number(m_options, "depth"); }

double VerticalFillBar::set_depth(double d) {
    bars::restack(m_barStart, m_barMid, m_barEnd, d);
    m_options.set("depth", d);
    return d;
}

void VerticalFillBar::hide() {
    for (const auto& p : {m_barStart, m_barMid, m_barEnd}) {
        p->set_visible(false);
        p->set_active(false);
    }
}

void VerticalFillBar::show() {
    for (const auto& p : {m_barStart, m_barMid, m_barEnd}) {
        p->set_visible(true);
        p->set_active(true);
    }
}

void VerticalFillBar::setFillPercentage(double p) {
    p = std::min(std::max(p, 0.0), 1.0);
    m_fillPercentage = p;
    m_currentHeight = p * get_maxHeight();
    const double hs = m_barStart->get_size()->y;
    const double caps = hs + m_barEnd->get_size()->y;
    // The caps count towards the height, and the middle never goes below 1. With a maximum of 200
    // and caps of 10 each, 0.5 gives 100, so the middle is 80 and the end sits at -90. At 0.05 the
    // height of 10 is less than the caps' 20: the middle is 1 and the bar is drawn 21 tall.
    const double m = m_currentHeight > caps ? m_currentHeight - caps : 1;
    // This comes before the origins are set below, because they are taken from the new height.
    m_barMid->get_size()->set_y(m);
    const auto skin = m_options.get("skin").as<FillBarSkin>();
    // With repeat, the source area grows with the piece and the pattern keeps its scale. Otherwise
    // the source height is left alone and stretched over m.
    if (skin && skin->repeat) m_barMid->get_uv()->set_h(m);
    m_barEnd->get_pos()->set_y(-hs - m);
    // Each piece pivots on its bottom-left corner from now on.
    for (const auto& piece : {m_barStart, m_barMid, m_barEnd})
        piece->set_origin(std::make_shared<prism::Vector>(0, piece->get_size()->y));
}

void VerticalFillBar::update(double) { bars::snap({m_barStart, m_barMid, m_barEnd}, false); }

void VerticalFillBar::ondestroy() {
    // The pieces are entities of their own, tied to the bar only by their transforms, so the bar
    // destroys them itself.
    for (const auto& p : {m_barStart, m_barMid, m_barEnd}) p->destroy();
}

}  // namespace ui
