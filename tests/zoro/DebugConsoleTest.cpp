// The debug console switched on over the recording GL: its window, and each
// view filled from the engine state it shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "FontRig.h"
#include "VisualSupport.h"
#include "kiln/input/Keys.h"
#include "prism/Batcher.h"
#include "prism/BitmapFont.h"
#include "prism/Camera.h"
#include "prism/Renderer.h"
#include "prism/geometry/CompositeGeometry.h"
#include "prism/geometry/LineGeometry.h"
#include "prism/geometry/QuadGeometry.h"
#include "prism/geometry/TextGeometry.h"
#include "zoro/Debug.h"
#include "zoro/EngineEvents.h"
#include "zoro/Sprite.h"
#include "zoro/Text.h"
#include "zoro/debug/BatcherDebugView.h"
#include "zoro/debug/Inspector.h"
#include "zoro/debug/ProfilerDebugView.h"
#include "zoro/debug/SceneDebugView.h"
#include "zoro/debug/StatsDebugView.h"
#include "zoro/debug/TraceDebugView.h"
#include "zoro_support/Resources.h"

using base::Dynamic;
using zoro::Debug;
using namespace zoro::debug;

namespace {

// Fills in the keycode alone, which is what the views' key handling has to go by in these tests.
Dynamic key(int keycode) {
    auto e = std::make_shared<zoro::EngineKeyEvent>();
    e->keycode = keycode;
    return Dynamic(e);
}

// Compares red, green and blue within 1e-6, since the channels are floating point. Alpha is not
// looked at.
bool same_color(const prism::Color& c, int rgb) {
    prism::Color want;
    want.rgb(rgb);
    return std::abs(c.r - want.r) < 1e-6 && std::abs(c.g - want.g) < 1e-6 && std::abs(c.b - want.b) < 1e-6;
}

// The console built over the fixture's renderer, with a resource registry
// for the statistics view to follow.
struct ConsoleTest : visualtest::VisualFixture {
    // Built without a core, so the console has to take what it needs from the globals set in
    // SetUp.
    std::shared_ptr<Debug> debug = std::make_shared<Debug>(nullptr);
    std::shared_ptr<zoro::Resources> resources = std::make_shared<zoro::Resources>();

    // The order matters: the font and the two globals are in place before the console is built,
    // and console_enabled is set first because create_debug_console builds nothing without it.
    void SetUp() override {
        VisualFixture::SetUp();
        rig.renderer->font = prism_test::measure_font();
        zoro::Zoro::debug = debug;
        zoro::Zoro::resources = resources;
        debug->init();
        debug->console_enabled = true;
        debug->create_debug_console();
    }
    // The trace callbacks, the shut_down flag and the trace function are global and outlive the
    // Debug object, so they are put back by hand; otherwise they would carry over into the next
    // test.
    void TearDown() override {
        debug->destroy();
        zoro::Zoro::debug.reset();
        zoro::Zoro::resources.reset();
        Debug::trace_callbacks.clear();
        Debug::shut_down = false;
        zoro::set_trace_function(nullptr);
        VisualFixture::TearDown();
    }
    template <class V>
    std::shared_ptr<V> view(const std::string& name) {
        // Null when there is no view of that name or when it has another type.
        return std::dynamic_pointer_cast<V>(debug->get_view(name));
    }
    // Shows the console with the named view current.
    void show(const std::string& name) {
        // Shows the console first, then steps through the views until the name matches. The name
        // must belong to a built view, or the loop does not end.
        debug->show_console(true);
        while (debug->current_view->get_name() != name) debug->switch_view();
    }
};

}  // namespace

// Leaves console_enabled at its default, so the create and show calls must do nothing and the
// lookups must cope with missing parts.
TEST(DebugConsoleOff, StaysUnbuiltUnlessSwitchedOn) {
    Debug d(nullptr);
    d.init();
    d.create_debug_console();
    d.show_console(true);
    EXPECT_FALSE(d.console_built());
    EXPECT_FALSE(d.visible);
    EXPECT_EQ(d.get_view("Log"), nullptr);
    EXPECT_EQ(d.start("core.render"), 0);
    d.end("core.render");  // no profiler behind it: nothing to end
    d.destroy();
    // This test has no fixture to undo the global changes, so it does so itself.
    Debug::shut_down = false;
    zoro::set_trace_function(nullptr);
}

// get_field must hand out the same objects as the members, so the checks compare pointers and not
// contents.
TEST_F(ConsoleTest, TheBuiltPartsAreTheOnesReadByName) {
    ASSERT_TRUE(debug->debug_inspector && debug->overlay && debug->batcher && debug->view && debug->debug_font);
    EXPECT_EQ(debug->get_field("debug_inspector").as<Inspector>(), debug->debug_inspector);
    EXPECT_EQ(debug->get_field("debug_inspector").as_object()->class_name(), "zoro.debug.Inspector");
    EXPECT_EQ(debug->get_field("overlay").as<prism::geometry::QuadGeometry>(), debug->overlay);
    EXPECT_EQ(debug->get_field("batcher").as<prism::Batcher>(), debug->batcher);
    EXPECT_EQ(debug->get_field("view").as<prism::Camera>(), debug->view);
    EXPECT_EQ(debug->get_field("debug_font").as<prism::BitmapFont>(), debug->debug_font);
    EXPECT_EQ(debug->get_field("padding").as<prism::Vector>(), debug->padding);
    EXPECT_TRUE(debug->get_field("core").is_null());  // a console built without an engine core
}

TEST_F(ConsoleTest, WindowShowsAndHidesWithItsTitle) {
    const auto window = debug->debug_inspector;
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->_window && window->_title_text && window->_version_text);
    EXPECT_EQ(window->_title_text->get_text(), "debug console");
    EXPECT_EQ(window->_version_text->get_text(), zoro::Zoro::build);
    // The window fills the 960 by 640 screen less the padding, which is taken off on both sides.
    EXPECT_DOUBLE_EQ(window->get_size()->x, 960 - 2 * debug->padding->x);
    EXPECT_DOUBLE_EQ(window->get_size()->y, 640 - 2 * debug->padding->y);
    // Adds three booleans: 0 means that the whole frame is hidden, 3 that it is all shown, and
    // anything between a half-switched window.
    const auto parts_visible = [&] {
        return window->_window->get_visible() + window->_title_text->get_visible() +
               window->_version_text->get_visible();
    };
    EXPECT_EQ(parts_visible(), 0);
    const auto log = view<TraceDebugView>("Log");
    ASSERT_TRUE(log);

    debug->show_console(true);
    EXPECT_TRUE(debug->visible);
    EXPECT_EQ(parts_visible(), 3);
    EXPECT_TRUE(log->visible && log->lines->get_visible());
    debug->process();
    // The fixed title gives way to the current view's name once the console has processed a frame.
    EXPECT_EQ(window->_title_text->get_text(), "[ Log ] 0 / 0");

    // Switching hides the view that was current before the next one is shown, so two views do not
    // overlap.
    debug->switch_view();
    EXPECT_FALSE(log->visible);
    EXPECT_EQ(debug->current_view->get_name(), "Statistics");
    EXPECT_TRUE(debug->current_view->visible);

    debug->show_console(false);
    EXPECT_FALSE(debug->visible);
    EXPECT_EQ(parts_visible(), 0);
    EXPECT_FALSE(debug->current_view->visible);

    // A window of its own defaults: a fifth of the screen wide, three fifths high, centred.
    Inspector plain;
    // On the 960 by 640 screen, 960 / 5 = 192 and 640 * 3 / 5 = 384. Centring gives (960 - 192) /
    // 2 = 384 and (640 - 384) / 2 = 128.
    EXPECT_DOUBLE_EQ(plain.get_size()->x, 192);
    EXPECT_DOUBLE_EQ(plain.get_size()->y, 384);
    EXPECT_DOUBLE_EQ(plain.get_pos()->x, 384);
    EXPECT_DOUBLE_EQ(plain.get_pos()->y, 128);
}

TEST_F(ConsoleTest, LogViewShowsTheLatestTraceLines) {
    const auto log = view<TraceDebugView>("Log");
    // Traces are printed to standard output too, so it is captured to keep them out of the test's
    // own output.
    testing::internal::CaptureStdout();
    for (int i = 1; i <= 40; ++i) {
        const zoro::TracePos pos{"Main", i, "", "", {}};
        zoro::trace("line " + std::to_string(i), &pos);
    }
    EXPECT_EQ(log->logged.size(), 41u) << "the greeting and every trace line are kept";
    EXPECT_EQ(log->lines->get_text(), "") << "hidden: nothing is laid out";
    show("Log");
    std::string want;
    for (int i = 6; i <= 40; ++i) want += "Main:" + std::to_string(i) + " line " + std::to_string(i) + "\n";
    EXPECT_EQ(log->lines->get_text(), want);

    const zoro::TracePos pos{"Main", 7, "", "", {}};
    zoro::trace("abc", &pos);
    testing::internal::GetCapturedStdout();
    const std::string text = log->lines->get_text();
    // "Main:7 abc" and its newline are 11 characters, so the substring is exactly the last line.
    EXPECT_EQ(text.substr(text.size() - 11), "Main:7 abc\n") << "a shown log follows at once";
    // The search is pinned to position 0, where "Main:6 " stood before the new line pushed it out.
    EXPECT_EQ(text.rfind("Main:6 ", 0), std::string::npos) << "the oldest shown line dropped out";
}

TEST_F(ConsoleTest, StatisticsViewShowsTheRenderersFiguresLessTheConsolesOwn) {
    const auto stats = view<StatsDebugView>("Statistics");
    show("Statistics");
    auto& r = *rig.renderer->stats;
    // Sample figures for the whole renderer. The console's own batcher is given its share below,
    // so that every difference can be worked out.
    r.batchers = 3;
    r.geometry_count = 40;
    r.visible_count = 30;
    r.dynamic_batched_count = 6;
    r.static_batched_count = 2;
    r.draw_calls = 9;
    r.vert_count = 600;
    debug->batcher->draw_calls = 2;
    debug->batcher->visible_count = 5;
    debug->batcher->dynamic_batched_count = 1;
    debug->batcher->vert_count = 100;
    // Read from the batcher and not fixed, because it depends on how many parts the console is
    // built from.
    const int own_geometry = debug->batcher->geometry_count();
    ASSERT_GT(own_geometry, 0);

    const auto figures = [](int batchers, int geometry, int visible, int dynamic, int fixed, int calls, int verts) {
        return "Renderer Statistics\n\nbatcher count : " + std::to_string(batchers) +
               "\ntotal geometry : " + std::to_string(geometry) + "\nvisible geometry : " + std::to_string(visible) +
               "\ndynamic batch count : " + std::to_string(dynamic) +
               "\nstatic batch count : " + std::to_string(fixed) + "\ntotal draw calls : " + std::to_string(calls) +
               "\ntotal vert count : " + std::to_string(verts);
    };
    debug->process();
    // The console's share is taken off: one batcher of 3, then 30 - 5 = 25 visible, 6 - 1 = 5
    // dynamic, 9 - 2 = 7 draw calls and 600 - 100 = 500 vertices. Its static count is zero, so 2
    // stays.
    EXPECT_EQ(stats->render_stats_text->get_text(), figures(2, 40 - own_geometry, 25, 5, 2, 7, 500));

    // Key 2 brings the console's own share back in, so the renderer's raw figures appear.
    debug->keydown(key(kiln::system::input::Keycodes::key_2));
    debug->process();
    EXPECT_EQ(stats->render_stats_text->get_text(), figures(3, 40, 30, 6, 2, 9, 600));

    // The resource list follows the registry while shown.
    resources->add(zoro::resource::Resource::make<prism::Texture>(
        Dynamic::map({{"id", "tex/a.png"}, {"width", 4}, {"height", 2}})));
    // Read with no process() in between: adding a resource refreshes the list straight away.
    const std::string list = stats->resource_list_text->get_text();
    EXPECT_NE(list.find("tex/a.png \u2022 "), std::string::npos) << list;
    // A kind with no entries keeps its heading and shows a dash in place of a list.
    EXPECT_NE(list.find("\nShader (0)\n-\t\n"), std::string::npos) << list;
    EXPECT_NE(list.find("Audio list (0)\n\n-\t\n"), std::string::npos) << list;
}

TEST_F(ConsoleTest, SceneViewListsEveryRegisteredScenesEntities) {
    const auto scenes = view<SceneDebugView>("Scenes");
    // Made while the console exists, so it registers itself.
    auto menu = zoro::Scene::create("menu");
    // Builds a small tree in the menu scene: a root with one component and one child, the child
    // being inactive.
    auto root = make("root", Dynamic::map({{"scene", Dynamic(menu)}}));
    attach(root, "mover");
    auto leaf = make("leaf", Dynamic::map({{"parent", Dynamic(root)}}));
    leaf->set_active(false);
    show("Scenes");
    const std::string text = scenes->items_list->get_text();
    // The text holds several scenes, so it is cut at the menu's heading to check that line by
    // itself.
    const std::string menu_part = text.substr(text.find("menu ( "));
    EXPECT_EQ(menu_part.substr(0, menu_part.find('\n') + 1), "menu ( " + std::to_string(menu->get_length()) + " )\n");
    // The fixture's own scene is listed as well, although it has no entities.
    EXPECT_NE(text.find("test scene ( 0 )\n"), std::string::npos) << text;
    // The root has one child and one component, so both its counts are 1. The leaf has neither, is
    // indented further and is marked inactive.
    EXPECT_NE(text.find("     root > 1 \u2022 1 \n        \u2022 mover\n            >  leaf > 0 \u2022 0 / inactive\n"),
              std::string::npos)
        << text;

    // Key 2 shows the ids.
    debug->keydown(key(kiln::system::input::Keycodes::key_2));
    EXPECT_NE(scenes->items_list->get_text().find("\u2022 " + root->get("mover")->id + " mover\n"), std::string::npos);

    // A change of membership is seen on the next frame; a destroyed scene leaves the list.
    make("late", Dynamic::map({{"scene", Dynamic(menu)}}));
    debug->process();
    EXPECT_NE(scenes->items_list->get_text().find(" late > 0"), std::string::npos);
    EXPECT_FALSE(menu->_has_changed) << "the view consumes the change flag";
    // Unlike the added entity, a destroyed scene leaves the list without waiting for a frame.
    menu->destroy();
    EXPECT_EQ(scenes->items_list->get_text().find("menu"), std::string::npos);
    // The destroyed scene has already been taken out, so there is nothing left to remove.
    EXPECT_FALSE(scenes->remove_scene(menu.get()));
}

TEST_F(ConsoleTest, ProfilerViewTimesTheSectionsOfTheSwitchboard) {
    using profiler::ProfilerBar;
    // Brackets a section between two points in time, so its length is exactly the seconds passed
    // in and does not depend on the machine.
    const auto time_section = [&](const std::string& name, double from, double seconds) {
        pass(from);
        debug->start(name);
        pass(from + seconds);
        debug->end(name);
    };
    // Both sections exist before the view is first shown, so "core.render" leaves the console's drawing out.
    time_section("batch.debug_batcher", 0, 0.004);
    time_section("core.render", 0, 0.010);
    show("Profiler");
    // The section lists are static and keyed by section name, so they are reached without the view
    // object.
    const auto& render = ProfilerDebugView::lists.at("core.render");
    const ProfilerBar& bar = *render->bar;
    EXPECT_TRUE(bar.visible);
    EXPECT_DOUBLE_EQ(bar.max, 16.6);

    // The tenth end averages the nine samples before it: 10 ms and eight of 26 ms (30 less the offset's 4).
    double t = 1;
    // With the 10 ms section above, these eight make nine ends, one short of the tenth that
    // updates the bar.
    for (int i = 0; i < 8; ++i, t += 1) time_section("core.render", t, 0.030);
    EXPECT_FALSE(same_color(*bar.bar_geometry->color, 0xCC0000)) << "the bar changes only every tenth end";
    time_section("core.render", t, 0.030);
    // The average is (10 + 8 * 26) / 9, about 24.2 ms. That is over the 16.6 ms budget, so the bar
    // turns red.
    EXPECT_TRUE(same_color(*bar.bar_geometry->color, 0xCC0000));
    // The width is measured from the vertices, starting from limits that any real coordinate
    // replaces.
    double left = 1e9, right = -1e9;
    for (const auto& v : bar.bar_geometry->vertices) {
        left = std::min(left, v->pos->x);
        right = std::max(right, v->pos->x);
    }
    EXPECT_NEAR(right - left, bar.width - 2, 1e-9) << "over budget fills the bar";
    EXPECT_EQ(bar.graph_geometry->vertices.back()->pos->y, 0) << "and tops the graph";
    EXPECT_EQ(bar.text_item->get_text().rfind("core.render (16.6ms) | 2", 0), 0u) << bar.text_item->get_text();

    // 10 ms of rendering of which the console's own batcher took 4 ms.
    time_section("batch.debug_batcher", 20, 0.004);
    pass(21);
    debug->start("core.render");
    pass(21.010);
    debug->end("core.render");
    // History is kept in seconds and already has the offset taken off: 10 ms - 4 ms = 0.006.
    EXPECT_NEAR(render->history.back(), 0.006, 1e-9);

    // The same lone end is handled in two ways: debug->end() passes over it, while the profiler
    // view's static end() throws.
    debug->end("never started");  // the switchboard ignores a lone end
    try {
        ProfilerDebugView::end("never started");
        FAIL() << "ending a section that never started";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Profile end called for never started but no start called");
    }
}

TEST_F(ConsoleTest, BatcherViewDrawsTheDefaultBatchersTree) {
    const auto tree = view<BatcherDebugView>("Batcher Debug");
    ASSERT_TRUE(tree->batcher);
    EXPECT_EQ(tree->batcher->layer, 1000);
    std::vector<prism::geometry::GeometryPtr> drawn;
    // Depths 0, 1 and 2 give the tree three distinct keys, which settle into a root with a child
    // on either side.
    for (int i = 0; i < 3; ++i)
        drawn.push_back(
            prism_test::triangles(Dynamic::map({{"batcher", Dynamic(rig.renderer->batcher)}, {"depth", i}})));
    ASSERT_EQ(rig.renderer->batcher->geometry_count(), 3);

    show("Batcher Debug");
    ASSERT_TRUE(tree->_tree_geom);
    // Three nodes of four parts plus two connecting lines make 14 pieces.
    EXPECT_EQ(tree->_tree_geom->geometry->size(), 3u * 4 + 2) << "per node a box and three texts, and a line per child";
    int lines = 0, leaves = 0;
    const double top = 2 * debug->padding->y + 10;
    for (const auto& g : *tree->_tree_geom->geometry) {
        if (const auto line = std::dynamic_pointer_cast<prism::geometry::LineGeometry>(g)) {
            ++lines;
            EXPECT_TRUE(same_color(*line->color, 0x00CC00)) << "the tree is in order";
            // 480 is the middle of the 960 wide screen. The two lines leave the root just beside
            // it and end 75 to the left and right, so absolute distances cover both.
            EXPECT_NEAR(std::abs(line->p0->x - 480), 3.0 / 40, 1e-9);
            EXPECT_NEAR(std::abs(line->p1->x - 480), 75, 1e-9);
            EXPECT_DOUBLE_EQ(line->p1->y, top + 148);
        }
        if (const auto text = std::dynamic_pointer_cast<prism::geometry::TextGeometry>(g))
            leaves += text->text == "none / none";
    }
    EXPECT_EQ(lines, 2);
    // A node with no child on either side is labelled "none / none"; that holds for the two outer
    // nodes and not for the root.
    EXPECT_EQ(leaves, 2);

    // A change of the tree is drawn on the next frame.
    drawn.push_back(prism_test::triangles(Dynamic::map({{"batcher", Dynamic(rig.renderer->batcher)}, {"depth", 5}})));
    debug->process();
    // Four nodes of four parts plus three lines make 19.
    EXPECT_EQ(tree->_tree_geom->geometry->size(), 4u * 4 + 3);

    // The wheel zooms and a drag pans the view's own camera.
    const auto& camera = *tree->batcher->view;
    const double zoom = camera.get_zoom();
    tree->onmousewheel(Dynamic::map({{"y", -1}}));
    EXPECT_NEAR(camera.get_zoom(), zoom - 0.1, 1e-9);
    // A wheel value of zero zooms in by the same 0.1 that -1 zoomed out, so the step does not
    // scale with the value and zero counts as the other direction.
    tree->onmousewheel(Dynamic::map({{"y", 0}}));
    EXPECT_NEAR(camera.get_zoom(), zoom, 1e-9);
    const double camera_x = camera.get_pos()->x;
    tree->onmousedown(Dynamic::map({{"x", 100}, {"y", 100}}));
    tree->onmousemove(Dynamic::map({{"x", 150}, {"y", 100}}));
    tree->onmouseup(Dynamic::map());
    tree->onmousemove(Dynamic::map({{"x", 400}, {"y", 100}}));
    // Dragging from 100 to 150 moves the camera 50 the opposite way, so the diagram follows the
    // mouse. The later move to 400 comes after the button was released and must not count.
    EXPECT_DOUBLE_EQ(camera.get_pos()->x, camera_x - 50);

    debug->show_console(false);
    EXPECT_FALSE(tree->_tree_geom) << "hidden, the diagram is dropped";
    // Emptying the batcher changes its tree while the view is hidden, which would have led to a
    // redraw in a shown view.
    for (const auto& g : drawn) g->drop();
    debug->process();
    EXPECT_FALSE(tree->_tree_geom) << "and a hidden view draws nothing";
}
