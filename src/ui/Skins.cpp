#include "ui/FillBarSkin.h"
#include "ui/HorizontalSliderSkin.h"

namespace ui {

// The frames are atlas records, not objects: only the texture and the flag
// are reachable by name.
const base::Reflection& FillBarSkin::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("FillBarSkin", &base::Object::static_reflection());
        r.field("texture", &FillBarSkin::texture).field("repeat", &FillBarSkin::repeat);
        return r;
    }();
    return r;
}

const base::Reflection& HorizontalSliderSkin::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("HorizontalSliderSkin", &base::Object::static_reflection());
        r.field("fillBarTexture", &HorizontalSliderSkin::fillBarTexture)
            .field("fillBarRepeat", &HorizontalSliderSkin::fillBarRepeat)
            .field("sliderTexture", &HorizontalSliderSkin::sliderTexture);
        return r;
    }();
    return r;
}

}  // namespace ui
