#pragma once
// One district's row of the distribution view: the district's icon, a slider
// whose position is the share of the print run given to the district, a cap
// on the slider's track showing what the other districts already hold, a
// percentage label and two small gauges of the district's popularity and
// opinion. Hovering the icon shows the shared district information sheet.
//
// The row does not keep the shares of the four districts within the print
// run: its owner does, through `onSliderChange` and `distributionValue`.

#include <functional>
#include <memory>

#include "prism/Color.h"
#include "zoro/Sprite.h"

namespace ui {
class FillBar;
class HorizontalSlider;
}  // namespace ui
namespace zoro {
class Text;
}

namespace game::components::distribution {

class DistrictInfo;

class DistrictDistribution final : public zoro::Sprite {
public:
    using SliderCallback = std::function<void(ui::HorizontalSlider&)>;

    static inline const prism::Color SLIDER_TEXT_COLOR{228 / 255.0, 226 / 255.0, 213 / 255.0, 1};

    // Use `create`. `district` is 0 north, 1 west, 2 east or 3 south; the
    // sheet is shared by the rows and belongs to their owner. Missing atlases,
    // frames or the label's font fail naming them.
    DistrictDistribution(int district, std::shared_ptr<DistrictInfo> districtInfo, double depth);
    static std::shared_ptr<DistrictDistribution> create(int district, std::shared_ptr<DistrictInfo> districtInfo,
                                                        double depth);

    // Called with the slider whenever the player drags this row's knob, before
    // the label follows.
    const SliderCallback& get_onSliderChange() const { return m_onSliderChange; }
    const SliderCallback& set_onSliderChange(SliderCallback f) { return m_onSliderChange = std::move(f); }
    // The share, 0..1 in play: the slider's stored value, unrounded after a write.
    double get_distributionValue() const;
    double set_distributionValue(double value);
    const std::shared_ptr<ui::HorizontalSlider>& get_slider() const { return m_slider; }
    const std::shared_ptr<ui::FillBar>& get_cap() const { return m_districtCap; }
    // The point lies on the icon or on the row's container.
    bool pointInside(const prism::Vector& point) const;
    void onEnterSprite(zoro::Sprite& sprite);
    void onExitSprite(zoro::Sprite& sprite);
    void onChange(ui::HorizontalSlider& slider);
    void show();
    void hide();

    void init() override;
    void ondestroy() override;
    // Hover of the icon, for every mouse move while the row is active.
    void onmousemove(const zoro::EngineMouseEvent& event) override;

    int district() const { return m_district; }
    const std::shared_ptr<zoro::Sprite>& container() const { return m_districtContainer; }
    const std::shared_ptr<ui::FillBar>& popularityFillbar() const { return m_popularityFillbar; }
    const std::shared_ptr<ui::FillBar>& opinionFillbar() const { return m_opinionFillbar; }
    const std::shared_ptr<zoro::Text>& text() const { return m_text; }

protected:
    void build() override;

private:
    void placeLabel(const ui::HorizontalSlider& slider);

    std::shared_ptr<ui::HorizontalSlider> m_slider;
    std::shared_ptr<zoro::Sprite> m_districtContainer;
    std::shared_ptr<ui::FillBar> m_districtCap;
    std::shared_ptr<ui::FillBar> m_opinionFillbar;
    std::shared_ptr<ui::FillBar> m_popularityFillbar;
    std::shared_ptr<zoro::Text> m_text;
    SliderCallback m_onSliderChange;
    std::shared_ptr<DistrictInfo> m_districtInfo;
    int m_district = 0;
    bool m_inside = false;
};

}  // namespace game::components::distribution
