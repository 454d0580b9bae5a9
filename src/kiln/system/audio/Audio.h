#pragma once
// The platform audio system. The platform core creates it on ready, hands it
// every record once ready, updates it once per frame update, suspends and
// resumes it with the core's freeze and destroys it at shutdown. The system
// suspends itself when the application goes to the background and resumes
// when it comes back.
//
// This is the frame the platform core drives; sounds, streams and the OpenAL
// module live here too.

#include "base/Dynamic.h"
#include "base/Object.h"

namespace kiln {
class Kiln;
}

namespace kiln::system::audio {

class Audio : public base::Object {
    BASE_REFLECTED(Audio)
public:
    explicit Audio(Kiln* app);

    Kiln* app = nullptr;  // the owning platform core; not owned
    bool active = true;

    virtual void on_event(const base::Dynamic& event);
    virtual void update();
    virtual void destroy();
    virtual void suspend();
    virtual void resume();
};

}  // namespace kiln::system::audio
