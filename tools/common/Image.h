#pragma once
// The pixel surface the asset tools write: straight (not premultiplied) RGBA
// pixels, source-over blending and PNG output; and the tools' file helpers.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace assettools {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

class Image {
public:
    Image(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    const std::vector<std::uint8_t>& pixels() const { return m_pixels; }

    Rgba at(int x, int y) const;
    void set(int x, int y, Rgba c);
    // Paints c over the pixel with the given coverage (0..1), source-over.
    void blend(int x, int y, Rgba c, double coverage = 1.0);

    // Copies another image in at (x, y), pixel for pixel.
    void paste(const Image& other, int x, int y);

    void write_png(const std::filesystem::path& path) const;

private:
    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_pixels;
};

// A small deterministic generator, so every build draws the same pixels.
class Noise {
public:
    explicit Noise(std::uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    std::uint64_t next();
    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    // Uniform in [lo, hi).
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }

private:
    std::uint64_t m_state;
};

// A tool's main: checks that it was given `count` arguments (or more), runs
// `body` on them and turns a failure into one line on standard error and the
// exit status 1 (2 for a wrong call).
int run_tool(int argc, char** argv, int count, bool or_more, const char* usage,
             const std::function<void(char**)>& body);

// Writes a file whole, creating its folder.
void write_text(const std::filesystem::path& path, const std::string& text);
std::string read_text(const std::filesystem::path& path);

}  // namespace assettools
