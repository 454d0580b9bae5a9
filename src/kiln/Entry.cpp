#include "kiln/Entry.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>

#include "kiln/Ending.h"

namespace kiln {

namespace {

bool has_display() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

// Characters a line of the box holds: SDL's box on X draws in a font of
// about 7 pixels a character, so such a line and the box's margins fit the
// smallest screen the game lays out for (480 pixels wide).
constexpr std::size_t box_columns = 60;

void sdl_message_box(const std::string& title, const std::string& message) {
    // Needs no SDL_Init; the loop has shut SDL down by the time an error gets here.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr);
}

// A UTF-8 sequence's later bytes: a line is never broken before one.
bool continues(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string wrap_for_box(const std::string& message, std::size_t columns) {
    if (columns == 0) return message;
    std::string out;
    std::string line;                       // the line being filled
    std::size_t width = 0;                  // its characters
    std::size_t space = std::string::npos;  // its last space
    for (const char c : message) {
        if (c == '\n') {
            out += line + '\n';
            line.clear();
            width = 0;
            space = std::string::npos;
            continue;
        }
        if (c == ' ' && width == columns) {
            // Full at a space: the space is the break.
            out += line + '\n';
            line.clear();
            width = 0;
            space = std::string::npos;
            continue;
        }
        if (!continues(c) && width == columns) {
            // Full: broken at its last space, or else here.
            if (space != std::string::npos) {
                out += line.substr(0, space) + '\n';
                line.erase(0, space + 1);
            } else {
                out += line + '\n';
                line.clear();
            }
            width = 0;
            for (const char k : line) width += continues(k) ? 0 : 1;
            space = std::string::npos;
        }
        if (c == ' ') space = line.size();
        line += c;
        if (!continues(c)) ++width;
    }
    return out + line;
}

void show_fatal_message(const std::string& title, const std::string& message) {
    if (const char* log = std::getenv("KILN_FATAL_MESSAGE_LOG"); log && *log) {
        std::ofstream(log, std::ios::app) << title << ": " << message << '\n';
        return;
    }
    if (!has_display()) return;
    const std::string shown = wrap_for_box(message, box_columns);
    if (fatal_message_box)
        fatal_message_box(title, shown);
    else
        sdl_message_box(title, shown);
}

int run_entry(const std::function<int()>& body, const FatalReport& report) {
    std::string text;
    try {
        const int status = body();
        native::ending::disarm();
        return status;
    } catch (const std::exception& e) {
        text = e.what();
    } catch (...) {
        text = "unknown error";
    }
    native::ending::disarm();
    std::printf("Error : %s\n", text.c_str());
    std::fflush(stdout);
    if (report.message_box) show_fatal_message(report.title, text);
    return -1;
}

}  // namespace kiln
