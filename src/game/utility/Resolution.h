#pragma once
// The mapping from the 480 x 270 design size to the window: one whole-number
// scale factor for both axes (`ratio`) and one percent of the window on each
// axis (for placing things at percentages of the window).
//
// One instance, built empty on first use; the game start-up calls `initialize`
// once the window exists and again on every resize. Each `initialize` makes new
// ratio and percentage vectors, so a caller that kept an earlier one keeps the
// earlier values. The vectors handed out are the stored ones, not copies.

#include <memory>

#include "prism/Vector.h"

namespace game::utility {

// A position or scale in the shared form the entity options take.
inline std::shared_ptr<prism::Vector> vec(double x, double y) { return std::make_shared<prism::Vector>(x, y); }

class Resolution {
public:
    std::shared_ptr<prism::Vector> m_fixedResolution;
    std::shared_ptr<prism::Vector> m_currentResolution;
    std::shared_ptr<prism::Vector> m_ratio;
    std::shared_ptr<prism::Vector> m_percentage;

    static inline std::shared_ptr<Resolution> m_instance;

    static std::shared_ptr<Resolution> instance();
    // Null before the first `initialize`.
    static std::shared_ptr<prism::Vector> get_ratio();
    static void initialize(std::shared_ptr<prism::Vector> fixed, std::shared_ptr<prism::Vector> current);
    // The window position px percent across and py percent down, in whole pixels
    // (truncated toward zero). Before `initialize` it is the origin.
    static std::shared_ptr<prism::Vector> PercentageToPos(double px, double py);
};

// Tests of a size against the bounds of the primary display.
class ScreenUtils {
public:
    // True when the display is exactly w x h.
    static bool IsSysSize(int w, int h);
    // True when w or h is strictly larger than the display's.
    static bool isLargerThanSysSize(int w, int h);

    // The same tests against a bounds record {width, height}; a bound that is not
    // a number counts as absent.
    static bool IsSysSize(const base::Dynamic& bounds, int w, int h);
    static bool isLargerThanSysSize(const base::Dynamic& bounds, int w, int h);

private:
    static base::Dynamic display_bounds();
};

}  // namespace game::utility
