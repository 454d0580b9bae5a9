// The separate print screen over the game's own built assets: what it builds
// on entry, its two tabs, the print button's end of the turn, the papers
// shared among the districts, F12 and the clean-up when it is left. The mouse
// goes through the game's router, as the player's does.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../BuiltAssets.h"
#include "../ScreenSupport.h"
#include "base/Json.h"
#include "game/ArticleManager.h"
#include "game/JournalistManager.h"
#include "game/Pack.h"
#include "game/ParcelManager.h"
#include "game/components/LayoutPaper.h"
#include "game/components/MouseEvents.h"
#include "game/unreached/ObjectTween.h"
#include "game/components/ReturnToOriginDrop.h"
#include "game/unreached/DistributionTab.h"
#include "game/unreached/DistrictOpinion.h"
#include "game/unreached/PapersInStock.h"
#include "game/unreached/TokenStack.h"
#include "game/unreached/DistributionAmount.h"
#include "game/personality/Journalist.h"
#include "game/unreached/DistributionState.h"
#include "kiln/input/Keys.h"
#include "prism/Rectangle.h"
#include "prism/Transform.h"
#include "support/Support.h"
#include "ui/FillBar.h"
#include "ui/NumField.h"
#include "ui/SoftNumericKeyboard.h"
#include "ui/SpriteButton.h"
#include "zoro/Audio.h"
#include "zoro/EngineEvents.h"
#include "zoro/Events.h"
#include "zoro/Text.h"
#include "zoro/importers/texturepacker/TexturePackerData.h"
#include "zoro_support/Emitter.h"

using namespace screentest;
using game::components::LayoutPaper;
using game::components::distribution::DistributionTab;
using game::components::distribution::DistrictOpinion;
using game::components::distribution::PapersInStock;
using game::components::distribution::TokenStack;
using game::components::map::DistributionAmount;
using game::screenstates::DistributionState;

namespace {

// Records the change of screen asked for, with the bundle by its name, and
// empties the scene as the loading screen does.
struct DistributionLoading : Target {
    using Target::Target;
    void onenter(const Dynamic& data) override {
        Dynamic copy = Dynamic::map();
        for (const auto& [k, v] : data.as_map()) copy.set(k, v);
        const auto b = data.get("bundle").as<game::Bundle>();
        using PM = game::ParcelManager;
        copy.set("bundle", b == PM::MENU_BUNDLE ? "MENU" : b == PM::COFFEE_BREAK_BUNDLE ? "COFFEE" : "other");
        log.push_back(base::json::stringify(copy));
        if (zoro::Zoro::scene) zoro::Zoro::scene->empty();
    }
};

// Hears what the engine is asked to play.
struct PrintScreenAudio : zoro::Audio {
    Log played;
    PrintScreenAudio() : zoro::Audio(nullptr) {}
    SoundPtr create_from_bytes(const std::string&, const kiln::api::buffers::ArrayBufferViewPtr&,
                               std::optional<int>) override {
        return nullptr;
    }
    void play(const std::string& name) override { played.push_back(name); }
};

constexpr const char* COFFEE_BREAK =
    R"({"bundle":"COFFEE","enter_with":{"data":null,"new_game":false},"to_load":"CoffeeState"})";
constexpr const char* DISTRIBUTION_AREAS[] = {"district_amount_north", "district_amount_west", "district_amount_east",
                                              "district_amount_south"};

// Everything but the music, the sounds and the other screens' atlases.
bool readHere(const std::string& path) {
    const auto ends = [&](const std::string& tail) {
        return path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
    };
    if (ends(".ogg") || ends(".wav")) return false;
    for (const char* other : {"menu", "intro", "end", "coffee_break", "splash", "loading"})
        if (path.rfind(std::string("assets/textures/packs/") + other + ".", 0) == 0) return false;
    return true;
}

struct DistributionStateTest : ScreenFixture {
    std::shared_ptr<DistributionState> screen;
    std::shared_ptr<PrintScreenAudio> audio = std::make_shared<PrintScreenAudio>();
    std::shared_ptr<zoro::Audio> savedAudio;

    void SetUp() override {
        ScreenFixture::SetUp();
        savedAudio = zoro::Zoro::audio;
        zoro::Zoro::audio = audio;
        // The items of the container the build packs that this screen reads,
        // turned into resources as at start-up.
        PackContainer items = builtassets::container();
        std::erase_if(items.items, [](const auto& item) { return !readHere(item.first); });
        game::Pack(std::move(items)).preload();
        importers::TableText::setFinder([](const std::string& id) -> std::optional<std::string> {
            const auto text = game::ParcelManager::findText(id);
            if (!text) return std::nullopt;
            return text->text();
        });
        Sounds::Reset();
        ArticleManager::Reset();
        ArticleManager::randomizeActiveArticles(4);
        JournalistManager::Reset(4);

        // What the game hands the toolkit: a sprite button is a target of the router.
        ui::SpriteButton::attach_router_components = [](ui::SpriteButton& b) {
            b.add(std::make_shared<game::components::MouseEvents>());
            b.add(std::make_shared<game::components::ReturnToOriginDrop>());
        };
        machine->add(std::make_shared<DistributionLoading>(log, "LoadingState"));
        screen = add<DistributionState>();
    }
    void TearDown() override {
        if (ui::SoftNumericKeyboard::IsVisible()) ui::SoftNumericKeyboard::Hide();
        JournalistManager::Reset(4);
        ArticleManager::Reset();
        ui::SpriteButton::attach_router_components = nullptr;
        zoro::Zoro::audio = savedAudio;
        ScreenFixture::TearDown();
    }

    // Journalist i holds the article articles[i]; -1 for none.
    static void hand(const std::vector<int>& articles) {
        JournalistManager::ResetJournalistArticles();
        for (int i = 0; i < static_cast<int>(articles.size()); ++i)
            if (articles[static_cast<std::size_t>(i)] >= 0)
                JournalistManager::Get(i)->giveArticle(articles[static_cast<std::size_t>(i)]);
    }
    // Enters the screen as the machine of screens does, and lets the scene
    // initialise what it built.
    void enter() {
        machine->set("DistributionState", Dynamic::map({{"data", Dynamic::null()}, {"new_game", false}}));
        frame();
    }

    // ---- the player's mouse, through the router ----
    void moveTo(double x, double y) {
        shell.engine.core->screen->cursor->set_internal(std::make_shared<prism::Vector>(x, y));
        game::MouseEventHandler::OnUpdate(0);
    }
    static zoro::EngineMouseEvent left(double x, double y) {
        zoro::EngineMouseEvent e;
        e.button = 1;
        e.pos = std::make_shared<prism::Vector>(x, y);
        return e;
    }
    // A press and release there, to the router and, as the scene repeats the
    // core's events, to every entity's own hooks.
    void clickAt(double x, double y) {
        moveTo(x, y);
        game::MouseEventHandler::OnMouseDown(left(x, y));
        scene->emit(zoro::EngineEvent::mousedown, Dynamic(std::make_shared<zoro::EngineMouseEvent>(left(x, y))));
        game::MouseEventHandler::OnMouseUp(left(x, y));
        scene->emit(zoro::EngineEvent::mouseup, Dynamic(std::make_shared<zoro::EngineMouseEvent>(left(x, y))));
        frame();
    }
    void dragFromTo(double x0, double y0, double x1, double y1) {
        moveTo(x0, y0);
        game::MouseEventHandler::OnMouseDown(left(x0, y0));
        moveTo((x0 + x1) / 2, (y0 + y1) / 2);
        moveTo(x1, y1);
        game::MouseEventHandler::OnMouseUp(left(x1, y1));
        frame();
    }
    // At 960 x 540 (ratio 2): the first layout page's centre, the paper's
    // centre, its next-page corner, the two tab buttons and the print button.
    void dragFirstPageToPaper() { dragFromTo(90, 164, 720, 270); }
    void turnPage() { clickAt(880, 50); }
    void distributionTab() { clickAt(372, 74); }
    void layoutTab() { clickAt(372, 222); }
    void print() { clickAt(920, 530); }

    // ---- what the screen shows ----
    std::shared_ptr<LayoutPaper> paper() const {
        return std::dynamic_pointer_cast<LayoutPaper>(scene->get("layout_paper_picked_up")->get("LayoutPaper"));
    }
    std::shared_ptr<DistributionAmount> amount(int district) const {
        return std::dynamic_pointer_cast<DistributionAmount>(
            scene->get(DISTRIBUTION_AREAS[district])->get("DistributionAmount"));
    }
    std::shared_ptr<PapersInStock> stock() const {
        return std::dynamic_pointer_cast<PapersInStock>(
            scene->get("district_amount_distribution")->get("PapersInStock"));
    }
    // Types the digits into a district's field, as the keypad would, and ends editing.
    void type(int district, const std::string& digits) {
        const auto field = amount(district)->field();
        for (char c : digits) field->softKeyboardInput(c - '0');
        field->softKeyboardInput(11);
    }
    // The game's desk atlas has no keypad frames (nothing in the game opens
    // the keypad): small ones are added before it is opened.
    static void openKeypad() {
        Dynamic frames = game::ParcelManager::findJson(ui::SoftNumericKeyboard::ATLAS)->asset->json.get("frames");
        frames.push(atlas_frame("bg", 0, 60, 80));
        for (int i = 1; i <= 12; ++i) frames.push(atlas_frame(std::to_string(i), 0, 16, 16));
        ui::SoftNumericKeyboard::Show();
        ASSERT_TRUE(ui::SoftNumericKeyboard::IsVisible());
    }
    int districtPapers() const {
        int sum = 0;
        for (int d = 0; d < 4; ++d) sum += amount(d)->GetTokenCount();
        return sum;
    }
    bool uvIs(const std::shared_ptr<zoro::Sprite>& s, const std::string& frameName) const {
        const auto frame = game::ParcelManager::findTexturePackerBundle("print")->packData->frame(frameName);
        return s && frame && s->get_uv() && s->get_uv()->x == frame->uv.x && s->get_uv()->y == frame->uv.y;
    }
    bool active(const std::string& name) const {
        const auto e = scene->get(name);
        return e && e->get_active();
    }
};

TEST_F(DistributionStateTest, EnteringBuildsTheLayoutTabWithOnePagePerArticleInWork) {
    hand({3, -1, 1, -1});
    enter();
    EXPECT_FALSE(screen->m_left);
    EXPECT_TRUE(screen->m_inLayout);

    // The pages of journalists 0 and 2, side by side on the sheet, no gap for the others.
    ASSERT_EQ(screen->m_layoutPages.size(), 2u);
    const auto& first = screen->m_layoutPages[0];
    const auto& second = screen->m_layoutPages[1];
    EXPECT_EQ(DistributionState::articleIndexOfPage(first->get_name()), 3);
    EXPECT_EQ(DistributionState::articleIndexOfPage(second->get_name()), 1);
    EXPECT_EQ(first->get_pos()->x, 15);
    EXPECT_EQ(first->get_pos()->y, 40);
    EXPECT_EQ(second->get_pos()->x, 90);
    EXPECT_EQ(second->get_pos()->y, 40);
    EXPECT_EQ(first->get_transform()->get_parent(), scene->get("layout")->get_transform());
    EXPECT_TRUE(first->get_visible());
    ASSERT_EQ(paper()->get_paper().get("pages").size(), 4u);
    EXPECT_EQ(paper()->get_filledPages(), 0);

    // At 960 x 540 the map stands at x 356 and half the height; the print
    // button is anchored in the bottom-right corner and slides 16 px out.
    EXPECT_EQ(scene->get("map_entity")->get_pos()->x, 356);
    EXPECT_EQ(scene->get("map_entity")->get_pos()->y, 270);
    const auto printButton = sprite("print");
    EXPECT_EQ(printButton->get_pos()->x, 960);
    EXPECT_EQ(printButton->get_pos()->y, 540);
    const auto slide = std::dynamic_pointer_cast<game::components::ObjectTween>(printButton->get("ObjectTween"));
    ASSERT_TRUE(slide);
    EXPECT_EQ(slide->get_hoverTween()->x, 944);
    EXPECT_EQ(slide->get_hoverTween()->y, 524);

    // The layout tab's button lies above the other.
    EXPECT_TRUE(uvIs(screen->m_layoutTabBtn, "layout_tab_active"));
    EXPECT_TRUE(uvIs(screen->m_distributionTabBtn, "distribution_tab_inactive"));
    EXPECT_EQ(screen->m_layoutTabBtn->get_depth(), 59);
    EXPECT_EQ(screen->m_distributionTabBtn->get_depth(), 58);
    EXPECT_EQ(screen->m_distributionTabBtn->get_pos()->x, 350);

    // The distribution tab's pieces wait hidden; prompts and cursor too.
    for (const char* name : {"print", "map_entity", "distribution_tab", "district_opinion_hover_north"})
        EXPECT_FALSE(active(name)) << name;
    for (const char* name : {"no_papers_prompt", "no_distribution_prompt", "zero_prints", "cursor"})
        EXPECT_FALSE(sprite(name)->get_visible()) << name;
    // The stock starts at the week's print run.
    EXPECT_EQ(stock()->GetTokenCount(), Profile::GetPaperTokenCount());
    EXPECT_GT(stock()->GetTokenCount(), 0);
}

TEST_F(DistributionStateTest, NoArticleInWorkLeavesTheSheetWithoutPages) {
    hand({-1, -1, -1, -1});
    enter();
    EXPECT_TRUE(screen->m_layoutPages.empty());
    EXPECT_TRUE(sprite("layout")->get_visible());
    EXPECT_TRUE(sprite("layout_paper_picked_up")->get_visible());
}

TEST_F(DistributionStateTest, PagesAreLaidOnThePaperAndTheTabsSwitchWhatIsShown) {
    hand({0, 1, 2, 3});
    enter();
    ASSERT_EQ(screen->m_layoutPages.size(), 4u);
    const auto placed = screen->m_layoutPages[0];
    const auto loose = screen->m_layoutPages[1];

    // Dragged onto the paper, the first page fills its first slot; the page
    // turns and the second fills the next one.
    dragFirstPageToPaper();
    EXPECT_EQ(paper()->get_filledPages(), 1);
    EXPECT_TRUE(paper()->containsArticleIndex(0));
    EXPECT_FALSE(placed->get_visible());
    turnPage();
    EXPECT_EQ(paper()->get_currentPage(), 2);
    dragFromTo(240, 164, 720, 270);
    EXPECT_EQ(paper()->get_filledPages(), 2);
    EXPECT_TRUE(paper()->containsArticleIndex(1));
    EXPECT_TRUE(log.empty());

    distributionTab();
    EXPECT_FALSE(screen->m_inLayout);
    EXPECT_TRUE(uvIs(screen->m_distributionTabBtn, "distribution_tab_active"));
    EXPECT_TRUE(uvIs(screen->m_layoutTabBtn, "layout_tab_inactive"));
    EXPECT_EQ(screen->m_distributionTabBtn->get_depth(), 59);
    EXPECT_EQ(screen->m_layoutTabBtn->get_depth(), 58);
    for (const char* name :
         {"print", "map_entity", "distribution_tab", "district_opinion_hover_south", DISTRIBUTION_AREAS[0]})
        EXPECT_TRUE(active(name)) << name;
    for (const char* name : {"layout", "layout_paper_picked_up"}) {
        EXPECT_FALSE(active(name)) << name;
        EXPECT_FALSE(sprite(name)->get_visible()) << name;
    }
    const auto looseOne = screen->m_layoutPages[2];
    EXPECT_FALSE(looseOne->get_visible());
    EXPECT_FALSE(looseOne->get_active());

    layoutTab();
    EXPECT_TRUE(screen->m_inLayout);
    EXPECT_TRUE(uvIs(screen->m_layoutTabBtn, "layout_tab_active"));
    EXPECT_FALSE(active("print"));
    EXPECT_TRUE(looseOne->get_visible());
    // A page lying on the paper is left as it is by both switches.
    EXPECT_FALSE(placed->get_visible());
    EXPECT_FALSE(loose->get_visible());
}

TEST_F(DistributionStateTest, ContentDraggedOffThePaperGoesBackToItsPage) {
    hand({0, 1, -1, -1});
    enter();
    dragFirstPageToPaper();
    ASSERT_EQ(paper()->get_filledPages(), 1);
    // From the filled page onto the bare background.
    dragFromTo(720, 270, 300, 400);
    EXPECT_EQ(paper()->get_filledPages(), 0);
    EXPECT_TRUE(screen->m_layoutPages[0]->get_visible());
    EXPECT_TRUE(screen->m_layoutPages[0]->get_active());
}

TEST_F(DistributionStateTest, ThePrintButtonEndsTheTurnOnlyForALaidOutPaperWithPapersSent) {
    struct Case {
        const char* what;
        bool pageLaid;
        const char* papersSouth;
        bool keypadOpen;
        const char* prompt;  // the prompt shown, or null
        bool coffeeBreak;
    };
    const Case cases[] = {
        {"no page laid out", false, "5000", false, "no_papers_prompt", false},
        {"one page of four, papers sent", true, "5000", false, nullptr, true},
        {"no papers sent", true, "", false, "no_distribution_prompt", false},
        {"the keypad open", true, "5000", true, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hand({0, 1, 2, 3});
        Profile::Reset(true);
        enter();
        const int papers = Profile::GetPaperTokenCount();
        const int rebel = Profile::GetRebelScore();
        const double southOpinion = Profile::GetDistrictOpinion(3);
        const auto week = Profile::GetWeeklyData();
        if (c.pageLaid) dragFirstPageToPaper();
        distributionTab();
        type(3, c.papersSouth);
        if (c.keypadOpen) openKeypad();
        audio->played.clear();

        print();
        for (const char* prompt : {"no_papers_prompt", "no_distribution_prompt"})
            EXPECT_EQ(sprite(prompt) && sprite(prompt)->get_visible(), c.prompt && std::string(c.prompt) == prompt)
                << prompt;
        EXPECT_EQ(take(), c.coffeeBreak ? Log{COFFEE_BREAK} : Log{});
        EXPECT_EQ(screen->m_left, c.coffeeBreak);
        EXPECT_EQ(audio->played, c.coffeeBreak ? Log{"envelope_sound"} : Log{});
        // The screen computes no results: the run state is as it was.
        EXPECT_EQ(Profile::GetPaperTokenCount(), papers);
        EXPECT_EQ(Profile::GetRebelScore(), rebel);
        EXPECT_EQ(Profile::GetDistrictOpinion(3), southOpinion);
        EXPECT_EQ(Profile::GetWeeklyData(), week);

        if (c.prompt) {
            // The prompt goes at the next press, and the screen carries on.
            clickAt(600, 300);
            EXPECT_FALSE(sprite(c.prompt)->get_visible());
        }
        if (c.keypadOpen) ui::SoftNumericKeyboard::Hide();
        if (!screen->m_left) machine->set("LoadingState", Dynamic::map({{"to_load", "nowhere"}}));
        take();
        game::MouseEventHandler::Reset();
    }
}

TEST_F(DistributionStateTest, DistrictAmountsTakeTheirPapersFromTheStockAndNeverMakeAny) {
    hand({0, -1, -1, -1});
    enter();
    distributionTab();
    const int run = stock()->GetTokenCount();
    ASSERT_EQ(run, Profile::GetPaperTokenCount());
    const auto holds = [&] { return stock()->GetTokenCount() + districtPapers(); };

    type(0, "30000");
    EXPECT_EQ(amount(0)->GetTokenCount(), 30000);
    EXPECT_EQ(stock()->GetTokenCount(), run - 30000);

    // More than the stock holds: each refused digit leaves the district at
    // what it had, so the stock never goes below 0.
    type(1, std::to_string(run) + "0");
    EXPECT_LE(amount(1)->GetTokenCount(), run - 30000);
    EXPECT_GE(stock()->GetTokenCount(), 0);
    EXPECT_EQ(holds(), run);
    EXPECT_EQ(amount(1)->field()->get_text(), std::to_string(amount(1)->GetTokenCount()));

    // Everything that is left, then one paper more.
    type(2, std::to_string(stock()->GetTokenCount()));
    EXPECT_EQ(stock()->GetTokenCount(), 0);
    type(3, "1");
    EXPECT_EQ(amount(3)->GetTokenCount(), 0);
    EXPECT_EQ(stock()->GetTokenCount(), 0);
    EXPECT_EQ(holds(), run);

    // Lowering a district gives its papers back.
    amount(0)->field()->softKeyboardInput(12);
    EXPECT_EQ(amount(0)->GetTokenCount(), 3000);
    EXPECT_EQ(stock()->GetTokenCount(), 27000);
    EXPECT_EQ(holds(), run);
}

TEST_F(DistributionStateTest, F12LeavesForTheMenuAndLeavingDestroysTheScreensEntities) {
    hand({0, 1, -1, -1});
    enter();
    screen->onkeyup(key(kiln::system::input::Keycodes::f11));
    EXPECT_TRUE(take().empty());
    EXPECT_FALSE(screen->m_left);

    std::vector<std::shared_ptr<zoro::Entity>> built = {scene->get("print"),
                                                        scene->get("map_entity"),
                                                        scene->get("distribution_tab"),
                                                        scene->get("layout"),
                                                        scene->get("layout_paper_picked_up"),
                                                        screen->m_layoutPages[0],
                                                        screen->m_layoutPages[1]};
    // Everything the screen made, pages, their text and the tokens' stacks
    // among it, by a link that keeps nothing alive.
    std::vector<std::pair<std::string, std::weak_ptr<zoro::Entity>>> made;
    for (const auto& [name, e] : scene->entities) made.emplace_back(name, e);
    distributionTab();
    type(0, "30000");
    screen->onkeyup(key(kiln::system::input::Keycodes::f12));
    EXPECT_EQ(take(), Log{R"({"bundle":"MENU","to_load":"MenuState"})"});
    EXPECT_TRUE(screen->m_left);
    for (const auto& e : built) {
        ASSERT_TRUE(e);
        EXPECT_TRUE(e->destroyed) << e->get_name();
        EXPECT_FALSE(scene->get(e->get_name())) << e->get_name();
    }
    EXPECT_TRUE(screen->m_layoutPages.empty());
    EXPECT_TRUE(screen->m_layoutelements.empty());
    EXPECT_TRUE(screen->m_distributionElements.empty());
    // Once the loading screen has emptied the scene nothing holds on to them
    // but the screen's own references to its tab buttons and prompts, which
    // the next entry replaces.
    built.clear();
    const std::vector<std::shared_ptr<zoro::Entity>> kept = {screen->m_distributionTabBtn, screen->m_layoutTabBtn,
                                                             screen->m_noPapersPrompt, screen->m_noDistributionPrompt};
    for (const auto& [name, e] : made) {
        if (std::find(kept.begin(), kept.end(), e.lock()) != kept.end()) continue;
        EXPECT_TRUE(e.expired()) << name;
    }

    // A new entry builds the scene again.
    enter();
    EXPECT_FALSE(screen->m_left);
    EXPECT_EQ(screen->m_layoutPages.size(), 2u);
    EXPECT_TRUE(scene->get("print"));
}

TEST_F(DistributionStateTest, TheDistrictsTabShowsTheProfileOrTheWeekBeforeAndItsChange) {
    Profile::SetDistrictPopularity(0, 0.38);
    Profile::SetDistrictPopularity(1, 0.5);
    Profile::GetWeeklyData()->districtsPop = {0.2, 0.557, 0, 0};
    const auto tabOn = [&](bool fromWeek) {
        const auto e = zoro::Entity::create(Dynamic::map({{"name", "distribution_tab"}}));
        return std::static_pointer_cast<DistributionTab>(e->add(std::make_shared<DistributionTab>(fromWeek)));
    };
    const auto opinionOf = [&](const std::string& district) {
        return std::dynamic_pointer_cast<DistrictOpinion>(
            scene->get("district_opinion_hover_" + district)->get("district_opinion_" + district));
    };

    const auto now = tabOn(false);
    EXPECT_EQ(now->width, now->background()->get_size()->x);
    ASSERT_EQ(now->children().size(), 6u);
    EXPECT_EQ(now->children()[5]->get_name(), "district_opinion_hover_south");
    EXPECT_EQ(now->children()[5]->get_pos()->y, 143);
    EXPECT_NEAR(opinionOf("north")->popularityBars().main->get_fillPercentage(), 0.38, 1e-9);
    // Its pieces are entities of their own: the scene is emptied, as the
    // loading screen does, so the stock gives its tokens back.
    scene->empty();

    const auto before = tabOn(true);
    EXPECT_NEAR(opinionOf("north")->popularityBars().main->get_fillPercentage(), 0.2, 1e-9);
    EXPECT_NEAR(opinionOf("west")->popularityBars().main->get_fillPercentage(), 0.557, 1e-9);
    // The change shows in whole percent, cut towards 0.
    before->setToWeeklyData();
    EXPECT_EQ(opinionOf("north")->deltaPopText()->get_text(), "18");
    EXPECT_EQ(opinionOf("west")->deltaPopText()->get_text(), "-5");

    // Hovering a row makes its frame opaque; leaving it, transparent.
    const auto row = std::dynamic_pointer_cast<ui::SpriteButton>(scene->get("district_opinion_hover_west"));
    frame();
    row->events->fire("mouse.on_exit");
    EXPECT_EQ(alpha(row), 0);
    row->events->fire("mouse.on_enter");
    EXPECT_EQ(alpha(row), 1);

    before->get_entity()->events->fire("hide");
    EXPECT_FALSE(row->get_visible());
    EXPECT_FALSE(before->tokenEntity()->get_active());
    before->get_entity()->events->fire("show");
    EXPECT_TRUE(row->get_visible());
    EXPECT_TRUE(before->tokenEntity()->get_active());
}

}  // namespace
