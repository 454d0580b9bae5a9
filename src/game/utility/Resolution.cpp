/*
 * Turns the design size and the window size into two shared vectors, a whole-number scale and one
 * percent of the window, and compares sizes with the display's bounds. `initialize` fills the
 * single instance that the static getters read, so it has to run before a ratio can be had. The
 * size tests take their bounds from the windowing layer, or from a record the caller passes.
 */
#include "game/utility/Resolution.h"

#include <algorithm>

#include "base/Numbers.h"
#include "kiln/Kiln.h"
#include "kiln/window/Windowing.h"
#include "zoro/Zoro.h"

namespace game::utility {

std::shared_ptr<Resolution> Resolution::instance() {
    if (!m_instance) m_instance = std::make_shared<Resolution>();
    return m_instance;
}

std::shared_ptr<prism::Vector> Resolution::get_ratio() { return instance()->m_ratio; }

void Resolution::initialize(std::shared_ptr<prism::Vector> fixed, std::shared_ptr<prism::Vector> current) {
    const auto self = instance();
    self->m_fixedResolution = std::move(fixed);
    self->m_currentResolution = std::move(current);
    // Both pointers are dereferenced here, so neither may be null, and the fixed size is a divisor
    // below.
    const prism::Vector& f = *self->m_fixedResolution;
    const prism::Vector& c = *self->m_currentResolution;
    self->m_percentage = std::make_shared<prism::Vector>(c.x / 100, c.y / 100);
    self->m_ratio = std::make_shared<prism::Vector>(c.x / f.x, c.y / f.y);
    // One whole-number scale for both axes: the largest the design size fits by.
    const double k = base::to_int(std::min(self->m_ratio->x, self->m_ratio->y));
    // k was taken from both exact quotients before either is overwritten. A 1366 x 768 window over
    // 480 x 270 gives about 2.85 and 2.84, so both axes become 2.
    self->m_ratio->set_y(k);
    self->m_ratio->set_x(k);
}

std::shared_ptr<prism::Vector> Resolution::PercentageToPos(double px, double py) {
    const auto& step = instance()->m_percentage;
    if (!step) return std::make_shared<prism::Vector>();
    // With a window 270 high the step is 2.7, so 25 percent down is 67.5 and becomes 67.
    return std::make_shared<prism::Vector>(base::to_int(px * step->x), base::to_int(py * step->y));
}

namespace {
// A bound as a number, or nothing when the record does not hold one.
bool bound(const base::Dynamic& bounds, const char* name, double& out) {
    const base::Dynamic v = bounds.get(name);
    if (!v.is_number()) return false;
    out = v.as_float();
    return true;
}
}  // namespace

bool ScreenUtils::IsSysSize(const base::Dynamic& bounds, int w, int h) {
    double bw = 0, bh = 0;
    return bound(bounds, "width", bw) && bound(bounds, "height", bh) && bw == w && bh == h;
}

bool ScreenUtils::isLargerThanSysSize(const base::Dynamic& bounds, int w, int h) {
    double bw = 0, bh = 0;
    // One axis is enough: 1280 x 1200 exceeds a 1920 x 1080 display by its height. An absent bound
    // leaves the decision to the other axis, whereas `IsSysSize` needs both.
    return (bound(bounds, "width", bw) && w > bw) || (bound(bounds, "height", bh) && h > bh);
}

bool ScreenUtils::IsSysSize(int w, int h) { return IsSysSize(display_bounds(), w, h); }
bool ScreenUtils::isLargerThanSysSize(int w, int h) { return isLargerThanSysSize(display_bounds(), w, h); }

base::Dynamic ScreenUtils::display_bounds() {
    kiln::Kiln* app = zoro::Zoro::kiln();
    if (!app || !app->windowing) return base::Dynamic();
    return app->windowing->display_bounds(0);
}

}  // namespace game::utility
