#pragma once
// The small sheet of the distribution screen that shows the mix of the laid-out
// paper: one vertical bar per story topic, each at the place the topic table
// gives it (social, industrial, celebrity, crime, left to right). It rests at
// an upper or a lower height and can darken single bars to point at the topics
// a district reads.

#include <memory>
#include <vector>

#include "base/Object.h"
#include "game/Topics.h"
#include "prism/Color.h"
#include "prism/Vector.h"
#include "zoro/Sprite.h"

namespace prism {
class Transform;
}
namespace ui {
class VerticalFillBar;
}

namespace game::components {
struct Relayout;
}  // namespace game::components

namespace game::components::distribution {

// One category's bar: a vertical gauge whose colour and fill are reachable by
// name, so that the tween engine can move the fill.
class OrientationBar final : public base::Object {
    BASE_REFLECTED(OrientationBar)
public:
    // The bar hangs under `parent` at `position`, empty.
    OrientationBar(const std::shared_ptr<prism::Transform>& parent, const prism::Vector& position, int maxHeight,
                   double depth);

    std::shared_ptr<prism::Color> get_color() const;
    std::shared_ptr<prism::Color> set_color(std::shared_ptr<prism::Color> c);
    double get_fillPercentage() const;
    double set_fillPercentage(double fill);
    void show();
    void hide();
    void setFillPercentage(double fill);

    const std::shared_ptr<ui::VerticalFillBar>& verticalBar() const { return m_verticalBar; }

private:
    std::shared_ptr<ui::VerticalFillBar> m_verticalBar;
};

class PaperOrientation final : public zoro::Sprite {
public:
    static const prism::Vector DOWN_PERCENT;
    static const prism::Vector UP_PERCENT;

    // Built at its upper place with four empty bars; use `create`.
    explicit PaperOrientation(double depth);
    static std::shared_ptr<PaperOrientation> create(double depth);

    // Slide the sheet's y to the upper, respectively lower, place.
    // A window of another size: the up and down places follow `change` and
    // the sheet stands at once up (`up`) or down.
    void onWindowSized(const Relayout& change, bool up);
    void moveUp();
    void moveDown();
    void show();
    void hide();
    // Tweens each topic's bar to its new fill (`fills` in the topic table's
    // order; 1 is a full bar) and puts the sheet back at its upper place at
    // once, stopping any slide.
    void updateFillbars(const game::TopicValues& fills);
    // Darken bar `index` (counted left to right), and give it back its own
    // colours; an index of no bar does nothing.
    void startSelectedTween(int index);
    void stopSelectedTween(int index);

    const std::vector<std::shared_ptr<OrientationBar>>& orientationBars() const { return m_orientationBars; }

protected:
    void build() override;

private:
    void slideTo(double y, double duration);
    void colourBar(int index, double shade);

    std::vector<std::shared_ptr<OrientationBar>> m_orientationBars;
    // The two places in window pixels, reckoned once from the window the
    // sheet is built for: a later change of window size moves neither.
    double m_upY = 0;
    double m_downY = 0;
};

}  // namespace game::components::distribution
