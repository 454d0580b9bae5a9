// A generated tone played through a buffered sound and through a stream, into
// OpenAL Soft's wave writer: the written file must hold the tone at its own
// length and pitch. Each playback runs in a child process of this program, as
// the output driver is chosen once per process.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "kiln/AudioRig.h"

namespace {

constexpr double tone_seconds = 0.6;
constexpr double tone_hz = 440;

TEST(StreamAudioWaveChild, Play) {
    const char* mode = std::getenv("KESTLUND_WAVE_MODE");
    if (!mode) GTEST_SKIP() << "runs as the child of StreamAudioWave";
    const bool stream = std::string(mode) == "stream";
    int ends = 0;                       // outlives the rig, whose teardown still ends its sounds
    audiotest::Rig rig(true, 8820, 4);  // 0.1 s portions
    testsupport::write_file(rig.dir + "tone.wav", audiotest::wav(tone_seconds, tone_hz));
    auto p = rig.app.audio->create("tone.wav", "tone", stream);
    rig.steps(6);
    ASSERT_EQ(p->state, kiln::api::Promise::fulfilled);
    rig.app.audio->on("tone", "end", kiln::system::audio::SoundHandler([&](const auto&) { ++ends; }));
    rig.app.audio->play("tone");
    ASSERT_TRUE(rig.run_until([&] { return ends > 0; }, 5));
    rig.run_for(0.2);  // some silence after, then the device closes the file
}

struct Measured {
    double seconds = 0;  // from the first to the last loud sample
    double hz = 0;       // rising zero crossings per second inside that span
};

// Reads a 16-bit stereo wave file and measures its first channel.
Measured measure(const std::string& bytes) {
    Measured m;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        std::uint32_t size = 0;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        if (bytes.compare(at, 4, "data") == 0) {
            const std::size_t n = std::min<std::size_t>(size, bytes.size() - at - 8) / 4;
            std::vector<int> s(n);
            for (std::size_t i = 0; i < n; ++i) {
                std::int16_t v = 0;
                std::memcpy(&v, bytes.data() + at + 8 + i * 4, 2);
                s[i] = v;
            }
            std::size_t first = n, last = 0;
            for (std::size_t i = 0; i < n; ++i)
                if (std::abs(s[i]) > 1000) {
                    if (first == n) first = i;
                    last = i;
                }
            if (first >= last) return m;
            int rising = 0;
            for (std::size_t i = first + 1; i <= last; ++i) rising += s[i - 1] < 0 && s[i] >= 0;
            m.seconds = static_cast<double>(last - first) / 44100;
            m.hz = rising / m.seconds;
            return m;
        }
        at += 8 + size + (size & 1);
    }
    return m;
}

TEST(StreamAudioWave, ToneComesOutAtItsLengthAndPitch) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    for (const char* mode : {"sound", "stream"}) {
        const std::string dir = testsupport::temp_dir();
        const std::string out = dir + "/out.wav";
        testsupport::write_file(dir + "/alsoft.conf",
                                "[general]\ndrivers = wave\nfrequency = 44100\n"
                                "channels = stereo\nsample-type = int16\n"
                                "[wave]\nfile = " +
                                    out + "\n");
        const auto result = testsupport::run_process(
            {self, "--gtest_filter=StreamAudioWaveChild.Play"}, dir,
            {{"ALSOFT_DRIVERS", "wave"}, {"ALSOFT_CONF", dir + "/alsoft.conf"}, {"KESTLUND_WAVE_MODE", mode}}, 60);
        ASSERT_EQ(result.status, 0) << mode << "\n" << result.out << result.err;
        const Measured m = measure(testsupport::read_file(out));
        EXPECT_NEAR(m.seconds, tone_seconds, 0.01) << mode;
        EXPECT_NEAR(m.hz, tone_hz, 5) << mode;
    }
}

}  // namespace
