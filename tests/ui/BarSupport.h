#pragma once
// Skins of hand-made atlas frames for the bars and the slider, over a scene
// with a renderer on the recording GL fake.

#include <memory>

#include "VisualUISupport.h"
#include "prism/Texture.h"
#include "ui/FillBarSkin.h"
#include "ui/HorizontalSliderSkin.h"
#include "zoro/Sprite.h"
#include "zoro/importers/texturepacker/TexturePackerData.h"

namespace uitest {

// A frame at (x, y) of its page, w by h pixels.
inline ui::AtlasFrame frame(double x, double y, double w, double h) {
    auto f = std::make_shared<zoro::importers::texturepacker::AtlasFrame>();
    f->uv.set(x, y, w, h);
    f->size.set_xy(w, h);
    return f;
}

struct BarScene : VisualMouseScene {
    std::shared_ptr<prism::Texture> page = texture("bars.png", 64, 64);

    // Caps of `cap` pixels and a middle of 10, all `height` high.
    std::shared_ptr<ui::FillBarSkin> fill_skin(double cap = 6, double height = 8, bool repeat = false) {
        auto s = std::make_shared<ui::FillBarSkin>();
        s->texture = page;
        s->start = frame(0, 0, cap, height);
        s->mid = frame(10, 0, 10, height);
        s->end = frame(30, 0, cap, height);
        s->repeat = repeat;
        return s;
    }
    std::shared_ptr<ui::HorizontalSliderSkin> slider_skin(double knob_width = 13, bool repeat = false) {
        auto s = std::make_shared<ui::HorizontalSliderSkin>();
        s->fillBarTexture = page;
        s->fillBarStart = frame(0, 0, 8, 6);
        s->fillBarMid = frame(10, 0, 10, 6);
        s->fillBarEnd = frame(30, 0, 8, 6);
        s->fillBarRepeat = repeat;
        s->sliderTexture = texture("knob.png", 32, 32);
        s->slider = frame(0, 0, knob_width, 12);
        return s;
    }
};

inline double x_of(const std::shared_ptr<zoro::Sprite>& s) { return s->get_pos()->x; }
inline double y_of(const std::shared_ptr<zoro::Sprite>& s) { return s->get_pos()->y; }
inline double width_of(const std::shared_ptr<zoro::Sprite>& s) { return s->get_size()->x; }

}  // namespace uitest
