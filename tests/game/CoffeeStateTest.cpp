// The coffee break: the staff room of the journalists still employed, the
// choice of the dialogue, which lines play and what is recorded of them, the
// clicks and the line timer, and the end of the week.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ArticleTables.h"
#include "ScreenSupport.h"
#include "autoplay/GameView.h"
#include "game/ArticleData.h"
#include "game/DialogManager.h"
#include "game/JournalistManager.h"
#include "game/ParcelManager.h"
#include "game/Profile.h"
#include "game/WeekManager.h"
#include "game/screenstates/CoffeeState.h"
#include "kiln/Timer.h"
#include "kiln/input/Keys.h"
#include "zoro/Text.h"
#include "zoro/Timer.h"

using namespace screentest;
using game::screenstates::CoffeeState;

namespace {

const char* const JOURNALISTS =
    "Name;Alignment;Suspicion;Perks\n"
    "Edda;0;0;a\n"
    "Olric;0;0;b\n"
    "Ruud;0;0;c\n"
    "Maren;0;0;d\n";
const char* const DIALOGS_HEADER = "Kind;Title or actors;Text;ID;ID check;Rebel;Loyalist;Week;Employees\n";
constexpr const char* DESK_ENTRY =
    R"(LoadingState enter {"bundle":"DESK","enter_with":{"data":null,"new_game":false},"to_load":"DeskState"})";
constexpr const char* COFFEE_MENU_ENTRY = R"(LoadingState enter {"bundle":"MENU","to_load":"MenuState"})";

// Records the change of screen asked for, with the bundle by its name.
struct CoffeeLoading : Target {
    using Target::Target;
    void onenter(const Dynamic& data) override {
        Dynamic copy = data.clone();
        const auto b = data.get("bundle").as<game::Bundle>();
        using PM = game::ParcelManager;
        copy.set("bundle", b == PM::MENU_BUNDLE ? "MENU" : b == PM::DESK_BUNDLE ? "DESK" : "other");
        log.push_back(name + " enter " + base::json::stringify(copy));
    }
};

// A dialogue title row with its checks id;rebel;loyalist;week;employees, and a line row with id;rebel;loyalist;week.
std::string title(const std::string& id, const std::string& checks = ";;;;") {
    return "Dialog;Title;" + id + " title;" + id + ";" + checks + "\n";
}
std::string dialog_line(const std::string& actors, const std::string& id, const std::string& text,
                        const std::string& checks = ";;;") {
    return "Line;" + actors + ";" + text + ";" + id + ";" + checks + "\n";
}

}  // namespace

struct Coffee : ScreenFixture {
    std::shared_ptr<CoffeeState> coffee;

    void SetUp() override {
        ScreenFixture::SetUp();
        zoro::Zoro::timer = std::make_shared<zoro::Timer>(shell.engine.core.get());
        machine->add(std::make_shared<CoffeeLoading>(log, "LoadingState"));
        std::vector<FrameSpec> frames = {{"background", 480, 270},
                                         {"frame", 480, 270},
                                         {"chairs_table_front", 200, 54},
                                         {"chairs_back", 84, 54},
                                         {"sun_light", 160, 100}};
        for (const char* who : {"edda", "olric", "ruud", "maren"}) {
            for (int i = 0; i < 3; ++i)
                frames.push_back({std::string(who) + "/" + who + "_" + std::to_string(i), 56, 64});
            for (int i = 0; i < 3; ++i)
                frames.push_back({std::string(who) + "_cup/" + who + "_cup_" + std::to_string(i), 12, 12});
        }
        addAtlas("coffee_break", frames);
        zoro::Zoro::resources->add(prism_test::measure_font("assets/fonts/pagenumber.fnt"));
        tables[JournalistManager::TABLE] = JOURNALISTS;
        JournalistManager::Reset(4);
        WeekManager::Reset();
        GameRandom::setSource([] { return 0u; });
        coffee = add<CoffeeState>();
    }
    void TearDown() override {
        ScreenFixture::TearDown();
        zoro::Zoro::timer.reset();
        WeekManager::Reset();
    }

    void dialogs(const std::string& rows) {
        tables[DialogManager::TABLE] = DIALOGS_HEADER + rows;
        DialogManager::Reset();
    }
    void enter() { machine->set("CoffeeState", Dynamic::map({{"data", Dynamic::null()}, {"new_game", false}})); }
    static void resign(int index) { JournalistManager::Get(index)->set_resigned(true); }
    static std::vector<std::string> ids() { return Profile::Instance()->profileData.ids; }
    std::string shown() const { return coffee->m_nameText->get_text() + " " + coffee->m_dialogText->get_text(); }
    std::vector<std::string> childNames(const std::shared_ptr<zoro::Entity>& e) const {
        std::vector<std::string> out;
        for (const auto& c : e->children) out.push_back(c->get_name());
        return out;
    }
};

TEST_F(Coffee, StaffRoomSeatsOnlyTheJournalistsStillEmployed) {
    dialogs(title("d") + dialog_line("E", "d.1", "Hello"));
    articletables::goToWeek(1);
    enter();
    ASSERT_TRUE(coffee->m_root);
    EXPECT_EQ(coffee->m_root->get_pos()->x, 480);
    EXPECT_EQ(coffee->m_root->get_scale()->x, 2);
    EXPECT_EQ(childNames(coffee->m_root),
              (std::vector<std::string>{"background", "frame", "chairs_table_front", "edda", "olric", "ruud", "maren",
                                        "chairs_back", "sun_light", "dialog_text", "name_text"}));
    const auto olric = std::dynamic_pointer_cast<zoro::Sprite>(coffee->m_root->children[4]);
    ASSERT_TRUE(olric);
    EXPECT_EQ(olric->get_origin()->x, 95);
    EXPECT_EQ(olric->get_depth(), 9);
    ASSERT_EQ(childNames(olric), (std::vector<std::string>{"olric_cup"}));
    EXPECT_EQ(std::dynamic_pointer_cast<zoro::Sprite>(olric->children[0])->get_depth(), 10);
    EXPECT_TRUE(olric->get("anim"));
    EXPECT_EQ(std::dynamic_pointer_cast<zoro::Sprite>(coffee->m_root->children[8])->get_origin()->x, 80 + 52);

    // The next visit, after two have resigned, seats the other two.
    machine->set("LoadingState");
    scene->empty();
    resign(1);
    resign(3);
    enter();
    EXPECT_EQ(childNames(coffee->m_root),
              (std::vector<std::string>{"background", "frame", "chairs_table_front", "edda", "ruud", "chairs_back",
                                        "sun_light", "dialog_text", "name_text"}));
}

TEST_F(Coffee, TheRoomFollowsTheWindowToFullScreenWhileShown) {
    dialogs(title("d") + dialog_line("E", "d.1", "Hello"));
    articletables::goToWeek(1);
    enter();
    resize(1920, 1080);
    coffee->onWindowSized(sized(1920, 1080));
    EXPECT_EQ(coffee->m_root->get_pos()->x, 960);
    EXPECT_EQ(coffee->m_root->get_pos()->y, 540);
    EXPECT_EQ(coffee->m_root->get_scale()->x, 4);

    // Another screen shown: the room of the last visit is left alone.
    machine->set("LoadingState");
    resize(960, 540);
    coffee->onWindowSized(sized(960, 540));
    EXPECT_EQ(coffee->m_root->get_scale()->x, 4);
}

// The room's wall and floor reach every edge of the window, whatever its
// shape, while the staff, the table and the words keep the ratio's scale.
TEST_F(Coffee, TheRoomCoversWindowsOfEveryShape) {
    dialogs(title("d") + dialog_line("E", "d.1", "Hello"));
    articletables::goToWeek(1);
    enter();
    const auto child = [this](const std::string& name) -> std::shared_ptr<zoro::Sprite> {
        for (const auto& c : coffee->m_root->children)
            if (c->get_name() == name) return std::dynamic_pointer_cast<zoro::Sprite>(c);
        return nullptr;
    };
    const auto background = child("background"), table = child("chairs_table_front");
    ASSERT_TRUE(background && table);
    const struct {
        int w, h;
        double ratio;
    } windows[] = {{960, 540, 2}, {960, 640, 2}, {1280, 800, 2}, {2560, 1080, 4}, {1000, 1000, 2}, {959, 1080, 1}};
    for (const auto& window : windows) {
        SCOPED_TRACE(std::to_string(window.w) + "x" + std::to_string(window.h));
        resize(window.w, window.h);
        coffee->onWindowSized(sized(window.w, window.h));
        ASSERT_EQ(coffee->m_root->get_scale()->x, window.ratio);
        // The background is centred on the root at the window's centre.
        const double k = window.ratio * background->get_scale()->x;
        EXPECT_EQ(background->get_scale()->x, background->get_scale()->y);
        const double across = background->get_size()->x * k / window.w;
        const double down = background->get_size()->y * k / window.h;
        EXPECT_GE(across, 1 - 1e-9);
        EXPECT_GE(down, 1 - 1e-9);
        EXPECT_NEAR(std::min(across, down), 1, 1e-9) << "no larger than it takes";
        EXPECT_EQ(table->get_scale()->x, 1);
    }
}

TEST_F(Coffee, LineRulesDecideWhichLinesPlayAndWhatIsRecorded) {
    articletables::goToWeek(2);
    Profile::SetRebelScore(50);
    resign(1);
    const struct {
        const char* id;
        const char* actors;
        int week, rebel;
        const char* idCheck;
        const char* speaker;  // empty: the line is skipped
    } cases[] = {
        {"none", "E", -1, -1, "", "Edda"},          // no condition
        {"week", "R", 2, 99, "", "Ruud"},           // this week, rebel not reached
        {"other_week", "E", 3, -1, "", ""},         // only another week
        {"rebel", "M", 3, 50, "", "Maren"},         // rebel reached in another week
        {"rebel_short", "E", -1, 51, "", ""},       // rebel not reached
        {"id", "E", 5, 99, "seen", "Edda"},         // id recorded
        {"id_missing", "E", -1, -1, "unseen", ""},  // id not recorded
        {"resigned", "O", -1, -1, "", ""},          // the only speaker has resigned
        {"stand_in", "O,E", -1, -1, "", "Edda"},    // the next listed speaker stands in
        {"unknown", "X,EO", -1, -1, "", ""},        // no code resolves: the fallback never speaks
    };
    auto d = std::make_shared<DialogData>();
    d->id = "table";
    for (const auto& c : cases) {
        auto l = std::make_shared<DialogLine>();
        l->id = c.id;
        l->actors = c.actors;
        l->text = c.id;
        l->week_check = c.week;
        l->rebel_check = c.rebel;
        l->id_check = c.idCheck;
        d->lines.push_back(l);
    }
    dialogs("");
    enter();
    coffee->m_started = true;  // the dialogue is given, not chosen
    coffee->m_dialogs = d;
    Profile::Instance()->profileData.ids = {"seen"};

    std::vector<std::string> expectedIds = {"seen"}, seen, expectedSeen;
    for (const auto& c : cases) {
        expectedIds.push_back(c.speaker[0] ? c.id : std::string("!") + c.id);
        if (c.speaker[0]) expectedSeen.push_back(std::string(c.speaker) + ": " + c.id);
    }
    for (int i = 0; i < 20 && log.empty(); ++i) {
        coffee->nextDialog();
        if (log.empty()) seen.push_back(shown());
    }
    EXPECT_EQ(seen, expectedSeen);
    EXPECT_EQ(ids(), expectedIds);
    EXPECT_EQ(take(), (Log{DESK_ENTRY}));  // the skipped last line ended the dialogue
}

TEST_F(Coffee, PlaysOneDialogueOnClicksThenEndsTheWeek) {
    // Twenty words of 20 design pixels each in the test font: more than one line of 280.
    std::string LONG = "AAAAA";
    for (int i = 1; i < 20; ++i) LONG += " AAAAA";
    // "broken" comes first by priority but Maren has resigned: it is used up unplayed.
    dialogs(title("broken", ";;;1;") + dialog_line("E", "b.1", "Never") + dialog_line("M", "b.2", "Never") +
            title("w1", ";;;1;") + dialog_line("E,O", "w1.1", "Morning") + dialog_line("R", "w1.2", LONG));
    articletables::goToWeek(1);
    resign(3);
    auto held = std::make_shared<ArticleData>();
    held->loyalistSum = 100;  // the week's update makes her resign
    JournalistManager::Get(0)->set_article(held);
    JournalistManager::Get(3)->set_article(held);  // resigned: no update
    enter();
    EXPECT_EQ(coffee->m_dialogText->get_text(), "...");
    frame();
    EXPECT_EQ(ids(), (std::vector<std::string>{"w1", "w1.1"}));
    EXPECT_EQ(shown(), "Edda: Morning");
    EXPECT_TRUE(DialogManager::Instance()->reqDialogs().empty());  // "broken" does not come back
    ASSERT_TRUE(coffee->timer);
    EXPECT_DOUBLE_EQ(coffee->timer->time, 7 * 100);

    click(*coffee);  // the first 0.7 s of the first visit are locked
    EXPECT_EQ(shown(), "Edda: Morning");
    run(0.7);
    EXPECT_EQ(game::autoplay::pressCooldown(machine), 0) << "as the scripted player reads it";
    click(*coffee);
    EXPECT_EQ(coffee->m_nameText->get_text(), "Ruud:");
    EXPECT_DOUBLE_EQ(game::autoplay::pressCooldown(machine), 0.7);
    const std::string wrapped = coffee->m_dialogText->get_text();
    EXPECT_NE(wrapped.find('\n'), std::string::npos);  // wrapped to the line width
    run(0.5);
    coffee->onmousedown(button(1));  // within the cool-down: ignored even when released later
    run(0.3);
    coffee->onmouseup(button(1));
    EXPECT_EQ(coffee->m_dialogText->get_text(), wrapped);
    click(*coffee, 3);  // other buttons do nothing
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(WeekManager::getWeek(), 1);

    click(*coffee);
    EXPECT_EQ(take(), (Log{DESK_ENTRY}));
    EXPECT_EQ(WeekManager::getWeek(), 2);
    EXPECT_TRUE(JournalistManager::Get(0)->get_resigned());
    EXPECT_FALSE(JournalistManager::Get(0)->get_article());
    EXPECT_TRUE(JournalistManager::Get(3)->get_article());
    EXPECT_FALSE(coffee->timer);
    EXPECT_EQ(ids(), (std::vector<std::string>{"w1", "w1.1", "w1.2"}));
}

TEST_F(Coffee, DryDialoguePoolEndsTheWeekNormally) {
    // The only dialogue cannot be played: Olric has resigned.
    dialogs(title("only") + dialog_line("O", "o.1", "Hello"));
    articletables::goToWeek(3);
    resign(1);
    enter();
    frame();
    EXPECT_EQ(take(), (Log{DESK_ENTRY}));
    EXPECT_EQ(WeekManager::getWeek(), 4);
    EXPECT_FALSE(Profile::FindID("only"));
    EXPECT_TRUE(DialogManager::Instance()->noReqDialogs().empty());

    // The next week has nothing left at all, and ends the same way.
    scene->empty();
    enter();
    frame();
    EXPECT_EQ(take(), (Log{DESK_ENTRY}));
    EXPECT_EQ(WeekManager::getWeek(), 5);
}

TEST_F(Coffee, LeavingStopsTheTimersOfTheVisit) {
    dialogs(title("d") + dialog_line("E", "d.1", "Abc") + dialog_line("E", "d.2", "Def"));
    articletables::goToWeek(1);
    enter();
    frame();
    ASSERT_TRUE(coffee->timer);
    EXPECT_DOUBLE_EQ(coffee->timer->time, 300);  // 3 characters, 100 s each
    coffee->m_dialogTimeScalar = 0.01;           // a later line would advance in 0.03 s
    coffee->onkeyup(key(kiln::system::input::Keycodes::f12));
    EXPECT_EQ(take(), (Log{COFFEE_MENU_ENTRY}));
    EXPECT_FALSE(coffee->timer);
    // The figures' delayed starts went with the visit as well.
    EXPECT_TRUE(kiln::api::Timer::running_timers.empty());
    run(3);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(WeekManager::getWeek(), 1);  // the week did not end

    // The timer of a line advances by itself.
    scene->empty();
    dialogs(title("d") + dialog_line("E", "d.1", "Abc") + dialog_line("E", "d.2", "Def"));
    enter();
    frame();
    coffee->m_dialogTimeScalar = 0.01;
    coffee->nextDialog();
    EXPECT_EQ(shown(), "Edda: Def");
    run(0.1);
    EXPECT_EQ(take(), (Log{DESK_ENTRY}));
    EXPECT_TRUE(kiln::api::Timer::running_timers.empty());
}

TEST_F(Coffee, HeldPressFromTheLastVisitDoesNotEndTheNextUnplayed) {
    dialogs(title("a") + dialog_line("E", "a.1", "One") + title("b") + dialog_line("E", "b.1", "Two"));
    articletables::goToWeek(1);
    enter();
    frame();
    run(0.7);
    coffee->onmousedown(button(1));
    coffee->onkeyup(key(kiln::system::input::Keycodes::f12));  // leaves with the button held
    take();
    scene->empty();
    enter();
    coffee->onmouseup(button(1));  // before the first update has chosen the dialogue
    EXPECT_TRUE(log.empty());
    frame();
    EXPECT_EQ(coffee->m_dialogText->get_text().size(), 3u);
    EXPECT_EQ(WeekManager::getWeek(), 1);
}
