/*
 * Keeps one centred sprite hidden and switches its visibility from the Tab key's press and
 * release. The "show" and "hide" events change only m_active, which gates the press and not the
 * release. The sprite and the key bindings are made in init, which replaces those of an earlier
 * call. The entity the keys were bound on is remembered, so that removal and destruction can
 * unbind from that same entity.
 */
#include "game/unreached/TutorialOverlay.h"

#include <cstdint>

#include "game/components/DeskEvents.h"
#include "game/components/DeskPieces.h"
#include "game/utility/Resolution.h"
#include "kiln/input/Keys.h"
#include "prism/Rectangle.h"
#include "prism/Texture.h"
#include "prism/Vector.h"
#include "zoro/Entity.h"
#include "zoro/Sprite.h"
#include "zoro/importers/texturepacker/TexturePackerData.h"

namespace game::components {

namespace EngineEvent = zoro::EngineEvent;

// A null offset becomes (0, 0), so m_offset is never null and init reads it unchecked.
TutorialOverlay::TutorialOverlay(std::shared_ptr<const zoro::importers::texturepacker::TexturePackerData> data,
                                 std::shared_ptr<prism::Texture> texture, std::string name,
                                 std::shared_ptr<prism::Vector> offset)
    : zoro::Component(base::Dynamic::map({{"name", "TutorialOverlay"}})),
      m_data(std::move(data)),
      m_texture(std::move(texture)),
      m_name(std::move(name)),
      m_offset(offset ? std::move(offset) : std::make_shared<prism::Vector>(0, 0)) {}

void TutorialOverlay::onadded() {
    listenOn(get_entity(), "show", *this, &TutorialOverlay::show);
    listenOn(get_entity(), "hide", *this, &TutorialOverlay::hide);
}

void TutorialOverlay::init() {
    const auto ratio = utility::Resolution::get_ratio();
    const double rx = ratio ? ratio->x : 1;
    const double ry = ratio ? ratio->y : 1;
    const auto centre = utility::Resolution::PercentageToPos(50, 50);
    const FramePtr frame = requireFrame(m_data, m_name, "TutorialOverlay");
    if (m_sprite) m_sprite->destroy();
    // The offset is scaled but the centre is not: at ratio 2 an offset of (10, -5) moves the image
    // by (20, -10). The origin is half the frame's unscaled size, (100, 50) for a 200 by 100
    // frame, which puts the image's middle on that position.
    m_sprite = zoro::Entity::create<zoro::Sprite>(base::Dynamic::map({
        {"name", m_name},
        {"texture", base::Dynamic(m_texture)},
        {"pos",
         base::Dynamic(std::make_shared<prism::Vector>(centre->x + m_offset->x * rx, centre->y + m_offset->y * ry))},
        {"uv", base::Dynamic(uvOf(frame))},
        {"size", base::Dynamic(sizeOf(frame))},
        {"origin", base::Dynamic(std::make_shared<prism::Vector>(frame->size.x * 0.5, frame->size.y * 0.5))},
        {"scale", base::Dynamic(std::make_shared<prism::Vector>(rx, ry))},
        {"depth", DEPTH},
    }));
    m_sprite->set_visible(false);
    // The overlay starts enabled without a "show". A "hide" received before init is overridden
    // here.
    m_active = true;

    // Earlier bindings go first, so a second init does not leave the keys bound twice or bound on
    // a former entity.
    unlistenKeys();
    if (const auto e = get_entity()) {
        e->_listen(EngineEvent::keydown, keyHandler(EngineEvent::keydown));
        e->_listen(EngineEvent::keyup, keyHandler(EngineEvent::keyup));
        m_keysOn = e;
    }
}

// The handler is keyed by this component and the event number, which lets unlistenKeys build a
// fresh handler to name the one bound earlier. The lambda holds a weak pointer, so the binding
// does not keep the component alive, and an event after its end is ignored. shared_from_this needs
// the component to be owned by a shared_ptr already, so this cannot be called from the
// constructor.
zoro::EventHandler TutorialOverlay::keyHandler(int event) {
    const std::weak_ptr<TutorialOverlay> weak = std::static_pointer_cast<TutorialOverlay>(shared_from_this());
    return zoro::EventHandler::keyed(this, static_cast<std::uint64_t>(event), [weak, event](const base::Dynamic& d) {
        const auto me = weak.lock();
        const auto key = d.as<zoro::EngineKeyEvent>();
        if (!me || !key) return;
        if (event == EngineEvent::keydown)
            me->onkeydown(*key);
        else
            me->onkeyup(*key);
    });
}

// Forgetting the entity makes a repeated call harmless: when ondestroy follows onremoved, the
// second call finds no entity and returns.
void TutorialOverlay::unlistenKeys() {
    const auto e = m_keysOn.lock();
    m_keysOn.reset();
    if (!e) return;
    e->_unlisten(EngineEvent::keydown, keyHandler(EngineEvent::keydown));
    e->_unlisten(EngineEvent::keyup, keyHandler(EngineEvent::keyup));
}

void TutorialOverlay::onremoved() { unlistenKeys(); }
void TutorialOverlay::ondestroy() { unlistenKeys(); }

// The visibility test makes repeated key-down events during one hold do nothing.
void TutorialOverlay::onkeydown(const zoro::EngineKeyEvent& e) {
    if (m_active && e.keycode == kiln::system::input::Keycodes::tab && m_sprite && !m_sprite->get_visible())
        m_sprite->set_visible(true);
}

// m_active is left out of this test on purpose of order: a "hide" that arrives while Tab is held
// must not keep the release from taking the image down.
void TutorialOverlay::onkeyup(const zoro::EngineKeyEvent& e) {
    if (e.keycode == kiln::system::input::Keycodes::tab && m_sprite && m_sprite->get_visible())
        m_sprite->set_visible(false);
}

void TutorialOverlay::show(const base::Dynamic& /*event*/) { m_active = true; }
void TutorialOverlay::hide(const base::Dynamic& /*event*/) { m_active = false; }

}  // namespace game::components
