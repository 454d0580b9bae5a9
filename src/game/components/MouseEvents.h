#pragma once
// Makes its entity a target of the game's mouse router. It registers with the
// router once in its life, when first added to an entity, and unregisters when
// destroyed. The router finds it by its hit shape: its own geometry when it
// was given one, else the geometry of its entity seen as a sprite. The
// entity's named events "inactivate" and "activate" switch its input off and
// on, unless `inactivable` is false.

#include <memory>

#include "base/Dynamic.h"
#include "zoro/Component.h"

namespace prism {
class Vector;
}
namespace prism::geometry {
class Geometry;
}
namespace zoro {
class Sprite;
}

namespace game::components {

class MouseEvents : public zoro::Component {
    BASE_REFLECTED(MouseEvents)
public:
    // `geometry` is the target's own hit shape (owned from now on: dropped
    // when the component is destroyed), or null to use the sprite's.
    explicit MouseEvents(std::shared_ptr<prism::geometry::Geometry> geometry = nullptr);

    // Whether "inactivate" and "activate" switch the input.
    bool inactivable = true;
    // Whether a drag in progress can end here. False for what the pointer
    // sees through while it carries something: an article lying in a
    // journalist's folder stands over the folder behind it, and a drop aimed
    // at that folder must reach it.
    bool takesDrops = true;

    void onadded() override;
    void init() override;
    void ondestroy() override;

    const std::shared_ptr<prism::geometry::Geometry>& get_geometry() const { return m_geom; }
    bool get_allowInput() const { return m_allowInput; }
    bool set_allowInput(bool allow) { return m_allowInput = allow; }
    // The payloads are ignored.
    virtual void inactivate(const base::Dynamic& payload);
    virtual void activate(const base::Dynamic& payload);
    // Whether pos (window pixels) lies on the hit shape as placed in the world.
    virtual bool pointInside(const prism::Vector& pos) const;
    // The router's draw-order key: the own geometry's depth, else the sprite's.
    virtual double depth() const;

private:
    std::shared_ptr<prism::geometry::Geometry> m_geom;
    bool m_allowInput = true;
    std::weak_ptr<zoro::Sprite> m_sprite;  // the entity itself, when it is a sprite
    bool m_added = false;
};

}  // namespace game::components
