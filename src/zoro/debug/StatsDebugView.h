#pragma once
// The console's statistics: on the left the renderer's figures of the last
// frame (without the console's own drawing unless the key 2 says otherwise),
// on the right every cached resource by kind and the loaded sounds. The
// right column scrolls by itself when it is taller than the window.

#include <iosfwd>
#include <memory>
#include <string>

#include "zoro/debug/ListDebugView.h"
#include "zoro_support/Emitter.h"

namespace zoro {
class Text;
}

namespace zoro::debug {

// The renderer's counters as the view shows them.
struct RenderStatsRecord {
    int batchers = 0;
    int geometry_count = 0;
    int dynamic_batched_count = 0;
    int static_batched_count = 0;
    int visible_count = 0;
    int draw_calls = 0;
    int vert_count = 0;
    int group_count = 0;

    bool operator==(const RenderStatsRecord&) const = default;
};

// Every counter by name in a failing test.
void PrintTo(const RenderStatsRecord& record, std::ostream* os);

class StatsDebugView final : public ListDebugView {
    BASE_REFLECTED(StatsDebugView)
public:
    StatsDebugView();
    // Leaves the resource registry it listens to.
    ~StatsDebugView() override;

    RenderStatsRecord _last_render_stats;
    RenderStatsRecord _render_stats;
    int debug_draw_call_count = 3;
    int debug_geometry_count = 13;
    int font_size = 15;
    std::shared_ptr<Text> render_stats_text;
    std::shared_ptr<Text> resource_list_text;
    bool hide_debug = true;

    void refresh() override;
    void process() override;
    void onkeydown(const base::Dynamic& event) override;
    void create() override;
    // Also stops the right column's own scrolling.
    void hide() override;

    std::string get_resource_stats_string() const;
    std::string get_render_stats_string() const;
    void resize() override;
    void reset_tween();
    void refresh_render_stats();
    void toggle_debug_stats();
    void update_render_stats();

    // The right column's text as `refresh` writes it.
    static std::string resource_list();

protected:
    std::shared_ptr<Text> scrolled_list() const override { return resource_list_text; }
    // The wheel takes over from the column's own scrolling.
    void before_scroll() override { stop_scrolling(); }
    void show_texts(bool shown) override;

private:
    void on_resource_event(const base::Dynamic& event);
    void stop_scrolling();

    EventHandler resource_handler_;
};

}  // namespace zoro::debug
