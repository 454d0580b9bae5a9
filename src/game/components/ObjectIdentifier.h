#pragma once
// Gives a draggable entity its object kind, a short text compared whole and
// exactly. When the router says the entity is dragged, the kind picks the
// picture of the drag cursor (the entity named "cursor" of the default
// scene) and whether the entity hides and leaves the router's search; on the
// release the cursor is hidden again, whatever the kind. Drop targets read
// the kind of what was dropped on them.

#include <string>

#include "base/Dynamic.h"
#include "zoro/Component.h"

namespace game::components {

class ObjectIdentifier final : public zoro::Component {
    BASE_REFLECTED(ObjectIdentifier)
public:
    explicit ObjectIdentifier(std::string ID);

    // Listens to "mouse.on_drag" and "mouse.on_release" on its entity.
    void init() override;

    const std::string& get_ID() const { return m_id; }
    const std::string& set_ID(std::string ID) { return m_id = std::move(ID); }

    // The payloads are ignored.
    void onDrag(const base::Dynamic& payload);
    void onRelease(const base::Dynamic& payload);

private:
    std::string m_id;
};

}  // namespace game::components
