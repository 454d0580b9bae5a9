/*
 * Runs the built program as a child process in a folder of its own and judges it from outside: by
 * exit status, standard output, standard error and the files it leaves. Most of the file is a
 * table of damaged start-up files. The helpers before it take the good files or a built item of
 * the asset container and spoil one thing; one parameterized test then writes each set of files,
 * starts the program and compares the start of its error line and the message box. The last test
 * looks the program's window up on the X server by process id.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <optional>
#include <ostream>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <utility>

#include <zlib.h>

#include "ProgramSupport.h"
#include "base/Json.h"
#include "support/Support.h"

namespace fs = std::filesystem;

namespace {

using programtest::built_container;
using programtest::container_with;
using programtest::good_files;
using programtest::kContainer;
using programtest::program_env;
using programtest::ProgramFolder;

TEST(Executable, EndsWithZeroAfterTheQuitRequestOfATermSignal) {
    {
        // SIGHUP (the terminal closed) ends the run as SIGTERM does, with its line.
        ProgramFolder folder(good_files());
        // The run is ended by the signal given here, once the program has started; the status 0
        // shows that the signal led to an orderly end and did not kill the process.
        const auto r = folder.run_until_started(SIGHUP);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_NE(r.err.find("/ kiln / SIGHUP came; ending the run"), std::string::npos) << r.err;
    }
    ProgramFolder folder(good_files());
    // The loop turns the signal into its quit event; the wrapper passes the program's status on.
    const auto r = folder.run_until_started(SIGTERM);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // Nothing on standard output but, once the game is set up, the asset
    // container's one line.
    if (!r.out.empty()) {
        // Finding the text at position 0 means that the output starts with it. With exactly one
        // line feed counted, no second line can have followed.
        EXPECT_EQ(r.out.rfind("kestlund: unpacked ", 0), 0u) << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
    // The preference directory was made from the application identifier.
    EXPECT_TRUE(fs::is_directory(folder.dir + "/prefs/org.kestlund/clarion"));
}

TEST(Executable, EndsWithOneWhenSdlCannotStart) {
    ProgramFolder folder(good_files());
    // A thread stack limit beyond the address space makes SDL's timer thread,
    // and so SDL_Init, fail.
    const auto r = folder.run({"/usr/bin/prlimit", "--stack=100000000000000"});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("/ kiln / failed to initialize SDL at all : -1 "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("/ kiln / unrecoverable error. exit!"), std::string::npos) << r.err;
    // The cause must be logged before the decision to exit. Both texts were looked for above, so a
    // missing one is reported there and cannot pass as a position.
    EXPECT_LT(r.err.find("failed to initialize SDL"), r.err.find("unrecoverable error"));
}

TEST(Executable, EndsWithMinusOneAfterAnErrorThatReachedTheEntry) {
    const std::string invalid = testsupport::read_file(testsupport::fixture("kiln/config_invalid.json"));
    // The same text is parsed here to learn the parser's own words, so the expected line follows
    // the parser library when its wording changes. If the fixture parsed after all, the message
    // would stay empty.
    std::string parser_message;
    try {
        base::json::parse(invalid);
    } catch (const base::JsonError& e) {
        parser_message = e.what();
    }
    ProgramFolder folder({{"config.json", invalid}, {"manifest", good_files().at("manifest")}});
    const auto r = folder.run();
    EXPECT_EQ(r.status, 255);  // -1 as the parent sees it
    // The output is compared whole, so nothing else may be printed: the parse error must stand
    // nested in the init error, with the parser's message in the innermost brackets.
    EXPECT_EQ(r.out,
              "Error : init(config / failed / default runtime config failed to parse as JSON. cannot recover. "
              "parse(" +
                  parser_message + "))\n");

    // Only config.json is written, which parses, so the start gets as far as the manifest and
    // fails there.
    ProgramFolder no_manifest({{"config.json", good_files().at("config.json")}});
    const auto m = no_manifest.run();
    EXPECT_EQ(m.status, 255);
    EXPECT_EQ(m.out,
              "Error : init(kiln / cannot recover from error: error(data_load file cannot be opened manifest))\n");
}

// The good start-up files with `name` replaced by `content`, or taken out.
std::map<std::string, std::string> good_files_with(const std::string& name, const std::optional<std::string>& content) {
    // Works on a copy, so each case starts from the good set. No content takes the file out, while
    // an empty text leaves a file of zero bytes; the cases use both, as the program meets them
    // differently.
    auto files = good_files();
    if (content)
        files[name] = *content;
    else
        files.erase(name);
    return files;
}
// Cuts a start-up file after half its bytes, rounded down: 101 bytes would leave 50. The name has
// to be one of the good files, as at() throws for any other.
std::string half_of(const std::string& name) {
    const std::string whole = good_files().at(name);
    return whole.substr(0, whole.size() / 2);
}

// These are names of items inside the asset container and go to container_with and built_item.
// kContainer is the container's own file in the program folder and goes to good_files_with.
const char* const kArticles = "assets/documents/articles/articles_eng.csv";
const char* const kLetters = "assets/documents/letters_eng.csv";
const char* const kDialogs = "assets/documents/dialogs_eng.csv";
const char* const kSounds = "assets/documents/sounds.csv";
const char* const kMenuAtlas = "assets/textures/packs/menu.json";
const char* const kMenuPage = "assets/textures/packs/menu.png";

// The first half of a built item's bytes, cut wherever the half falls.
std::string half_item(const std::string& path) {
    const std::string whole = programtest::built_item(path);
    return whole.substr(0, whole.size() / 2);
}
// The item's first `count` lines, each with its line feed.
std::string first_lines(const std::string& path, int count) {
    const std::string whole = programtest::built_item(path);
    // `taken` is the position after the last line feed found. For "a", "bc" and "d" on three lines
    // and a count of 2 it goes from 0 to 2 and then 5, which keeps the first two lines. The item
    // needs at least `count` line feeds: past the last one find gives npos, and adding 1 wraps to
    // the start of the text.
    std::size_t taken = 0;
    for (int i = 0; i < count; ++i) taken = whole.find('\n', taken) + 1;
    return whole.substr(0, taken);
}
// The built table with the cell `column` (from 0) of its line `line` (from 1) replaced.
std::string with_cell(const std::string& path, int line, int column, const std::string& text) {
    const std::string whole = programtest::built_item(path);
    std::size_t start = 0;
    for (int i = 1; i < line; ++i) start = whole.find('\n', start) + 1;
    const std::size_t end = whole.find('\n', start);
    std::size_t cell = start;
    for (int i = 0; i < column; ++i) cell = whole.find(';', cell) + 1;
    // In the last column the next ';' belongs to a later line or does not exist; the smaller of
    // the two positions keeps the cell inside its own line.
    const std::size_t cell_end = std::min(whole.find(';', cell), end);
    return whole.substr(0, cell) + text + whole.substr(cell_end);
}
// `bytes` of prose: words of four letters and a blank.
std::string prose(std::size_t bytes) {
    // The size is rounded up to whole words of five bytes. The length errors in the table count
    // the letters without the blanks: 100000 bytes are 20000 words and so 80000 characters. The
    // limit of 43690 they name is 262144 vertices divided by six, rounded down.
    std::string out;
    while (out.size() < bytes) out += "word ";
    return out;
}

// A zlib stream of `size` zero bytes: a few kilobytes that inflate to far more.
std::string zlib_of_zeros(std::size_t size) {
    const std::string zeros(size, '\0');
    // compressBound gives the largest size the result can have. compress2 takes `length` as the
    // room available and sets it to the bytes written, so the buffer is cut to it afterwards. The
    // case that uses this passes 80 << 20, which is 80 MiB and so above the container's bound of
    // 64 MiB.
    uLongf length = compressBound(static_cast<uLong>(size));
    std::string out(length, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(zeros.data()),
              static_cast<uLong>(size), 9);
    out.resize(length);
    return out;
}

// This and the next two texts stop where the detail begins, so one prefix serves several kinds of
// damage whatever words the parser or reader adds.
const char* const kConfigError =
    "Error : init(config / failed / default runtime config failed to parse as JSON. cannot recover. parse(";
const char* const kManifestError = "Error : init(kiln / cannot recover from error: ";
const char* const kContainerBroken = "Error : Pack: the asset container assets/data.parcel does not read: ";

// A broken start-up file, and how the program must end with it: with the
// system's error line and status -1, or running on as documented (no
// "config.json" at all means no runtime config); never a crash or a hang.
// Each case starts the program, so each is a test of its own.
struct StartupCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits and underscores.
    const char* name;
    // A function and not a finished map: the files are built when the case's test runs, so listing
    // the tests or running one of them does not build the containers of the others.
    std::map<std::string, std::string> (*files)();
    int status;  // 0: the program ran until stopped
    // How standard output must begin, after the container's line. A text ending in a line feed
    // pins the whole error line, one without leaves the rest open, and an empty one accepts
    // whatever was printed.
    const char* out_prefix;
};
// GoogleTest finds this overload through the type and prints the case by its name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const StartupCase& c, std::ostream* os) { *os << c.name; }

// The cases go from the configuration through the manifest to the container and the items in it,
// and most of them spoil one thing so that the expected error can come from it alone. The two
// garbage cases give the length of their literal, 14 and 13 bytes, because a string built from the
// literal alone would end at the first zero byte. Status 255 is -1 cut to the eight bits a parent
// process receives.
const StartupCase kStartupCases[] = {
    {"config_missing", [] { return good_files_with("config.json", std::nullopt); }, 0, ""},
    {"config_empty", [] { return good_files_with("config.json", ""); }, 255, kConfigError},
    {"config_truncated", [] { return good_files_with("config.json", half_of("config.json")); }, 255, kConfigError},
    {"config_garbage", [] { return good_files_with("config.json", std::string("\x89PNG\r\n\x1a\n\0\0\xff{{{", 14)); },
     255, kConfigError},
    {"config_width_zero", [] { return good_files_with("config.json", R"({"window": {"width": 0, "height": 600}})"); },
     255, "Error : config.json: window.width must be a positive whole number of pixels, not 0\n"},
    {"config_width_fraction",
     [] { return good_files_with("config.json", R"({"window": {"width": 800.5, "height": 600}})"); }, 255,
     "Error : config.json: window.width must be a positive whole number of pixels, not 800.5\n"},
    {"config_height_negative",
     [] { return good_files_with("config.json", R"({"window": {"width": 800, "height": -600}})"); }, 255,
     "Error : config.json: window.height must be a positive whole number of pixels, not -600\n"},
    {"config_height_text",
     [] { return good_files_with("config.json", R"({"window": {"width": 800, "height": "tall"}})"); }, 255,
     "Error : config.json: window.height must be a positive whole number of pixels, not \"tall\"\n"},
    {"config_height_true",
     [] { return good_files_with("config.json", R"({"window": {"width": 800, "height": true}})"); }, 255,
     "Error : config.json: window.height must be a positive whole number of pixels, not true\n"},
    {"manifest_missing", [] { return good_files_with("manifest", std::nullopt); }, 255, kManifestError},
    {"manifest_empty", [] { return good_files_with("manifest", ""); }, 255, kManifestError},
    {"manifest_truncated", [] { return good_files_with("manifest", half_of("manifest")); }, 255, kManifestError},
    {"manifest_garbage", [] { return good_files_with("manifest", std::string("\0\xfe\xff garbage ]", 13)); }, 255,
     kManifestError},
    {"manifest_not_a_list", [] { return good_files_with("manifest", "{\"a\": 1}"); }, 255, kManifestError},
    {"manifest_not_json", [] { return good_files_with("manifest", "[\"assets/data.parcel\""); }, 255,
     "Error : init(kiln / cannot recover from error: error(asset list manifest does not read as JSON: parse("},
    // What the driver refuses names the file and the keys that asked for it.
    {"config_window_too_large",
     [] { return good_files_with("config.json", R"({"window": {"width": 20000, "height": 600}})"); }, 255,
     "Error : windowing(requested default window cannot be created. cannot continue (SDL could not make a window of "
     "20000x600: Window is too large.; config.json sets window.height 600, window.width 20000))\n"},
    {"config_gl_version_no_driver_has",
     [] { return good_files_with("config.json", R"({"opengl": {"major": 9, "minor": 0}})"); }, 255,
     "Error : windowing(requested default window cannot be created. cannot continue (the GL driver gave no OpenGL "
     "9.0 compatibility context; it answered: "},
    {"config_gl_major_beyond_any",
     [] { return good_files_with("config.json", R"({"opengl": {"major": 1e300, "minor": 1}})"); }, 255,
     "Error : config.json: opengl.major must be a number from 0 up to (not including) 100, not 1e+300\n"},
    {"config_gl_minor_negative",
     [] { return good_files_with("config.json", R"({"opengl": {"major": 2, "minor": -1}})"); }, 255,
     "Error : config.json: opengl.minor must be a number from 0 up to (not including) 100, not -1\n"},
    {"container_missing", [] { return good_files_with(kContainer, std::nullopt); }, 255,
     "Error : error(the start-up file assets/data.parcel cannot be loaded: data_load file cannot be opened "
     "assets/data.parcel)\n"},
    {"container_empty", [] { return good_files_with(kContainer, ""); }, 255, kContainerBroken},
    {"container_truncated", [] { return good_files_with(kContainer, half_of(kContainer)); }, 255, kContainerBroken},
    {"container_not_compressed", [] { return good_files_with(kContainer, "oy2:idy1:xg"); }, 255, kContainerBroken},
    {"content_table_broken",
     [] {
         // The header names four columns and the row fills two. The container itself stays
         // readable, so the error has to come from the table's reader.
         return good_files_with(kContainer, container_with("assets/documents/journalists.csv",
                                                           "Name;Alignment;Suspicion;Perks\nAnna;1\n"));
     },
     255, "Error : JournalistCSVImporter:: assets/documents/journalists.csv"},
    {"article_row_before_its_title",
     [] {
         // A headline belongs to an article that an earlier row opened; here it is the first row
         // after the header.
         return good_files_with(kContainer, container_with("assets/documents/articles/articles_eng.csv",
                                                           "Type;Text\nheadline;A headline without its article\n"));
     },
     255, "Error : ArticleCSVImporter:: assets/documents/articles/articles_eng.csv"},
    {"article_table_missing",
     [] {
         // No content takes the item out of a container that is otherwise whole, unlike
         // container_missing, where the file itself is gone.
         return good_files_with(kContainer, container_with("assets/documents/articles/articles_eng.csv", std::nullopt));
     },
     255, "Error : Could not find ArticleCSV file assets/documents/articles/articles_eng.csv in ArticleCSVImporter\n"},
    {"dialogue_line_before_its_title",
     [] {
         return good_files_with(kContainer, container_with("assets/documents/dialogs_eng.csv",
                                                           "Kind;Title or actors;Text\nLine;E;Hello\n"));
     },
     255, "Error : DialogCSVImporter:: assets/documents/dialogs_eng.csv"},
    {"dialogue_table_missing",
     [] { return good_files_with(kContainer, container_with("assets/documents/dialogs_eng.csv", std::nullopt)); }, 255,
     // The reader's own words ("$path" stands in them as it is), then the file.
     "Error : Could not find DialogCSV file $path in DialogCSVImporter (assets/documents/dialogs_eng.csv is not in "
     "the asset container)\n"},
    {"sound_volume_missing",
     [] {
         // The row ends in ';', so the volume cell is there but empty.
         return good_files_with(kContainer, container_with("assets/documents/sounds.csv",
                                                           "Event ( in-game );Sound;Volume\nhover_button;a.wav;\n"));
     },
     255,
     "Error : SoundCSVImporter:: assets/documents/sounds.csv: the row of \"hover_button\" has no volume from 0 up\n"},
    // Damaged tables, polygons and atlases end the start, each error naming the file (and line).
    {"articles_cut_in_half",
     [] { return good_files_with(kContainer, container_with(kArticles, half_item(kArticles))); }, 255,
     "Error : ArticleCSVImporter:: assets/documents/articles/articles_eng.csv line "},
    {"articles_cut_at_a_line_end",
     [] { return good_files_with(kContainer, container_with(kArticles, first_lines(kArticles, 120))); }, 255,
     "Error : ArticleManager:: assets/documents/articles/articles_eng.csv: week "},
    {"letters_cut_in_half", [] { return good_files_with(kContainer, container_with(kLetters, half_item(kLetters))); },
     255, "Error : LetterCSVImporter:: assets/documents/letters_eng.csv line "},
    {"dialogues_cut_in_half", [] { return good_files_with(kContainer, container_with(kDialogs, half_item(kDialogs))); },
     255, "Error : DialogCSVImporter:: assets/documents/dialogs_eng.csv line "},
    {"tooltips_cut_short",
     [] {
         const std::string id = "assets/documents/tooltips_eng.csv";
         return good_files_with(kContainer, container_with(id, first_lines(id, 5) + "art"));
     },
     255,
     "Error : ContentCheck:: assets/documents/tooltips_eng.csv line 6: the row has 1 cells, the header 2 (a ';' too "
     "many or too few, or the file cut short)\n"},
    {"sounds_garbled",
     [] {
         // With the separators gone a row is no longer split into cells, so the event names are
         // not found and the first event looked up is reported as having no row.
         std::string text = programtest::built_item(kSounds);
         std::replace(text.begin(), text.end(), ';', ',');
         return good_files_with(kContainer, container_with(kSounds, text));
     },
     255,
     "Error : SoundCSVImporter:: assets/documents/sounds.csv: no row for the sound event \"hover_button\", which the "
     "game plays\n"},
    {"polygon_not_json",
     [] { return good_files_with(kContainer, container_with("assets/polygons/desk_mat.txt", "[{\"x\": 0,\n  ]")); },
     255,
     "Error : PolygonImporter: the polygon assets/polygons/desk_mat.txt does not read as JSON: "
     "[json.exception.parse_error.101] parse error at line 2, column 3"},
    {"atlas_cut_in_half", [] { return good_files_with(kContainer, container_with(kMenuAtlas, half_item(kMenuAtlas))); },
     255,
     "Error : Pack: assets/textures/packs/menu.json is not JSON: [json.exception.parse_error.101] parse error at "
     "line "},
    {"atlas_frame_off_its_page",
     [] {
         base::Dynamic atlas = base::json::parse(programtest::built_item(kMenuAtlas));
         // Changes the first frame inside `atlas` itself, so writing `atlas` out again gives valid
         // JSON with one wrong number: a width of 5000 on a page 1024 wide.
         atlas.get("frames").at(0).get("frame").set("w", 5000);
         return good_files_with(kContainer, container_with(kMenuAtlas, base::json::stringify(atlas)));
     },
     255,
     "Error : ContentCheck: the atlas assets/textures/packs/menu.json does not read: the frame \"background.png\" "
     "reaches outside the page of 1024x271\n"},
    // Every text of a table fits the geometry that draws it.
    {"letter_of_100_kB",
     [] { return good_files_with(kContainer, container_with(kLetters, with_cell(kLetters, 2, 3, prose(100000)))); },
     255,
     "Error : LetterCSVImporter:: assets/documents/letters_eng.csv line 2: the \"Text\" text has 80000 characters, "
     "more than the 43690 one text can draw (its geometry holds at most 262144 vertices, six a character)\n"},
    {"letter_of_1_MB",
     [] { return good_files_with(kContainer, container_with(kLetters, with_cell(kLetters, 2, 3, prose(1000000)))); },
     255,
     "Error : LetterCSVImporter:: assets/documents/letters_eng.csv line 2: the \"Text\" text has 800000 characters, "
     "more than the 43690 one text can draw (its geometry holds at most 262144 vertices, six a character)\n"},
    {"headline_of_200_kB",
     [] { return good_files_with(kContainer, container_with(kArticles, with_cell(kArticles, 3, 1, prose(200000)))); },
     255,
     "Error : ArticleCSVImporter:: assets/documents/articles/articles_eng.csv line 3: the \"Text\" text has 160000 "
     "characters, more than the 43690 one text can draw (its geometry holds at most 262144 vertices, six a "
     "character)\n"},
    // Every image's header is read at the start, before any pixel is decoded.
    {"image_cut_in_half", [] { return good_files_with(kContainer, container_with(kMenuPage, half_item(kMenuPage))); },
     255, "Error : Pack: the image assets/textures/packs/menu.png does not read: "},
    {"image_larger_than_any_page",
     [] {
         // The size that the header declares is enough to refuse the image: 16000 is above the
         // 4096 allowed on a side.
         return good_files_with(kContainer,
                                container_with(kMenuPage, testsupport::png_declaring(16000, 16000, 300000)));
     },
     255,
     "Error : Pack: the image assets/textures/packs/menu.png is 16000x16000 pixels, larger than any page of the game "
     "(4096x4096 at most)\n"},
    {"container_inflates_past_its_bound", [] { return good_files_with(kContainer, zlib_of_zeros(80 << 20)); }, 255,
     "Error : Pack: the asset container assets/data.parcel does not read: the container inflates to more than 64 MiB, "
     "which no asset container of the game reaches\n"},
    {"sound_table_missing",
     [] { return good_files_with(kContainer, container_with("assets/documents/sounds.csv", std::nullopt)); }, 255,
     "Error : Could not find SoundCSV file in SoundsCSVImporter (assets/documents/sounds.csv is not in the asset "
     "container)\n"},
    // A font or sound that does not read: the reader's or decoder's words, after the file's name.
    {"font_not_a_font",
     [] { return good_files_with(kContainer, container_with("assets/fonts/kestlund_2.fnt", "garbage{")); }, 255,
     "Error : Pack: the font assets/fonts/kestlund_2.fnt does not read: BitmapFont; invalid font data specified for "
     "parser. Format should be plain ascii text .fnt file only currently.\n"},
    {"font_empty", [] { return good_files_with(kContainer, container_with("assets/fonts/kestlund_2.fnt", "")); }, 255,
     "Error : Pack: the font assets/fonts/kestlund_2.fnt does not read: BitmapFont:Parser: _font_data is 0 length\n"},
    {"sound_not_a_sound",
     [] { return good_files_with(kContainer, container_with("assets/sounds/erase.wav", "garbage{")); }, 255,
     "Error : Pack: the sound assets/sounds/erase.wav does not read: error(failed to process bytes for "
     "audio_info_from_bytes/2)\n"},
    // What would start and fail later is checked at the start too.
    {"variables_all_text",
     [] {
         // The literals join into one JSON text. It parses and has the expected keys, but the
         // numbers are texts and "ids" is a text in place of a list; the expected error is the one
         // about "ids".
         return good_files_with(kContainer,
                                container_with("assets/documents/variables.json",
                                               R"({"variables": {"starting_papers": "80000", "north_rebel": "0.4", )"
                                               R"("state": "intro", "ids": "start"}})"));
     },
     255,
     "Error : ContentCheck: the tuning values assets/documents/variables.json: variables.ids must be a list of "
     "records with a text \"id\", not \"start\"\n"},
    {"variables_missing",
     [] { return good_files_with(kContainer, container_with("assets/documents/variables.json", std::nullopt)); }, 255,
     "Error : ContentCheck: the tuning values assets/documents/variables.json are not in the asset container\n"},
    {"font_size_absurd",
     [] {
         const std::string id = "assets/fonts/kestlund_2.fnt";
         std::string text = programtest::built_item(id);
         // The size and the line height, whatever face the font is made from.
         for (const auto& [key, value] : {std::pair{" size=", "400000"}, std::pair{" lineHeight=", "37"}}) {
             // The blank at the front of the key keeps " size=" from matching inside a longer key.
             // `at` is the first character of the value, which runs up to the next blank, so a
             // blank has to follow it. The result is a line height of 37 against a size of 400000,
             // where a factor of 8 would ask for at least 50000.
             const auto at = text.find(key) + std::string(key).size();
             text.replace(at, text.find(' ', at) - at, value);
         }
         return good_files_with(kContainer, container_with(id, text));
     },
     255,
     "Error : ContentCheck: the font assets/fonts/kestlund_2.fnt: its line height of 37 is not within 8 times its "
     "size of 400000 either way\n"},
    {"music_cut_short",
     [] {
         // The first 1000 bytes keep the beginning of the stream, so it still looks like the right
         // format and fails only when it is read further.
         const std::string id = "assets/music/projector.ogg";
         return good_files_with(kContainer, container_with(id, programtest::built_item(id).substr(0, 1000)));
     },
     255,
     "Error : Pack: the sound assets/music/projector.ogg does not read: error(failed to process bytes for "
     "audio_info_from_bytes/1)\n"},
    {"journalist_table_missing",
     [] { return good_files_with(kContainer, container_with("assets/documents/journalists.csv", std::nullopt)); }, 255,
     "Error : Could not find JournalistCSV file assets/documents/journalists.csv in JournalistCSVImporter\n"},
    {"content_table_missing",
     [] { return good_files_with(kContainer, container_with("assets/documents/letters_eng.csv", std::nullopt)); }, 255,
     "Error : Could not find LetterCSV file assets/documents/letters_eng.csv in LetterCSVImporter\n"},
};

// Adds nothing to GoogleTest's base class; it gives the suite its name and the type of its
// parameter.
class BrokenStartupFiles : public ::testing::TestWithParam<StartupCase> {};

TEST_P(BrokenStartupFiles, EndCleanly) {
    const StartupCase& c = GetParam();
    ProgramFolder folder(c.files());
    // A program that starts despite the damage would run on, so a case with status 0 is ended by
    // SIGTERM; the others must end by themselves.
    const auto r = c.status == 0 ? folder.run_until_started(SIGTERM) : folder.run();
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    // A container that reads is reported on a line of its own first.
    std::string out = r.out;
    // Drops the container's line up to and including its line feed, so the prefix is compared with
    // the line after it. Cases that fail before the container is read have no such line and stay
    // as they are.
    if (out.rfind("kestlund: unpacked ", 0) == 0) out.erase(0, out.find('\n') + 1);
    const std::string prefix = c.out_prefix;
    // When the output is shorter than the prefix, substr returns what there is, and the comparison
    // fails without throwing.
    EXPECT_EQ(out.substr(0, prefix.size()), prefix) << r.out;
    // However it ends, the sound device was let go before the exit.
    EXPECT_EQ(r.err.find("device not closed"), std::string::npos) << r.err;
    const std::string boxLog = folder.dir + "/message-box.log";
    // A log that does not exist counts as an empty one: no box was shown.
    const std::string box = fs::exists(boxLog) ? testsupport::read_file(boxLog) : "";
    if (c.status != 0) {
        // Ends the test here when nothing was printed, as back() on an empty string is undefined.
        ASSERT_FALSE(r.out.empty());
        EXPECT_EQ(r.out.back(), '\n');
        // The same words in the message box, once, for a player without a terminal.
        const std::string line = r.out.substr(r.out.rfind("Error : ") + 8);
        // `line` is what follows the last "Error : " (8 characters), line feed included. Comparing
        // the whole log with the title and that text also rules out a second box.
        EXPECT_EQ(box, "The Kestlund Clarion: " + line) << r.out;
    } else {
        EXPECT_EQ(box, "") << "no box on a run that did not fail";
    }
}

// Makes one test of each row, named by the function below, as in
// Executable/BrokenStartupFiles.EndCleanly/config_missing, so a single case can be run with a
// filter.
INSTANTIATE_TEST_SUITE_P(Executable, BrokenStartupFiles, ::testing::ValuesIn(kStartupCases),
                         [](const ::testing::TestParamInfo<StartupCase>& info) {
                             return std::string(info.param.name);
                         });

// The window of process `pid`, as the X server lists it: its line of the
// window tree, or "" when it is not there. Other tests may run the program on
// the same display at the same time, so the title alone does not tell whose
// window it is: the window's _NET_WM_PID does.
std::string window_line(const std::string& title, pid_t pid) {
    // Takes a fresh picture of the window tree at each call, so the caller can ask again until the
    // window appears.
    const auto tree = testsupport::run_process({"/usr/bin/xwininfo", "-root", "-tree"}, "", {}, 10);
    std::size_t line_start = 0;
    while (line_start < tree.out.size()) {
        std::size_t line_end = tree.out.find('\n', line_start);
        // The last line may come without a line feed; it then ends with the text, and the next
        // `line_start` lies past the end and stops the loop.
        if (line_end == std::string::npos) line_end = tree.out.size();
        const std::string line = tree.out.substr(line_start, line_end - line_start);
        line_start = line_end + 1;
        // The quotes belong to the search, so a window whose title merely contains this one is
        // passed over.
        const std::size_t at = line.find("\"" + title + "\"");
        if (at == std::string::npos) continue;
        const std::size_t id_at = line.find("0x");
        if (id_at == std::string::npos) continue;
        // The window's id is the first hexadecimal number on its line and runs up to the next
        // blank; xprop is started only for windows with the right title.
        const std::string id = line.substr(id_at, line.find(' ', id_at) - id_at);
        const auto prop = testsupport::run_process({"/usr/bin/xprop", "-id", id, "_NET_WM_PID"}, "", {}, 10);
        // The "= " before and the line feed after the number make it match whole: 123 fits neither
        // 1234 nor 4123. The line is returned from the title on, with the window's size still in
        // it.
        if (prop.out.find("= " + std::to_string(pid) + "\n") != std::string::npos) return line.substr(at);
    }
    return "";
}

TEST(Executable, OpensItsWindowAndEndsWithZeroOnATermSignal) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    ProgramFolder folder(good_files());
    // The child's environment: this one with the program's additions.
    const auto added = program_env(folder.dir);
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        // An inherited variable that the program's additions also set is left out, since with two
        // entries of one name it would be unclear which one the child reads.
        if (!added.count(entry.substr(0, entry.find('=')))) env_text.push_back(entry);
    }
    for (const auto& [name, value] : added) env_text.push_back(name + "=" + value);
    std::vector<char*> env;
    // These pointers lead into the strings of `env_text`, which must not grow or change from here
    // until the child is started. posix_spawn finds the end of the list by the null pointer added
    // last.
    for (std::string& e : env_text) env.push_back(e.data());
    env.push_back(nullptr);
    char* argv[] = {folder.program.data(), nullptr};
    pid_t pid = 0;
    // Started directly and not through the folder's run functions, because the process id is
    // needed while the program is still running. The test must stop here on a failure: `pid` could
    // still be 0, and kill would then signal the test's own process group.
    ASSERT_EQ(posix_spawn(&pid, folder.program.c_str(), nullptr, nullptr, argv, env.data()), 0);

    // A sanitized start on a machine busy with other tests can take a minute:
    // wait by the clock, well inside the test's own time limit, and stop
    // waiting if the program ended without a window.
    std::string line;
    int status = 0;
    bool ended = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(200);
    while (line.empty() && !ended && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        line = window_line("The Kestlund Clarion", pid);
        // With WNOHANG waitpid returns 0 while the child runs and its id once it has ended. That
        // call also collects the child, so `ended` keeps the code below from signalling or waiting
        // for an id that is no longer its own.
        ended = waitpid(pid, &status, WNOHANG) == pid;
    }
    if (!ended) {
        kill(pid, SIGTERM);
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
    }
    // The size of the runtime configuration's window record.
    EXPECT_NE(line.find("800x600"), std::string::npos) << line;
    // The exit status has a meaning only when the program exited by itself; death by the signal
    // must fail here and not be read as a status.
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
