#pragma once
// The closed staff book on the desk: slides in to the window's right edge on
// "show" and one width beyond it on "hide".

#include "base/Dynamic.h"
#include "zoro/Component.h"

namespace game::components::desk {

class EmployeesDesk : public zoro::Component {
public:
    static constexpr double SLIDE_SECONDS = 0.2;

    EmployeesDesk();

    // Listens to "show" and "hide" on the entity.
    void onadded() override;
    // Stops a slide out under way.
    virtual void show(const base::Dynamic& data);
    virtual void hide(const base::Dynamic& data);
};

}  // namespace game::components::desk
