#pragma once
// What the console views share: the console's batcher, margin and window,
// the screen size, the views' colours, and the wheel scrolling of a list
// that is taller than the console window.

#include <memory>
#include <string_view>

#include "base/Dynamic.h"
#include "prism/Color.h"
#include "prism/Vector.h"

namespace prism {
class Batcher;
class BitmapFont;
}  // namespace prism

namespace zoro {
class Draw;
class Text;
}  // namespace zoro

namespace zoro::debug {

class Inspector;

// The colour of every text a view writes.
inline constexpr int view_text_color = 0xF6007B;

std::shared_ptr<prism::Color> color_of(int rgb, double alpha = 1);
inline std::shared_ptr<prism::Vector> vec(double x, double y) { return std::make_shared<prism::Vector>(x, y); }

// The console's parts as the debug system holds them; none, or a zero
// margin, before the console is built.
std::shared_ptr<prism::Batcher> console_batcher();
prism::Vector console_padding();
std::shared_ptr<Inspector> console_window();
// The window's corner and size; the whole screen without a window.
prism::Vector console_window_pos();
prism::Vector console_window_size();
std::shared_ptr<prism::BitmapFont> default_font();
// The screen in whole units: the engine's screen, else the renderer's target.
prism::Vector screen_size();

// The engine's drawing facade; a stand-alone one (it keeps no state) before the engine made its own.
Draw& draw_facade();

// A hidden text of the console: no scene, the views' depth and colour, the
// renderer's default font and the console's batcher, with `extra` on top.
std::shared_ptr<Text> console_text(base::Dynamic extra);

// How far a list text reaches below the console window's inside.
double list_overflow(const Text& list, double margin);

// The y a list moves to for one wheel step: never below its top, and never
// further up than lets its last line clear the window.
double wheel_scrolled_y(double current_y, double top, double overflow, double margin, const base::Dynamic& event);

// A field of an engine event object or of an event record; nothing when it has none.
base::Dynamic event_field(const base::Dynamic& event, std::string_view name);
// Whether the event is a press of that key.
bool is_key(const base::Dynamic& event, int keycode);

}  // namespace zoro::debug
