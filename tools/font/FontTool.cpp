// Rasterises the bitmap fonts from the installed faces (the DejaVu and the
// period faces, common/Glyphs.h) and writes each as a
// text BMFont description with one PNG page:
//
//   kestlund_font <fonts.json> <output folder>
//
// fonts.json lists the fonts: {"id", "face" (a face's file name), "size" (pixel
// height), "point_size" (the size the description reports, when the face is
// to draw smaller than its nominal size, as a small hand does; default: size),
// "mono" (hard edges), "sdf" (a signed distance field, for text drawn
// at any size), "chars" (ranges [first, last] of code points)}. A font "id"
// is written as <id>.fnt and <id>.png.
//
// A font whose description must report given values (the engine's
// compiled-in default font) may also set: "line_height" and "base" (reported
// instead of the face's, the glyphs placed on that base), "space" ({"advance",
// "xoffset", "yoffset"} of the space), "empty" (codes written as empty glyphs
// of no advance where the face has none), "page_height" (a fixed page height
// instead of the next power of two), "spacing" (page pixels between glyph
// boxes, default 1) and "tallest_first" (rows packed from the tallest glyph
// down, for a tight page).
//
// Coverage fonts are white glyphs whose alpha is the coverage. Distance-field
// fonts hold in alpha the distance to the outline, 128 on the edge, rising to
// 255 inside and falling to 0 `spread` pixels outside.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/Glyphs.h"
#include "common/Image.h"

namespace fs = std::filesystem;
using nlohmann::json;
using namespace assettools;

namespace {

struct FontSpec {
    std::string id;
    std::string face;
    int size = 16;
    int point_size = 16;
    bool mono = false;
    bool sdf = false;
    int spread = 4;  // distance-field reach in page pixels
    int page_width = 256;
    std::vector<std::uint32_t> codes;
    double line_height = 0;  // 0: the face's, rounded
    double base = 0;         // 0: the face's ascender, rounded
    bool space_given = false;
    double space_advance = 0, space_xoffset = 0, space_yoffset = 0;
    std::vector<std::uint32_t> empty;
    int page_height = 0;  // 0: the next power of two from 32
    int spacing = 1;
    bool tallest_first = false;
};

// One glyph as it lands on the page.
struct Placed {
    std::uint32_t code = 0;
    int w = 0, h = 0;
    double xoffset = 0, yoffset = 0, advance = 0;
    std::vector<std::uint8_t> alpha;  // w x h
    int x = 0, y = 0;
};

// Squared distance transform along one row (Felzenszwalb and Huttenlocher),
// in place: f holds 0 at feature pixels and "infinity" elsewhere.
void distance_1d(std::vector<double>& f) {
    const std::size_t n = f.size();
    if (n == 0) return;
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> d(n), z(n + 1);
    std::vector<std::size_t> v(n);
    std::size_t k = 0;
    v[0] = 0;
    z[0] = -inf;
    z[1] = inf;
    // Where the parabola of q overtakes the one of v[k]; the values are finite,
    // so this never passes z[0].
    auto meet = [&](std::size_t q) {
        const auto a = static_cast<double>(q), b = static_cast<double>(v[k]);
        return ((f[q] + a * a) - (f[v[k]] + b * b)) / (2 * a - 2 * b);
    };
    for (std::size_t q = 1; q < n; ++q) {
        double s = meet(q);
        while (s <= z[k]) {
            --k;
            s = meet(q);
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = inf;
    }
    k = 0;
    for (std::size_t q = 0; q < n; ++q) {
        while (z[k + 1] < static_cast<double>(q)) ++k;
        const double dq = static_cast<double>(q) - static_cast<double>(v[k]);
        d[q] = dq * dq + f[v[k]];
    }
    f = d;
}

// Euclidean distance from every pixel to the nearest pixel where `feature` holds.
std::vector<double> distance_to(const std::vector<bool>& feature, int w, int h) {
    const double far = 1e12;
    std::vector<double> grid(feature.size());
    for (std::size_t i = 0; i < feature.size(); ++i) grid[i] = feature[i] ? 0 : far;
    std::vector<double> line;
    for (int x = 0; x < w; ++x) {
        line.assign(static_cast<std::size_t>(h), 0);
        for (int y = 0; y < h; ++y) line[static_cast<std::size_t>(y)] = grid[static_cast<std::size_t>(y * w + x)];
        distance_1d(line);
        for (int y = 0; y < h; ++y) grid[static_cast<std::size_t>(y * w + x)] = line[static_cast<std::size_t>(y)];
    }
    for (int y = 0; y < h; ++y) {
        line.assign(grid.begin() + y * w, grid.begin() + (y + 1) * w);
        distance_1d(line);
        std::copy(line.begin(), line.end(), grid.begin() + y * w);
    }
    for (double& d : grid) d = std::sqrt(d);
    return grid;
}

constexpr int kOversample = 4;  // distance fields are measured on a glyph this many times larger

Placed coverage_glyph(const Face& face, std::uint32_t code, double ascender) {
    const Glyph g = face.glyph(code);
    Placed p;
    p.code = code;
    p.w = g.width;
    p.h = g.height;
    p.xoffset = g.left;
    p.yoffset = std::round(ascender) - g.top;
    p.advance = g.advance;
    p.alpha = g.coverage;
    return p;
}

Placed sdf_glyph(const Face& big, std::uint32_t code, double ascender, int spread) {
    const Glyph g = big.glyph(code);
    Placed p;
    p.code = code;
    p.advance = g.advance / kOversample;
    if (g.width == 0 || g.height == 0) return p;
    // The glyph with a margin of `spread` page pixels, at the large size.
    const int margin = spread * kOversample;
    const int W = g.width + 2 * margin, H = g.height + 2 * margin;
    std::vector<bool> inside(static_cast<std::size_t>(W * H), false);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            inside[static_cast<std::size_t>((y + margin) * W + x + margin)] = g.at(x, y) >= 128;
    std::vector<bool> outside(inside.size());
    for (std::size_t i = 0; i < inside.size(); ++i) outside[i] = !inside[i];
    const std::vector<double> to_inside = distance_to(inside, W, H);
    const std::vector<double> to_outside = distance_to(outside, W, H);
    // Page pixels covering the large box; each takes the signed distance at its centre.
    p.w = (W + kOversample - 1) / kOversample;
    p.h = (H + kOversample - 1) / kOversample;
    p.alpha.assign(static_cast<std::size_t>(p.w * p.h), 0);
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const int sx = std::min(W - 1, x * kOversample + kOversample / 2);
            const int sy = std::min(H - 1, y * kOversample + kOversample / 2);
            const std::size_t i = static_cast<std::size_t>(sy * W + sx);
            // Positive inside, in page pixels.
            const double d = (inside[i] ? to_outside[i] - 0.5 : -(to_inside[i] - 0.5)) / kOversample;
            const double v = 127.5 + d * (127.5 / spread);
            p.alpha[static_cast<std::size_t>(y * p.w + x)] =
                static_cast<std::uint8_t>(std::clamp(std::lround(v), 0l, 255l));
        }
    p.xoffset = (g.left - margin) / static_cast<double>(kOversample);
    p.yoffset = ascender - (g.top + margin) / static_cast<double>(kOversample);
    return p;
}

// Shelf packing in code order (or from the tallest glyph down): rows of
// glyphs left to right.
int pack(std::vector<Placed>& glyphs, int page_width, int padding, bool tallest_first) {
    std::vector<Placed*> order;
    order.reserve(glyphs.size());
    for (Placed& p : glyphs) order.push_back(&p);
    if (tallest_first)
        std::stable_sort(order.begin(), order.end(), [](const Placed* a, const Placed* b) { return a->h > b->h; });
    int x = padding, y = padding, row = 0;
    for (Placed* placed : order) {
        Placed& p = *placed;
        if (p.w + 2 * padding > page_width) throw std::runtime_error("a glyph is wider than the page");
        if (x + p.w + padding > page_width) {
            x = padding;
            y += row + padding;
            row = 0;
        }
        p.x = x;
        p.y = y;
        x += p.w + padding;
        row = std::max(row, p.h);
    }
    return y + row + padding;
}

std::string number(double v) {
    if (std::abs(v - std::round(v)) < 1e-9) return std::to_string(static_cast<long long>(std::llround(v)));
    std::ostringstream out;
    out.precision(4);
    out << v;
    return out.str();
}

void build_font(const FontSpec& spec, const fs::path& out_dir) {
    const Face face(spec.face, spec.size, spec.mono);
    const double ascender = spec.base > 0 ? spec.base : std::round(face.ascender());
    const auto listed = [&](std::uint32_t code) {
        return code == ' ' || face.has(code) ||
               std::find(spec.empty.begin(), spec.empty.end(), code) != spec.empty.end();
    };
    std::vector<Placed> glyphs;
    if (spec.sdf) {
        const Face big(spec.face, spec.size * kOversample);
        for (std::uint32_t code : spec.codes)
            if (listed(code)) glyphs.push_back(sdf_glyph(big, code, ascender, spec.spread));
    } else {
        for (std::uint32_t code : spec.codes)
            if (listed(code)) glyphs.push_back(coverage_glyph(face, code, ascender));
    }
    for (Placed& p : glyphs) {
        if (p.code != ' ' && !face.has(p.code)) {  // an empty glyph, not the face's box
            Placed empty;
            empty.code = p.code;
            p = std::move(empty);
        }
        if (p.code == ' ' && spec.space_given) {
            p.advance = spec.space_advance;
            p.xoffset = spec.space_xoffset;
            p.yoffset = spec.space_yoffset;
        }
    }
    const int padding = spec.spacing;
    const int height = pack(glyphs, spec.page_width, padding, spec.tallest_first);
    int page_height = 32;
    while (page_height < height) page_height *= 2;
    if (spec.page_height > 0) {
        if (height > spec.page_height)
            throw std::runtime_error("the glyphs need a page " + std::to_string(height) + " pixels high, not " +
                                     std::to_string(spec.page_height));
        page_height = spec.page_height;
    }
    Image page(spec.page_width, page_height);
    for (const Placed& p : glyphs)
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x)
                if (const std::uint8_t a = p.alpha[static_cast<std::size_t>(y * p.w + x)])
                    page.set(p.x + x, p.y + y, {255, 255, 255, a});

    std::ostringstream fnt;
    const int pad = spec.sdf ? spec.spread : 0;
    fnt << "info face=\"" << spec.id << "\" size=" << spec.point_size
        << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=" << (spec.mono ? 0 : 1)
        << " aa=" << (spec.mono ? 0 : 1) << " padding=" << pad << "," << pad << "," << pad << "," << pad
        << " spacing=" << padding << "," << padding << "\n";
    const double line_height = spec.line_height > 0 ? spec.line_height : std::round(face.line_height());
    fnt << "common lineHeight=" << number(line_height) << " base=" << number(ascender) << " scaleW=" << spec.page_width
        << " scaleH=" << page_height << " pages=1 packed=0\n";
    fnt << "page id=0 file=\"" << spec.id << ".png\"\n";
    fnt << "chars count=" << glyphs.size() << "\n";
    for (const Placed& p : glyphs)
        fnt << "char id=" << p.code << " x=" << p.x << " y=" << p.y << " width=" << p.w << " height=" << p.h
            << " xoffset=" << number(p.xoffset) << " yoffset=" << number(p.yoffset) << " xadvance=" << number(p.advance)
            << " page=0 chnl=15\n";
    std::vector<std::string> kernings;
    for (const Placed& a : glyphs)
        for (const Placed& b : glyphs)
            if (const double k = face.kerning(a.code, b.code); std::abs(k) >= 0.25)
                kernings.push_back("kerning first=" + std::to_string(a.code) + " second=" + std::to_string(b.code) +
                                   " amount=" + number(k) + "\n");
    fnt << "kernings count=" << kernings.size() << "\n";
    for (const std::string& k : kernings) fnt << k;

    write_text(out_dir / (spec.id + ".fnt"), fnt.str());
    page.write_png(out_dir / (spec.id + ".png"));
}

FontSpec read_spec(const json& j) {
    FontSpec s;
    s.id = j.at("id").get<std::string>();
    if (s.id.empty() || s.id.find_first_of("/\\") != std::string::npos || s.id.find("..") != std::string::npos)
        throw std::runtime_error("a font id is a plain file name, not \"" + s.id + "\"");
    s.face = j.at("face").get<std::string>();
    s.size = j.at("size").get<int>();
    if (s.size < 4 || s.size > 128)
        throw std::runtime_error(s.id + ": a size of " + std::to_string(s.size) + " pixels");
    s.point_size = j.value("point_size", s.size);
    if (s.point_size < 1) throw std::runtime_error(s.id + ": a point size of " + std::to_string(s.point_size));
    s.mono = j.value("mono", false);
    s.sdf = j.value("sdf", false);
    s.spread = j.value("spread", 4);
    s.page_width = j.value("page_width", 256);
    s.line_height = j.value("line_height", 0.0);
    s.base = j.value("base", 0.0);
    if (j.contains("space")) {
        const json& space = j.at("space");
        s.space_given = true;
        s.space_advance = space.value("advance", 0.0);
        s.space_xoffset = space.value("xoffset", 0.0);
        s.space_yoffset = space.value("yoffset", 0.0);
    }
    s.empty = j.value("empty", std::vector<std::uint32_t>{});
    s.page_height = j.value("page_height", 0);
    s.spacing = j.value("spacing", 1);
    if (s.spacing < 0 || s.page_height < 0 || s.line_height < 0 || s.base < 0)
        throw std::runtime_error(s.id + ": a negative spacing, page height, line height or base");
    s.tallest_first = j.value("tallest_first", false);
    for (const auto& range : j.at("chars")) {
        const auto first = range.at(0).get<std::uint32_t>(), last = range.at(1).get<std::uint32_t>();
        if (first > last || last > 0x10FFFF) throw std::runtime_error(s.id + ": a bad character range");
        for (std::uint32_t c = first; c <= last; ++c) s.codes.push_back(c);
    }
    std::sort(s.codes.begin(), s.codes.end());
    s.codes.erase(std::unique(s.codes.begin(), s.codes.end()), s.codes.end());
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    return run_tool(argc, argv, 2, false, "kestlund_font <fonts.json> <output folder>", [](char** args) {
        const json list = json::parse(read_text(args[0]));
        for (const auto& entry : list.at("fonts")) {
            const FontSpec spec = read_spec(entry);
            try {
                build_font(spec, args[1]);
            } catch (const std::exception& e) {
                throw std::runtime_error(spec.id + ": " + e.what());
            }
        }
    });
}
