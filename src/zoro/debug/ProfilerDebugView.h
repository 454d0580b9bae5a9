#pragma once
// The console's profiler: named timing sections, each timed between a
// `start` and the matching `end` and drawn as one row of a bar (the recent
// average against the section's budget), a small graph of the latest
// averages and a label with the latest time. A section may leave out the
// time of other sections (its offsets).

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Object.h"
#include "prism/Color.h"
#include "prism/Vector.h"
#include "zoro/debug/DebugView.h"

namespace prism::geometry {
class Geometry;
class QuadGeometry;
}  // namespace prism::geometry

namespace zoro {
class Text;
}

namespace zoro::debug {

namespace profiler {

// The drawing of one section's row, in the console's batcher.
class ProfilerBar final : public base::Object {
    BASE_REFLECTED(ProfilerBar)
public:
    // A budget (milliseconds) that is absent or 0 is one frame at 60 per second.
    ProfilerBar(const std::string& name, double max, const std::shared_ptr<prism::Color>& color);
    ProfilerBar(const ProfilerBar&) = delete;
    ProfilerBar& operator=(const ProfilerBar&) = delete;
    ~ProfilerBar() override;

    std::shared_ptr<prism::geometry::QuadGeometry> bar_geometry;
    std::shared_ptr<prism::geometry::QuadGeometry> bg_geometry;
    std::shared_ptr<prism::geometry::QuadGeometry> graphbg_geometry;
    std::shared_ptr<prism::geometry::Geometry> graph_geometry;
    std::shared_ptr<Text> text_item;
    std::string name;
    double width = 128;
    double height = 8;
    double height2 = 16;
    double max = 16.6;
    int history = 33;
    bool visible = false;
    double segment = 128.0 / 33;
    std::shared_ptr<prism::Color> color_red;
    std::shared_ptr<prism::Color> color_green;
    std::shared_ptr<prism::Color> color_normal;

    void hide();
    void show();
    double set_ping(double seconds);
    double set_value(double seconds);
    std::shared_ptr<prism::Vector> set_pos(std::shared_ptr<prism::Vector> pos);
    std::string set_text(const std::string& text);

    const std::string& get_text() const { return text_; }
    const std::shared_ptr<prism::Vector>& get_pos() const { return pos_; }
    double get_value() const { return value_; }
    double get_ping() const { return ping_; }

    // The time as a share of the budget, cut to a tenth of a microsecond.
    double ratio(double seconds) const;
    // Drops the row's geometries and text; a second call does nothing.
    void destroy();

private:
    void set_parts_visible(bool v);
    std::array<std::shared_ptr<prism::geometry::Geometry>, 4> geometries() const;

    std::string text_;
    std::shared_ptr<prism::Vector> pos_;
    double value_ = 0;
    double ping_ = 0;
    bool destroyed_ = false;
};

// The timing of one section.
class ProfilerValue final : public base::Object {
    BASE_REFLECTED(ProfilerValue)
public:
    ProfilerValue(std::string name, std::shared_ptr<ProfilerBar> bar);

    std::vector<std::shared_ptr<ProfilerValue>> offsets;
    std::shared_ptr<ProfilerBar> bar;
    std::string name;
    double start = 0;
    std::vector<double> history;
    int avg = 10;
    bool hidden = false;
    int count = 0;
    double accum = 0;

    // Records one sample ending now.
    void set();
};

// The time text: milliseconds cut to four decimals.
std::string milliseconds_text(double seconds);

}  // namespace profiler

class ProfilerDebugView : public DebugView {
    BASE_REFLECTED(ProfilerDebugView)
public:
    using Registry = std::map<std::string, std::shared_ptr<profiler::ProfilerValue>>;

    // Starts a new registry of sections, dropping the rows of the last one.
    ProfilerDebugView();

    bool _setup = false;
    static inline Registry lists;

    void show() override;
    void hide() override;

    static void add_offset(const std::string& name, const std::string& offset);
    static void hide_item(const std::string& name);
    static void show_item(const std::string& name);
    static void start(const std::string& name, double max = 0);
    // Throws for a section that was never started.
    static void end(const std::string& name);
    static bool has(const std::string& name) { return lists.count(name) > 0; }
    // Drops every section and its row.
    static void clear();
};

}  // namespace zoro::debug
