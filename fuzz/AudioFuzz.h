#pragma once
// The audio decoders as the audio system drives them: open the fuzzer's bytes
// as a byte array (decoded whole, as audio from bytes always is), then open
// them again as a source and run a sequence of seeks and portion reads on it.
// The sequence is taken from the input's last bytes (FuzzedDataProvider reads
// numbers from the end), so the seeds are plain audio files.

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "FuzzSupport.h"
#include "base/Numbers.h"
#include "kiln/assets/decoders/Audio.h"

namespace fuzz {

using base::Dynamic;

struct AudioFormat {
    Dynamic (*load)(const Dynamic&, const Dynamic&, const Dynamic&, const Dynamic&, const Dynamic&);
    Dynamic (*read)(const Dynamic&, const Dynamic&, const Dynamic&);
    Dynamic (*seek)(const Dynamic&, const Dynamic&);
};

inline std::int64_t bytes_length(const Dynamic& record) {
    auto b = record.get("bytes").as<base::Bytes>();
    if (!b) std::abort();  // a record always carries its bytes
    return static_cast<std::int64_t>(b->length());
}

// A position or length argument: the interesting places of the data, the
// extremes, and anything at all (also numbers that are no integers).
inline Dynamic pick_number(FuzzedDataProvider& in, std::int64_t length_pcm) {
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    switch (in.ConsumeIntegralInRange(0, 9)) {
        case 0: return std::int64_t{0};
        case 1: return length_pcm / 2;
        case 2: return length_pcm;
        case 3: return length_pcm + in.ConsumeIntegralInRange<std::int64_t>(-8, 8);
        case 4: return std::int64_t{-1};
        case 5: return max;
        case 6: return std::numeric_limits<std::int64_t>::min();
        case 7: return in.ConsumeIntegral<std::int64_t>();
        case 8: return in.PickValueInArray({0.5, 1e19, -1e19, std::nan(""), 4096.0});
        default: return in.ConsumeIntegralInRange<std::int64_t>(0, 1 << 16);
    }
}

inline int fuzz_audio(const AudioFormat& f, const std::uint8_t* data, std::size_t size) {
    quiet_log();
    const Dynamic bytes(bytes_of(data, size));
    const Dynamic length(static_cast<std::int64_t>(size));

    const Dynamic whole = f.load("fuzz", true, bytes, 0, length);
    if (!whole.is_nothing()) {
        const Dynamic info = whole.get("data");
        if (bytes_length(info) > info.get("length_pcm").as_int()) std::abort();
        kiln::native::audio_source_release(whole);
    }

    const Dynamic info = f.load("fuzz", false, bytes, 0, length);
    if (info.is_nothing()) return 0;
    const std::int64_t length_pcm = info.get("data").get("length_pcm").as_int();
    if (length_pcm < 0 || bytes_length(info.get("data")) != 0) std::abort();

    FuzzedDataProvider in(data, size);
    for (int steps = in.ConsumeIntegralInRange(0, 12); steps > 0; --steps) {
        if (in.ConsumeBool()) {
            const Dynamic moved = f.seek(info, pick_number(in, length_pcm));
            if (!moved.is_bool()) std::abort();
            continue;
        }
        const Dynamic start = in.ConsumeBool() ? Dynamic(std::int64_t{-1}) : pick_number(in, length_pcm);
        const Dynamic count = pick_number(in, length_pcm);
        const Dynamic portion = f.read(info, start, count);
        if (portion.is_nothing()) continue;  // arguments refused
        if (!portion.get("complete").is_bool()) std::abort();
        // Never more than asked for, nor more than the source holds.
        const std::int64_t asked = count.is_int() ? count.as_int() : base::to_int64(count.as_float());
        const std::int64_t got = bytes_length(portion);
        if (got > asked || got > length_pcm) std::abort();
    }
    kiln::native::audio_source_release(info);
    return 0;
}

}  // namespace fuzz
