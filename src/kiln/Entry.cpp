#include "kiln/Entry.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>

namespace kiln {

namespace {

bool has_display() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

void sdl_message_box(const std::string& title, const std::string& message) {
    // Needs no SDL_Init; the loop has shut SDL down by the time an error gets here.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr);
}

}  // namespace

void show_fatal_message(const std::string& title, const std::string& message) {
    if (const char* log = std::getenv("KILN_FATAL_MESSAGE_LOG"); log && *log) {
        std::ofstream(log, std::ios::app) << title << ": " << message << '\n';
        return;
    }
    if (!has_display()) return;
    if (fatal_message_box)
        fatal_message_box(title, message);
    else
        sdl_message_box(title, message);
}

int run_entry(const std::function<int()>& body, const FatalReport& report) {
    std::string text;
    try {
        return body();
    } catch (const std::exception& e) {
        text = e.what();
    } catch (...) {
        text = "unknown error";
    }
    std::printf("Error : %s\n", text.c_str());
    std::fflush(stdout);
    if (report.message_box) show_fatal_message(report.title, text);
    return -1;
}

}  // namespace kiln
