/*
 * Builds a platform core whose promises and audio move only when the test steps them, and
 * generates WAV data in memory for it to decode. The rig sets the configuration first, then
 * creates the systems on that core and points the asset root at a temporary folder. Promise state
 * is shared beyond one rig, so it is reset at both ends of the rig's life. Audio playback is
 * followed in real time by polling, while asset loads are advanced by a fixed number of steps.
 */
#pragma once
// A platform core with its io, audio and asset systems but no native loop,
// stepped by the test; and writers of small generated audio files.

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/Dynamic.h"
#include "kiln/Kiln.h"
#include "kiln/assets/Assets.h"
#include "kiln/audio/Audio.h"
#include "kiln/common/Promise.h"
#include "kiln/io/IO.h"
#include "support/Support.h"

namespace audiotest {

using base::Dynamic;

struct Rig {
    kiln::Kiln app;
    // Ends in a slash because the asset system joins root and name without one.
    std::string dir = testsupport::temp_dir() + "/";

    // Pass false when the test needs no audio; then app.audio stays null, and run_until and
    // run_for must not be called.
    explicit Rig(bool with_audio = true, int buffer_length = 176400, int buffer_count = 4) {
        kiln::api::Promises::reset();
        app.config = app.default_config();
        // Set before the systems are constructed, so that the buffer sizes are in place when they
        // start.
        app.config.set("native",
                       Dynamic::map({{"audio_buffer_length", buffer_length}, {"audio_buffer_count", buffer_count}}));
        app.io = std::make_shared<kiln::system::io::IO>(&app);
        if (with_audio) app.audio = std::make_shared<kiln::system::audio::Audio>(&app);
        app.assets = std::make_shared<kiln::system::assets::Assets>(&app);
        app.assets->root = dir;
    }
    ~Rig() {
        // Audio goes first, while the core and its other systems still exist.
        if (app.audio) app.audio->destroy();
        kiln::api::Promises::reset();
    }
    // The systems hold a pointer to this rig's app, so a copy would share systems that refer to
    // the original.
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    void steps(int n = 4) {
        for (int i = 0; i < n; ++i) kiln::api::Promises::step();
    }
    // Audio updates every 5 ms until `done` holds or `seconds` pass.
    bool run_until(const std::function<bool()>& done, double seconds = 5) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            // Updates before asking, so the condition sees fresh state.
            app.audio->update();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Asked once more after the deadline, for a condition that came true during the last
        // sleep, or when no time was given.
        return done();
    }
    void run_for(double seconds) {
        run_until([] { return false; }, seconds);
    }
};

// A RIFF/WAVE file of a sine tone (or of the given data bytes when not empty).
inline std::string wav(double seconds, double freq, int rate = 44100, int channels = 1, int bits = 16,
                       std::string data = {}) {
    // Given data is written as it stands; the duration and pitch are then unused, and rate,
    // channels and bits merely describe it in the header.
    if (data.empty()) {
        const auto frames = static_cast<std::size_t>(seconds * rate);
        for (std::size_t i = 0; i < frames; ++i) {
            const double v = 0.5 * std::sin(2 * M_PI * freq * static_cast<double>(i) / rate);
            // The channels of a frame get the same sample, interleaved.
            for (int c = 0; c < channels; ++c) {
                if (bits == 8) {
                    // Eight-bit WAV samples are unsigned around 128, so the half-amplitude sine
                    // runs from about 64 to 192. Wider samples are signed and stored low byte
                    // first.
                    data.push_back(static_cast<char>(static_cast<std::uint8_t>(128 + std::lround(v * 127))));
                } else {
                    const auto s = static_cast<std::int16_t>(std::lround(v * 32767));
                    data.push_back(static_cast<char>(s & 0xff));
                    data.push_back(static_cast<char>((s >> 8) & 0xff));
                }
            }
        }
    }
    auto u32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                           static_cast<char>((v >> 16) & 0xff), static_cast<char>((v >> 24) & 0xff)};
    };
    auto u16 = [](std::uint16_t v) { return std::string{static_cast<char>(v & 0xff), static_cast<char>(v >> 8)}; };
    // Bytes per frame: two channels of 16 bits make 4.
    const int block = channels * bits / 8;
    // The RIFF size leaves out its own eight bytes: 4 for WAVE, 24 for the format chunk and 8 for
    // the data header make 36, plus the data.
    std::string out = "RIFF" + u32(static_cast<std::uint32_t>(36 + data.size())) + "WAVE";
    // The format chunk has a 16-byte body, and its tag 1 means uncompressed PCM.
    out += "fmt " + u32(16) + u16(1) + u16(static_cast<std::uint16_t>(channels)) +
           u32(static_cast<std::uint32_t>(rate)) + u32(static_cast<std::uint32_t>(rate * block)) +
           u16(static_cast<std::uint16_t>(block)) + u16(static_cast<std::uint16_t>(bits));
    out += "data" + u32(static_cast<std::uint32_t>(data.size())) + data;
    return out;
}

}  // namespace audiotest
