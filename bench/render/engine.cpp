// The engine's side of the render bench: a scene of sprite (or text) entities
// drawn by the renderer's own pass, the path the game takes. One workload a
// run, chosen on the command line:
//
//   bench_render_engine <workload> <count>
//
// Workloads: sprites4 / sprites32 (moving sprites from one atlas), static
// (unmoving quads), alternate (32 px sprites over two textures), text (a text
// entity whose text changes every frame), startup (one sprite; the bench's
// counter stops the program at its first frame) and build (the time to make
// <count> named sprites into the default scene, as a game builds a screen;
// written to the file named by BENCH_BUILD_OUT, and the program stops at its
// first frame), probe (the heap allocations and bytes of making one sprite,
// averaged over <count>, the options records made beforehand, and the sizes
// of the objects a sprite is made of; written to the file named by
// BENCH_PROBE_OUT, and the program stops at its first frame).
//
// The frame clock and the draw-call counter live in the preloaded counter
// (drawcount.c), the same for all three programs; this program only adds the
// heap allocations per steady frame, counted by replacing operator new, and
// written to the file named by BENCH_ALLOCS_OUT.

#include <execinfo.h>
#include <sys/resource.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/Dynamic.h"
#include "kiln/Entry.h"
#include "kiln/Kiln.h"
#include "kiln/common/buffers/TypedArray.h"
#include "kiln/window/Windowing.h"
#include "prism/Color.h"
#include "prism/Matrix.h"
#include "prism/Quaternion.h"
#include "prism/Rectangle.h"
#include "prism/Renderer.h"
#include "prism/Spatial.h"
#include "prism/Texture.h"
#include "prism/Transform.h"
#include "prism/Vector.h"
#include "prism/geometry/GeometryState.h"
#include "prism/geometry/QuadGeometry.h"
#include "prism/geometry/Vertex.h"
#include "zoro/Core.h"
#include "zoro/Events.h"
#include "zoro/Game.h"
#include "zoro/Sprite.h"
#include "zoro/Text.h"
#include "zoro/Zoro.h"
#include "zoro_support/resource/Resource.h"

namespace {
std::atomic<long> allocations{0};
// The bytes asked for, for the probe.
std::atomic<long> allocated_bytes{0};
// Set for one steady frame when BENCH_TRACE_ALLOCS is set: each allocation
// then prints its call stack to stderr, to find what still allocates.
std::atomic<bool> tracing{false};
// Kept out of line: inlined next to a new-expression, a plain free reads to
// the compiler as a mismatched pair.
__attribute__((noinline)) void release(void* p) noexcept { std::free(p); }
}  // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    allocated_bytes.fetch_add(static_cast<long>(size), std::memory_order_relaxed);
    if (tracing.exchange(false)) {
        void* frames[24];
        const int n = backtrace(frames, 24);
        std::fprintf(stderr, "allocation: %zu bytes\n", size);
        backtrace_symbols_fd(frames, n, 2);
        tracing = true;
    }
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }

namespace {

using base::Dynamic;
using prism::Vector;

constexpr int kWidth = 800;
constexpr int kHeight = 600;

int env_int(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// A small deterministic generator: every program of the bench places its
// sprites from the same sequence.
struct Lcg {
    unsigned state = 12345;
    double next() {
        state = state * 1103515245u + 12345u;
        return static_cast<double>((state >> 8) & 0xFFFF) / 65536.0;
    }
};

std::shared_ptr<prism::Texture> make_texture(const std::string& id, int size, unsigned char r, unsigned char g,
                                             unsigned char b) {
    kiln::api::buffers::Uint8Array pixels(size * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int at = (y * size + x) * 4;
            const bool check = ((x / 4) + (y / 4)) % 2 == 0;
            pixels[at] = check ? r : r / 2;
            pixels[at + 1] = check ? g : g / 2;
            pixels[at + 2] = check ? b : b / 2;
            pixels[at + 3] = 255;
        }
    return zoro::resource::Resource::make<prism::Texture>(
        Dynamic::map({{"id", id}, {"width", size}, {"height", size}, {"pixels", Dynamic(pixels.view())}}));
}

class Bench : public zoro::Game {
public:
    Bench(std::string workload, int count) : workload_(std::move(workload)), count_(count) {}

    Dynamic config(Dynamic config) override {
        config.get("render").set("opengl", Dynamic::map({{"major", 2}, {"minor", 1}, {"profile", 0}}));
        return config;
    }

    void ready() override {
        zoro::Core* core = app;
        // Every pass renders: the bench measures frames, not the frame gate.
        core->render_rate = 1e-9;
        if (core->app && core->app->windowing) core->app->windowing->enable_vsync(false);
        if (const auto& renderer = zoro::Zoro::renderer) {
            renderer->clear_color = std::make_shared<prism::Color>(0, 0, 0, 1);
            // Every frame is drawn, as the anchors draw theirs, also when
            // nothing moved (the static workload).
            renderer->keep_unchanged_frames = false;
        }

        if (workload_ == "text") {
            text_ = zoro::Entity::create<zoro::Text>(Dynamic::map(
                {{"text", text_for(0)}, {"point_size", 16}, {"pos", Dynamic(std::make_shared<Vector>(10, 10))}}));
            return;
        }
        if (workload_ == "build") {
            build_scene();
            return;
        }
        if (workload_ == "probe") {
            probe();
            return;
        }
        const bool small = workload_ == "sprites4";
        const int size = small ? 4 : 32;
        const int n = workload_ == "startup" ? 1 : count_;
        std::shared_ptr<prism::Texture> atlas = make_texture("atlas", 64, 255, 200, 80);
        std::shared_ptr<prism::Texture> second;
        if (workload_ == "alternate") second = make_texture("second", 32, 80, 160, 255);
        sprites_.reserve(static_cast<std::size_t>(n));
        velocity_.reserve(static_cast<std::size_t>(n));
        Lcg rnd;
        for (int i = 0; i < n; ++i) {
            const double x = rnd.next() * (kWidth - size), y = rnd.next() * (kHeight - size);
            const bool other = second && i % 2 == 1;
            Dynamic options = Dynamic::map({{"texture", Dynamic(other ? second : atlas)},
                                            {"size", Dynamic(std::make_shared<Vector>(size, size))},
                                            {"pos", Dynamic(std::make_shared<Vector>(x, y))},
                                            {"centered", false}});
            if (!other) {
                // One cell of the atlas's 2 by 2 grid.
                const int cell = i % 4;
                options.set("uv",
                            Dynamic(std::make_shared<prism::Rectangle>((cell % 2) * 32, (cell / 2) * 32, 32, 32)));
            }
            sprites_.push_back(zoro::Entity::create<zoro::Sprite>(options));
            velocity_.push_back({rnd.next() * 2 - 1, rnd.next() * 2 - 1});
        }
        moving_ = workload_ != "static" && workload_ != "startup";
        size_ = size;
    }

    void update(double) override {
        // The counter ends the program at its frame count: the allocations
        // are counted over steady frames well before that.
        const int warm = env_int("BENCH_WARMUP", 20);
        const int measured = std::min(50, env_int("BENCH_FRAMES", 300) - warm - 5);
        if (frame_ == warm) allocations_at_ = allocations.load();
        if (std::getenv("BENCH_TRACE_ALLOCS")) tracing = frame_ == warm + 1;
        if (measured > 0 && frame_ == warm + measured)
            write_allocations(allocations.load() - allocations_at_, measured);
        ++frame_;
        if (text_) {
            text_->set_text(text_for(frame_));
            return;
        }
        if (!moving_) return;
        for (std::size_t i = 0; i < sprites_.size(); ++i) {
            const auto& pos = sprites_[i]->get_pos();
            double x = pos->x + velocity_[i].dx, y = pos->y + velocity_[i].dy;
            if (x < 0 || x > kWidth - size_) velocity_[i].dx = -velocity_[i].dx;
            if (y < 0 || y > kHeight - size_) velocity_[i].dy = -velocity_[i].dy;
            pos->set_xy(x, y);
        }
    }

private:
    struct Velocity {
        double dx, dy;
    };

    // The sprites a game's screen makes: each its own entity in the default
    // scene, named, from an options record, 32 px from one cell of the atlas.
    // Only the making is timed; the texture exists before.
    void build_scene() {
        std::shared_ptr<prism::Texture> atlas = make_texture("atlas", 64, 255, 200, 80);
        sprites_.reserve(static_cast<std::size_t>(count_));
        Lcg rnd;
        rusage usage_from{};
        getrusage(RUSAGE_THREAD, &usage_from);
        const auto from = std::chrono::steady_clock::now();
        for (int i = 0; i < count_; ++i) {
            const double x = rnd.next() * (kWidth - 32), y = rnd.next() * (kHeight - 32);
            const int cell = i % 4;
            sprites_.push_back(zoro::Entity::create<zoro::Sprite>(Dynamic::map(
                {{"name", "s" + std::to_string(i)},
                 {"texture", Dynamic(atlas)},
                 {"size", Dynamic(std::make_shared<Vector>(32, 32))},
                 {"pos", Dynamic(std::make_shared<Vector>(x, y))},
                 {"uv", Dynamic(std::make_shared<prism::Rectangle>((cell % 2) * 32, (cell / 2) * 32, 32, 32))},
                 {"centered", false}})));
        }
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
        rusage usage_to{};
        getrusage(RUSAGE_THREAD, &usage_to);
        const char* path = std::getenv("BENCH_BUILD_OUT");
        if (!path || !*path) return;
        if (FILE* f = std::fopen(path, "w")) {
            // The kernel's share (handing out and clearing pages) apart from
            // the engine's own, and the page faults that cost it.
            const auto ms_of = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
            std::fprintf(f, "build_ms %.3f\nbuild_user_ms %.3f\nbuild_sys_ms %.3f\nbuild_faults %ld\n", ms,
                         ms_of(usage_to.ru_utime) - ms_of(usage_from.ru_utime),
                         ms_of(usage_to.ru_stime) - ms_of(usage_from.ru_stime),
                         (usage_to.ru_minflt - usage_from.ru_minflt) + (usage_to.ru_majflt - usage_from.ru_majflt));
            std::fclose(f);
        }
    }

    // What making one sprite costs the heap: the records are made first,
    // the sprites then from them, as `build_scene` makes them. With
    // BENCH_TRACE_ALLOCS set, the first sprite's allocations print their
    // call stacks.
    void probe() {
        std::shared_ptr<prism::Texture> atlas = make_texture("atlas", 64, 255, 200, 80);
        std::vector<Dynamic> records;
        records.reserve(static_cast<std::size_t>(count_));
        Lcg rnd;
        for (int i = 0; i < count_; ++i) {
            const double x = rnd.next() * (kWidth - 32), y = rnd.next() * (kHeight - 32);
            const int cell = i % 4;
            records.push_back(Dynamic::map(
                {{"name", "s" + std::to_string(i)},
                 {"texture", Dynamic(atlas)},
                 {"size", Dynamic(std::make_shared<Vector>(32, 32))},
                 {"pos", Dynamic(std::make_shared<Vector>(x, y))},
                 {"uv", Dynamic(std::make_shared<prism::Rectangle>((cell % 2) * 32, (cell / 2) * 32, 32, 32))},
                 {"centered", false}}));
        }
        sprites_.reserve(static_cast<std::size_t>(count_));
        // The first sprite of a scene may grow the scene's own tables.
        sprites_.push_back(zoro::Entity::create<zoro::Sprite>(records[0]));
        const long count_from = allocations.load(), bytes_from = allocated_bytes.load();
        for (int i = 1; i < count_; ++i) {
            if (i == 1 && std::getenv("BENCH_TRACE_ALLOCS")) tracing = true;
            sprites_.push_back(zoro::Entity::create<zoro::Sprite>(records[static_cast<std::size_t>(i)]));
            tracing = false;
        }
        const double made = count_ - 1;
        const double per_allocs = static_cast<double>(allocations.load() - count_from) / made;
        const double per_bytes = static_cast<double>(allocated_bytes.load() - bytes_from) / made;
        const char* path = std::getenv("BENCH_PROBE_OUT");
        if (!path || !*path) return;
        FILE* f = std::fopen(path, "w");
        if (!f) return;
        std::fprintf(f, "sprite_allocs %.1f\nsprite_bytes %.0f\n", per_allocs, per_bytes);
        for (const auto& [name, size] : member_sizes()) std::fprintf(f, "sizeof %s %zu\n", name, size);
        std::fclose(f);
    }

    // The sizes of the objects on a sprite's road (a shared object's block
    // adds its count, 16 bytes, to these).
    static std::vector<std::pair<const char*, std::size_t>> member_sizes() {
        return {
            {"zoro::Sprite", sizeof(zoro::Sprite)},
            {"zoro::Visual", sizeof(zoro::Visual)},
            {"zoro::Entity", sizeof(zoro::Entity)},
            {"zoro::Objects (id, name, emitter)", sizeof(zoro::Objects)},
            {"zoro::Emitter", sizeof(zoro::Emitter)},
            {"zoro::Events", sizeof(zoro::Events)},
            {"zoro::components::Components", sizeof(zoro::components::Components)},
            {"base::Dynamic", sizeof(Dynamic)},
            {"base::Map (a record)", sizeof(base::Map)},
            {"a record's field (its tree node)", sizeof(base::Map::value_type) + 32},
            {"std::string", sizeof(std::string)},
            {"prism::Transform", sizeof(prism::Transform)},
            {"prism::Transform::VectorHandlers", sizeof(prism::Transform::VectorHandlers)},
            {"prism::Spatial", sizeof(prism::Spatial)},
            {"prism::Matrix", sizeof(prism::Matrix)},
            {"prism::Vector", sizeof(prism::Vector)},
            {"prism::Quaternion", sizeof(prism::Quaternion)},
            {"prism::Color", sizeof(prism::Color)},
            {"prism::Rectangle", sizeof(prism::Rectangle)},
            {"prism::Listener", sizeof(prism::Listener)},
            {"prism::geometry::QuadGeometry", sizeof(prism::geometry::QuadGeometry)},
            {"prism::geometry::Geometry", sizeof(prism::geometry::Geometry)},
            {"prism::geometry::GeometryState", sizeof(prism::geometry::GeometryState)},
            {"prism::geometry::GeometryKey", sizeof(prism::geometry::GeometryKey)},
            {"prism::geometry::Vertex", sizeof(prism::geometry::Vertex)},
            {"prism::geometry::TextureCoordSet", sizeof(prism::geometry::TextureCoordSet)},
            {"prism::geometry::TextureCoord", sizeof(prism::geometry::TextureCoord)},
        };
    }

    // The same text the anchors print, built into one buffer that keeps its
    // room: the bench's own text costs no allocation, so what the count shows
    // is the engine's. Count 1: ten lines of changing numbers; a larger
    // count: lines of exactly 100 characters (99 and the line break) up to
    // that many characters, every line's numbers changing every frame.
    const std::string& text_for(int frame) {
        text_buffer_.clear();
        char line[128];
        if (count_ <= 1) {
            for (int i = 0; i < 10; ++i) {
                std::snprintf(line, sizeof line, "Frame %d line %d: the presses turn %d copies\n", frame, i,
                              frame * 7 + i * 13);
                text_buffer_ += line;
            }
            return text_buffer_;
        }
        for (int i = 0; static_cast<int>(text_buffer_.size()) + 100 <= count_; ++i) {
            const int n =
                std::snprintf(line, sizeof line, "Frame %6d line %4d: the presses turn %9d copies of the evening paper",
                              frame, i, frame * 7 + i * 13);
            text_buffer_.append(line, static_cast<std::size_t>(std::min(n, 99)));
            text_buffer_.append(static_cast<std::size_t>(99 - std::min(n, 99)), '.');
            text_buffer_ += '\n';
        }
        return text_buffer_;
    }

    static void write_allocations(long count, int frames) {
        const char* path = std::getenv("BENCH_ALLOCS_OUT");
        if (!path || !*path) return;
        if (FILE* f = std::fopen(path, "w")) {
            std::fprintf(f, "%.1f\n", static_cast<double>(count) / frames);
            std::fclose(f);
        }
    }

    std::string workload_;
    int count_;
    int size_ = 4;
    bool moving_ = false;
    int frame_ = 0;
    long allocations_at_ = 0;
    std::vector<std::shared_ptr<zoro::Sprite>> sprites_;
    std::vector<Velocity> velocity_;
    std::shared_ptr<zoro::Text> text_;
    // Room for the largest text up front (the first frame's text is built
    // before the counting starts either way).
    std::string text_buffer_ = std::string(16384, ' ');
};

}  // namespace

int main(int argc, char** argv) {
    const std::string workload = argc > 1 ? argv[1] : "sprites4";
    const int count = argc > 2 ? std::atoi(argv[2]) : 10000;
    return kiln::run_entry([&] {
        const Dynamic conf = Dynamic::map({{"window", Dynamic::map({{"width", kWidth},
                                                                    {"height", kHeight},
                                                                    {"fullscreen", false},
                                                                    {"resizable", false},
                                                                    {"borderless", false},
                                                                    {"title", "render bench"}})}});
        auto platform = std::make_shared<kiln::Kiln>();
        auto game = std::make_shared<Bench>(workload, count);
        auto core = std::make_shared<zoro::Core>(game, conf);
        platform->init(Dynamic::map({{"has_loop", true},
                                     {"config_custom_assets", true},
                                     {"config_custom_runtime", true},
                                     {"app_package", "org.kestlund.renderbench"}}),
                       core);
        core.reset();
        game.reset();
        platform.reset();
        return 0;
    });
}
