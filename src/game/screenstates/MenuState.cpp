/*
 * Builds the main menu afresh on entry and answers its buttons and changes of window size. onenter
 * loads the tuning values, restarts the menu playlist and calls build, which makes the entities
 * from the atlas and font and ties their callbacks to the handlers below. A press on the
 * resolution button asks the window for a size and notes it in m_askedSize; onWindowSized
 * recognises that size when it arrives, places the window and rescales the menu. The placement
 * helpers tolerate missing entities, because a resize can come before the first build. New game
 * finds its row of MENU_STARTS and hands the target and bundle to the loading screen.
 */
#include "game/screenstates/MenuState.h"

#include <algorithm>
#include <iostream>
#include <stdexcept>

#include "base/Numbers.h"
#include "game/GlobalVars.h"
#include "game/Jukebox.h"
#include "game/MouseEventHandler.h"
#include "game/NewGame.h"
#include "game/ParcelManager.h"
#include "game/Sounds.h"
#include "game/TuningValues.h"
#include "game/screenstates/MenuStarts.h"
#include "game/screenstates/ScreenSprites.h"
#include "game/utility/Resolution.h"
#include "kiln/Kiln.h"
#include "kiln/window/Windowing.h"
#include "prism/BitmapFont.h"
#include "prism/Color.h"
#include "prism/Rectangle.h"
#include "prism/Texture.h"
#include "prism/Transform.h"
#include "ui/SpriteButton.h"
#include "ui/TextButton.h"
#include "zoro/Camera.h"
#include "zoro/Sprite.h"
#include "zoro/States.h"
#include "zoro/Text.h"
#include "zoro/Zoro.h"
#include "zoro/importers/texturepacker/TexturePackerData.h"
#include "zoro/importers/texturepacker/TexturePackerJSON.h"
#include "zoro_support/resource/JSONResource.h"

namespace game::screenstates {

using base::Dynamic;

namespace {

constexpr const char* ATLAS = "assets/textures/packs/menu.json";
constexpr const char* PAGE = "assets/textures/packs/menu.png";
constexpr const char* MENU_FONT = "kestlund_2";
constexpr const char* MENU_PLAYLIST = "menu";
constexpr const char* MUSIC = "menu_music";
constexpr double MENU_PAPER_DEPTH = 1;
// Alpha of a button the mouse is not over; the enter handlers raise it to 1 and the exit handlers
// bring it back.
constexpr double DIMMED = 0.5;
constexpr int FULL_WINDOW_WIDTH = 1920;  // from this width on the window sits at the display's corner
// The width of the 1x window. Label positions are in these units and are scaled by m_options, so
// 280 lies 840 pixels across at a ratio of 3.
constexpr double DESIGN_WIDTH = 480;
constexpr double LABEL_X = 280;  // the resolution button's place, in design units
constexpr double LABEL_Y = 100;

using game::utility::vec;
std::shared_ptr<prism::Vector> ratioVec() {
    const prism::Vector r = ratio();
    return vec(r.x, r.y);
}

// Null when there is no platform or it has no window; both callers test for that before using it.
kiln::system::window::Window* window() {
    kiln::Kiln* platform = zoro::Zoro::kiln();
    return platform && platform->window ? platform->window.get() : nullptr;
}

// Needs an exact match of the whole text. The pointer goes into the static list, so it stays
// valid; null tells the caller to leave the window alone.
const MenuState::Resolution* resolutionNamed(const std::string& text) {
    for (const MenuState::Resolution& r : MenuState::resolutions())
        if (text == r.text) return &r;
    return nullptr;
}

}  // namespace

const std::vector<MenuState::Resolution>& MenuState::resolutions() {
    // The text is also the key by which a press finds its entry again, so no two may be equal.
    // Index 2 is where m_currResolution starts and is the entry SHOWN_RESOLUTION repeats, so a
    // change in the order or the wording here touches both.
    static const std::vector<Resolution> list = {
        {"Resolution: 480x270 (1x)", 480, 270},
        {"Resolution: 960x540 (2x)", 960, 540},
        {"Resolution: 1440x810 (3x)", 1440, 810},
        {"Resolution: 1920x1080 (4x)", 1920, 1080},
    };
    return list;
}

// Built on the first call and kept for the program's run. Its parent link leads to ScreenState;
// the step index is the one field registered.
const base::Reflection& MenuState::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("MenuState", &ScreenState::static_reflection());
        r.field("m_currResolution", &MenuState::m_currResolution);
        return r;
    }();
    return r;
}

// Only machine is read from the options; the state's name is fixed here. onNewGame checks the
// machine before using it.
MenuState::MenuState(const Dynamic& options)
    : ScreenState(Dynamic::map({{"name", "MenuState"}})), m_machine(options.get("machine").as<zoro::States>()) {}

// The namespace must be written out: a plain loadVariables() would find this method again and
// recurse without end.
void MenuState::loadVariables() { game::loadVariables(); }

void MenuState::onenter(const Dynamic& /*data*/) {
    loadVariables();
    MouseEventHandler::Reset();
    // The playlist may remain from an earlier visit to the menu, so it is added only when missing.
    if (!Jukebox::Exists(MENU_PLAYLIST)) Jukebox::AddPlaylist(MENU_PLAYLIST, {MUSIC});
    Jukebox::StopPlaylist();
    Jukebox::PlayPlaylist(MENU_PLAYLIST);
    Sounds::Instance();
    build();
}

// The atlas and the font must be loaded before the menu is entered; if either is missing, this
// throws an error that names it.
void MenuState::build() {
    const auto json = ParcelManager::findJson(ATLAS);
    const auto page = ParcelManager::findTexture(PAGE);
    if (!json || !page) throw std::runtime_error(std::string("MenuState: the menu atlas ") + ATLAS + " is not loaded");
    // Nearest filtering keeps pixel edges hard when the art is drawn larger than its own size.
    page->set_filter_min(ParcelManager::NEAREST);
    page->set_filter_mag(ParcelManager::NEAREST);
    TexturePackerBundle atlas;
    atlas.texture = page;
    atlas.json = json->json();
    atlas.packData = zoro::importers::texturepacker::TexturePackerJSON::parse(atlas.json);

    // Makes a new colour on each call, so no two sprites share one and changing the alpha of one
    // cannot show on another.
    const auto white = [] { return Dynamic(std::make_shared<prism::Color>(1, 1, 1, 1)); };
    m_background = frameSprite(atlas, "background",
                               Dynamic::map({{"name", "background"},
                                             {"pos", Dynamic(utility::Resolution::PercentageToPos(50, 50))},
                                             {"scale", Dynamic(ratioVec())},
                                             {"color", white()},
                                             {"depth", 0}}));
    // The paper hangs from its bottom-left corner at the window's.
    const auto paperFrame = atlas.packData->frame("paper");
    // Without the frame the origin's y would fall back to 0, but that is never drawn: frameSprite
    // then throws an error naming the frame.
    m_paper = frameSprite(atlas, "paper",
                          Dynamic::map({{"name", "paper"},
                                        {"pos", Dynamic(utility::Resolution::PercentageToPos(0, 100))},
                                        {"origin", Dynamic(vec(0, paperFrame ? paperFrame->size.y : 0))},
                                        {"scale", Dynamic(ratioVec())},
                                        {"color", white()},
                                        {"depth", MENU_PAPER_DEPTH}}));

    // The buttons' positions are in the paper frame's own pixels: their
    // transforms hang on the paper's, so they move and scale with it.
    const auto onPaper = [this, &atlas](const char* name, const char* frame, double x, double y) {
        // The origin is given as the top-left corner because frameOptions would otherwise centre
        // it, and the scale is 1 because the ratio already comes from the paper. Each button gets
        // its own colour object, since the hover handlers change the alpha in place.
        auto button = zoro::Entity::create<ui::SpriteButton>(
            frameOptions(atlas, frame,
                         Dynamic::map({{"name", name},
                                       {"pos", Dynamic(vec(x, y))},
                                       {"origin", Dynamic(vec(0, 0))},
                                       {"scale", Dynamic(vec(1, 1))},
                                       {"color", Dynamic(std::make_shared<prism::Color>(1, 1, 1, DIMMED))},
                                       {"depth", MENU_PAPER_DEPTH + 1}})));
        // From here on the paper's scale applies to the button: at a ratio of 3 an offset of 25
        // paper pixels spans 75 window pixels.
        button->get_transform()->set_parent(m_paper->get_transform());
        return button;
    };
    m_newGame = onPaper("newgame", "new_game", 25, 95);
    // No callbacks are attached to these two, so hovering does not run onButtonEnter for them and
    // a release starts nothing.
    onPaper("load", "load_game", 32, 148);
    onPaper("options", "options", 40, 207);
    const auto quit = onPaper("quit", "quit_game", 155, 187);

    // The callbacks hold a bare this, so the menu state has to outlive the buttons that call them.
    const auto enter = [this](ui::SpriteButton& b) { onButtonEnter(b); };
    const auto exit = [this](ui::SpriteButton& b) { onButtonExit(b); };
    m_newGame->set_onEnter(enter);
    m_newGame->set_onExit(exit);
    m_newGame->set_onUp([this](ui::SpriteButton&) { onNewGame(); });
    quit->set_onEnter(enter);
    quit->set_onExit(exit);
    quit->set_onUp([this](ui::SpriteButton&) { onQuit(); });

    // An entity without a picture, there to carry the ratio as its scale so that the text button
    // under it can be placed in design units.
    m_options = zoro::Entity::create(
        Dynamic::map({{"name", "options_menu"}, {"name_unique", true}, {"scale", Dynamic(ratioVec())}}));
    const auto font = ParcelManager::findFont(MENU_FONT);
    if (!font) throw std::runtime_error(std::string("MenuState: the font ") + MENU_FONT + " is not loaded");
    m_resolutionBtn = zoro::Entity::create<ui::TextButton>(Dynamic::map({
        {"name", "resolution_btn"},
        {"name_unique", true},
        {"text", SHOWN_RESOLUTION},
        {"point_size", 16},
        {"depth", 300},
        {"pos", Dynamic(vec(LABEL_X, LABEL_Y))},
        {"font", Dynamic(font)},
        {"color", Dynamic(std::make_shared<prism::Color>(203.0 / 255, 200.0 / 255, 188.0 / 255, DIMMED))},
    }));
    m_resolutionBtn->get_transform()->set_parent(m_options->get_transform());
    // The control's callbacks hand over the control itself: the text button.
    const auto text_button = [](ui::UIControl& c) -> ui::TextButton& { return static_cast<ui::TextButton&>(c); };
    m_resolutionBtn->set_onUp([this, text_button](ui::UIControl& c) { onPressResolution(text_button(c)); });
    m_resolutionBtn->set_onEnter([this, text_button](ui::UIControl& c) { onTextButtonEnter(text_button(c)); });
    m_resolutionBtn->set_onExit([this, text_button](ui::UIControl& c) { onTextButtonLeave(text_button(c)); });

    // build runs on each entry, so without the clear the sizes would pile up. m_currResolution is
    // kept as it is and may lie past the end of a shorter list; onPressResolution copes with that.
    m_resolutions.clear();
    for (const Resolution& r : resolutions())
        if (!utility::ScreenUtils::isLargerThanSysSize(r.width, r.height)) m_resolutions.emplace_back(r.text);
    placeResolutionText();
}

void MenuState::placeResolutionText() {
    if (!m_resolutionBtn || !m_resolutionBtn->text) return;
    // The text starts at its design place unless it would reach past the
    // design area's right edge, which every offered window size shows whole.
    const auto& text = *m_resolutionBtn->text;
    const auto font = text.get_font();
    // Measured at the text's own point size, before the parent's scale, and so in design units.
    // Without a usable font the width counts as 0, which leaves the button at LABEL_X.
    const double width = font && font->info && font->info->point_size > 0
                             ? font->width_of_line(text.get_text(), text.get_point_size(), text.get_letter_spacing())
                             : 0;
    // A text 150 wide could start as far right as 480 - 8 - 150 = 322, so it stays at 280; one 220
    // wide moves left to 252. For a text wider than 472 the result is negative, and the next line
    // stops it at 0.
    const double x = std::min(LABEL_X, DESIGN_WIDTH - LABEL_MARGIN - width);
    m_resolutionBtn->set_pos(vec(std::max(0.0, x), LABEL_Y));
    m_resolutionBtn->updateBounds();
}

void MenuState::applyResolution(const Resolution& r) {
    auto* w = window();
    if (!w) return;
    // A size is a windowed size: full screen would keep the display's.
    if (w->get_fullscreen()) w->set_fullscreen(false);
    // A window exactly as large as the display goes without a border; smaller ones have one.
    w->set_bordered(!utility::ScreenUtils::IsSysSize(r.width, r.height));
    // Noted before the size is requested, so that onWindowSized finds it however soon the size
    // event arrives.
    m_askedSize = std::make_pair(r.width, r.height);
    w->set_size(r.width, r.height);
}

void MenuState::onButtonEnter(ui::SpriteButton& button) {
    // Writes into the colour object the button already holds; a button without a colour is left as
    // it is.
    if (const auto& c = button.get_color()) c->a = 1.0;
    Sounds::Play(Sounds::HOVER_BUTTON);
}

void MenuState::onButtonExit(ui::SpriteButton& button) {
    if (const auto& c = button.get_color()) c->a = DIMMED;
}

namespace {
// Does nothing when the button has no text or the text has no colour.
void setTextAlpha(ui::TextButton& button, double alpha) {
    if (button.text && button.text->get_color()) button.text->get_color()->a = alpha;
}
}  // namespace

void MenuState::onTextButtonEnter(ui::TextButton& button) { setTextAlpha(button, 1.0); }
void MenuState::onTextButtonLeave(ui::TextButton& button) { setTextAlpha(button, DIMMED); }

// Steps to the next offered size, shows it and applies it. The label set here is written again by
// onWindowSized once the window reports its size.
void MenuState::onPressResolution(ui::TextButton& button) {
    const int count = static_cast<int>(m_resolutions.size());
    // Wraps at the end: with four sizes the index goes 2, 3, 0. An index left beyond a shorter
    // list also returns to 0, as 2 does when only two sizes fit the display. With no sizes it
    // stays 0 and the list is not read.
    m_currResolution = m_currResolution + 1 >= count ? 0 : m_currResolution + 1;
    const std::string shown = count > 0 ? m_resolutions[static_cast<std::size_t>(m_currResolution)] : "";
    if (button.text) button.text->set_text(shown);
    if (&button == m_resolutionBtn.get()) placeResolutionText();
    // m_resolutions leaves out sizes that do not fit, so its indices need not match those of
    // resolutions(); the text links the two.
    if (const Resolution* r = resolutionNamed(shown)) applyResolution(*r);
    Sounds::Play(Sounds::PRESS_BUTTON);
}

void MenuState::onWindowSized(const Dynamic& event) {
    const Dynamic size = event.get("event");
    const Dynamic width = size.get("x");
    // A size asked for on the menu puts the window in its corner. A full-screen
    // window stays where the display puts it, and one that leaves full
    // screen comes back where it was: moving it on every size change sent it
    // to the corner from any screen.
    const bool asked = m_askedSize && width.is_number() && size.get("y").is_number() &&
                       base::to_int(width.as_float()) == m_askedSize->first &&
                       base::to_int(size.get("y").as_float()) == m_askedSize->second;
    if (auto* w = window(); w && !w->get_fullscreen() && asked) {
        // Forgotten once met, so that a later change to the same size does not move the window
        // again. An event with another size leaves the request standing.
        m_askedSize.reset();
        // A window 1440 wide goes to 100, 100; one 1920 wide goes to 0, 0.
        const bool small = width.as_float() < FULL_WINDOW_WIDTH;
        w->set_x(small ? 100 : 0);
        w->set_y(small ? 100 : 0);
    }
    if (const auto& camera = zoro::Zoro::camera)
        camera->set_viewport(std::make_shared<prism::Rectangle>(0, 0, size.get_float("x", 0), size.get_float("y", 0)));
    // The label names the size the window has taken (in full screen the
    // display's, which no step of the list gives); a press goes on from the
    // step shown last.
    const Dynamic height = size.get("y");
    // The button is null until the menu has been built once, and this handler can run before that.
    if (m_resolutionBtn && m_resolutionBtn->text && width.is_number() && height.is_number()) {
        const auto r = utility::Resolution::get_ratio();
        m_resolutionBtn->text->set_text("Resolution: " + std::to_string(base::to_int(width.as_float())) + "x" +
                                        std::to_string(base::to_int(height.as_float())) + " (" +
                                        std::to_string(r ? base::to_int(r->x) : 0) + "x)");
    }
    // Comes after the label is set, because the placement it leads to measures the new text.
    onResolutionChange();
    ScreenState::onWindowSized(event);
}

void MenuState::onResolutionChange() {
    // The buttons are not listed because they take their scale from the paper or from m_options.
    // The casts give the list one element type.
    for (const auto& e : {std::static_pointer_cast<zoro::Entity>(m_background),
                          std::static_pointer_cast<zoro::Entity>(m_paper), m_options})
        if (e) e->set_scale(ratioVec());
    adjustToNewResolution();
}

void MenuState::adjustToNewResolution() {
    // These positions are shares of the window, so they must be worked out again for each new
    // size.
    if (m_background) m_background->set_pos(utility::Resolution::PercentageToPos(50, 50));
    if (m_paper) m_paper->set_pos(utility::Resolution::PercentageToPos(0, 100));
    placeResolutionText();
}

void MenuState::onNewGame() {
    Sounds::Play(Sounds::PRESS_BUTTON);
    MouseEventHandler::Reset();
    for (const MenuStart& start : MENU_STARTS) {
        if (GlobalVars::START_STATE != start.state) continue;
        // A fresh run holding the tuning values' start ids (none for the test screen).
        NewGame::BeginRun();
        // The table holds the bundle's address, so the bundle is read at the moment of the press
        // and not when the table was set up.
        Dynamic transition = Dynamic::map({{"to_load", start.to_load}, {"bundle", Dynamic(*start.bundle)}});
        // Row "end" holds 0 and passes new_game as false, "desk" holds 1 and passes true; "test"
        // holds -1 and gets no enter_with at all.
        if (start.new_game >= 0)
            transition.set("enter_with", Dynamic::map({{"data", Dynamic::null()}, {"new_game", start.new_game == 1}}));
        if (m_machine) m_machine->set("LoadingState", transition);
        return;
    }
    // Reached only when no row matched, so no run has begun. The names are written out by hand and
    // have to follow MENU_STARTS.
    std::cerr << "MenuState: the start screen \"" << GlobalVars::START_STATE << "\" is none of intro, desk, end, "
              << "coffee or test; the menu stays" << std::endl;
}

void MenuState::onQuit() {
    Sounds::Play(Sounds::PRESS_BUTTON);
    zoro::Zoro::shutdown();
}

}  // namespace game::screenstates
