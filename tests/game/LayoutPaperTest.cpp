// The paper layout of the distribution screen: the article blocks of the tray
// and the paper whose pages they are laid on, with the paper record the
// weekly sales model reads.

#include <cmath>

#include "BuiltAssets.h"
#include "PaperDeskSupport.h"
#include "game/components/LayoutPage.h"
#include "game/components/LayoutPaper.h"
#include "game/components/ObjectIdentifier.h"
#include "game/importers/Table.h"
#include "prism/Rectangle.h"
#include "ui/SpriteButton.h"
#include "zoro/Text.h"
#include "zoro/importers/texturepacker/TexturePackerData.h"

namespace {

using game::components::LayoutPage;
using game::components::LayoutPaper;
using game::components::ObjectIdentifier;
using paperdesk::Dynamic;
using paperdesk::Log;

struct Layout : paperdesk::PaperDesk {
    std::shared_ptr<game::TexturePackerBundle> desk;
    std::shared_ptr<zoro::Sprite> sprite;
    std::shared_ptr<LayoutPaper> paper;
    int changes = 0;

    void SetUp() override {
        PaperDesk::SetUp();
        desk = game::ParcelManager::findTexturePackerBundle("desk");
        const auto& atlas = *desk->packData;
        sprite = zoro::Entity::create<zoro::Sprite>(
            Dynamic::map({{"name", "layout_paper_picked_up"},
                          {"texture", Dynamic(desk->texture)},
                          {"size", Dynamic(std::make_shared<prism::Vector>(180, 240))},
                          {"origin", Dynamic(std::make_shared<prism::Vector>(0, 0))},
                          {"depth", 5}}));
        paper = std::make_shared<LayoutPaper>(LayoutPaper::PageData{atlas.frame("layout_paper_picked_up_p1"),
                                                                    atlas.frame("layout_paper_picked_up_p2"),
                                                                    atlas.frame("fake_text")});
        sprite->add(paper);
        paper->onLayoutChanged = [this] { ++changes; };
    }

    // A tray block of that kind, recording "show" and "hide".
    std::shared_ptr<zoro::Sprite> block(const std::string& name, const std::string& kind, Log& heard) {
        auto b = zoro::Entity::create<zoro::Sprite>(Dynamic::map({{"name", name}}));
        b->add(std::make_shared<ObjectIdentifier>(kind));
        for (const char* event : {"show", "hide"})
            b->events->listen(event, [&heard, name, event](const Dynamic&) { heard.push_back(name + " " + event); });
        return b;
    }
    void drop(const std::shared_ptr<zoro::Entity>& from, const std::shared_ptr<zoro::Entity>& on) {
        on->events->fire("mouse.on_drop", Dynamic(std::make_shared<game::DragDropPackage>(from, on)));
    }
    Dynamic page(int i) const { return paper->get_paper().get("pages").at(static_cast<std::size_t>(i)); }
    std::vector<double> textTops() const {
        std::vector<double> out;
        for (const auto& t : paper->texts()) out.push_back(t->get_bounds()->y);
        return out;
    }
};

TEST_F(Layout, NewPagesAreEmptyAndBlocksFillThemOneArticleAPage) {
    week(4, {{"headline", "aaa"}, {"content", ">> A"}});
    paper->initPages(4);
    EXPECT_EQ(paper->pageText()->get_text(), "1/4");
    EXPECT_EQ(paper->get_filledPages(), 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(page(i).get("filled"), Dynamic(false));
        EXPECT_EQ(page(i).get("index"), Dynamic(-1));
        EXPECT_EQ(page(i).get("fakesPerText"), Dynamic(0));
        EXPECT_EQ(page(i).get("texts").size(), 0u);
    }
    EXPECT_TRUE(paper->containsArticleIndex(-1));
    EXPECT_FALSE(paper->pageOneArea()->get_active());

    Log heard;
    auto third = block("article_small_3", "layout_page", heard);
    drop(third, sprite);
    EXPECT_EQ(page(0).get("index"), Dynamic(3));
    EXPECT_EQ(page(0).get("filled"), Dynamic(true));
    EXPECT_EQ(paper->get_filledPages(), 1);
    EXPECT_TRUE(paper->containsArticleIndex(3));
    EXPECT_FALSE(third->get_visible());
    EXPECT_FALSE(third->get_active());
    EXPECT_TRUE(paper->pageOneArea()->get_active()) << "the filled page's content can be dragged";
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(sounds(), (Log{"place_article_on_page"}));

    // A block dropped on a filled page takes the next empty one, which is
    // turned to; another kind is not placed at all.
    auto first = block("article_small_1", "layout_page", heard);
    drop(first, sprite);
    EXPECT_EQ(paper->get_currentPage(), 2);
    EXPECT_EQ(page(0).get("index"), Dynamic(3));
    EXPECT_EQ(page(1).get("index"), Dynamic(1));
    EXPECT_FALSE(first->get_visible());
    auto card = block("paper_2", "paper", heard);
    drop(card, sprite);
    EXPECT_EQ(heard, (Log{"article_small_3 hide", "article_small_1 hide"}));
    EXPECT_EQ(changes, 3);

    // A block of a name without an index places article 0.
    paper->nextPage();
    drop(block("article", "layout_page", heard), sprite);
    EXPECT_EQ(page(2).get("index"), Dynamic(0));
}

TEST_F(Layout, EveryPageCanBeReachedAndAFullPaperSendsABlockBack) {
    week(4, {{"headline", "aaa"}, {"content", ">> A"}});
    paper->initPages(3);
    const auto alpha = [](const auto& button) { return button->get_color()->a; };
    // The turns show while they lead to a page, more strongly under the pointer.
    EXPECT_GT(alpha(paper->nextPageButton()), 0);
    EXPECT_EQ(alpha(paper->previousPageButton()), 0);
    paper->nextPageButton()->get_onEnter()(*paper->nextPageButton());
    EXPECT_EQ(alpha(paper->nextPageButton()), LayoutPaper::TURN_HOVER_ALPHA);
    paper->nextPageButton()->get_onExit()(*paper->nextPageButton());
    EXPECT_EQ(alpha(paper->nextPageButton()), LayoutPaper::TURN_ALPHA);
    paper->nextPage();
    paper->nextPage();
    EXPECT_EQ(alpha(paper->nextPageButton()), 0) << "the last page";
    EXPECT_EQ(alpha(paper->previousPageButton()), LayoutPaper::TURN_ALPHA);

    // From the filled last page a block wraps round to the first empty page.
    Log heard;
    drop(block("article_small_2", "layout_page", heard), sprite);
    drop(block("article_small_1", "layout_page", heard), sprite);
    EXPECT_EQ(paper->get_currentPage(), 1);
    EXPECT_EQ(page(2).get("index"), Dynamic(2));
    EXPECT_EQ(page(0).get("index"), Dynamic(1));
    drop(block("article_small_0", "layout_page", heard), sprite);
    EXPECT_EQ(page(1).get("index"), Dynamic(0));
    // Full: the block comes back and the page stays.
    drop(block("article_small_3", "layout_page", heard), sprite);
    EXPECT_EQ(paper->get_currentPage(), 2);
    EXPECT_EQ(heard.back(), "article_small_3 show");
    EXPECT_EQ(paper->get_filledPages(), 3);
}

TEST_F(Layout, AnArticleIsLaidOutAsHeadlineAndBodyBlocksWithFillerLinesBetween) {
    week(1, {{"headline", "aaa"}, {"headline", "bbb"}, {"content", ">> A A"}, {"content", "  B"}, {"content", "A B"}});
    paper->initPages(2);
    ASSERT_TRUE(paper->fillCurrentPage(0));
    // Front page frame (11, 67, 163, 150). Both headline lines stand: "AAA" is
    // the centred headline, "BBB" the first body block, drawn in the body style
    // but in the headline font and measured at its 16 points. Block heights
    // 19.2, 19.2, 4.8, 4.8, 4.8: Y = 52.8, F = int(int(97.2 / 6) / 4) = 4.
    EXPECT_EQ(page(0).get("fakesPerText"), Dynamic(4));
    ASSERT_EQ(paper->texts().size(), 5u);
    EXPECT_EQ(paper->texts()[0]->get_text(), "AAA");
    EXPECT_EQ(paper->texts()[0]->get_align(), 2);
    EXPECT_EQ(paper->texts()[0]->get_point_size(), 16);
    EXPECT_EQ(paper->texts()[1]->get_text(), "BBB");
    EXPECT_EQ(paper->texts()[1]->get_align(), 0);
    EXPECT_EQ(paper->texts()[1]->get_point_size(), 4);
    EXPECT_EQ(paper->texts()[1]->get_font(), game::ParcelManager::findFont("kestlundheadline"));
    EXPECT_EQ(paper->texts()[2]->get_text(), "A A") << "\">>\" and the leading blanks go";
    EXPECT_EQ(paper->texts()[3]->get_text(), "B");
    EXPECT_EQ(paper->texts()[2]->get_point_size(), 4);
    // Each body block starts 6 x F further down for every body block above it.
    const std::vector<double> tops = {67, 67 + 19.2, 67 + 38.4 + 24, 67 + 43.2 + 48, 67 + 48 + 72};
    ASSERT_EQ(textTops().size(), tops.size());
    for (std::size_t i = 0; i < tops.size(); ++i) EXPECT_NEAR(textTops()[i], tops[i], 1e-9) << i;
    EXPECT_EQ(paper->fakeTexts().size(), 16u);
    // The first filler of the first body block sits right under it.
    EXPECT_EQ(paper->fakeTexts()[0]->get_pos()->y, 86 + 19);
    for (const auto& filler : paper->fakeTexts()) EXPECT_EQ(filler->get_pos()->x, 11);

    // Turning away and back rebuilds the page from its record.
    sounds();
    Log turns;
    sprite->events->listen("next_page", [&](const Dynamic&) { turns.push_back("next"); });
    sprite->events->listen("previous_page", [&](const Dynamic&) { turns.push_back("previous"); });
    paper->nextPage();
    EXPECT_EQ(paper->get_currentPage(), 2);
    EXPECT_EQ(sprite->get_size()->y, 230) << "the inner page's frame";
    EXPECT_TRUE(paper->texts().empty());
    EXPECT_FALSE(paper->pageOneArea()->get_active());
    EXPECT_FALSE(paper->pageTwoArea()->get_active()) << "an empty page";
    paper->nextPage();  // past the last page: nothing
    paper->previousPage();
    paper->previousPage();  // before the first: nothing
    EXPECT_EQ(turns, (Log{"next", "previous"}));
    EXPECT_EQ(sounds().size(), 2u);
    EXPECT_EQ(paper->pageText()->get_text(), "1/2");
    ASSERT_EQ(textTops().size(), tops.size());
    for (std::size_t i = 0; i < tops.size(); ++i) EXPECT_NEAR(textTops()[i], tops[i], 1e-9) << i;
    EXPECT_EQ(paper->fakeTexts().size(), 16u);
}

// The faces the build sets the paper in: every story of the shipped table,
// with one of its headlines and every body line standing, fits the front
// page, the smallest, in the built fonts. A wider face or a larger body
// size ran the longest stories past the page's foot, over its number.
TEST_F(Layout, EveryShippedStoryFitsTheFrontPageInTheBuiltFaces) {
    for (const char* id : {"kestlundheadline", "kestlundarticle"}) {
        const std::string path = std::string("assets/fonts/") + id + ".fnt";
        const auto description = builtassets::item(path);
        ASSERT_TRUE(description) << path;
        zoro::Zoro::resources->destroy(path, true);
        zoro::Zoro::resources->add(zoro::resource::Resource::make<prism::BitmapFont>(
            Dynamic::map({{"id", path},
                          {"font_data", *description},
                          {"pages", Dynamic::array({Dynamic(prism_test::page_texture(path + ".png", 256, 256))})}})));
    }
    const auto table = builtassets::item(ArticleManager::TABLE);
    ASSERT_TRUE(table);
    // Each story: its two headlines, then its body lines.
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> stories;
    for (const auto& row : importers::splitTable(*table)) {
        const std::string type = importers::trimCell(row.text(0));
        if (type == "Title")
            stories.push_back({row.text(1), {}});
        else if (!stories.empty() && (type == "headline" || type == "content"))
            stories.back().second.push_back({type, row.text(1)});
    }
    ASSERT_GT(stories.size(), 20u);
    for (const auto& [title, lines] : stories)
        for (std::size_t struck : {0, 1}) {
            SCOPED_TRACE(title + ", headline " + std::to_string(1 - struck) + " standing");
            week(1, lines);
            ArticleManager::getActiveArticleArray()[0]->content[struck]->scratched = true;
            paper->initPages(1);
            ASSERT_TRUE(paper->fillCurrentPage(0));
            // Filler lines are what room is left: none may be owed.
            EXPECT_GE(page(0).get_float("fakesPerText", -1), 0);
            const auto& area = *paper->pageOneArea();
            const auto& blocks = page(0).get("texts");
            ASSERT_GT(blocks.size(), 1u);
            const auto last = blocks.at(blocks.size() - 1).get("bounds").as<prism::Rectangle>();
            EXPECT_LE(last->y + last->h, area.get_pos()->y + area.get_size()->y + 1e-9);
        }
}

TEST_F(Layout, StruckLinesAreLeftOffTheLayout) {
    week(3, {{"headline", "aaa"}, {"headline", "bbb"}, {"content", "a b"}});
    const auto& articles = ArticleManager::getActiveArticleArray();
    // Every line struck: a filled page without blocks.
    for (const auto& l : articles[0]->content) l->scratched = true;
    // Both headlines struck: the body line takes the headline's place and
    // style but keeps its case and its measure at the body size.
    articles[1]->content[0]->scratched = true;
    articles[1]->content[1]->scratched = true;
    // Only the headline stands.
    articles[2]->content[1]->scratched = true;
    articles[2]->content[2]->scratched = true;

    paper->initPages(3);
    ASSERT_TRUE(paper->fillCurrentPage(0));
    EXPECT_EQ(page(0).get("filled"), Dynamic(true));
    EXPECT_EQ(page(0).get("texts").size(), 0u);
    EXPECT_TRUE(paper->texts().empty());

    paper->nextPage();
    ASSERT_TRUE(paper->fillCurrentPage(1));
    ASSERT_EQ(paper->texts().size(), 1u);
    EXPECT_EQ(paper->texts()[0]->get_text(), "a b");
    EXPECT_EQ(paper->texts()[0]->get_point_size(), 16);
    EXPECT_EQ(paper->texts()[0]->get_align(), 2);
    EXPECT_DOUBLE_EQ(page(1).get("texts").at(0).get("dimen").as<prism::Vector>()->y, 4.8);

    paper->nextPage();
    ASSERT_TRUE(paper->fillCurrentPage(2));
    EXPECT_EQ(paper->texts().size(), 1u);
    EXPECT_TRUE(paper->fakeTexts().empty());
    EXPECT_EQ(page(2).get("fakesPerText"), Dynamic(0));
}

TEST_F(Layout, ContentDraggedOffComesBackOnTheSameRecordOrEmptiesThePage) {
    week(2, {{"headline", "aaa"}, {"content", "a"}});
    paper->initPages(2);
    Log heard;
    drop(block("article_small_1", "layout_page", heard), sprite);
    const std::size_t drawn = paper->texts().size();
    ASSERT_GT(drawn, 0u);

    paper->pageOneArea()->events->fire("mouse.on_drag", Dynamic(paper->pageOneArea()));
    EXPECT_TRUE(paper->texts().empty());
    EXPECT_EQ(page(0).get("filled"), Dynamic(true));

    drop(paper->pageOneArea(), paper->pageOneArea());
    EXPECT_EQ(paper->texts().size(), drawn);

    changes = 0;
    paper->clearCurrentPageData();
    EXPECT_EQ(page(0).get("filled"), Dynamic(false));
    EXPECT_EQ(page(0).get("index"), Dynamic(-1));
    EXPECT_EQ(page(0).get("texts").size(), 0u);
    EXPECT_TRUE(paper->texts().empty());
    EXPECT_FALSE(paper->pageOneArea()->get_active());
    EXPECT_EQ(changes, 1);

    // "hide" takes the drawing and the page number away; "show" brings both back.
    drop(block("article_small_0", "layout_page", heard), sprite);
    sprite->events->fire("hide");
    EXPECT_TRUE(paper->texts().empty());
    EXPECT_FALSE(paper->pageText()->get_visible());
    sprite->events->fire("show");
    EXPECT_EQ(paper->texts().size(), drawn);
    EXPECT_TRUE(paper->pageText()->get_visible());
}

TEST_F(Layout, APaperWithoutPagesTakesNothingAndOnePageDoesNotTurn) {
    week(1, {{"headline", "aaa"}});
    paper->initPages(0);
    Log heard;
    drop(block("article_small_0", "layout_page", heard), sprite);
    EXPECT_EQ(heard, (Log{"article_small_0 show"}));
    EXPECT_EQ(paper->get_filledPages(), 0);
    paper->clearCurrentPageData();
    EXPECT_EQ(changes, 2);

    paper->initPages(1);
    paper->nextPage();
    paper->previousPage();
    EXPECT_EQ(paper->get_currentPage(), 1);
    EXPECT_TRUE(sounds().empty());
    // The buttons' places on the front page.
    EXPECT_EQ(paper->nextPageButton()->get_pos()->x, 180 - 15);
    EXPECT_EQ(paper->nextPageButton()->get_size()->x, 25);
    EXPECT_EQ(paper->previousPageButton()->get_size()->x, 15);
    EXPECT_EQ(paper->previousPageButton()->get_size()->y, 240);
}

struct Block : paperdesk::PaperDesk {
    std::shared_ptr<zoro::Sprite> card;
    std::shared_ptr<zoro::Sprite> tag;
    std::shared_ptr<LayoutPage> page;

    void make(int index) {
        const auto desk = game::ParcelManager::findTexturePackerBundle("desk");
        card =
            zoro::Entity::create<zoro::Sprite>(Dynamic::map({{"name", "article_small_" + std::to_string(index)},
                                                             {"size", Dynamic(std::make_shared<prism::Vector>(40, 60))},
                                                             {"depth", 3}}));
        tag = zoro::Entity::create<zoro::Sprite>(Dynamic::map({{"name", "tag"}}));
        page = std::make_shared<LayoutPage>(LayoutPage::Data{index, desk->packData->frame("fake_text"), tag});
        card->add(page);
    }
};

TEST_F(Block, ShowsTheFirstStandingLineOverParagraphsOfFillerLines) {
    const auto& articles = week(2, {{"headline", "aaa"}, {"headline", "bbb"}, {"content", ">> a b"}});
    for (std::uint32_t seed : {0u, 1u, 7u, 12345u}) {
        SCOPED_TRACE(seed);
        GameRandom::setSource([k = seed]() mutable { return k = k * 1103515245u + 12345u; });
        make(1);
        card->_init();
        EXPECT_EQ(page->headline()->get_text(), "AAA");
        EXPECT_EQ(page->headline()->get_pos()->x, 3);
        // The headline is one line at 4 points (4.8 high): B = 8.8, eight
        // slots 6 apart from B + 6, of which the last is never used.
        std::vector<int> slots;
        for (const auto& filler : page->fakeTexts()) {
            const double k = (filler->get_pos()->y - 14.8) / 6;
            ASSERT_NEAR(k, std::round(k), 1e-9);
            slots.push_back(static_cast<int>(std::lround(k)));
        }
        ASSERT_FALSE(slots.empty());
        EXPECT_EQ(slots.front(), 0);
        EXPECT_LE(slots.back(), 6);
        int run = 1;
        for (std::size_t i = 1; i <= slots.size(); ++i) {
            if (i < slots.size() && slots[i] == slots[i - 1] + 1) {
                ++run;
                continue;
            }
            EXPECT_GE(run, 2);
            EXPECT_LE(run, 4);
            if (i < slots.size()) {
                EXPECT_EQ(slots[i], slots[i - 1] + 2) << "one empty slot between paragraphs";
            }
            run = 1;
        }
        card->destroy();
    }

    // A headline taken from a later line keeps its case.
    articles[0]->content[0]->scratched = true;
    articles[0]->content[1]->scratched = true;
    make(0);
    card->_init();
    EXPECT_EQ(page->headline()->get_text(), "a b");
}

// The name tag is text on the card: the filler lines stop above it, and a tag
// that lies elsewhere (here up by the headline) leaves them as they were.
TEST_F(Block, KeepsTheFillerLinesOffTheNameTag) {
    week(1, {{"headline", "aaa"}});
    struct Case {
        double tagY;
        double lowestEnd;  // no line ends below this
    };
    for (const Case& c : {Case{40, 40}, Case{30, 30}, Case{0, 60}}) {
        SCOPED_TRACE(c.tagY);
        GameRandom::setSource([k = 7u]() mutable { return k = k * 1103515245u + 12345u; });
        make(0);
        tag->set_size(std::make_shared<prism::Vector>(32, 10));
        tag->set_pos(std::make_shared<prism::Vector>(-1, c.tagY));
        card->_init();
        ASSERT_FALSE(page->fakeTexts().empty());
        for (const auto& filler : page->fakeTexts())
            EXPECT_LE(filler->get_pos()->y + filler->get_size()->y, c.lowestEnd);
        card->destroy();
    }
}

TEST_F(Block, HidesWhileCarriedAndOnRequestAndComesBackWhole) {
    week(1, {{"headline", "aaa"}});
    make(0);
    card->events->fire("hide");  // before its contents exist: ignored
    EXPECT_TRUE(card->get_visible());
    EXPECT_TRUE(sounds().empty());
    card->_init();
    ASSERT_FALSE(page->fakeTexts().empty());

    card->events->fire("mouse.on_drag", Dynamic(card));
    EXPECT_FALSE(card->get_visible());
    EXPECT_FALSE(card->get_active());
    EXPECT_FALSE(tag->get_visible());
    EXPECT_FALSE(page->headline()->get_visible());
    EXPECT_TRUE(sounds().empty()) << "a drag is silent";

    card->events->fire("show");
    EXPECT_TRUE(card->get_visible());
    EXPECT_TRUE(card->get_active());
    EXPECT_TRUE(tag->get_visible());
    for (const auto& filler : page->fakeTexts()) EXPECT_TRUE(filler->get_visible() && filler->get_active());
    card->events->fire("hide");
    EXPECT_FALSE(card->get_active());
    EXPECT_FALSE(page->fakeTexts().front()->get_active());
    EXPECT_EQ(sounds(), (Log{"toggle_layout_page", "toggle_layout_page"}));
}

}  // namespace
