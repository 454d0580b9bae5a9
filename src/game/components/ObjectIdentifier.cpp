/*
 * Turns the router's drag and release events into changes of the drag cursor and of the dragged
 * entity. A drag looks the entity's kind up in a table, fires that row's event on the cursor
 * entity, then applies the row's flags to the entity itself. A release only hides the cursor; it
 * does not undo what the drag did to the entity.
 */
#include "game/components/ObjectIdentifier.h"

#include <memory>

#include "game/components/DeskEvents.h"
#include "zoro/Entity.h"
#include "zoro/Events.h"
#include "zoro/Sprite.h"

namespace game::components {

namespace {

// What a drag of each kind does besides showing its cursor picture.
enum Then : unsigned { none = 0, invisible = 1, inactive = 2, hide = 4 };

// One row of the table: `then` is a sum of the flags above. For "report" it is 1 + 2 + 4 = 7, so
// all three steps run; for "handbook" it is 2 + 4 = 6, so its visibility is not touched here.
struct DragRule {
    const char* kind;
    const char* cursorEvent;
    unsigned then;
};

// In the order the kinds are compared. Kinds not listed ("desk",
// "layout_paper", anything else) do nothing on a drag.
constexpr DragRule dragRules[] = {
    {"handbook", "cursor.handbook", inactive | hide},
    {"paper", "cursor.paper", hide},
    {"report", "cursor.report", invisible | inactive | hide},
    {"checkbook", "cursor.checkbook", invisible | inactive | hide},
    {"layout_page", "cursor.paper", none},
    {"employees", "cursor.employees", inactive | hide},
    {"letter", "cursor.letter", hide},
    {"letter_rebel", "cursor.rebel", hide},
    {"letter_loyalist", "cursor.loyalist", hide},
    {"letter_industry", "cursor.industry", hide},
    {"letter_propaganda", "cursor.propaganda", hide},
    {"letter_note", "cursor.note", hide},
    {"paper_page", "cursor.paper", none},
};

}  // namespace

const base::Reflection& ObjectIdentifier::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("components.ObjectIdentifier", &zoro::Component::static_reflection());
        r.property("ID", &ObjectIdentifier::get_ID, &ObjectIdentifier::set_ID);
        return r;
    }();
    return r;
}

ObjectIdentifier::ObjectIdentifier(std::string ID)
    : zoro::Component(base::Dynamic::map({{"name", "ObjectIdentifier"}})), m_id(std::move(ID)) {}

void ObjectIdentifier::init() {
    listenOn(get_entity(), "mouse.on_drag", *this, &ObjectIdentifier::onDrag);
    listenOn(get_entity(), "mouse.on_release", *this, &ObjectIdentifier::onRelease);
}

void ObjectIdentifier::onDrag(const base::Dynamic& /*payload*/) {
    for (const auto& rule : dragRules) {
        // This compares the text, not the pointers, since m_id is a std::string.
        if (m_id != rule.kind) continue;
        fireOn(sceneEntity("cursor"), rule.cursorEvent);
        const auto self = get_entity();
        // The cursor event has already gone out, so the picture shows even when there is no entity
        // left to change.
        if (!self) return;
        if (rule.then & invisible) {
            if (const auto sprite = std::dynamic_pointer_cast<zoro::Sprite>(self)) sprite->set_visible(false);
        }
        if (rule.then & inactive) self->set_active(false);
        // Comes last, so listeners to "hide" find the entity already invisible and inactive where
        // the rule asks for that.
        if (rule.then & hide) fireOn(self, "hide");
        return;
    }
}

void ObjectIdentifier::onRelease(const base::Dynamic& /*payload*/) { fireOn(sceneEntity("cursor"), "cursor.hide"); }

}  // namespace game::components
