/* The render bench's counter, preloaded (LD_PRELOAD) into each of its three
 * programs so that all of them are measured the same way: it counts the
 * glDraw* calls between buffer swaps and times the frames from swap to swap.
 *
 * Programs reach GL through the linker, through glXGetProcAddress(ARB) or, as
 * SDL does, through dlsym on a handle of libGL of their own; all three paths
 * are served here, handing out counting wrappers for the draw calls and the
 * swap.
 *
 * Environment:
 *   BENCH_OUT      file the results are written to (key value lines)
 *   BENCH_FRAMES   drawn frames after which the results are written and the
 *                  process ends (_exit, 0); 1 measures the start-up
 *   BENCH_WARMUP   first drawn frames left out of the medians (default 20)
 *   BENCH_T0_NS    CLOCK_REALTIME in ns just before the program was started;
 *                  gives the time to the first drawn frame
 *   BENCH_CPU_OUT  file that gets one line per swap: CLOCK_MONOTONIC in ns
 *                  and the swapping thread's CPU milliseconds since the end
 *                  of the previous swap (the frame's update and render
 *                  without the swap)
 *   BENCH_NONFLAT  1: frames count from the first swap whose picture is not
 *                  one flat colour (the back buffer is read before each swap
 *                  until one is found), not from the first with a draw call:
 *                  a first screen may draw a flat cover before its picture
 *
 * Frames count from the first swap that follows a draw call: a program may
 * swap empty frames while it loads (the engine does until its game is ready),
 * and those are neither its start-up's end nor steady frames.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

typedef unsigned int GLenum;
typedef int GLint;
typedef int GLsizei;
typedef unsigned int GLuint;
typedef void (*fn_ptr)(void);

#define MAX_FRAMES 100000

static long frame_draws[MAX_FRAMES];
static double frame_ms[MAX_FRAMES];
static int frames;
static long draws;
static double last_swap_ns;
static int done;

static double now_ns(clockid_t clock) {
    struct timespec ts;
    clock_gettime(clock, &ts);
    return (double)ts.tv_sec * 1e9 + (double)ts.tv_nsec;
}

static int env_int(const char* name, int fallback) {
    const char* v = getenv(name);
    return v && *v ? atoi(v) : fallback;
}

static int compare_double(const void* a, const void* b) {
    const double x = *(const double*)a, y = *(const double*)b;
    return x < y ? -1 : x > y;
}

static double median(double* values, int n) {
    if (n <= 0) return 0;
    qsort(values, (size_t)n, sizeof *values, compare_double);
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

static void write_results(double first_frame_ms) {
    const char* path = getenv("BENCH_OUT");
    FILE* f = path && *path ? fopen(path, "w") : NULL;
    if (!f) return;
    const int warm = env_int("BENCH_WARMUP", 20);
    /* Frame i's time runs from swap i-1 to swap i: frame 0 has none. */
    const int from = warm < 1 ? 1 : warm;
    static double ms[MAX_FRAMES], dc[MAX_FRAMES];
    int n = 0;
    for (int i = from; i < frames; ++i, ++n) {
        ms[n] = frame_ms[i];
        dc[n] = (double)frame_draws[i];
    }
    fprintf(f, "frames %d\n", frames);
    fprintf(f, "first_frame_ms %.3f\n", first_frame_ms);
    if (n > 0) {
        fprintf(f, "frame_ms %.4f\n", median(ms, n));
        fprintf(f, "draws %.1f\n", median(dc, n));
    } else {
        fprintf(f, "draws %ld\n", frame_draws[0]);
    }
    fclose(f);
}

static double first_frame_ms;

static int nonflat_seen;

static void on_swap(void) {
    if (done) return;
    if (frames == 0 && (env_int("BENCH_NONFLAT", 0) ? !nonflat_seen : draws == 0)) return;
    const double t = now_ns(CLOCK_MONOTONIC);
    if (frames == 0) {
        const char* t0 = getenv("BENCH_T0_NS");
        first_frame_ms = t0 && *t0 ? (now_ns(CLOCK_REALTIME) - strtod(t0, NULL)) / 1e6 : 0;
    }
    if (frames < MAX_FRAMES) {
        frame_draws[frames] = draws;
        frame_ms[frames] = frames == 0 ? 0 : (t - last_swap_ns) / 1e6;
        ++frames;
    }
    draws = 0;
    last_swap_ns = t;
    if (frames >= env_int("BENCH_FRAMES", 300)) {
        done = 1;
        write_results(first_frame_ms);
        _exit(0);
    }
}

/* ---- the real functions ---- */

static void* (*real_dlsym)(void*, const char*);

static void* next_symbol(const char* name) {
    if (!real_dlsym) {
        real_dlsym = (void* (*)(void*, const char*))dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.34");
        if (!real_dlsym) real_dlsym = (void* (*)(void*, const char*))dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.2.5");
    }
    return real_dlsym ? real_dlsym(RTLD_NEXT, name) : NULL;
}

static fn_ptr (*real_get_proc)(const unsigned char*);

static fn_ptr lookup_gl(const char* name) {
    if (!real_get_proc) real_get_proc = (fn_ptr(*)(const unsigned char*))next_symbol("glXGetProcAddressARB");
    fn_ptr f = real_get_proc ? real_get_proc((const unsigned char*)name) : NULL;
    if (!f) f = (fn_ptr)next_symbol(name);
    return f;
}

#define REAL(type, name) \
    static __typeof__(type) real_##name; \
    if (!real_##name) real_##name = (type)lookup_gl(#name)

/* ---- the wrappers ---- */

void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    REAL(void (*)(GLenum, GLint, GLsizei), glDrawArrays);
    ++draws;
    real_glDrawArrays(mode, first, count);
}

void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    REAL(void (*)(GLenum, GLsizei, GLenum, const void*), glDrawElements);
    ++draws;
    real_glDrawElements(mode, count, type, indices);
}

void glDrawRangeElements(GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type, const void* indices) {
    REAL(void (*)(GLenum, GLuint, GLuint, GLsizei, GLenum, const void*), glDrawRangeElements);
    ++draws;
    real_glDrawRangeElements(mode, start, end, count, type, indices);
}

void glDrawArraysInstanced(GLenum mode, GLint first, GLsizei count, GLsizei instances) {
    REAL(void (*)(GLenum, GLint, GLsizei, GLsizei), glDrawArraysInstanced);
    ++draws;
    real_glDrawArraysInstanced(mode, first, count, instances);
}

void glDrawElementsInstanced(GLenum mode, GLsizei count, GLenum type, const void* indices, GLsizei instances) {
    REAL(void (*)(GLenum, GLsizei, GLenum, const void*, GLsizei), glDrawElementsInstanced);
    ++draws;
    real_glDrawElementsInstanced(mode, count, type, indices, instances);
}

void glDrawElementsBaseVertex(GLenum mode, GLsizei count, GLenum type, const void* indices, GLint base) {
    REAL(void (*)(GLenum, GLsizei, GLenum, const void*, GLint), glDrawElementsBaseVertex);
    ++draws;
    real_glDrawElementsBaseVertex(mode, count, type, indices, base);
}

static FILE* cpu_out;
static double cpu_after_swap_ns = -1;

/* Whether the back buffer holds more than one colour. */
static int back_buffer_is_flat(void) {
    REAL(void (*)(GLenum, GLint*), glGetIntegerv);
    REAL(void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*), glReadPixels);
    GLint view[4] = {0, 0, 0, 0};
    real_glGetIntegerv(0x0BA2 /* GL_VIEWPORT */, view);
    if (view[2] <= 0 || view[3] <= 0) return 1;
    const size_t count = (size_t)view[2] * (size_t)view[3];
    unsigned int* pixels = malloc(count * sizeof *pixels);
    if (!pixels) return 1;
    real_glReadPixels(view[0], view[1], view[2], view[3], 0x1908 /* GL_RGBA */, 0x1401 /* GL_UNSIGNED_BYTE */, pixels);
    int flat = 1;
    for (size_t i = 1; i < count && flat; ++i) flat = pixels[i] == pixels[0];
    free(pixels);
    return flat;
}

void glXSwapBuffers(void* display, unsigned long drawable) {
    REAL(void (*)(void*, unsigned long), glXSwapBuffers);
    if (!nonflat_seen && env_int("BENCH_NONFLAT", 0)) nonflat_seen = !back_buffer_is_flat();
    const char* cpu_path = getenv("BENCH_CPU_OUT");
    const double cpu_before = cpu_path && *cpu_path ? now_ns(CLOCK_THREAD_CPUTIME_ID) : 0;
    real_glXSwapBuffers(display, drawable);
    if (cpu_path && *cpu_path) {
        if (!cpu_out) cpu_out = fopen(cpu_path, "w");
        if (cpu_out && cpu_after_swap_ns >= 0) {
            fprintf(cpu_out, "%.0f %.4f\n", now_ns(CLOCK_MONOTONIC), (cpu_before - cpu_after_swap_ns) / 1e6);
            fflush(cpu_out);
        }
        cpu_after_swap_ns = now_ns(CLOCK_THREAD_CPUTIME_ID);
    }
    on_swap();
}

static fn_ptr wrapper_for(const char* name) {
    static const struct {
        const char* name;
        fn_ptr f;
    } wrappers[] = {
        {"glDrawArrays", (fn_ptr)glDrawArrays},
        {"glDrawArraysEXT", (fn_ptr)glDrawArrays},
        {"glDrawElements", (fn_ptr)glDrawElements},
        {"glDrawRangeElements", (fn_ptr)glDrawRangeElements},
        {"glDrawRangeElementsEXT", (fn_ptr)glDrawRangeElements},
        {"glDrawArraysInstanced", (fn_ptr)glDrawArraysInstanced},
        {"glDrawArraysInstancedARB", (fn_ptr)glDrawArraysInstanced},
        {"glDrawElementsInstanced", (fn_ptr)glDrawElementsInstanced},
        {"glDrawElementsInstancedARB", (fn_ptr)glDrawElementsInstanced},
        {"glDrawElementsBaseVertex", (fn_ptr)glDrawElementsBaseVertex},
        {"glXSwapBuffers", (fn_ptr)glXSwapBuffers},
    };
    if (!name) return NULL;
    for (size_t i = 0; i < sizeof wrappers / sizeof *wrappers; ++i)
        if (strcmp(wrappers[i].name, name) == 0) return wrappers[i].f;
    return NULL;
}

fn_ptr glXGetProcAddressARB(const unsigned char* name) {
    fn_ptr w = wrapper_for((const char*)name);
    return w ? w : lookup_gl((const char*)name);
}

fn_ptr glXGetProcAddress(const unsigned char* name) { return glXGetProcAddressARB(name); }

void* dlsym(void* handle, const char* name) {
    if (strcmp(name, "glXGetProcAddressARB") == 0) return (void*)glXGetProcAddressARB;
    if (strcmp(name, "glXGetProcAddress") == 0) return (void*)glXGetProcAddress;
    fn_ptr w = wrapper_for(name);
    if (w) return (void*)w;
    if (!real_dlsym) next_symbol("dlsym");
    return real_dlsym ? real_dlsym(handle, name) : NULL;
}
