// The audio system's handlers per sound name and event, its generated names
// and its byte and second conversions.
#include <gtest/gtest.h>

#include <cmath>

#include "kiln/AudioRig.h"

namespace {

using audiotest::Rig;
using kiln::core::native::assets::AudioInfo;
using kiln::system::audio::SoundHandler;
using kiln::system::audio::SoundPtr;

TEST(SoundEvents, HandlersAreKeptPerNameAndEvent) {
    Rig rig;
    auto& audio = *rig.app.audio;
    std::vector<std::string> calls;
    SoundHandler a([&](const SoundPtr&) { calls.push_back("a"); });
    SoundHandler c([&](const SoundPtr&) { calls.push_back("c"); });
    SoundHandler b;
    b = SoundHandler([&](const SoundPtr& s) {
        calls.push_back("b");
        audio.off(s->name, "ping", b);  // removing itself skips the next one, this time only
    });
    audio.on("x", "ping", a);
    audio.on("x", "ping", b);
    audio.on("x", "ping", c);
    audio.on("y", "ping", a);  // another name: accepted
    audio.on("x", "pong", a);  // another event: accepted
    EXPECT_THROW(
        try { audio.on("x", "ping", a); } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Audio on event adding the same handler twice");
            throw;
        },
        std::runtime_error);
    audio.off("x", "never", a);  // nothing to remove: no error

    testsupport::write_file(rig.dir + "t.wav", audiotest::wav(0.01, 440));
    auto p = audio.create("t.wav", "x");
    rig.steps(6);
    SoundPtr s = audio.get("x");
    ASSERT_TRUE(s);
    s->emit("ping");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    calls.clear();
    s->emit("ping");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
}

TEST(SoundEvents, LoadWaitsForTheSoundOfItsName) {
    Rig rig;
    auto& audio = *rig.app.audio;
    testsupport::write_file(rig.dir + "t.wav", audiotest::wav(0.01, 440));
    int loads = 0;
    audio.on("later", "load", SoundHandler([&](const SoundPtr&) { ++loads; }));
    auto p = audio.create("t.wav", "later");
    EXPECT_EQ(audio.get("later"), nullptr);  // nothing before the promise runs
    rig.steps(6);
    EXPECT_EQ(loads, 1);

    // An empty name becomes a generated base-62 one.
    auto q = audio.create("t.wav");
    rig.steps(6);
    SoundPtr s = q->result.as<kiln::system::audio::Sound>();
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->name.empty());
    EXPECT_EQ(audio.get(s->name), s);
    EXPECT_EQ(s->stream_buffer_length, 176400);
    EXPECT_EQ(s->stream_buffer_count, 4);
}

TEST(SoundEvents, BytesAndSeconds) {
    Rig rig;
    auto& audio = *rig.app.audio;
    struct Case {
        int rate, channels, bits;
        std::int64_t bytes;
        double seconds;
    } cases[] = {
        {44100, 2, 16, 88200, 0.5},
        {44100, 1, 16, 8820, 0.1},
        {8000, 1, 8, 4000, 0.5},
        {8000, 1, 24, 4000, 0.5},  // anything but 16 bits counts one byte a sample
    };
    for (const Case& c : cases) {
        AudioInfo info;
        info.data.rate = c.rate;
        info.data.channels = c.channels;
        info.data.bits_per_sample = c.bits;
        EXPECT_DOUBLE_EQ(audio.bytes_to_seconds(&info, c.bytes), c.seconds);
        EXPECT_EQ(audio.seconds_to_bytes(&info, c.seconds), c.bytes);
    }
    AudioInfo none;
    EXPECT_TRUE(std::isinf(audio.bytes_to_seconds(&none, 10)));
}

}  // namespace
