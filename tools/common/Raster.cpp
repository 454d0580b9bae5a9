/*
 * Draws antialiased shapes into an RGBA byte buffer and saves it as PNG. The curved and slanted
 * shapes each reduce to a bounding box and an inside test handed to cover, which samples the test
 * and passes the share of hits to Image::blend; fill_rect blends whole pixels directly. Reads and
 * writes of pixels go through at and set, whose bounds checks clip whatever hangs over the edge.
 * Encoding happens in memory, and write_text then puts the bytes on disk. Bad input is thrown as
 * an exception, which run_tool turns into an exit status.
 */
#include "common/Raster.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace assettools {

namespace {

std::uint8_t clamp_byte(double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0l, 255l)); }

constexpr int kSamples = 4;  // per axis: 16 samples per pixel for shape edges

// Paints c wherever `inside` holds, weighting each pixel of the box by the
// share of its sample points inside.
void cover(Image& img, double x0, double y0, double x1, double y1, Rgba c,
           const std::function<bool(double, double)>& inside) {
    // Clipping the box here keeps the loops short for shapes partly or wholly outside the image;
    // px1 and py1 are exclusive.
    const int px0 = std::max(0, static_cast<int>(std::floor(x0)));
    const int py0 = std::max(0, static_cast<int>(std::floor(y0)));
    const int px1 = std::min(img.width(), static_cast<int>(std::ceil(x1)));
    const int py1 = std::min(img.height(), static_cast<int>(std::ceil(y1)));
    for (int y = py0; y < py1; ++y) {
        for (int x = px0; x < px1; ++x) {
            int hits = 0;
            // Samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel on each axis. An edge that
            // takes in 8 of the 16 blends with coverage 0.5.
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    if (inside(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples)) ++hits;
            if (hits) img.blend(x, y, c, static_cast<double>(hits) / (kSamples * kSamples));
        }
    }
}

// Projects the point onto the segment and clamps t to its ends, so points beyond an end measure to
// that end; this gives line its round caps. A segment of no length has t = 0 and acts as a single
// point, avoiding a division by zero.
double segment_distance(double px, double py, double x0, double y0, double x1, double y1) {
    const double dx = x1 - x0, dy = y1 - y0;
    const double len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? std::clamp(((px - x0) * dx + (py - y0) * dy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(px - (x0 + t * dx), py - (y0 + t * dy));
}

}  // namespace

// Moves each channel towards white for a positive amount and towards black otherwise, keeping
// alpha. With 0.5 a channel of 100 becomes 177.5, rounded to 178; with -0.5 it becomes 50. Amounts
// beyond 1 either way act as 1.
Rgba Rgba::shade(double amount) const {
    const double target = amount > 0 ? 255.0 : 0.0;
    const double t = std::min(1.0, std::abs(amount));
    return {clamp_byte(r + (target - r) * t), clamp_byte(g + (target - g) * t), clamp_byte(b + (target - b) * t), a};
}

Rgba parse_color(const std::string& text) {
    std::uint32_t value = 0;
    const char* end = text.data() + text.size();
    // Comparing ptr with end demands that every character after the # is a hex digit, and eight
    // digits just fit the 32 bits.
    const bool hex = (text.size() == 7 || text.size() == 9) && text[0] == '#' &&
                     std::from_chars(text.data() + 1, end, value, 16).ptr == end;
    if (!hex) throw std::runtime_error("a colour is \"#rrggbb\" or \"#rrggbbaa\", not \"" + text + "\"");
    // Six digits get an opaque alpha appended, so both forms unpack alike: #ff8000 becomes
    // 0xff8000ff.
    if (text.size() == 7) value = (value << 8) | 0xFF;
    return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

Image::Image(int width, int height) : m_width(width), m_height(height) {
    // The upper limit also keeps the row stride and other int arithmetic on sizes far from
    // overflow. The pixels start as transparent black.
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192)
        throw std::runtime_error("an image of " + std::to_string(width) + "x" + std::to_string(height) +
                                 " pixels cannot be drawn");
    m_pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
}

Rgba Image::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return {0, 0, 0, 0};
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

void Image::blend(int x, int y, Rgba c, double coverage) {
    const double sa = c.a / 255.0 * std::clamp(coverage, 0.0, 1.0);
    if (sa <= 0) return;
    const Rgba d = at(x, y);
    const double da = d.a / 255.0;
    const double oa = sa + da * (1 - sa);
    if (oa <= 0) return;
    // Pixels are stored unpremultiplied, so the weighted sum is divided by the resulting alpha.
    // Opaque red at coverage 0.5 over a transparent pixel stays 255 red with alpha 128, instead of
    // darkening towards the black stored there.
    auto mix = [&](std::uint8_t s, std::uint8_t t) { return clamp_byte((s * sa + t * da * (1 - sa)) / oa); };
    set(x, y, {mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), clamp_byte(oa * 255)});
}

void Image::fill_rect(int x, int y, int w, int h, Rgba c) {
    for (int yy = std::max(0, y); yy < std::min(m_height, y + h); ++yy)
        for (int xx = std::max(0, x); xx < std::min(m_width, x + w); ++xx) blend(xx, yy, c);
}

void Image::stroke_rect(int x, int y, int w, int h, int thickness, Rgba c) {
    // Limiting the thickness to half of each side keeps opposite edges from overlapping; a
    // rectangle one pixel wide or high draws nothing.
    const int t = std::min({thickness, w / 2, h / 2});
    if (t <= 0) return;
    fill_rect(x, y, w, t, c);
    fill_rect(x, y + h - t, w, t, c);
    // The sides leave out the rows already covered by the top and bottom, since a translucent
    // colour blended twice would show darker corners.
    fill_rect(x, y + t, t, h - 2 * t, c);
    fill_rect(x + w - t, y + t, t, h - 2 * t, c);
}

void Image::fill_round_rect(double x, double y, double w, double h, double radius, Rgba c) {
    // A radius above half the shorter side would reverse the clamp bounds below.
    const double r = std::clamp(radius, 0.0, std::min(w, h) / 2);
    cover(*this, x, y, x + w, y + h, c, [=](double px, double py) {
        // (cx, cy) is the nearest point of the rectangle shrunk by r, so the distance test only
        // rounds the corners.
        const double cx = std::clamp(px, x + r, x + w - r);
        const double cy = std::clamp(py, y + r, y + h - r);
        return px >= x && px <= x + w && py >= y && py <= y + h && std::hypot(px - cx, py - cy) <= r;
    });
}

void Image::fill_circle(double cx, double cy, double radius, Rgba c) {
    cover(*this, cx - radius, cy - radius, cx + radius, cy + radius, c,
          [=](double px, double py) { return std::hypot(px - cx, py - cy) <= radius; });
}

void Image::stroke_circle(double cx, double cy, double radius, double thickness, Rgba c) {
    // The ring straddles the radius: radius 10 with thickness 4 covers distances 8 to 12.
    const double outer = radius + thickness / 2, inner = radius - thickness / 2;
    cover(*this, cx - outer, cy - outer, cx + outer, cy + outer, c, [=](double px, double py) {
        const double d = std::hypot(px - cx, py - cy);
        return d <= outer && d >= inner;
    });
}

void Image::line(double x0, double y0, double x1, double y1, double width, Rgba c) {
    const double r = width / 2;
    cover(*this, std::min(x0, x1) - r, std::min(y0, y1) - r, std::max(x0, x1) + r, std::max(y0, y1) + r, c,
          [=](double px, double py) { return segment_distance(px, py, x0, y0, x1, y1) <= r; });
}

void Image::fill_polygon(const std::vector<std::pair<double, double>>& points, Rgba c) {
    if (points.size() < 3) return;
    double x0 = points[0].first, x1 = x0, y0 = points[0].second, y1 = y0;
    for (const auto& [px, py] : points) {
        x0 = std::min(x0, px);
        x1 = std::max(x1, px);
        y0 = std::min(y0, py);
        y1 = std::max(y1, py);
    }
    cover(*this, x0, y0, x1, y1, c, [&points](double px, double py) {
        bool in = false;  // even-odd rule
        // j trails i and starts at the last point, which closes the outline without repeating the
        // first point.
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const auto [xi, yi] = points[i];
            const auto [xj, yj] = points[j];
            // The first comparison counts an edge only when its ends lie on different sides of py,
            // so horizontal edges never reach the division, and a vertex shared by two edges is
            // not counted twice in passing.
            if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
        }
        return in;
    });
}

void Image::paste(const Image& other, int x, int y) {
    for (int yy = 0; yy < other.height(); ++yy)
        for (int xx = 0; xx < other.width(); ++xx) set(x + xx, y + yy, other.at(xx, yy));
}

void Image::write_png(const std::filesystem::path& path) const {
    std::string bytes;
    auto sink = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    // The encoder may hand over its output in pieces, so sink appends. Nothing reaches the disk if
    // encoding fails.
    if (!stbi_write_png_to_func(sink, &bytes, m_width, m_height, 4, m_pixels.data(), m_width * 4))
        throw std::runtime_error("cannot encode " + path.string());
    write_text(path, bytes);
}

std::uint64_t Noise::next() {
    // splitmix64
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    // A multiplication carries bits only upwards, so each shift first folds high bits into the low
    // ones.
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void write_text(const std::filesystem::path& path, const std::string& text) {
    // A bare file name has no parent, and there is no folder to create.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Also catches a failed open, as writing to such a stream does nothing.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

int run_tool(int argc, char** argv, int count, bool or_more, const char* usage,
             const std::function<void(char**)>& body) {
    // argv[0] is the program, hence argc - 1; body gets argv + 1, so its args[0] is the first real
    // argument.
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
