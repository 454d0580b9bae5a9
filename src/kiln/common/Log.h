#pragma once
// The native side's log. Every message begins "/ kiln / " and carries a level
// (1 errors and essentials, 2 progress, 3 detail, 5 decoder traces); a message
// above the current level is dropped. Lines go through SDL's log.

#include <cstdarg>

namespace kiln::native {

int log_level();
void set_log_level(int level);

}  // namespace kiln::native

// printf-style; the format includes the "/ kiln / " prefix.
void kiln_log(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
