/*
 * Draws a bar as one nine-slice panel, in two stages: the constructor only checks the options
 * record, then construct fills in the defaults, builds the panel and applies its depth. Later size
 * changes go to both the record and the panel.
 */
#include "ui/Separator.h"

#include <stdexcept>
#include <utility>

#include "prism/Vector.h"
#include "zoro/NineSlice.h"

namespace ui {

using base::Dynamic;

const base::Reflection& Separator::static_reflection() {
    static const base::Reflection r("ui.Separator", &PanelControl::static_reflection());
    return r;
}

Separator::Separator(Dynamic options) : PanelControl(std::move(options)) {
    if (!options_.is_map()) throw std::runtime_error("Separator:: Options is null");
    if (!frame_uv(options_.get("frame"))) throw std::runtime_error("Separator:: Frame is null");
    if (options_.get("texture").is_nothing()) throw std::runtime_error("Separator:: Texture is null");
}

void Separator::construct() {
    PanelControl::construct();
    // An existing panel means the bar is already built, so a second call changes nothing more.
    if (nineslice_) return;
    default_option("depth", 0.0);
    default_option("size", Dynamic(std::make_shared<prism::Vector>(0, 0)));
    build_panel();
    set_depth(options_.get_float("depth", 0));
}

std::shared_ptr<prism::Vector> Separator::set_size(std::shared_ptr<prism::Vector> v) {
    // Checked before the options are written, so a null leaves the stored size alone. The panel
    // must exist by now: call this only after construct.
    if (!v) throw std::invalid_argument("Separator:: size was null");
    options_.set("size", Dynamic(v));
    return nineslice_->set_size(std::move(v));
}

}  // namespace ui
