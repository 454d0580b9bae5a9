#pragma once
// The skin of the small desk gauges: the three pieces of the atlas
// "bar_small_normal".

#include <memory>

#include "ui/FillBarSkin.h"

namespace game::components {

// Throws when the atlas or one of its pieces is not loaded.
std::shared_ptr<ui::FillBarSkin> smallBarSkin();

}  // namespace game::components
