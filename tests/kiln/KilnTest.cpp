/*
 * Runs the whole platform, from start-up to the shutdown record, on a scripted loop with a clock
 * set by the test. A test changes the start record, the loop's passes or the host's callbacks
 * after SetUp, calls run(), and then reads the host's trace, the exit status and the captured
 * output. The order of entries in the trace is the main evidence for when hooks, deferred calls,
 * timers and frames happen. The deferred-call queue, the timers and the promises are class-level
 * state, so they are reset around a run.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "KilnHarness.h"
#include "kiln/Entry.h"
#include "kiln/assets/Assets.h"
#include "kiln/audio/Audio.h"
#include "kiln/input/native/InputRecord.h"
#include "support/Support.h"

using kilntest::Dynamic;
using kilntest::record;
using kilntest::RecordingHost;
using kilntest::ScriptedLoop;

namespace {

std::string fixture(const std::string& name) { return testsupport::fixture("kiln/" + name); }

// The members are public because the arrange functions of the failure cases change them through a
// Platform reference.
class Platform : public testing::Test {
public:
    static void SetUpTestSuite() {
        // The preference directory is made on every start; keep it out of the home folder.
        setenv("XDG_DATA_HOME", testsupport::temp_dir().c_str(), 1);
    }
    void SetUp() override {
        kilntest::reset_platform_state();
        platform = std::make_shared<kiln::Kiln>();
        host = std::make_shared<RecordingHost>();
        loop = ScriptedLoop{};
        // install() puts hooks that hold the address of loop into the core, so the script is reset
        // by assignment and stays in the same place.
        loop.install();
        start = kilntest::start_record(fixture("config.json"), fixture("manifest"));
    }
    void TearDown() override { kilntest::reset_platform_state(); }

    // Runs the platform to its end; returns the entry's status and keeps its output.
    int run() {
        // init does not return until the scripted passes are over, so trace, status and output are
        // complete afterwards. A failed start comes back as -1 with its text on standard output.
        testing::internal::CaptureStdout();
        const int status = kiln::run_entry([this] {
            platform->init(start, host);
            return 0;
        });
        output = testing::internal::GetCapturedStdout();
        return status;
    }

    std::shared_ptr<kiln::Kiln> platform;
    std::shared_ptr<RecordingHost> host;
    ScriptedLoop loop;
    Dynamic start;
    std::string output;
};

// Takes the message from the parser itself, so the expected error texts need not repeat its
// wording. A file that parses gives an empty text.
std::string parse_error_of(const std::string& path) {
    try {
        base::json::parse(testsupport::read_file(path));
    } catch (const base::JsonError& e) {
        return e.what();
    }
    return "";
}

struct TraceCase {
    const char* name;
    std::string config_path;  // fixture name, or "" for a file that is not there
    bool has_loop;
    std::string expected_trace;
    bool fails;
};

// Shared by the cases that reach the loop. Record 3 is the update and 7 the quit: the host hears
// the quit, is destroyed, and still hears that pass's update record and the shutdown record, 4,
// but gets no further update or render.
const char* const normal_ending =
    "ready\n"
    "onevent 0\n"
    "onevent 3\n"
    "update 0.03125\n"
    "render\n"
    "onevent 7\n"
    "ondestroy\n"
    "onevent 3\n"
    "onevent 4\n";

class StartUpTrace : public Platform, public testing::WithParamInterface<TraceCase> {};

TEST_P(StartUpTrace, HooksAndRecordsInOrder) {
    const TraceCase& c = GetParam();
    const std::string config_path =
        c.config_path.empty() ? testsupport::temp_dir() + "/config.json" : fixture(c.config_path);
    start.set("config_runtime_path", config_path);
    start.set("has_loop", c.has_loop);
    // Pass 1 brings an unconverted SDL event, pass 2 the quit request; pass 3 must not come.
    loop.pass_times = {0.03125, 0.0625, 0.09375};
    // Passes count from 1 in the script. The pass times are binary fractions, so the step of 1/32
    // prints exactly as 0.03125.
    loop.extra[1] = {record(kiln::sysevent::unknown)};
    loop.extra[2] = {record(kiln::sysevent::quit)};

    const int status = run();
    EXPECT_EQ(kilntest::joined(host->trace), c.expected_trace);
    if (c.fails) {
        EXPECT_EQ(status, -1);
        EXPECT_EQ(output,
                  "Error : init(config / failed / default runtime config failed to parse as JSON. cannot "
                  "recover. parse(" +
                      parse_error_of(config_path) + "))\n");
    } else {
        EXPECT_EQ(status, 0);
        EXPECT_EQ(output, "");
        EXPECT_TRUE(platform->is_ready);
    }
}

// A missing config file is accepted and the host is handed null, while a file that does not parse
// stops start-up before the config hook. Without a loop there are no passes and no quit, so the
// trace goes from ready to the shutdown record with no ondestroy.
const TraceCase trace_cases[] = {
    {"NormalStartWithAConfigFile", "config.json", true,
     std::string("internal_init\n"
                 "config runtime={\"opengl\":{\"major\":2,\"minor\":1,\"profile\":\"compatibility\"},"
                 "\"window\":{\"height\":600,\"width\":800}}\n") +
         normal_ending,
     false},
    {"NoConfigFile", "", true, std::string("internal_init\nconfig runtime=null\n") + normal_ending, false},
    {"InvalidConfigFile", "config_invalid.json", true, "internal_init\n", true},
    {"NoLoop", "config.json", false,
     "internal_init\n"
     "config runtime={\"opengl\":{\"major\":2,\"minor\":1,\"profile\":\"compatibility\"},"
     "\"window\":{\"height\":600,\"width\":800}}\n"
     "ready\n"
     "onevent 4\n",
     false},
};

INSTANTIATE_TEST_SUITE_P(Platform, StartUpTrace, testing::ValuesIn(trace_cases),
                         [](const testing::TestParamInfo<TraceCase>& info) { return info.param.name; });

TEST_F(Platform, TheAssetListIsReadIntoTheAssetsSystem) {
    loop.pass_times = {0.1};
    ASSERT_EQ(run(), 0) << output;
    EXPECT_EQ(platform->assets->manifest_path, fixture("manifest"));
    EXPECT_EQ(platform->assets->list,
              (std::vector<std::string>{"assets/data.parcel", "assets/documents/variables.json"}));
    ASSERT_NE(platform->window, nullptr);
    // The fixture's runtime config gives the window a width and a height but no title, so this one
    // is a default.
    EXPECT_EQ(platform->window->asked_config.get_string("title", ""), "kiln app");
}

TEST_F(Platform, StartUpFailuresAreClearErrors) {
    struct Case {
        const char* name;
        std::function<void(Platform&)> arrange;
        std::string expected;
    };
    const std::string missing = testsupport::temp_dir() + "/manifest";
    const std::vector<Case> cases = {
        {"missing asset list", [missing](Platform& t) { t.start.set("config_assets_path", missing); },
         "Error : init(kiln / cannot recover from error: error(data_load file cannot be opened " + missing + "))\n"},
        {"asset list that is not JSON",
         [](Platform& t) { t.start.set("config_assets_path", fixture("config_invalid.json")); },
         "Error : init(kiln / cannot recover from error: error(asset list " + fixture("config_invalid.json") +
             " does not read as JSON: parse(" + parse_error_of(fixture("config_invalid.json")) + ")))\n"},
        {"default window that cannot be made",
         [](Platform& t) {
             // A width of zero makes the window fail. The change reaches the platform because get
             // returns a map that shares its contents with c.
             t.host->on_config = [](Dynamic c) {
                 c.get("window").set("width", 0);
                 return c;
             };
         },
         "Error : windowing(requested default window cannot be created. cannot continue)\n"},
        {"second ready record",
         [](Platform& t) {
             t.loop.pass_times = {0.1};
             t.loop.extra[1] = {record(kiln::sysevent::ready)};
         },
         "Error : error(firing ready event more than once is invalid usage)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // googletest calls SetUp once per test, while the cases need a new platform each, so it is
        // called by hand. The checks below are EXPECTs, which lets TearDown run after a mismatch.
        SetUp();
        c.arrange(*this);
        EXPECT_EQ(run(), -1);
        EXPECT_EQ(output, c.expected);
        TearDown();
    }
}

TEST_F(Platform, CustomRuntimeAndAssetsReadNoFiles) {
    // Both paths name files that would fail start-up if they were read.
    start.set("config_custom_runtime", true);
    start.set("config_custom_assets", true);
    start.set("config_runtime_path", fixture("config_invalid.json"));
    start.set("config_assets_path", testsupport::temp_dir() + "/manifest");
    host->on_config = [](Dynamic c) {
        c.set("has_window", false);
        return c;
    };
    loop.pass_times = {0.1, 0.2};
    ASSERT_EQ(run(), 0) << output;
    // Entry 0 is internal_init. A custom runtime starts as an empty map, unlike the null that a
    // missing file gives.
    EXPECT_EQ(host->trace[1], "config runtime={}");
    EXPECT_TRUE(platform->assets->list.empty());
    EXPECT_TRUE(platform->is_ready);
    EXPECT_EQ(platform->window, nullptr);
    EXPECT_EQ(host->renders, 0);
    EXPECT_EQ(host->steps.size(), 2u);
}

TEST_F(Platform, DeferredCallsRunOnTheTurnAfterTheyWereQueued) {
    // Queued before the platform starts, and kept: it runs during start-up, between the config
    // hook and ready.
    kiln::Kiln::next([this] { host->trace.push_back("queued before start"); });
    bool queued = false;
    host->on_update_hook = [&](double) {
        if (queued) return;
        queued = true;
        // A is queued in the first update and runs in the second pass, before its update. It
        // queues B while deferred calls are being run, and B waits for the third pass instead of
        // joining the same turn.
        kiln::Kiln::next([this] {
            host->trace.push_back("A");
            kiln::Kiln::next([this] { host->trace.push_back("B"); });
        });
    };
    host->record_events = false;
    loop.pass_times = {0.125, 0.25, 0.375};
    ASSERT_EQ(run(), 0) << output;
    EXPECT_EQ(kilntest::joined(host->trace),
              "internal_init\n"
              "config runtime={\"opengl\":{\"major\":2,\"minor\":1,\"profile\":\"compatibility\"},"
              "\"window\":{\"height\":600,\"width\":800}}\n"
              "queued before start\n"
              "ready\n"
              "update 0.125\nrender\n"
              "A\nupdate 0.125\nrender\n"
              "B\nupdate 0.125\nrender\n");
}

TEST_F(Platform, AQueuedShutdownRunsAtTheNextTurnAndEndsTheLoopAfterThatPass) {
    host->on_update_hook = [this](double) { kiln::Kiln::next([this] { platform->shutdown(); }); };
    loop.pass_times = {0.125, 0.25, 0.375, 0.5};
    ASSERT_EQ(run(), 0) << output;
    // The loop looks at its stop flag between passes, so pass 2 finishes and the two times left
    // are not used.
    EXPECT_EQ(loop.passes_run, 2u);
    const std::vector<std::string> tail(host->trace.end() - 5, host->trace.end());
    // The second pass hears its update record, then the request shuts down
    // before any frame of that pass.
    EXPECT_EQ(tail, (std::vector<std::string>{"update 0.125", "render", "onevent 3", "ondestroy", "onevent 4"}));
    EXPECT_TRUE(platform->has_shutdown);
}

TEST_F(Platform, ShutdownRunsOnceAndDestroyedSystemsHearNothingMore) {
    int window_records = 0;
    // The window does not exist until start-up has made it, so its listener is attached from the
    // ready hook.
    host->on_ready_hook = [&] { platform->window->onevent = [&](const Dynamic&) { ++window_records; }; };
    // Pass 1 queues the engine's own shutdown request; pass 2 brings a quit, a
    // terminating notice and a second quit before that request's turn comes.
    host->on_update_hook = [this](double) { kiln::Kiln::next([this] { platform->shutdown(); }); };
    const Dynamic window_record =
        Dynamic::map({{"type", kiln::sysevent::window}, {"window", Dynamic::map({{"window_id", 1}, {"type", 3}})}});
    loop.pass_times = {0.125, 0.25};
    loop.extra[1] = {window_record};
    loop.extra[2] = {record(kiln::sysevent::quit), record(kiln::sysevent::app_terminating),
                     record(kiln::sysevent::quit), window_record, record(kiln::sysevent::app_willenterforeground)};
    ASSERT_EQ(run(), 0) << output;
    // Two quits, a terminating notice and the queued shutdown together still give one ondestroy.
    EXPECT_EQ(std::count(host->trace.begin(), host->trace.end(), "ondestroy"), 1);
    EXPECT_EQ(window_records, 1);           // the one before the quit
    EXPECT_FALSE(platform->audio->active);  // destroyed, and not woken by the foreground notice
    EXPECT_EQ(host->steps.size(), 1u);
    // The host itself still hears the rest of the pass and the shutdown record.
    EXPECT_EQ(host->trace.back(), "onevent 4");
}

// Counts its key presses; says whether its onevent reads input records.
struct KeyHost : RecordingHost {
    bool reads = true;
    int keydowns = 0;
    bool reads_input_records() const override { return reads; }
    void onkeydown(int, int, bool, const Dynamic&, double, int) override { ++keydowns; }
};

TEST_F(Platform, AnInputRecordReachesTheHostsOneventOnlyWhenItReadsThem) {
    kiln::native::InputRecord key;
    key.kind = kiln::inputevent::key;
    key.type = SDL_KEYDOWN;
    key.window_id = 1;
    key.timestamp = 0.125;
    key.event = kiln::native::KeyInput{1, 0, KMOD_LSHIFT, 97, 4};
    for (const bool reads : {true, false}) {
        // googletest has already called SetUp, so the loop tears that down first and then builds a
        // platform for this value of reads.
        TearDown();
        SetUp();
        const auto keys = std::make_shared<KeyHost>();
        keys->reads = reads;
        host = keys;
        std::vector<Dynamic> heard;
        host->on_event_hook = [&](const Dynamic& e) {
            if (e.get_int("type", -1) == kiln::sysevent::input) heard.push_back(e);
        };
        // The native loop hands the key over typed, before the first update.
        auto& core = *kiln::Kiln::core;
        // The capture copies the installed loop before the assignment replaces it, so the new
        // function can call the old one. It puts a listener of its own in front of cb, with one
        // function for string-keyed records and one for typed ones.
        core.kiln_init = [scripted = core.kiln_init, key](const kiln::core::native::EventCallback& cb,
                                                          const Dynamic& rec) {
            bool sent = false;
            scripted(kiln::core::native::EventCallback(
                         [&](const Dynamic& r) {
                             if (!sent && r.get_int("type", -1) == kiln::sysevent::update) {
                                 sent = true;
                                 cb(key);
                             }
                             cb(r);
                         },
                         [&](const kiln::native::InputRecord& r) { cb(r); }),
                     rec);
        };
        loop.pass_times = {0.125};
        ASSERT_EQ(run(), 0) << output;
        EXPECT_EQ(keys->keydowns, 1) << reads;  // the input system reads the typed record either way
        // A host that reads input records hears the key once, converted to the string-keyed
        // envelope; the other host hears no input record in onevent.
        EXPECT_EQ(heard, reads ? std::vector<Dynamic>{kiln::native::input_envelope(key)} : std::vector<Dynamic>{});
    }
}

TEST_F(Platform, FreezeHoldsTimersDeferredCallsAndFrames) {
    int frozen_passes = 0;
    host->on_update_hook = [&](double) {
        // The first update freezes the platform; the check on steps keeps the updates after the
        // thaw from freezing it again.
        if (platform->freeze || host->steps.size() > 1) return;
        platform->set_freeze(true);
        kiln::Kiln::next([this] { host->trace.push_back("deferred"); });
        kiln::api::Timer::delay(0, [this] { host->trace.push_back("timer"); });
    };
    host->on_event_hook = [&](const Dynamic& e) {
        if (!platform->freeze) return;
        // The host's onevent still hears records during a freeze, which is how the test can end
        // it. Pass 1 froze after its update record had arrived, so pass 2 counts one and pass 3
        // counts two.
        if (e.get_int("type", -1) == kiln::sysevent::update && ++frozen_passes == 2) {
            EXPECT_FALSE(platform->audio->active);
            platform->set_freeze(false);
        }
    };
    host->record_events = false;
    loop.pass_times = {0.125, 0.25, 0.375, 0.5};
    ASSERT_EQ(run(), 0) << output;
    // The first three entries, internal_init, config and ready, are skipped. The step after the
    // thaw is 0.375 - 0.125 = 0.25, so the frozen time is counted in it.
    EXPECT_EQ(kilntest::joined(std::vector<std::string>(host->trace.begin() + 3, host->trace.end())),
              "update 0.125\nrender\n"                  // pass 1 freezes; pass 2 does nothing
              "timer\ndeferred\nupdate 0.25\nrender\n"  // pass 3 thaws as its update record arrives
              "update 0.125\nrender\n");
    EXPECT_TRUE(platform->audio->active);
    // Thawing when not frozen still resumes the audio.
    platform->audio->suspend();
    EXPECT_FALSE(platform->set_freeze(false));
    EXPECT_TRUE(platform->audio->active);
}

TEST(PlatformIds, MakeUniqueidIsBase62) {
    kiln::Kiln k;
    // The digits run 0-9, A-Z, a-z. 62 carries over to "10", and 61 * 62 + 61 is two digits of 61,
    // hence "zz".
    const std::pair<long long, const char*> cases[] = {
        {0, "0"},
        {9, "9"},
        {10, "A"},
        {35, "Z"},
        {36, "a"},
        {61, "z"},
        {62, "10"},
        {61 * 62 + 61, "zz"},
        {2147483646, "2LKcb0"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(k.make_uniqueid(Dynamic(value)), text) << value;
    const std::string random = k.get_uniqueid();
    EXPECT_FALSE(random.empty());
    EXPECT_EQ(random.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"),
              std::string::npos);
    // 62 to the sixth power is above 2 to the 31st, so six digits are enough for any non-negative
    // 32-bit integer.
    EXPECT_LE(random.size(), 6u);
}

}  // namespace
