#pragma once
// A clickable text label: a control that builds a text entity from its own
// options record, fastens the label's transform to its own at its origin, and
// takes as its hit rectangle the label's measured extent in window pixels.
//
// The button and its label are two entities of the same scene, each placed
// by the same record (name, scale, scene, parent act on both); only the
// label's transform is a child of the button's, so the label moves and scales
// with the button. Destroying the button leaves the label to its scene.
//
// The rectangle is measured at the end of construction (`updateBoundsFirst`,
// for a button whose parents do not yet apply the resolution scale) and
// whenever the owner calls `updateBounds` (for one that sits under a
// container scaled to the resolution); nothing else changes it.
//
// Made with `Entity::create<TextButton>(options)`.

#include <memory>

#include "base/Dynamic.h"
#include "ui/UIControl.h"

namespace zoro {
class Text;
}

namespace ui {

class TextButton final : public UIControl {
    BASE_REFLECTED(TextButton)
public:
    // The record is required and must not carry `transform` (button and label
    // would share one, and the label's would become its own parent): either
    // fault throws before the button joins any scene.
    explicit TextButton(base::Dynamic options);

    // Joins the scene, then builds the label and measures it.
    void construct() override;

    // The label; set by construction and never replaced.
    std::shared_ptr<zoro::Text> text;

    // The label's world position times the resolution ratio, its text size
    // times the ratio.
    void updateBoundsFirst();
    // The label's world position as it is (already window pixels), its text
    // size times the ratio.
    void updateBounds();

private:
    void measure(bool scale_position);

    // The caller's record itself (the entity keeps a copy when it names a
    // scene or a parent), so the label is placed as the button is.
    base::Dynamic label_options_;
};

}  // namespace ui
