#pragma once
// A button whose hit area is a renderer geometry: the polygon through the
// geometry's vertices, wherever the geometry's own transform puts it. It
// behaves as `UIControl` does in every other way (the four callbacks, when
// they run, the scene's mouse events) and owns the geometry: destroying the
// button drops it, which takes it off the screen.
//
// The button draws nothing; the geometry is drawn when its maker added it to
// a batcher. The hit test compares window pixels with the geometry's world
// coordinates, so the two must agree for the test to follow the pointer.

#include <memory>

#include "base/Dynamic.h"
#include "ui/Pointer.h"
#include "zoro/Entity.h"

namespace prism::geometry {
class Geometry;
}

namespace ui {

class GeomButton : public zoro::Entity, public PointerControl<GeomButton> {
    BASE_REFLECTED(GeomButton)
public:
    // The entity's options plus `geom`, the geometry the button tests and
    // owns. Throws "GeomButton:: Geometry is null" when there is none (or it
    // is no geometry), before the button joins any scene.
    explicit GeomButton(base::Dynamic options);

    const std::shared_ptr<prism::geometry::Geometry>& get_geom() const { return geom_; }

    void init() override;
    void ondestroy() override;
    // Enter and exit by the even-odd test of the position against the polygon.
    void onmousemove(const zoro::EngineMouseEvent& e) override;
    void onmousedown(const zoro::EngineMouseEvent& e) override;
    void onmouseup(const zoro::EngineMouseEvent& e) override;
    // Drops the geometry, then destroys the entity.
    void destroy(bool from_parent = false) override;

private:
    std::shared_ptr<prism::geometry::Geometry> geom_;
};

}  // namespace ui
