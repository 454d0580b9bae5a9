#pragma once
// The console's log: every trace line since the view was made, of which the
// latest `max_lines` are shown at the bottom of the console window.

#include <memory>
#include <string>
#include <vector>

#include "zoro/Debug.h"
#include "zoro/debug/DebugView.h"

namespace zoro {
class Text;
}

namespace zoro::debug {

class TraceDebugView final : public DebugView {
    BASE_REFLECTED(TraceDebugView)
public:
    static constexpr const char* listener_name = "TraceDebugView";

    // Listens to the debug system's trace lines from here on.
    TraceDebugView();
    ~TraceDebugView() override;

    std::vector<std::string> logged;
    std::shared_ptr<Text> lines;
    int max_lines = 35;
    int _last_logged_length = 0;

    void refresh() override {}
    void process() override {}
    void onwindowsized(const base::Dynamic& event) override;
    void create() override;
    void show() override;
    void hide() override;

    void on_trace(const base::Dynamic& value, const TracePos* pos);
    void add_line(const std::string& text);
    void refresh_lines();
};

}  // namespace zoro::debug
