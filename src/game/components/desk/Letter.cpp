/*
 * Builds the two views of a letter from its record and slides them in and out of sight. The
 * constructor passes a journalist's absence on, `onadded` builds the sprites as a plain letter and
 * then lets `switchLetterSprites` lay the look of the sender's kind over them, and `init` sets the
 * text to the sheet size that results, so it has to run after `onadded`. From then on the "show",
 * "hide" and drag events move the large view, with `m_parked` telling the end of a slide whether
 * the view may still be hidden. The small view moves on its own and shares none of that state.
 */
#include "game/components/desk/Letter.h"

#include "game/JournalistManager.h"
#include "game/LetterManager.h"
#include "game/components/DeskEvents.h"
#include "game/components/DeskPieces.h"
#include "game/components/MouseEvents.h"
#include "game/components/ObjectIdentifier.h"
#include "game/components/ReturnToOriginDrop.h"
#include "game/components/desk/DeskParts.h"
#include "game/personality/Journalist.h"
#include "game/utility/DocumentUtils.h"
#include "game/utility/Resolution.h"
#include "prism/BitmapFont.h"
#include "prism/Color.h"
#include "prism/Rectangle.h"
#include "prism/Texture.h"
#include "prism/Transform.h"
#include "prism/geometry/TextGeometry.h"
#include "zoro/Entity.h"
#include "zoro/Scene.h"
#include "zoro/Screen.h"
#include "zoro/Sprite.h"
#include "zoro/Text.h"
#include "zoro/Zoro.h"
#include "zoro/importers/texturepacker/TexturePackerData.h"
#include "zoro_support/tween/Animate.h"

namespace game::components::desk {

namespace {

using Frame = zoro::importers::texturepacker::AtlasFrame;
using base::Dynamic;

// How a kind of letter looks and what its views are to the drag and drop.
struct Look {
    // Compared whole with the result of `kindCode`, so "RI" never matches the entry for "R".
    const char* code;
    const char* open;    // the large view's frame; null keeps the plain one
    bool openSize;       // the large view takes the frame's size too
    const char* pocket;  // the envelope's pocket; null hides the envelope
    const char* small;   // the small view's frame
    bool middle;         // opens in the middle of the screen, not at the bottom
    const char* kind;    // the object kind of both views
};

// Kept out of `looks`, so `lookOf("H")` is null and such a letter keeps the frames `onadded` gave
// it, as does one with an unknown code.
constexpr Look plainLook{"H", "letters/letter_open", false, "letters/front", "letter_unread", false, "letter"};

constexpr Look looks[] = {
    {"L", "letters/loyalist_letter_open", false, "letters/front_loyalist", "letters/loyalist_letter", false,
     "letter_loyalist"},
    {"R", "letters/rebel_letter_open", false, nullptr, "letters/rebel_letter", false, "letter_rebel"},
    {"RI", "letters/industry_letter_open", false, nullptr, "letters/industry_letter", false, "letter_industry"},
    {"PROP", nullptr, true, nullptr, "letters/propaganda", true, "letter_propaganda"},
    {"N", "letters/note_open", true, nullptr, "letters/note", true, "letter_note"},
};

// The result points into the static table and stays valid; null means the plain look.
const Look* lookOf(const std::string& code) {
    for (const auto& look : looks)
        if (code == look.code) return &look;
    return nullptr;
}

using game::utility::vec;

// The vertical scale of the window, 1 while no resolution ratio is to be had.
double ratio() {
    const auto r = utility::Resolution::get_ratio();
    return r ? r->y : 1;
}

// Moves only the axes named in `to`. The handle is null without a sprite, so a caller that chains
// on it has to check.
zoro::tween::Animate::Handle slide(const std::shared_ptr<zoro::Sprite>& sprite, const Dynamic& to) {
    return sprite ? zoro::tween::Animate::tween(Dynamic(sprite->get_pos()), 0.2, to) : nullptr;
}

// Without `withSize` the new picture is drawn at the size the sprite already has. The origin is
// left alone either way, so a caller that changes the size may have to set it too.
void setFrame(zoro::Sprite& sprite, const Frame& frame, bool withSize) {
    sprite.set_uv(std::make_shared<prism::Rectangle>(frame.uv));
    if (withSize) sprite.set_size(vec(frame.size.x, frame.size.y));
}

// Does nothing on an entity without an ObjectIdentifier, so `addRouterParts` has to come first.
void setKind(const std::shared_ptr<zoro::Entity>& entity, const std::string& kind) {
    if (!entity) return;
    if (const auto id = std::dynamic_pointer_cast<ObjectIdentifier>(entity->get("ObjectIdentifier"))) id->set_ID(kind);
}

void addRouterParts(zoro::Entity& entity) {
    entity.add(std::make_shared<MouseEvents>());
    entity.add(std::make_shared<ObjectIdentifier>("letter"));
    entity.add(std::make_shared<ReturnToOriginDrop>());
}

}  // namespace

const base::Reflection& Letter::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("Letter", &zoro::Component::static_reflection());
        r.property("smallLetter", &Letter::get_smallLetter, &Letter::set_smallLetter);
        return r;
    }();
    return r;
}

// `data` has been moved from by the time the body runs, hence the reads through `m_letterData`.
Letter::Letter(LetterRef data, double depth)
    : zoro::Component(Dynamic::map({{"name", "Letter"}})), m_letterData(std::move(data)), m_depth(depth) {
    if (!m_letterData) return;
    const int index = senderToIndex(m_letterData->sender);
    if (index == -1) return;
    if (const auto journalist = JournalistManager::Get(index)) journalist->set_weekAbsence(m_letterData->week_absence);
}

// "R", "L", "N" and "H" are one character long as well, so the length test alone would let them
// through as journalists. "RI" and "R:x" already fail on length.
int Letter::senderToIndex(const std::string& sender) {
    if (sender.size() != 1 || sender == plainLook.code || lookOf(sender)) return -1;
    return LetterManager::getEmployeeFromSender(sender);
}

// "RI:abc" gives "RI" and "L" gives "L"; ":abc" has its colon at position 0 and comes back whole.
std::string Letter::kindCode(const std::string& sender) {
    const auto colon = sender.find(':');
    return colon != std::string::npos && colon > 0 ? sender.substr(0, colon) : sender;
}

std::shared_ptr<zoro::Sprite> Letter::large() const { return std::dynamic_pointer_cast<zoro::Sprite>(get_entity()); }

// Depends on the view's current origin, so it is worked out afresh for each slide instead of being
// stored.
double Letter::parkedY() const {
    // The view hangs from its origin, not from its bottom edge: a look that
    // takes a smaller frame but keeps the plain letter's origin (the note)
    // reaches that much higher, and parked by its height it would stick into
    // the window, unseen but still taking every drop and click there.
    const auto view = large();
    const auto origin = view ? view->get_origin() : nullptr;
    // With the window's bottom at 600, an origin 300 down the sheet and a ratio of 1, the view
    // parks at 900 and its top lies at 600. Without an origin the height stands in for it.
    const double top = origin ? origin->y : view && view->get_size() ? view->get_size()->y : 0;
    return utility::Resolution::PercentageToPos(0, 100)->y + top * ratio();
}

// Needs `m_bundle` and a sized view. The part is placed by the view's size at the time of the
// call, here the plain letter's, since `onadded` calls this before the look is applied. As a child
// of the view it slides along with it.
std::shared_ptr<zoro::Sprite> Letter::envelopePart(const std::string& name, const std::string& frameName,
                                                   double depth) {
    const auto view = large();
    const auto& frame = *requireFrame(m_bundle->packData, frameName, "Letter");
    auto part = zoro::Entity::create<zoro::Sprite>(Dynamic::map({
        {"name", name},
        {"name_unique", true},
        {"pos", Dynamic(vec(view->get_size()->x / 2, view->get_size()->y))},
        {"uv", Dynamic(std::make_shared<prism::Rectangle>(frame.uv))},
        {"size", Dynamic(vec(frame.size.x, frame.size.y))},
        {"origin", Dynamic(vec(frame.size.x / 2, frame.size.y))},
        {"texture", Dynamic(m_bundle->texture)},
        {"depth", depth},
    }));
    part->get_transform()->set_parent(view->get_transform());
    return part;
}

// Returning early leaves the bundle and the small view null, which the other methods check for.
void Letter::onadded() {
    const auto view = large();
    if (!view || !m_letterData) return;
    m_bundle = deskAtlas();
    const double r = ratio();

    const auto& open = *requireFrame(m_bundle->packData, plainLook.open, "Letter");
    view->set_texture(m_bundle->texture);
    view->set_centered(false);  // the origin below stays whatever the size
    view->set_uv(std::make_shared<prism::Rectangle>(open.uv));
    view->set_size(vec(open.size.x, open.size.y));
    view->set_origin(vec(open.size.x / 2, open.size.y));
    view->set_depth(11);
    // Comes after `set_origin`, because `parkedY` reads the origin.
    view->get_pos()->y = parkedY();

    const auto& unread = *requireFrame(m_bundle->packData, plainLook.small, "Letter");
    Dynamic smallOptions = Dynamic::map({
        {"name", view->get_name() + ":small"},
        {"uv", Dynamic(std::make_shared<prism::Rectangle>(unread.uv))},
        {"size", Dynamic(vec(unread.size.x, unread.size.y))},
        {"origin", Dynamic(vec(unread.size.x / 2, 0))},
        {"texture", Dynamic(m_bundle->texture)},
        {"depth", m_depth},
        {"scale", Dynamic(vec(r, r))},
    });
    if (const auto scene = view->get_scene()) smallOptions.set("scene", Dynamic(scene));
    m_smallLetter = zoro::Entity::create<zoro::Sprite>(smallOptions);
    addRouterParts(*m_smallLetter);
    addRouterParts(*view);

    listenOn(view, "mouse.on_drag", *this, &Letter::onDragLetter);
    listenOn(view, "show", *this, &Letter::showLarge);
    listenOn(view, "hide", *this, &Letter::hideLarge);

    // The entity names cross the field names: "letter_back" is the pocket.
    m_letterFront = envelopePart("letter_back", plainLook.pocket, view->get_depth() + 1);
    // With the sheet at depth 11 this half lies behind it at 10.8, and the pocket in front of it
    // at 12.
    m_letterBack = envelopePart("letter_front", "letters/back", view->get_depth() - 0.2);

    // Comes after both views have their identifiers and both envelope halves exist, as it changes
    // all of them.
    switchLetterSprites(m_letterData->sender);
    // `init` takes the text's visibility from this flag, so a text built afterwards starts hidden
    // too.
    m_parked = true;
    showLargeParts(false);
}

void Letter::switchLetterSprites(const std::string& sender) {
    const auto view = large();
    if (!view || !m_bundle || !m_smallLetter) return;
    // The default open position: the view's present column, standing on the window's bottom edge.
    // A look that opens in the middle replaces only the y.
    m_openPosition.set_xy(view->get_pos()->x, utility::Resolution::PercentageToPos(0, 100)->y);

    const Look* look = lookOf(kindCode(sender));
    if (look) {
        if (look->open) {
            setFrame(*view, *requireFrame(m_bundle->packData, look->open, "Letter"), look->openSize);
        } else {
            // A poster shows the picture its text names, held by its middle.
            const std::string posterName = "letters/propaganda/" + (m_letterData ? m_letterData->text : "");
            // For a poster the record's text is part of a frame name and not something to read,
            // which is why `init` builds no text for it.
            const auto& poster = *requireFrame(m_bundle->packData, posterName, "Letter");
            setFrame(*view, poster, true);
            view->set_origin(vec(poster.size.x / 2, poster.size.y / 2));
        }
        if (look->pocket) {
            m_letterBack->set_uv(uvOf(requireFrame(m_bundle->packData, "letters/back", "Letter")));
            m_letterFront->set_uv(uvOf(requireFrame(m_bundle->packData, look->pocket, "Letter")));
        } else {
            // Hiding the halves is not enough: `showLargeParts` would bring them back at the next
            // "show" if this flag stayed true.
            m_pocket = false;
            m_letterBack->set_visible(false);
            m_letterFront->set_visible(false);
        }
        setFrame(*m_smallLetter, *requireFrame(m_bundle->packData, look->small, "Letter"), true);
        if (look->middle) {
            const auto screen = zoro::Zoro::screen();
            m_openPosition.y = (screen ? screen->height : 0) * 0.5;
            // Held by its middle, as the poster is: hung from the plain
            // letter's lower edge, a smaller sheet would open above the window.
            if (const auto size = view->get_size()) view->set_origin(vec(size->x / 2, size->y / 2));
        }
        // Both views get the same kind, so a drop is treated alike whichever of them is carried.
        setKind(view, look->kind);
        setKind(m_smallLetter, look->kind);
    }
    // The small view hangs from its top-left corner.
    const auto origin = m_smallLetter->get_origin();
    m_smallLetter->set_origin(vec(0, origin ? origin->y : 0));
}

void Letter::init() {
    const auto view = large();
    if (!m_letterData || !view) return;
    const std::string code = kindCode(m_letterData->sender);
    if (code == "PROP") return;
    const bool typed = code == "RI" || code == "L";
    // The size the look has left: a note's own, since it takes its frame's size, and the plain
    // letter's for the other kinds that reach this line.
    const double w = view->get_size() ? view->get_size()->x : 0;
    const double h = view->get_size() ? view->get_size()->y : 0;
    // On a sheet 330 wide, typed text wraps at 300. Handwriting wraps at 150 measured at 8 points,
    // which fills the same 300 when drawn at 16.
    const double wrapWidth = typed ? w - 30 : (w - 30) / 2;
    const int pointSize = typed ? 8 : 16;
    const auto font = utility::DocumentUtils::stringToFont(typed ? "pagenumber" : "handwritten_2");
    // Measured at 8 points always: half the width at 8 is the full width at 16.
    const std::string wrapped =
        utility::DocumentUtils::wrapTextToBounds(m_letterData->text, prism::Rectangle(10, 0, wrapWidth, h), 8, font);

    Dynamic options = Dynamic::map({
        {"name", "letter_text"},
        {"name_unique", true},
        {"color", Dynamic(std::make_shared<prism::Color>(66.0 / 255, 63.0 / 255, 51.0 / 255, 1))},
        {"text", wrapped},
        {"align", prism::geometry::TextAlignment::left},
        {"align_vertical", prism::geometry::TextAlignment::top},
        {"point_size", pointSize},
        {"depth", view->get_depth() + 1},
        {"pos", Dynamic(vec(20, 10))},
        {"visible", !m_parked},
    });
    if (font) options.set("font", Dynamic(font));
    m_text = zoro::Entity::create<zoro::Text>(options);
    m_text->get_transform()->set_parent(view->get_transform());
    if (code == "R") {
        m_text->set_line_spacing(4);
        m_text->set_pos(vec(26, 20));
    } else if (code == "N") {
        m_text->set_pos(vec(16, 19));
    }
}

// Skips parts that do not exist yet, so `onadded` can call it before there is a text.
void Letter::showLargeParts(bool shown) {
    if (const auto view = large()) view->set_visible(shown);
    if (m_text) m_text->set_visible(shown);
    for (const auto& part : {m_letterFront, m_letterBack})
        if (part) part->set_visible(shown && m_pocket);
}

// The parts stay visible while the view slides down and are hidden only once it has arrived.
// Parking a parked letter just slides it to the same place.
void Letter::park() {
    m_parked = true;
    const auto handle = slide(large(), Dynamic::map({{"y", parkedY()}}));
    if (!handle) return;
    // Shown again meanwhile, it stays shown.
    const std::weak_ptr<Letter> weak = std::static_pointer_cast<Letter>(shared_from_this());
    // Holds the letter weakly, so a running slide neither keeps it alive nor touches it once it is
    // gone.
    handle->onComplete([weak] {
        if (const auto me = weak.lock(); me && me->m_parked) me->showLargeParts(false);
    });
}

// The flag is cleared first, so a park still sliding will not hide the view when it ends. The x is
// restored as well because a drag may have moved the view sideways.
void Letter::showLarge(const Dynamic&) {
    m_parked = false;
    showLargeParts(true);
    slide(large(), Dynamic::map({{"x", m_openPosition.x}, {"y", m_openPosition.y}}));
}

// The "activate" sent to every entity is all that sets this apart from a drag, which leaves the
// desk as it is.
void Letter::hideLarge(const Dynamic& e) {
    onDragLetter(e);
    fireOnEveryEntity("activate");
}

void Letter::onDragLetter(const Dynamic&) { park(); }

void Letter::showSmall(const Dynamic&) {
    slide(m_smallLetter, Dynamic::map({{"y", 0}}));
    if (m_smallLetter) m_smallLetter->set_active(true);
}

// The view is drawn scaled by the ratio, so its height has to be scaled too: 50 high at a ratio of
// 2 goes to y -100, which puts its lower edge at 0.
void Letter::slideSmallUp() {
    if (!m_smallLetter) return;
    const double h = m_smallLetter->get_size() ? m_smallLetter->get_size()->y : 0;
    slide(m_smallLetter, Dynamic::map({{"y", -(h * ratio())}}));
}

// The view turns inactive at once, while the slide is still running; `showSmall` makes it active
// again.
void Letter::hideSmall(const Dynamic&) {
    slideSmallUp();
    if (m_smallLetter) m_smallLetter->set_active(false);
}

// Unlike `hideSmall`, leaves the small view active.
void Letter::onDragSmallLetter(const Dynamic&) { slideSmallUp(); }

}  // namespace game::components::desk
