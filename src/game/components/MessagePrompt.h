#pragma once
// Turns a sprite into a one-shot notice: once it is visible, the next mouse
// press anywhere hides it again. It blocks nothing and does not take the
// press, which goes on to the game's mouse routing as usual. "show" on the
// entity's bus shows it; so does making the sprite visible.

#include <memory>

#include "base/Dynamic.h"
#include "zoro/Component.h"
#include "zoro_support/Emitter.h"

namespace zoro {
class Sprite;
}

namespace game::components {

class MessagePrompt final : public zoro::Component {
    BASE_REFLECTED(MessagePrompt)
public:
    MessagePrompt();

    // Needs a sprite entity.
    void onadded() override;
    // Subscribes to the entity's mouse presses.
    void init() override;
    void onremoved() override;
    void ondestroy() override;
    void onmousedown(const zoro::EngineMouseEvent& event) override;

    // The payloads are ignored.
    void show(const base::Dynamic& data);
    void hide(const base::Dynamic& data);

private:
    void pressed(const base::Dynamic& event);
    void unsubscribe();

    std::weak_ptr<zoro::Sprite> m_sprite;      // the entity: held weakly, it owns us
    std::weak_ptr<zoro::Entity> m_subscribed;  // the entity whose presses reach us
    zoro::EventHandler m_onPress;
};

}  // namespace game::components
