/*
 * Drops messages above a process-wide level, initially 1, and hands the rest to SDL at info
 * priority whatever their own level was.
 */
#include "kiln/common/Log.h"

#include <SDL.h>

namespace kiln::native {

namespace {
int g_log_level = 1;
}

int log_level() { return g_log_level; }
void set_log_level(int level) { g_log_level = level; }

}  // namespace kiln::native

void kiln_log(int level, const char* format, ...) {
    if (level > kiln::native::g_log_level) return;
    va_list args;
    va_start(args, format);
    SDL_LogMessageV(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_INFO, format, args);
    va_end(args);
}
