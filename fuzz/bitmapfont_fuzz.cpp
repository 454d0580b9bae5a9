// Bitmap-font descriptions (".fnt" text) as the asset container carries them:
// read by BitmapFontParser, which answers a font record or throws
// std::runtime_error, and a description that reads made into the font the
// texts draw with (no page images: none is a loaded texture), which then
// measures and wraps a few texts as the game's text boxes do.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "FuzzSupport.h"
#include "base/Dynamic.h"
#include "prism/BitmapFont.h"
#include "prism/Rectangle.h"
#include "zoro_support/importers/bitmapfont/BitmapFontParser.h"
#include "zoro_support/resource/Resource.h"

namespace {

using zoro::importers::bitmapfont::BitmapFontInfo;
using zoro::importers::bitmapfont::BitmapFontParser;

// Every glyph is filed under its own code, and every kerning pair reads back.
void check(const BitmapFontInfo& info) {
    for (const auto& [code, glyph] : info.chars)
        if (glyph.id.value_or(0) != code) std::abort();
    for (const auto& [first, row] : info.kernings)
        for (const auto& [second, amount] : row) {
            const double read = info.kerning(first, second);
            if (read != amount && !(read != read && amount != amount)) std::abort();
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quiet_log();
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        check(BitmapFontParser::parse(text));
    } catch (const std::runtime_error&) {
        return 0;
    }
    const auto font = zoro::resource::Resource::make<prism::BitmapFont>(
        base::Dynamic::map({{"id", "assets/fonts/fuzz.fnt"}, {"font_data", text}, {"pages", base::Dynamic::array()}}));
    for (const char* sample : {"", "Kestlund Clarion", "WEEK 3\nTo the Editor,", "caf\xc3\xa9 \xe2\x80\x94 \xff"}) {
        font->width_of(sample, 1.5, 0.5);
        font->height_of(sample, 2, 1);
        const prism::Rectangle bounds(0, 0, 120, 40);
        font->wrap_string_to_bounds(sample, &bounds, 1);
    }
    return 0;
}
