#pragma once
// The mouse-driven scene over a renderer on the recording GL fake, for
// controls that own visuals.

#include "UISupport.h"
#include "VisualSupport.h"

namespace uitest {

using VisualMouseScene = MouseDriver<visualtest::VisualFixture>;

}  // namespace uitest
