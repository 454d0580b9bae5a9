#pragma once
// The input system: the one owner of input state. The platform core creates
// it on ready, hands it every system event record, updates it once per frame
// update and destroys it at shutdown.
//
// This is the frame the platform core drives; the input state, the platform
// input module and the calls of the host's input hooks live here too.

#include "base/Dynamic.h"
#include "base/Object.h"

namespace kiln {
class Kiln;
}

namespace kiln::system::input {

class Input : public base::Object {
    BASE_REFLECTED(Input)
public:
    explicit Input(Kiln* app);

    Kiln* app = nullptr;  // the owning platform core; not owned

    virtual void on_event(const base::Dynamic& event);
    virtual void update();
    virtual void destroy();
};

}  // namespace kiln::system::input
