/*
 * Lays out a gauge from three sprites whose transforms hang under the bar's own. The constructor
 * checks the skin, fills in missing options and builds the pieces; a fill then turns a share of
 * the maximum width into whole pixels and hands it to the plain or the inverted layout. Both
 * layouts choose which pieces show, size the middle and place the end cap. The options record is
 * the shared state: width, depth, direction and skin are read from it again, so a change to it
 * shows at the next use.
 */
#include "ui/FillBar.h"

#include <algorithm>
#include <stdexcept>

#include "base/Numbers.h"
#include "prism/Rectangle.h"
#include "prism/Transform.h"
#include "ui/BarPieces.h"
#include "zoro/Sprite.h"

namespace ui {

namespace {

// Gives the piece a new position vector instead of writing into the one it has.
void place(const std::shared_ptr<zoro::Sprite>& piece, double x, double y) {
    piece->set_pos(std::make_shared<prism::Vector>(x, y));
}

}  // namespace

const base::Reflection& FillBar::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("FillBar", &UIControl::static_reflection());
        r.property("maxWidth", &FillBar::get_maxWidth, &FillBar::set_maxWidth)
            .property("currentWidth", &FillBar::get_currentWidth)
            .property("fillPercentage", &FillBar::get_fillPercentage, &FillBar::set_fillPercentage)
            .property("depth", &FillBar::get_depth, &FillBar::set_depth)
            .property("visible", &FillBar::get_visible, &FillBar::set_visible)
            .field("size", &FillBar::size);
        return r;
    }();
    return r;
}

FillBar::FillBar(base::Dynamic options) : UIControl(options) {
    const auto skin = options.get("skin").as<FillBarSkin>();
    if (!skin) throw std::runtime_error("FillBar:: Skin is null");
    if (!skin->texture) throw std::runtime_error("FillBar:: Texture is null");
    // A value of the wrong type is replaced just like an absent one, so later reads can rely on
    // the type.
    if (!options.get("depth").is_number()) options.set("depth", 0);
    if (!options.get("startOffset").as<prism::Vector>())
        options.set("startOffset", std::make_shared<prism::Vector>(0, 0));
    if (!options.get("invert").is_bool()) options.set("invert", false);
    const double d = bars::record_number(options, "depth");

    bars::repeat_wrap(*skin->texture);
    m_options = options;

    const auto& texture = skin->texture;
    const std::string owner = "FillBar";
    m_barStart =
        bars::piece(owner, texture, {"bar_start", skin->start, d + 1, options.get("startOffset").as<prism::Vector>()});
    m_barMid = bars::piece(owner, texture, {"bar_mid", skin->mid, d, std::make_shared<prism::Vector>(0, 0)});
    m_barMid->get_transform()->set_parent(get_transform());
    // The middle begins where the start cap ends. The plain layout counts on this, for it never
    // moves the middle.
    place(m_barMid, m_barStart->get_size()->x, 0);
    m_barEnd = bars::piece(owner, texture, {"bar_end", skin->end, d + 1, std::make_shared<prism::Vector>(0, 0)});
    m_barStart->get_transform()->set_parent(get_transform());
    m_barEnd->get_transform()->set_parent(get_transform());
    place(m_barStart, 0, 0);
    place(m_barEnd, get_maxWidth(), 0);

    size = std::make_shared<prism::Vector>(get_maxWidth(), m_barStart->get_size()->y);
}

std::shared_ptr<FillBarSkin> FillBar::skin() const { return m_options.get("skin").as<FillBarSkin>(); }

// Read from the record at each call; an absent width gives 0, and so an empty bar.
int FillBar::get_maxWidth() const { return base::to_int(bars::record_number(m_options, "maxWidth")); }

int FillBar::set_maxWidth(int v) {
    m_options.set("maxWidth", v);
    return v;
}

double FillBar::set_fillPercentage(double v) {
    setFill(v);
    // Has to follow the fill, which stores the clamped share: 1.5 draws a full bar yet reads back
    // as 1.5.
    m_fillPercentage = v;
    return v;
}

double FillBar::get_depth() const { return bars::record_number(m_options, "depth"); }

double FillBar::set_depth(double d) {
    bars::restack(m_barStart, m_barMid, m_barEnd, d);
    m_options.set("depth", d);
    return d;
}

bool FillBar::get_visible() const { return m_barStart->get_visible(); }

bool FillBar::set_visible(bool b) {
    bars::set_visible({m_barStart, m_barMid, m_barEnd}, b);
    return m_barStart->get_visible();
}

void FillBar::hide() {
    // The batcher holds the geometry and the scene holds the entity, so a piece has to leave both.
    bars::to_batcher({m_barStart, m_barMid, m_barEnd}, false);
    bars::to_scene({m_barStart, m_barMid, m_barEnd}, false);
}

void FillBar::show() {
    bars::to_batcher({m_barStart, m_barMid, m_barEnd}, true);
    bars::to_scene({m_barStart, m_barMid, m_barEnd}, true);
}

void FillBar::setFill(double p) {
    p = std::min(std::max(p, 0.0), 1.0);
    m_fillPercentage = p;
    // The fraction is cut off: a maximum of 200 at 0.333 gives 66 pixels.
    const int w = base::to_int(get_maxWidth() * p);
    const base::Dynamic invert = m_options.get("invert");
    if (invert.is_bool() && invert.as_bool())
        invertStretchFill(w);
    else
        stretchFill(w);
}

// With both caps 10 wide, a width of 100 gives a middle of 80 and the end cap at 90. At 15 the
// middle hides and the end cap sits against the start cap at 10, so the bar covers 20 pixels. At
// 10 or less nothing shows, since the comparisons are strict.
void FillBar::stretchFill(int w) {
    m_currentWidth = w;
    const double S = m_barStart->get_size()->x;
    const double E = m_barEnd->get_size()->x;
    const double width = w;
    const bool full = width > S + E;
    const bool caps = full || width > E;
    m_barStart->set_visible(caps);
    m_barEnd->set_visible(caps);
    m_barMid->set_visible(full);
    const int mid = full ? w - base::to_int(S + E) : 0;
    m_barMid->get_size()->set_x(mid);
    if (full) {
        const auto s = skin();
        // A uv width equal to the pixel width, together with the repeat wrap set in the
        // constructor, tiles the picture instead of stretching it.
        if (s && s->repeat) m_barMid->get_uv()->set_w(mid);
        place(m_barEnd, width - E, 0);
    } else {
        place(m_barEnd, caps ? S : 0, 0);
    }
}

// Mirrors the plain layout to the left of the origin, with the end cap fixed at -E. Unlike there,
// a width that leaves no room for the middle also hides the start cap: with caps of 10, a width of
// 15 shows the end cap alone.
void FillBar::invertStretchFill(int w) {
    m_currentWidth = w;
    const double S = m_barStart->get_size()->x;
    const double E = m_barEnd->get_size()->x;
    const double width = w;
    if (width > S + E) {
        m_barStart->set_visible(true);
        m_barEnd->set_visible(true);
        m_barMid->set_visible(true);
        m_barEnd->get_pos()->set_x(-E);
        m_barMid->get_pos()->set_x(-E);
        // Negative: the middle's quad extends leftward from its position.
        const int mid = base::to_int(S + E) - w;
        // With caps of 10 and a width of 100 this is -80, so the middle runs from -10 to -90.
        m_barMid->get_size()->set_x(mid);
        const auto s = skin();
        if (s && s->repeat) m_barMid->get_uv()->set_w(mid);
        place(m_barStart, -width - E, 0);
        return;
    }
    m_barStart->set_visible(false);
    m_barEnd->set_visible(width > E);
    m_barMid->set_visible(false);
    m_barMid->get_size()->set_x(0);
    place(m_barEnd, -E, 0);
}

// Same rounding as a fill, but moves nothing.
int FillBar::getSizeAtPercentage(double p) const { return base::to_int(get_maxWidth() * p); }

void FillBar::update(double dt) {
    // Cap widths may be fractional, so a layout can leave pieces between pixels.
    bars::snap({m_barStart, m_barMid, m_barEnd}, true);
    UIControl::update(dt);
}

void FillBar::ondestroy() {
    bars::drop({m_barStart, m_barMid, m_barEnd});
    UIControl::ondestroy();
}

}  // namespace ui
