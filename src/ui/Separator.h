#pragma once
// A bar drawn as one nine-slice panel cut from an atlas frame: a control
// that holds no content and never sets its hit rectangle, which stays
// (0, 0, 0, 0).
//
// Options (the caller's record; the defaults of absent keys are written into
// it): frame and texture (required), left, top, right, bottom, size (default
// (0, 0)), depth (default 0) as `PanelControl` reads them, and the entity's
// keys.
//
// Made with `Entity::create<Separator>(options)`.

#include <memory>

#include "base/Dynamic.h"
#include "ui/PanelControl.h"

namespace ui {

class Separator : public PanelControl {
    BASE_REFLECTED(Separator)
public:
    // Throws "Separator:: Options is null", "Separator:: Frame is null" or
    // "Separator:: Texture is null" before the separator joins any scene.
    explicit Separator(base::Dynamic options);

    // Joins the scene, then builds the bar.
    void construct() override;

    // Stores v in the options and lays the bar out again at it.
    std::shared_ptr<prism::Vector> set_size(std::shared_ptr<prism::Vector> v) override;
};

}  // namespace ui
