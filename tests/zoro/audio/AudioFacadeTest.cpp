// The engine's audio facade over the platform audio system: each call and its
// arguments as the platform sees them, and a real sound on OpenAL Soft's
// silent output.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Numbers.h"
#include "kiln/AudioRig.h"
#include "kiln/common/buffers/TypedArray.h"
#include "zoro/Audio.h"
#include "zoro/Core.h"
#include "zoro/Game.h"

namespace {

using base::Dynamic;
using kiln::api::Promise;
using kiln::system::audio::SoundHandler;
using kiln::system::audio::SoundPtr;
using Log = std::vector<std::string>;

// Writing "none" for an absent value keeps a plain read apart from a write of 0, which is logged
// as "0".
std::string opt(std::optional<double> v) { return v ? base::format_number(*v) : "none"; }
std::string opt(std::optional<int> v) { return v ? std::to_string(*v) : "none"; }

// A platform audio system that writes each call into a log and answers with
// values of its own.
struct RecordingAudio : kiln::system::audio::Audio {
    Log log;
    SoundPtr sound;
    // Already settled and handed out for every create, so a test can compare pointers to see that
    // the facade passes on the platform's own promise.
    kiln::api::PromisePtr promise = Promise::resolve(Dynamic("made"));
    // The sound is made in the body, once the base part exists, because it takes this system as
    // its owner argument.
    explicit RecordingAudio(kiln::Kiln* app) : kiln::system::audio::Audio(app) {
        sound = std::make_shared<kiln::system::audio::Sound>(this, "rec");
    }
    // The quotes make an empty name visible as '' in the log line.
    kiln::api::PromisePtr create(const std::string& id, std::string name, bool stream) override {
        log.push_back("create " + id + " '" + name + "' " + (stream ? "stream" : "buffered"));
        return promise;
    }
    // A length of -1 marks a null view, which keeps it distinct from an empty one of length 0.
    SoundPtr create_from_bytes(std::string name, const kiln::api::buffers::ArrayBufferViewPtr& bytes,
                               std::optional<int> format) override {
        log.push_back("create_from_bytes '" + name + "' " + std::to_string(bytes ? bytes->length : -1) + " " +
                      opt(format));
        return sound;
    }
    void uncreate(const std::string& name) override { log.push_back("uncreate " + name); }
    void add(const SoundPtr& s) override { log.push_back("add " + (s ? s->name : "null")); }
    // The handler is left out of the line, so the log shows that a registration arrived under the
    // right name and event but not which handler came with it.
    void on(const std::string& name, const std::string& event, const SoundHandler&) override {
        log.push_back("on " + name + " " + event);
    }
    void off(const std::string& name, const std::string& event, const SoundHandler&) override {
        log.push_back("off " + name + " " + event);
    }
    // Being const, this cannot write to the log, so lookups leave no trace there.
    SoundPtr get(const std::string& name) const override { return name == "rec" ? sound : nullptr; }
    // The five readings 0.25, -1, 2, 1.5 and 3.5 all differ, so a facade method wired to the wrong
    // platform call returns a visibly wrong number.
    double volume(const std::string& name, std::optional<double> v) override { return answer("volume", name, v, 0.25); }
    double pan(const std::string& name, std::optional<double> v) override { return answer("pan", name, v, -1); }
    double pitch(const std::string& name, std::optional<double> v) override { return answer("pitch", name, v, 2); }
    double position(const std::string& name, std::optional<double> v) override {
        return answer("position", name, v, 1.5);
    }
    double duration(const std::string& name) override { return answer("duration", name, std::nullopt, 3.5); }
    void play(const std::string& name) override { log.push_back("play " + name); }
    void loop(const std::string& name) override { log.push_back("loop " + name); }
    void pause(const std::string& name) override { log.push_back("pause " + name); }
    void stop(const std::string& name) override { log.push_back("stop " + name); }
    void toggle(const std::string& name) override { log.push_back("toggle " + name); }

    // Tests whether a value is present, not whether it is nonzero: pitch with 0 logs "pitch theme
    // 0" and returns 0, while pitch without a value logs "pitch theme none" and returns 2.
    double answer(const std::string& what, const std::string& name, std::optional<double> v, double result) {
        log.push_back(what + " " + name + " " + opt(v));
        return v ? *v : result;
    }
};

struct FacadeRig {
    // The order of the members matters. The platform is declared first and so outlives the core
    // that points to it, and the facade, built from the core's raw pointer, is destroyed before
    // the core.
    kiln::Kiln app;
    std::shared_ptr<zoro::Core> core = std::make_shared<zoro::Core>(std::make_shared<zoro::Game>(), Dynamic::map());
    zoro::Audio audio{core.get()};
    FacadeRig() { core->app = &app; }
    ~FacadeRig() {
        // The audio system may be absent, as in the last test. Clearing the promises keeps
        // callbacks queued by one test from running in the next.
        if (app.audio) app.audio->destroy();
        core->app = nullptr;
        kiln::api::Promises::reset();
    }
};

TEST(AudioFacade, EveryCallReachesThePlatformWithItsArgumentsAndAnswer) {
    FacadeRig rig;
    // Kept under its concrete type so that the test can read the log, while the app sees it as its
    // ordinary audio system.
    auto platform = std::make_shared<RecordingAudio>(&rig.app);
    rig.app.audio = platform;
    zoro::Audio& a = rig.audio;
    const SoundHandler handler([](const SoundPtr&) {});
    auto bytes = kiln::api::buffers::Uint8Array(6).view();

    // Wrapping each call as a function returning text lets numbers, sounds, promises and calls
    // without a result share one table.
    struct Case {
        std::function<std::string()> call;
        std::string seen;    // the platform's log line
        std::string answer;  // the facade's result, when it has one
    };
    // The lambdas capture by reference, so they must run while the locals above are alive. The
    // first two rows show the defaults of create, an empty name and no streaming; the two rows for
    // "create_from_bytes '' 6 3" show that leaving out the name equals passing an empty one.
    const std::vector<Case> cases = {
        {[&] { return a.create("sfx/a.ogg") == platform->promise ? "its promise" : "?"; },
         "create sfx/a.ogg '' buffered", "its promise"},
        {[&] { return a.create("music/b.ogg", "theme", true) == platform->promise ? "its promise" : "?"; },
         "create music/b.ogg 'theme' stream", "its promise"},
        {[&] { return a.create_from_bytes("", bytes, 3)->name; }, "create_from_bytes '' 6 3", "rec"},
        {[&] { return a.create_from_bytes(bytes, 3)->name; }, "create_from_bytes '' 6 3", "rec"},
        {[&] { return a.create_from_bytes("raw", bytes, std::nullopt)->name; }, "create_from_bytes 'raw' 6 none",
         "rec"},
        {[&] {
             // A call without a result answers with an empty string, so for these rows the log
             // line carries the whole check.
             a.uncreate("theme");
             return "";
         },
         "uncreate theme", ""},
        {[&] {
             a.add(platform->sound);
             return "";
         },
         "add rec", ""},
        {[&] {
             a.on("theme", "end", handler);
             return "";
         },
         "on theme end", ""},
        {[&] {
             a.off("theme", "end", handler);
             return "";
         },
         "off theme end", ""},
        {[&] {
             a.play("theme");
             return "";
         },
         "play theme", ""},
        {[&] {
             a.loop("theme");
             return "";
         },
         "loop theme", ""},
        {[&] {
             a.pause("theme");
             return "";
         },
         "pause theme", ""},
        {[&] {
             a.stop("theme");
             return "";
         },
         "stop theme", ""},
        {[&] {
             a.toggle("theme");
             return "";
         },
         "toggle theme", ""},
        {[&] { return base::format_number(a.volume("theme")); }, "volume theme none", "0.25"},
        {[&] { return base::format_number(a.volume("theme", 0.5)); }, "volume theme 0.5", "0.5"},
        {[&] { return base::format_number(a.pan("theme")); }, "pan theme none", "-1"},
        {[&] { return base::format_number(a.pan("theme", 0.75)); }, "pan theme 0.75", "0.75"},
        {[&] { return base::format_number(a.pitch("theme")); }, "pitch theme none", "2"},
        {[&] { return base::format_number(a.pitch("theme", 0)); }, "pitch theme 0", "0"},
        {[&] { return base::format_number(a.position("theme")); }, "position theme none", "1.5"},
        {[&] { return base::format_number(a.position("theme", 4)); }, "position theme 4", "4"},
        {[&] { return base::format_number(a.duration("theme")); }, "duration theme none", "3.5"},
    };
    for (const Case& c : cases) {
        // Clearing the log first makes the comparison below strict: one call on the facade must
        // produce exactly one platform call, with no extra reads.
        platform->log.clear();
        // The call has to run before the log is compared, since running it is what fills the log.
        EXPECT_EQ(c.call(), c.answer) << c.seen;
        EXPECT_EQ(platform->log, Log{c.seen});
    }

    // Lookups go through the platform's get; the empty hooks reach nothing.
    platform->log.clear();
    EXPECT_EQ(a.get("rec"), platform->sound);
    EXPECT_EQ(a.get("other"), nullptr);
    // Existence follows from get: a sound for "rec" means true, null for "other" means false.
    EXPECT_TRUE(a.exists("rec"));
    EXPECT_FALSE(a.exists("other"));
    a.init();
    a.process();
    a.on_complete(platform->sound, Dynamic());
    a.destroy();
    EXPECT_TRUE(platform->log.empty());
}

TEST(AudioFacade, ASoundCreatedThroughTheFacadeExistsPlaysAndKeepsItsVolume) {
    // Declared first so that the platform outlives the core and the facade, which reach it through
    // plain pointers.
    audiotest::Rig rig;
    auto core = std::make_shared<zoro::Core>(std::make_shared<zoro::Game>(), Dynamic::map());
    core->app = &rig.app;
    zoro::Audio audio(core.get());
    testsupport::write_file(rig.dir + "tone.wav", audiotest::wav(0.2, 440));

    EXPECT_FALSE(audio.exists("tone"));
    auto made = audio.create("tone.wav", "tone");
    EXPECT_FALSE(audio.exists("tone"));  // registered when the promise settles
    // Loading finishes over several steps of the rig. The assertion after it guards the lines that
    // read the promise's result.
    rig.steps(6);
    ASSERT_EQ(made->state, Promise::fulfilled);
    EXPECT_TRUE(audio.exists("tone"));
    // The registered sound and the promise's result must be the same object, not two sounds with
    // equal content.
    EXPECT_EQ(audio.get("tone"), made->result.as<kiln::system::audio::Sound>());
    EXPECT_NEAR(audio.duration("tone"), 0.2, 1e-9);

    EXPECT_EQ(audio.volume("tone"), 1);
    EXPECT_EQ(audio.volume("tone"), 1);  // reading changes nothing
    // The setter answers with the new volume, and the read after it confirms that the value was
    // kept.
    EXPECT_EQ(audio.volume("tone", 0.5), 0.5);
    EXPECT_EQ(audio.volume("tone"), 0.5);
    audio.play("tone");
    EXPECT_TRUE(audio.get("tone")->get_playing());
    audio.stop("tone");
    EXPECT_FALSE(audio.get("tone")->get_playing());

    // Without a name the platform names the sound itself.
    auto unnamed = audio.create("tone.wav");
    rig.steps(6);
    ASSERT_EQ(unnamed->state, Promise::fulfilled);
    // The generated name is known from the sound alone, so it is read there and then used for the
    // lookup.
    const std::string name = unnamed->result.as<kiln::system::audio::Sound>()->name;
    EXPECT_FALSE(name.empty());
    EXPECT_TRUE(audio.exists(name));

    // Unknown names answer 0 and play nothing.
    EXPECT_EQ(audio.volume("missing"), 0);
    EXPECT_EQ(audio.duration("missing"), 0);
    audio.play("missing");
    // This test does not use FacadeRig, whose destructor would do this, so the core's pointer to
    // the platform is cleared by hand.
    core->app = nullptr;
}

TEST(AudioFacade, WithoutAPlatformAudioSystemCallsAnswerNothingAndLoadsFail) {
    FacadeRig rig;  // a platform with no audio system
    zoro::Audio& a = rig.audio;
    a.play("x");
    a.toggle("x");
    a.uncreate("x");
    a.on("x", "end", SoundHandler([](const SoundPtr&) {}));
    // The answer is 0 even though 0.5 was passed in, because no system is there to accept it. The
    // recording platform above returns the value it was given.
    EXPECT_EQ(a.volume("x", 0.5), 0);
    EXPECT_EQ(a.duration("x"), 0);
    EXPECT_FALSE(a.exists("x"));

    std::string why;
    auto p = a.create("a.ogg", "a");
    // The handler is attached before the step that delivers the rejection. It writes to a local of
    // this test, so the step must run before the test returns.
    p->error([&](const Dynamic& e) {
        if (auto v = e.as<kiln::api::ErrorValue>()) why = v->error.what();
    });
    kiln::api::Promises::step();
    EXPECT_EQ(p->state, Promise::rejected);
    EXPECT_EQ(why, "error(Audio:: no platform audio system)");
    // This call returns a sound and not a promise, so it has no rejection to report through and
    // throws instead.
    EXPECT_THROW(a.create_from_bytes("b", kiln::api::buffers::Uint8Array(2).view(), std::nullopt), kiln::types::Error);
}

}  // namespace
