#pragma once
// The debug system: captures every trace line of the program (prints it and
// hands it to the registered trace listeners), keeps an average of the frame
// time, and is the switchboard of the debug console. The console is built
// only when `console_enabled` is set (the app config's "debug_console"); the
// game leaves it off, and then no view is ever registered, `visible` stays
// false, `start` answers 0 and `end` does nothing. Once built, the console
// is shown and hidden with the engine's console switch, and the profiler
// sections go to its profiler view.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Dynamic.h"
#include "base/Object.h"
#include "zoro/debug/DebugView.h"

namespace prism {
class Batcher;
class BitmapFont;
class Camera;
class Vector;
namespace geometry {
class QuadGeometry;
}
}  // namespace prism

namespace zoro {

class Core;
namespace debug {
class Inspector;
}

// What a failed debug assertion would carry; nothing raises it in this build.
struct DebugError {
    enum class Kind { assertion, null_assertion };
    Kind kind = Kind::assertion;
    std::string message;
};

// The source position that travels with a trace line.
struct TracePos {
    std::string fileName;
    int lineNumber = 0;
    std::string className;
    std::string methodName;
    base::Array customParams;
};

using TraceListener = std::function<void(const base::Dynamic& value, const TracePos* pos)>;
using TraceFunction = void (*)(const base::Dynamic& value, const TracePos* pos);

// The program's trace statement: hands the value to the installed trace
// function (until the debug system is initialised, one that only prints).
void trace(const base::Dynamic& value, const TracePos* pos = nullptr);
// Replaces the trace function; null restores the printing default.
void set_trace_function(TraceFunction f);

#define ZORO_TRACE(value)                                                             \
    do {                                                                              \
        const ::zoro::TracePos zoro_trace_pos_{__FILE__, __LINE__, "", __func__, {}}; \
        ::zoro::trace((value), &zoro_trace_pos_);                                     \
    } while (0)

using DebugView = debug::DebugView;

class Debug : public base::Object {
    BASE_REFLECTED(Debug)
public:
    explicit Debug(Core* core);

    Core* core = nullptr;  // the engine core that owns this; not owned
    bool visible = false;
    // Whether `create_debug_console` builds the console.
    bool console_enabled = false;
    // The console's parts; set only when the console is built.
    std::shared_ptr<debug::Inspector> debug_inspector;
    std::shared_ptr<prism::geometry::QuadGeometry> overlay;
    std::shared_ptr<prism::Batcher> batcher;
    std::shared_ptr<prism::Camera> view;
    std::shared_ptr<prism::BitmapFont> debug_font;
    double dt_average = 0;
    double dt_average_accum = 0;
    int dt_average_span = 60;
    int dt_average_count = 0;
    int current_view_index = 0;
    int last_view_index = 0;
    std::shared_ptr<DebugView> current_view;
    std::shared_ptr<prism::Vector> padding;  // the console's margin from the window edges
    bool started = false;
    std::string profile_path = "profile.txt";
    bool profiling = false;
    bool last_cursor_shown = true;
    bool last_cursor_grab = false;

    // Class-wide, as the trace function is.
    static inline std::map<std::string, TraceListener> trace_callbacks;
    static inline std::vector<std::shared_ptr<DebugView>> views;
    static inline bool shut_down = false;

    // Clears the listeners and views and installs the capturing trace function.
    virtual void init();
    std::shared_ptr<DebugView> get_view(const std::string& name) const;
    double start(const std::string& name, double max = 0);
    void end(const std::string& name);
    bool remove_trace_listener(const std::string& name);
    void add_trace_listener(const std::string& name, TraceListener listener);
    void create_debug_console();
    void mouseup(const base::Dynamic& event);
    void mousedown(const base::Dynamic& event);
    void mousewheel(const base::Dynamic& event);
    void mousemove(const base::Dynamic& event);
    void keyup(const base::Dynamic& event);
    void keydown(const base::Dynamic& event);
    void windowsized(const base::Dynamic& event);
    void refresh();
    void switch_view();
    void show_console(bool show);
    // Unbinds the input forwarders and silences the listeners; traces still print.
    virtual void destroy();
    // The frame-time average; once a frame, last in the engine update.
    virtual void process();

    // Prints the line, then (unless shut down) calls every listener.
    static void internal_trace(const base::Dynamic& value, const TracePos* pos);
    // Prints "file:line: message\n" on standard output.
    static void default_cpp_trace(const base::Dynamic& value, const TracePos* pos);
    // The printed line without its line break.
    static std::string format_trace(const base::Dynamic& value, const TracePos* pos);

    bool console_built() const { return debug_inspector != nullptr; }

private:
    void subscribe_input(bool on);
    void forward(const base::Dynamic& event, void (DebugView::*hook)(const base::Dynamic&));
};

}  // namespace zoro
