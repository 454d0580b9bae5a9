// The main menu: what each entry builds, the new game and the screens it
// leads to, the resolution button and the layout after a resize.

#include <gtest/gtest.h>

#include "ScreenSupport.h"
#include "game/ParcelManager.h"
#include "game/screenstates/MenuState.h"
#include "kiln/fakes/window/WindowFakes.h"
#include "kiln/window/Windowing.h"
#include "prism/Rectangle.h"
#include "prism/Transform.h"
#include "ui/SpriteButton.h"
#include "ui/TextButton.h"
#include "zoro/Camera.h"
#include "zoro/Events.h"
#include "zoro/Text.h"

using namespace screentest;
using game::screenstates::MenuState;

namespace {

struct MenuTest : ScreenFixture {
    std::shared_ptr<MenuState> menu;
    Log changes;

    // Records the change asked for: the target, the bundle by name and the enter record.
    struct Loading : Target {
        using Target::Target;
        // Writes one line for each request, for example: IntroState INTRO
        // {"data":null,"new_game":true}. A missing enter record reads "absent", which keeps it
        // apart from one that is null. A show_load key would add a suffix, so a row without the
        // suffix also checks that the key is not sent.
        void onenter(const Dynamic& data) override {
            using PM = game::ParcelManager;
            // The bundle is recognised by comparing it with the manager's own ones; one that
            // matches none of the four reads "other" and fails the row.
            const auto b = data.get("bundle").as<game::Bundle>();
            const std::string bundle = b == PM::INTRO_BUNDLE          ? "INTRO"
                                       : b == PM::DESK_BUNDLE         ? "DESK"
                                       : b == PM::END_BUNDLE          ? "END"
                                       : b == PM::COFFEE_BREAK_BUNDLE ? "COFFEE"
                                                                      : "other";
            log.push_back(data.get_string("to_load", "") + " " + bundle + " " +
                          (data.has("enter_with") ? base::json::stringify(data.get("enter_with")) : "absent") +
                          (data.has("show_load") ? " show_load" : ""));
        }
    };

    void SetUp() override {
        ScreenFixture::SetUp();
        // The sizes matter to the layout checks: half of the background's width of 480 gives the
        // origin 240, and the paper's height of 250 gives its origin at the bottom edge.
        addAtlas("menu", {{"background", 480, 270},
                          {"paper", 240, 250},
                          {"new_game", 120, 24},
                          {"load_game", 110, 22},
                          {"options", 96, 22},
                          {"quit_game", 66, 22}});
        zoro::Zoro::resources->add(prism_test::measure_font("assets/fonts/kestlund_2.fnt"));
        // One id is a string and the other a number, so that a new game has to turn 7 into the
        // text "7".
        variables(R"({"state": "intro", "ids": [{"id": "a1"}, {"id": 7}]})");
        machine->add(std::make_shared<Loading>(log, "LoadingState"));
        menu = add<MenuState>();
    }
    // Takes the inner record as raw JSON and replaces the whole document. The menu reads it on
    // entry, so call this before enter() for the change to count.
    void variables(const std::string& vars) {
        shell.add_json("assets/documents/variables.json", base::json::parse(R"({"variables": )" + vars + "}"));
    }
    // Gives null both for a name the scene lacks and for an entity that is no sprite button.
    std::shared_ptr<ui::SpriteButton> spriteButton(const std::string& name) {
        return std::dynamic_pointer_cast<ui::SpriteButton>(scene->get(name));
    }
    // This and the two helpers below fire the event on the button itself, so neither the cursor's
    // position nor the button's depth plays a part.
    void release(ui::SpriteButton& b) { b.events->fire("mouse.on_release", Dynamic()); }
    void hover(ui::SpriteButton& b) { b.events->fire("mouse.on_enter", Dynamic()); }
    void leave(ui::SpriteButton& b) { b.events->fire("mouse.on_exit", Dynamic()); }
    // Enters the menu and lets a frame initialise its buttons.
    // Each entry follows an emptied scene, as the loading screen leaves it.
    // The sounds heard so far (the menu music) are forgotten.
    void enter(const Dynamic& with = {}) {
        scene->empty();
        machine->set("MenuState", with);
        frame();
        player->played.clear();
    }
    std::string resolutionText() const { return menu->m_resolutionBtn->text->get_text(); }
    void press() { menu->onPressResolution(*menu->m_resolutionBtn); }

    // Display 0 of the given size and a 960 by 640 window on it, over the
    // recording window fake; the calls so far are forgotten.
    std::shared_ptr<kilntest::FakeWindows> windows;
    // Any earlier display is closed first, and the fake is installed before the window is created,
    // so that creation already goes through it. The returned pointer is owned by the app: the next
    // display() or closeDisplay() makes it invalid.
    kiln::system::window::Window* display(int width, int height) {
        closeDisplay();
        windows = kilntest::FakeWindows::install();
        kiln::core::native::window::Windowing::natives().display_bounds = [width, height](int) {
            return Dynamic::map({{"x", 0}, {"y", 0}, {"width", width}, {"height", height}});
        };
        kiln::Kiln& app = shell.engine.rig.app;
        app.windowing = std::make_shared<kiln::system::window::Windowing>(&app);
        app.window = app.windowing->create(Dynamic::map({{"width", 960}, {"height", 640}}));
        windows->calls.clear();
        return app.window.get();
    }
    // Does nothing when no display is open, so display() and TearDown can call it unconditionally.
    // The window goes before the windowing that created it, and the fake natives are reset only
    // once both references are released.
    void closeDisplay() {
        if (!windows) return;
        kiln::Kiln& app = shell.engine.rig.app;
        app.window.reset();
        app.windowing.reset();
        kiln::core::native::window::Windowing::reset_natives();
        windows.reset();
    }
    void TearDown() override {
        // Must come before the base tear-down, because closing the display still uses the shell's
        // app.
        closeDisplay();
        ScreenFixture::TearDown();
    }
};

TEST_F(MenuTest, EntryBuildsTheMenuOnThePaperAndStartsTheMusic) {
    // Enters without the enter() helper, which would forget the music this test wants to see.
    machine->set("MenuState", Dynamic::map({{"data", Dynamic::null()}, {"new_game", true}}));
    EXPECT_EQ(GlobalVars::START_STATE, "intro") << "the tuning values are read on entry";
    EXPECT_TRUE(Jukebox::Exists("menu"));
    EXPECT_EQ(player->played, (Log{"menu_music"}));

    ASSERT_EQ(menu->m_background, sprite("background"));
    EXPECT_EQ(menu->m_background->get_pos()->x, 480);
    EXPECT_EQ(menu->m_background->get_origin()->x, 240);
    EXPECT_EQ(menu->m_background->get_scale()->x, 2);
    const auto& paper = *menu->m_paper;
    EXPECT_EQ(paper.get_pos()->x, 0);
    // The paper's origin is its bottom left corner, placed at the bottom left of a 960x540 screen,
    // which is the design size at scale 2.
    EXPECT_EQ(paper.get_pos()->y, 540);
    EXPECT_EQ(paper.get_origin()->x, 0);
    EXPECT_EQ(paper.get_origin()->y, 250);

    struct Expected {
        const char* name;
        double x, y;
    };
    // These positions are relative to the paper, the buttons' parent, so they are design units
    // that do not grow with the screen's scale.
    for (const Expected e : {Expected{"newgame", 25, 95}, Expected{"load", 32, 148}, Expected{"options", 40, 207},
                             Expected{"quit", 155, 187}}) {
        const auto b = spriteButton(e.name);
        ASSERT_TRUE(b) << e.name;
        EXPECT_EQ(b->get_pos()->x, e.x) << e.name;
        EXPECT_EQ(b->get_pos()->y, e.y) << e.name;
        EXPECT_EQ(b->get_transform()->get_parent(), paper.get_transform()) << e.name;
        EXPECT_EQ(alpha(b), 0.5) << e.name;
        EXPECT_EQ(b->get_depth(), 2) << e.name;
    }
    EXPECT_EQ(spriteButton("newgame"), menu->m_newGame);
    // The label starts on the 3x entry, index 2, although the screen itself is laid out at scale
    // 2.
    EXPECT_EQ(resolutionText(), "Resolution: 1440x810 (3x)");
    EXPECT_EQ(menu->m_currResolution, 2);
    EXPECT_EQ(menu->m_resolutionBtn->get_transform()->get_parent(), menu->m_options->get_transform());
    EXPECT_EQ(menu->m_options->get_scale()->x, 2);
    EXPECT_EQ(menu->m_resolutions.size(), 4u) << "no display to compare with: every entry";
}

TEST_F(MenuTest, HoverRaisesNewGameAndQuitWithASoundLoadAndOptionsStayDim) {
    enter();
    const auto quit = spriteButton("quit");
    hover(*quit);
    EXPECT_EQ(alpha(quit), 1);
    EXPECT_EQ(player->played, (Log{"volume hover 1", "hover"}));
    leave(*quit);
    EXPECT_EQ(alpha(quit), 0.5);
    for (const char* name : {"load", "options"}) {
        const auto b = spriteButton(name);
        hover(*b);
        release(*b);
        EXPECT_EQ(alpha(b), 0.5) << name;
    }
    // The two entries are those of the quit button's hover, still in the log; the dim buttons
    // added none.
    EXPECT_EQ(player->played.size(), 2u) << "no more sounds";
    EXPECT_TRUE(take().empty());
}

TEST_F(MenuTest, NewGameGoesWhereTheStartStateSays) {
    struct Case {
        const char* state;
        const char* change;  // "" for none
        bool ids;
    };
    // State names are matched by case, so "Intro" is as unknown as "menu". Only "end" passes
    // new_game as false, and "test" goes to the desk's bundle with no enter record and takes no
    // start ids.
    const Case cases[] = {
        {"intro", R"(IntroState INTRO {"data":null,"new_game":true})", true},
        {"desk", R"(DeskState DESK {"data":null,"new_game":true})", true},
        {"end", R"(EndState END {"data":null,"new_game":false})", true},
        {"coffee", R"(CoffeeState COFFEE {"data":null,"new_game":true})", true},
        {"test", "TestState DESK absent", false},
        {"Intro", "", false},
        {"menu", "", false},
    };
    for (const Case& c : cases) {
        variables(std::string(R"({"state": ")") + c.state + R"(", "ids": [{"id": "a1"}, {"id": 7}]})");
        Profile::Reset(true);
        // This id must be gone after the release; without it a profile that was merely added to
        // would look the same as a new one.
        Profile::PushID("left_from_an_earlier_run");
        enter();
        testing::internal::CaptureStderr();
        release(*menu->m_newGame);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(player->played, (Log{"volume press 1", "press"})) << c.state;
        // An empty string stands for no change, so its first character is the terminating zero and
        // the test fails over to the error branch.
        if (*c.change) {
            EXPECT_EQ(take(), (Log{c.change})) << c.state;
            const auto& ids = Profile::Instance()->profileData.ids;
            EXPECT_EQ(ids, c.ids ? (std::vector<std::string>{"a1", "7"}) : std::vector<std::string>{})
                << c.state << ": a new game starts a profile of its own with the start ids alone";
        } else {
            EXPECT_TRUE(take().empty()) << c.state;
            EXPECT_NE(err.find(c.state), std::string::npos) << err;
            EXPECT_EQ(machine->current_state, menu);
        }
    }
}

TEST_F(MenuTest, TheResolutionButtonStepsThroughTheEntriesThatFitTheDisplay) {
    struct Case {
        int width, height;  // display 0
        std::size_t offered;
        Log presses;  // the texts of three presses after the first entry
    };
    // A size equal to the display still fits, hence four entries at 1920x1080. At 1600x900 index 2
    // is the last entry, so the first press wraps to 1x. At 1366x768 the 1440 pixel wide entry is
    // dropped and index 2 lies past the end; the first press then goes to 1x too.
    const Case cases[] = {
        {1920, 1080, 4, {"Resolution: 1920x1080 (4x)", "Resolution: 480x270 (1x)", "Resolution: 960x540 (2x)"}},
        {1600, 900, 3, {"Resolution: 480x270 (1x)", "Resolution: 960x540 (2x)", "Resolution: 1440x810 (3x)"}},
        {1366, 768, 2, {"Resolution: 480x270 (1x)", "Resolution: 960x540 (2x)", "Resolution: 480x270 (1x)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // The same menu object serves all rows and keeps its index between entries, so each row
        // has to set the starting point again.
        menu->m_currResolution = 2;
        display(c.width, c.height);
        enter();
        EXPECT_EQ(menu->m_resolutions.size(), c.offered);
        EXPECT_EQ(resolutionText(), "Resolution: 1440x810 (3x)") << "whatever the window's size";
        Log shown;
        for (int i = 0; i < 3; ++i) {
            press();
            shown.push_back(resolutionText());
        }
        EXPECT_EQ(shown, c.presses);
        EXPECT_EQ(player->played,
                  (Log{"volume press 1", "press", "volume press 1", "press", "volume press 1", "press"}))
            << "each press plays the press sound";
    }
    // The button's hover raises its text without a sound.
    player->played.clear();
    menu->onTextButtonEnter(*menu->m_resolutionBtn);
    EXPECT_EQ(menu->m_resolutionBtn->text->get_color()->a, 1);
    menu->onTextButtonLeave(*menu->m_resolutionBtn);
    EXPECT_EQ(menu->m_resolutionBtn->text->get_color()->a, 0.5);
    EXPECT_TRUE(player->played.empty());

    // An empty list clears the text, leaves the window and still plays the sound.
    windows->calls.clear();
    menu->m_resolutions.clear();
    press();
    EXPECT_EQ(resolutionText(), "");
    EXPECT_TRUE(windows->calls.empty());
    EXPECT_EQ(player->played, (Log{"volume press 1", "press"}));
}

TEST_F(MenuTest, APressSizesTheWindowAndTheSizedEventPlacesIt) {
    auto* window = display(1920, 1080);
    const std::string h = std::to_string(window->handle);
    enter();
    EXPECT_TRUE(windows->calls.empty()) << "entering leaves the window as it is";

    press();  // 4x: the display's own size, so no border
    // The whole log is compared, so the order counts as well: the border is settled before the
    // size is set.
    EXPECT_EQ(windows->calls, (Log{"bordered " + h + " 0", "set_size " + h + " 1920 1080"}));
    windows->calls.clear();
    // The test passes the sized event by hand, and the window's position is checked only after it.
    menu->onWindowSized(sized(1920, 1080));
    EXPECT_EQ(window->x, 0);
    EXPECT_EQ(window->y, 0);

    press();  // 1x
    EXPECT_EQ(windows->named("bordered"), Log{"bordered " + h + " 1"});
    EXPECT_EQ(windows->named("set_size"), Log{"set_size " + h + " 480 270"});
    menu->onWindowSized(sized(480, 270));
    EXPECT_EQ(window->x, 100);
    EXPECT_EQ(window->y, 100);

    // A size the menu did not ask for (full screen and back, from any
    // screen) leaves the window where it is.
    window->set_position(300, 200);
    // Both sizes are ones the menu set earlier in this test, so a matching size alone must not be
    // enough to move the window.
    menu->onWindowSized(sized(1920, 1080));
    menu->onWindowSized(sized(480, 270));
    EXPECT_EQ(window->x, 300);
    EXPECT_EQ(window->y, 200);

    // Re-entering shows the 3x text again; the next press goes on from 1x.
    enter();
    EXPECT_EQ(resolutionText(), "Resolution: 1440x810 (3x)");
    // The index stayed at 0 from the 1x press, so the step leads to 2x and not to 4x, as the label
    // shown would suggest.
    press();
    EXPECT_EQ(resolutionText(), "Resolution: 960x540 (2x)");

    // A display of another size keeps the border for 4x, and the window still
    // goes to the corner.
    display(2560, 1440);
    // The call above destroyed the earlier window, so the old pointer must be replaced before it
    // is used again.
    window = shell.engine.rig.app.window.get();
    enter();
    menu->m_currResolution = 2;
    press();
    EXPECT_EQ(windows->named("bordered"), Log{"bordered " + std::to_string(window->handle) + " 1"});
    menu->onWindowSized(sized(1920, 1080));
    EXPECT_EQ(window->x, 0);
}

// A size step from full screen would give the button a size the window does
// not take: the window leaves full screen first. The sized event of a
// full-screen window does not move it off its display.
TEST_F(MenuTest, APressFromFullScreenLeavesItFirst) {
    auto* window = display(1920, 1080);
    const std::string h = std::to_string(window->handle);
    window->set_fullscreen(true);
    enter();
    menu->onWindowSized(sized(1920, 1080));
    windows->calls.clear();
    // From index 0 the next press selects 2x, that is 960x540.
    menu->m_currResolution = 0;
    press();
    EXPECT_EQ(resolutionText(), "Resolution: 960x540 (2x)");
    // Stops the test on an empty log, since calling front() on one is undefined.
    ASSERT_FALSE(windows->calls.empty());
    EXPECT_EQ(windows->calls.front().rfind("fullscreen " + h + " 0", 0), 0u) << windows->calls.front();
    EXPECT_FALSE(window->get_fullscreen());
    EXPECT_EQ(windows->named("set_size"), Log{"set_size " + h + " 960 540"});

    window->set_fullscreen(true);
    // Writing the fields directly leaves no set_position call in the log, and 7 is a value that no
    // placement in these tests gives.
    window->x = window->y = 7;
    windows->calls.clear();
    // This is the very size the press above asked for, and its event has not been delivered yet.
    // Being full screen has to win over that waiting placement.
    menu->onWindowSized(sized(960, 540));
    EXPECT_TRUE(windows->named("set_position").empty());
    EXPECT_EQ(window->x, 7);
}

// The text stays inside the design area, which every offered size shows whole.
TEST_F(MenuTest, TheResolutionTextStaysInsideTheDesignArea) {
    display(1920, 1080);
    enter();
    // The first label and four presses give 3x, 4x, 1x, 2x and 3x again, so each of the four
    // labels is measured, the wrap included.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(resolutionText());
        const auto& text = *menu->m_resolutionBtn->text;
        const double width =
            text.get_font()->width_of_line(text.get_text(), text.get_point_size(), text.get_letter_spacing());
        EXPECT_LE(menu->m_resolutionBtn->get_pos()->x, 280);
        EXPECT_GE(menu->m_resolutionBtn->get_pos()->x, 0);
        // The width is measured with the label's own font, size and spacing, so a longer label has
        // to start further left than 280 to keep the margin.
        EXPECT_LE(menu->m_resolutionBtn->get_pos()->x + width, 480 - MenuState::LABEL_MARGIN);
        EXPECT_EQ(menu->m_resolutionBtn->get_pos()->y, 100);
        press();
    }
}

TEST_F(MenuTest, AResizeLaysTheMenuOutAgainAndSetsTheViewport) {
    auto camera = zoro::Entity::create<zoro::Camera>(Dynamic::map({{"no_scene", true}}));
    zoro::Zoro::camera = camera;
    // Before any entry the handler has no menu to lay out.
    resize(1440, 810);
    menu->onWindowSized(sized(1440, 810));
    // The viewport follows the window even while the menu has not been built.
    EXPECT_TRUE(camera->get_viewport()->equal(prism::Rectangle(0, 0, 1440, 810)));

    enter();
    resize(1920, 1080);
    menu->onWindowSized(sized(1920, 1080));
    EXPECT_EQ(menu->m_background->get_scale()->x, 4);
    EXPECT_EQ(menu->m_background->get_pos()->x, 960);
    EXPECT_EQ(menu->m_paper->get_scale()->y, 4);
    EXPECT_EQ(menu->m_paper->get_pos()->y, 1080);
    EXPECT_EQ(menu->m_options->get_scale()->x, 4);
    EXPECT_TRUE(camera->get_viewport()->equal(prism::Rectangle(0, 0, 1920, 1080)));
    // The label names the window's size, also one no step gives (full screen).
    EXPECT_EQ(resolutionText(), "Resolution: 1920x1080 (4x)");
    resize(1280, 800);
    menu->onWindowSized(sized(1280, 800));
    // The scale is the whole number that fits both ways: 1280 / 480 is about 2.7 and 800 / 270
    // about 2.96, so both are cut to 2.
    EXPECT_EQ(resolutionText(), "Resolution: 1280x800 (2x)");
    // The static reference would otherwise keep this camera alive beyond the test.
    zoro::Zoro::camera.reset();
}

}  // namespace
