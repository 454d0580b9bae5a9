/*
 * Shows a picture of the dragged object at the mouse position. A table links each cursor event to
 * a method, and init listens to them all; the showing methods differ only in the frame name they
 * pass on, which ends in one place that sets the sprite's picture, size and origin. The position
 * is handled apart from this, on every update, and does not depend on which picture is shown.
 */
#include "game/components/SpriteCursor.h"

#include <stdexcept>

#include "game/components/DeskEvents.h"
#include "prism/Rectangle.h"
#include "prism/Vector.h"
#include "zoro/Entity.h"
#include "zoro/Events.h"
#include "zoro/Screen.h"
#include "zoro/Sprite.h"
#include "zoro/Zoro.h"
#include "zoro/importers/texturepacker/TexturePackerData.h"

namespace game::components {

namespace {

using Activate = void (SpriteCursor::*)(const base::Dynamic&);

// Pairs an event name with the member function that answers it, so a new cursor needs a row in the
// table as well as its method.
struct CursorEvent {
    const char* name;
    Activate operation;
};

// In the order they are listened to.
constexpr CursorEvent cursorEvents[] = {
    {"cursor.paper", &SpriteCursor::activatePaperCursor},
    {"cursor.handbook", &SpriteCursor::activateHandbookCursor},
    {"cursor.checkbook", &SpriteCursor::activateCheckbookCursor},
    {"cursor.report", &SpriteCursor::activateReportCursor},
    {"cursor.employees", &SpriteCursor::activateEmployeesCursor},
    {"cursor.hide", &SpriteCursor::deactivateCursor},
    {"cursor.letter", &SpriteCursor::activateLetterCursor},
    {"cursor.loyalist", &SpriteCursor::activateLoyalistLetterCursor},
    {"cursor.rebel", &SpriteCursor::activateRebelLetterCursor},
    {"cursor.propaganda", &SpriteCursor::activatePropagandaLetterCursor},
    {"cursor.industry", &SpriteCursor::activateIndustryLetterCursor},
    {"cursor.note", &SpriteCursor::activateNoteLetterCursor},
};

}  // namespace

SpriteCursor::SpriteCursor(std::shared_ptr<const Atlas> texturePack)
    : zoro::Component(base::Dynamic::map({{"name", "SpriteCursor"}})), m_texturePack(std::move(texturePack)) {}

// Looked up on each call rather than stored; null when the entity is missing or is not a sprite.
std::shared_ptr<zoro::Sprite> SpriteCursor::sprite() const {
    return std::dynamic_pointer_cast<zoro::Sprite>(get_entity());
}

void SpriteCursor::init() {
    const auto entity = get_entity();
    for (const auto& event : cursorEvents) listenOn(entity, event.name, *this, event.operation);
    // Fired after the loop because the component's own listener does the hiding; any earlier and
    // the sprite would keep its visibility.
    fireOn(entity, "cursor.hide");
}

// Runs while the cursor is hidden too, so that a picture shown later does not appear at an old
// mouse position.
void SpriteCursor::update(double /*dt*/) {
    const auto entity = get_entity();
    const auto screen = zoro::Zoro::screen();
    // Without a screen, a cursor or a known mouse position the entity stays where it is.
    if (!entity || !screen || !screen->cursor || !screen->cursor->get_pos()) return;
    const auto& mouse = *screen->cursor->get_pos();
    // The entity's own vector, moved in place: others may hold it.
    const auto pos = entity->get_pos();
    // With the entity at (100, 50) and the mouse at (100, 60), one set_xy call writes both
    // coordinates; on the next update they are equal and nothing is written.
    if (pos) {
        // Only a move of the mouse moves it: a cursor at rest sets off no
        // transform listener.
        if (pos->x != mouse.x || pos->y != mouse.y) pos->set_xy(mouse.x, mouse.y);
    } else {
        // An entity with no position gets a vector of its own, which later updates then move in
        // place.
        entity->set_pos(std::make_shared<prism::Vector>(mouse.x, mouse.y));
    }
}

void SpriteCursor::show(const std::string& frameName) {
    const auto s = sprite();
    if (!s) return;
    s->set_visible(true);
    setSprite(s, frameName);
}

void SpriteCursor::activateLetterCursor(const base::Dynamic&) { show("letter_cursor"); }
void SpriteCursor::activateLoyalistLetterCursor(const base::Dynamic&) { show("loyalist_letter_cursor"); }
void SpriteCursor::activateRebelLetterCursor(const base::Dynamic&) { show("rebel_letter_cursor"); }
void SpriteCursor::activatePropagandaLetterCursor(const base::Dynamic&) { show("propaganda_cursor"); }
void SpriteCursor::activateIndustryLetterCursor(const base::Dynamic&) { show("industry_letter_cursor"); }
void SpriteCursor::activateNoteLetterCursor(const base::Dynamic&) { show("note_cursor"); }
void SpriteCursor::activatePaperCursor(const base::Dynamic&) { show("article_cursor"); }
void SpriteCursor::activateHandbookCursor(const base::Dynamic&) { show("handbook_cursor"); }
void SpriteCursor::activateCheckbookCursor(const base::Dynamic&) { show("checkbook_cursor"); }
void SpriteCursor::activateReportCursor(const base::Dynamic&) { show("report_cursor"); }
void SpriteCursor::activateEmployeesCursor(const base::Dynamic&) { show("employees_cursor"); }

// Only the visibility changes: the last frame stays set on the sprite until another cursor event
// replaces it.
void SpriteCursor::deactivateCursor(const base::Dynamic&) {
    if (const auto s = sprite()) s->set_visible(false);
}

void SpriteCursor::setSprite(const std::shared_ptr<zoro::Sprite>& sprite, const std::string& frameName) {
    if (!sprite) return;
    // A missing atlas gives a null frame as well, so it ends in the same error as an unknown name.
    const auto frame = m_texturePack ? m_texturePack->frame(frameName) : nullptr;
    // Keeping the previous picture would show the player the wrong object.
    if (!frame) throw std::runtime_error("SpriteCursor: the atlas has no frame " + frameName);
    // The sprite gets new objects built from the frame's values, so changing them later does not
    // alter the atlas.
    sprite->set_uv(std::make_shared<prism::Rectangle>(frame->uv));
    sprite->set_size(std::make_shared<prism::Vector>(frame->size.x, frame->size.y));
    // Half the frame's size: a frame of 64 by 40 gets the origin (32, 20). It is set anew each
    // time because frames may differ in size.
    sprite->set_origin(std::make_shared<prism::Vector>(frame->size.x * 0.5, frame->size.y * 0.5));
}

}  // namespace game::components
