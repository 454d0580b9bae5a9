/*
 * Turns fixed tables of asset names into JSON load lists, and uses those lists to steer what is
 * decoded at the start, what is prepared before a screen and what a bundle holds. LoadAssetPack
 * comes first: it makes the bundles around one shared parcel and hands the pack its sound names
 * and image order. PrepareBundle and StepBackground then finish the work that was put off. Lookups
 * go by id to the engine's resource cache, and an atlas is joined with its page and animations
 * once, then kept in CREATED_BUNDLES until Reset.
 */
#include "game/ParcelManager.h"

#include <algorithm>
#include <stdexcept>

#include "base/Json.h"
#include "game/Pack.h"
#include "kiln/gl/GLObject.h"
#include "prism/BitmapFont.h"
#include "prism/Texture.h"
#include "zoro/Audio.h"
#include "zoro/Zoro.h"
#include "zoro/importers/texturepacker/TexturePackerData.h"
#include "zoro/importers/texturepacker/TexturePackerJSON.h"
#include "zoro/importers/texturepacker/TexturePackerSpriteAnimation.h"
#include "zoro_support/Parcel.h"
#include "zoro_support/Resources.h"
#include "zoro_support/resource/JSONResource.h"
#include "zoro_support/resource/TextResource.h"

namespace game {

using base::Dynamic;
using zoro::importers::texturepacker::TexturePackerJSON;
using zoro::importers::texturepacker::TexturePackerSpriteAnimation;

namespace {

// Both prefixes must stay above the load lists in this file. Statics of one source file are
// initialised in order of definition, and atlas_list, menu_list and desk_list read these strings
// while the lists are being initialised.
const std::string kPacks = "assets/textures/packs/";
const std::string kFonts = "assets/fonts/";

// A load list document of the parcel's five kinds (empty kinds left out).
struct LoadList {
    std::vector<std::string> textures, fonts, json, text;
    struct Sound {
        std::string id;
        bool music;
        std::string name = {};  // empty: the file name without folder and extension
    };
    std::vector<Sound> sounds;

    // Writes a key only for a kind that has entries. Readers therefore have to accept a missing
    // key, as listed_ids and BundleSoundNames do by testing is_array first.
    std::string text_form() const {
        Dynamic doc = Dynamic::map();
        auto ids = [](const std::vector<std::string>& list) {
            Dynamic out = Dynamic::array();
            for (const auto& id : list) out.push(Dynamic::map({{"id", id}}));
            return out;
        };
        if (!textures.empty()) doc.set("textures", ids(textures));
        if (!fonts.empty()) {
            Dynamic out = Dynamic::array();
            // A font entry carries its folder beside its id, although the id is already the full
            // path.
            for (const auto& id : fonts) out.push(Dynamic::map({{"id", id}, {"path", kFonts}}));
            doc.set("fonts", out);
        }
        if (!json.empty()) doc.set("json", ids(json));
        if (!text.empty()) doc.set("text", ids(text));
        if (!sounds.empty()) {
            Dynamic out = Dynamic::array();
            for (const Sound& s : sounds) {
                // A name given in the table wins over the one derived from the path. The same name
                // must reach the pack and the audio lookups, and both read it from this text.
                const std::string name = s.name.empty() ? Pack::sound_name(s.id) : s.name;
                // The music flag is written as the text "true" or "false", not as a JSON boolean.
                out.push(Dynamic::map({{"id", s.id}, {"name", name}, {"is_music", s.music ? "true" : "false"}}));
            }
            doc.set("sounds", out);
        }
        return base::json::stringify(doc);
    }
};

std::string atlas_list(const std::string& name) {
    // The braces follow the field order textures, fonts, json, text, sounds, so reordering the
    // fields of LoadList changes what this builds. For "print" it lists
    // assets/textures/packs/print.png as a texture and print.json of the same folder as JSON.
    return LoadList{{kPacks + name + ".png"}, {}, {kPacks + name + ".json"}, {}, {}}.text_form();
}

std::string desk_list() {
    LoadList l;
    // Each atlas needs both its page and its JSON in the list, because findTexturePackerBundle
    // throws when either one is not loaded.
    for (const char* name : {"desk", "print", "intro", "end", "coffee_break", "bar_large_bracket", "bar_large_gained",
                             "bar_large_lost", "bar_large_normal", "bar_small_gained", "bar_small_lost",
                             "bar_small_normal", "bar_article_type", "slider_district", "slider_district_cap"}) {
        l.textures.push_back(kPacks + name + ".png");
        l.json.push_back(kPacks + name + ".json");
    }
    for (const char* name : {"handwritten_2", "kestlund_2", "vesper26week", "vs26weeksleft", "kestlundheadline",
                             "kestlundarticle", "pagenumber"})
        l.fonts.push_back(kFonts + name + ".fnt");
    for (const char* id : {"assets/documents/check.json", "assets/documents/report.json", "assets/documents/test.json",
                           "assets/polygons/journalist_folders.json", "assets/polygons/desk.json"})
        l.json.push_back(id);
    l.text.push_back("assets/documents/dialogs_eng.csv");
    // Here the outlines are .txt files and belong to the text kind, while the two polygon files
    // above are JSON. An entry in the wrong kind would be missed by the typed lookups findText and
    // findJson.
    for (const char* name : {"article_picked_up", "checkbook", "checkbook_picked_up", "desk_mat", "folder_deny",
                             "folder_print", "handbook", "handbook_picked_up", "mailbox", "paper_1", "paper_2",
                             "paper_3", "reading_paper", "report_book", "layout_paper", "layout_paper_picked_up"})
        l.text.push_back(std::string("assets/polygons/") + name + ".txt");
    for (const char* id :
         {"assets/documents/tooltips_eng.csv", "assets/documents/articles/articles_eng.csv",
          "assets/documents/letters_eng.csv", "assets/documents/perks_eng.csv", "assets/documents/journalists.csv"})
        l.text.push_back(id);
    // The second value marks music. No names are given, so text_form derives each one from its
    // path.
    l.sounds = {{"assets/music/night_desk.ogg", true},        {"assets/music/last_edition.ogg", true},
                {"assets/music/kestlund_3.ogg", true},        {"assets/sounds/close_handbook.wav", false},
                {"assets/sounds/envelope_sound.wav", false},  {"assets/sounds/erase.wav", false},
                {"assets/sounds/open_handbook.wav", false},   {"assets/sounds/paper_in_envelope.wav", false},
                {"assets/sounds/paper_sound.wav", false},     {"assets/sounds/paper_sound_2.wav", false},
                {"assets/sounds/red_line_long.wav", false},   {"assets/sounds/red_line_short.wav", false},
                {"assets/music/kestlund_coffee_1.ogg", true}, {"assets/music/projector.ogg", true}};
    return l.text_form();
}

std::string menu_list() {
    LoadList l;
    l.textures = {kPacks + "menu.png"};
    l.json = {kPacks + "menu.json", "assets/documents/variables.json"};
    l.text = {"assets/documents/sounds.csv"};
    // The third value replaces the derived name, so this track is asked for as "menu_music" and
    // not by its file name.
    l.sounds = {{"assets/music/kestlund_menu-loop.ogg", true, "menu_music"}};
    l.fonts = {kFonts + "kestlund_2.fnt"};
    return l.text_form();
}

// The bundle starts with `loaded` false and shares ownership of the parcel, which lives as long as
// some bundle or other holder keeps it.
BundlePtr bundle(const std::shared_ptr<zoro::Parcel>& parcel, const std::string& list) {
    auto made = std::make_shared<Bundle>();
    made->parcel = parcel;
    made->resource_list = list;
    return made;
}

void set_nearest(prism::Texture& texture) {
    texture.set_filter_min(ParcelManager::NEAREST);
    texture.set_filter_mag(ParcelManager::NEAREST);
}

// The group key of a frame name: all but the last "_" piece of the name
// without folder and without what follows its first ".".
std::string group_key(const std::string& filename) {
    // For "hero/walk_left_03.png" the folder goes first, then everything from the first dot,
    // leaving "walk_left_03". The pieces are "walk", "left" and "03", and joining all but the last
    // gives the key "walk_left".
    const auto slash = filename.rfind('/');
    std::string name = slash == std::string::npos ? filename : filename.substr(slash + 1);
    const auto dot = name.find('.');
    if (dot != std::string::npos) name.erase(dot);
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const auto cut = name.find('_', start);
        // The last piece is stored before the loop ends, even when it is empty, so "walk_" yields
        // "walk" and "". A name without "_" yields one piece and so an empty key, which
        // parseAnimations skips.
        pieces.push_back(name.substr(start, cut == std::string::npos ? std::string::npos : cut - start));
        if (cut == std::string::npos) break;
        start = cut + 1;
    }
    return ParcelManager::joinRange(pieces, 0, static_cast<int>(pieces.size()) - 1);
}

}  // namespace

const std::string ParcelManager::SPLASH_LOAD_LIST = atlas_list("splash");
const std::string ParcelManager::LOADING_LOAD_LIST = atlas_list("loading");
const std::string ParcelManager::PRINT_LOAD_LIST = atlas_list("print");
const std::string ParcelManager::MENU_LOAD_LIST = menu_list();
const std::string ParcelManager::DESK_LOAD_LIST = desk_list();
const std::string ParcelManager::INTRO_LOAD_LIST;
const std::string ParcelManager::COFFEE_BREAK_LOAD_LIST;
const std::string ParcelManager::END_LOAD_LIST;

// Replaces all eight bundles with new ones whose `loaded` is false, so calling it again forgets
// what was marked as loaded.
void ParcelManager::InitBundles() {
    const auto parcel = zoro::Parcel::create();
    DESK_BUNDLE = bundle(parcel, DESK_LOAD_LIST);
    MENU_BUNDLE = bundle(parcel, MENU_LOAD_LIST);
    LOADING_BUNDLE = bundle(parcel, LOADING_LOAD_LIST);
    PRINT_BUNDLE = bundle(parcel, PRINT_LOAD_LIST);
    // The intro, coffee break and end bundles take the desk's list, which also names the atlases
    // "intro", "coffee_break" and "end".
    INTRO_BUNDLE = bundle(parcel, DESK_LOAD_LIST);
    COFFEE_BREAK_BUNDLE = bundle(parcel, DESK_LOAD_LIST);
    END_BUNDLE = bundle(parcel, DESK_LOAD_LIST);
    SPLASH_BUNDLE = bundle(parcel, SPLASH_LOAD_LIST);
}

// Walks the five lists that hold entries. If two lists gave one path different names, the later
// list would win, because the assignment overwrites.
std::map<std::string, std::string> ParcelManager::BundleSoundNames() {
    std::map<std::string, std::string> names;
    for (const std::string* list :
         {&SPLASH_LOAD_LIST, &LOADING_LOAD_LIST, &PRINT_LOAD_LIST, &MENU_LOAD_LIST, &DESK_LOAD_LIST}) {
        const Dynamic sounds = base::json::parse(*list).get("sounds");
        // The is_array test stands first in the condition so that a list without sounds, such as
        // the splash's, ends the loop before size() is asked for.
        for (std::size_t i = 0; sounds.is_array() && i < sounds.size(); ++i)
            names[sounds.at(i).get_string("id", "")] = sounds.at(i).get_string("name", "");
    }
    return names;
}

namespace {

// The ids of one kind of a load list ("textures", "fonts", "sounds": their names).
std::vector<std::string> listed_ids(const std::string& list, const char* kind) {
    std::vector<std::string> ids;
    const Dynamic entries = base::json::parse(list).get(kind);
    // Sounds are returned by name and not by path, since PrepareBundle passes them to the audio
    // system, which knows them by name.
    for (std::size_t i = 0; entries.is_array() && i < entries.size(); ++i)
        ids.push_back(entries.at(i).get_string(std::string(kind) == "sounds" ? "name" : "id", ""));
    return ids;
}

// The images a load list draws from: its textures and its fonts' pages.
std::vector<std::string> listed_images(const std::string& list) {
    std::vector<std::string> images = listed_ids(list, "textures");
    for (const std::string& font : listed_ids(list, "fonts")) {
        // A font without an entry in Pack::font_pages adds no image and is not an error.
        const auto pages = Pack::font_pages.find(font);
        if (pages != Pack::font_pages.end()) images.insert(images.end(), pages->second.begin(), pages->second.end());
    }
    return images;
}

}  // namespace

void ParcelManager::LoadAssetPack() {
    InitBundles();
    Pack::reset_later();
    // The bundles find their sounds in the audio system by the names they
    // list, so each sound is made under that name rather than its file name.
    const auto pack = Pack::create(CONTAINER, {}, false);
    // Names and image lists are all set on the pack before preload() is called at the end. Keep
    // that order when adding a setting.
    pack->sound_names = BundleSoundNames();
    // The splash is shown first: only its picture is decoded before it; the
    // loading screen's, the menu's (its font's page is a font of the desk's
    // list too) and the desk's follow on the decoding thread.
    pack->staged = true;
    for (const std::string& id : listed_ids(SPLASH_LOAD_LIST, "textures")) pack->first.insert(id);
    // The order of these lists is the order of the entries in `soon`. An image named by two lists
    // stands in it twice, such as the "print" page or the page of "kestlund_2".
    for (const std::string* list : {&LOADING_LOAD_LIST, &MENU_LOAD_LIST, &PRINT_LOAD_LIST, &DESK_LOAD_LIST}) {
        for (const std::string& id : listed_ids(*list, "textures")) pack->soon.push_back(id);
        for (const std::string& font : listed_ids(*list, "fonts")) {
            // A font's page is named after it; the descriptions are read after the images.
            const std::string name = font.substr(0, font.rfind('.'));
            // "assets/fonts/kestlund_2.fnt" becomes "assets/fonts/kestlund_2.png". The name is
            // built by hand here because listed_images depends on font_pages, which is filled from
            // the descriptions.
            pack->soon.push_back(name + ".png");
        }
    }
    pack->preload();
}

void ParcelManager::PrepareBundle(const Bundle& bundle, bool shows_loading) {
    if (shows_loading)
        for (const std::string& image : listed_images(LOADING_LOAD_LIST)) Pack::fill_now(image);
    // Runs after the loading screen's images, so that the screen shown during the wait has its
    // pictures first.
    for (const std::string& image : listed_images(bundle.resource_list)) Pack::fill_now(image);
    // Without an audio system the sounds are skipped. The answer of exists() is dropped because
    // the call is made for its effect, the making of a sound that was put off.
    if (const auto& audio = zoro::Zoro::audio)
        for (const std::string& name : listed_ids(bundle.resource_list, "sounds")) audio->exists(name);
}

// The short circuit keeps a step to one piece of work: a sound is tried only when no image was
// filled.
bool ParcelManager::StepBackground() { return Pack::fill_later_image() || Pack::make_later_sound(); }

void ParcelManager::loadLoadScreenParcel() {
    // Does nothing before InitBundles or after a first success. The guard matters because a second
    // from_json would append the same list to the shared parcel again.
    if (!LOADING_BUNDLE || LOADING_BUNDLE->loaded) return;
    LOADING_BUNDLE->parcel->from_json(base::json::parse(LOADING_LOAD_LIST));
    LOADING_BUNDLE->parcel->load();
    // Set last, so an exception from the two calls above leaves the bundle marked as not loaded.
    LOADING_BUNDLE->loaded = true;
}

// Returns null while the engine has no resource cache, so a caller may ask before the engine is
// set up. The texture, JSON and font lookups below follow the same rule.
std::shared_ptr<zoro::resource::TextResource> ParcelManager::findText(const std::string& id) {
    const auto& cache = zoro::Zoro::resources;
    return cache ? cache->fetch<zoro::resource::TextResource>(id) : nullptr;
}

std::shared_ptr<prism::Texture> ParcelManager::findTexture(const std::string& id) {
    const auto& cache = zoro::Zoro::resources;
    return cache ? cache->fetch<prism::Texture>(id) : nullptr;
}

std::shared_ptr<zoro::resource::JSONResource> ParcelManager::findJson(const std::string& id) {
    const auto& cache = zoro::Zoro::resources;
    return cache ? cache->fetch<zoro::resource::JSONResource>(id) : nullptr;
}

// Takes the bare name, such as "pagenumber". Each lookup passes the pages through sampleForText
// again, which returns at once for a page already set up.
std::shared_ptr<prism::BitmapFont> ParcelManager::findFont(const std::string& name) {
    const auto& cache = zoro::Zoro::resources;
    auto font = cache ? cache->fetch<prism::BitmapFont>(kFonts + name + ".fnt") : nullptr;
    if (!font) return nullptr;
    for (const auto& [index, page] : font->pages)
        if (page) sampleForText(*page);
    return font;
}

void ParcelManager::sampleForText(prism::Texture& page) {
    // This pair of filters doubles as the mark of a finished page. Code that changes either filter
    // makes the next findFont generate the mipmaps again.
    if (page.filter_min == LINEAR_MIPMAP_LINEAR && page.filter_mag == NEAREST) return;
    // A page without a texture of the GL's (no context: the tests' shells)
    // has no pixels to make mipmaps of.
    if (page.texture && page.texture->id > 0) page.generate_mipmaps();
    // Set after the mipmaps are made: in OpenGL a texture with a mipmap filter but no full mipmap
    // chain is incomplete and does not sample properly.
    page.set_filter_min(LINEAR_MIPMAP_LINEAR);
    page.set_filter_mag(NEAREST);
}

TexturePackerBundlePtr ParcelManager::findTexturePackerBundle(const std::string& name) {
    const auto known = CREATED_BUNDLES.find(name);
    // A cached bundle is returned as it is, so filters or wrapping changed on its texture since
    // then are not restored.
    if (known != CREATED_BUNDLES.end()) return known->second;
    const auto json = findJson(kPacks + name + ".json");
    // Both checks throw before anything is cached, so the same name can be asked for again once
    // its assets are loaded.
    if (!json) throw std::runtime_error("ParcelManager: the atlas " + kPacks + name + ".json is not loaded");
    const auto texture = findTexture(kPacks + name + ".png");
    if (!texture) throw std::runtime_error("ParcelManager: the atlas page " + kPacks + name + ".png is not loaded");
    auto made = std::make_shared<TexturePackerBundle>();
    made->json = json->json();
    made->packData = TexturePackerJSON::parse(made->json);
    // Changes the texture object itself, so others holding the same pointer see the new filters
    // and wrapping too.
    set_nearest(*texture);
    texture->set_clamp_s(REPEAT);
    texture->set_clamp_t(REPEAT);
    made->texture = texture;
    made->anims = parseAnimations(made->json);
    // Stored only when complete. If parsing throws above, no half-filled entry is left for later
    // lookups.
    CREATED_BUNDLES[name] = made;
    return made;
}

// Sorts the frames into groups by name, then parses each group as a small atlas of its own, so
// that an animation contains just the frames of its group.
std::map<std::string, Dynamic> ParcelManager::parseAnimations(const Dynamic& json) {
    if (json.is_nothing()) throw std::runtime_error("Json is null");
    // Frames by group, in the atlas's order. The hash form of an atlas keys its
    // frames by file name; they are walked in key order.
    std::map<std::string, Dynamic> groups;
    const Dynamic frames = json.get("frames");
    auto place = [&groups](const std::string& filename, const Dynamic& frame) {
        const std::string key = group_key(filename);
        if (key.empty()) return;
        auto& group = groups[key];
        // The map's operator[] creates an absent value for a new key, which must become an array
        // before a frame can be pushed.
        if (group.is_absent()) group = Dynamic::array();
        group.push(frame);
    };
    if (frames.is_array()) {
        for (const Dynamic& frame : frames.as_array())
            if (frame.get("filename").is_string()) place(frame.get("filename").as_string(), frame);
    } else if (frames.is_map()) {
        for (const auto& [filename, frame] : frames.as_map()) {
            // The file name is added to a clone, because the bundle keeps the original document
            // and it should not change here.
            Dynamic named = frame.clone();
            if (named.is_map()) named.set("filename", filename);
            place(filename, named);
        }
    }
    std::map<std::string, Dynamic> anims;
    for (const auto& [key, group] : groups) {
        // The group is wrapped as {"frames": [...]}, the array form of an atlas, whichever form
        // the source had.
        const auto atlas = TexturePackerJSON::parse(Dynamic::map({{"frames", group}}));
        anims[key] = TexturePackerSpriteAnimation::parse(atlas, key);
    }
    return anims;
}

std::string ParcelManager::joinRange(const std::vector<std::string>& list, int start, int end) {
    std::string out;
    // Both ends are clamped to the list, so a range that is reversed or wholly outside gives an
    // empty string.
    const int first = std::max(start, 0);
    const int last = std::min(end, static_cast<int>(list.size()));
    for (int i = first; i < last; ++i) {
        // Compares with `first` and not with 0, so a range starting later has no leading "_": 1 to
        // 3 of "walk", "left", "03" gives "left_03".
        if (i > first) out += "_";
        out += list[static_cast<std::size_t>(i)];
    }
    return out;
}

// Drops this class's references only; the engine's resource cache is not touched. An atlas bundle
// still held by a screen stays alive, but the next lookup of its name builds a new one.
void ParcelManager::Reset() {
    DESK_BUNDLE = MENU_BUNDLE = LOADING_BUNDLE = PRINT_BUNDLE = nullptr;
    INTRO_BUNDLE = COFFEE_BREAK_BUNDLE = END_BUNDLE = SPLASH_BUNDLE = nullptr;
    CREATED_BUNDLES.clear();
    Pack::reset_later();
}

}  // namespace game
