/*
 * Builds one district's row and keeps its label and hover state in step with the slider and the
 * mouse. build() makes the slider, container, cap, gauges and label and hangs them from the icon,
 * so that the row moves as one; the value, label and visibility methods use those pieces and need
 * build() to have run. A drag goes from the slider through onChange to the owner's handler and
 * only then to the label, while the owner's own writes come in through set_distributionValue.
 * Mouse moves flip m_inside, and each flip opens or releases the shared sheet once.
 */
#include "game/components/distribution/DistrictDistribution.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "base/Numbers.h"
#include "game/Districts.h"
#include "game/Profile.h"
#include "game/Sounds.h"
#include "game/components/DeskEvents.h"
#include "game/components/distribution/AtlasPieces.h"
#include "game/components/distribution/DistrictInfo.h"
#include "game/utility/Resolution.h"
#include "prism/Batcher.h"
#include "prism/BitmapFont.h"
#include "prism/Rectangle.h"
#include "prism/Renderer.h"
#include "prism/Texture.h"
#include "prism/Transform.h"
#include "prism/Vector.h"
#include "ui/FillBar.h"
#include "ui/HorizontalSlider.h"
#include "ui/HorizontalSliderSkin.h"
#include "ui/Pointer.h"
#include "zoro/Scene.h"
#include "zoro/Text.h"
#include "zoro/Zoro.h"

namespace game::components::distribution {

namespace {

constexpr int kNearest = 9728;
// Given to both the slider and the cap, so that equal fractions stand for equal lengths of the
// same track.
constexpr int kTrackWidth = 224;

// The row's own quad is the district's icon, its position the icon's top
// left; an index outside 0..3 has no icon.
base::Dynamic rowOptions(int district, double depth) {
    const Atlas desk("desk");
    base::Dynamic options = base::Dynamic::map({{"texture", desk.bundle()->texture}});
    // The check keeps the table lookup in range; without an icon the options still carry the atlas
    // texture.
    if (district >= 0 && district < DISTRICT_COUNT)
        options = desk.spriteOptions("", std::string(DISTRICTS[static_cast<std::size_t>(district)].key) + "_icon");
    options.set("name", "district_distribution" + std::to_string(district));
    options.set("name_unique", false);
    options.set("origin", std::make_shared<prism::Vector>(0, 0));
    options.set("centered", false);
    options.set("depth", depth);
    return options;
}

// The share's label is centred on the filled part of the track; a small
// share's ("0%", "2%") was then drawn left of the track, over the district's
// icon. Its centre keeps half the widest label ("100%") right of the start.
constexpr double LABEL_MIN_CENTRE = 18;

// The minimum takes over below a filled width of 36: a width of 20 would give 10 and is raised to
// 18, while a full track of 224 gives 112.
double labelCentre(double filledWidth) { return std::max(0.5 * filledWidth, LABEL_MIN_CENTRE); }

// Rounding to 15 digits hides binary noise: 0.29 * 100 is 28.999999999999996 as a double and reads
// "29%". A fill between hundredths keeps its decimals, so 0.255 reads "25.5%".
std::string percentText(double fill) {
    // Up to 15 significant digits: a dragged slider holds hundredths, so this
    // reads as a whole number.
    return base::format_g15(fill * 100) + "%";
}

}  // namespace

// Only the icon's options are settled here. The pieces wait for build(), which calls
// shared_from_this(), and that cannot work inside a constructor.
DistrictDistribution::DistrictDistribution(int district, std::shared_ptr<DistrictInfo> districtInfo, double depth)
    : zoro::Sprite(rowOptions(district, depth)), m_districtInfo(std::move(districtInfo)), m_district(district) {}

std::shared_ptr<DistrictDistribution> DistrictDistribution::create(int district,
                                                                   std::shared_ptr<DistrictInfo> districtInfo,
                                                                   double depth) {
    return zoro::Entity::create<DistrictDistribution>(district, std::move(districtInfo), depth);
}

void DistrictDistribution::build() {
    // The icon comes first: the offsets below are taken from its size, and the pieces are parented
    // to its transform.
    zoro::Sprite::build();
    m_inside = false;
    const double depth = get_depth();
    const Atlas desk("desk");
    const Atlas track("slider_district");
    // The filters are set on the texture itself, so anything else drawn from the same texture
    // object is sampled the same way.
    if (const auto& texture = track.bundle()->texture) {
        texture->set_filter_min(kNearest);
        texture->set_filter_mag(kNearest);
    }

    // The slider, container, cap and label are placed from the icon's right edge; the gauges below
    // use fixed offsets instead. A row without a size counts as zero wide.
    const double w = get_size() ? get_size()->x : 0;
    const auto row = get_transform();
    const auto self = std::static_pointer_cast<DistrictDistribution>(shared_from_this());

    auto sliderSkin = std::make_shared<ui::HorizontalSliderSkin>();
    sliderSkin->fillBarStart = track.frame("start");
    sliderSkin->fillBarMid = track.frame("mid");
    sliderSkin->fillBarEnd = track.frame("end");
    sliderSkin->fillBarTexture = track.bundle()->texture;
    sliderSkin->fillBarRepeat = false;
    sliderSkin->sliderTexture = desk.bundle()->texture;
    sliderSkin->slider = desk.frame("knob");
    m_slider = zoro::Entity::create<ui::HorizontalSlider>(base::Dynamic::map({
        {"name", "slider"},
        {"name_unique", true},
        {"pos", std::make_shared<prism::Vector>(w - 1, 2)},
        {"skin", sliderSkin},
        {"maxWidth", kTrackWidth},
        {"depth", depth - 0.5},
    }));
    m_slider->get_transform()->set_parent(row);
    m_slider->set_fillPercentage(0);
    // The row owns the slider and the slider keeps this callback, so a strong pointer here would
    // form a cycle and neither would be freed.
    const std::weak_ptr<DistrictDistribution> weak = self;
    m_slider->set_onChange([weak](ui::HorizontalSlider& slider) {
        if (const auto me = weak.lock()) me->onChange(slider);
    });

    base::Dynamic containerOptions =
        desk.spriteOptions("district_container_" + std::to_string(m_district), "district_container");
    // Depths are offsets from the row's own: container -1, slider -0.5, label -0.1, then the icon,
    // the cap at +1 and the gauges at +2. A new piece needs an offset that keeps this order.
    containerOptions.set("depth", depth - 1);
    containerOptions.set("pos", std::make_shared<prism::Vector>(w - 2, 1));
    m_districtContainer = zoro::Entity::create<zoro::Sprite>(containerOptions);
    m_districtContainer->get_transform()->set_parent(row);

    // The slider starts at w - 1 and its track is 224 long, ending at w + 223. The cap is placed
    // at w + 221, by that far end, and inverted, so it faces the slider's own fill.
    m_districtCap = zoro::Entity::create<ui::FillBar>(base::Dynamic::map({
        {"name", "district_cap_" + std::to_string(m_district)},
        {"pos", std::make_shared<prism::Vector>(w + 221, 2)},
        {"maxWidth", kTrackWidth},
        {"skin", Atlas("slider_district_cap").skin(true)},
        {"depth", depth + 1},
        {"startOffset", std::make_shared<prism::Vector>(-4, 0)},
        {"invert", true},
    }));
    m_districtCap->set_parent(self);
    m_districtCap->set_fillPercentage(0);

    const auto gaugeSkin = Atlas("bar_small_normal").skin(false);
    // Both gauges share one skin and differ in name and x alone: 102 to 181 for popularity and 211
    // to 290 for opinion, at their full width of 79.
    auto gauge = [&](const std::string& name, double x) {
        return zoro::Entity::create<ui::FillBar>(base::Dynamic::map({
            {"name", name + std::to_string(m_district)},
            {"name_unique", true},
            {"pos", std::make_shared<prism::Vector>(x, 44)},
            {"maxWidth", 79},
            {"skin", gaugeSkin},
            {"depth", depth + 2},
        }));
    };
    m_popularityFillbar = gauge("district_popularity_", 102);
    m_opinionFillbar = gauge("district_opinion_", 211);
    m_opinionFillbar->set_parent(self);
    m_popularityFillbar->set_parent(self);

    // The text and place match the zero fill set above: with nothing filled, the label's centre is
    // w + 18.
    m_text = zoro::Entity::create<zoro::Text>(base::Dynamic::map({
        {"name", "district_distribution_fill"},
        {"name_unique", true},
        {"color", std::make_shared<prism::Color>(SLIDER_TEXT_COLOR)},
        {"text", "0%"},
        {"align", 2},
        {"align_vertical", 2},
        {"point_size", 16},
        {"depth", depth - 0.1},
        {"pos", std::make_shared<prism::Vector>(w + labelCentre(m_slider->get_currentWidth()), 15)},
        {"font", requireFont("kestlund_2")},
    }));
    m_text->get_transform()->set_parent(row);

    // The profile is read once, here. The row does not follow later changes of these values by
    // itself.
    m_opinionFillbar->setFill(Profile::GetDistrictOpinion(m_district));
    m_popularityFillbar->setFill(Profile::GetDistrictPopularity(m_district));
}

void DistrictDistribution::init() {
    zoro::Sprite::init();
    _listen(zoro::EngineEvent::mousemove, {}, true);
}

// Mirrors the listen call in init(), argument for argument, so that a destroyed row gets no more
// mouse moves.
void DistrictDistribution::ondestroy() {
    zoro::Sprite::ondestroy();
    _unlisten(zoro::EngineEvent::mousemove, {}, true);
}

double DistrictDistribution::get_distributionValue() const { return m_slider->get_fillPercentage(); }

// The slider is written first because the label takes both its place and its number from it. The
// number is rounded half up to a whole percent, unlike the one after a drag: 0.3333 reads "33%"
// and 0.125 reads "13%". The return value is the argument, not what the slider stored.
double DistrictDistribution::set_distributionValue(double value) {
    m_slider->set_fillPercentage(value);
    placeLabel(*m_slider);
    m_text->set_text(std::to_string(static_cast<long long>(std::floor(m_slider->get_fillPercentage() * 100 + 0.5))) +
                     "%");
    return value;
}

// Reads the slider's current width, so call it after the fill has changed. Only x moves; the
// height stays as built.
void DistrictDistribution::placeLabel(const ui::HorizontalSlider& slider) {
    const double w = get_size() ? get_size()->x : 0;
    m_text->get_pos()->set_x(w + labelCentre(slider.get_currentWidth()));
}

// Wider than the hover test in onmousemove, which takes the icon alone. Before build() there is no
// container and the icon decides.
bool DistrictDistribution::pointInside(const prism::Vector& point) const {
    return point_inside(point) || (m_districtContainer && m_districtContainer->point_inside(point));
}

void DistrictDistribution::onChange(ui::HorizontalSlider& slider) {
    // A copy: the owner's handler may install another one.
    if (const auto callback = m_onSliderChange) callback(slider);
    // Comes after the handler, which may have changed this slider's fill, so that the label shows
    // the value that stands.
    placeLabel(slider);
    m_text->set_text(percentText(slider.get_fillPercentage()));
}

void DistrictDistribution::onmousemove(const zoro::EngineMouseEvent& event) {
    // While the row is inactive, m_inside keeps its last value; the first move after it is active
    // again settles it.
    if (!get_active() || !event.pos) return;
    const bool inside = point_inside(*event.pos);
    // Acts on the crossing, not on the position: three moves over the icon in a row give one
    // enter, and the next move off it gives one exit.
    if (inside && !m_inside) {
        m_inside = true;
        onEnterSprite(*this);
    } else if (!inside && m_inside) {
        m_inside = false;
        onExitSprite(*this);
    }
}

// Each call adds one to the sheet's count of shows and onExitSprite takes one off, so the two must
// stay paired. A row without a sheet still fires its event and plays the sound.
void DistrictDistribution::onEnterSprite(zoro::Sprite& /*sprite*/) {
    const auto self = shared_from_this();
    if (m_districtInfo) {
        m_districtInfo->show(m_district);
        const auto ratio = windowRatio();
        const double iconHeight = get_size() ? get_size()->y : 0;
        // Points at the icon's middle. The icon's height is in unscaled units and needs the
        // window's ratio: at y 100, with height 60 and ratio 1.5, the pointer goes to 145.
        m_districtInfo->setPointerHeight(get_pos()->y + 0.5 * iconHeight * ratio->y);
    }
    fireOn(std::static_pointer_cast<zoro::Entity>(self), "on_enter_sprite");
    Sounds::Play(Sounds::HOVER_DISTRICT);
}

void DistrictDistribution::onExitSprite(zoro::Sprite& /*sprite*/) {
    const auto self = shared_from_this();
    // This may leave the sheet open, when another show is still counted.
    if (m_districtInfo) m_districtInfo->hide();
    fireOn(std::static_pointer_cast<zoro::Entity>(self), "on_exit_sprite");
}

void DistrictDistribution::show() {
    m_opinionFillbar->show();
    m_popularityFillbar->show();
    m_districtCap->show();
    // The container is a plain sprite and is put back by hand, its geometry in the batcher and
    // itself in the scene. Either step is skipped when there is no renderer or scene.
    if (zoro::Zoro::renderer && zoro::Zoro::renderer->batcher)
        zoro::Zoro::renderer->batcher->add(m_districtContainer->get_geometry(), true);
    if (zoro::Zoro::scene) zoro::Zoro::scene->add(m_districtContainer);
    m_slider->show();
    set_visible(true);
    set_active(true);
}

void DistrictDistribution::hide() {
    m_opinionFillbar->hide();
    m_popularityFillbar->hide();
    m_districtCap->hide();
    if (zoro::Zoro::renderer && zoro::Zoro::renderer->batcher)
        zoro::Zoro::renderer->batcher->remove(m_districtContainer->get_geometry());
    if (zoro::Zoro::scene) zoro::Zoro::scene->remove(m_districtContainer);
    m_slider->hide();
    set_visible(false);
    // Also ends hovering, since onmousemove returns at once for an inactive row.
    set_active(false);
}

}  // namespace game::components::distribution
