#pragma once
// The base of the controls drawn as one nine-slice panel cut from an atlas
// frame of a texture (the window and the separator): it keeps the caller's
// options record, builds the panel hung on the control's transform at its
// origin, and hands the panel's depth and visibility through.
//
// Options read: texture, frame (a record or object holding the atlas frame's
// `uv` rectangle, in atlas pixels), left, top, right, bottom (the panel's
// insets; absent ones keep the panel's defaults), size (a vector), depth.

#include <memory>
#include <string>

#include "base/Dynamic.h"
#include "ui/UIControl.h"

namespace prism {
class Rectangle;
class Vector;
}  // namespace prism
namespace zoro {
class NineSlice;
}

namespace ui {

class PanelControl : public UIControl {
    BASE_REFLECTED(PanelControl)
public:
    // The panel's depth and visibility.
    virtual double get_depth() const;
    double set_depth(double d);
    bool get_visible() const;
    virtual bool set_visible(bool v);
    // The vector held in the options under `size`.
    std::shared_ptr<prism::Vector> get_size() const;
    // Each control lays its panel out again in its own way.
    virtual std::shared_ptr<prism::Vector> set_size(std::shared_ptr<prism::Vector> v) = 0;

    const std::shared_ptr<zoro::NineSlice>& get_nineslice() const { return nineslice_; }
    // The caller's record, with the defaults written into it.
    const base::Dynamic& get_options() const { return options_; }

    // Destroys the panel, then unsubscribes the mouse.
    void ondestroy() override;

    // The frame's `uv` rectangle; null when the frame holds none.
    static std::shared_ptr<prism::Rectangle> frame_uv(const base::Dynamic& frame);

protected:
    explicit PanelControl(base::Dynamic options);

    // Writes `value` under `key` when the record has nothing there.
    void default_option(const std::string& key, base::Dynamic value);
    // Makes the panel from the options (their frame must hold a rectangle and
    // their size be a vector), laid out from (0, 0) at the size.
    void build_panel();

    base::Dynamic options_;
    std::shared_ptr<zoro::NineSlice> nineslice_;
};

}  // namespace ui
