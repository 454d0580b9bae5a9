#pragma once
// The small measuring font of tests/fixtures/bitmapfont/measure.fnt (size 10,
// line height 12, one 64 by 32 page) over a texture of the recording GL.
//
// Glyphs: space (advance 3, x offset 0.5), "A" (6 by 8 at 0,0, x offset 1,
// y offset 2, advance 5), "B" (4 by 8 at 8,0, y offset 2, advance 6), a
// carriage return with a glyph of its own (advance 9) and "é" (5 by 9 at 16,8).
// Kerning: A then B -1, B then A 0.5.

#include <fstream>
#include <sstream>
#include <string>

#include "prism/BitmapFont.h"
#include "prism/Texture.h"
#include "support/Support.h"

namespace prism_test {

inline std::string measure_fnt() {
    std::ifstream in(testsupport::fixture("bitmapfont/measure.fnt"));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::shared_ptr<prism::Texture> page_texture(const std::string& id, int w = 64, int h = 32) {
    return zoro::resource::Resource::make<prism::Texture>(
        base::Dynamic::map({{"id", id}, {"width", w}, {"height", h}}));
}

inline std::shared_ptr<prism::BitmapFont> measure_font(const std::string& id = "fonts/measure.fnt") {
    return zoro::resource::Resource::make<prism::BitmapFont>(
        base::Dynamic::map({{"id", id},
                            {"font_data", measure_fnt()},
                            {"pages", base::Dynamic::array({base::Dynamic(page_texture("measure.png"))})}}));
}

}  // namespace prism_test
