// The desk screen over the built assets: entering for a new game and for a
// later week (the run state it sets, the weekly score, the end test), the
// scene it builds, the start-of-week sequence in its order and timing,
// sending to print, and leaving in the middle of the sequence.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "BuiltAssets.h"
#include "ScreenSupport.h"
#include "game/ArticleManager.h"
#include "game/JournalistManager.h"
#include "game/NewGame.h"
#include "game/Pack.h"
#include "game/WeekManager.h"
#include "game/components/Handbook.h"
#include "game/components/MouseEvents.h"
#include "game/components/ReturnToOriginDrop.h"
#include "game/components/desk/ArticleDeskFolder.h"
#include "game/components/desk/LetterDeskBundle.h"
#include "game/components/desk/YesNoPrompt.h"
#include "game/components/distribution/Sales.h"
#include "game/components/opinion/OpinionWindow.h"
#include "game/personality/Journalist.h"
#include "game/screenstates/DeskState.h"
#include "kiln/input/Keys.h"
#include "prism/Renderer.h"
#include "ui/FillBar.h"
#include "ui/SpriteButton.h"
#include "zoro/Events.h"
#include "zoro/Text.h"
#include "zoro/VisualSupport.h"
#include "zoro_support/Resources.h"

using namespace screentest;
using game::screenstates::DeskState;
using Hint = game::components::distribution::Sales::Hint;

namespace {

// Records the change of screen asked for, with the target and the bundle by name.
struct DeskLoading : Target {
    using Target::Target;
    void onenter(const Dynamic& data) override {
        using PM = game::ParcelManager;
        const auto b = data.get("bundle").as<game::Bundle>();
        const std::string bundle = b == PM::MENU_BUNDLE ? "MENU" : b == PM::END_BUNDLE ? "END" : "other";
        std::string entry = data.get_string("to_load", "") + " " + bundle;
        if (data.has("show_load")) entry += " show_load " + data.get("show_load").to_string();
        if (data.has("enter_with")) entry += " " + base::json::stringify(data.get("enter_with"));
        log.push_back(entry);
    }
};

// The built items the desk needs, without the sounds (a recording engine audio hears them).
const std::vector<std::pair<std::string, std::string>>& builtItems() {
    static const std::vector<std::pair<std::string, std::string>> items = [] {
        std::vector<std::pair<std::string, std::string>> out;
        const PackContainer& pack = builtassets::container();
        for (const auto& [path, view] : pack.items) {
            const std::string ext = game::Pack::extension_of(path);
            if (ext != "ogg" && ext != "wav") out.emplace_back(path, builtassets::item_text(pack, path));
        }
        return out;
    }();
    return items;
}

// Each step of the sequence starts on the frame after the one before it ended.
constexpr double kLag = 0.15;

struct DeskStateTest : ScreenFixture {
    std::shared_ptr<DeskState> desk;

    void SetUp() override {
        ScreenFixture::SetUp();
        const auto& items = builtItems();
        testing::internal::CaptureStdout();  // the unpacker's log line
        shell.add_kept_container("assets/data.parcel", items);
        game::Pack::create("assets/data.parcel");
        testing::internal::GetCapturedStdout();
        importers::TableText::setFinder([](const std::string& id) { return builtassets::item(id); });
        Sounds::Reset();
        WeekManager::MAX_NUM_WEEKS = 10;
        WeekManager::Reset();
        machine->add(std::make_shared<DeskLoading>(log, "LoadingState"));
        desk = add<DeskState>();
        desk->init();
    }
    void TearDown() override {
        ScreenFixture::TearDown();
        WeekManager::MAX_NUM_WEEKS = 10;
        WeekManager::Reset();
    }

    void enter(bool newGame) {
        machine->set("DeskState", Dynamic::map({{"data", Dynamic::null()}, {"new_game", newGame}}));
        frame(0);
    }
    // What the loading screen does between two screens.
    void leaveScene() { scene->empty(); }

    // A week has been played: its record stored, the calendar a week on.
    static void weekPlayed(int rebelDelta, int loyalistDelta, double sensationDelta = 0) {
        const auto week = Profile::GetWeeklyData();
        week->rebelDelta = rebelDelta;
        week->loyalistDelta = loyalistDelta;
        week->sensationDelta = sensationDelta;
        WeekManager::endWeek();
    }
    // A new game's visit, left at once, then the week played.
    void playFirstWeek(int rebelDelta = 0, int loyalistDelta = 0) {
        enter(true);
        machine->set("LoadingState");
        leaveScene();
        weekPlayed(rebelDelta, loyalistDelta);
        take();
    }

    // Steps frames until `done` holds (at most `limit` seconds); the time it took.
    template <class Done>
    double runUntil(Done done, double limit = 20) {
        double t = 0;
        while (!done() && t < limit) {
            frame();
            t += 1.0 / 60;
        }
        return t;
    }
    // A later week's sales sheet: waits for the steps it pushes once its
    // districts have run, clicks through them all, and runs on until the
    // sheet hangs below the 960 x 540 window again, where it hands on to the
    // opinion sheet. Returns the number of clicks it took.
    int clickThroughSales() {
        runUntil([&] { return desk->m_weekStartActionList->get_size() > 0; });
        int clicks = 0;
        while (desk->m_weekStartActionList->get_size() > 0 && clicks < 20) {
            click(*desk);
            ++clicks;
        }
        const auto sales = desk->m_lastWeekSales;
        if (!sales) {
            ADD_FAILURE() << "no sales sheet";
            return clicks;
        }
        const auto bg = sales->sheet();
        runUntil([&] { return bg->get_pos()->y == 540 + 266 * 2; });
        return clicks;
    }
    std::shared_ptr<zoro::Text> text(const std::string& name) const {
        return std::dynamic_pointer_cast<zoro::Text>(scene->get(name));
    }
    bool takesInput(const std::string& name) const {
        const auto e = scene->get(name);
        const auto events =
            e ? std::dynamic_pointer_cast<game::components::MouseEvents>(e->get("MouseEvents")) : nullptr;
        return events && events->get_allowInput();
    }
    double x(const std::string& name) const { return scene->get(name)->get_pos()->x; }
    int played(const std::string& sound) const {
        int n = 0;
        for (const auto& s : player->played) n += s == sound;
        return n;
    }
    static std::string soundOf(const std::string& event) {
        // The sound the table plays for the event, as the engine audio hears it.
        auto recorder = std::make_shared<RecordingAudio>();
        zoro::Zoro::audio = recorder;
        Sounds::Play(event);
        return recorder->played.back();
    }
    std::shared_ptr<game::components::opinion::OpinionWindow> opinionWindow() const {
        return std::dynamic_pointer_cast<game::components::opinion::OpinionWindow>(
            scene->get("opinion_window")->get("OpinionWindow"));
    }
};

TEST_F(DeskStateTest, ANewGameSetsUpTheRunAndBuildsTheDeskUnderItsCover) {
    GlobalVars::LOYALIST_SUSPICION = 37;
    const double opinions[] = {0.3, 0.4, 0.5, 0.6};  // their sum is just below 1.8
    for (int d = 0; d < 4; ++d) Profile::SetDistrictOpinion(d, opinions[d]);
    Profile::Instance()->profileData.currency = 5;
    enter(true);

    const ProfileData& p = Profile::Instance()->profileData;
    EXPECT_EQ(p.currency, 100000);
    EXPECT_EQ(p.rebelScore, 89);
    EXPECT_EQ(p.loyalistScore, 37);
    EXPECT_EQ(p.sensationScore, 1.0);
    EXPECT_EQ(WeekManager::MAX_NUM_WEEKS, 6);
    EXPECT_EQ(WeekManager::getWeeksLeft(), 6);
    EXPECT_EQ(ArticleManager::getActiveArticleArray().size(), 4u) << "four articles in week 0";
    EXPECT_FALSE(desk->m_options.allowPlay);
    EXPECT_TRUE(desk->m_previousStateOptions.new_game);
    EXPECT_EQ(Jukebox::Instance()->currentPlaylist(), "desk");

    // Placement at 960 x 540 (ratio 2), depths and the start-of-week texts.
    struct Placed {
        const char* name;
        double x, y, depth;
    };
    for (const Placed& e :
         {Placed{"desk", 480, 270, -10}, Placed{"deskmat", 480, 540, -1}, Placed{"lamp", 0, 0, 2},
          Placed{"letter_tray", 240, 0, 1}, Placed{"handbook", 633, 0, 3}, Placed{"no_articles_in_paper", 480, 270, 80},
          Placed{"refuse_prompt", 480, 270, 30}, Placed{"logo", 480, 270, 501}, Placed{"fade_sprite", 0, 0, 500}}) {
        const auto s = sprite(e.name);
        ASSERT_TRUE(s) << e.name;
        EXPECT_EQ(s->get_pos()->x, e.x) << e.name;
        EXPECT_EQ(s->get_pos()->y, e.y) << e.name;
        EXPECT_EQ(s->get_depth(), e.depth) << e.name;
        if (std::string(e.name) != "fade_sprite") {
            EXPECT_EQ(s->get_scale()->x, 2) << e.name;
        }
    }
    EXPECT_EQ(alpha(sprite("fade_sprite")), 1);
    EXPECT_EQ(sprite("fade_sprite")->get_size()->x, 1920);
    EXPECT_EQ(alpha(sprite("logo")), 0);
    const auto send = sprite("send_to_print");
    EXPECT_EQ(send->get_pos()->x, 960 + send->get_size()->x * 2) << "parked beyond the right edge";
    EXPECT_EQ(send->get_pos()->y, 102);
    const auto gauge = sprite("opinion_small");
    EXPECT_EQ(gauge->get_pos()->x, 960 + gauge->get_size()->x * 2);
    EXPECT_EQ(gauge->get_pos()->y, 10);
    for (const char* view : {"article", "handbook_picked_up"}) {
        const auto v = sprite(view);
        EXPECT_FALSE(v->get_active()) << view;
        EXPECT_FALSE(v->get_visible()) << view;
        EXPECT_EQ(v->get_pos()->y, 540 + v->get_size()->y) << view;
    }
    EXPECT_FALSE(sprite("no_articles_in_paper")->get_visible());

    struct Line {
        const char* name;
        const char* shown;
        double y;
    };
    for (const Line& l : {Line{"week_text", "WEEK0", 270}, Line{"weeks_left_text", "- 6 WEEKS LEFT -", 320},
                          Line{"bill_text", DeskState::BILL_TEXT, 334}}) {
        const auto t = text(l.name);
        ASSERT_TRUE(t) << l.name;
        EXPECT_EQ(t->get_text(), l.shown);
        EXPECT_EQ(t->get_pos()->x, 480);
        EXPECT_EQ(t->get_pos()->y, l.y) << l.name;
        EXPECT_EQ(t->get_depth(), 501);
        EXPECT_EQ(t->get_color()->a, 0);
        EXPECT_FALSE(t->get_visible()) << "clear, it is not drawn";
    }
    for (const char* object : {"desk", "deskmat", "letter_tray", "handbook", "send_to_print"})
        EXPECT_FALSE(takesInput(object)) << object << " sleeps while the sequence runs";
}

TEST(DeskRelayout, AWindowCoordinateKeepsItsShareInsideAndItsDistanceBeyondAnEdge) {
    struct Case {
        double v, from, to, r0, r1, expected;
    };
    for (const Case& c :
         {Case{0, 960, 1280, 2, 2, 0}, Case{480, 960, 1280, 2, 2, 640}, Case{960, 960, 1280, 2, 2, 1280},
          Case{1000, 960, 1280, 2, 2, 1320}, Case{-30, 960, 1280, 2, 2, -30}, Case{720, 960, 1440, 2, 3, 1080},
          Case{1000, 960, 1440, 2, 3, 1500}, Case{-30, 960, 1440, 2, 3, -45}, Case{1320, 1280, 960, 2, 2, 1000}})
        EXPECT_DOUBLE_EQ(DeskState::relaidCoordinate(c.v, c.from, c.to, c.r0, c.r1), c.expected)
            << c.v << " of " << c.from << " to " << c.to << ", scale " << c.r0 << " to " << c.r1;
}

TEST_F(DeskStateTest, ANewWindowSizeLaysTheDeskOutAsABuildAtThatSizeWould) {
    const char* const objects[] = {"desk",          "deskmat",       "lamp",          "ash_tray", "letter_tray",
                                   "handbook",      "send_to_print", "opinion_small", "article",  "handbook_picked_up",
                                   "refuse_prompt", "fade_sprite"};
    struct Size {
        int w, h;
    };
    for (const Size& size : {Size{1280, 800}, Size{1440, 810}, Size{960, 640}}) {
        const std::string at = std::to_string(size.w) + "x" + std::to_string(size.h);
        // Built at that size...
        resize(size.w, size.h);
        enter(true);
        std::map<std::string, std::array<double, 4>> built;
        for (const char* name : objects) {
            const auto s = sprite(name);
            ASSERT_TRUE(s) << name;
            built[name] = {s->get_pos()->x, s->get_pos()->y, s->get_scale()->x, s->get_size()->x * s->get_scale()->x};
        }
        machine->set("LoadingState");
        leaveScene();
        // ...and built at 960 x 540, then sized.
        resize(960, 540);
        enter(true);
        resize(size.w, size.h);
        desk->onWindowSized(sized(size.w, size.h));
        for (const char* name : objects) {
            const auto s = sprite(name);
            const auto& b = built[name];
            EXPECT_NEAR(s->get_pos()->x, b[0], 1) << name << " at " << at;
            EXPECT_NEAR(s->get_pos()->y, b[1], 1) << name << " at " << at;
            EXPECT_EQ(s->get_scale()->x, b[2]) << name << " at " << at;
            EXPECT_EQ(s->get_size()->x * s->get_scale()->x, b[3]) << name << " at " << at;
        }
        machine->set("LoadingState");
        leaveScene();
    }
}

// A sprite's rectangle in window pixels, a mirrored one's too.
struct WindowBox {
    double left, top, right, bottom;
};
WindowBox windowBox(zoro::Sprite& s, double x = 0, double y = 0, double w = -1, double h = -1) {
    const auto& m = s.get_transform()->get_world()->get_matrix()->elements;
    if (w < 0) w = s.get_size()->x, h = s.get_size()->y;
    const double x0 = m[12] + m[0] * x, x1 = m[12] + m[0] * (x + w);
    const double y0 = m[13] + m[5] * y, y1 = m[13] + m[5] * (y + h);
    return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}
bool overlap(const WindowBox& a, const WindowBox& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The gauge's words are read beside the open handbook: at 960x540 the page
// covered its "REB" and "SUS".
TEST_F(DeskStateTest, TheHandbookAndItsHintCoverNeitherTheGaugesWordsNorAnyWordOfThePages) {
    const Dynamic atlas =
        base::json::parse(builtassets::item_text(builtassets::container(), "assets/textures/packs/desk.json"));
    struct Size {
        int w, h;
    };
    for (const Size& size : {Size{960, 540}, Size{1440, 810}, Size{1280, 800}, Size{1024, 768}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        resize(size.w, size.h);
        enter(true);
        const auto page = sprite("handbook_picked_up");
        const auto book = std::dynamic_pointer_cast<game::components::Handbook>(page->get("Handbook"));
        ASSERT_TRUE(book);
        runUntil([&] { return book->hint()->get_visible(); });
        run(0.6);  // the gauge has slid in
        ASSERT_TRUE(book->hint()->get_visible());
        const WindowBox gauge = windowBox(*sprite("opinion_small"));
        const WindowBox open = windowBox(*page);
        const Dynamic frames = atlas.get("frames");
        int gaugeWords = 0;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const Dynamic f = frames.at(i);
            if (f.get_string("filename", "") != "opinion_corner.png") continue;
            const Dynamic words = f.get("words");
            for (std::size_t k = 0; k < words.size(); ++k, ++gaugeWords) {
                const Dynamic w = words.at(k);
                const WindowBox word = windowBox(*sprite("opinion_small"), w.get_float("x", 0), w.get_float("y", 0),
                                                 w.get_float("w", 0), w.get_float("h", 0));
                EXPECT_FALSE(overlap(open, word)) << "the open page over the gauge's " << w.get_string("text", "");
            }
        }
        EXPECT_GE(gaugeWords, 2) << "REB and SUS at least";
        for (const auto& shown : {book->hint(), book->pointer()}) {
            const WindowBox b = windowBox(*shown);
            EXPECT_GE(b.top, 0) << "inside the window";
            EXPECT_FALSE(overlap(b, gauge))
                << "over the gauge: " << b.left << ".." << b.right << " against " << gauge.left << ".." << gauge.right;
        }
        // The words of every page, the headlines among them.
        const WindowBox hint = windowBox(*book->hint());
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const Dynamic f = frames.at(i);
            if (f.get_string("filename", "").rfind("handbook/page_", 0) != 0) continue;
            const Dynamic words = f.get("words");
            for (std::size_t k = 0; k < words.size(); ++k) {
                const Dynamic w = words.at(k);
                const WindowBox word = windowBox(*page, w.get_float("x", 0), w.get_float("y", 0), w.get_float("w", 0),
                                                 w.get_float("h", 0));
                EXPECT_FALSE(overlap(hint, word)) << f.get_string("filename", "") << ": " << w.get_string("text", "");
            }
        }
        machine->set("LoadingState");
        leaveScene();
    }
}

// Both questions set their yes button one unit below their no button: with
// frames of one height, the yes box and its word stood a unit lower than the
// no (three pixels at 1440x810). They must share their rows.
TEST_F(DeskStateTest, TheYesAndNoButtonsOfEachQuestionStandOnTheSameRows) {
    const Dynamic frames =
        base::json::parse(builtassets::item_text(builtassets::container(), "assets/textures/packs/desk.json"))
            .get("frames");
    const auto wordTop = [&](const std::string& frame) {
        for (std::size_t i = 0; i < frames.size(); ++i)
            if (frames.at(i).get_string("filename", "") == frame + ".png")
                return frames.at(i).get("words").at(0).get_float("y", -1);
        ADD_FAILURE() << "no words in " << frame;
        return -1.0;
    };
    const double noWord = wordTop("not_every_employee_prompt/no");
    const double yesWord = wordTop("not_every_employee_prompt/yes");
    struct Size {
        int w, h;
    };
    for (const Size& size : {Size{960, 540}, Size{1440, 810}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        resize(size.w, size.h);
        enter(true);
        const auto layout = zoro::Entity::create<game::components::desk::LayoutNotFullPrompt>();
        const auto desk =
            std::dynamic_pointer_cast<game::components::desk::YesNoPrompt>(scene->get("not_every_employee_prompt"));
        ASSERT_TRUE(desk);
        for (const auto& prompt : {desk, std::static_pointer_cast<game::components::desk::YesNoPrompt>(layout)}) {
            SCOPED_TRACE(prompt->get_name());
            auto& no = *prompt->noButton();
            auto& yes = *prompt->yesButton();
            EXPECT_EQ(windowBox(no).top, windowBox(yes).top) << "the boxes' top borders";
            EXPECT_EQ(windowBox(no, 0, noWord, 1, 1).top, windowBox(yes, 0, yesWord, 1, 1).top) << "the words";
        }
        layout->destroy();
        machine->set("LoadingState");
        leaveScene();
    }
}

TEST_F(DeskStateTest, TheFirstWeekRunsLogoThenTitleThenHandsTheDeskOverWithTheHandbookOpen) {
    enter(true);
    const auto logo = sprite("logo");
    run(0.9);
    EXPECT_NEAR(alpha(logo), 1, 1e-2) << "the logo is in after 3 units of 0.3 s";
    GlobalVars::TWEEN_SCALE = 0.5;  // read when each step starts: the logo keeps its own unit
    EXPECT_NEAR(runUntil([&] { return !sprite("logo"); }), 2.7, kLag) << "the logo is gone after 3.6 s";
    const auto title = text("week_text");
    EXPECT_NEAR(runUntil([&] { return title->get_color()->a == 1; }), 0.75, kLag) << "the title is in after 1.5 TS";
    EXPECT_TRUE(title->get_visible());
    EXPECT_EQ(alpha(sprite("fade_sprite")), 1);
    EXPECT_TRUE(sprite("fade_sprite")->get_visible());
    EXPECT_FALSE(sprite("handbook_picked_up")->get_visible());
    EXPECT_FALSE(desk->m_options.allowPlay);
    EXPECT_NEAR(runUntil([&] { return desk->m_options.allowPlay; }), 3.5, kLag)
        << "handed over 8.5 TS after the title began";
    EXPECT_EQ(alpha(sprite("fade_sprite")), 0) << "the cover is gone";
    // Clear, the cover and the week's lines are no longer drawn.
    for (const char* clear : {"week_text", "weeks_left_text", "bill_text"})
        EXPECT_FALSE(text(clear)->get_visible()) << clear;
    EXPECT_FALSE(sprite("fade_sprite")->get_visible());
    EXPECT_TRUE(desk->m_options.allowPlay);
    EXPECT_TRUE(sprite("handbook_picked_up")->get_visible()) << "the handbook opens on the mat";
    EXPECT_TRUE(sprite("handbook_picked_up")->get_active());
    EXPECT_FALSE(sprite("handbook")->get_visible());
    run(0.55);
    EXPECT_EQ(x("send_to_print"), 960 + 60) << "the button slides in to its rest";
    EXPECT_EQ(x("opinion_small"), 960 + 60);
    EXPECT_FALSE(desk->hasPendingSteps());
    EXPECT_TRUE(take().empty()) << "no end test in the first visit";
    EXPECT_FALSE(scene->get("opinion_window")) << "no results sheet on a new game";
}

TEST_F(DeskStateTest, TheWeeklyScoreClampsAtZeroAndRecoversTheSensationBeforeItsLoss) {
    struct Case {
        int rebel, rebelDelta, loyalist, loyalistDelta;
        double sensation, loss;
        int rebelAfter, loyalistAfter;
        double sensationAfter;
    };
    const Case cases[] = {
        {10, -25, 180, 30, 0.95, 0.3, 0, 210, 0.7},
        {50, 5, 3, -7, 0.4, 0, 55, 0, 0.6},
        {0, 0, 0, 0, 1.0, 1.5, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ProfileData& p = Profile::Instance()->profileData;
        p.rebelScore = c.rebel;
        p.loyalistScore = c.loyalist;
        p.sensationScore = c.sensation;
        const auto week = Profile::GetWeeklyData();
        week->rebelDelta = c.rebelDelta;
        week->loyalistDelta = c.loyalistDelta;
        week->sensationDelta = c.loss;
        desk->calculateScore(Dynamic::null());
        EXPECT_EQ(p.rebelScore, c.rebelAfter) << c.rebel;
        EXPECT_EQ(p.loyalistScore, c.loyalistAfter) << c.loyalist;
        EXPECT_NEAR(p.sensationScore, c.sensationAfter, 1e-12) << c.sensation;
        EXPECT_EQ(desk->m_scoresBefore.rebel, c.rebel) << "remembered before the clamp";
        EXPECT_EQ(desk->m_scoresBefore.loyalist, c.loyalist);
    }
}

TEST_F(DeskStateTest, TheEndTestNeedsMoneyAndThenTheWeeksOverOrTheLoyalistLimit) {
    struct Case {
        int currency, week, loyalist;
        bool over;
    };
    const Case cases[] = {
        {100000, 2, 198, false}, {100000, 2, 199, true}, {100000, 6, 0, true},
        {100000, 7, 0, true},    {0, 6, 250, false},     {-1, 2, 199, false},
    };
    WeekManager::MAX_NUM_WEEKS = 6;
    for (const Case& c : cases) {
        WeekManager::Reset();
        for (int w = 0; w < c.week; ++w) WeekManager::endWeek();
        ProfileData& p = Profile::Instance()->profileData;
        p.currency = c.currency;
        p.loyalistScore = c.loyalist;
        EXPECT_EQ(desk->checkWinConditions(), c.over) << c.currency << " " << c.week << " " << c.loyalist;
    }
}

TEST_F(DeskStateTest, ALaterWeekShowsTheResultsWaitsForAClickAndThenHandsTheDeskOver) {
    playFirstWeek(12, -4);
    const ProfileData& p = Profile::Instance()->profileData;
    const int rebelBefore = p.rebelScore, loyalistBefore = p.loyalistScore;
    JournalistManager::Get(0)->giveArticle(0);
    enter(false);

    EXPECT_EQ(p.rebelScore, rebelBefore + 12);
    EXPECT_EQ(JournalistManager::Get(0)->get_articleIndex(), -1) << "nobody holds an article in a new week";
    EXPECT_EQ(ArticleManager::getActiveArticleArray().size(), 7u);
    EXPECT_TRUE(desk->m_options.allowPlay);
    EXPECT_EQ(text("week_text")->get_text(), "WEEK1");
    EXPECT_EQ(text("weeks_left_text")->get_text(), "- 5 WEEKS LEFT -");
    EXPECT_FALSE(sprite("logo"));
    ASSERT_TRUE(opinionWindow());
    const auto sheet = sprite("opinion");

    const std::string enterSound = soundOf(Sounds::SALES_ENTER), leaveSound = soundOf(Sounds::SALES_LEAVE);
    zoro::Zoro::audio = player;
    EXPECT_NEAR(runUntil([&] { return played(enterSound) == 1; }), 8.5, kLag) << "the title first, then the sales";
    // Week 1's sales sheet: in over TS, four districts of 1.5 TS, then its
    // seven notes and its close wait on the stack, one a click.
    EXPECT_NEAR(runUntil([&] { return desk->m_weekStartActionList->get_size() > 0; }), 7, 0.25);
    EXPECT_EQ(desk->m_weekStartActionList->get_size(), 8);
    run(3);
    EXPECT_EQ(desk->m_weekStartActionList->get_size(), 8) << "the sales sheet waits for its clicks";
    EXPECT_FALSE(takesInput("desk"));
    EXPECT_EQ(sheet->get_pos()->x, 960) << "the opinion sheet waits out on the right";
    for (int i = 0; i < 8; ++i) click(*desk);
    EXPECT_EQ(desk->m_weekStartActionList->get_size(), 0);
    EXPECT_EQ(played(leaveSound), 1) << "the sales sheet leaves";
    EXPECT_EQ(played(enterSound), 1);
    EXPECT_NEAR(runUntil([&] { return played(enterSound) == 2; }), 1, kLag) << "out over TS, then the opinion sheet";
    EXPECT_EQ(sheet->get_pos()->x, 960);
    const auto& rebel = opinionWindow()->rebel();
    EXPECT_DOUBLE_EQ(rebel.bars.main->get_fillPercentage(), rebelBefore * 0.005) << "the bars start before the week";
    EXPECT_DOUBLE_EQ(opinionWindow()->loyalist().bars.main->get_fillPercentage(), loyalistBefore * 0.005);
    // The sheet slides in showing the week's change, not the bars as built.
    EXPECT_EQ(rebel.text->get_text(), "+12");
    EXPECT_EQ(opinionWindow()->loyalist().text->get_text(), "-4");
    EXPECT_FALSE(visualtest::in_batcher(*rebel.bars.loss->barStart()->get_geometry(), zoro::Zoro::renderer->batcher))
        << "no red loss bar over a gain";
    const double centred = std::trunc(480 - 0.5 * sheet->get_size()->x * 2);
    EXPECT_NEAR(runUntil([&] { return sheet->get_pos()->x == centred; }), 1, kLag) << "in over TS";
    EXPECT_EQ(desk->m_weekStartActionList->get_size(), 0) << "the bars are still moving";
    EXPECT_NEAR(runUntil([&] { return desk->m_weekStartActionList->get_size() == 1; }), 0.5, kLag)
        << "then the sheet waits for one click";
    EXPECT_EQ(rebel.text->get_text(), "+12");
    run(3);
    EXPECT_FALSE(takesInput("desk")) << "nothing goes on without the click";

    desk->onmouseup(button(3));
    EXPECT_EQ(desk->m_weekStartActionList->get_size(), 1) << "only the left button counts";
    click(*desk);
    EXPECT_EQ(desk->m_weekStartActionList->get_size(), 0);
    EXPECT_EQ(played(leaveSound), 2);
    run(1.05);
    EXPECT_EQ(sheet->get_pos()->x, 960) << "out on the right";
    EXPECT_TRUE(takesInput("desk")) << "the game goes on: the desk wakes";
    run(1.05);
    EXPECT_EQ(x("send_to_print"), 1020);
    EXPECT_TRUE(take().empty());
    EXPECT_FALSE(desk->hasPendingSteps());
}

TEST_F(DeskStateTest, AfterTheLastWeekOrAtTheLoyalistLimitTheClickFadesToTheEnding) {
    struct Case {
        int weeksPlayed, loyalistDelta;
    };
    for (const Case& c : {Case{6, 0}, Case{2, 500}}) {
        playFirstWeek();
        for (int w = 1; w < c.weeksPlayed; ++w) weekPlayed(0, 0);
        Profile::GetWeeklyData()->loyalistDelta = c.loyalistDelta;
        enter(false);
        EXPECT_EQ(clickThroughSales(), 1) << "no notes outside week 1";
        runUntil([&] { return desk->m_weekStartActionList->get_size() == 1; });
        ASSERT_EQ(desk->m_weekStartActionList->get_size(), 1) << c.weeksPlayed;
        click(*desk);
        // The sheet leaves over TS, then the cover comes back over 2 TS: look
        // a little before and a little after, as the tween clock's sum of
        // frames lands on either side of the exact end.
        run(1.05);
        // Once the game has ended a click on the desk leads nowhere: the
        // ending is reached through the fade, and from there the menu.
        click(*desk);
        run(1.85);
        click(*desk);
        EXPECT_TRUE(take().empty()) << "the cover is still coming back";
        EXPECT_GT(alpha(sprite("fade_sprite")), 0.9);
        EXPECT_TRUE(sprite("fade_sprite")->get_visible()) << "drawn again as it comes back";
        run(0.2);
        EXPECT_EQ(take(), Log{R"(EndState END show_load false {"data":null,"new_game":false})"}) << c.weeksPlayed;
        EXPECT_FALSE(takesInput("desk")) << "the desk stays asleep";
        machine->set("LoadingState");
        leaveScene();
    }
}

TEST_F(DeskStateTest, AnUnmovedWeekStillWaitsForItsClick) {
    playFirstWeek(0, 0);
    enter(false);
    clickThroughSales();
    run(1.3);
    EXPECT_EQ(desk->m_weekStartActionList->get_size(), 1) << "nothing to animate, the click is awaited at once";
}

TEST_F(DeskStateTest, F12InTheMiddleLeavesForTheMenuAndTheNextVisitRunsNoStaleStep) {
    struct Case {
        bool newGame;
        bool pastSales;     // the sales sheet clicked through first
        double leaveAfter;  // seconds into the visit, or after the sales sheet
    };
    // In the logo, in the title, while the sales sheet waits for its clicks,
    // and while the opinion sheet waits for its click.
    for (const Case& c :
         {Case{true, false, 2.0}, Case{true, false, 9.0}, Case{false, false, 17.0}, Case{false, true, 2.0}}) {
        if (!c.newGame) playFirstWeek(3, 3);
        enter(c.newGame);
        if (c.pastSales) clickThroughSales();
        run(c.leaveAfter);
        desk->onkeyup(key(kiln::system::input::Keycodes::key_a));
        EXPECT_TRUE(take().empty()) << "other keys do nothing";
        desk->onkeyup(key(kiln::system::input::Keycodes::f12));
        EXPECT_EQ(take(), Log{"MenuState MENU"}) << c.leaveAfter;
        EXPECT_FALSE(desk->hasPendingSteps()) << c.leaveAfter;
        // Week 1's sheet bobs its pointers while it stands: they stop with the desk.
        const auto sales = desk->m_lastWeekSales;
        const auto pointer = sales && sales->note(Hint::sales) ? sales->pointer(Hint::sales) : nullptr;
        EXPECT_EQ(pointer != nullptr, !c.newGame) << c.leaveAfter;
        const double pointerX = pointer ? pointer->get_pos()->x : 0;
        leaveScene();
        run(15);
        if (pointer) {
            EXPECT_EQ(pointer->get_pos()->x, pointerX) << "nothing of the sales sheet runs on";
        }
        click(*desk);
        EXPECT_TRUE(take().empty());

        // The next visit runs on its own clock: nothing of the first one shows.
        enter(c.newGame);
        const auto fade = sprite("fade_sprite");
        run(c.newGame ? 12.0 : 8.4);
        EXPECT_GT(alpha(fade), 0) << c.leaveAfter;
        EXPECT_FALSE(sprite("handbook_picked_up")->get_visible()) << c.leaveAfter;
        EXPECT_EQ(desk->m_weekStartActionList->get_size(), 0) << c.leaveAfter;
        click(*desk);
        run(c.newGame ? 0.4 : 1.9);
        if (c.newGame) {
            EXPECT_TRUE(sprite("handbook_picked_up")->get_visible()) << "handed over once, on time";
        } else {
            EXPECT_EQ(clickThroughSales(), 8) << "this visit's sales steps only";
            run(1.6);
            EXPECT_EQ(desk->m_weekStartActionList->get_size(), 1) << "one click step, this visit's";
        }
        machine->set("LoadingState");
        leaveScene();
        take();
    }
}

TEST_F(DeskStateTest, AMissingFontOrPolygonOfTheSceneIsAnErrorThatNamesIt) {
    for (const std::string id : {"assets/fonts/vs26weeksleft.fnt", "assets/polygons/mailbox.txt"}) {
        ASSERT_TRUE(zoro::Zoro::resources->remove(zoro::Zoro::resources->get(id))) << id;
        try {
            enter(true);
            ADD_FAILURE() << "entered without " << id;
        } catch (const std::runtime_error& e) {
            const std::string name = id.substr(id.rfind('/') + 1, id.rfind('.') - id.rfind('/') - 1);
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
        machine->set("LoadingState");
        leaveScene();
    }
}

struct SendToPrint : DeskStateTest {
    std::shared_ptr<game::components::desk::NotEveryEmployeePrompt> prompt;
    void SetUp() override {
        DeskStateTest::SetUp();
        enter(true);
        run(12.1 + 1);
        prompt = std::dynamic_pointer_cast<game::components::desk::NotEveryEmployeePrompt>(
            scene->get("not_every_employee_prompt"));
        ASSERT_TRUE(prompt);
        player->played.clear();
    }
};

TEST_F(SendToPrint, HoveringSlidesTheButtonAndASendWithJournalistsLeftAsksFirst) {
    const auto button = std::dynamic_pointer_cast<ui::SpriteButton>(sprite("send_to_print"));
    const std::string hover = soundOf(Sounds::HOVER_SEND_TO_PRINT), press = soundOf(Sounds::PRESS_SEND_TO_PRINT);
    zoro::Zoro::audio = player;
    GlobalVars::TWEEN_SCALE = 3;  // the hover keeps its 0.2 s
    button->events->fire("mouse.on_enter");
    EXPECT_EQ(played(hover), 1);
    run(0.21);
    EXPECT_EQ(button->get_pos()->x, 1020 - 40);
    button->events->fire("mouse.on_exit");
    run(0.21);
    EXPECT_EQ(button->get_pos()->x, 1020);

    // Nobody holds an article: the prompt asks, silently.
    desk->onSendToPrint();
    EXPECT_TRUE(prompt->get_visible());
    EXPECT_EQ(played(press), 0);
    prompt->onNo();
    EXPECT_EQ(played(press), 1);
    EXPECT_FALSE(desk->m_sendPressed);

    // Yes with nobody holding an article closes the prompt, the desk stays,
    // and a notice says why the paper cannot go.
    const auto why = sprite("no_story_prompt");
    ASSERT_TRUE(why);
    EXPECT_FALSE(why->get_visible());
    desk->onSendToPrint();
    prompt->hide();
    prompt->onYes();
    EXPECT_FALSE(desk->m_sendPressed);
    EXPECT_FALSE(desk->m_distributionOverlay);
    EXPECT_TRUE(sprite("desk")) << "the desk scene stands";
    EXPECT_TRUE(why->get_visible());

    // With nobody there to ask, the button says the same at once.
    why->set_visible(false);
    for (int j = 0; j < 4; ++j) JournalistManager::Get(j)->set_weekAbsence(1);
    desk->onSendToPrint();
    EXPECT_FALSE(prompt->get_visible());
    EXPECT_TRUE(why->get_visible());
    EXPECT_FALSE(desk->m_sendPressed);
}

TEST_F(SendToPrint, WithEveryoneServedThePaperGoesToPrintOnceAVisit) {
    for (int j = 0; j < 4; ++j) JournalistManager::Get(j)->giveArticle(j);
    const auto folder = std::dynamic_pointer_cast<game::components::desk::ArticleDeskFolder>(
        scene->get("article_folder")->get("ArticleDeskFolder"));
    const auto card = folder->articles().front();
    EXPECT_TRUE(scene->get(card->get_name()));
    try {
        desk->onSendToPrint();
    } catch (const std::runtime_error&) {
        // The overlay may refuse to be built yet; the send has happened all the same.
    }
    EXPECT_TRUE(desk->m_sendPressed);
    EXPECT_FALSE(scene->get(card->get_name()) == card) << "the folder's cards left the scene";
    EXPECT_NO_THROW(desk->onSendToPrint()) << "a second release does nothing";
    EXPECT_FALSE(prompt->get_visible());
}

TEST_F(SendToPrint, AnAbsentJournalistHoldingAnArticleCountsAsAssignedOnly) {
    EXPECT_EQ(DeskState::availableJournalists(), 4);
    JournalistManager::Get(1)->set_weekAbsence(2);
    JournalistManager::Get(1)->giveArticle(1);
    for (int j : {0, 2, 3}) JournalistManager::Get(j)->giveArticle(j);
    EXPECT_EQ(DeskState::availableJournalists(), 3);
    EXPECT_EQ(DeskState::assignedJournalists(), 4);
}

// ---- putting away: the desk as it was found ----------------------------------

// The desk handed over in week 0, played with the real mouse router: objects
// are opened by dragging them onto the mat and put away by dragging their
// open view wherever the desk takes them. The desk is "as found" when every
// point of the window leads the router to the same object as before: an
// object left asleep, or an invisible view left lying over the window,
// changes that map.
struct DeskRoundTrip : DeskStateTest {
    struct Vec {
        double x = 0, y = 0;
    };
    static constexpr double kStep = 1.0 / 60;
    // Where the pointer waits between two moves: off the corners of both
    // folders, whose open areas keep them open, and off the letter bundle.
    const Vec rest{520, 30};

    void SetUp() override {
        DeskStateTest::SetUp();
        // Buttons are router targets, as the program makes them.
        ui::SpriteButton::attach_router_components = [](ui::SpriteButton& b) {
            b.add(std::make_shared<game::components::MouseEvents>());
            b.add(std::make_shared<game::components::ReturnToOriginDrop>());
        };
        enter(true);
        routed(12.1 + 1);
        // The first week hands the desk over with the handbook open.
        putAway("handbook_picked_up", Vec{120, 300});
    }

    void TearDown() override {
        ui::SpriteButton::attach_router_components = nullptr;
        DeskStateTest::TearDown();
    }

    void pointer(const Vec& p) {
        shell.engine.core->screen->cursor->set_internal(std::make_shared<prism::Vector>(p.x, p.y));
    }
    // Frames as the game runs them, the router's included.
    void routed(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kStep) {
            frame(kStep);
            game::MouseEventHandler::OnUpdate(kStep);
        }
    }
    std::string under(const Vec& p) const {
        const auto target = game::MouseEventHandler::Instance().getDeepestObject(prism::Vector(p.x, p.y));
        const auto e = target ? target->get_entity() : nullptr;
        return e ? e->get_name() : "-";
    }
    // A point where the router finds the named object (or one whose name
    // begins so, with `prefix`), the middle one of those found.
    std::optional<Vec> spot(const std::string& name, bool prefix = false) const {
        std::vector<Vec> found;
        for (double y = 2; y < 540; y += 6)
            for (double x = 2; x < 960; x += 6) {
                const std::string n = under(Vec{x, y});
                if (prefix ? n.rfind(name, 0) == 0 : n == name) found.push_back(Vec{x, y});
            }
        if (found.empty()) return std::nullopt;
        return found[found.size() / 2];
    }
    // A point inside the picture of the sprite whose name begins so (unique
    // names take a suffix), whatever takes the mouse there.
    std::optional<Vec> drawnSpot(const std::string& name) const {
        std::shared_ptr<zoro::Sprite> s;
        for (const auto& [n, e] : scene->entities)
            if (n.rfind(name, 0) == 0) s = std::dynamic_pointer_cast<zoro::Sprite>(e);
        std::vector<Vec> found;
        for (double y = 2; s && y < 540; y += 6)
            for (double x = 2; x < 960; x += 6)
                if (s->point_inside(prism::Vector(x, y))) found.push_back(Vec{x, y});
        if (found.empty()) return std::nullopt;
        return found[found.size() / 2];
    }
    zoro::EngineMouseEvent mouse(const Vec& p) const {
        zoro::EngineMouseEvent e;
        e.button = 1;
        e.pos = std::make_shared<prism::Vector>(p.x, p.y);
        e.x = static_cast<int>(p.x);
        e.y = static_cast<int>(p.y);
        return e;
    }
    void drag(const Vec& from, const Vec& to) {
        pointer(from);
        routed(0.1);
        game::MouseEventHandler::OnMouseDown(mouse(from));
        for (int k = 1; k <= 12; ++k) {
            pointer(Vec{from.x + (to.x - from.x) * k / 12, from.y + (to.y - from.y) * k / 12});
            routed(kStep);
        }
        routed(0.2);
        game::MouseEventHandler::OnMouseUp(mouse(to));
        routed(0.2);
        pointer(rest);
        routed(1.5);
    }
    // The window as the router sees it, one point every 12 pixels.
    std::vector<std::string> map() {
        pointer(rest);
        routed(1.5);
        std::vector<std::string> out;
        for (double y = 6; y < 540; y += 12)
            for (double x = 6; x < 960; x += 12) out.push_back(under(Vec{x, y}));
        return out;
    }
    static std::string differences(const std::vector<std::string>& was, const std::vector<std::string>& now) {
        std::string out;
        int n = 0;
        for (std::size_t i = 0; i < was.size() && i < now.size(); ++i)
            if (was[i] != now[i] && n++ < 6)
                out += " (" + std::to_string(6 + 12 * (i % 80)) + "," + std::to_string(6 + 12 * (i / 80)) + ") " +
                       was[i] + " -> " + now[i] + ";";
        return n ? std::to_string(n) + " points changed:" + out : "";
    }

    // ---- the objects and the ways ----
    struct Object {
        std::string name;                           // what is dragged onto the mat
        std::string openView;                       // what shows open on the mat
        std::function<void(DeskRoundTrip&)> reach;  // brings the object within the pointer's reach
    };
    std::vector<Object> objects() const {
        std::vector<Object> out;
        const auto openBundle = [](DeskRoundTrip& t) {
            const auto area = t.desk->m_letterDeskBundle->closedArea();
            t.pointer(Vec{area->get_pos()->x + 10, 20});
            t.routed(0.6);
        };
        for (const auto& letter : desk->m_letterDeskBundle->letters())
            out.push_back({letter->get_name() + ":small", letter->get_name(), openBundle});
        out.push_back({"handbook", "handbook_picked_up", [](DeskRoundTrip&) {}});
        out.push_back({"paper_0", "article", [](DeskRoundTrip& t) {
                           t.pointer(Vec{40, 520});
                           t.routed(1);
                       }});
        return out;
    }
    // Where each way puts an object away, found on the desk awake: an object
    // that lies open puts the rest of the desk to sleep.
    std::map<std::string, Vec> ways() const {
        std::map<std::string, Vec> out;
        out["desk"] = Vec{120, 300};
        const auto add = [&](const std::string& way, const std::optional<Vec>& at) {
            if (at)
                out[way] = *at;
            else
                ADD_FAILURE() << "the desk shows no " << way;
        };
        add("mat", spot("deskmat"));
        add("tray", spot("letter_tray"));
        // The journalists' folders stand open only for an article; anything
        // else is laid on the closed stack, STAFF.
        add("staff", drawnSpot("employees_folders/employees_closed"));
        add("folder", spot("folder_small", true));
        return out;
    }
    void putAway(const std::string& openView, const Vec& to) {
        const auto from = spot(openView);
        ASSERT_TRUE(from) << openView << " does not lie open";
        drag(*from, to);
    }
};

TEST_F(DeskRoundTrip, EveryObjectOpenedAndPutAwayEveryWayLeavesTheDeskAsItWasFound) {
    EXPECT_EQ(under(Vec{120, 300}), "desk");
    const auto found = map();
    const auto targets = ways();
    // An article's card laid on STAFF is handed out and one laid in the tray is
    // put aside: both change the desk on purpose, so a card goes back only to
    // the folder (itself, or by the bare desk).
    const auto waysOf = [](const Object& o) -> std::vector<std::string> {
        if (o.openView == "article") return {"desk", "folder"};
        return {"desk", "tray", "staff", "folder", "mat"};
    };
    int trips = 0;
    for (const Object& o : objects()) {
        for (const std::string& way : waysOf(o)) {
            SCOPED_TRACE(o.name + " put away on " + way);
            o.reach(*this);

            const auto at = spot(o.name);
            ASSERT_TRUE(at) << o.name << " is out of reach";
            drag(*at, targets.at("mat"));
            ASSERT_TRUE(spot(o.openView)) << o.name << " did not open on the mat";
            putAway(o.openView, targets.at(way));
            // The mat opens it again: one more way home.
            if (way == "mat") putAway(o.openView, targets.at("desk"));
            EXPECT_EQ(differences(found, map()), "");
            ++trips;
        }
    }
    EXPECT_GE(trips, 12) << "the desk offered too few of the ways";
}

// SEND TO PRINT while something lies open on the mat: the rest of the desk
// sleeps, the button alone stays awake, and a press puts the object away and
// goes on: with nobody holding a story it asks, and "no" leaves the desk as
// it was found.
TEST_F(DeskRoundTrip, SendToPrintPutsAwayWhatLiesOpenAndGoesOn) {
    const auto found = map();
    const auto prompt = std::dynamic_pointer_cast<zoro::Sprite>(scene->get("not_every_employee_prompt"));
    ASSERT_TRUE(prompt);
    const auto mat = spot("deskmat");
    ASSERT_TRUE(mat);
    const auto click = [&](const Vec& at) {
        pointer(at);
        routed(0.1);
        game::MouseEventHandler::OnMouseDown(mouse(at));
        routed(kStep);
        game::MouseEventHandler::OnMouseUp(mouse(at));
        routed(0.3);
    };
    for (const Object& o : objects()) {
        SCOPED_TRACE(o.name);
        o.reach(*this);
        const auto at = spot(o.name);
        ASSERT_TRUE(at) << o.name << " is out of reach";
        drag(*at, *mat);
        std::set<std::string> awake;
        for (const auto& name : map()) awake.insert(name);
        EXPECT_EQ(awake, (std::set<std::string>{o.openView, "send_to_print", "-"}))
            << "only the open object and the button take the pointer";

        const auto button = spot("send_to_print");
        ASSERT_TRUE(button);
        click(*button);
        EXPECT_FALSE(desk->m_sendPressed);
        ASSERT_TRUE(prompt->get_visible()) << "the press went on to the question";
        const auto no = spot("no_btn", true);
        ASSERT_TRUE(no);
        click(*no);
        EXPECT_FALSE(prompt->get_visible());
        EXPECT_EQ(differences(found, map()), "");
    }

    // With every story handed out the same press sends the paper.
    for (int j = 0; j < 4; ++j) JournalistManager::Get(j)->giveArticle(j);
    const auto at = spot("handbook");
    ASSERT_TRUE(at);
    drag(*at, *mat);
    const auto button = spot("send_to_print");
    ASSERT_TRUE(button);
    try {
        click(*button);
    } catch (const std::runtime_error&) {
        // The overlay may refuse to be built here; the send has happened all the same.
    }
    EXPECT_TRUE(desk->m_sendPressed);
}

}  // namespace
