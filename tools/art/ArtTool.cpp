// Renders the texture atlases from their SVG sheets and writes, for each, the
// page "assets/textures/packs/<atlas>.png" and its description ".json" in the
// texture-packer array layout, plus the hit polygons the sheets declare.
//
//   kestlund_art <sheet folder> <output root>
//
// A sheet (assets-src/art/<atlas>.svg) holds each frame as a nested <svg>
// element; see assets-src/art/README.md. librsvg draws the sheet, and the
// frames are cut out of it and packed onto the page.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <librsvg/rsvg.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <nlohmann/json.hpp>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>

#include "common/Glyphs.h"
#include "common/Image.h"

namespace fs = std::filesystem;
using nlohmann::json;
using namespace assettools;

namespace {

constexpr int kPadding = 1;  // empty pixels between frames, so no filter reads a neighbour
constexpr const char* kAtlasNs = "urn:kestlund:atlas";

// The only faces a sheet may use: fontconfig is pointed at the font folders
// alone, so a build draws the same glyphs on every machine that has the
// packages tools/install-deps.sh installs, and a face missing is an error
// rather than a silent fallback.
void use_only_our_fonts(const fs::path& cache) {
    std::ostringstream conf;
    conf << "<?xml version=\"1.0\"?>\n<fontconfig>\n";
    for (const auto& folder : font_folders()) conf << "  <dir>" << folder.string() << "</dir>\n";
    conf << "  <cachedir>" << cache.string() << "</cachedir>\n"
         << "  <config><rescan><int>0</int></rescan></config>\n</fontconfig>\n";
    const fs::path file = cache / "fonts.conf";
    write_text(file, conf.str());
    setenv("FONTCONFIG_FILE", file.c_str(), 1);
}

bool font_installed(const std::string& family) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcObjectSet* fields = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* found = FcFontList(nullptr, pattern, fields);
    const bool any = found && found->nfont > 0;
    if (found) FcFontSetDestroy(found);
    FcObjectSetDestroy(fields);
    FcPatternDestroy(pattern);
    return any;
}

struct Frame {
    std::string name;
    int w = 0, h = 0;
    int sx = 0, sy = 0;  // place on the sheet
    int ox = 0, oy = 0;  // the origin the atlas gives the frame
    // Painted again and again across the page's whole width in its rows: a
    // bar's middle that repeats its picture samples past the frame's edges,
    // either way, and the page wraps there.
    bool tile = false;
    std::vector<std::string> polygons;  // files that get the frame's outline
    std::vector<std::string> texts;     // ids of its text elements
    json words = json::array();
    Image image{1, 1};
    int x = 0, y = 0;  // place on the page
};

std::string attr(xmlNode* node, const char* name, const char* ns = nullptr) {
    xmlChar* v = ns ? xmlGetNsProp(node, reinterpret_cast<const xmlChar*>(name), reinterpret_cast<const xmlChar*>(ns))
                    : xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!v) return {};
    std::string out(reinterpret_cast<const char*>(v));
    xmlFree(v);
    return out;
}

bool named(xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

int whole(const std::string& value, const std::string& what, const std::string& frame) {
    try {
        std::size_t used = 0;
        const double v = std::stod(value, &used);
        if (used == value.size() && v == std::floor(v) && std::abs(v) < 65536) return static_cast<int>(v);
    } catch (const std::exception&) {}
    throw std::runtime_error("frame \"" + frame + "\": " + what + " \"" + value + "\" is not a whole number");
}

std::vector<std::string> split(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string item; in >> item;) out.push_back(item);
    return out;
}

// SVG's default whitespace handling: line breaks and tabs are spaces, runs of
// spaces are one, and a line starts and ends with none.
std::string collapsed(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::string content(xmlNode* node) {
    xmlChar* v = xmlNodeGetContent(node);
    std::string out = v ? reinterpret_cast<const char*>(v) : "";
    if (v) xmlFree(v);
    return out;
}

// The lines of a text element: a <tspan> placed anew (with its own x, y or
// dy) starts a line.
std::string lines_of(xmlNode* text) {
    std::vector<std::string> lines{""};
    for (xmlNode* c = text->children; c; c = c->next) {
        if (named(c, "tspan") && !lines.back().empty() &&
            (!attr(c, "x").empty() || !attr(c, "y").empty() || !attr(c, "dy").empty()))
            lines.emplace_back();
        if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE || named(c, "tspan"))
            lines.back() += content(c);
    }
    std::string out;
    for (const auto& line : lines) {
        const std::string l = collapsed(line);
        if (l.empty()) continue;
        if (!out.empty()) out += '\n';
        out += l;
    }
    return out;
}

void collect_texts(xmlNode* node, Frame& f, std::map<std::string, std::string>& text_of, int& counter,
                   std::set<std::string>& families) {
    for (xmlNode* c = node->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE) continue;
        const std::string family = attr(c, "font-family");
        if (!family.empty()) families.insert(family);
        if (named(c, "text")) {
            std::string id = attr(c, "id");
            if (id.empty()) {
                id = "kestlund-text-" + std::to_string(counter++);
                xmlSetProp(c, reinterpret_cast<const xmlChar*>("id"), reinterpret_cast<const xmlChar*>(id.c_str()));
            }
            f.texts.push_back(id);
            text_of[id] = lines_of(c);
        }
        collect_texts(c, f, text_of, counter, families);
    }
}

// A text element's children replaced by one capital "H": the sheet drawn so
// measures each text's capital height where it stands.
void capitals_only(xmlNode* node) {
    for (xmlNode* c = node->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE) continue;
        if (named(c, "text")) {
            xmlNode* child = c->children;
            while (child) {
                xmlNode* next = child->next;
                xmlUnlinkNode(child);
                xmlFreeNode(child);
                child = next;
            }
            xmlNodeAddContent(c, reinterpret_cast<const xmlChar*>("H"));
        } else {
            capitals_only(c);
        }
    }
}

struct DocFree {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using Doc = std::unique_ptr<xmlDoc, DocFree>;

struct HandleFree {
    void operator()(RsvgHandle* h) const { g_object_unref(h); }
};
using Handle = std::unique_ptr<RsvgHandle, HandleFree>;

Handle load(xmlDoc* doc, const std::string& what) {
    xmlChar* bytes = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(doc, &bytes, &size, "UTF-8");
    GError* error = nullptr;
    RsvgHandle* h = rsvg_handle_new_from_data(bytes, static_cast<gsize>(size), &error);
    xmlFree(bytes);
    if (!h) {
        const std::string message = error ? error->message : "unknown error";
        if (error) g_error_free(error);
        throw std::runtime_error(what + ": " + message);
    }
    return Handle(h);
}

// The box a sheet element's ink covers, in sheet pixels; false for none.
bool ink_of(RsvgHandle* h, const std::string& id, const RsvgRectangle& sheet, RsvgRectangle& ink) {
    RsvgRectangle logical;
    GError* error = nullptr;
    const std::string ref = "#" + id;
    if (!rsvg_handle_get_geometry_for_layer(h, ref.c_str(), &sheet, &ink, &logical, &error)) {
        const std::string message = error ? error->message : "unknown error";
        if (error) g_error_free(error);
        throw std::runtime_error("text " + ref + ": " + message);
    }
    return ink.width > 0 && ink.height > 0;
}

// The whole sheet drawn once at one sheet unit a pixel, as straight RGBA.
Image render(RsvgHandle* h, int width, int height, const std::string& what) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    const RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    GError* error = nullptr;
    const bool ok = rsvg_handle_render_document(h, cr, &viewport, &error);
    cairo_destroy(cr);
    if (!ok) {
        cairo_surface_destroy(surface);
        const std::string message = error ? error->message : "unknown error";
        if (error) g_error_free(error);
        throw std::runtime_error(what + ": " + message);
    }
    cairo_surface_flush(surface);
    Image out(width, height);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Premultiplied 0xAARRGGBB in native order, back to straight colour.
            const auto* p = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride) + x;
            const std::uint32_t v = *p;
            const unsigned a = v >> 24;
            auto straight = [a](unsigned c) {
                return static_cast<std::uint8_t>(a == 0 ? 0 : std::min(255u, (c * 255 + a / 2) / a));
            };
            out.set(x, y,
                    {straight((v >> 16) & 0xFF), straight((v >> 8) & 0xFF), straight(v & 0xFF),
                     static_cast<std::uint8_t>(a)});
        }
    cairo_surface_destroy(surface);
    return out;
}

Image cut(const Image& sheet, int x, int y, int w, int h) {
    Image out(w, h);
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx) out.set(xx, yy, sheet.at(x + xx, y + yy));
    return out;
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

void build_atlas(const fs::path& sheet_path, const fs::path& out) {
    const std::string atlas = sheet_path.stem().string();
    Doc doc(xmlReadFile(sheet_path.c_str(), nullptr, XML_PARSE_NONET));
    if (!doc) throw std::runtime_error("not well-formed XML");
    xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root || !named(root, "svg")) throw std::runtime_error("the root element is not <svg>");
    const int sheet_w = whole(attr(root, "width"), "width", "(sheet)");
    const int sheet_h = whole(attr(root, "height"), "height", "(sheet)");
    const std::string page_width_text = attr(root, "page-width", kAtlasNs);
    const int page_width = page_width_text.empty() ? 512 : whole(page_width_text, "page-width", "(sheet)");

    std::vector<Frame> frames;
    std::set<std::string> names, families;
    std::map<std::string, std::string> text_of;
    int counter = 0;
    for (xmlNode* c = root->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE) continue;
        const std::string family = attr(c, "font-family");
        if (!family.empty()) families.insert(family);
        const std::string name = named(c, "svg") ? attr(c, "frame", kAtlasNs) : "";
        if (name.empty()) {
            if (named(c, "defs") || named(c, "style") || named(c, "metadata")) continue;
            throw std::runtime_error("a <" + std::string(reinterpret_cast<const char*>(c->name)) +
                                     "> at the sheet's top that is no frame (an <svg> with k:frame)");
        }
        Frame f;
        f.name = name;
        f.sx = whole(attr(c, "x"), "x", name);
        f.sy = whole(attr(c, "y"), "y", name);
        f.w = whole(attr(c, "width"), "width", name);
        f.h = whole(attr(c, "height"), "height", name);
        if (f.w <= 0 || f.h <= 0 || f.sx < 0 || f.sy < 0 || f.sx + f.w > sheet_w || f.sy + f.h > sheet_h)
            throw std::runtime_error("frame \"" + name + "\" does not lie within the sheet");
        const auto origin = split(attr(c, "origin", kAtlasNs));
        if (!origin.empty()) {
            if (origin.size() != 2) throw std::runtime_error("frame \"" + name + "\": k:origin takes two numbers");
            f.ox = whole(origin[0], "origin", name);
            f.oy = whole(origin[1], "origin", name);
        }
        f.tile = attr(c, "tile", kAtlasNs) == "true";
        for (const auto& file : split(attr(c, "polygons", kAtlasNs))) {
            if (file.find("..") != std::string::npos || file[0] == '/')
                throw std::runtime_error("polygon file \"" + file + "\" must stay below assets/polygons");
            f.polygons.push_back(file);
        }
        if (!names.insert(name).second) throw std::runtime_error("two frames are named \"" + name + "\"");
        collect_texts(c, f, text_of, counter, families);
        frames.push_back(std::move(f));
    }
    for (const auto& family : families) {
        std::istringstream list(family);
        for (std::string face; std::getline(list, face, ',');) {
            face.erase(0, face.find_first_not_of(" '\""));
            face.erase(face.find_last_not_of(" '\"") + 1);
            if (!face.empty() && !font_installed(face))
                throw std::runtime_error("the face \"" + face + "\" is not installed (see tools/install-deps.sh)");
        }
    }

    const Handle drawn = load(doc.get(), atlas);
    const Image sheet = render(drawn.get(), sheet_w, sheet_h, atlas);
    Doc caps(xmlCopyDoc(doc.get(), 1));
    capitals_only(xmlDocGetRootElement(caps.get()));
    const Handle capitals = load(caps.get(), atlas + " (capitals)");
    const RsvgRectangle viewport{0, 0, static_cast<double>(sheet_w), static_cast<double>(sheet_h)};

    for (Frame& f : frames) {
        f.image = cut(sheet, f.sx, f.sy, f.w, f.h);
        // Where each text put its ink, within the frame, with its capitals'
        // height and its whole text, for the checks that words stay readable.
        for (const auto& id : f.texts) {
            RsvgRectangle ink, cap;
            if (!ink_of(drawn.get(), id, viewport, ink) || !ink_of(capitals.get(), id, viewport, cap)) continue;
            const int left = static_cast<int>(std::floor(ink.x)) - f.sx;
            const int top = static_cast<int>(std::floor(ink.y)) - f.sy;
            const int right = static_cast<int>(std::ceil(ink.x + ink.width)) - f.sx;
            const int bottom = static_cast<int>(std::ceil(ink.y + ink.height)) - f.sy;
            if (right <= left || bottom <= top) continue;
            // The frame shows only what lies within it: a word that reaches
            // past its edge would be drawn cut, so a larger or wider face
            // that no longer fits stops the build instead.
            if (left < 0 || top < 0 || right > f.w || bottom > f.h)
                throw std::runtime_error("frame \"" + f.name + "\": the words \"" + text_of[id] +
                                         "\" reach past its edge");
            f.words.push_back({{"x", left},
                               {"y", top},
                               {"w", right - left},
                               {"h", bottom - top},
                               {"cap", std::round(cap.height * 10) / 10},
                               {"text", text_of[id]}});
        }
    }

    const auto [pw, ph] = pack(frames, page_width);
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

    // Hit polygons: the outline of the frame that names them.
    for (const Frame& f : frames)
        for (const auto& file : f.polygons) {
            json points = json::array();
            for (auto [x, y] : {std::pair{0, 0}, {f.w, 0}, {f.w, f.h}, {0, f.h}})
                points.push_back({{"x", x}, {"y", y}});
            write_text(out / "assets" / "polygons" / file, points.dump() + "\n");
        }
}

}  // namespace

int main(int argc, char** argv) {
    return run_tool(argc, argv, 2, false, "kestlund_art <sheet folder> <output root>", [](char** args) {
        const fs::path sheets = args[0];
        const fs::path out = args[1];
        use_only_our_fonts(fs::absolute(out / "fontconfig"));
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(sheets))
            if (entry.path().extension() == ".svg") files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        if (files.empty()) throw std::runtime_error("no .svg sheets in " + sheets.string());
        for (const fs::path& file : files) {
            try {
                build_atlas(file, out);
            } catch (const std::exception& e) {
                throw std::runtime_error(file.filename().string() + ": " + e.what());
            }
        }
    });
}
