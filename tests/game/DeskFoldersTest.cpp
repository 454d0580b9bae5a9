// The desk's two folders: the article folder that fans out the week's cards,
// and the employee book with one folder a working journalist.

#include "PaperDeskSupport.h"
#include "game/components/LayoutPaper.h"
#include "game/components/ObjectIdentifier.h"
#include "game/components/desk/ArticleDeskFolder.h"
#include "game/components/desk/JournalistFolders.h"
#include "game/personality/Journalist.h"
#include "ui/FillBar.h"
#include "zoro/Text.h"
#include "zoro/importers/texturepacker/TexturePackerData.h"

namespace {

using game::components::ObjectIdentifier;
using game::components::desk::ArticleDeskFolder;
using game::components::desk::JournalistFolders;
using paperdesk::Dynamic;
using paperdesk::Log;

void drop(const std::shared_ptr<zoro::Entity>& from, const std::shared_ptr<zoro::Entity>& on) {
    on->events->fire("mouse.on_drop", Dynamic(std::make_shared<game::DragDropPackage>(from, on)));
}

void hold(const std::shared_ptr<zoro::Entity>& held) { game::MouseEventHandler::Instance().dragDropPackage()->from = held; }

// The desk mat's part the folder asks for.
struct Mat : zoro::Component, game::components::OpenArticleHolder {
    int last = 0;
    Mat() : zoro::Component(Dynamic::map({{"name", "DeskMat"}})) {}
    int get_LastArticleIndex() const override { return last; }
};

struct ArticleFolderDesk : paperdesk::PaperDesk {
    std::shared_ptr<zoro::Sprite> own;
    std::shared_ptr<ArticleDeskFolder> folder;

    void build(int articles) {
        week(articles, {{"headline", "aaa"}, {"content", "a"}});
        own = zoro::Entity::create<zoro::Sprite>(Dynamic::map({{"name", "article_folder"},
                                                               {"scale", Dynamic(std::make_shared<prism::Vector>(2, 2))},
                                                               {"pos", Dynamic(std::make_shared<prism::Vector>(0, 540))},
                                                               {"depth", 9}}));
        folder = std::make_shared<ArticleDeskFolder>();
        own->add(folder);
        folder->init();
    }
    std::shared_ptr<zoro::Sprite> card(int i) {
        return std::dynamic_pointer_cast<zoro::Sprite>(scene->get("paper_" + std::to_string(i)));
    }
    // The pointer in the corner until the folder has risen and fanned out.
    void open() {
        moveTo(50, 500);
        folder->update(0.016);
        step(0.25);
    }
    std::vector<std::string> order() const {
        std::vector<std::string> out;
        for (const auto& c : folder->articles()) out.push_back(c->get_name());
        return out;
    }
};

TEST_F(ArticleFolderDesk, DISABLED_FansOutOneCardAnArticleAndClosesWhenThePointerLeaves) {
    build(5);
    for (int i = 0; i < 5; ++i) {
        const auto c = card(i);
        ASSERT_TRUE(c) << i;
        EXPECT_EQ(std::dynamic_pointer_cast<ObjectIdentifier>(c->get("ObjectIdentifier"))->get_ID(), "paper");
        EXPECT_NEAR(c->get_depth(), 8 - 0.1 * i, 1e-9);
    }
    EXPECT_DOUBLE_EQ(folder->folderOpenArea()->get_size()->y, 190 * 2);
    EXPECT_FALSE(folder->isOpen);

    open();
    EXPECT_TRUE(folder->isOpen);
    EXPECT_FALSE(folder->isInTween());
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(card(i)->get_pos()->y, -0.5 * (i + 1) * 80) << i;
        EXPECT_NEAR(card(i)->get_depth(), 7.9 - 0.1 * i, 1e-9);
        EXPECT_TRUE(card(i)->get_visible());
    }
    EXPECT_EQ(sounds().size(), 1u) << "the hover sound";

    moveTo(900, 100);
    folder->update(0.016);
    step(0.5);
    EXPECT_FALSE(folder->isOpen);
    EXPECT_FALSE(folder->isInTween());
    for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(card(i)->get_pos()->y, 0);
    EXPECT_DOUBLE_EQ(own->get_pos()->y, 540 + 110 * 2);
}

TEST_F(ArticleFolderDesk, OnlyCarriedArticlesOpenItAndInactivateFreezesIt) {
    build(2);
    moveTo(50, 500);
    hold(entity("letter3"));
    folder->update(0.016);
    EXPECT_FALSE(folder->isOpen);
    hold(card(1));
    folder->update(0.016);
    EXPECT_TRUE(folder->isOpen);
    step(0.25);
    hold(nullptr);

    own->events->fire("inactivate");
    moveTo(900, 100);
    folder->update(0.016);
    step(0.5);
    EXPECT_TRUE(folder->isOpen) << "frozen open";
    own->events->fire("activate");
    folder->update(0.016);
    EXPECT_FALSE(folder->isOpen);
}

TEST_F(ArticleFolderDesk, CardsLeaveWhenDraggedAndComeBackAtTheEnd) {
    build(3);
    open();
    card(0)->events->fire("mouse.on_drag", Dynamic(std::static_pointer_cast<zoro::Entity>(card(0))));
    EXPECT_EQ(order(), (std::vector<std::string>{"paper_1", "paper_2"}));
    EXPECT_FALSE(card(0)->get_visible());
    EXPECT_FALSE(card(0)->get_active());
    EXPECT_DOUBLE_EQ(card(0)->get_color()->g, 0.7);
    step(0.25);
    EXPECT_DOUBLE_EQ(card(1)->get_pos()->y, -40) << "the rest close up";

    drop(card(0), folder->backFolder());
    EXPECT_EQ(order(), (std::vector<std::string>{"paper_1", "paper_2", "paper_0"}));
    EXPECT_TRUE(card(0)->get_visible()) << "shown at once while open";

    // Taking every card out leaves the corner area's height.
    for (int i : {0, 1, 2}) card(i)->events->fire("mouse.on_drag", Dynamic(std::static_pointer_cast<zoro::Entity>(card(i))));
    EXPECT_EQ(folder->articlesLeft(), 0);
    EXPECT_DOUBLE_EQ(folder->folderOpenArea()->get_size()->y, 140 * 2);

    // Given back while closed: hidden until the next opening.
    moveTo(900, 100);
    folder->update(0.016);
    step(0.5);
    folder->returnArticle(card(2));
    EXPECT_FALSE(card(2)->get_visible());
    open();
    EXPECT_TRUE(card(2)->get_visible());
    EXPECT_EQ(order(), (std::vector<std::string>{"paper_2"}));
}

TEST_F(ArticleFolderDesk, DISABLED_TakesBackTheOpenArticleLettersAndLayoutBlocks) {
    build(3);
    auto mat = entity("deskmat");
    auto holder = std::make_shared<Mat>();
    holder->last = 2;
    mat->add(holder);
    card(2)->events->fire("mouse.on_drag", Dynamic(std::static_pointer_cast<zoro::Entity>(card(2))));
    auto open = entity("article");
    open->add(std::make_shared<ObjectIdentifier>("paper"));
    drop(open, own);
    EXPECT_EQ(order(), (std::vector<std::string>{"paper_0", "paper_1", "paper_2"}));

    Log heard;
    auto letter = entity("letter4");
    letter->add(std::make_shared<ObjectIdentifier>("letter"));
    auto small = entity("letter4:small");
    small->add(std::make_shared<ObjectIdentifier>("letter"));
    small->events->listen("show", [&](const Dynamic& d) { heard.push_back("small " + d.as<zoro::Entity>()->get_name()); });
    drop(letter, own);
    drop(small, own);
    EXPECT_EQ(heard, (Log{"small letter4:small", "small letter4:small"}));

    // A layout block brings back the card of the current page's article.
    const auto desk = game::ParcelManager::findTexturePackerBundle("desk");
    auto paperSprite = zoro::Entity::create<zoro::Sprite>(Dynamic::map({{"name", "layout_paper_picked_up"}}));
    auto paper = std::make_shared<game::components::LayoutPaper>(game::components::LayoutPaper::PageData{
        desk->packData->frame("layout_paper_picked_up_p1"), desk->packData->frame("layout_paper_picked_up_p2"),
        desk->packData->frame("fake_text")});
    paperSprite->add(paper);
    paper->initPages(1);
    card(1)->events->fire("mouse.on_drag", Dynamic(std::static_pointer_cast<zoro::Entity>(card(1))));
    ASSERT_TRUE(paper->fillCurrentPage(1));
    auto block = entity("article_small_1");
    block->add(std::make_shared<ObjectIdentifier>("layout_page"));
    drop(block, own);
    EXPECT_EQ(paper->get_paper().get("pages").at(0).get("filled"), Dynamic(false));
    EXPECT_EQ(order(), (std::vector<std::string>{"paper_0", "paper_2", "paper_1"}));
}

struct EmployeeBook : paperdesk::PaperDesk {
    std::shared_ptr<zoro::Entity> own;
    std::shared_ptr<JournalistFolders> book;

    void build(int absent = -1) {
        tables[JournalistManager::TABLE] = "Name;A;S;P\nEdda;0;10;x\nOlric;0;0;y\nRuud;0;0;z\nMaren;0;0;w\n";
        JournalistManager::Reset(4);
        if (absent >= 0) JournalistManager::Get(absent)->set_weekAbsence(1);
        own = entity("employee_folders");
        book = std::make_shared<JournalistFolders>();
        own->add(book);
        step(0.5);
    }
    void open() {
        moveTo(900, 500);
        book->update(0.016);
        step(0.5);
    }
    void enter(const std::string& name) {
        scene->get(name)->events->fire("mouse.on_enter",
                                       Dynamic(std::make_shared<game::DragDropPackage>(nullptr, scene->get(name))));
    }
};

TEST_F(EmployeeBook, LeavesOutAbsentJournalistsWithoutAGapAndTurnsPagesByName) {
    build(1);
    const auto& folders = book->folders();
    ASSERT_EQ(folders.size(), 4u);
    EXPECT_TRUE(folders[0] && folders[2] && folders[3]);
    EXPECT_FALSE(folders[1]);
    EXPECT_EQ(folders[2]->get_name(), "employee_folder_front_2");
    EXPECT_FALSE(book->isOpen);

    open();
    EXPECT_TRUE(book->isOpen);
    // Each next folder stands h / 2 - 10 = 40 design units (80 pixels) higher.
    EXPECT_DOUBLE_EQ(folders[0]->get_pos()->y - folders[2]->get_pos()->y, 80);
    EXPECT_DOUBLE_EQ(folders[2]->get_pos()->y - folders[3]->get_pos()->y, 80);
    EXPECT_DOUBLE_EQ(book->employeeBook()->get_pos()->x, 0);

    enter("employee_folder_front_2");
    EXPECT_EQ(book->nameLabel()->get_text(), "Ruud");
    enter("employee_folder_back_3");
    EXPECT_EQ(book->nameLabel()->get_text(), "Maren");

    // Leaving the corner rectangle closes it, even while inactive.
    own->events->fire("inactivate");
    moveTo(100, 100);
    book->update(0.016);
    step(0.2);
    EXPECT_FALSE(book->isOpen);
    EXPECT_DOUBLE_EQ(book->employeeBook()->get_pos()->x, -220 * 2);
    moveTo(900, 500);
    book->update(0.016);
    EXPECT_FALSE(book->isOpen) << "inactive: does not open";
}

TEST_F(EmployeeBook, OpensForCarriedArticlesOnly) {
    build();
    moveTo(900, 500);
    hold(entity("handbook"));
    book->update(0.016);
    EXPECT_FALSE(book->isOpen);
    hold(entity("paper_3"));
    book->update(0.016);
    EXPECT_TRUE(book->isOpen);
    hold(nullptr);
}

TEST_F(EmployeeBook, PageShowsPerksInRowsAndTheGauges) {
    build();
    const auto edda = JournalistManager::Get(0);
    const std::string wide(14, 'A');  // 112 wide at 16 points: one to a line
    edda->get_perks() = {wide + " " + wide + " " + wide, "B"};
    struct Case {
        double alignment, fill;
    };
    for (const Case c : {Case{-25, 0}, Case{0, 0.5}, Case{25, 1}}) {
        edda->set_alignment(c.alignment);
        book->setEmployeePage(0);
        EXPECT_DOUBLE_EQ(book->alignmentBar()->get_fillPercentage(), c.fill) << c.alignment;
    }
    EXPECT_DOUBLE_EQ(book->suspicionBar()->get_fillPercentage(), 0.1);
    std::vector<double> rows;
    for (const auto& perk : book->perks()) rows.push_back(perk->get_bounds()->y);
    EXPECT_EQ(rows, (std::vector<double>{30, 41, 52, 74})) << "a blank row between perks";
}

TEST_F(EmployeeBook, SendsBackWhatIsNoArticle) {
    build();
    auto handbook = zoro::Entity::create<zoro::Sprite>(Dynamic::map({{"name", "handbook"}}));
    handbook->add(std::make_shared<ObjectIdentifier>("handbook"));
    handbook->set_visible(false);
    handbook->set_active(false);
    Log heard;
    handbook->events->listen("show", [&](const Dynamic&) { heard.push_back("show"); });
    drop(handbook, book->folders()[0]);
    EXPECT_EQ(heard, (Log{"show"}));
    EXPECT_TRUE(handbook->get_visible());
    EXPECT_TRUE(handbook->get_active());
}

}  // namespace
