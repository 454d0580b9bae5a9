#pragma once
// A horizontal gauge showing a fraction of a maximum width, drawn as three
// sprites of one skin: a start cap, a middle whose width follows the fill and
// an end cap at the end of the fill. A plain bar grows rightward from its
// origin, an inverted one (option `invert`) leftward.
//
// The pieces are entities of the default scene in their own right; only their
// transforms hang under the bar's, so they move with it. The bar lays them
// out, shows, hides and takes them down itself.
//
// Options (the caller's record itself is kept, defaults are written into it,
// and `maxWidth`, `invert`, `depth` and `skin` are read from it again at each
// use): `skin` (a FillBarSkin with a texture; required), `depth` (0),
// `startOffset` (the start cap's pivot; (0, 0)), `invert` (false), `maxWidth`
// (pixels; 0 when absent) and the entity options.

#include <memory>

#include "base/Dynamic.h"
#include "prism/Vector.h"
#include "ui/FillBarSkin.h"
#include "ui/UIControl.h"

namespace zoro {
class Sprite;
}

namespace ui {

class FillBar final : public UIControl {
    BASE_REFLECTED(FillBar)
public:
    // Throws "FillBar:: Skin is null" or "FillBar:: Texture is null" before it
    // changes anything. Draws no fill.
    explicit FillBar(base::Dynamic options);

    int get_maxWidth() const;
    // The next fill uses the new width; nothing moves now.
    int set_maxWidth(int v);
    int get_currentWidth() const { return m_currentWidth; }
    double get_fillPercentage() const { return m_fillPercentage; }
    // Fills to v (clamped), then keeps v itself, unclamped: what a tween of
    // the property by name reads back.
    double set_fillPercentage(double v);
    double get_depth() const;
    double set_depth(double d);
    bool get_visible() const;
    // Overrides what the last fill chose for each piece, until the next fill.
    bool set_visible(bool b);
    // Take the pieces off the default batcher and scene, and put them back.
    void hide();
    void show();
    // Clamps p to 0..1, keeps it and lays the bar out for that share of maxWidth.
    void setFill(double p);
    void stretchFill(int w);
    void invertStretchFill(int w);
    // maxWidth x p truncated; p is not clamped.
    int getSizeAtPercentage(double p) const;

    // Snaps the pieces' positions to whole pixels.
    void update(double dt) override;
    // Drops the pieces' geometry and ends the mouse subscriptions.
    void ondestroy() override;

    // (maxWidth, the start cap's height) at construction; never updated.
    std::shared_ptr<prism::Vector> size;

    const std::shared_ptr<zoro::Sprite>& barStart() const { return m_barStart; }
    const std::shared_ptr<zoro::Sprite>& barMid() const { return m_barMid; }
    const std::shared_ptr<zoro::Sprite>& barEnd() const { return m_barEnd; }

private:
    std::shared_ptr<FillBarSkin> skin() const;

    std::shared_ptr<zoro::Sprite> m_barStart;
    std::shared_ptr<zoro::Sprite> m_barMid;
    std::shared_ptr<zoro::Sprite> m_barEnd;
    base::Dynamic m_options;
    int m_currentWidth = 0;
    double m_fillPercentage = 0;
};

}  // namespace ui
