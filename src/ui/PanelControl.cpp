/*
 * Keeps one options record and one nine-slice panel for the controls derived from it. A derived
 * control fills in defaults, then calls `build_panel`; the depth and visibility accessors use the
 * panel without a check, so they must not run before that.
 */
#include "ui/PanelControl.h"

#include <utility>

#include "prism/Rectangle.h"
#include "prism/Transform.h"
#include "prism/Vector.h"
#include "zoro/NineSlice.h"

namespace ui {

using base::Dynamic;

const base::Reflection& PanelControl::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("ui.PanelControl", &UIControl::static_reflection());
        // The member pointers dispatch virtually, so a reflected write of `size` reaches the
        // derived control's own layout.
        r.property("depth", &PanelControl::get_depth, &PanelControl::set_depth)
            .property("visible", &PanelControl::get_visible, &PanelControl::set_visible)
            .property("size", &PanelControl::get_size, &PanelControl::set_size);
        return r;
    }();
    return r;
}

// The base class is initialised first, from a copy, so moving `options` into the member afterwards
// is fine.
PanelControl::PanelControl(Dynamic options) : UIControl(options), options_(std::move(options)) {}

std::shared_ptr<prism::Rectangle> PanelControl::frame_uv(const Dynamic& frame) {
    if (frame.is_map()) return frame.get("uv").as<prism::Rectangle>();
    if (frame.is_object() && frame.as_object()) return frame.as_object()->get_field("uv").as<prism::Rectangle>();
    return nullptr;
}

void PanelControl::default_option(const std::string& key, Dynamic value) {
    // A key that is present but holds nothing is filled as well.
    if (options_.get(key).is_nothing()) options_.set(key, std::move(value));
}

void PanelControl::build_panel() {
    const auto uv = frame_uv(options_.get("frame"));
    Dynamic panel = Dynamic::map();
    for (const char* key : {"texture", "left", "top", "right", "bottom"}) {
        // Absent keys are not passed on at all, which lets the panel's own defaults stand.
        if (options_.has(key)) panel.set(key, options_.get(key));
    }
    panel.set("source_x", uv->x);
    panel.set("source_y", uv->y);
    panel.set("source_w", uv->w);
    panel.set("source_h", uv->h);
    // Not a child entity: only the panel's frame of reference follows the control.
    nineslice_ = zoro::Entity::create<zoro::NineSlice>(panel);
    nineslice_->get_transform()->set_parent(get_transform());
    const auto size = get_size();
    // A missing size lays the panel out at 0 by 0.
    nineslice_->create(std::make_shared<prism::Vector>(0, 0), size ? size->x : 0, size ? size->y : 0, false);
}

double PanelControl::get_depth() const { return nineslice_->get_depth(); }

double PanelControl::set_depth(double d) { return nineslice_->set_depth(d); }

bool PanelControl::get_visible() const { return nineslice_->get_visible(); }

bool PanelControl::set_visible(bool v) { return nineslice_->set_visible(v); }

std::shared_ptr<prism::Vector> PanelControl::get_size() const { return options_.get("size").as<prism::Vector>(); }

void PanelControl::ondestroy() {
    // The panel shares only a transform parent with the control, so it has to be destroyed
    // explicitly; the test covers a control whose panel was not built.
    if (nineslice_) nineslice_->destroy(true);
    UIControl::ondestroy();
}

}  // namespace ui
