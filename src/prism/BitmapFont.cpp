/*
 * Measures and wraps text from a parsed bitmap-font description, and loads that description with
 * its page textures. Data enters by two paths, `construct` (text in the options) and `reload` (the
 * asset named by the id); both go through `set_info` and then `apply_pages`. Measuring runs from
 * whole text to line to code point and ends in lookups of glyphs and kerning amounts. Two caches
 * speed up those lookups, one per thread and one per font, and both hold pointers into the
 * description. A shared generation number raised by `set_info` tells them when to start again, so
 * a description must be replaced through that method.
 */
#include "prism/BitmapFont.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "base/Snapshot.h"
#include "kiln/assets/Assets.h"
#include "kiln/common/Error.h"
#include "prism/Rectangle.h"
#include "prism/Texture.h"
#include "prism/Vector.h"
#include "zoro_support/Resources.h"
#include "zoro_support/resource/AssetResource.h"
#include "zoro_support/utils/unitext/Utf8.h"

namespace prism {

using base::Dynamic;
using kiln::api::Promise;
using kiln::api::PromisePtr;
using kiln::api::Reaction;
using zoro::importers::bitmapfont::BitmapFontParser;
namespace ResourceState = zoro::resource::ResourceState;
namespace ResourceType = zoro::resource::ResourceType;

namespace {

// Bumped by every new description: glyphs found in an older one are not
// handed out again, even where the new one lies at the same address.
std::atomic<std::uint64_t> description_generation{0};

// A maximum that lets a NaN operand through, whichever side it is on.
double nan_max(double a, double b) {
    // Comparisons with NaN are false, so without this test (1, NaN) would give 1 while (NaN, 1)
    // gave NaN.
    if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<double>::quiet_NaN();
    return a < b ? b : a;
}

std::vector<std::string> split(const std::string& text, char at) {
    std::vector<std::string> out;
    BitmapFont::split_into(text, at, out);
    return out;
}

std::string folder_of(const std::string& id) {
    const auto cut = id.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : id.substr(0, cut);
}

// Rebuilds an error from the exception's message alone, so that a caught C++ exception can be
// handed to a promise's reject.
Dynamic error_value_of(const std::exception& e) { return kiln::api::error_value(kiln::types::Error::parse(e.what())); }

}  // namespace

const base::Reflection& BitmapFont::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("BitmapFont", &zoro::resource::Resource::static_reflection());
        r.field("texture_path", &BitmapFont::texture_path);
        return r;
    }();
    return r;
}

// The base class is initialised before `options_`, so `with_type` still reads the full options and
// the move comes after it. `id` is already set when the body needs it for the default folder.
BitmapFont::BitmapFont(Dynamic options)
    : zoro::resource::Resource(zoro::resource::with_type(options, ResourceType::font)), options_(std::move(options)) {
    const Dynamic path = options_.get("texture_path");
    texture_path = path.is_string() ? path.as_string() : folder_of(id);
}

// Moves the options into a local, so the font does not go on holding the description text and page
// list. Without `font_data` it returns early and any given `pages` are ignored. A parse error is
// not caught here and leaves through the caller.
void BitmapFont::construct() {
    zoro::resource::Resource::construct();
    const Dynamic options = std::move(options_);
    options_ = Dynamic();
    const Dynamic data = options.get("font_data");
    if (!data.is_string()) return;
    set_info(BitmapFontParser::parse(data.as_string()));
    std::vector<std::shared_ptr<Texture>> textures;
    const Dynamic given = options.get("pages");
    if (given.is_array())
        for (const Dynamic& t : given.as_array()) textures.push_back(t.as<Texture>());
    apply_pages(textures);
}

std::string BitmapFont::toString() const { return "BitmapFont(" + id + ")"; }

// Raises the generation on every call, also when the value is absent: a new description is stored
// in the same place inside `info`, so its address alone could not show the change. `space_char` is
// a copy of the glyph of code 32, not a pointer, and so outlives the description.
const std::optional<BitmapFontInfo>& BitmapFont::set_info(std::optional<BitmapFontInfo> value) {
    info = std::move(value);
    // Relaxed order makes the count itself atomic but orders no other memory: it does not publish
    // the new `info` to other threads.
    description_generation.fetch_add(1, std::memory_order_relaxed);
    if (info) {
        const auto it = info->chars.find(32);
        space_char = it == info->chars.end() ? std::nullopt : std::optional<BitmapFontGlyph>(it->second);
    }
    return info;
}

// A null entry leaves a gap instead of moving the later pages down: {A, null, C} fills pages 0 and
// 2. Pages already held under other numbers stay, as the map is not emptied here.
void BitmapFont::apply_pages(const std::vector<std::shared_ptr<Texture>>& textures) {
    for (std::size_t i = 0; i < textures.size(); ++i) {
        if (!textures[i]) continue;
        textures[i]->slot = static_cast<int>(i);
        pages[static_cast<int>(i)] = textures[i];
    }
}

void BitmapFont::clear() {
    set_info(std::nullopt);
    // Taken out first: a texture's destroy may report to listeners that look
    // at this font.
    auto held = std::move(pages);
    // A moved-from map is only guaranteed to be valid, not empty, hence the explicit clear.
    pages.clear();
    for (auto& [index, texture] : held)
        if (texture) texture->destroy(false);
}

std::shared_ptr<Texture> BitmapFont::page(int index) const {
    const auto it = pages.find(index);
    return it == pages.end() ? nullptr : it->second;
}

namespace {

// The glyphs of the first 128 code points of a few descriptions, found once:
// a laid-out text looks each of its characters up twice (measure, then
// place), and a tree search each time is most of the layout's work.
struct AsciiGlyphs {
    static constexpr int SIZE = 128;
    // Compared as an identity only, never followed.
    const void* chars = nullptr;
    std::uint64_t generation = 0;
    std::size_t count = 0;
    std::array<const BitmapFontGlyph*, SIZE> glyph{};
    // Tells a code not yet searched (false) from one searched and found missing (true, with a null
    // in `glyph`), so that missing glyphs are not searched again either.
    std::array<bool, SIZE> known{};
};

// Codes outside 0 to 127 go straight to the tree. The others use a cache entry that must match in
// address, generation and glyph count; the count catches glyphs added or removed without
// `set_info`.
const BitmapFontGlyph* find_glyph(const BitmapFontInfo& info, int code) {
    const auto search = [&info](int c) -> const BitmapFontGlyph* {
        const auto it = info.chars.find(c);
        return it == info.chars.end() ? nullptr : &it->second;
    };
    if (code < 0 || code >= AsciiGlyphs::SIZE) return search(code);
    // One cache for each thread, so no lock is needed.
    static thread_local std::array<AsciiGlyphs, 4> cache;
    static thread_local std::size_t next = 0;
    const std::uint64_t generation = description_generation.load(std::memory_order_relaxed);
    AsciiGlyphs* entry = nullptr;
    for (AsciiGlyphs& e : cache) {
        if (e.chars == &info.chars && e.generation == generation && e.count == info.chars.size()) {
            entry = &e;
            break;
        }
    }
    if (!entry) {
        // Entries are replaced in turn: with four slots, the fifth description takes the place of
        // the first.
        entry = &cache[next++ % cache.size()];
        entry->chars = &info.chars;
        entry->generation = generation;
        entry->count = info.chars.size();
        // Resetting the flags is enough: a stale pointer in `glyph` is not read until a new search
        // has overwritten it.
        entry->known.fill(false);
    }
    if (!entry->known[code]) {
        entry->glyph[code] = search(code);
        entry->known[code] = true;
    }
    return entry->glyph[code];
}

}  // namespace

// Returns the font's own table, rebuilt when the generation, glyph count or pair count differs.
// The generation is shared by all fonts, so a new description in one makes the others rebuild too.
// The table is a member written in a const method: calls that may rebuild it must not overlap on
// one font.
const BitmapFont::AsciiLayout* BitmapFont::ascii_layout() const {
    if (!info) return nullptr;
    const std::uint64_t generation = description_generation.load(std::memory_order_relaxed);
    // Walks every first code on each call, which is why callers fetch the table once and pass it
    // down instead of asking per character.
    std::size_t pair_count = 0;
    for (const auto& entry : info->kernings) pair_count += entry.second.size();
    if (ascii_made_ && ascii_generation_ == generation && ascii_glyphs_ == info->chars.size() &&
        ascii_pairs_ == pair_count)
        return &ascii_;
    constexpr int n = AsciiLayout::SIZE;
    for (int c = 0; c < n; ++c) {
        const auto it = info->chars.find(c);
        ascii_.glyph[static_cast<std::size_t>(c)] = it == info->chars.end() ? nullptr : &it->second;
    }
    ascii_.row.fill(-1);
    ascii_.pairs.clear();
    for (const auto& [first, seconds] : info->kernings) {
        if (first < 0 || first >= n) continue;
        int row = -1;
        for (const auto& [second, amount] : seconds) {
            if (second < 0 || second >= n) continue;
            if (row < 0) {
                // A row is made only at the first second code below 128. The first row finds 0
                // entries and becomes row 0, the next finds 128 and becomes row 1. A first code
                // that kerns only with higher codes keeps -1.
                row = static_cast<int>(ascii_.pairs.size() / n);
                ascii_.pairs.resize(ascii_.pairs.size() + n, nullptr);
            }
            // The loop binds by reference, so this is the address of the description's own amount;
            // a binding by value would leave a dangling pointer. Row 1 with second code 86 lands
            // at 1 * 128 + 86 = 214.
            ascii_.pairs[static_cast<std::size_t>(row) * n + static_cast<std::size_t>(second)] = &amount;
        }
        ascii_.row[static_cast<std::size_t>(first)] = row;
    }
    ascii_made_ = true;
    ascii_generation_ = generation;
    ascii_glyphs_ = info->chars.size();
    ascii_pairs_ = pair_count;
    return &ascii_;
}

// After `clear` the kept `space_char` still answers here, although `info` is gone.
const BitmapFontGlyph* BitmapFont::glyph_or_space(int code) const {
    if (info)
        if (const BitmapFontGlyph* g = find_glyph(*info, code)) return g;
    return space_char ? &*space_char : nullptr;
}

// The pair is ordered, and the amount is in the description's units; `measure_line` does the
// scaling.
double BitmapFont::kerning(int first, int second) const {
    if (!info) return 0;
    const auto a = info->kernings.find(first);
    if (a == info->kernings.end()) return 0;
    const auto b = a->second.find(second);
    return b == a->second.end() ? 0 : b->second;
}

// "a,,b" split at a comma gives "a", "" and "b", and a trailing separator gives a last empty
// piece. `text` must not be one of the strings in `out`, since they are overwritten while it is
// read.
void BitmapFont::split_into(const std::string& text, char at, std::vector<std::string>& out) {
    // Assigned in place: pieces that fit the strings already there allocate
    // nothing.
    std::size_t n = 0;
    std::string::size_type start = 0;
    for (;;) {
        const auto end = text.find(at, start);
        if (n == out.size()) out.emplace_back();
        out[n++].assign(text, start, end == std::string::npos ? std::string::npos : end - start);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    out.resize(n);
}

void BitmapFont::code_points_into(std::string_view text, std::vector<int>& out) {
    // The test casts to unsigned because plain `char` may be signed, which would make bytes from
    // 0x80 up negative and pass them as ASCII.
    out.clear();
    // Plain ASCII, the usual text, is its own code points.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        out.assign(text.begin(), text.end());
        return;
    }
    using zoro::utils::unitext::StringU8;
    const int n = StringU8::length(text);
    for (int i = 0; i < n;) {
        const int c = StringU8::codePointAtOr(text, i, -1);
        if (c < 0) {
            out.push_back(0xFFFD);
            ++i;  // resynchronise on the next byte
        } else {
            out.push_back(c);
            // At least one step, so the loop ends even if the width comes back as 0.
            i += std::max(1, StringU8::codePointWidthAt(text, i));
        }
    }
}

std::vector<int> BitmapFont::code_points(const std::string& text) {
    std::vector<int> out;
    code_points_into(text, out);
    return out;
}

// A line break inside `line` is measured like any other code. `width_of` calls `measure_line`
// directly, so an override of this method does not change its results.
double BitmapFont::width_of_line(const std::string& line, double point_size, double letter_spacing) const {
    return measure_line(line, point_size, letter_spacing, ascii_layout());
}

// Example: description size 32, point size 16, so r = 0.5; two equal glyphs with xoffset 2, width
// 10, xadvance 12, kerning -2, letter spacing 1. The first reaches 0 + 1 + (2 + 12) * 0.5 = 8, the
// cursor moves (12 - 2 + 1) * 0.5 = 5.5, and the second reaches 5.5 + 8 = 13.5, the result.
double BitmapFont::measure_line(std::string_view line, double point_size, double letter_spacing,
                                const AsciiLayout* table) const {
    if (!info) return 0;
    const double r = point_size / info->point_size;
    // One list of codes serves call after call.
    static thread_local base::SnapshotRoom<int> room;
    auto kept = room.take();
    std::vector<int>& codes = *kept;
    code_points_into(line, codes);
    double cursor = 0, widest = 0;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const BitmapFontGlyph* g = glyph_in(table, codes[i]);
        if (!g) continue;
        // The x offset counts twice: once in the left edge, once in the box,
        // which is at least the advance wide.
        const double extent = cursor + g->xoffset * r + (g->xoffset + std::max(g->width, g->xadvance)) * r;
        widest = nan_max(widest, extent);
        double advance = g->xadvance;
        // Kerning and letter spacing belong to the gap before the next code, so the last glyph
        // gets neither, and control codes below 32 get no spacing before them. Kerning goes by the
        // codes in the text, even where the space glyph stands in for one.
        if (i + 1 < codes.size()) {
            const int next = codes[i + 1];
            advance += kerning_in(table, codes[i], next);
            if (next >= 32) advance += letter_spacing;
        }
        cursor += advance * r;
    }
    return widest;
}

// The widest line decides. `line_widths` is appended to, not emptied, and gets one entry a line,
// empty lines included: "ab\n" adds two, the second 0.
double BitmapFont::width_of(const std::string& text, double point_size, double letter_spacing,
                            std::vector<double>* line_widths) const {
    double widest = 0;
    const AsciiLayout* table = ascii_layout();
    const std::string_view all(text);
    std::string_view::size_type start = 0;
    for (;;) {
        const auto end = all.find('\n', start);
        // Each line is measured where it lies in the text: no copy of it.
        const std::string_view line = all.substr(start, end == std::string_view::npos ? all.npos : end - start);
        const double w = measure_line(line, point_size, letter_spacing, table);
        widest = nan_max(widest, w);
        if (line_widths) line_widths->push_back(w);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return widest;
}

// Line spacing is scaled like the line height and counted after the last line too. "a\nb\n" is
// three lines: at half size, with line height 40 and spacing 4, that is 3 * 0.5 * 44 = 66.
double BitmapFont::height_of(const std::string& text, double point_size, double line_spacing) const {
    if (!info) return 0;
    const double lines = static_cast<double>(split(text, '\n').size());
    return lines * (point_size / info->point_size) * (info->line_height + line_spacing);
}

// For text already split; an empty list gives 0, whereas `height_of` counts an empty text as one
// line.
double BitmapFont::height_of_lines(const std::vector<std::string>& lines, double point_size,
                                   double line_spacing) const {
    if (!info) return 0;
    return static_cast<double>(lines.size()) * (point_size / info->point_size) * (info->line_height + line_spacing);
}

Vector& BitmapFont::dimensions_of(const std::string& text, double point_size, Vector& into, double letter_spacing,
                                  double line_spacing) const {
    const double w = width_of(text, point_size, letter_spacing);
    const double h = height_of(text, point_size, line_spacing);
    into.set_xy(w, h);
    return into;
}

// Example: bounds 10 wide, words 4, space 2. After "aa " the cursor is 6, and "bb" fits exactly at
// 10; the space moves it to 12, so "cc" goes to a new line: "aa bb \ncc". Spaces are added without
// a fit test and stay before the break.
std::string BitmapFont::wrap_string_to_bounds(const std::string& text, const Rectangle* bounds, double point_size,
                                              double letter_spacing) const {
    if (!bounds) return text;
    const double space = width_of(" ", point_size, letter_spacing) + letter_spacing;
    const std::vector<std::string> words = split(text, ' ');
    std::string out;
    double cursor = 0;
    // The fit test is strict and made at cursor 0 too: a word wider than the
    // bounds gets a break before it and is never split.
    auto place = [&](const std::string& word) {
        const double w = width_of(word, point_size, letter_spacing);
        if (bounds->w < cursor + w) {
            out += '\n';
            cursor = 0;
        }
        cursor += w;
        out += word;
    };
    for (std::size_t k = 0; k < words.size(); ++k) {
        const std::string& word = words[k];
        if (word.find('\n') == std::string::npos) {
            place(word.empty() ? std::string(" ") : word);
        } else {
            const std::vector<std::string> parts = split(word, '\n');
            for (std::size_t j = 0; j < parts.size(); ++j) {
                if (!parts[j].empty()) place(parts[j]);
                // Breaks already in the text are kept and restart the line; an empty part between
                // two of them places nothing, but its break is still written.
                if (j + 1 < parts.size()) {
                    out += '\n';
                    cursor = 0;
                }
            }
        }
        if (k + 1 < words.size()) {
            out += ' ';
            cursor += space;
        }
    }
    return out;
}

// "fonts/ui" and "../page.png" give "fonts/page.png". A `piece` that starts with "/" is still
// placed under a non-empty `base`: "a" and "/b" give "a/b".
std::string BitmapFont::join_path(const std::string& base, const std::string& piece) {
    std::string joined;
    for (const std::string* part : {&base, &piece}) {
        if (part->empty()) continue;
        if (!joined.empty() && joined.back() != '/' && joined.back() != '\\') joined += '/';
        joined += *part;
    }
    for (char& c : joined)
        if (c == '\\') c = '/';
    // Read before the split, which drops the empty segment that a leading "/" makes.
    const bool absolute = !joined.empty() && joined.front() == '/';
    std::vector<std::string> segments;
    for (const std::string& s : split(joined, '/')) {
        if (s.empty() || s == ".") continue;
        if (s == "..") {
            // A ".." with nothing left to remove is kept in a relative path and dropped at the
            // root: "a/../../b" becomes "../b", but "/../b" becomes "/b".
            if (!segments.empty() && segments.back() != "..")
                segments.pop_back();
            else if (!absolute)
                segments.push_back(s);
            continue;
        }
        segments.push_back(s);
    }
    std::string out = absolute ? "/" : "";
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (i) out += '/';
        out += segments[i];
    }
    return out;
}

// The old content is gone as soon as this is called, before any loading. The callbacks hold `me`,
// which keeps the font alive until they are released. The description is set first, because its
// page list says which textures to load.
PromisePtr BitmapFont::reload() {
    clear();
    auto me = std::static_pointer_cast<BitmapFont>(self());
    return Promise::create([me](const Reaction& resolve, const Reaction& reject) {
        me->set_state(ResourceState::loading);
        kiln::system::assets::Assets* assets = zoro::resource::engine_assets();
        if (!assets) {
            reject(kiln::api::error_value(kiln::types::Error::error("BitmapFont:: no asset system for " + me->id)));
            return;
        }
        kiln::system::assets::AssetText::load(assets, me->id)
            ->then(
                [me, resolve, reject](const Dynamic& value) {
                    auto asset = value.as<kiln::system::assets::AssetText>();
                    try {
                        me->set_info(BitmapFontParser::parse(asset && asset->text ? *asset->text : std::string()));
                    } catch (const std::exception& e) {
                        // Rejecting here settles the reload instead of leaving it pending.
                        reject(error_value_of(e));
                        return;
                    }
                    // Locked only once the text has arrived; if the cache is gone by then, each
                    // page becomes a rejected promise and the reload fails through the usual path.
                    auto cache = me->system.lock();
                    std::vector<PromisePtr> loads;
                    for (const auto& entry : me->info->pages) {
                        const std::string path = join_path(me->texture_path, entry.file);
                        // A cached resource that is not a texture counts as absent, and the path
                        // is then loaded through `load_texture`.
                        auto held = cache ? std::dynamic_pointer_cast<Texture>(cache->get(path)) : nullptr;
                        if (held)
                            loads.push_back(held->reload());
                        else if (cache)
                            loads.push_back(cache->load_texture(path));
                        else
                            loads.push_back(Promise::reject(kiln::api::error_value(
                                kiln::types::Error::error("BitmapFont:: no resource cache to load " + path))));
                    }
                    // Pages and state are set before `resolve`, so whoever waits on the reload
                    // finds a filled font. If a page fails this does not run: the description is
                    // set, but no page is applied.
                    auto finish = [me, resolve](const Dynamic& textures) {
                        std::vector<std::shared_ptr<Texture>> list;
                        if (textures.is_array())
                            for (const Dynamic& t : textures.as_array()) list.push_back(t.as<Texture>());
                        me->apply_pages(list);
                        me->set_state(ResourceState::loaded);
                        resolve(me);
                    };
                    // A description without pages has nothing to wait for.
                    if (loads.empty())
                        finish(Dynamic::array());
                    else
                        Promise::all(std::move(loads))->then(finish, reject);
                },
                reject);
    });
}

}  // namespace prism
