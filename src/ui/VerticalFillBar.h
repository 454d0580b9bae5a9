#pragma once
// A gauge that fills upward to a fraction of a maximum height, drawn as three
// sprites of one FillBarSkin: a bottom cap, a middle whose height follows the
// fill and a top cap riding on the middle. y grows downward, so the bar grows
// toward negative y from its origin.
//
// It is a plain entity: no hit rectangle, no input. The pieces are entities of
// the default scene whose transforms hang under the bar's; the bar shows,
// hides and destroys them.
//
// Options (kept, with `depth` written back): `skin` (required), `depth` (0),
// `maxHeight` (pixels; 0 when absent) and the entity options.

#include <memory>

#include "base/Dynamic.h"
#include "prism/Color.h"
#include "prism/Vector.h"
#include "ui/FillBarSkin.h"
#include "zoro/Entity.h"

namespace zoro {
class Sprite;
}

namespace ui {

class VerticalFillBar final : public zoro::Entity {
    BASE_REFLECTED(VerticalFillBar)
public:
    // Throws "VerticalFillBar:: Skin is null" or "VerticalFillBar:: Texture is
    // null" before it changes anything. Draws no fill.
    explicit VerticalFillBar(base::Dynamic options);

    std::shared_ptr<prism::Color> get_color() const;
    // The three pieces share the colour object.
    std::shared_ptr<prism::Color> set_color(std::shared_ptr<prism::Color> c);
    // The bar's position; setting it re-applies each piece's own position.
    std::shared_ptr<prism::Vector> set_position(std::shared_ptr<prism::Vector> v);
    std::shared_ptr<prism::Vector> get_position() const { return get_pos(); }
    double get_currentHeight() const { return m_currentHeight; }
    int get_maxHeight() const;
    // The drawing changes at the next fill.
    int set_maxHeight(int v);
    double get_fillPercentage() const { return m_fillPercentage; }
    // Fills to v (clamped), then keeps v itself, unclamped.
    double set_fillPercentage(double v);
    double get_depth() const;
    double set_depth(double d);
    // Switch the pieces' visibility and activity; the bar keeps updating.
    void hide();
    void show();
    // Clamps p to 0..1 and stacks the pieces for that share of maxHeight; the
    // middle is never less than one pixel high.
    void setFillPercentage(double p);

    // Snaps the pieces' y to whole pixels.
    void update(double dt) override;
    // Destroys the pieces.
    void ondestroy() override;

    const std::shared_ptr<zoro::Sprite>& barStart() const { return m_barStart; }
    const std::shared_ptr<zoro::Sprite>& barMid() const { return m_barMid; }
    const std::shared_ptr<zoro::Sprite>& barEnd() const { return m_barEnd; }

private:
    double m_currentHeight = 0;
    double m_fillPercentage = 0;
    std::shared_ptr<zoro::Sprite> m_barStart;
    std::shared_ptr<zoro::Sprite> m_barMid;
    std::shared_ptr<zoro::Sprite> m_barEnd;
    base::Dynamic m_options;
};

}  // namespace ui
