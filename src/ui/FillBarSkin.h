#pragma once
// The look of a three-piece bar: one texture and the atlas frames of its start
// cap, its middle and its end cap. The builder fills the fields; one skin may
// serve several bars, which read `repeat` afresh at every fill.

#include <memory>

#include "base/Object.h"
#include "prism/Texture.h"
#include "zoro/importers/texturepacker/TexturePackerData.h"

namespace ui {

using AtlasFrame = zoro::importers::texturepacker::AtlasFramePtr;

class FillBarSkin : public base::Object {
    BASE_REFLECTED(FillBarSkin)
public:
    std::shared_ptr<prism::Texture> texture;
    AtlasFrame start;
    AtlasFrame mid;
    AtlasFrame end;
    // The middle repeats its picture at one texture pixel a pixel instead of
    // stretching it.
    bool repeat = false;
};

}  // namespace ui
