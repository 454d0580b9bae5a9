/*
 * Times named sections and draws each as a row. start creates a section's row the first time its
 * name is seen and stamps the time; end hands over to ProfilerValue::set, which subtracts the
 * offsets, collects samples and passes batch averages to the bar and graph of ProfilerBar. The
 * registry is static, so timing calls need no view object and all views share it. Times travel in
 * seconds and become milliseconds only for the label and the share of the budget.
 */
#include "zoro/debug/ProfilerDebugView.h"

#include "prism/Batcher.h"
#include "prism/BitmapFont.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "base/Numbers.h"
#include "kiln/Kiln.h"
#include "kiln/gl/GL_FFI.h"
#include "prism/Transform.h"
#include "prism/geometry/Geometry.h"
#include "prism/geometry/QuadGeometry.h"
#include "prism/geometry/Vertex.h"
#include "zoro/Draw.h"
#include "zoro/Text.h"
#include "zoro/Zoro.h"
#include "zoro/debug/ViewSupport.h"

namespace zoro::debug {

using base::Dynamic;
using GL = kiln::modules::opengl::native::GL_FFI;

namespace profiler {

namespace {

// Cut to four decimals, the way the label and the ratio read a time.
double cut_milliseconds(double seconds) { return std::trunc(seconds * 1000 * 10000) / 10000; }

std::shared_ptr<prism::geometry::QuadGeometry> draw_box(Dynamic options) {
    options.set("batcher", Dynamic(console_batcher()));
    return draw_facade().box(options);
}

}  // namespace

// Cuts instead of rounding: 0.00123456 seconds reads 1.2345.
std::string milliseconds_text(double seconds) { return base::format_number(cut_milliseconds(seconds)); }

const base::Reflection& ProfilerBar::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("zoro.debug.ProfilerBar", &base::Object::static_reflection());
        r.field("name", &ProfilerBar::name)
            .field("width", &ProfilerBar::width)
            .field("height", &ProfilerBar::height)
            .field("max", &ProfilerBar::max)
            .field("history", &ProfilerBar::history)
            .field("visible", &ProfilerBar::visible);
        return r;
    }();
    return r;
}

ProfilerBar::ProfilerBar(const std::string& section, double budget, const std::shared_ptr<prism::Color>& color)
    : name(section) {
    color_red = color_of(0xCC0000);
    color_green = color_of(0x228844);
    color_normal = color_of(0xF0F0F0);
    max = budget == 0 || std::isnan(budget) ? 16.666666666666668 : budget;
    // Cut to one decimal, so the default frame budget becomes 16.6.
    max = std::trunc(max * 10) / 10;
    segment = width / history;
    height2 = height * 2;
    const Dynamic shown_color = Dynamic(color ? color : color_of(view_text_color));

    text_item = console_text(Dynamic::map(
        {{"name", "profiler.text." + name}, {"color", shown_color}, {"point_size", height * 1.8}, {"visible", true}}));
    bg_geometry = draw_box(Dynamic::map(
        {{"color", Dynamic(color_of(0x090909))}, {"depth", 999.3}, {"x", 0}, {"y", 0}, {"w", width}, {"h", height}}));
    // One segment narrower than the bar, because 33 points have 32 gaps: the last point sits at 32
    // * 128 / 33, about 124.
    graphbg_geometry = draw_box(Dynamic::map({{"color", Dynamic(color_of(0x222222))},
                                              {"depth", 999.3},
                                              {"x", 0},
                                              {"y", 0},
                                              {"w", width - segment},
                                              {"h", height * 2}}));
    bar_geometry = draw_box(Dynamic::map(
        {{"color", shown_color}, {"depth", 999.33}, {"x", 1}, {"y", 1}, {"w", width - 2}, {"h", height - 2}}));

    graph_geometry = prism::geometry::Geometry::create(
        Dynamic::map({{"color", shown_color}, {"depth", 999.33}, {"batcher", Dynamic(console_batcher())}}));
    // All points start with one shared colour object; set_ping swaps the pointers rather than
    // changing the colour, so points stay independent.
    const auto line_color = shown_color.as<prism::Color>();
    for (int i = 0; i < history; ++i)
        graph_geometry->add(std::make_shared<prism::geometry::Vertex>(vec(i * segment, 0), line_color));
    graph_geometry->set_primitive_type(GL::LINE_STRIP);
    hide();
}

ProfilerBar::~ProfilerBar() { destroy(); }

std::array<prism::geometry::GeometryPtr, 4> ProfilerBar::geometries() const {
    return {bar_geometry, bg_geometry, graphbg_geometry, graph_geometry};
}

// The flag is needed because clear destroys a row explicitly and the destructor then comes here
// again.
void ProfilerBar::destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    for (const auto& g : geometries())
        if (g) g->drop();
    if (text_item) text_item->destroy();
}

void ProfilerBar::set_parts_visible(bool v) {
    visible = v;
    for (const auto& g : geometries())
        if (g) g->set_visible(v);
    if (text_item) text_item->set_visible(v);
}

void ProfilerBar::hide() { set_parts_visible(false); }
void ProfilerBar::show() { set_parts_visible(true); }

// A time of 8.3 ms against a 16.6 ms budget gives about 0.5; over budget the result exceeds 1 and
// the callers clamp it for drawing.
double ProfilerBar::ratio(double seconds) const { return cut_milliseconds(seconds) / max; }

double ProfilerBar::set_value(double seconds) {
    double r = ratio(seconds);
    if (r > 1) {
        bar_geometry->set_color(color_red);
        r = 1;
    } else {
        bar_geometry->set_color(r < 0.15 ? color_green : color_normal);
    }
    // The full width of 126 leaves a one-unit border. Half the budget gives 63, and the floor of
    // 0.005 keeps a sliver of 0.63 for zero or negative times.
    bar_geometry->resize(prism::Vector((width - 2) * std::max(0.005, r), height - 2));
    return value_ = seconds;
}

double ProfilerBar::set_ping(double seconds) {
    double r = ratio(seconds);
    auto& points = graph_geometry->vertices;
    const std::size_t n = points.size();
    if (n == 0) return ping_ = seconds;
    // Moves each height and colour one point to the left and drops the oldest; x stays fixed.
    // Going left to right reads each neighbour before it is overwritten.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        points[i]->pos->y = std::floor(points[i + 1]->pos->y);
        points[i]->color = points[i + 1]->color;
    }
    auto& last = points[n - 1];
    if (r > 1) {
        last->color = color_red;
        r = 1;
    } else {
        last->color = r < 0.2 ? color_green : color_normal;
    }
    // Height is inverted: a full budget lies at 0, half of it at 8. A ratio near or below zero
    // uses 0.999 and floors to 15, where a plain 1 - 0 would give 16, the background's edge.
    last->pos->y = std::floor((r < 0.001 ? 0.999 : 1 - r) * height2);
    return ping_ = seconds;
}

std::shared_ptr<prism::Vector> ProfilerBar::set_pos(std::shared_ptr<prism::Vector> v) {
    if (!v) return pos_;
    bg_geometry->transform->set_pos(std::make_shared<prism::Vector>(*v));
    bar_geometry->transform->set_pos(vec(v->x + 1, v->y + 1));
    // With the default width the graph begins 130 to the right and the label 266, past the graph's
    // end.
    text_item->set_pos(vec(v->x + 2 * width + 10, v->y - 6));
    // The graph sits on its background: both share one position.
    const auto graph_pos = vec(v->x + width + 2, v->y - 4);
    graphbg_geometry->transform->set_pos(graph_pos);
    graph_geometry->transform->set_pos(graph_pos);
    return pos_ = std::move(v);
}

// Only the time is kept in text_; the name and budget are added for display.
std::string ProfilerBar::set_text(const std::string& text) {
    text_item->set_text(name + " (" + base::format_number(max) + "ms) | " + text + "ms");
    return text_ = text;
}

const base::Reflection& ProfilerValue::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("zoro.debug.ProfilerValue", &base::Object::static_reflection());
        r.field("name", &ProfilerValue::name)
            .field("start", &ProfilerValue::start)
            .field("avg", &ProfilerValue::avg)
            .field("hidden", &ProfilerValue::hidden)
            .field("count", &ProfilerValue::count)
            .field("accum", &ProfilerValue::accum);
        return r;
    }();
    return r;
}

ProfilerValue::ProfilerValue(std::string section, std::shared_ptr<ProfilerBar> row)
    : bar(std::move(row)), name(std::move(section)) {}

void ProfilerValue::set() {
    double t = kiln::Kiln::get_timestamp() - start;
    // Each offset contributes its most recent recorded sample, so it has to end before this
    // section for both to belong to the same round: 12 ms with an offset at 3 ms records 9.
    for (const auto& o : offsets)
        if (o && !o->history.empty()) t -= o->history.back();
    history.push_back(t);
    if (static_cast<int>(history.size()) > avg) history.erase(history.begin());
    ++count;
    // The sample that reaches the count is added below, after the reset, so it opens the next
    // batch. Bar and graph therefore move once per `avg` samples.
    if (count >= avg) {
        const double average = accum / avg;
        bar->set_value(average);
        bar->set_ping(average);
        accum = 0;
        count = 0;
    }
    accum += t;
    // The label changes with every sample, but only while the row shows, which spares building
    // text that is not displayed.
    if (bar->visible) bar->set_text(milliseconds_text(t));
}

}  // namespace profiler

const base::Reflection& ProfilerDebugView::static_reflection() {
    static const base::Reflection r = [] {
        base::Reflection r("zoro.debug.ProfilerDebugView", &DebugView::static_reflection());
        r.field("_setup", &ProfilerDebugView::_setup);
        return r;
    }();
    return r;
}

ProfilerDebugView::ProfilerDebugView() {
    set_name("Profiler");
    // The registry is shared, so building another view also drops the sections of an earlier one.
    clear();
}

void ProfilerDebugView::clear() {
    // Taken out first: dropping a row must not meet a half-cleared registry.
    Registry old;
    old.swap(lists);
    // Destroying explicitly takes the drawings away even if another section's offsets still hold
    // this one.
    for (auto& [name, section] : old)
        if (section && section->bar) section->bar->destroy();
}

void ProfilerDebugView::show() {
    for (const auto& [name, section] : lists)
        if (section && !section->hidden) section->bar->show();
    if (!_setup) {
        // Runs once, since a second link would subtract the time twice. Both sections need to have
        // been started by the first show, as add_offset ignores unknown names.
        add_offset("core.render", "batch.debug_batcher");
        _setup = true;
    }
}

void ProfilerDebugView::hide() {
    for (const auto& [name, section] : lists)
        if (section) section->bar->hide();
}

void ProfilerDebugView::add_offset(const std::string& name, const std::string& offset) {
    const auto a = lists.find(name);
    const auto b = lists.find(offset);
    if (a != lists.end() && b != lists.end()) a->second->offsets.push_back(b->second);
}

void ProfilerDebugView::hide_item(const std::string& name) {
    const auto it = lists.find(name);
    if (it == lists.end()) return;
    // The flag keeps later calls of the view's show from bringing the row back.
    it->second->hidden = true;
    it->second->bar->hide();
}

void ProfilerDebugView::show_item(const std::string& name) {
    const auto it = lists.find(name);
    if (it == lists.end()) return;
    it->second->hidden = false;
    it->second->bar->show();
}

// The budget counts only on the first start of a name; later values are ignored.
void ProfilerDebugView::start(const std::string& name, double max) {
    auto it = lists.find(name);
    if (it == lists.end()) {
        const prism::Vector d = console_padding();
        // The count before insertion is the row number, so rows follow the order of first start,
        // not the map's name order; the third sits 40 below the first.
        const double row = static_cast<double>(lists.size());
        auto bar = std::make_shared<profiler::ProfilerBar>(name, max, color_of(view_text_color));
        auto section = std::make_shared<profiler::ProfilerValue>(name, bar);
        bar->set_pos(vec(2 * d.x, 3 * d.y + 20 * row));
        it = lists.emplace(name, std::move(section)).first;
    }
    // Stamped last so that building a row is not counted in the section's time.
    it->second->start = kiln::Kiln::get_timestamp();
}

void ProfilerDebugView::end(const std::string& name) {
    const auto it = lists.find(name);
    if (it == lists.end()) throw std::runtime_error("Profile end called for " + name + " but no start called");
    it->second->set();
}

}  // namespace zoro::debug
