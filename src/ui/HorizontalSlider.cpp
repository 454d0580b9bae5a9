/*
 * Builds a draggable slider from three bar sprites and a knob button whose transforms hang on the
 * control's own. The constructor creates the pieces and keeps the options record, but leaves the
 * fill without a layout until a value is set. A drag runs from `knobPressed` through `onmousemove`
 * to `onmouseup`, which share `m_draggingKnob` and `m_dragDiff`. Each move turns the knob's x into
 * a fraction of `maxWidth` and passes it to `setFill`, which places the knob and hands the pixel
 * width to `stretchFill`.
 */
#include "ui/HorizontalSlider.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "base/Numbers.h"
#include "prism/Color.h"
#include "prism/Rectangle.h"
#include "prism/Spatial.h"
#include "prism/Transform.h"
#include "ui/BarPieces.h"
#include "ui/Hooks.h"
#include "ui/SpriteButton.h"
#include "zoro/Screen.h"
#include "zoro/Sprite.h"
#include "zoro/Zoro.h"

namespace ui {

const base::Reflection& HorizontalSlider::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("HorizontalSlider", &UIControl::static_reflection());
        // `currentWidth` is registered without a setter, so reflection can only read it. The other
        // properties go through their setters: a reflected write of `fillPercentage` also moves
        // the knob and the bar.
        r.field("percentageLimit", &HorizontalSlider::percentageLimit)
            .property("maxWidth", &HorizontalSlider::get_maxWidth, &HorizontalSlider::set_maxWidth)
            .property("currentWidth", &HorizontalSlider::get_currentWidth)
            .property("fillPercentage", &HorizontalSlider::get_fillPercentage, &HorizontalSlider::set_fillPercentage)
            .property("depth", &HorizontalSlider::get_depth, &HorizontalSlider::set_depth)
            .property("visible", &HorizontalSlider::get_visible, &HorizontalSlider::set_visible);
        return r;
    }();
    return r;
}

HorizontalSlider::HorizontalSlider(base::Dynamic options) : UIControl(options) {
    const auto skin = options.get("skin").as<HorizontalSliderSkin>();
    if (!skin) throw std::runtime_error("HorizontalSlider:: Skin is null");
    if (!skin->fillBarTexture) throw std::runtime_error("HorizontalSlider:: Texture is null");
    if (!options.get("depth").is_number()) options.set("depth", 0);
    const double d = options.get("depth").as_float();

    // The knob's width plus 2 comes off the travel, so the knob stays on the bar.
    const double knob_width = skin->slider ? skin->slider->size.x : std::nan("");
    // A missing or NaN knob width counts as 0 and leaves an allowance of 2. A knob 20 wide gives
    // 22, so a `maxWidth` of 200 becomes 178.
    const int allowance = std::isnan(knob_width) ? 2 : base::to_int(knob_width) + 2;
    const base::Dynamic max_width = options.get("maxWidth");
    // The shortened width goes into the caller's record, so a second slider built from the same
    // record would shorten it again.
    options.set("maxWidth", max_width.is_int() ? static_cast<double>(max_width.as_int() - allowance)
                                               : bars::record_number(options, "maxWidth") - allowance);

    bars::repeat_wrap(*skin->fillBarTexture);
    m_options = options;

    const std::string owner = "HorizontalSlider";
    const auto& texture = skin->fillBarTexture;
    const auto origin = [](double x, double y) { return std::make_shared<prism::Vector>(x, y); };
    m_barStart = bars::piece(owner, texture, {"bar_start", skin->fillBarStart, d, origin(0, 0)});
    m_barMid = bars::piece(owner, texture, {"bar_mid", skin->fillBarMid, d, origin(0, 0)});
    m_barMid->get_transform()->set_parent(get_transform());
    // The middle begins where the start cap ends; `stretchFill` later changes its width but not
    // its position.
    m_barMid->set_pos(std::make_shared<prism::Vector>(m_barStart->get_size()->x, 0));
    m_barEnd = bars::piece(owner, texture, {"bar_end", skin->fillBarEnd, d + 1, origin(0, 0)});
    m_knob = zoro::Entity::create<SpriteButton>(
        bars::piece_options(owner, skin->sliderTexture, {"knob", skin->slider, d + 3, origin(0, 2)}));
    m_knob->get_transform()->set_parent(get_transform());
    m_knob->get_transform()->set_pos(std::make_shared<prism::Vector>(0, 0));
    // The knob may outlive the slider in its scene: the destructor unbinds this.
    m_knob->set_onDown([this](auto& pressed) { knobPressed(pressed); });
    m_barStart->get_transform()->set_parent(get_transform());
    m_barEnd->get_transform()->set_parent(get_transform());
    m_barStart->set_pos(std::make_shared<prism::Vector>(0, 0));
    m_barEnd->set_pos(std::make_shared<prism::Vector>(m_barStart->get_size()->x + m_barMid->get_size()->x, 0));
}

HorizontalSlider::~HorizontalSlider() {
    if (m_knob) m_knob->set_onDown({});
}

std::shared_ptr<HorizontalSliderSkin> HorizontalSlider::skin() const {
    return m_options.get("skin").as<HorizontalSliderSkin>();
}

int HorizontalSlider::get_maxWidth() const { return base::to_int(bars::record_number(m_options, "maxWidth")); }

int HorizontalSlider::set_maxWidth(int v) {
    m_options.set("maxWidth", v);
    return v;
}

double HorizontalSlider::set_fillPercentage(double v) {
    // The order matters: `setFill` stores the rounded value, and the next line replaces it with v.
    // Setting 0.456 shows the bar at 0.46 but reads back 0.456.
    setFill(v);
    m_fillPercentage = v;
    return v;
}

double HorizontalSlider::get_depth() const { return bars::record_number(m_options, "depth"); }

double HorizontalSlider::set_depth(double d) {
    bars::restack(m_barStart, m_barMid, m_barEnd, d);
    m_options.set("depth", d);
    return d;
}

// The start cap answers for all three pieces, since `set_visible` hands them the same flag.
bool HorizontalSlider::get_visible() const { return m_barStart->get_visible(); }

bool HorizontalSlider::set_visible(bool b) {
    bars::set_visible({m_barStart, m_barMid, m_barEnd}, b);
    return m_barStart->get_visible();
}

void HorizontalSlider::hide() {
    bars::to_batcher({m_barMid, m_barStart, m_barEnd, m_knob}, false);
    bars::to_scene({m_barStart, m_barMid, m_barEnd, m_knob}, false);
}

void HorizontalSlider::show() {
    bars::to_batcher({m_barMid, m_barStart, m_barEnd, m_knob}, true);
    bars::to_scene({m_barStart, m_barMid, m_barEnd, m_knob}, true);
}

void HorizontalSlider::setFill(double value) {
    // Rounding comes after both clamps. With a `maxWidth` of 200 and a limit of 1, 0.4567 becomes
    // floor(45.67 + 0.5) / 100 = 0.46, which puts the knob at x 92 and makes the fill 92 pixels
    // wide.
    value = std::min(std::min(std::max(0.0, value), 1.0), percentageLimit);
    value = std::floor(value * 100 + 0.5) / 100;
    m_fillPercentage = value;
    m_knob->get_pos()->set_x(get_maxWidth() * value);
    stretchFill(base::to_int(value * get_maxWidth()));
}

void HorizontalSlider::stretchFill(int width) {
    m_currentWidth = width;
    const double S = m_barStart->get_size()->x;
    const double E = m_barEnd->get_size()->x;
    const double caps = S + E;
    if (width > caps) {
        // With caps 10 pixels wide each and a width of 100, the gap is 80: the middle spans x 10
        // to 97 and the end cap covers 90 to 100.
        const int gap = width - base::to_int(caps);
        // Seven pixels longer than the gap: the end cap, drawn above, hides the rest.
        m_barMid->get_size()->set_x(gap + 7);
        const auto s = skin();
        // The texture rectangle grows with the gap so that the pattern tiles instead of
        // stretching, which relies on the repeat wrap set in the constructor.
        if (s && s->fillBarRepeat) m_barMid->get_uv()->set_w(gap);
        m_barEnd->set_pos(std::make_shared<prism::Vector>(width - E, 0));
    } else {
        // Up to the caps' joint width the middle vanishes and the caps stand side by side. The bar
        // then shows S + E pixels, although `m_currentWidth` keeps the smaller number.
        m_barMid->get_size()->set_x(0);
        m_barEnd->set_pos(std::make_shared<prism::Vector>(S, 0));
    }
}

void HorizontalSlider::toSliderSpace(prism::Vector& v) {
    const auto& transform = get_transform();
    // The world matrix is decomposed before its position is read. With the slider at world x 100
    // and a ratio of 2, window x 300 becomes (300 - 100) / 2 = 100.
    transform->get_world()->decompose();
    v.set_x(v.x - transform->get_world()->get_pos()->x);
    v.set_x(v.x / resolution_ratio().x);
    v.set_y(v.y / resolution_ratio().y);
}

void HorizontalSlider::knobPressed(zoro::Sprite& pressed) {
    pressed.set_color(std::make_shared<prism::Color>(0.5, 0.5, 0.5, 1));
    const auto screen = zoro::Zoro::screen();
    const auto cursor = screen && screen->cursor ? screen->cursor->get_pos() : nullptr;
    if (cursor) {
        toSliderSpace(*cursor);
        // Kept for the whole drag so that the knob does not jump to the pointer. With the knob at
        // 92 and the cursor at 95 it is -3, and a move to 105 puts the knob at 102.
        m_dragDiff = m_knob->get_pos()->x - cursor->x;
    } else {
        // Without a cursor position there is no offset to measure, so the first move puts the
        // knob's x right at the pointer.
        m_dragDiff = 0;
    }
    m_draggingKnob = true;
    // Played last: the hook may throw for an unknown event, and by then the drag has fully begun.
    play_sound(CLICK_SOUND);
}

void HorizontalSlider::onmousemove(const zoro::EngineMouseEvent& e) {
    // Returns before the conversion, which rewrites the event's own vector; outside a drag the
    // position stays in window pixels.
    if (!m_draggingKnob || !e.pos) return;
    toSliderSpace(*e.pos);
    const auto knob_pos = m_knob->get_pos();  // held: a listener may replace it
    knob_pos->set_x(e.pos->x + m_dragDiff);
    // A knob at 102 on a travel of 200 gives 0.51. `setFill` then rounds the fraction and writes
    // the knob's x again, so the knob moves in hundredths of the travel and is pulled back when
    // the pointer leaves the track.
    double fraction = knob_pos->x / static_cast<double>(get_maxWidth());
    if (fraction < 0)
        fraction = 0;
    else if (fraction > percentageLimit)
        fraction = percentageLimit;
    setFill(fraction);
    if (m_onChange) {
        const ChangeCallback f = m_onChange;  // the callback may replace itself
        f(*this);
    }
}

void HorizontalSlider::onmouseup(const zoro::EngineMouseEvent&) {
    if (!m_draggingKnob) return;
    // White undoes the grey tint of the press. The release itself reports nothing, as `onChange`
    // already ran for the last move.
    m_knob->set_color(std::make_shared<prism::Color>(1, 1, 1, 1));
    m_draggingKnob = false;
}

void HorizontalSlider::init() {
    UIControl::init();
    _listen(zoro::EngineEvent::mousemove, {}, true);
    _listen(zoro::EngineEvent::mouseup, {}, true);
}

void HorizontalSlider::ondestroy() {
    bars::drop({m_barStart, m_barMid, m_barEnd, m_knob});
    UIControl::ondestroy();
}

}  // namespace ui
