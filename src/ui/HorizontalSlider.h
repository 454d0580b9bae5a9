#pragma once
// A slider: a three-piece bar whose filled width follows the value, and a knob
// at the end of the fill that the player drags along the track.
//
// The value `fillPercentage` is shown clamped to 0..percentageLimit and
// rounded to hundredths. Setting it from code lays the bar out and tells
// nobody; a drag of the knob sets it through `setFill` and then calls
// `onChange` with the slider at every move.
//
// The drag: a press on the knob (its `onDown`, from the game's mouse routing)
// grabs it at the cursor's offset; every mouse move then puts the knob under
// the cursor at that offset; the next mouse release anywhere ends it. Cursor
// positions are converted in place into the slider's space (window x minus
// the slider's world x, divided by the resolution ratio): the shared cursor
// vector holds the converted values until the engine replaces it with the
// next mouse event's.
//
// Options (the caller's record itself is kept): `skin` (a
// HorizontalSliderSkin with a `fillBarTexture`; required), `depth` (0 is
// written back), `maxWidth` (the full width; shortened in the record by the
// knob's width plus 2) and the entity options.

#include <functional>
#include <memory>
#include <string>

#include "base/Dynamic.h"
#include "prism/Vector.h"
#include "ui/HorizontalSliderSkin.h"
#include "ui/UIControl.h"

namespace zoro {
class Sprite;
}

namespace ui {

class SpriteButton;

class HorizontalSlider final : public UIControl {
    BASE_REFLECTED(HorizontalSlider)
public:
    using ChangeCallback = std::function<void(HorizontalSlider&)>;

    // The sound event of grabbing the knob.
    static inline const std::string CLICK_SOUND = "click_slider";

    // Throws "HorizontalSlider:: Skin is null" or "HorizontalSlider:: Texture
    // is null" before it changes anything. Lays nothing out.
    explicit HorizontalSlider(base::Dynamic options);
    ~HorizontalSlider() override;

    // Upper bound of the value; 1 after construction.
    double percentageLimit = 1.0;

    const ChangeCallback& get_onChange() const { return m_onChange; }
    const ChangeCallback& set_onChange(ChangeCallback f) { return m_onChange = std::move(f); }
    int get_maxWidth() const;
    // Stores the travel as given (no knob allowance); nothing moves now.
    int set_maxWidth(int v);
    int get_currentWidth() const { return m_currentWidth; }
    double get_fillPercentage() const { return m_fillPercentage; }
    // Shows v clamped and rounded, then keeps v itself: what the distribution
    // screen's step-wise lowering reads back.
    double set_fillPercentage(double v);
    double get_depth() const;
    double set_depth(double d);
    bool get_visible() const;
    // The three bar pieces only; the knob stays as it is.
    bool set_visible(bool b);
    // The bar pieces and the knob off the default batcher and scene, and back.
    void hide();
    void show();
    // Clamps, rounds to hundredths, stores, places the knob and lays the bar out.
    void setFill(double value);
    void stretchFill(int width);

    // The knob's press: greys it and starts the drag. `pressed` is the knob.
    void knobPressed(zoro::Sprite& pressed);

    // The base control's subscriptions, then move and up once more (which the
    // scene's emitter ignores as already bound).
    void init() override;
    void ondestroy() override;
    // The drag; the control's hover test never runs for a slider.
    void onmousemove(const zoro::EngineMouseEvent& e) override;
    void onmouseup(const zoro::EngineMouseEvent& e) override;

    bool isDragging() const { return m_draggingKnob; }
    const std::shared_ptr<zoro::Sprite>& barStart() const { return m_barStart; }
    const std::shared_ptr<zoro::Sprite>& barMid() const { return m_barMid; }
    const std::shared_ptr<zoro::Sprite>& barEnd() const { return m_barEnd; }
    const std::shared_ptr<SpriteButton>& knob() const { return m_knob; }

private:
    std::shared_ptr<HorizontalSliderSkin> skin() const;
    // Rewrites the vector's x and y into the slider's space.
    void toSliderSpace(prism::Vector& v);

    ChangeCallback m_onChange;
    std::shared_ptr<zoro::Sprite> m_barStart;
    std::shared_ptr<zoro::Sprite> m_barMid;
    std::shared_ptr<zoro::Sprite> m_barEnd;
    std::shared_ptr<SpriteButton> m_knob;
    bool m_draggingKnob = false;
    double m_dragDiff = 0;
    base::Dynamic m_options;
    int m_currentWidth = 0;
    double m_fillPercentage = 0;
};

}  // namespace ui
