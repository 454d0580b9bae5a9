/*
 * Keeps straight-alpha RGBA pixels in one byte array, paints on them, and gives the tools their
 * file access, number sequence and command-line frame. Painting goes through at and set, whose
 * bounds checks let blend and paste run over an edge. write_png encodes in memory and hands the
 * bytes to write_text; failures are thrown, and run_tool turns them into a message and an exit
 * status.
 */
#include "common/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <stdexcept>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace assettools {

namespace {

// Clamping after rounding keeps a slight overshoot from wrapping round to a dark value.
std::uint8_t clamp_byte(double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0l, 255l)); }

}  // namespace

Image::Image(int width, int height) : m_width(width), m_height(height) {
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192)
        throw std::runtime_error("an image of " + std::to_string(width) + "x" + std::to_string(height) +
                                 " pixels cannot be drawn");
    // Zero in all four bytes makes a new image fully transparent.
    m_pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
}

Rgba Image::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return {0, 0, 0, 0};
    // Rows lie one after another, four bytes a pixel: at width 10, pixel (3, 2) starts at byte 92.
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)) * 4;
    return {m_pixels[i], m_pixels[i + 1], m_pixels[i + 2], m_pixels[i + 3]};
}

void Image::set(int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)) * 4;
    m_pixels[i] = c.r;
    m_pixels[i + 1] = c.g;
    m_pixels[i + 2] = c.b;
    m_pixels[i + 3] = c.a;
}

// Source-over for straight alpha: colours are weighted by their alphas and divided by the
// resulting one. Opaque red at coverage 0.5 over opaque black gives red 128, alpha 255; over a
// transparent pixel the colour stays pure and only the alpha is halved.
void Image::blend(int x, int y, Rgba c, double coverage) {
    const double sa = c.a / 255.0 * std::clamp(coverage, 0.0, 1.0);
    if (sa <= 0) return;
    const Rgba d = at(x, y);
    const double da = d.a / 255.0;
    const double oa = sa + da * (1 - sa);
    if (oa <= 0) return;
    auto mix = [&](std::uint8_t s, std::uint8_t t) { return clamp_byte((s * sa + t * da * (1 - sa)) / oa); };
    set(x, y, {mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), clamp_byte(oa * 255)});
}

// Overwrites instead of blending, so transparent source pixels also replace what was there.
void Image::paste(const Image& other, int x, int y) {
    for (int yy = 0; yy < other.height(); ++yy)
        for (int xx = 0; xx < other.width(); ++xx) set(x + xx, y + yy, other.at(xx, yy));
}

void Image::write_png(const std::filesystem::path& path) const {
    std::string bytes;
    // It captures nothing, because the encoder takes a plain function pointer; the string reaches
    // it through context.
    auto sink = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    if (!stbi_write_png_to_func(sink, &bytes, m_width, m_height, 4, m_pixels.data(), m_width * 4))
        throw std::runtime_error("cannot encode " + path.string());
    write_text(path, bytes);
}

// The output is mixed from a copy of the state, so equal starting states give equal sequences.
std::uint64_t Noise::next() {
    // splitmix64
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void write_text(const std::filesystem::path& path, const std::string& text) {
    // A bare file name has an empty parent, which is no folder to create.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

int run_tool(int argc, char** argv, int count, bool or_more, const char* usage,
             const std::function<void(char**)>& body) {
    // The count leaves out the program's name, and body gets the arguments from argv[1] on, so it
    // may index the first count of them. A wrong number exits with 2, a thrown error with 1.
    if (argc - 1 < count || (!or_more && argc - 1 != count)) {
        std::fprintf(stderr, "usage: %s\n", usage);
        return 2;
    }
    try {
        body(argv + 1);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", std::filesystem::path(argv[0]).filename().c_str(), e.what());
        return 1;
    }
}

std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace assettools
