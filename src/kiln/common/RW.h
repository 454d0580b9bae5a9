#pragma once
// Thin functions over SDL's file and memory streams, shared by the file
// streams and the decoders.

#include <SDL.h>

#include <cstddef>

// SDL_RWFromFile; null when the file cannot be opened.
SDL_RWops* kiln_rw_from_file(const char* path, const char* mode);
// SDL_RWFromMem over `size` bytes the caller keeps alive; null on failure.
SDL_RWops* kiln_rw_from_mem(void* pointer, std::size_t size);
// The count of whole items read or written.
std::size_t kiln_rw_read(SDL_RWops* stream, void* buffer, std::size_t size, std::size_t count);
std::size_t kiln_rw_write(SDL_RWops* stream, const void* buffer, std::size_t size, std::size_t count);
// The new position, or -1 on failure.
long long kiln_rw_seek(SDL_RWops* stream, long long offset, int whence);
long long kiln_rw_tell(SDL_RWops* stream);
// The stream's close status (0 on success); the stream is freed either way.
int kiln_rw_close(SDL_RWops* stream);
