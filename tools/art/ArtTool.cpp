// Draws the texture atlases from their recipes and writes, for each, the page
// "assets/textures/packs/<atlas>.png" and its description ".json" in the
// texture-packer array layout, plus the hit polygons the recipes declare.
//
//   kestlund_art <recipe folder> <output root>
//
// A recipe (assets-src/art/<atlas>.json) lists frames, each with a name, a
// size and a list of drawing steps; see assets-src/art/README.md.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>

#include "common/Glyphs.h"
#include "common/Raster.h"

namespace fs = std::filesystem;
using nlohmann::json;
using namespace assettools;

namespace {

constexpr int kPadding = 1;  // empty pixels between frames, so no filter reads a neighbour

struct Frame {
    std::string name;
    int w = 0, h = 0;
    int ox = 0, oy = 0;  // the origin the atlas gives the frame
    json steps;          // drawing steps, in frame pixels
    int index = 0;       // of a frame made from a counted entry
    // Painted again and again across the page's whole width in its rows: a
    // bar's middle that repeats its picture samples past the frame's edges,
    // either way, and the page wraps there.
    bool tile = false;
    json words = json::array();  // where its text steps left ink (see words_of)
    Image image{1, 1};
    int x = 0, y = 0;  // place on the page
};

class Palette {
public:
    explicit Palette(const json& colours) {
        for (const auto& [name, value] : colours.items()) m_colours[name] = parse_color(value.get<std::string>());
    }
    Rgba operator()(const json& value) const {
        const std::string text = value.get<std::string>();
        if (!text.empty() && text[0] == '#') return parse_color(text);
        // "name" or "name/alpha" (0..255)
        const auto slash = text.find('/');
        const auto it = m_colours.find(text.substr(0, slash));
        if (it == m_colours.end())
            throw std::runtime_error("no colour \"" + text.substr(0, slash) + "\" in the palette");
        return slash == std::string::npos
                   ? it->second
                   : it->second.with_alpha(static_cast<std::uint8_t>(std::stoi(text.substr(slash + 1))));
    }

private:
    std::map<std::string, Rgba> m_colours;
};

// Faces are opened once per file and size.
class Faces {
public:
    const Face& get(const std::string& file, int size, bool mono) {
        auto& slot = m_faces[{file, size, mono}];
        if (!slot) slot = std::make_unique<Face>(file, size, mono);
        return *slot;
    }

private:
    std::map<std::tuple<std::string, int, bool>, std::unique_ptr<Face>> m_faces;
};

std::vector<double> numbers(const json& v, std::size_t count, const std::string& what) {
    if (!v.is_array() || v.size() != count)
        throw std::runtime_error("\"" + what + "\" takes " + std::to_string(count) + " numbers");
    std::vector<double> out;
    for (const auto& n : v) out.push_back(n.get<double>());
    return out;
}

// Draws one step. In the frames of a counted entry, a step with a "step"
// offset is drawn moved by i times that offset in frame i.
void draw_step(Image& img, const Frame& f, const json& s, const Palette& colour, Faces& faces) {
    double dx = 0, dy = 0;
    if (s.contains("step")) {
        const auto st = numbers(s["step"], 2, "step");
        dx = st[0] * f.index;
        dy = st[1] * f.index;
    }
    const Rgba c = s.contains("color") ? colour(s["color"]) : Rgba{};
    const double width = s.value("width", 1.0);
    if (s.contains("fill")) {
        img.fill_rect(0, 0, f.w, f.h, colour(s["fill"]));
    } else if (s.contains("rect")) {
        const auto r = numbers(s["rect"], 4, "rect");
        const double radius = s.value("radius", 0.0);
        if (radius > 0)
            img.fill_round_rect(r[0] + dx, r[1] + dy, r[2], r[3], radius, c);
        else
            img.fill_rect(static_cast<int>(r[0] + dx), static_cast<int>(r[1] + dy), static_cast<int>(r[2]),
                          static_cast<int>(r[3]), c);
    } else if (s.contains("border")) {
        const int t = s["border"].get<int>();
        img.stroke_rect(0, 0, f.w, f.h, t, c);
    } else if (s.contains("stroke")) {
        const auto r = numbers(s["stroke"], 4, "stroke");
        img.stroke_rect(static_cast<int>(r[0] + dx), static_cast<int>(r[1] + dy), static_cast<int>(r[2]),
                        static_cast<int>(r[3]), static_cast<int>(width), c);
    } else if (s.contains("circle")) {
        const auto r = numbers(s["circle"], 3, "circle");
        img.fill_circle(r[0] + dx, r[1] + dy, r[2], c);
    } else if (s.contains("ring")) {
        const auto r = numbers(s["ring"], 3, "ring");
        img.stroke_circle(r[0] + dx, r[1] + dy, r[2], width, c);
    } else if (s.contains("line")) {
        const auto r = numbers(s["line"], 4, "line");
        img.line(r[0] + dx, r[1] + dy, r[2] + dx, r[3] + dy, width, c);
    } else if (s.contains("poly")) {
        std::vector<std::pair<double, double>> points;
        for (const auto& p : s["poly"]) {
            const auto xy = numbers(p, 2, "poly point");
            points.emplace_back(xy[0] + dx, xy[1] + dy);
        }
        img.fill_polygon(points, c);
    } else if (s.contains("text")) {
        const Face& face =
            faces.get(s.value("font", std::string("DejaVuSerif.ttf")), s.value("size", 10), s.value("mono", false));
        if (s.contains("at")) {
            const auto at = numbers(s["at"], 2, "at");
            face.draw(img, s["text"].get<std::string>(), at[0] + dx, at[1] + dy, c);
        } else {
            const auto box = s.contains("box")
                                 ? numbers(s["box"], 4, "box")
                                 : std::vector<double>{0, 0, static_cast<double>(f.w), static_cast<double>(f.h)};
            face.draw_centred(img, s["text"].get<std::string>(), static_cast<int>(box[0] + dx),
                              static_cast<int>(box[1] + dy), static_cast<int>(box[2]), static_cast<int>(box[3]), c);
        }
    } else if (s.contains("lines")) {
        // Filler text: rows of short grey strokes, ragged on the right.
        const auto r = numbers(s["lines"], 4, "lines");
        Noise noise(s.value("seed", 1) + static_cast<std::uint64_t>(f.index));
        const double gap = s.value("gap", 4.0);
        for (double y = r[1]; y + width <= r[1] + r[3]; y += gap) {
            const double length = r[2] * noise.range(0.6, 1.0);
            img.line(r[0] + dx, y + dy, r[0] + length + dx, y + dy, width, c);
        }
    } else if (s.contains("grain")) {
        // Wood: streaks along x that wander a little, darker and lighter.
        const Rgba base = colour(s["grain"]);
        Noise noise(s.value("seed", 1));
        double drift = 0;
        for (int y = 0; y < f.h; ++y) {
            drift += noise.range(-0.08, 0.08);
            const double band = std::sin(y * 0.45 + drift * 6) * 0.5 + std::sin(y * 0.13 + drift) * 0.5;
            const Rgba row = base.shade(band * s.value("amount", 0.08));
            for (int x = 0; x < f.w; ++x) {
                const double fleck = noise.unit() < 0.02 ? -0.05 : 0.0;
                img.set(x, y, row.shade(fleck + std::sin(x * 0.05 + y * 0.7) * 0.01));
            }
        }
    } else if (s.contains("speckle")) {
        // Scattered dots and short scratches, as on worn film.
        const Rgba dot = colour(s["speckle"]);
        Noise noise(s.value("seed", 1) + static_cast<std::uint64_t>(f.index) * 7919);
        const int count = static_cast<int>(f.w * f.h * s.value("density", 0.002));
        for (int i = 0; i < count; ++i) {
            const double x = noise.range(0, f.w), y = noise.range(0, f.h);
            if (noise.unit() < 0.15)
                img.line(x, y, x + noise.range(-2, 2), y + noise.range(4, 14), 0.8, dot);
            else
                img.fill_circle(x, y, noise.range(0.4, 1.2), dot);
        }
    } else if (s.contains("vignette")) {
        // Darkens towards the edges; the middle stays clear.
        const Rgba dark = colour(s["vignette"]);
        const double inner = s.value("inner", 0.6);
        for (int y = 0; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x) {
                const double u = (x + 0.5) / f.w * 2 - 1, v = (y + 0.5) / f.h * 2 - 1;
                const double d = std::max(std::abs(u), std::abs(v));
                if (d > inner) img.blend(x, y, dark, std::min(1.0, (d - inner) / (1 - inner)));
            }
    } else {
        throw std::runtime_error("frame \"" + f.name + "\" has a step of no known kind: " + s.dump());
    }
}

std::string with_index(const std::string& pattern, int i) {
    std::string out = pattern;
    const auto at = out.find("{i}");
    if (at != std::string::npos) out.replace(at, 3, std::to_string(i));
    return out;
}

// The frames of a recipe; "like" repeats another frame's steps before its own,
// and "count" makes that many frames named with {i} replaced by 0, 1, ...
std::vector<Frame> read_frames(const json& recipe, const std::string& atlas) {
    std::map<std::string, json> entries;
    std::vector<Frame> frames;
    std::set<std::string> names;
    for (const auto& e : recipe.at("frames")) {
        const std::string pattern = e.at("name").get<std::string>();
        json steps = json::array();
        json size = e.contains("size") ? e["size"] : json();
        if (e.contains("like")) {
            const std::string base = e["like"].get<std::string>();
            const auto it = entries.find(base);
            if (it == entries.end())
                throw std::runtime_error(atlas + ": \"" + pattern + "\" is like \"" + base +
                                         "\", which comes later or not at all");
            steps = it->second.value("steps_all", json::array());
            if (size.is_null()) size = it->second.at("size");
        }
        for (const auto& s : e.value("draw", json::array())) steps.push_back(s);
        json stored = e;
        stored["steps_all"] = steps;
        stored["size"] = size;
        entries[pattern] = stored;
        const int count = e.value("count", 1);
        for (int i = 0; i < count; ++i) {
            Frame f;
            f.name = with_index(pattern, i);
            const auto wh = numbers(size, 2, "size");
            f.w = static_cast<int>(wh[0]);
            f.h = static_cast<int>(wh[1]);
            if (e.contains("origin")) {
                const auto o = numbers(e["origin"], 2, "origin");
                f.ox = static_cast<int>(o[0]);
                f.oy = static_cast<int>(o[1]);
            }
            f.steps = steps;
            f.index = i;
            f.tile = e.value("tile", false);
            if (!names.insert(f.name).second)
                throw std::runtime_error(atlas + ": two frames are named \"" + f.name + "\"");
            frames.push_back(std::move(f));
        }
    }
    return frames;
}

// Records where a text step put its words, for the checks that words stay
// readable on screen: the box its ink covers within the frame, the height of
// its capitals and its first line. The step is drawn again alone to find them.
void words_of(Frame& f, const json& s, const Palette& colour, Faces& faces) {
    Image ink(f.w, f.h);
    draw_step(ink, f, s, colour, faces);
    int left = f.w, top = f.h, right = 0, bottom = 0;
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x)
            if (ink.at(x, y).a > 0) {
                left = std::min(left, x), right = std::max(right, x + 1);
                top = std::min(top, y), bottom = std::max(bottom, y + 1);
            }
    if (right <= left || bottom <= top) return;
    const Face& face =
        faces.get(s.value("font", std::string("DejaVuSerif.ttf")), s.value("size", 10), s.value("mono", false));
    const std::string text = s["text"].get<std::string>();
    f.words.push_back({{"x", left},
                       {"y", top},
                       {"w", right - left},
                       {"h", bottom - top},
                       {"cap", face.glyph('H').top},
                       {"text", text.substr(0, text.find('\n'))}});
}

// Packs the frames onto a page of the given width, as low as it will go.
std::pair<int, int> pack(std::vector<Frame>& frames, int page_width) {
    for (int height = 64; height <= 8192; height *= 2) {
        std::vector<stbrp_node> nodes(static_cast<std::size_t>(page_width));
        stbrp_context ctx;
        stbrp_init_target(&ctx, page_width, height, nodes.data(), static_cast<int>(nodes.size()));
        std::vector<stbrp_rect> rects(frames.size());
        for (std::size_t i = 0; i < frames.size(); ++i) {
            rects[i].id = static_cast<int>(i);
            // A tiled frame takes whole rows; the page's edge wraps to its start.
            rects[i].w = frames[i].tile ? page_width : frames[i].w + kPadding;
            rects[i].h = frames[i].h + kPadding;
        }
        if (!stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size()))) continue;
        int used = 0;
        for (const auto& r : rects) {
            frames[static_cast<std::size_t>(r.id)].x = r.x;
            frames[static_cast<std::size_t>(r.id)].y = r.y;
            used = std::max(used, r.y + r.h);
        }
        return {page_width, used};
    }
    throw std::runtime_error("the frames do not fit on a page " + std::to_string(page_width) + " pixels wide");
}

json rect(int x, int y, int w, int h) { return {{"x", x}, {"y", y}, {"w", w}, {"h", h}}; }

json points_of(const json& poly, int w, int h) {
    json out = json::array();
    if (poly.is_array()) {
        for (const auto& p : poly) {
            const auto xy = numbers(p, 2, "polygon point");
            out.push_back({{"x", xy[0]}, {"y", xy[1]}});
        }
    } else {
        for (auto [x, y] : {std::pair{0, 0}, {w, 0}, {w, h}, {0, h}}) out.push_back({{"x", x}, {"y", y}});
    }
    return out;
}

void build_atlas(const fs::path& recipe_path, const Palette& palette, Faces& faces, const fs::path& out) {
    const std::string atlas = recipe_path.stem().string();
    const json recipe = json::parse(read_text(recipe_path));
    std::vector<Frame> frames = read_frames(recipe, atlas);
    for (Frame& f : frames) {
        f.image = Image(f.w, f.h);
        for (const auto& s : f.steps) {
            draw_step(f.image, f, s, palette, faces);
            if (s.contains("text")) words_of(f, s, palette, faces);
        }
    }
    const auto [pw, ph] = pack(frames, recipe.value("page_width", 512));
    Image page(pw, ph);
    json list = json::array();
    std::sort(frames.begin(), frames.end(), [](const Frame& a, const Frame& b) { return a.name < b.name; });
    for (const Frame& f : frames) {
        if (f.tile && pw % f.w != 0)
            throw std::runtime_error("the tiled frame \"" + f.name + "\" does not fit a whole number of times across " +
                                     std::to_string(pw) + " pixels");
        for (int x = f.x; x < (f.tile ? pw : f.x + 1); x += f.w) page.paste(f.image, x, f.y);
        const bool trimmed = f.ox != 0 || f.oy != 0;
        list.push_back({{"filename", f.name + ".png"},
                        {"frame", rect(f.x, f.y, f.w, f.h)},
                        {"rotated", false},
                        {"trimmed", trimmed},
                        {"spriteSourceSize", rect(f.ox, f.oy, f.w, f.h)},
                        {"sourceSize", {{"w", f.w + f.ox}, {"h", f.h + f.oy}}}});
        if (!f.words.empty()) list.back()["words"] = f.words;
    }
    const json description = {{"frames", list},
                              {"meta",
                               {{"app", "kestlund art"},
                                {"version", "1"},
                                {"image", atlas + ".png"},
                                {"format", "RGBA8888"},
                                {"size", {{"w", pw}, {"h", ph}}},
                                {"scale", "1"}}}};
    const fs::path packs = out / "assets" / "textures" / "packs";
    page.write_png(packs / (atlas + ".png"));
    write_text(packs / (atlas + ".json"), description.dump(1) + "\n");

    // Hit polygons: a frame's outline unless the recipe gives points.
    std::map<std::string, const Frame*> by_name;
    for (const Frame& f : frames) by_name[f.name] = &f;
    for (const auto& p : recipe.value("polygons", json::array())) {
        const std::string file = p.at("file").get<std::string>();
        if (file.find("..") != std::string::npos || file.empty() || file[0] == '/')
            throw std::runtime_error(atlas + ": polygon file \"" + file + "\" must stay below assets/polygons");
        int w = 0, h = 0;
        if (p.contains("frame")) {
            const auto it = by_name.find(p["frame"].get<std::string>());
            if (it == by_name.end())
                throw std::runtime_error(atlas + ": polygon of the unknown frame " + p["frame"].dump());
            w = it->second->w;
            h = it->second->h;
        }
        write_text(out / "assets" / "polygons" / file, points_of(p.value("points", json()), w, h).dump() + "\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    return run_tool(argc, argv, 2, false, "kestlund_art <recipe folder> <output root>", [](char** args) {
        const fs::path recipes = args[0];
        const Palette palette(json::parse(read_text(recipes / "palette.json")));
        Faces faces;
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(recipes))
            if (entry.path().extension() == ".json" && entry.path().filename() != "palette.json")
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            try {
                build_atlas(file, palette, faces, args[1]);
            } catch (const std::exception& e) {
                throw std::runtime_error(file.filename().string() + ": " + e.what());
            }
        }
    });
}
