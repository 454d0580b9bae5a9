#pragma once
// The closed handbook at the top edge of the desk: slides up out of the
// window on "hide" and back to its place (y 0) on "show".

#include "base/Dynamic.h"
#include "zoro/Component.h"

namespace game::components::desk {

class HandbookDesk final : public zoro::Component {
public:
    static constexpr double SLIDE_SECONDS = 0.2;

    HandbookDesk();

    // Listens to "show" and "hide" on the entity.
    void onadded() override;
    void show(const base::Dynamic& event);
    void hide(const base::Dynamic& event);
};

}  // namespace game::components::desk
