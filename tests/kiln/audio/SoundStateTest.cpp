// Sounds and streams on OpenAL Soft's silent output, driven by stepped audio
// updates: their states, their events and their OpenAL sources.
#include <gtest/gtest.h>

#include "kiln/AudioRig.h"
#include "kiln/audio/openal/AL.h"
#include "kiln/audio/openal/sound/Sound.h"
#include "kiln/common/buffers/TypedArray.h"

namespace {

using audiotest::Rig;
using base::Dynamic;
using kiln::modules::openal::AL;
using kiln::system::audio::SoundHandler;
using kiln::system::audio::SoundPtr;
using OpenALSound = kiln::modules::openal::sound::Sound;
using kiln::modules::openal::sound::ALStream;

// Counts the events of one name.
struct Events {
    int load = 0, end = 0;
    SoundHandler on_load = [this](const SoundPtr&) { ++load; };
    SoundHandler on_end = [this](const SoundPtr&) { ++end; };
    void listen(kiln::system::audio::Audio& audio, const std::string& name) {
        audio.on(name, "load", on_load);
        audio.on(name, "end", on_end);
    }
};

int source_of(const SoundPtr& s) { return static_cast<OpenALSound&>(*s).instance->source; }
int state_of(const SoundPtr& s) { return AL::getSourcei(source_of(s), AL::SOURCE_STATE); }
int queued(const SoundPtr& s) { return AL::getSourcei(source_of(s), AL::BUFFERS_QUEUED); }

// Makes and registers a sound from a generated file; null when the load failed.
SoundPtr make(Rig& rig, const std::string& file, const std::string& wav, const std::string& name, bool stream) {
    testsupport::write_file(rig.dir + file, wav);
    auto p = rig.app.audio->create(file, name, stream);
    rig.steps(6);
    return p->state == kiln::api::Promise::fulfilled ? p->result.as<kiln::system::audio::Sound>() : nullptr;
}

TEST(SoundStates, BufferedSoundPlaysPausesStopsAndEnds) {
    Events ev;  // outlives the rig, whose teardown still ends its sounds
    Rig rig;
    auto& audio = *rig.app.audio;
    ev.listen(audio, "beep");
    SoundPtr s = make(rig, "beep.wav", audiotest::wav(0.15, 440), "beep", false);
    ASSERT_TRUE(s);
    EXPECT_EQ(audio.get("beep"), s);
    EXPECT_EQ(ev.load, 1);
    EXPECT_NEAR(audio.duration("beep"), 0.15, 1e-9);
    EXPECT_EQ(AL::getBufferi(static_cast<OpenALSound&>(*s).instance->buffer, AL::SIZE), 13230);

    audio.play("beep");
    EXPECT_TRUE(s->playing);
    EXPECT_EQ(state_of(s), AL::PLAYING);
    audio.pause("beep");
    EXPECT_TRUE(s->paused);
    EXPECT_FALSE(s->playing);
    EXPECT_EQ(state_of(s), AL::PAUSED);
    rig.run_for(0.25);  // paused: no end
    EXPECT_EQ(ev.end, 0);

    audio.play("beep");
    ASSERT_TRUE(rig.run_until([&] { return ev.end > 0; }));
    rig.run_for(0.05);
    EXPECT_EQ(ev.end, 1);  // once
    EXPECT_FALSE(s->playing);
    EXPECT_FALSE(s->paused);

    audio.stop("beep");  // stop always reports an end
    EXPECT_EQ(ev.end, 2);

    // Looping: never ends by itself.
    audio.loop("beep");
    EXPECT_TRUE(s->looping);
    rig.run_for(0.4);
    EXPECT_EQ(ev.end, 2);
    EXPECT_TRUE(s->playing);
    audio.play("beep");  // play turns looping off again
    EXPECT_FALSE(s->looping);
    ASSERT_TRUE(rig.run_until([&] { return ev.end == 3; }));

    // The "load" handler of a loaded sound runs at once and is not kept.
    int late = 0;
    audio.on("beep", "load", SoundHandler([&](const SoundPtr&) { ++late; }));
    EXPECT_EQ(late, 1);
}

TEST(SoundStates, PropertiesReachTheSource) {
    Rig rig;
    SoundPtr s = make(rig, "p.wav", audiotest::wav(0.5, 440, 44100, 2), "p", false);
    ASSERT_TRUE(s);
    auto& audio = *rig.app.audio;
    EXPECT_DOUBLE_EQ(audio.volume("p", 0), 0);  // a present 0 is a value
    EXPECT_DOUBLE_EQ(AL::getSourcef(source_of(s), AL::GAIN), 0);
    audio.pitch("p", 1.5);
    EXPECT_FLOAT_EQ(static_cast<float>(AL::getSourcef(source_of(s), AL::PITCH)), 1.5f);
    audio.pan("p", -1);
    const auto at = AL::getSource3f(source_of(s), AL::POSITION);
    EXPECT_NEAR(at[0], -1, 1e-4);
    EXPECT_NEAR(at[2], 0, 1e-3);
    audio.play("p");
    audio.pause("p");
    s->set_position_bytes(11025);  // sample frames: 0.25 s
    EXPECT_NEAR(audio.position("p"), 0.25, 1e-3);
    EXPECT_EQ(audio.volume("nobody"), 0);
}

TEST(SoundStates, KillAndRenamingTouchOnlyTheNamedSound) {
    Rig rig;
    auto& audio = *rig.app.audio;
    SoundPtr first = make(rig, "a.wav", audiotest::wav(0.05, 440), "a", false);
    SoundPtr second = make(rig, "b.wav", audiotest::wav(0.05, 660), "a", false);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(audio.get("a"), second);
    first->destroy();  // replaced earlier: the live sound stays registered
    EXPECT_EQ(audio.get("a"), second);
    first->destroy();
    audio.uncreate("a");
    EXPECT_EQ(audio.get("a"), nullptr);
}

TEST(SoundStates, BadFilesRejectTheirPromise) {
    Rig rig;
    std::string bad = audiotest::wav(0.05, 440);
    bad.replace(0, 4, "RIFX");
    testsupport::write_file(rig.dir + "bad.wav", bad);
    testsupport::write_file(rig.dir + "cut.ogg",
                            testsupport::read_file(testsupport::fixture("decoders/stereo.ogg")).substr(0, 100));
    for (const char* file : {"bad.wav", "cut.ogg", "missing.wav"}) {
        auto p = rig.app.audio->create(file, "x", std::string(file) == "cut.ogg");
        rig.steps(6);
        ASSERT_EQ(p->state, kiln::api::Promise::rejected) << file;
        EXPECT_EQ(kiln::api::text_of(p->result), "error(failed to load " + rig.dir + file + " : does the file exist?)");
        EXPECT_EQ(rig.app.audio->get("x"), nullptr);
    }
}

TEST(SoundStates, OddLengthEightBitDataUploadsWhole) {
    Rig rig;
    const std::string w = audiotest::wav(0, 0, 8000, 1, 8, std::string(101, '\x80'));
    auto s = rig.app.audio->create_from_bytes(
        "odd", kiln::api::buffers::Uint8Array::fromBytes(base::Bytes::of_string(w)).view(), 2);
    EXPECT_EQ(AL::getBufferi(static_cast<OpenALSound&>(*s).instance->buffer, AL::SIZE), 101);
    EXPECT_EQ(AL::getBufferi(static_cast<OpenALSound&>(*s).instance->buffer, AL::BITS), 8);
}

// Streams: 0.05 s portions of 16-bit mono, four buffers.
struct StreamRig : Rig {
    StreamRig() : Rig(true, 4410, 4) {}
};

TEST(StreamAudioStates, PlaysToItsEndAndStaysStopped) {
    Events ev;  // outlives the rig, whose teardown still ends its sounds
    StreamRig rig;
    auto& audio = *rig.app.audio;
    ev.listen(audio, "m");
    SoundPtr s = make(rig, "m.wav", audiotest::wav(0.4, 440), "m", true);
    ASSERT_TRUE(s);
    EXPECT_EQ(audio.stream_list.at("m"), s);
    EXPECT_EQ(queued(s), 4);
    EXPECT_EQ(state_of(s), AL::INITIAL);

    audio.play("m");
    ASSERT_TRUE(rig.run_until([&] { return ev.end > 0; }));
    EXPECT_GE(s->get_position(), 0.0);
    EXPECT_FALSE(s->playing);
    rig.run_for(0.3);
    EXPECT_EQ(ev.end, 1);
    EXPECT_EQ(state_of(s), AL::STOPPED);  // no replay of what was queued again
    EXPECT_EQ(queued(s), 4);
    EXPECT_NEAR(s->get_position(), 0, 1e-9);

    // play starts it again from the beginning.
    audio.play("m");
    EXPECT_EQ(state_of(s), AL::PLAYING);
    audio.stop("m");
    EXPECT_EQ(ev.end, 2);
    rig.run_for(0.2);
    EXPECT_EQ(state_of(s), AL::STOPPED);
    EXPECT_EQ(ev.end, 2);
}

TEST(StreamAudioStates, PauseKeepsTheQueueAndResumes) {
    Events ev;  // outlives the rig, whose teardown still ends its sounds
    StreamRig rig;
    auto& audio = *rig.app.audio;
    ev.listen(audio, "m");
    SoundPtr s = make(rig, "m.wav", audiotest::wav(0.4, 440), "m", true);
    ASSERT_TRUE(s);
    audio.play("m");
    rig.run_for(0.1);
    AL::getError();
    audio.pause("m");
    const int before = queued(s);
    EXPECT_EQ(state_of(s), AL::PAUSED);
    EXPECT_EQ(AL::getError(), AL::NO_ERROR);
    rig.run_for(0.1);
    EXPECT_EQ(queued(s), before);
    EXPECT_GT(before, 0);

    // Suspend and resume through the system events.
    audio.play("m");
    audio.on_event(Dynamic::map({{"type", kiln::sysevent::app_willenterbackground}}));
    EXPECT_FALSE(audio.active);
    audio.play("m");  // ignored while suspended
    audio.on_event(Dynamic::map({{"type", kiln::sysevent::app_willenterforeground}}));
    EXPECT_TRUE(audio.active);
    EXPECT_EQ(state_of(s), AL::PLAYING);
    ASSERT_TRUE(rig.run_until([&] { return ev.end == 1; }));
}

TEST(StreamAudioStates, LoopingReportsEachPass) {
    Events ev;  // outlives the rig, whose teardown still ends its sounds
    StreamRig rig;
    auto& audio = *rig.app.audio;
    ev.listen(audio, "m");
    SoundPtr s = make(rig, "m.wav", audiotest::wav(0.2, 440), "m", true);
    ASSERT_TRUE(s);
    audio.loop("m");
    ASSERT_TRUE(rig.run_until([&] { return ev.end >= 2; }, 3));
    EXPECT_TRUE(s->playing);
    EXPECT_EQ(state_of(s), AL::PLAYING);
    EXPECT_LE(s->get_position(), 0.2 + 0.06);
}

TEST(StreamAudioStates, SeekingReprimesTheQueue) {
    Events ev;  // outlives the rig, whose teardown still ends its sounds
    StreamRig rig;
    auto& audio = *rig.app.audio;
    ev.listen(audio, "m");
    SoundPtr s = make(rig, "m.wav", audiotest::wav(0.4, 440), "m", true);
    ASSERT_TRUE(s);
    struct Case {
        double to, expect;
    } cases[] = {{-3, 0}, {0.25, 0.25}, {99, 0.4}};
    for (const Case& c : cases) {
        EXPECT_NEAR(audio.position("m", c.to), c.expect, 1e-9);
        EXPECT_NEAR(s->get_position(), c.expect, 1e-9);
        EXPECT_NE(state_of(s), AL::PLAYING);  // a stopped stream is not started
    }
    // At the end nothing is left to queue: stale buffers are not replayed.
    EXPECT_EQ(queued(s), 0);
    audio.position("m", 0.3);
    EXPECT_EQ(queued(s), 2);  // 0.1 s left: two fresh portions
    audio.play("m");
    ASSERT_TRUE(rig.run_until([&] { return ev.end == 1; }));

    // Seeking while playing keeps playing from the new place.
    audio.play("m");
    s->set_position_bytes(17640);  // 0.2 s of 16-bit mono
    EXPECT_EQ(state_of(s), AL::PLAYING);
    EXPECT_GE(s->get_position(), 0.2);
    EXPECT_EQ(queued(s), 4);
}

TEST(StreamAudioStates, AnUnrelatedOpenALErrorDoesNotEndARefill) {
    Events ev;  // outlives the rig, whose teardown still ends its sounds
    StreamRig rig;
    auto& audio = *rig.app.audio;
    ev.listen(audio, "m");
    SoundPtr s = make(rig, "m.wav", audiotest::wav(0.3, 440), "m", true);
    ASSERT_TRUE(s);
    audio.play("m");
    EXPECT_NO_THROW(rig.run_until([&] {
        AL::sourcePlay(987654);  // leaves INVALID_NAME pending
        return ev.end == 1;
    }));
    EXPECT_EQ(ev.end, 1);
}

}  // namespace
