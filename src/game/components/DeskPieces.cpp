/*
 * Measures and cleans text, resolves frames and fonts, builds sprites from them, and re-places
 * scene objects when the window changes size. Nothing here keeps state between calls. Frames come
 * from requireFrame, which throws rather than return null, so uvOf, sizeOf and showFrame
 * dereference them untested. A resize enters at relayOutScene, which sends each free object's
 * position through Relayout::move into relaidCoordinate, once per axis.
 */
#include "game/components/DeskPieces.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <vector>

#include "game/ParcelManager.h"
#include "game/components/DeskEvents.h"
#include "prism/BitmapFont.h"
#include "prism/Color.h"
#include "prism/Rectangle.h"
#include "prism/Texture.h"
#include "prism/Transform.h"
#include "prism/Vector.h"
#include "zoro/Scene.h"
#include "zoro/Sprite.h"
#include "zoro/Zoro.h"
#include "zoro/importers/texturepacker/TexturePackerData.h"

namespace game::components {

int lineCount(const std::string& text) { return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

double textHeight(const std::string& wrapped, double pointSize, const prism::BitmapFont& font) {
    const double fontSize = font.info ? font.info->point_size : 0;
    const double lineHeight = font.info ? font.info->line_height : 0;
    // A font without info counts as size 0 and ends here, before the division. Otherwise two lines
    // at pointSize 16, in a font of size 32 and line height 40, give 2 * 0.5 * 40 = 40.
    if (fontSize <= 0) return 0;
    return lineCount(wrapped) * (pointSize / fontSize) * lineHeight;
}

std::string upperCased(std::string text) {
    // toupper is undefined for negative values other than EOF, so a char with its high bit set
    // must pass through unsigned char.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string printedText(const std::string& text, bool upper) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // This step and the loop's own skip both characters of the mark. Of ">>>" the last one
        // stays, since a single ">" at the end does not match.
        if (text.compare(i, 2, ">>") == 0) {
            ++i;
            continue;
        }
        out += text[i];
    }
    const auto first =
        std::find_if(out.begin(), out.end(), [](char c) { return !std::isspace(static_cast<unsigned char>(c)); });
    // Trimming comes after the marks are gone, so ">> Title" gives "Title" without its inner
    // blank. A text of blanks only becomes empty.
    out.erase(out.begin(), first);
    return upper ? upperCased(std::move(out)) : out;
}

FramePtr requireFrame(const zoro::importers::texturepacker::TexturePackerData* atlas, const std::string& name,
                      const std::string& who) {
    FramePtr frame = atlas ? atlas->frame(name) : nullptr;
    if (!frame) throw std::runtime_error(who + ": the atlas has no frame " + name);
    return frame;
}

std::shared_ptr<prism::Rectangle> uvOf(const FramePtr& frame) { return std::make_shared<prism::Rectangle>(frame->uv); }

std::shared_ptr<prism::Vector> sizeOf(const FramePtr& frame) {
    return std::make_shared<prism::Vector>(frame->size.x, frame->size.y);
}

std::shared_ptr<prism::BitmapFont> requireFont(const std::string& name, const std::string& who) {
    auto font = ParcelManager::findFont(name);
    if (!font) throw std::runtime_error(who + ": the font " + name + " is not loaded");
    return font;
}

std::shared_ptr<zoro::Sprite> frameSprite(const std::shared_ptr<prism::Texture>& texture, const FramePtr& frame,
                                          base::Dynamic options) {
    if (!options.is_map()) options = base::Dynamic::map();
    if (texture && !options.has("texture")) options.set("texture", base::Dynamic(texture));
    if (frame) {
        if (!options.has("uv")) options.set("uv", base::Dynamic(std::make_shared<prism::Rectangle>(frame->uv)));
        if (!options.has("size")) options.set("size", vec(frame->size.x, frame->size.y));
    }
    return zoro::Entity::create<zoro::Sprite>(options);
}

void showFrame(zoro::Sprite& sprite, const FramePtr& frame) {
    sprite.set_uv(std::make_shared<prism::Rectangle>(frame->uv));
    sprite.set_size(std::make_shared<prism::Vector>(frame->size.x, frame->size.y));
}

void hangFrom(zoro::Entity& child, const zoro::Entity& parent) {
    child.get_transform()->set_parent(parent.get_transform());
}

zoro::tween::Animate::Handle tweenTo(const std::shared_ptr<prism::Vector>& pos, const char* axis, double to,
                                     double seconds, bool overwrite) {
    if (!pos) return nullptr;
    return zoro::tween::Animate::tween(base::Dynamic(pos), seconds, base::Dynamic::map({{axis, to}}), overwrite);
}

void sendBack(const std::shared_ptr<zoro::Entity>& object) {
    if (!object) return;
    // Listeners run before the flags are set, so the object ends up active even if one of them
    // switched it off.
    fireOn(object, "show");
    object->set_active(true);
    if (const auto visual = std::dynamic_pointer_cast<zoro::Visual>(object)) visual->set_visible(true);
}

base::Dynamic vec(double x, double y) { return base::Dynamic(std::make_shared<prism::Vector>(x, y)); }
base::Dynamic rect(double x, double y, double w, double h) {
    return base::Dynamic(std::make_shared<prism::Rectangle>(x, y, w, h));
}
base::Dynamic rgba(double r, double g, double b, double a) {
    return base::Dynamic(std::make_shared<prism::Color>(r, g, b, a));
}

// With a window growing from 800 to 1200 and the ratio from 1 to 1.5, 200 goes to 300, -40 to -60,
// and 850 to 1200 + 50 * 1.5 = 1275.
double relaidCoordinate(double v, double from, double to, double r0, double r1) {
    const double k = r0 > 0 ? r1 / r0 : 1;
    if (v < 0) return v * k;
    if (v > from) return to + (v - from) * k;
    // When from is 0 only v = 0 gets this far, and the test spares it a division by zero.
    return from > 0 ? v * to / from : v;
}

void Relayout::move(prism::Vector& p) const { p.set_xy(x(p.x), y(p.y)); }

void relayOutScene(const Relayout& change) {
    if (!zoro::Zoro::scene) return;
    const double k = change.k();
    std::vector<std::shared_ptr<zoro::Entity>> free;
    // Both kinds of parent are tested, the entity's and the transform's, because a child moved
    // here as well would take the change twice. Collecting first keeps the loop over the scene's
    // map clear of anything the moves set off.
    for (const auto& [name, entity] : zoro::Zoro::scene->entities)
        if (entity && !entity->get_parent() && !(entity->get_transform() && entity->get_transform()->get_parent()))
            free.push_back(entity);
    for (const auto& entity : free) {
        if (const auto pos = entity->get_pos()) change.move(*pos);
        if (k != 1)
            if (const auto scale = entity->get_scale()) scale->set_xy(scale->x * k, scale->y * k);
    }
}

}  // namespace game::components
