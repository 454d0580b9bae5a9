#pragma once
// Glyphs rasterised with FreeType from the faces of the font packages
// tools/install-deps.sh installs: coverage bitmaps with their metrics,
// kerning, and text painted onto an Image.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/Image.h"

namespace assettools {

struct Glyph {
    std::uint32_t code = 0;
    int width = 0, height = 0;
    int left = 0;  // pen to the bitmap's left edge
    int top = 0;   // baseline up to the bitmap's top edge
    double advance = 0;
    std::vector<std::uint8_t> coverage;  // width x height, 0..255

    std::uint8_t at(int x, int y) const {
        return x < 0 || y < 0 || x >= width || y >= height
                   ? 0
                   : coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                              static_cast<std::size_t>(x)];
    }
};

// The folders of the only faces the tools use, in the order a face's file is
// looked for: the DejaVu faces and the period faces (EB Garamond, Linux
// Libertine, Old Standard), where Debian's packages put them. A face found
// nowhere else is an error, never a fallback, so every machine with the
// packages builds the same glyphs.
const std::vector<std::filesystem::path>& font_folders();

// The file of a face ("LinLibertine_R.otf") in the first of those folders
// that holds it; throws when none does or the name is not a plain file name.
std::filesystem::path face_path(const std::string& file);

class Face {
public:
    // A face file from the font folders ("DejaVuSerif.ttf") at a pixel height.
    // `mono` renders hard one-bit edges, for small pixel-art text.
    Face(const std::string& file, int pixel_size, bool mono = false);
    ~Face();
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    bool has(std::uint32_t code) const;
    Glyph glyph(std::uint32_t code) const;
    double kerning(std::uint32_t left, std::uint32_t right) const;
    double ascender() const;
    double line_height() const;
    int pixel_size() const { return m_size; }

    // Width of a single line of UTF-8 text.
    double measure(const std::string& text) const;
    // Paints one line with its baseline at y, starting at x.
    void draw(Image& img, const std::string& text, double x, double y, Rgba color) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    int m_size;
    bool m_mono;
};

// The code points of a UTF-8 text; a malformed byte becomes U+FFFD.
std::vector<std::uint32_t> decode_utf8(const std::string& text);

}  // namespace assettools
