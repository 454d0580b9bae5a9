/*
 * Puts null checks in front of SDL's stream calls, so a bad argument comes back as a failure value
 * (null, 0 or -1) instead of reaching SDL. The opening functions hand out a raw stream that the
 * caller must pass to kiln_rw_close once.
 */
#include "kiln/common/RW.h"

#include <climits>

SDL_RWops* kiln_rw_from_file(const char* path, const char* mode) {
    if (!path || !mode) return nullptr;
    return SDL_RWFromFile(path, mode);
}

SDL_RWops* kiln_rw_from_mem(void* pointer, std::size_t size) {
    // SDL takes an int size; a larger buffer cannot be wrapped whole.
    if (!pointer || size > static_cast<std::size_t>(INT_MAX)) return nullptr;
    return SDL_RWFromMem(pointer, static_cast<int>(size));
}

// A result of 0 can mean a null argument, the end of the stream or a read error.
std::size_t kiln_rw_read(SDL_RWops* stream, void* buffer, std::size_t size, std::size_t count) {
    if (!stream || !buffer) return 0;
    return SDL_RWread(stream, buffer, size, count);
}

std::size_t kiln_rw_write(SDL_RWops* stream, const void* buffer, std::size_t size, std::size_t count) {
    if (!stream || !buffer) return 0;
    return SDL_RWwrite(stream, buffer, size, count);
}

long long kiln_rw_seek(SDL_RWops* stream, long long offset, int whence) {
    if (!stream) return -1;
    return SDL_RWseek(stream, offset, whence);
}

long long kiln_rw_tell(SDL_RWops* stream) { return kiln_rw_seek(stream, 0, RW_SEEK_CUR); }

int kiln_rw_close(SDL_RWops* stream) {
    if (!stream) return -1;
    return SDL_RWclose(stream);
}
