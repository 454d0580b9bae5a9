/*
 * Builds a framed text window once, in the constructor, and afterwards only shows, hides and moves
 * it. The entity's enter and exit events switch the window and m_isShowing together, and init uses
 * the exit path to start hidden. While the flag is set and the options ask for it, update moves
 * the box to the cursor on each call. The window is an entity of its own held by this component,
 * so ondestroy has to take it down.
 */
#include "game/unreached/Tooltip.h"

#include <algorithm>
#include <stdexcept>

#include "game/ParcelManager.h"
#include "game/components/DeskEvents.h"
#include "game/components/DeskPieces.h"
#include "game/utility/DocumentUtils.h"
#include "game/utility/Resolution.h"
#include "prism/BitmapFont.h"
#include "prism/Color.h"
#include "prism/Rectangle.h"
#include "prism/Texture.h"
#include "prism/Vector.h"
#include "ui/Window.h"
#include "zoro/Screen.h"
#include "zoro/Text.h"
#include "zoro/Zoro.h"
#include "zoro/importers/texturepacker/TexturePackerData.h"
#include "zoro/importers/texturepacker/TexturePackerJSON.h"
#include "zoro_support/resource/JSONResource.h"

namespace game::components {

using base::Dynamic;

namespace {

const std::string DESK_JSON = "assets/textures/packs/desk.json";
const std::string DESK_PNG = "assets/textures/packs/desk.png";

// Falls back to (1, 1) when no ratio is available, so positions and sizes then stay in unscaled
// pixels.
prism::Vector ratio() {
    const auto r = utility::Resolution::get_ratio();
    return r ? prism::Vector(r->x, r->y) : prism::Vector(1, 1);
}

}  // namespace

Tooltip::Tooltip(Dynamic options) : zoro::Component(Dynamic::map({{"name", "Tooltip"}})) {
    // Anything but a map is replaced by an empty one, so the lookups below work and such a call
    // ends in the font error.
    if (!options.is_map()) options = Dynamic::map();
    m_font = options.get("font").as<prism::BitmapFont>();
    if (!m_font) throw std::runtime_error("Tooltip:: Font is null");
    m_string = options.get("text").is_string() ? options.get("text").as_string() : std::string();

    // Because the scaling writes into the vector passed in, one vector given to two tooltips is
    // scaled twice: at ratio 2 an x of 10 becomes 20 for the first box and 40 for the second, and
    // the first box's vector changes with it.
    const prism::Vector r = ratio();
    auto pos = options.get("pos").as<prism::Vector>();
    if (!pos) {
        pos = std::make_shared<prism::Vector>(0, 0);
        options.set("pos", Dynamic(pos));
    }
    // In place: the caller's vector is the box's position.
    pos->set_x(pos->x * r.x);
    pos->set_y(pos->y * r.y);
    // Only a missing or null value gets the default. A value that is not a bool is kept and makes
    // followsMouse answer false.
    if (options.get("follow_mouse").is_nothing()) options.set("follow_mouse", true);
    m_options = options;

    const auto json = ParcelManager::findJson(DESK_JSON);
    if (!json) throw std::runtime_error("Tooltip:: " + DESK_JSON + " is not loaded");
    const auto atlas = zoro::importers::texturepacker::TexturePackerJSON::parse(json->json());
    const auto texture = ParcelManager::findTexture(DESK_PNG);
    if (!texture) throw std::runtime_error("Tooltip:: " + DESK_PNG + " is not loaded");
    texture->set_filter_min(ParcelManager::NEAREST);
    texture->set_filter_mag(ParcelManager::NEAREST);
    const FramePtr frame = requireFrame(atlas.get(), "tooltip", "Tooltip");

    // Wrapping has to come before the text entity is built from m_string. From here on text()
    // returns the wrapped string, line breaks included. The rectangle's height of 0 has no effect,
    // since the wrap reads only its width.
    m_string = utility::DocumentUtils::wrapTextToBounds(m_string, prism::Rectangle(0, 0, TOOLTIP_WIDTH, 0), POINT_SIZE,
                                                        m_font);
    const auto text = zoro::Entity::create<zoro::Text>(Dynamic::map({
        {"name", "Tooltip_text_" + m_string},
        {"name_unique", true},
        {"color", Dynamic(std::make_shared<prism::Color>(203 / 255.0, 200 / 255.0, 188 / 255.0, 1))},
        {"text", m_string},
        {"point_size", POINT_SIZE},
        {"pos", Dynamic(std::make_shared<prism::Vector>(3, 3))},
        {"font", Dynamic(m_font)},
    }));
    m_window = zoro::Entity::create<ui::Window>(Dynamic::map({
        {"name", "tooltip"},
        {"name_unique", true},
        {"texture", Dynamic(texture)},
        {"frame", Dynamic::map({{"uv", Dynamic(uvOf(frame))}})},
        {"pos", Dynamic(pos)},
        {"left", 3},
        {"right", 3},
        {"top", 4},
        {"bottom", 4},
        {"padding_left", 3},
        {"padding_right", 3},
        {"padding_top", 3},
        {"padding_bottom", 5},
        {"scale", Dynamic(std::make_shared<prism::Vector>(r.x, r.y))},
    }));
    m_window->set_depth(499);
    // The text is added first so that it is there when the box is fitted to its content.
    m_window->addContent(text);
    m_window->fitToContent();
}

bool Tooltip::followsMouse() const {
    const Dynamic follow = m_options.get("follow_mouse");
    return follow.is_bool() && follow.as_bool();
}

void Tooltip::onadded() {
    listenOn(get_entity(), "mouse.on_enter", *this, &Tooltip::onEnter);
    listenOn(get_entity(), "mouse.on_exit", *this, &Tooltip::onExit);
}

// onExit ignores its event, so an empty value is enough to bring window and flag to the hidden
// state together.
void Tooltip::init() { onExit(Dynamic()); }

void Tooltip::update(double /*dt*/) {
    if (m_isShowing && followsMouse()) placeAtMouse();
}

void Tooltip::onEnter(const Dynamic& /*event*/) {
    if (!m_window) return;
    m_window->set_visible(true);
    m_window->set_active(true);
    m_isShowing = true;
    // Placing the box at once keeps it from standing at its previous position until the next
    // update.
    if (followsMouse()) placeAtMouse();
}

void Tooltip::onExit(const Dynamic& /*event*/) {
    if (m_window) {
        m_window->set_visible(false);
        m_window->set_active(false);
    }
    m_isShowing = false;
}

void Tooltip::placeAtMouse() {
    const auto screen = zoro::Zoro::screen();
    // Without a window, screen or cursor the box stays where it was.
    if (!m_window || !screen || !screen->cursor) return;
    const auto cursor = screen->cursor->get_pos();
    const auto size = m_window->get_size();
    if (!cursor || !size) return;
    const prism::Vector r = ratio();
    // The window's size is unscaled while the box is drawn at scale r, so its extent on screen is
    // the product.
    const double bw = size->x * r.x;
    const double bh = size->y * r.y;
    const double x = cursor->x + 10;
    const double y = cursor->y + 10;
    // The min term is 0 while the box fits and otherwise the negative overhang. On a screen 800
    // wide with a box 100 wide, a cursor at 750 gives x = 760 and an overhang of -60, so the box
    // starts at 700; a cursor at 500 gives 510 unchanged. A box wider than the screen gets a
    // negative x.
    m_window->get_pos()->set_xy(x + std::min(screen->get_w() - (x + bw), 0.0),
                                y + std::min(screen->get_h() - (y + bh), 0.0));
}

void Tooltip::ondestroy() {
    if (m_window) m_window->destroy(true);
    // With the pointer cleared, a later enter event returns early and a second ondestroy does
    // nothing.
    m_window = nullptr;
}

}  // namespace game::components
