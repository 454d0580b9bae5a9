/*
 * Rasterises characters with FreeType into coverage bitmaps and sets single lines of text from
 * them. A Face holds one FreeType library and one opened face file, found by face_path in the
 * fixed font folders, and its glyph, kerning and metric calls read that shared state. measure and
 * draw walk the decoded code points alike, adding kerning before a glyph and its advance after it,
 * so a measured width equals the distance the pen travels when the same line is drawn.
 */
#include "common/Glyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <stdexcept>

namespace assettools {

struct Face::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

namespace {

void check(FT_Error error, const std::string& what) {
    if (error) throw std::runtime_error("FreeType could not " + what + " (error " + std::to_string(error) + ")");
}

// FreeType counts in 64ths of a pixel here, so 416 becomes 6.5.
double from_26_6(FT_Pos v) { return static_cast<double>(v) / 64.0; }

}  // namespace

const std::vector<std::filesystem::path>& font_folders() {
    static const std::vector<std::filesystem::path> folders = {
        "/usr/share/fonts/truetype/dejavu",
        "/usr/share/fonts/opentype/ebgaramond",
        "/usr/share/fonts/opentype/linux-libertine",
        "/usr/share/fonts/truetype/fonts-oldstandard",
    };
    return folders;
}

std::filesystem::path face_path(const std::string& file) {
    // Without this test an absolute path would replace the folder in folder / file, and ".." could
    // climb out of it.
    if (file.empty() || file.find('/') != std::string::npos || file.find("..") != std::string::npos)
        throw std::runtime_error("a face is named by its file in the font folders, not \"" + file + "\"");
    for (const auto& folder : font_folders())
        if (std::filesystem::is_regular_file(folder / file)) return folder / file;
    std::string where;
    for (const auto& folder : font_folders()) where += (where.empty() ? "" : ", ") + folder.string();
    throw std::runtime_error("the face " + file + " is in none of " + where +
                             " (tools/install-deps.sh installs its package)");
}

Face::Face(const std::string& file, int pixel_size, bool mono)
    : m_impl(std::make_unique<Impl>()), m_size(pixel_size), m_mono(mono) {
    const std::string path = face_path(file).string();
    check(FT_Init_FreeType(&m_impl->library), "start");
    check(FT_New_Face(m_impl->library, path.c_str(), 0, &m_impl->face), "open " + path);
    // A width of 0 makes FreeType use the height for both directions.
    check(FT_Set_Pixel_Sizes(m_impl->face, 0, static_cast<FT_UInt>(pixel_size)), "size " + file);
}

Face::~Face() {
    // The face lives inside the library, so it is released first.
    if (m_impl->face) FT_Done_Face(m_impl->face);
    if (m_impl->library) FT_Done_FreeType(m_impl->library);
}

// Index 0 is the face's missing-glyph picture, which glyph would still render without an error.
bool Face::has(std::uint32_t code) const { return FT_Get_Char_Index(m_impl->face, code) != 0; }

Glyph Face::glyph(std::uint32_t code) const {
    const FT_UInt index = FT_Get_Char_Index(m_impl->face, code);
    // Light hinting fits the outlines to the pixel rows only: the face's own
    // full hinting drops thin strokes at the smallest sizes (the arm of a
    // seven-pixel serif "r" vanished, leaving a dotless "i").
    const FT_Int32 flags = FT_LOAD_RENDER | (m_mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_LIGHT);
    check(FT_Load_Glyph(m_impl->face, index, flags), "render U+" + std::to_string(code));
    // The slot is overwritten by the next load, so the bitmap is copied into the Glyph.
    const FT_GlyphSlot slot = m_impl->face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    Glyph g;
    g.code = code;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.advance = from_26_6(slot->advance.x);
    g.coverage.resize(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height));
    for (int y = 0; y < g.height; ++y) {
        // pitch is the distance in bytes between rows and can differ from the width, so rows are
        // found through it.
        const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
        for (int x = 0; x < g.width; ++x) {
            // One-bit rows pack eight pixels a byte, leftmost in the highest bit: x = 10 reads
            // byte 1 shifted right by 5. Set bits become 255, so both modes share one scale.
            const std::uint8_t v =
                bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0) : row[x];
            g.coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(g.width) + static_cast<std::size_t>(x)] =
                v;
        }
    }
    return g;
}

double Face::kerning(std::uint32_t left, std::uint32_t right) const {
    if (!FT_HAS_KERNING(m_impl->face)) return 0;
    FT_Vector k{};
    // Unfitted kerning keeps its fractions of a pixel.
    FT_Get_Kerning(m_impl->face, FT_Get_Char_Index(m_impl->face, left), FT_Get_Char_Index(m_impl->face, right),
                   FT_KERNING_UNFITTED, &k);
    return from_26_6(k.x);
}

double Face::ascender() const { return from_26_6(m_impl->face->size->metrics.ascender); }
double Face::line_height() const { return from_26_6(m_impl->face->size->metrics.height); }

double Face::measure(const std::string& text) const {
    double width = 0;
    std::uint32_t previous = 0;
    for (std::uint32_t code : decode_utf8(text)) {
        if (previous) width += kerning(previous, code);
        width += glyph(code).advance;
        previous = code;
    }
    return width;
}

void Face::draw(Image& img, const std::string& text, double x, double y, Rgba color) const {
    double pen = x;
    std::uint32_t previous = 0;
    for (std::uint32_t code : decode_utf8(text)) {
        if (previous) pen += kerning(previous, code);
        const Glyph g = glyph(code);
        // The pen keeps its fraction along the line and only the glyph's place is rounded, so
        // rounding errors do not add up. Image rows count downwards but top counts up from the
        // baseline: a baseline at 20 with top 9 starts at row 11.
        const int ox = static_cast<int>(std::lround(pen)) + g.left;
        const int oy = static_cast<int>(std::lround(y)) - g.top;
        for (int gy = 0; gy < g.height; ++gy)
            for (int gx = 0; gx < g.width; ++gx)
                if (const std::uint8_t c = g.at(gx, gy)) img.blend(ox + gx, oy + gy, color, c / 255.0);
        pen += g.advance;
        previous = code;
    }
}

std::vector<std::uint32_t> decode_utf8(const std::string& text) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits tell how many continuation bytes follow; -1 marks a byte that
        // cannot start a character.
        const int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0 || text.size() - i <= static_cast<std::size_t>(extra)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits. For C3 A9, 0xC3 & 0x1F gives 3, and 3 << 6
        // | 0x29 gives 0xE9.
        std::uint32_t code = extra == 0 ? b : b & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((c & 0xC0) != 0x80) ok = false;
            code = (code << 6) | (c & 0x3F);
        }
        out.push_back(ok ? code : 0xFFFD);
        // After a bad sequence only one byte is skipped, so C3 41 yields U+FFFD and then "A"
        // instead of losing the letter.
        i += ok ? static_cast<std::size_t>(extra) + 1 : 1;
    }
    return out;
}

}  // namespace assettools
