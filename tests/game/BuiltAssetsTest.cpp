// The assets the build makes, read as the game reads them: the atlases
// through the texture-packer reader and the image decoder, the fonts through
// the BMFont reader, the sounds through the audio decoders, all out of the
// built asset container; and the default font out of the program itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "BuiltAssets.h"
#include "base/Json.h"
#include "base/Numbers.h"
#include "game/ParcelManager.h"
#include "game/Sounds.h"
#include "game/importers/LetterCSVImporter.h"
#include "game/importers/SoundCSVImporter.h"
#include "game/importers/Table.h"
#include "kiln/assets/decoders/Audio.h"
#include "kiln/assets/decoders/Image.h"
#include "zoro/Compiled.h"
#include "zoro/importers/texturepacker/TexturePackerJSON.h"
#include "zoro_support/importers/bitmapfont/BitmapFontParser.h"

namespace {

using base::Dynamic;
using zoro::importers::bitmapfont::BitmapFontInfo;
using zoro::importers::bitmapfont::BitmapFontParser;
using zoro::importers::texturepacker::TexturePackerData;
using zoro::importers::texturepacker::TexturePackerJSON;

const std::string kPacks = "assets/textures/packs/";

std::string required(const std::string& path) {
    const auto bytes = builtassets::item(path);
    if (!bytes) throw std::runtime_error(path + " is not in the asset container");
    return *bytes;
}

struct Page {
    int width = 0, height = 0;
    std::string pixels;  // RGBA
    unsigned char alpha(int x, int y) const {
        return static_cast<unsigned char>(pixels[static_cast<std::size_t>((y * width + x) * 4 + 3)]);
    }
};

// Decoded as the platform decodes a texture: four bytes a pixel.
Page decode(const std::string& id, const std::string& png) {
    const Dynamic info = kiln::native::kiln_assets_image_info_from_bytes(id, png, 0, static_cast<long>(png.size()), 4);
    if (!info.is_map()) throw std::runtime_error(id + " does not decode");
    Page page;
    page.width = static_cast<int>(info.get("width").as_int());
    page.height = static_cast<int>(info.get("height").as_int());
    page.pixels = info.get("data").as<base::Bytes>()->to_string();
    return page;
}

std::shared_ptr<TexturePackerData> atlas(const std::string& name) {
    return TexturePackerJSON::parse(base::json::parse(required(kPacks + name + ".json")));
}

const std::vector<std::string> kAtlases = {"splash",
                                           "loading",
                                           "menu",
                                           "intro",
                                           "end",
                                           "coffee_break",
                                           "desk",
                                           "print",
                                           "bar_small_normal",
                                           "bar_small_gained",
                                           "bar_small_lost",
                                           "bar_large_normal",
                                           "bar_large_gained",
                                           "bar_large_lost",
                                           "bar_large_bracket",
                                           "bar_article_type",
                                           "slider_district",
                                           "slider_district_cap"};

TEST(BuiltAtlases, EachReadsAndKeepsItsFramesApartOnItsPage) {
    for (const std::string& name : kAtlases) {
        SCOPED_TRACE(name);
        const auto data = atlas(name);
        const Page page = decode(name, required(kPacks + name + ".png"));
        ASSERT_TRUE(data->meta && data->meta->size);
        EXPECT_EQ(data->meta->size->w, page.width);
        EXPECT_EQ(data->meta->size->h, page.height);
        ASSERT_FALSE(data->frames.empty());
        for (std::size_t i = 0; i < data->frames.size(); ++i) {
            const auto& a = data->frames[i]->frame;
            EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.w > 0 && a.h > 0 && a.x + a.w <= page.width &&
                        a.y + a.h <= page.height)
                << *data->frames[i]->filename << " lies off its page";
            for (std::size_t j = i + 1; j < data->frames.size(); ++j) {
                const auto& b = data->frames[j]->frame;
                EXPECT_FALSE(a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h)
                    << *data->frames[i]->filename << " overlaps " << *data->frames[j]->filename;
            }
        }
    }
}

// A bar whose middle repeats its picture samples a rectangle as wide as the
// middle from the frame's left edge, past the frame and, for an inverted bar,
// leftwards; the page wraps at its edges. Its rows must show the middle's
// picture across the whole page, or a long middle draws gaps.
TEST(BuiltAtlases, TheRepeatingMiddlesShowTheirPictureAcrossTheWholePage) {
    for (const std::string name : {"bar_large_gained", "bar_large_lost", "slider_district_cap"}) {
        SCOPED_TRACE(name);
        const Page page = decode(name, required(kPacks + name + ".png"));
        const auto mid = atlas(name)->frame("mid");
        ASSERT_TRUE(mid);
        const int fx = base::to_int(mid->frame.x), fy = base::to_int(mid->frame.y);
        const int fw = base::to_int(mid->frame.w), fh = base::to_int(mid->frame.h);
        const auto pixel = [&](int x, int y) {
            return page.pixels.substr((static_cast<std::size_t>(y) * page.width + x) * 4, 4);
        };
        int gaps = 0;
        for (int y = fy; y < fy + fh; ++y)
            for (int x = 0; x < page.width; ++x)
                if (pixel(x, y) != pixel(fx + ((x - fx) % fw + fw) % fw, y)) ++gaps;
        EXPECT_EQ(gaps, 0) << "pixels of the middle's rows that are not its picture";
    }
}

// The opinion sheet's bracket under a change of one unit (a score change of
// 2) reaches one unit beyond each end: three units. A bar no wider than its
// end cap draws nothing, so the caps must leave that bracket showing.
TEST(BuiltAtlases, TheBracketOfTheSmallestChangeShows) {
    const auto bracket = atlas("bar_large_bracket");
    const auto start = bracket->frame("start");
    const auto end = bracket->frame("end");
    ASSERT_TRUE(start && end);
    EXPECT_LT(end->frame.w, 3);
    EXPECT_LE(start->frame.w + end->frame.w, 3) << "both caps and the middle fit in three units";
}

// The frames the screens and components look up, by atlas.
TEST(BuiltAtlases, HoldEveryFrameTheGameLooksUp) {
    std::vector<std::pair<std::string, std::vector<std::string>>> wanted = {
        {"splash", {"1", "2", "3"}},
        {"loading", {"loading_bg", "non-angled_papers"}},
        {"menu", {"paper", "new_game", "load_game", "options", "quit_game", "background"}},
        {"intro", {"1", "2", "3", "4", "5", "noise/0", "noise/1", "noise/2", "noise/3", "dark_frame"}},
        {"end", {"demo_end", "good_ending_1", "bad_ending_1", "good_ending_2", "bad_ending_2"}},
        {"coffee_break", {"background", "frame", "chairs_table_front", "chairs_back", "sun_light"}},
        {"print",
         {"letter_cursor",
          "loyalist_letter_cursor",
          "rebel_letter_cursor",
          "propaganda_cursor",
          "industry_letter_cursor",
          "note_cursor",
          "handbook_cursor",
          "checkbook_cursor",
          "report_cursor",
          "employees_cursor",
          "layout",
          "print",
          "zero_prints",
          "background",
          "layout_paper_picked_up_p1",
          "props_left",
          "props_right",
          "article_cursor",
          "distribution_tab_inactive",
          "distribution_tab_active",
          "layout_tab_active",
          "layout_tab_inactive",
          "no_articles_in_paper",
          "no_distributed_papers",
          "article",
          "fake_text",
          "map",
          "map_no_tut",
          "district_amount",
          "papers_10000",
          "papers_1000",
          "papers_100",
          "district_opinion_bg",
          "district_opinion_stats",
          "opinion"}},
        {"desk",
         {"desk", "refuse_prompt", "force", "give_in", "ashtray", "desk_mat", "lamp", "letter_tray",
          "letter_tray_empty", "handbook/handbook", "handbook_picked_up", "handbook/page_1", "handbook/page_2",
          "handbook/page_3", "tutorials/tutorial_turn_page", "tutorials/tutorial_pointer",
          "tutorials/tutorial_articles", "tutorials/tutorial_popularity", "tutorials/tutorial_opinion",
          "tutorials/tutorial_sales", "tutorials/tutorial_container", "tutorials/tutorial_light_bar",
          "tutorials/tutorial_red_bar", "tutorials/tutorial_pointer_down", "no_articles_in_paper",
          "no_distributed_papers", "no_distributed_papers_map", "no_story_handed_out", "article_cursor",
          "send_to_print", "article_picked_up", "opinion_corner", "not_every_employee_prompt/not_every_employee_prompt",
          "not_every_employee_prompt/no", "not_every_employee_prompt/yes", "no_content_prompt/no_content_prompt",
          "no_content_prompt/holds_a_story", "no_content_prompt/OK", "layout_paper_not_full/layout_paper_not_full",
          "letters/letter_open", "letters/back", "letters/front", "letters/front_loyalist", "letter_unread",
          "letters/loyalist_letter_open", "letters/loyalist_letter", "letters/rebel_letter_open",
          "letters/rebel_letter", "letters/industry_letter", "letters/industry_letter_open", "letters/propaganda",
          "letters/note", "letters/note_open", "folder_front", "folder_back", "article_folder", "article",
          "article_small", "headline_container", "headline_container_hover", "red_line", "fake_text",
          "articles_container", "name_tags/tag_", "employees_folders/employees_closed",
          "employees_folders/employee_book", "employees_folders/employee_folder_front",
          "employees_folders/employee_folder_back", "layout_paper_picked_up_p1", "layout_paper_picked_up_p2",
          "turn_page/turn_page_1/turn_page_1_0", "distribution_button", "layout_button", "formerly_employed", "tooltip",
          "infosheet", "infosheet_pointer", "north_icon", "west_icon", "east_icon", "south_icon", "district_container",
          "knob", "district_opinion_hover", "sales_bg", "non_distributed_bar", "sold_bar", "distributed_bar",
          "bar_edge", "sold", "distributed", "orientation", "opinion", "logo",
          // the drag cursor's pictures
          "letter_cursor", "loyalist_letter_cursor", "rebel_letter_cursor", "propaganda_cursor",
          "industry_letter_cursor", "note_cursor", "handbook_cursor", "checkbook_cursor", "report_cursor",
          "employees_cursor",
          // the soft keypad
          "bg", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}},
        {"bar_article_type", {"bar_start", "bar_mid", "bar_end"}},
    };
    for (const char* name : {"edda", "olric", "ruud", "maren"}) {
        const std::string n = name;
        for (const std::string& frame : {n + "/" + n + "_0", n + "_cup/" + n + "_cup_0"})
            wanted[5].second.push_back(frame);
        for (const std::string& frame :
             {n + "_active", n + "_inactive", n + "_portrait", "employees/" + n + "_portrait", "name_tags/tag_" + n})
            wanted[7].second.push_back(frame);
    }
    for (const char* bar :
         {"bar_small_normal", "bar_small_gained", "bar_small_lost", "bar_large_normal", "bar_large_gained",
          "bar_large_lost", "bar_large_bracket", "slider_district", "slider_district_cap"})
        wanted.push_back({bar, {"start", "mid", "end"}});

    for (const auto& [name, frames] : wanted) {
        const auto data = atlas(name);
        for (const std::string& frame : frames) EXPECT_TRUE(data->frame(frame)) << name << " has no frame " << frame;
    }
}

// A propaganda letter shows the poster its text names, and belongs to one
// week. Every poster hangs in the post as the one icon "letters/propaganda":
// each wears the icon's colours, its ground and its white emblem, so what the
// player opens is what the icon showed.
TEST(BuiltAtlases, EveryPropagandaLetterHasItsPosterInTheIconsColours) {
    const auto desk = atlas("desk");
    const Page page = decode("desk", required(kPacks + "desk.png"));
    // The colour at (x, y) of a frame's picture.
    const auto colour = [&](const std::string& frame, int x, int y) {
        const auto f = desk->frame(frame);
        if (!f) return std::string("none");
        const std::size_t px = static_cast<std::size_t>(f->uv.x) + static_cast<std::size_t>(x);
        const std::size_t py = static_cast<std::size_t>(f->uv.y) + static_cast<std::size_t>(y);
        const std::size_t at = (py * static_cast<std::size_t>(page.width) + px) * 4;
        return page.pixels.substr(at, 3);
    };
    const std::string ground = colour("letters/propaganda", 4, 4), emblem = colour("letters/propaganda", 10, 16);
    ASSERT_NE(ground, emblem);
    int posters = 0;
    for (importers::TableRow row : importers::splitTable(required("assets/documents/letters_eng.csv"))) {
        row.trim();
        if (row.text(importers::LetterCSVImporter::SENDER) != "PROP") continue;
        ++posters;
        const std::string frame = "letters/propaganda/" + row.text(importers::LetterCSVImporter::TEXT);
        SCOPED_TRACE(frame);
        EXPECT_TRUE(desk->frame(frame)) << "the desk atlas has no " << frame;
        EXPECT_EQ(colour(frame, 8, 8), ground) << "the poster's ground is not the icon's";
        EXPECT_EQ(colour(frame, 50, 80), emblem) << "the poster's emblem is not the icon's";
        EXPECT_NE(row.integer(importers::LetterCSVImporter::WEEK_CHECK, -1), -1) << "a poster of no week";
    }
    EXPECT_GT(posters, 0);
}

// Every text glyph a font page holds lies on the page, and every character
// the content tables use has a glyph.
void expect_font(const std::string& id, const BitmapFontInfo& info, const Page& page, const std::set<int>& codes) {
    SCOPED_TRACE(id);
    EXPECT_GT(info.point_size, 0);
    EXPECT_GT(info.line_height, 0);
    for (const auto& [code, g] : info.chars)
        EXPECT_TRUE(g.x >= 0 && g.y >= 0 && g.x + g.width <= page.width && g.y + g.height <= page.height)
            << "glyph " << code << " lies off the page";
    for (int code : codes) EXPECT_TRUE(info.chars.count(code)) << "no glyph for " << code;
}

std::set<int> characters_of_the_tables() {
    std::set<int> codes;
    for (int c = 32; c < 127; ++c) codes.insert(c);
    for (const auto& [path, view] : builtassets::container().items)
        if (path.rfind("assets/documents/", 0) == 0 && path.size() > 4 && path.compare(path.size() - 4, 4, ".csv") == 0)
            for (unsigned char c : builtassets::item_text(builtassets::container(), path))
                if (c >= 32 && c < 127) codes.insert(c);
    return codes;
}

// The words a frame's art prints, counted over the texts its description
// lists (every line of each): the handbook must teach the game and each
// ending picture tell what became of the city, not hold a line or two.
std::map<std::string, int> printedWords(const std::string& atlasName) {
    std::map<std::string, int> out;
    const Dynamic description = base::json::parse(required(kPacks + atlasName + ".json"));
    const Dynamic frames = description.get("frames");
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const Dynamic& frame = frames.at(i);
        const Dynamic words = frame.get("words");
        int count = 0;
        for (std::size_t k = 0; words.is_array() && k < words.size(); ++k) {
            std::istringstream text(words.at(k).get_string("text", ""));
            for (std::string word; text >> word;)
                if (std::any_of(word.begin(), word.end(), [](unsigned char c) { return std::isalpha(c); })) ++count;
        }
        out[frame.get_string("filename", "")] = count;
    }
    return out;
}

TEST(BuiltAtlases, TheHandbookAndTheEndingsAreWrittenOut) {
    const auto desk = printedWords("desk");
    for (const char* page : {"handbook/page_1.png", "handbook/page_2.png", "handbook/page_3.png"}) {
        ASSERT_TRUE(desk.count(page)) << page;
        EXPECT_GE(desk.at(page), 80) << page;
    }
    const auto end = printedWords("end");
    ASSERT_TRUE(end.count("demo_end.png"));
    for (const auto& [frame, count] : end) EXPECT_GE(count, 40) << frame;
}

// A hint is a bordered box with its words inside: the inner rule lies three to
// four pixels in from the box's sides, and words that reach it read as cut.
// The popularity hint, centred ten pixels right of its box's middle, ran into
// its right border at 960x540.
TEST(BuiltAtlases, EveryHintsWordsKeepClearOfItsBorders) {
    constexpr int kClear = 5;
    for (const char* name : {"desk", "print"}) {
        const Dynamic frames = base::json::parse(required(kPacks + name + ".json")).get("frames");
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const Dynamic& frame = frames.at(i);
            const std::string file = frame.get_string("filename", "");
            if (file.rfind("tutorials/", 0) != 0) continue;
            const double width = frame.get("spriteSourceSize").get("w").as_float();
            const Dynamic words = frame.get("words");
            for (std::size_t k = 0; words.is_array() && k < words.size(); ++k) {
                const Dynamic& w = words.at(k);
                const double left = w.get("x").as_float();
                const double right = left + w.get("w").as_float();
                EXPECT_GE(left, kClear) << name << " " << file;
                EXPECT_LE(right, width - kClear) << name << " " << file;
            }
        }
    }
}

// The red buttons' words sit on the plate inside the button's two-pixel dark
// rim. Set in a wider face, "TO THE STORES" ran over the rim to the frame's
// edge, where it read as cut.
TEST(BuiltAtlases, TheRedButtonsWordsStayOnTheirPlates) {
    constexpr double kRim = 3;  // the rim and a pixel of the plate
    const struct {
        const char* atlas;
        const char* frame;
    } buttons[] = {{"desk", "send_to_print.png"}, {"desk", "send_to_stores.png"}, {"print", "print.png"}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.frame);
        const Dynamic frames = base::json::parse(required(kPacks + b.atlas + ".json")).get("frames");
        bool found = false;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const Dynamic& frame = frames.at(i);
            if (frame.get_string("filename", "") != b.frame) continue;
            found = true;
            const double width = frame.get("frame").get_float("w", 0), height = frame.get("frame").get_float("h", 0);
            const Dynamic words = frame.get("words");
            ASSERT_TRUE(words.is_array() && words.size() > 0);
            for (std::size_t k = 0; k < words.size(); ++k) {
                const Dynamic& w = words.at(k);
                const double left = w.get_float("x", 0), top = w.get_float("y", 0);
                EXPECT_GE(left, kRim);
                EXPECT_GE(top, kRim);
                EXPECT_LE(left + w.get_float("w", 0), width - kRim);
                EXPECT_LE(top + w.get_float("h", 0), height - kRim);
            }
        }
        EXPECT_TRUE(found);
    }
}

// Each ending's front page shows, between its headline and the words under
// it, a picture of its own: with one picture for two endings the player could
// not tell from it what became of the city.
TEST(BuiltAtlases, EachEndingHasItsOwnPictureBelowItsHeadline) {
    const Dynamic description = base::json::parse(required(kPacks + "end.json"));
    const Page page = decode("end", required(kPacks + "end.png"));
    struct Picture {
        std::string frame;
        int x = 0, top = 0, w = 0, h = 0;
    };
    std::vector<Picture> pictures;
    const Dynamic frames = description.get("frames");
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const Dynamic& f = frames.at(i);
        const std::string name = f.get_string("filename", "");
        if (name == "demo_end.png") continue;  // the ending no rule chooses
        SCOPED_TRACE(name);
        // The headline is the text of the tallest capitals; the picture is
        // the band from its foot to the top of the next text below it.
        const Dynamic words = f.get("words");
        double capital = 0, foot = 0;
        for (std::size_t k = 0; k < words.size(); ++k)
            if (words.at(k).get_float("cap", 0) > capital) {
                capital = words.at(k).get_float("cap", 0);
                foot = words.at(k).get_float("y", 0) + words.at(k).get_float("h", 0);
            }
        double next = f.get("frame").get_float("h", 0);
        for (std::size_t k = 0; k < words.size(); ++k)
            if (const double y = words.at(k).get_float("y", 0); y > foot) next = std::min(next, y);
        const Dynamic at = f.get("frame");
        Picture p{name, base::to_int(at.get_float("x", 0)), base::to_int(at.get_float("y", 0) + foot) + 1,
                  base::to_int(at.get_float("w", 0)), base::to_int(next - foot) - 2};
        EXPECT_GE(p.h, 40) << "no room for a picture under the headline";
        pictures.push_back(p);
    }
    ASSERT_EQ(pictures.size(), 4u);
    // Apart by more than the paper's grain and light, which every page shares.
    const auto apart = [&](int ax, int ay, int bx, int by) {
        const auto at = [&](int x, int y, int c) {
            const auto i =
                (static_cast<std::size_t>(y) * static_cast<std::size_t>(page.width) + static_cast<std::size_t>(x)) * 4 +
                static_cast<std::size_t>(c);
            return static_cast<unsigned char>(page.pixels[i]);
        };
        for (int c = 0; c < 3; ++c)
            if (std::abs(at(ax, ay, c) - at(bx, by, c)) > 48) return true;
        return false;
    };
    for (std::size_t i = 0; i < pictures.size(); ++i)
        for (std::size_t j = i + 1; j < pictures.size(); ++j) {
            const Picture &a = pictures[i], &b = pictures[j];
            int differing = 0, all = 0;
            for (int y = 0; y < std::min(a.h, b.h); ++y)
                for (int x = 0; x < std::min(a.w, b.w); ++x, ++all)
                    if (apart(a.x + x, a.top + y, b.x + x, b.top + y)) ++differing;
            EXPECT_GT(differing * 4, all) << a.frame << " and " << b.frame << " show much the same picture";
        }
}

TEST(BuiltFonts, EachReadsWithItsPageAndTheGlyphsOfTheTables) {
    const std::set<int> codes = characters_of_the_tables();
    for (const char* id : {"handwritten_2", "kestlund_2", "vesper26week", "vs26weeksleft", "kestlundheadline",
                           "kestlundarticle", "pagenumber"}) {
        const BitmapFontInfo info = BitmapFontParser::parse(required("assets/fonts/" + std::string(id) + ".fnt"));
        ASSERT_EQ(info.pages.size(), 1u) << id;
        expect_font(id, info, decode(id, required("assets/fonts/" + info.pages[0].file)), codes);
    }
}

// The default font is compiled into the program: a distance field in alpha
// over white, the edge at one half.
TEST(BuiltFonts, TheDefaultFontIsCompiledIn) {
    const std::string* description = zoro::compiled::text("default.fnt");
    const std::string* png = zoro::compiled::text("default.png");
    ASSERT_TRUE(description && png);
    const BitmapFontInfo info = BitmapFontParser::parse(*description);
    ASSERT_EQ(info.pages.size(), 1u);
    EXPECT_EQ(info.pages[0].file, "default.png");
    const Page page = decode("default.png", *png);
    EXPECT_EQ(page.width, 275);
    EXPECT_EQ(page.height, 512);
    // It has no glyph for the backslash (a text falls back to the space for
    // it); the tables hold backslashes only in their line-break escapes.
    std::set<int> codes = characters_of_the_tables();
    codes.erase('\\');
    expect_font("default", info, page, codes);
    EXPECT_FALSE(info.chars.count('\\'));

    bool colour_only_under_alpha = true;
    for (std::size_t i = 0; i < page.pixels.size(); i += 4) {
        const bool white = page.pixels.compare(i, 3, "\xff\xff\xff") == 0;
        const bool black = page.pixels.compare(i, 3, std::string(3, '\0')) == 0;
        if (page.pixels[i + 3] != 0 ? !white : !black) colour_only_under_alpha = false;
    }
    EXPECT_TRUE(colour_only_under_alpha);
    // An "l" is a bar: inside the edge at its middle, and its box's edge (the
    // padding of two pixels) more than a pixel outside it: 127.5 - 63.75.
    const auto& l = info.chars.at('l');
    const int x = static_cast<int>(l.x), y = static_cast<int>(l.y), w = static_cast<int>(l.width),
              h = static_cast<int>(l.height);
    EXPECT_GT(page.alpha(x + w / 2, y + h / 2), 150);
    EXPECT_LT(page.alpha(x, y + h / 2), 64);
}

// Every sound the sound events name and every track the screens load
// decodes through the platform's decoders.
TEST(BuiltSounds, EverySoundTheGameLoadsDecodes) {
    std::set<std::string> files = {"assets/music/kestlund_menu-loop.ogg", "assets/music/night_desk.ogg",
                                   "assets/music/last_edition.ogg",       "assets/music/kestlund_3.ogg",
                                   "assets/music/kestlund_coffee_1.ogg",  "assets/music/projector.ogg"};
    bool header = true;
    for (importers::TableRow row : importers::splitTable(required(Sounds::TABLE))) {
        row.trim();
        if (std::exchange(header, false) || row.text(importers::SoundCSVImporter::SOUND).empty()) continue;
        files.insert(row.text(importers::SoundCSVImporter::SOUND));
    }
    for (const std::string& file : files) {
        const std::string bytes = required(file);
        const bool ogg = file.size() > 4 && file.compare(file.size() - 4, 4, ".ogg") == 0;
        const long size = static_cast<long>(bytes.size());
        const Dynamic info = ogg ? kiln::native::kiln_assets_audio_load_info_ogg(file, true, bytes, 0, size)
                                 : kiln::native::kiln_assets_audio_load_info_wav(file, true, bytes, 0, size);
        ASSERT_TRUE(info.is_map()) << file << " does not decode";
        const Dynamic data = info.get("data");
        EXPECT_EQ(data.get("channels"), Dynamic(1)) << file;
        // A short effect is a tenth of a second or more; a loop several seconds.
        const double seconds = static_cast<double>(data.get("length_pcm").as_int()) / 2 / data.get("rate").as_float();
        EXPECT_GE(seconds, ogg ? 5.0 : 0.1) << file;
    }
}

// Every entry of every screen bundle's load list is an item of the container,
// so no bundle falls back to a file the build never writes.
TEST(BuiltContainer, HoldsEveryItemOfEveryBundleList) {
    using game::ParcelManager;
    for (const std::string* list :
         {&ParcelManager::SPLASH_LOAD_LIST, &ParcelManager::LOADING_LOAD_LIST, &ParcelManager::PRINT_LOAD_LIST,
          &ParcelManager::MENU_LOAD_LIST, &ParcelManager::DESK_LOAD_LIST}) {
        const Dynamic doc = base::json::parse(*list);
        int entries = 0;
        for (const char* kind : {"textures", "fonts", "json", "text", "sounds"}) {
            const Dynamic items = doc.get(kind);
            for (std::size_t i = 0; items.is_array() && i < items.size(); ++i, ++entries) {
                const std::string id = items.at(i).get_string("id", "");
                EXPECT_TRUE(builtassets::item(id)) << id << " is listed but not packed";
            }
        }
        EXPECT_GT(entries, 0);
    }
    // The desk list's three documents that nothing reads are packed as empty records.
    for (const char* id : {"assets/documents/check.json", "assets/documents/report.json", "assets/documents/test.json"})
        EXPECT_EQ(base::json::parse(required(id)), Dynamic::map()) << id;
}

// The hit shapes the desk bundle loads are point lists.
TEST(BuiltPolygons, EveryHitShapeIsAPointList) {
    for (const char* name :
         {"article_picked_up.txt", "checkbook.txt", "checkbook_picked_up.txt", "desk_mat.txt", "folder_deny.txt",
          "folder_print.txt", "handbook.txt", "handbook_picked_up.txt", "mailbox.txt", "paper_1.txt", "paper_2.txt",
          "paper_3.txt", "reading_paper.txt", "report_book.txt", "layout_paper.txt", "layout_paper_picked_up.txt",
          "journalist_folders.json", "desk.json"}) {
        const Dynamic points = base::json::parse(required("assets/polygons/" + std::string(name)));
        ASSERT_TRUE(points.is_array()) << name;
        EXPECT_GE(points.size(), 3u) << name;
        for (std::size_t i = 0; i < points.size(); ++i)
            EXPECT_TRUE(points.at(i).get("x").is_number() && points.at(i).get("y").is_number())
                << name << " point " << i;
    }
}

}  // namespace
