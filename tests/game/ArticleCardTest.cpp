// The open article card: what a fill shows, striking lines and swapping the
// headline (and the sums they write into the shared record), hovering, and
// the slides in and out.

#include <algorithm>

#include "PaperDeskSupport.h"
#include "game/components/desk/Article.h"
#include "game/components/desk/DeskMat.h"
#include "prism/Color.h"
#include "prism/Rectangle.h"
#include "zoro/Text.h"

namespace {

using game::components::desk::Article;
using game::components::desk::FillArticle;
using paperdesk::Dynamic;
using paperdesk::Log;

std::shared_ptr<ArticleLine> line(const std::string& type, const std::string& text, bool scratched = false) {
    auto l = std::make_shared<ArticleLine>();
    l->type = type;
    l->text = text;
    l->scratched = scratched;
    return l;
}

struct ArticleCard : paperdesk::PaperDesk {
    std::shared_ptr<zoro::Sprite> sprite;
    std::shared_ptr<Article> card;
    ArticleRef article = std::make_shared<ArticleData>();

    void SetUp() override {
        PaperDesk::SetUp();
        const auto desk = game::ParcelManager::findTexturePackerBundle("desk");
        // Centred on (300, 300) unscaled: its top-left corner is (200, 180).
        sprite = zoro::Entity::create<zoro::Sprite>(
            Dynamic::map({{"name", "article"},
                          {"texture", Dynamic(desk->texture)},
                          {"size", Dynamic(std::make_shared<prism::Vector>(200, 240))},
                          {"origin", Dynamic(std::make_shared<prism::Vector>(100, 120))},
                          {"pos", Dynamic(std::make_shared<prism::Vector>(300, 300))},
                          {"depth", 20}}));
        card = std::make_shared<Article>(Article::Atlas{desk->packData, desk->texture});
        sprite->add(card);
        sprite->_init();

        auto h0 = line("headline", "aaa");
        h0->social = 10;
        auto h1 = line("headline", "bbb", true);
        h1->social = 20;
        auto c0 = line("content", "A B");
        c0->rebel = 1;
        c0->north = 2;
        c0->sensation = 0.5;
        auto c1 = line("content", "AB", true);
        c1->loyalist = 3;
        auto c2 = line("content", "B");
        c2->crime = 4;
        article->content = {h0, h1, c0, c1, c2};
        article->politicalSum = 7;
    }

    static zoro::EngineMouseEvent at(double x, double y) {
        zoro::EngineMouseEvent e;
        e.pos = std::make_shared<prism::Vector>(x, y);
        return e;
    }
    void click(double x, double y) {
        card->onmousedown(at(x, y));
        card->onmouseup(at(x, y));
    }
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        for (const auto& [name, text] : card->fields()) out.push_back(name + "=" + text->get_text());
        return out;
    }
};

TEST_F(ArticleCard, FillShowsTheStandingHeadlineAndEveryContentLineAndWritesTheSums) {
    sprite->events->fire("fill_article", Dynamic(std::make_shared<FillArticle>(0, article)));
    EXPECT_EQ(card->get_articleData(), article);
    EXPECT_TRUE(card->headlineStrip()->get_visible());
    EXPECT_EQ(shown(),
              (std::vector<std::string>{"content_0=>> A B", "content_1=>> AB", "content_2=>> B", "headline_0=AAA"}));
    // One line of the font at 16 points is 16 / 10 x 12 = 19.2 high; the
    // headline strip (30) comes first, then 10 between content lines.
    EXPECT_DOUBLE_EQ(card->fields().at("content_0")->get_pos()->y, 45);
    EXPECT_DOUBLE_EQ(card->fields().at("content_1")->get_pos()->y, 45 + 19.2 + 10);
    EXPECT_EQ(card->strikeLines("content_1").size(), 1u);
    EXPECT_TRUE(card->strikeLines("content_0").empty());

    // Standing lines only, each once; the hidden headline is struck.
    EXPECT_EQ(article->rebelSum, 1);
    EXPECT_EQ(article->northSum, 2);
    EXPECT_EQ(article->crimeSum, 4);
    EXPECT_EQ(article->loyalistSum, 0);
    EXPECT_EQ(article->socialSum, 10);
    EXPECT_DOUBLE_EQ(article->sensationSum, 0.5);
    EXPECT_EQ(article->politicalSum, 7) << "left alone";
}

TEST_F(ArticleCard, ClickingAContentLineStrikesItAndClickingAgainRestoresIt) {
    card->fillArticle(article);
    sounds();
    // content_0 starts at card (15, 45): window (215, 225).
    click(220, 230);
    EXPECT_TRUE(article->content[2]->scratched) << "the shared line itself";
    EXPECT_EQ(card->strikeLines("content_0").size(), 1u);
    EXPECT_EQ(article->rebelSum, 0);
    EXPECT_EQ(article->northSum, 0);
    EXPECT_EQ(sounds(), (Log{"strike_line"}));

    click(220, 230);
    EXPECT_FALSE(article->content[2]->scratched);
    EXPECT_TRUE(card->strikeLines("content_0").empty());
    EXPECT_EQ(article->rebelSum, 1);
    EXPECT_EQ(sounds(), (Log{"erase_line"}));

    // A press whose release falls elsewhere leaves the line armed.
    card->onmousedown(at(220, 230));
    card->onmouseup(at(5, 5));
    EXPECT_FALSE(article->content[2]->scratched);
    card->onmousedown(at(5, 5));
    card->onmouseup(at(220, 230));
    EXPECT_TRUE(article->content[2]->scratched);
}

TEST_F(ArticleCard, ClickingTheHeadlineSwapsItForTheOtherAndBack) {
    card->fillArticle(article);
    sounds();
    // The strip's top-left corner is card (15, 10): window (215, 190).
    click(300, 200);
    EXPECT_TRUE(article->content[0]->scratched);
    EXPECT_FALSE(article->content[1]->scratched);
    EXPECT_EQ(shown(),
              (std::vector<std::string>{"content_0=>> A B", "content_1=>> AB", "content_2=>> B", "headline_1=BBB"}));
    EXPECT_EQ(article->socialSum, 20);
    EXPECT_EQ(sounds(), (Log{"swap_headline"}));

    click(300, 200);
    EXPECT_EQ(card->fields().count("headline_0"), 1u);
    EXPECT_EQ(card->fields().at("headline_0")->get_text(), "AAA");
    EXPECT_EQ(article->socialSum, 10);
}

TEST_F(ArticleCard, TheCardItWasOpenedFromNamesTheHeadlineChosen) {
    // The folder's card of article 3: a sprite with its headline as its one text.
    const auto folderCard = zoro::Entity::create<zoro::Sprite>(
        Dynamic::map({{"name", "paper_3"}, {"size", Dynamic(std::make_shared<prism::Vector>(60, 84))}}));
    const auto label = zoro::Entity::create<zoro::Text>(
        Dynamic::map({{"name", "text"},
                      {"text", "aaa"},
                      {"parent", Dynamic(std::static_pointer_cast<zoro::Entity>(folderCard))},
                      {"font", Dynamic(game::ParcelManager::findFont("pagenumber"))}}));
    sprite->events->fire("fill_article", Dynamic(std::make_shared<FillArticle>(3, article)));

    click(300, 200);
    EXPECT_EQ(label->get_text(), "bbb") << "the other headline, on the card too";
    click(300, 200);
    EXPECT_EQ(label->get_text(), "aaa") << "and back";
    // A click on a content line leaves the card's headline be.
    click(300, 250);
    EXPECT_EQ(label->get_text(), "aaa");
}

TEST_F(ArticleCard, HoverTintsLinesAndLiftsTheStripOnce) {
    card->fillArticle(article);
    const double restY = card->headlineStrip()->get_pos()->y;
    card->onmousemove(at(220, 230));
    EXPECT_EQ(card->fields().at("content_0")->get_color()->r, Article::HOVERED_COLOR.r);
    EXPECT_EQ(card->fields().at("content_1")->get_color()->r, Article::NORMAL_COLOR.r);

    card->onmousemove(at(300, 200));
    card->onmousemove(at(301, 201));
    EXPECT_DOUBLE_EQ(card->headlineStrip()->get_pos()->y, restY - 3);
    EXPECT_EQ(card->headlineStrip()->get_size()->y, 32) << "the hover frame";
    EXPECT_EQ(card->fields().at("content_0")->get_color()->r, Article::NORMAL_COLOR.r);

    card->onmousemove(at(5, 5));
    EXPECT_DOUBLE_EQ(card->headlineStrip()->get_pos()->y, restY);
    EXPECT_EQ(card->headlineStrip()->get_size()->y, 30);
}

TEST_F(ArticleCard, MouseDoesNothingBeforeTheFirstFillAndReleasesAlwaysResum) {
    click(220, 230);
    card->onmousemove(at(300, 200));
    EXPECT_FALSE(card->headlineStrip()->get_visible());
    EXPECT_TRUE(sounds().empty());

    card->fillArticle(article);
    article->rebelSum = 99;
    click(5, 5);
    EXPECT_EQ(article->rebelSum, 1);
}

TEST_F(ArticleCard, SlidesInAndOutAndAShowDuringTheSlideOutKeepsItEmptyAndOpen) {
    auto other = entity("letter");
    Log heard;
    other->events->listen("activate", [&](const Dynamic&) { heard.push_back("activate"); });

    sprite->events->fire("show");
    step(0.25);
    EXPECT_DOUBLE_EQ(sprite->get_pos()->y, 540) << "the window's bottom edge";
    EXPECT_EQ(sounds(), (Log{"raise_article"}));

    card->fillArticle(article);
    sprite->events->fire("hide");
    EXPECT_EQ(heard, (Log{"activate"}));
    EXPECT_EQ(sounds().size(), 1u) << "the pick-up sound event";
    step(0.25);
    EXPECT_DOUBLE_EQ(sprite->get_pos()->y, 540 + 240 * 0.5 * 2);
    EXPECT_TRUE(card->fields().empty());
    EXPECT_FALSE(sprite->get_visible());
    EXPECT_FALSE(sprite->get_active());

    sprite->set_active(true);
    sprite->set_visible(true);
    card->fillArticle(article);
    sprite->events->fire("hide");
    step(0.1);
    sprite->events->fire("show");
    EXPECT_TRUE(card->fields().empty()) << "emptied at once";
    step(0.3);
    EXPECT_TRUE(sprite->get_visible());
    EXPECT_TRUE(sprite->get_active());
    EXPECT_DOUBLE_EQ(sprite->get_pos()->y, 540);
}

// A text longer than the paper's shown upper half lifts the paper until its
// last paragraph is inside the window; one too long for the window at full
// size is laid out smaller, so that every line can be read and struck.
TEST_F(ArticleCard, ShownALongTextIsLaidOutToEndInsideTheWindowAndItsLastLineStrikes) {
    // The paper at the window's scale: 400 x 480 window pixels, 540 high.
    sprite->set_scale(std::make_shared<prism::Vector>(2, 2));
    card->fillArticle(article);
    sprite->events->fire("show");
    step(0.5);
    EXPECT_DOUBLE_EQ(sprite->get_pos()->y, 540) << "a short text";
    EXPECT_EQ(card->contentPointSize(), Article::POINT_SIZE);

    const auto lines = [](int n, const std::string& words) {
        auto a = std::make_shared<ArticleData>();
        a->content = {line("headline", "aaa"), line("headline", "bbb", true)};
        for (int k = 0; k < n; ++k) a->content.push_back(line("content", words));
        return a;
    };
    const auto open = [&](const ArticleRef& a) {
        sprite->events->fire("hide");
        step(0.5);
        sprite->set_active(true);
        sprite->set_visible(true);
        sprite->events->fire("show");
        card->fillArticle(a);
        step(0.5);
    };
    // Window rows of a content text: its top and bottom.
    const auto rows = [&](const std::string& name) {
        const auto& text = card->fields().at(name);
        const double top = sprite->get_pos()->y - 240 + 2 * text->get_pos()->y;
        return std::make_pair(top, top + 2 * text->get_font()->height_of(text->get_text(), text->get_point_size()));
    };

    // Longer than the upper half, short enough for the window: lifted, full size.
    open(lines(4, "A B A B"));
    EXPECT_LT(sprite->get_pos()->y, 540) << "lifted";
    EXPECT_EQ(card->contentPointSize(), Article::POINT_SIZE);
    EXPECT_LE(rows("content_3").second, 540);

    // Far taller than the window at full size.
    auto tall = lines(6, "A B A B A B A B A B A B A B A B A B A B");
    std::string paragraph;
    for (int k = 0; k < 50; ++k) paragraph += "A B ";
    tall->content.push_back(line("content", paragraph));  // wraps at every size
    open(tall);
    const int size = card->contentPointSize();
    EXPECT_LT(size, Article::POINT_SIZE);
    EXPECT_GE(size, Article::MIN_POINT_SIZE);
    EXPECT_GE(sprite->get_pos()->y - 240 + 2 * 10, 0) << "the headline strip's top stays inside";
    const auto [top, bottom] = rows("content_6");
    EXPECT_LE(bottom, 540) << "the last line ends inside the window";
    const auto& last = card->fields().at("content_6");
    EXPECT_EQ(last->get_point_size(), size);

    // The last line strikes, one strike line a wrapped line, at the text's size.
    // The paper's left edge is at window x 300 - 200; the text starts 30 further.
    click(140, top + 2);
    const auto strikes = card->strikeLines("content_6");
    const std::string& wrapped = last->get_text();
    ASSERT_EQ(strikes.size(), static_cast<std::size_t>(std::count(wrapped.begin(), wrapped.end(), '\n') + 1));
    ASSERT_GE(strikes.size(), 2u);
    EXPECT_DOUBLE_EQ(strikes[1]->get_pos()->y - strikes[0]->get_pos()->y, 15.0 * size / Article::POINT_SIZE);
    EXPECT_EQ(sounds().back(), "strike_line");

    // Filled only once its slide has ended (quick tweens), it lifts as well.
    const double y = sprite->get_pos()->y;
    sprite->events->fire("hide");
    step(0.5);
    sprite->set_active(true);
    sprite->set_visible(true);
    sprite->events->fire("show");
    step(0.5);
    card->fillArticle(card->get_articleData());
    step(0.5);
    EXPECT_DOUBLE_EQ(sprite->get_pos()->y, y) << "filled after the slide";
}

}  // namespace
