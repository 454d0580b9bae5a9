#pragma once
// The textures and atlas frames a horizontal slider is drawn from: a three-
// piece bar on one page and a knob on another. The builder fills the fields;
// the slider reads them through its options record each time it needs one.

#include <memory>

#include "base/Object.h"
#include "prism/Texture.h"
#include "ui/FillBarSkin.h"

namespace ui {

class HorizontalSliderSkin : public base::Object {
    BASE_REFLECTED(HorizontalSliderSkin)
public:
    std::shared_ptr<prism::Texture> fillBarTexture;
    AtlasFrame fillBarStart;
    AtlasFrame fillBarMid;
    AtlasFrame fillBarEnd;
    // Stretching the middle also widens its texture rectangle to the gap.
    bool fillBarRepeat = false;
    std::shared_ptr<prism::Texture> sliderTexture;
    AtlasFrame slider;
};

}  // namespace ui
