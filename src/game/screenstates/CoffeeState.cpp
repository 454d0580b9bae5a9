/*
 * Builds the staff room on every entry and plays one dialogue in it until the week ends. onenter
 * sets up the scene, the first update picks the dialogue, and from then on nextDialog is the
 * single step that both the line timer and a left-button release take. When no line is left,
 * dialogDone and endWeek hand over to the loading screen with the data this visit was entered
 * with. The line timer and the delayed animation starts are shared by these methods, and onleave
 * has to stop them because the line timer calls back through a bare this.
 */
#include "game/screenstates/CoffeeState.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <tuple>

#include "game/DialogManager.h"
#include "game/GameRandom.h"
#include "game/JournalistManager.h"
#include "game/MouseEventHandler.h"
#include "game/ParcelManager.h"
#include "game/Profile.h"
#include "game/WeekManager.h"
#include "game/screenstates/ScreenSprites.h"
#include "game/utility/DocumentUtils.h"
#include "game/utility/Resolution.h"
#include "kiln/Timer.h"
#include "kiln/input/Keys.h"
#include "prism/BitmapFont.h"
#include "prism/Rectangle.h"
#include "prism/Texture.h"
#include "zoro/EngineEvents.h"
#include "zoro/Screen.h"
#include "zoro/Sprite.h"
#include "zoro/States.h"
#include "zoro/Text.h"
#include "zoro/Timer.h"
#include "zoro/Zoro.h"
#include "zoro/components/sprite/SpriteAnimation.h"
#include "zoro/importers/texturepacker/TexturePackerData.h"
#include "zoro_support/utils/unitext/Unitext.h"

namespace game::screenstates {

using base::Dynamic;
using zoro::components::sprite::SpriteAnimation;

namespace {

constexpr const char* BUNDLE = "coffee_break";
constexpr const char* FONT = "pagenumber";
constexpr int POINT_SIZE = 8;
constexpr double LINE_WIDTH = 280;
constexpr double ANIMATION_SPEED = 2;
// In seconds, and never quite reached, because unitDraw stays below 1.
constexpr double LARGEST_START_DELAY = 2;
// The journalist whose figure starts moving at once, on a random frame.
constexpr int STARTS_AT_ONCE = 1;

// A journalist's figure at the table: the character and the cup in its hand.
struct Figure {
    // Serves as entity name, frame folder and animation name at once: "edda" needs the frame
    // "edda/edda_0" and an animation "edda".
    const char* character;
    // These are origins, not positions: addFigure puts the sprite at (0, 0) of its parent and
    // shifts it by this point.
    double x, y;
    const char* cup;
    // Relative to the character, which is the cup's parent.
    double cupX, cupY;
};
// The row number is the journalist's index, so the order must match JournalistManager. A new
// journalist needs a row here: a list that is too short still compiles and leaves null names at
// its end.
constexpr std::array<Figure, JournalistManager::JOURNALIST_COUNT> FIGURES = {{
    {"edda", 39, 50, "edda_cup", -27, -28},
    {"olric", 95, 49, "olric_cup", -39, -27},
    {"ruud", -10, 49, "ruud_cup", 0, -27},
    {"maren", -46, 50, "maren_cup", -6, -28},
}};

using game::utility::vec;

// A uniform draw from [0, 1).
double unitDraw() {
    constexpr int STEPS = 1 << 24;
    // A draw of 8388608 gives 0.5, and the largest, 16777215, gives just under 1; a double holds
    // all these fractions exactly.
    return GameRandom::below(STEPS) / static_cast<double>(STEPS);
}

std::shared_ptr<prism::BitmapFont> dialogFont() {
    // Throws instead of returning null, so callers use the result unchecked.
    auto font = ParcelManager::findFont(FONT);
    if (!font) throw std::runtime_error("CoffeeState: the font " + std::string(FONT) + " is not loaded");
    return font;
}

}  // namespace

const base::Reflection& CoffeeState::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("CoffeeState", &ScreenState::static_reflection());
        r.field("m_started", &CoffeeState::m_started)
            .field("m_mouseDown", &CoffeeState::m_mouseDown)
            .field("m_mouseCooldown", &CoffeeState::m_mouseCooldown)
            .field("m_currentMouseTime", &CoffeeState::m_currentMouseTime)
            .field("m_dialogTimeScalar", &CoffeeState::m_dialogTimeScalar);
        return r;
    }();
    return r;
}

CoffeeState::CoffeeState(const Dynamic& options)
    : ScreenState(Dynamic::map({{"name", "CoffeeState"}})), m_machine(options.get("machine").as<zoro::States>()) {}

void CoffeeState::onenter(const Dynamic& data) {
    // Makes the next update choose a dialogue; until then onmouseup does not advance anything.
    m_started = false;
    // Kept for endWeek, which passes its "data" entry on to the desk.
    m_stateTransitionData = data;
    // A run that starts at week 0 begins with every dialogue available.
    if (WeekManager::getWeek() == 0) DialogManager::Reset();
    onCompleteLoad(data);
}

void CoffeeState::onleave(const Dynamic& /*data*/) {
    stopTimer();
    stopAnimationStarts();
}

void CoffeeState::onCompleteLoad(const Dynamic& /*data*/) {
    const auto bundle = ParcelManager::findTexturePackerBundle(BUNDLE);
    // Nearest sampling keeps the pixels hard-edged when the root enlarges the room.
    bundle->texture->set_filter_min(ParcelManager::NEAREST);
    bundle->texture->set_filter_mag(ParcelManager::NEAREST);

    const prism::Vector r = ratio();
    m_root = zoro::Entity::create(Dynamic::map({{"name", "root"},
                                                {"pos", Dynamic(utility::Resolution::PercentageToPos(50, 50))},
                                                {"scale", Dynamic(vec(r.x, r.y))}}));
    // The frame's name is also the entity's name. The lambda holds the bundle by reference and
    // must not outlive this call.
    const auto onRoot = [this, &bundle](const char* name, double depth, Dynamic origin = {}) {
        Dynamic options =
            Dynamic::map({{"name", name}, {"pos", Dynamic(vec(0, 0))}, {"parent", Dynamic(m_root)}, {"depth", depth}});
        if (!origin.is_nothing()) options.set("origin", origin);
        return frameSprite(*bundle, name, options);
    };
    // Depth layers the room from back to front: background 0, back chairs 8, characters 9, cups
    // and table front 10, sunlight 11, frame 30, texts 31 and 32.
    m_background = onRoot("background", 0);
    // Has to follow the assignment above, since coverWindow scales whatever m_background holds and
    // on a later visit that would still be the old sprite.
    coverWindow();
    onRoot("frame", 30);
    onRoot("chairs_table_front", 10, Dynamic(vec(100, 27)));
    for (int i = 0; i < static_cast<int>(FIGURES.size()); ++i) {
        // The loop index is both the journalist and the row in FIGURES; a journalist who is null
        // or has resigned leaves the place empty.
        const auto journalist = JournalistManager::Get(i);
        if (journalist && !journalist->get_resigned()) addFigure(*bundle, i);
    }
    onRoot("chairs_back", 8, Dynamic(vec(42, 27)));
    const auto sun = bundle->packData->frame("sun_light");
    // Half the frame plus an offset puts the light's centre 52 left of and 31 above the room's
    // centre. A 200 by 100 frame gets the origin (152, 81).
    const double sunW = sun ? sun->size.x : 0, sunH = sun ? sun->size.y : 0;
    onRoot("sun_light", 11, Dynamic(vec(sunW / 2 + 52, sunH / 2 + 31)));

    const auto font = dialogFont();
    m_dialogText = zoro::Entity::create<zoro::Text>(Dynamic::map({
        {"name", "dialog_text"},
        {"text", "..."},
        {"pos", Dynamic(vec(0, 100))},
        {"parent", Dynamic(m_root)},
        {"font", Dynamic(font)},
        {"point_size", POINT_SIZE},
        {"color", Dynamic(std::make_shared<prism::Color>(m_dialogColor))},
        {"depth", 31},
        {"align", 2},
    }));
    m_nameText = zoro::Entity::create<zoro::Text>(Dynamic::map({
        {"name", "name_text"},
        {"text", "..."},
        {"pos", Dynamic(vec(-143, 90))},
        {"parent", Dynamic(m_root)},
        {"font", Dynamic(font)},
        {"point_size", POINT_SIZE},
        {"color", Dynamic(std::make_shared<prism::Color>(m_nameColor))},
        {"depth", 32},
        {"align", 0},
        {"align_vertical", 3},
    }));
}

void CoffeeState::addFigure(const TexturePackerBundle& bundle, int journalist) {
    const Figure& f = FIGURES[static_cast<std::size_t>(journalist)];
    const auto sprite = [&bundle](const std::string& name, const std::shared_ptr<zoro::Entity>& parent, double x,
                                  double y, double depth) {
        return frameSprite(bundle, name + "/" + name + "_0",
                           Dynamic::map({{"name", name},
                                         {"pos", Dynamic(vec(0, 0))},
                                         {"parent", Dynamic(parent)},
                                         {"origin", Dynamic(vec(x, y))},
                                         {"depth", depth}}));
    };
    const auto character = sprite(f.character, m_root, f.x, f.y, 9);
    const auto cup = sprite(f.cup, character, f.cupX, f.cupY, 10);

    // At most the character starts at once; its cup gets a random delay like all the others.
    for (const auto& [entity, name, atOnce] :
         {std::tuple{character, f.character, journalist == STARTS_AT_ONCE}, std::tuple{cup, f.cup, false}}) {
        const auto anim = std::make_shared<SpriteAnimation>(Dynamic::map({{"name", "anim"}}));
        entity->add(anim);
        const auto description = bundle.anims.find(name);
        if (description == bundle.anims.end())
            throw std::runtime_error("CoffeeState: the atlas has no animation " + std::string(name));
        anim->add_from_json_object(description->second);
        anim->set_animation(name);
        anim->set_speed(ANIMATION_SPEED);
        anim->loop = true;
        if (atOnce) {
            const int frames = anim->current ? static_cast<int>(anim->current->frameset.size()) : 0;
            // Adding 1 turns the draw into a frame number that counts from 1: with 12 frames, 0 to
            // 11 becomes 1 to 12.
            anim->set_frame(GameRandom::below(frames) + 1);
            anim->play();
            continue;
        }
        // The figures start apart so that they do not move in step.
        const double delay = unitDraw() * LARGEST_START_DELAY;
        // A weak reference, so a waiting start neither keeps the animation alive nor touches one
        // that is gone.
        const std::weak_ptr<SpriteAnimation> weak = anim;
        const auto start = [weak] {
            if (const auto a = weak.lock()) a->play();
        };
        if (zoro::Zoro::timer)
            m_animationStarts.push_back(zoro::Zoro::timer->schedule(delay, start));
        else
            m_animationStarts.push_back(kiln::api::Timer::delay(delay, start));
    }
}

// Meant to keep the place and size of its entry; in full screen the room
// then sat small in the top-left corner of the display. Everything of the
// room hangs from the root.
void CoffeeState::onWindowSized(const Dynamic& event) {
    ScreenState::onWindowSized(event);
    // This instance outlives its visits, so a resize can arrive while another screen is current
    // and m_root belongs to a scene already left.
    if (!m_root || !m_machine || m_machine->current_state.get() != this) return;
    const prism::Vector r = ratio();
    m_root->set_pos(utility::Resolution::PercentageToPos(50, 50));
    m_root->set_scale(vec(r.x, r.y));
    coverWindow();
}

void CoffeeState::coverWindow() {
    const auto screen = zoro::Zoro::screen();
    const auto size = m_background ? m_background->get_size() : nullptr;
    const double r = ratio().x;
    // A ratio of 0 would divide by zero below; in these cases the background keeps its scale.
    if (!screen || !size || r <= 0) return;
    // The background hangs from the root, which the ratio already scales.
    const double k = coverScale(*size, screen->get_w(), screen->get_h()) / r;
    m_background->set_scale(vec(k, k));
}

void CoffeeState::update(double dt) {
    if (!m_started) {
        m_started = true;
        // May leave for the next screen at once when no dialogue is left, which here happens after
        // onenter has returned.
        constructDialog();
    }
    m_currentMouseTime = std::max(0.0, m_currentMouseTime - dt);
}

void CoffeeState::constructDialog() {
    while (true) {
        // The loop relies on a rejected dialogue not being handed out again; otherwise it would
        // not end.
        m_dialogs = DialogManager::GetDialogByPriority();
        if (!m_dialogs) {
            // No dialogue is left to give this run: the break ends the week as usual.
            dialogDone();
            return;
        }
        const auto& lines = m_dialogs->lines;
        // One null or unplayable line rejects the whole dialogue. An empty list passes, and
        // nextDialog then ends the week straight away.
        const bool playable = std::all_of(lines.begin(), lines.end(), [this](const auto& line) {
            return line && checkDialogLineRequirements(*line);
        });
        if (playable) break;
    }
    Profile::PushID(m_dialogs->id);
    Profile::TraceIDs();
    nextDialog();
}

void CoffeeState::nextDialog() {
    // After a click the old line's timer is still pending, and would later skip a line the player
    // is reading.
    stopTimer();
    std::shared_ptr<DialogLine> line;
    while (m_dialogs && !m_dialogs->lines.empty()) {
        line = m_dialogs->lines.front();
        m_dialogs->lines.erase(m_dialogs->lines.begin());
        // Asked again although constructDialog accepted all lines, because the ids recorded since
        // then can change the answer.
        if (line && checkDialogLineRequirements(*line)) break;
        if (line) Profile::PushID("!" + line->id);
        // Null after the loop has to mean that nothing is left; without this the last rejected
        // line would be shown.
        line = nullptr;
    }
    if (!line) {
        dialogDone();
        return;
    }

    const auto font = dialogFont();
    // The wrap leaves out the window's ratio, since the text hangs from the root and is scaled
    // there.
    line->text =
        utility::DocumentUtils::wrapTextToBounds(line->text, prism::Rectangle(0, 0, LINE_WIDTH, 0), POINT_SIZE, font);
    Profile::PushID(line->id);
    Profile::TraceIDs();

    // Counted on the wrapped text: 40 characters at the default scalar give 4000 seconds.
    const double seconds = zoro::utils::unitext::Unitext::uLength(line->text) * m_dialogTimeScalar;
    const auto advance = [this] { nextDialog(); };
    timer =
        zoro::Zoro::timer ? zoro::Zoro::timer->schedule(seconds, advance) : kiln::api::Timer::delay(seconds, advance);

    if (m_nameText) m_nameText->set_text(getActorFromString(line->actors) + ":");
    if (m_dialogText) m_dialogText->set_text(line->text);
}

bool CoffeeState::checkDialogLineRequirements(const DialogLine& line) {
    return DialogManager::CheckDialogLineRequirements(line);
}

std::string CoffeeState::getActorFromString(const std::string& actors) {
    return DialogManager::GetActorFromString(actors);
}

void CoffeeState::onmousedown(const zoro::EngineMouseEvent& event) {
    // A press during the cool-down is dropped, and its release then does nothing either.
    if (event.button == zoro::EngineMouseEvent::LEFT_BUTTON && m_currentMouseTime <= 0) m_mouseDown = true;
}

void CoffeeState::onmouseup(const zoro::EngineMouseEvent& event) {
    if (event.button != zoro::EngineMouseEvent::LEFT_BUTTON || !m_mouseDown) return;
    m_mouseDown = false;
    // The cool-down runs from the release, so holding the button does not use it up.
    m_currentMouseTime = m_mouseCooldown;
    // A press held over from the last visit is let go before this visit's
    // dialogue is chosen: it must not end the week unplayed.
    if (!m_started) return;
    nextDialog();
}

void CoffeeState::onkeyup(const zoro::EngineKeyEvent& event) {
    if (event.keycode != kiln::system::input::Keycodes::f12) return;
    if (m_machine)
        m_machine->set("LoadingState",
                       Dynamic::map({{"to_load", "MenuState"}, {"bundle", Dynamic(ParcelManager::MENU_BUNDLE)}}));
    stopTimer();
}

void CoffeeState::dialogDone() {
    // The calendar moves first, so calculateStats already runs in the new week.
    WeekManager::endWeek();
    MouseEventHandler::Reset();
    for (int i = 0; i < static_cast<int>(FIGURES.size()); ++i) {
        const auto journalist = JournalistManager::Get(i);
        if (journalist && !journalist->get_resigned()) journalist->calculateStats();
    }
    endWeek();
}

void CoffeeState::endWeek() {
    stopTimer();
    if (!m_machine) return;
    // A missing entry is passed on as null. With new_game false the desk scores the past week
    // instead of setting up a new game.
    const Dynamic data = m_stateTransitionData.has("data") ? m_stateTransitionData.get("data") : Dynamic::null();
    m_machine->set("LoadingState", Dynamic::map({{"to_load", "DeskState"},
                                                 {"bundle", Dynamic(ParcelManager::DESK_BUNDLE)},
                                                 {"enter_with", Dynamic::map({{"data", data}, {"new_game", false}})}}));
}

void CoffeeState::stopTimer() {
    // Callers need not know whether a line is pending: a second call finds null and does nothing.
    if (!timer) return;
    timer->stop();
    timer = nullptr;
}

void CoffeeState::stopAnimationStarts() {
    for (const auto& start : m_animationStarts)
        if (start) start->stop();
    // Emptied so that the handles of past visits do not pile up in this long-lived instance.
    m_animationStarts.clear();
}

}  // namespace game::screenstates
