#pragma once
// Small pieces the desk and paper components share: measuring a wrapped text
// in a bitmap font, the article line as it is printed, the atlas, font and
// sprite look-ups that fail with a clear message instead of drawing nothing,
// and sending a dropped object back to its place.

#include <memory>
#include <string>

#include "base/Dynamic.h"
#include "zoro_support/tween/Animate.h"

namespace prism {
class BitmapFont;
class Rectangle;
class Texture;
class Vector;
}  // namespace prism
namespace zoro {
class Sprite;
class Entity;
namespace importers::texturepacker {
struct AtlasFrame;
class TexturePackerData;
}  // namespace importers::texturepacker
}  // namespace zoro

namespace game::components {

using FramePtr = std::shared_ptr<const zoro::importers::texturepacker::AtlasFrame>;

// The number of "\n"-separated lines of a text (an empty text is one line).
int lineCount(const std::string& text);

// The height of a wrapped text at `pointSize`: its lines times the font's
// line height scaled from the font's own size.
double textHeight(const std::string& wrapped, double pointSize, const prism::BitmapFont& font);

std::string upperCased(std::string text);

// A line's text as the printed paper shows it: every ">>" taken out and the
// leading blanks dropped, upper-cased when asked.
std::string printedText(const std::string& text, bool upper);

// The frame of that name; throws "<who>: the atlas has no frame <name>", also
// when there is no atlas at all. Every atlas look-up of the game's components
// goes through here, so a missing frame always names itself and its user.
FramePtr requireFrame(const zoro::importers::texturepacker::TexturePackerData* atlas, const std::string& name,
                      const std::string& who);
inline FramePtr requireFrame(const zoro::importers::texturepacker::TexturePackerData& atlas, const std::string& name,
                             const std::string& who) {
    return requireFrame(&atlas, name, who);
}
inline FramePtr requireFrame(const std::shared_ptr<const zoro::importers::texturepacker::TexturePackerData>& atlas,
                             const std::string& name, const std::string& who) {
    return requireFrame(atlas.get(), name, who);
}

// Fresh copies of the frame's page rectangle and trimmed size, for a sprite to hold.
std::shared_ptr<prism::Rectangle> uvOf(const FramePtr& frame);
std::shared_ptr<prism::Vector> sizeOf(const FramePtr& frame);

// The bitmap font "assets/fonts/<name>.fnt"; throws "<who>: the font <name> is
// not loaded".
std::shared_ptr<prism::BitmapFont> requireFont(const std::string& name, const std::string& who);

// A sprite of the default scene that shows the frame of the texture; the
// options given are added (and win over the frame's uv and size).
std::shared_ptr<zoro::Sprite> frameSprite(const std::shared_ptr<prism::Texture>& texture, const FramePtr& frame,
                                          base::Dynamic options);

// Shows another frame on a sprite (its uv and size).
void showFrame(zoro::Sprite& sprite, const FramePtr& frame);

// Hangs the child's transform from the parent's.
void hangFrom(zoro::Entity& child, const zoro::Entity& parent);

// Where a window coordinate of a screen laid out for a window `from` pixels
// long goes in a window `to` pixels long, the scale going from `r0` to `r1`:
// a place inside moves with the window (a share of it stays that share), one
// beyond an edge keeps its design distance from that edge, so what was parked
// outside the window stays outside.
double relaidCoordinate(double v, double from, double to, double r0, double r1);

// A change of window size, from a window `from` of ratio `r0` to one `to` of
// ratio `r1`.
struct Relayout {
    double fromW = 0, fromH = 0, toW = 0, toH = 0, r0 = 0, r1 = 0;
    double x(double v) const { return relaidCoordinate(v, fromW, toW, r0, r1); }
    double y(double v) const { return relaidCoordinate(v, fromH, toH, r0, r1); }
    void move(prism::Vector& p) const;
    // The factor every scale takes.
    double k() const { return r0 > 0 ? r1 / r0 : 1; }
};

// Moves each object the scene holds in window pixels, that is, hung from no
// other object, to its place in the new window and scales it by the change of
// ratio: what hangs from it moves along.
void relayOutScene(const Relayout& change);

// Tweens one coordinate ("x" or "y") of a position vector; none for a null
// vector.
zoro::tween::Animate::Handle tweenTo(const std::shared_ptr<prism::Vector>& pos, const char* axis, double to,
                                     double seconds, bool overwrite = true);

// A refused object goes back to its place: "show" on its bus, then it is made
// active and visible again.
void sendBack(const std::shared_ptr<zoro::Entity>& object);

base::Dynamic vec(double x, double y);
base::Dynamic rect(double x, double y, double w, double h);
base::Dynamic rgba(double r, double g, double b, double a = 1);

}  // namespace game::components
