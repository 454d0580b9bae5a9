#pragma once
// Unreached: no screen builds it. It is the closed staff book of the game's
// design, the desk-side companion of Employees; a screen building the book's
// desk object with it would reach it. The live staff book is
// components/desk/JournalistFolders.
//
// The closed staff book on the desk: slides in to the window's right edge on
// "show" and one width beyond it on "hide".

#include "base/Dynamic.h"
#include "zoro/Component.h"

namespace game::components::desk {

class EmployeesDesk final : public zoro::Component {
public:
    static constexpr double SLIDE_SECONDS = 0.2;

    EmployeesDesk();

    // Listens to "show" and "hide" on the entity.
    void onadded() override;
    // Stops a slide out under way.
    void show(const base::Dynamic& data);
    void hide(const base::Dynamic& data);
};

}  // namespace game::components::desk
