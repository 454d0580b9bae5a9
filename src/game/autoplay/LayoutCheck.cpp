/*
 * Measures the texts the renderer holds for drawing and reports those that overlap, leave the
 * window or have capitals below the least height. `drawnTexts` turns live text geometry into
 * boxes, `checkLayout` judges boxes alone and needs no renderer, and `shot` joins the two, logs
 * the texts and faults of one picture and adds them to the totals. The totals reached through
 * `run` belong to one shared object, whose first use also registers the summary printed on the
 * engine's destroy event.
 */
#include "game/autoplay/LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <sstream>

#include "prism/Batcher.h"
#include "prism/BitmapFont.h"
#include "prism/Color.h"
#include "prism/Matrix.h"
#include "prism/Rectangle.h"
#include "prism/Renderer.h"
#include "prism/Spatial.h"
#include "prism/Transform.h"
#include "prism/Vector.h"
#include "prism/geometry/TextGeometry.h"
#include "zoro/Emitter.h"
#include "zoro/Zoro.h"
#include "zoro/importers/bitmapfont/BitmapFontParser.h"

namespace game::autoplay {

namespace {

// Less than this many pixels in common is rounding, not an overlap.
constexpr double OVERLAP_SLACK = 0.5;

bool overlap(const LayoutBox& a, const LayoutBox& b) {
    return std::min(a.right, b.right) - std::max(a.left, b.left) > OVERLAP_SLACK &&
           std::min(a.bottom, b.bottom) - std::max(a.top, b.top) > OVERLAP_SLACK;
}

// The strict comparisons leave out boxes without area, and with them those that clipping has
// turned inside out: a text from 0 to 50 clipped to 100 to 200 gets left 100 and right 50.
bool seen(const LayoutBox& b, int width, int height) {
    return b.right > 0 && b.bottom > 0 && b.left < width && b.top < height && b.right > b.left && b.bottom > b.top;
}

bool inside(const LayoutBox& b, int width, int height) {
    return b.left >= -OVERLAP_SLACK && b.top >= -OVERLAP_SLACK && b.right <= width + OVERLAP_SLACK &&
           b.bottom <= height + OVERLAP_SLACK;
}

std::string quoted(const std::string& name) { return "'" + name + "'"; }

// The first line of a text, cut to a length a log line can carry.
std::string shortName(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    constexpr std::size_t LIMIT = 32;
    if (line.size() > LIMIT) {
        // `line[cut]` is the first byte dropped. If a two-byte character fills bytes 31 and 32,
        // byte 32 is a continuation, so the cut moves back to 31 and the whole character goes.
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
    // With 70 units from the glyph's top to the baseline and a glyph height of 90, the margin is
    // 20 and the capital 2 * 70 - 90 = 50. The floor of 0 keeps odd font data from giving a
    // negative height.
    return std::max(0.0, 2 * aboveBase - h->second.height);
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
            // Captions may lie over each other; a caption over a text is noted, but counts against
            // the text alone.
            if (a.caption && b.caption) continue;
            if (!overlap(a, b)) continue;
            out.notes.push_back("overlap " + quoted(a.name) + " / " + quoted(b.name));
            // One flag a text, so that it counts once however many others it meets: a text
            // crossing two separate ones gives two notes and three overlapping texts.
            overlapping[i] = overlapping[i] || !a.caption;
            overlapping[j] = overlapping[j] || !b.caption;
        }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const LayoutBox& b = *shown[i];
        if (b.caption) continue;
        ++out.texts;
        if (overlapping[i]) ++out.overlapping;
        // Only a text partly outside gets here; one wholly outside was dropped by `seen` and
        // counts nowhere.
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

std::vector<LayoutBox> drawnTexts() {
    std::vector<LayoutBox> out;
    const auto& renderer = zoro::Zoro::renderer;
    if (!renderer) return out;
    for (const auto& batcher : renderer->batchers) {
        if (!batcher || !batcher->enabled) continue;
        for (const auto& g : *batcher->geometry.values()) {
            const auto text = std::dynamic_pointer_cast<prism::geometry::TextGeometry>(g);
            if (!text || text->dropped || !text->visible || text->vertices.empty() || !text->font ||
                !text->font->info || !text->transform)
                continue;
            if (text->color && text->color->a <= 0.01) continue;
            const auto& world = text->transform->get_world();
            if (!world || !world->get_matrix()) continue;
            const auto& e = world->get_matrix()->elements;
            LayoutBox box;
            box.name = shortName(text->text);
            bool first = true;
            for (const auto& v : text->vertices) {
                const double x = e[0] * v->pos->x + e[4] * v->pos->y + e[12];
                const double y = e[1] * v->pos->x + e[5] * v->pos->y + e[13];
                // The first vertex sets the box. Starting from zeros would stretch it to the
                // window's corner.
                if (first) {
                    box.left = box.right = x;
                    box.top = box.bottom = y;
                    first = false;
                }
                box.left = std::min(box.left, x), box.right = std::max(box.right, x);
                box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
            }
            // A clipped text shows only within its rectangle (window pixels).
            if (text->get_clip())
                if (const auto clip = text->get_clip_rect()) {
                    box.left = std::max(box.left, clip->x), box.right = std::min(box.right, clip->x + clip->w);
                    box.top = std::max(box.top, clip->y), box.bottom = std::min(box.bottom, clip->y + clip->h);
                }
            // The length of the vertical unit vector after the transform, which stays right when
            // the text is rotated. Capitals of 50 units at a point ratio of 0.4 and a scale of 1
            // come to 20 pixels.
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
        if (!seen(b, width, height)) continue;
        char where[96];
        std::snprintf(where, sizeof where, " at %.0f,%.0f %.0fx%.0f caps %.1fpx", b.left, b.top, b.right - b.left,
                      b.bottom - b.top, b.cap);
        std::cout << "layout: " << label << ": text " << quoted(b.name) << where << std::endl;
    }
    const LayoutFaults f = checkLayout(boxes, width, height);
    // The totals add up over pictures, so a text that stands in three of them counts three times.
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
    // Registers the handler once, however often `run` is called. It reads the totals when the
    // event comes, so shots made after the registration are in the summary too.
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
