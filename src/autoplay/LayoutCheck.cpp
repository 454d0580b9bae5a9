#include "autoplay/LayoutCheck.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "game/ParcelManager.h"
#include "prism/Batcher.h"
#include "prism/BitmapFont.h"
#include "prism/Color.h"
#include "prism/Matrix.h"
#include "prism/Rectangle.h"
#include "prism/Renderer.h"
#include "prism/Spatial.h"
#include "prism/Texture.h"
#include "prism/Transform.h"
#include "prism/Vector.h"
#include "prism/geometry/TextGeometry.h"
#include "prism/geometry/Vertex.h"
#include "ui/SpriteButton.h"
#include "zoro/Scene.h"
#include "zoro/Visual.h"
#include "zoro/Zoro.h"
#include "zoro_support/Emitter.h"
#include "zoro_support/importers/bitmapfont/BitmapFontParser.h"

namespace game::autoplay {

namespace {

// Less than this many pixels in common is rounding, not an overlap.
constexpr double OVERLAP_SLACK = 0.5;

bool overlap(const LayoutBox& a, const LayoutBox& b) {
    return std::min(a.right, b.right) - std::max(a.left, b.left) > OVERLAP_SLACK &&
           std::min(a.bottom, b.bottom) - std::max(a.top, b.top) > OVERLAP_SLACK;
}

bool seen(const LayoutBox& b, int width, int height) {
    return b.right > 0 && b.bottom > 0 && b.left < width && b.top < height && b.right > b.left && b.bottom > b.top;
}

bool inside(const LayoutBox& b, int width, int height) {
    return b.left >= -OVERLAP_SLACK && b.top >= -OVERLAP_SLACK && b.right <= width + OVERLAP_SLACK &&
           b.bottom <= height + OVERLAP_SLACK;
}

// A button is read and pressed on its picture, which must stand whole
// between the window's top and bottom edges. The tabs that slide in from the
// side edges leave the strip that carries their words in the window and are
// judged by their words alone.
bool cutAtTopOrBottom(const LayoutBox& b, int height) {
    return b.top < -OVERLAP_SLACK || b.bottom > height + OVERLAP_SLACK;
}

std::string quoted(const std::string& name) { return "'" + name + "'"; }

// The first line of a text, cut to a length a log line can carry.
std::string shortName(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    constexpr std::size_t LIMIT = 32;
    if (line.size() > LIMIT) {
        std::size_t cut = LIMIT;
        // Never inside a UTF-8 sequence.
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
        line = line.substr(0, cut) + "...";
    }
    return line;
}

// The height of the face's capitals in its own units: the "H" from its top to
// the baseline. A distance-field glyph carries a margin above and below its
// outline, which the top offset holds once and the height twice.
double capUnits(const prism::BitmapFont& font) {
    const auto& info = *font.info;
    const auto h = info.chars.find('H');
    if (h == info.chars.end()) return info.line_height * 0.7;
    const double aboveBase = info.base_size - h->second.yoffset;
    return std::max(0.0, 2 * aboveBase - h->second.height);
}

// Words drawn into an atlas frame: where their ink lies on the page, in page
// pixels, and how tall their capitals are.
struct PageWords {
    std::string name;
    double left, top, right, bottom, cap;
};

using WordPages = std::map<const prism::Texture*, std::vector<PageWords>>;

// The words of every loaded atlas, by page. The art tool lists them with
// each frame that carries any, in frame pixels.
WordPages wordsByPage() {
    WordPages out;
    for (const auto& [name, bundle] : ParcelManager::CREATED_BUNDLES) {
        if (!bundle || !bundle->texture) continue;
        const base::Dynamic frames = bundle->json.get("frames");
        if (!frames.is_array()) continue;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const base::Dynamic& frame = frames.at(i);
            const base::Dynamic words = frame.get("words");
            if (!words.is_array()) continue;
            const base::Dynamic at = frame.get("frame");
            const double x = at.get_float("x", 0), y = at.get_float("y", 0);
            for (std::size_t k = 0; k < words.size(); ++k) {
                const base::Dynamic& w = words.at(k);
                const double left = x + w.get_float("x", 0), top = y + w.get_float("y", 0);
                out[bundle->texture.get()].push_back({w.get_string("text", ""), left, top, left + w.get_float("w", 0),
                                                      top + w.get_float("h", 0), w.get_float("cap", 0)});
            }
        }
    }
    return out;
}

// The object a geometry belongs to: the root of its transforms.
std::uintptr_t objectOf(const prism::geometry::Geometry& g) {
    std::shared_ptr<prism::Transform> at = g.transform;
    if (!at) return 0;
    while (auto parent = at->get_parent()) at = parent;
    return reinterpret_cast<std::uintptr_t>(at.get());
}

// A clipped geometry shows only within its rectangle (window pixels).
void clipTo(const prism::geometry::Geometry& g, LayoutBox& box) {
    if (!g.get_clip()) return;
    if (const auto clip = g.get_clip_rect()) {
        box.left = std::max(box.left, clip->x), box.right = std::min(box.right, clip->x + clip->w);
        box.top = std::max(box.top, clip->y), box.bottom = std::min(box.bottom, clip->y + clip->h);
    }
}

// The geometries the scene's entities draw: whose each is, and which are
// buttons.
struct Drawers {
    std::map<const prism::geometry::Geometry*, std::string> names;
    std::set<const prism::geometry::Geometry*> buttons;
};

Drawers drawersOf(const zoro::Scene* scene) {
    Drawers out;
    if (!scene) return out;
    for (const auto& [name, entity] : scene->entities) {
        const auto visual = std::dynamic_pointer_cast<zoro::Visual>(entity);
        if (!visual || !visual->get_geometry()) continue;
        const auto* g = visual->get_geometry().get();
        out.names[g] = visual->get_name();
        if (std::dynamic_pointer_cast<ui::SpriteButton>(visual)) out.buttons.insert(g);
    }
    return out;
}

// The box of a geometry's vertices in window pixels, or false for none.
bool windowBox(const prism::geometry::Geometry& g, LayoutBox& box) {
    const auto& world = g.transform->get_world();
    if (!world || !world->get_matrix() || g.vertices.empty()) return false;
    const auto& e = world->get_matrix()->elements;
    bool first = true;
    // Read as values: looking makes no vertex objects of a quad.
    for (std::size_t k = 0; k < g.vertices.size(); ++k) {
        const auto v = g.vertices.values(k);
        const double x = e[0] * v.x + e[4] * v.y + e[12];
        const double y = e[1] * v.x + e[5] * v.y + e[13];
        if (first) {
            box.left = box.right = x;
            box.top = box.bottom = y;
            first = false;
        }
        box.left = std::min(box.left, x), box.right = std::max(box.right, x);
        box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
    }
    return true;
}

// The part of each of the page's words that a textured quad shows, in window
// pixels. The quad's first vertex is its top-left corner and its third the
// bottom-right one, each with the page point it shows.
void addShownWords(const prism::geometry::Geometry& quad, const WordPages& pages, bool button,
                   std::vector<LayoutBox>& out) {
    const auto texture = quad.get_texture();
    const auto found = texture ? pages.find(texture.get()) : pages.end();
    // A quad's texture coordinates are page pixels over the texture's size.
    if (found == pages.end() || quad.vertices.size() < 3 || texture->width_actual == 0 || texture->height_actual == 0 ||
        !quad.transform)
        return;
    const auto& world = quad.transform->get_world();
    if (!world || !world->get_matrix()) return;
    const auto& e = world->get_matrix()->elements;
    const auto a = quad.vertices.values(0);
    const auto b = quad.vertices.values(2);
    const double u0 = a.u * texture->width_actual, u1 = b.u * texture->width_actual;
    const double v0 = a.v * texture->height_actual, v1 = b.v * texture->height_actual;
    if (u0 == u1 || v0 == v1) return;
    const double sx = (b.x - a.x) / (u1 - u0), sy = (b.y - a.y) / (v1 - v0);
    const auto window = [&](double u, double v, double& x, double& y) {
        const double lx = a.x + (u - u0) * sx, ly = a.y + (v - v0) * sy;
        x = e[0] * lx + e[4] * ly + e[12];
        y = e[1] * lx + e[5] * ly + e[13];
    };
    for (const auto& w : found->second) {
        const double left = std::max(w.left, std::min(u0, u1)), right = std::min(w.right, std::max(u0, u1));
        const double top = std::max(w.top, std::min(v0, v1)), bottom = std::min(w.bottom, std::max(v0, v1));
        if (right <= left || bottom <= top) continue;
        LayoutBox box;
        box.name = w.name;
        box.art = true;
        box.button = button;
        box.object = objectOf(quad);
        double x0, y0, x1, y1;
        window(left, top, x0, y0);
        window(right, bottom, x1, y1);
        box.left = std::min(x0, x1), box.right = std::max(x0, x1);
        box.top = std::min(y0, y1), box.bottom = std::max(y0, y1);
        box.cap = w.cap * std::abs(sy) * std::hypot(e[4], e[5]);
        clipTo(quad, box);
        out.push_back(std::move(box));
    }
}

}  // namespace

LayoutFaults checkLayout(const std::vector<LayoutBox>& boxes, int width, int height) {
    LayoutFaults out;
    std::vector<const LayoutBox*> shown;
    for (const auto& b : boxes)
        if (seen(b, width, height)) shown.push_back(&b);
    std::vector<bool> overlapping(shown.size(), false);
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            const LayoutBox& a = *shown[i];
            const LayoutBox& b = *shown[j];
            const bool other = a.object != b.object;
            if (a.picture || b.picture) {
                // Only a picture drawn later lies over a button's words.
                if (!(b.picture && !a.picture && a.button && other) || !overlap(a, b)) continue;
                out.notes.push_back("covered " + quoted(a.name) + " by " + quoted(b.name));
                overlapping[i] = true;
                continue;
            }
            if (a.caption && b.caption) continue;
            if ((a.art || b.art) && other && !a.button && !b.button) continue;
            if (!overlap(a, b)) continue;
            out.notes.push_back("overlap " + quoted(a.name) + " / " + quoted(b.name));
            overlapping[i] = overlapping[i] || !a.caption;
            overlapping[j] = overlapping[j] || !b.caption;
        }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const LayoutBox& b = *shown[i];
        // The words' ink alone said nothing of the button around them: one
        // sunk half below the bottom edge passed while its words cleared it.
        if (b.picture && b.button && cutAtTopOrBottom(b, height)) {
            ++out.outside;
            out.notes.push_back("outside button " + quoted(b.name));
        }
        if (b.caption || b.picture) continue;
        ++out.texts;
        if (overlapping[i]) ++out.overlapping;
        if (!inside(b, width, height)) {
            ++out.outside;
            out.notes.push_back("outside " + quoted(b.name));
        }
        if (b.cap < MIN_CAP_PIXELS) {
            ++out.small;
            char size[32];
            std::snprintf(size, sizeof size, " %.1fpx", b.cap);
            out.notes.push_back("small " + quoted(b.name) + size);
        }
    }
    return out;
}

std::vector<LayoutBox> artWords(const prism::geometry::Geometry& g) {
    std::vector<LayoutBox> out;
    addShownWords(g, wordsByPage(), false, out);
    return out;
}

std::vector<LayoutBox> drawnTexts() {
    std::vector<LayoutBox> out;
    const auto& renderer = zoro::Zoro::renderer;
    if (!renderer) return out;
    const auto pages = wordsByPage();
    const Drawers drawers = drawersOf(zoro::Zoro::scene.get());
    for (const auto& batcher : renderer->batchers) {
        if (!batcher || !batcher->enabled) continue;
        for (const auto& g : *batcher->geometry.values()) {
            if (!g || g->dropped || !g->visible || g->vertices.empty() || !g->transform) continue;
            if (g->color && g->color->a <= 0.01) continue;
            LayoutBox box;
            if (!windowBox(*g, box)) continue;
            box.object = objectOf(*g);
            clipTo(*g, box);
            const auto text = std::dynamic_pointer_cast<prism::geometry::TextGeometry>(g);
            if (!text) {
                const bool button = drawers.buttons.count(g.get()) > 0;
                addShownWords(*g, pages, button, out);
                const auto named = drawers.names.find(g.get());
                box.name = named != drawers.names.end() ? named->second : g->id;
                box.picture = true;
                box.button = button;
                out.push_back(std::move(box));
                continue;
            }
            if (!text->font || !text->font->info) continue;
            box.name = shortName(text->text);
            const auto& e = g->transform->get_world()->get_matrix()->elements;
            const double scaleY = std::hypot(e[4], e[5]);
            box.cap = capUnits(*text->font) * text->point_ratio * scaleY;
            out.push_back(std::move(box));
        }
    }
    return out;
}

void LayoutCheck::shot(const std::string& label, int width, int height) {
    const std::vector<LayoutBox> boxes = drawnTexts();
    for (const auto& b : boxes) {
        if (b.picture || !seen(b, width, height)) continue;
        char where[96];
        std::snprintf(where, sizeof where, " at %.0f,%.0f %.0fx%.0f caps %.1fpx", b.left, b.top, b.right - b.left,
                      b.bottom - b.top, b.cap);
        std::cout << "layout: " << label << (b.art ? ": art " : ": text ") << quoted(b.name) << where << std::endl;
    }
    const LayoutFaults f = checkLayout(boxes, width, height);
    m_total.texts += f.texts;
    m_total.overlapping += f.overlapping;
    m_total.outside += f.outside;
    m_total.small += f.small;
    std::ostringstream line;
    line << "layout: " << label << ": " << f.texts << " texts, " << f.overlapping << " overlapping, " << f.outside
         << " outside, " << f.small << " too small";
    for (const auto& note : f.notes) line << "; " << note;
    std::cout << line.str() << std::endl;
}

std::string LayoutCheck::summary() const {
    std::ostringstream line;
    line << "layout: " << m_total.texts << " texts over the run, " << m_total.overlapping << " overlapping, "
         << m_total.outside << " outside the window, " << m_total.small << " too small";
    return line.str();
}

LayoutCheck& LayoutCheck::run() {
    static LayoutCheck check;
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        static int token = 0;
        zoro::Zoro::on(zoro::EngineEvent::destroy, zoro::EventHandler::keyed(&token, 1, [](const base::Dynamic&) {
                           std::cout << check.summary() << std::endl;
                       }));
    }
    return check;
}

}  // namespace game::autoplay
