#include "kiln/assets/decoders/Image.h"

#include <stb/stb_image.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "base/Bytes.h"
#include "kiln/common/Log.h"
#include "kiln/common/Streams.h"

namespace kiln::native {

namespace {

using decoders::RWPtr;

// The image decoder reads through these three callbacks; the user value is the SDL stream.
int kiln_stbi_read(void* user, char* buffer, int size) {
    auto* rw = static_cast<SDL_RWops*>(user);
    if (size <= 0) return 0;
    const Sint64 before = SDL_RWtell(rw);
    SDL_RWread(rw, buffer, static_cast<size_t>(size), 1);
    const Sint64 after = SDL_RWtell(rw);
    // How far the position moved is the byte count, also for a short item.
    const int got = (before < 0 || after < before) ? 0 : static_cast<int>(after - before);
    kiln_log(5, "/ kiln / stbi read  %d / %d", size, got);
    return got;
}

void kiln_stbi_skip(void* user, int n) {
    kiln_log(5, "/ kiln / stbi skip %d ", n);
    SDL_RWseek(static_cast<SDL_RWops*>(user), n, RW_SEEK_CUR);
}

int kiln_stbi_eof(void* user) {
    auto* rw = static_cast<SDL_RWops*>(user);
    const Sint64 position = SDL_RWtell(rw);
    const Sint64 size = decoders::rw_measure(rw);
    kiln_log(5, "/ kiln / stbi eof? %d / %d / %d", static_cast<int>(position), static_cast<int>(size),
             size < position ? 1 : 0);
    // A stream that cannot say where it is has nothing more to give.
    return (position < 0 || size < 0 || position >= size) ? 1 : 0;
}

const stbi_io_callbacks kiln_stbi_callbacks{kiln_stbi_read, kiln_stbi_skip, kiln_stbi_eof};

// The requested channel count, when it is one the decoder accepts.
std::optional<int> wanted_channels(const Dynamic& bpp) {
    const auto n = decoders::integer_arg(bpp);
    if (!n || *n < 0 || *n > 4) {
        kiln_log(1, "/ kiln / image bpp must be 0 to 4, not %s", bpp.to_string().c_str());
        return std::nullopt;
    }
    return static_cast<int>(*n);
}

std::uint32_t be32(const std::uint8_t* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}

constexpr std::uint8_t png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Whether the stream starts with the PNG signature; the position is left where it was.
// The game ships PNG images only, and the image decoder's readers of its other
// formats are where its faults on corrupt input lie (a 16-bit PNM header once
// made it write past its buffer), so no other format reaches it.
bool starts_as_png(SDL_RWops* rw) {
    const Sint64 start = SDL_RWtell(rw);
    if (start < 0) return false;
    std::uint8_t header[sizeof png_signature];
    const bool png =
        SDL_RWread(rw, header, sizeof header, 1) == 1 && std::memcmp(header, png_signature, sizeof header) == 0;
    SDL_RWseek(rw, start, RW_SEEK_SET);
    return png;
}

// Why the PNG stream cannot hold the image it declares, or null when it may.
// The decoder trusts declared numbers before it finds the data missing: it
// sizes a pixel-data chunk's buffer from the chunk's declared length, so a few
// dozen corrupt bytes could ask for gigabytes. A pixel-data chunk that runs
// past the end, or dimensions no data this short can fill (deflate packs at
// most about a thousand bytes of pixels into one; the bound leaves room to
// spare), fail before decoding.
const char* cannot_hold(SDL_RWops* rw, int bpp) {
    constexpr std::uint64_t max_expansion = 4096;
    const std::int64_t size = decoders::rw_measure(rw);
    const Sint64 start = SDL_RWtell(rw);
    if (size < 0 || start < 0) return nullptr;
    const char* reason = nullptr;
    std::uint8_t header[8];
    std::int64_t at = start + static_cast<std::int64_t>(sizeof png_signature);
    while (SDL_RWseek(rw, at, RW_SEEK_SET) == at && SDL_RWread(rw, header, sizeof header, 1) == 1) {
        const std::uint32_t length = be32(header);
        const std::int64_t body = at + 8;
        // Any chunk, not only pixel data: the decoder's skip of a chunk whose
        // length runs past the end leaves it reading the next header from the
        // middle of other bytes, and a length found there sized a 2 GB buffer.
        if (length > size - body) {
            reason = std::memcmp(header + 4, "IDAT", 4) == 0 ? "a pixel-data chunk runs past the end of the data"
                                                             : "a chunk runs past the end of the data";
            break;
        }
        if (std::memcmp(header + 4, "IEND", 4) == 0) break;
        at = body + static_cast<std::int64_t>(length) + 4;  // and the checksum
    }
    SDL_RWseek(rw, start, RW_SEEK_SET);
    int width = 0, height = 0, channels = 0;
    if (!reason && stbi_info_from_callbacks(&kiln_stbi_callbacks, rw, &width, &height, &channels) && width > 0 &&
        height > 0) {
        const std::uint64_t pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) *
                                     static_cast<std::uint64_t>(std::max(channels, bpp));
        if (pixels > (static_cast<std::uint64_t>(size) + 256) * max_expansion)
            reason = "its data is far too short for its dimensions";
    }
    SDL_RWseek(rw, start, RW_SEEK_SET);
    return reason;
}

// Decodes the stream into an image-info record, or null; `name` is the path
// or id for the record and the log.
Dynamic decode(SDL_RWops* rw, const Dynamic& id, const std::string& name, int bpp) {
    const char* reason = starts_as_png(rw) ? cannot_hold(rw, bpp) : "not a PNG image";
    if (reason) {
        kiln_log(1, "/ kiln / image unable to be loaded by kiln: %s reason: %s", name.c_str(), reason);
        return nullptr;
    }
    int width = 0, height = 0, source = 0;
    stbi_uc* pixels = stbi_load_from_callbacks(&kiln_stbi_callbacks, rw, &width, &height, &source, bpp);
    kiln_log(2, "/ kiln / image / w:%d h:%d source bpp:%d bpp:%d\n", width, height, source, bpp);
    if (!pixels) {
        const char* failure = stbi_failure_reason();
        kiln_log(1, "/ kiln / image unable to be loaded by kiln: %s reason: %s", name.c_str(),
                 failure ? failure : "unknown");
        return nullptr;
    }
    // An image nothing can be drawn from is a failed load, whatever the
    // decoder makes of a header that declares no pixels.
    if (width <= 0 || height <= 0) {
        stbi_image_free(pixels);
        kiln_log(1, "/ kiln / image unable to be loaded by kiln: %s reason: it has no pixels (%d x %d)", name.c_str(),
                 width, height);
        return nullptr;
    }
    const int channels = bpp != 0 ? bpp : source;
    const std::size_t count =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * static_cast<std::size_t>(channels);
    auto data = base::Bytes::of(std::vector<std::uint8_t>(pixels, pixels + count));
    stbi_image_free(pixels);
    return Dynamic::map({{"id", id},
                         {"width", width},
                         {"height", height},
                         {"bpp", channels},
                         {"bpp_source", source},
                         {"data", std::move(data)}});
}

// Decodings started ahead of their requests, each on its own copy of the
// bytes, one after another on one thread of their own. Images are decoded on
// the main thread when asked for, all but those asked for ahead (the default
// font's page while the window is made, the game's atlases while its first
// screen shows): they are decoded meanwhile, so that their decoding does not
// hold up a frame (the request then takes the record decoded ahead, or
// decodes as usual).
struct Ahead {
    std::string id;
    int bpp = 0;
    std::shared_ptr<const base::Bytes> bytes;
    bool started = false;  // the decoding thread has taken it
    bool done = false;
    Dynamic record;
};
using AheadPtr = std::shared_ptr<Ahead>;

// The decodings in the order asked for; one stays until its request takes it.
// The thread starts with the first decoding asked for; left unclaimed, the
// decoding under way is waited for when the platform shuts down, and those
// not begun are dropped.
struct AheadQueue {
    std::mutex lock;
    std::condition_variable changed;
    std::deque<AheadPtr> jobs;
    std::thread worker;
    bool stopping = false;

    // A process that ends without the platform's shutdown (a test program)
    // still lets its thread finish first.
    ~AheadQueue() {
        {
            const std::lock_guard<std::mutex> held(lock);
            stopping = true;
            changed.notify_all();
        }
        if (worker.joinable()) worker.join();
    }
};

AheadQueue& ahead() {
    static AheadQueue queue;
    return queue;
}

void decode_ahead_loop() {
    AheadQueue& q = ahead();
    // Below the main thread: on a machine of two cores the frames come first.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
    std::unique_lock<std::mutex> held(q.lock);
    for (;;) {
        AheadPtr job;
        q.changed.wait(held, [&] {
            if (q.stopping) return true;
            for (const AheadPtr& j : q.jobs)
                if (!j->started) return true;
            return false;
        });
        if (q.stopping) return;
        for (const AheadPtr& j : q.jobs)
            if (!j->started) {
                job = j;
                break;
            }
        job->started = true;
        held.unlock();
        RWPtr rw = decoders::rw_from_shared(job->bytes, 0, job->bytes->length());
        Dynamic record = rw ? decode(rw.get(), Dynamic(job->id), job->id, job->bpp) : Dynamic(nullptr);
        held.lock();
        job->record = std::move(record);
        job->done = true;
        q.changed.notify_all();
    }
}

// The record decoded ahead for this request, if it is the one decoded; a
// decoding not begun yet is taken out of the queue and done here and now.
std::optional<Dynamic> claim_ahead(const Dynamic& id, const std::string& name, const decoders::ByteSlice& slice,
                                   int bpp) {
    AheadQueue& q = ahead();
    std::unique_lock<std::mutex> held(q.lock);
    const auto it = std::find_if(q.jobs.begin(), q.jobs.end(), [&](const AheadPtr& j) { return j->id == name; });
    if (it == q.jobs.end()) return std::nullopt;
    const AheadPtr job = *it;
    if (job->bpp != bpp || job->bytes->length() != slice.length ||
        std::memcmp(job->bytes->data(), slice.bytes->data() + slice.offset, slice.length) != 0)
        return std::nullopt;
    q.jobs.erase(it);
    Dynamic record;
    if (!job->started) {
        held.unlock();
        RWPtr rw = decoders::rw_from_shared(job->bytes, 0, job->bytes->length());
        record = rw ? decode(rw.get(), id, name, bpp) : Dynamic(nullptr);
    } else {
        q.changed.wait(held, [&] { return job->done; });
        record = std::move(job->record);
    }
    // The record names the image as this request does.
    if (record.is_map()) record.set("id", id);
    return record;
}

}  // namespace

Dynamic kiln_assets_image_load_info(const Dynamic& path, const Dynamic& bpp) {
    const std::string name = path.is_string() ? path.as_string() : path.to_string();
    RWPtr rw = path.is_string() ? decoders::rw_from_file(name, "rb") : nullptr;
    if (!rw) {
        kiln_log(1, "/ kiln / cannot open image file from %s", name.c_str());
        return nullptr;
    }
    const auto channels = wanted_channels(bpp);
    if (!channels) return nullptr;
    return decode(rw.get(), path, name, *channels);
}

Dynamic kiln_assets_image_info_from_bytes(const Dynamic& id, const Dynamic& bytes, const Dynamic& offset,
                                          const Dynamic& length, const Dynamic& bpp) {
    const std::string name = id.is_string() ? id.as_string() : id.to_string();
    const auto slice = decoders::byte_slice(bytes, offset, length);
    RWPtr rw = slice ? decoders::rw_from_shared(slice->bytes, slice->offset, slice->length) : nullptr;
    if (!rw) {
        kiln_log(1, "/ kiln / cannot open bytes from %s", name.c_str());
        return nullptr;
    }
    const auto channels = wanted_channels(bpp);
    if (!channels) return nullptr;
    if (std::optional<Dynamic> decoded = claim_ahead(id, name, *slice, *channels)) return *decoded;
    return decode(rw.get(), id, name, *channels);
}

void kiln_assets_image_decode_ahead(const Dynamic& id, const Dynamic& bytes, const Dynamic& offset,
                                    const Dynamic& length, const Dynamic& bpp) {
    const std::string name = id.is_string() ? id.as_string() : id.to_string();
    const auto slice = decoders::byte_slice(bytes, offset, length);
    const auto channels = wanted_channels(bpp);
    if (!slice || !channels) return;
    const std::uint8_t* from = slice->bytes->data() + slice->offset;
    auto job = std::make_shared<Ahead>();
    job->id = name;
    job->bpp = *channels;
    job->bytes = std::make_shared<const base::Bytes>(std::vector<std::uint8_t>(from, from + slice->length));
    AheadQueue& q = ahead();
    const std::lock_guard<std::mutex> held(q.lock);
    // A second decoding of one id replaces the first, whose record is dropped.
    std::erase_if(q.jobs, [&](const AheadPtr& j) { return j->id == name; });
    q.jobs.push_back(std::move(job));
    if (!q.worker.joinable()) q.worker = std::thread(decode_ahead_loop);
    q.changed.notify_all();
}

bool kiln_assets_image_decode_ahead_done(const std::string& id) {
    AheadQueue& q = ahead();
    const std::lock_guard<std::mutex> held(q.lock);
    for (const AheadPtr& j : q.jobs)
        if (j->id == id) return j->done;
    return true;
}

void kiln_assets_image_decode_ahead_drop() {
    AheadQueue& q = ahead();
    {
        const std::lock_guard<std::mutex> held(q.lock);
        q.stopping = true;
        q.changed.notify_all();
    }
    if (q.worker.joinable()) q.worker.join();
    const std::lock_guard<std::mutex> held(q.lock);
    q.jobs.clear();
    q.stopping = false;
}

Dynamic kiln_assets_image_header_from_bytes(const Dynamic& bytes, const Dynamic& offset, const Dynamic& length) {
    const auto slice = decoders::byte_slice(bytes, offset, length);
    RWPtr rw = slice ? decoders::rw_from_shared(slice->bytes, slice->offset, slice->length) : nullptr;
    if (!rw) return Dynamic::map({{"reason", "no bytes"}});
    const char* reason = starts_as_png(rw.get()) ? cannot_hold(rw.get(), 4) : "not a PNG image";
    if (reason) return Dynamic::map({{"reason", reason}});
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_callbacks(&kiln_stbi_callbacks, rw.get(), &width, &height, &channels)) {
        const char* failure = stbi_failure_reason();
        return Dynamic::map({{"reason", failure ? failure : "its header does not read"}});
    }
    if (width <= 0 || height <= 0) return Dynamic::map({{"reason", "it has no pixels"}});
    return Dynamic::map({{"width", width}, {"height", height}});
}

}  // namespace kiln::native
