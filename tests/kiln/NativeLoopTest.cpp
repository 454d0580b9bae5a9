#include <gtest/gtest.h>

#include <SDL.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "kiln/Runtime.h"
#include "kiln/common/Log.h"
#include "kiln/common/RW.h"
#include "support/Support.h"

namespace {

using base::Dynamic;

// Runs the real native loop; `on_record` sees every record and may stop the
// loop. Records of type 0 (every SDL event the converters have no use for)
// are left out of the returned list.
std::vector<int> run_native(const Dynamic& start, std::function<void(int type, int update_count)> on_record) {
    std::vector<int> types;
    int updates = 0;
    kiln_init(
        [&](const Dynamic& rec) {
            const int type = static_cast<int>(rec.get_int("type", -1));
            if (type == 3) ++updates;
            if (type != 0) types.push_back(type);
            on_record(type, updates);
        },
        start);
    return types;
}

Dynamic looping() { return Dynamic::map({{"has_loop", true}}); }

TEST(NativeLoop, WithoutALoopInitReadyAndShutdownComeAtOnce) {
    const auto types = run_native(Dynamic::map({{"has_loop", false}}), [](int, int) {});
    EXPECT_EQ(types, (std::vector<int>{1, 2, 4}));
}

TEST(NativeLoop, AShutdownRequestedDuringReadyRunsNoPass) {
    const auto types = run_native(looping(), [](int type, int) {
        if (type == 2) kiln_shutdown();
    });
    EXPECT_EQ(types, (std::vector<int>{1, 2, 4}));
}

TEST(NativeLoop, AQuitEventEndsTheLoopAfterTheRestOfItsPass) {
    const auto types = run_native(looping(), [](int type, int updates) {
        if (type == 3 && updates == 1) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
        if (type == 7) kiln_shutdown();
    });
    EXPECT_EQ(types, (std::vector<int>{1, 2, 3, 7, 3, 4}));
}

// A pass may leave the event queue unread until a given time: one that begins
// before then reads nothing, the next reads it whatever the time, and one
// that begins after the time reads it as ever.
TEST(NativeLoop, AnEventQueueLeftForLaterIsReadByTheFirstPassDueOrTheOneAfter) {
    struct Case {
        const char* name;
        double events_ahead;  // 0: not asked
        double sleep_ahead;
        int updates_before_quit;
    };
    const Case cases[] = {
        {"not asked", 0, 0.01, 1},
        {"until after the next pass", 0.5, 0.01, 2},
        {"until before the next pass", 0.005, 0.03, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int seen_after = -1;
        run_native(looping(), [&](int type, int updates) {
            if (type == 3 && updates == 1) {
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
                const double now = kiln_timestamp_now();
                kiln_idle_until(now + c.sleep_ahead);
                if (c.events_ahead != 0) kiln_events_wait_until(now + c.events_ahead);
            }
            if (type == 7) {
                seen_after = updates;
                kiln_shutdown();
            }
        });
        EXPECT_EQ(seen_after, c.updates_before_quit);
    }
}

// Work that holds the loop up (a large asset container inflating during the
// ready record) can ask whether a terminate signal came meanwhile; the quit
// stays queued for the loop, which ends the run with it.
TEST(NativeLoop, ATermSignalIsSeenByAQuitRequestAndStillEndsTheLoop) {
    const auto types = run_native(looping(), [](int type, int) {
        if (type == 2) {
            EXPECT_FALSE(kiln_quit_requested());
            std::raise(SIGTERM);
            EXPECT_TRUE(kiln_quit_requested());
            EXPECT_TRUE(kiln_quit_requested()) << "asking takes nothing off the queue";
        }
        if (type == 7) kiln_shutdown();
    });
    EXPECT_EQ(types, (std::vector<int>{1, 2, 7, 3, 4}));
}

// The controller subsystems start once the first pass is over: out of the way
// of the start-up, and in time for the second pass to report their devices.
TEST(NativeLoop, TheControllerSubsystemsRunFromTheSecondPassOn) {
    constexpr Uint32 controllers = SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK;
    std::vector<bool> running;  // at the ready record and the first two updates
    run_native(looping(), [&](int type, int updates) {
        if (type == 2 || type == 3) running.push_back(SDL_WasInit(controllers) == controllers);
        if (type == 3 && updates == 2) kiln_shutdown();
    });
    EXPECT_EQ(running, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(SDL_WasInit(controllers), 0u);  // and stop with the runtime
}

TEST(NativeLoop, ATerminatingNoticeIsDeliveredAsItIsRaised) {
    std::vector<int> order;
    const auto types = run_native(looping(), [&](int type, int updates) {
        if (type == 3 && updates == 1) {
            SDL_Event notice{};
            notice.type = SDL_APP_TERMINATING;
            order.push_back(-1);
            SDL_PushEvent(&notice);  // the lifecycle watch delivers 8 inside this call
            order.push_back(-2);
        }
        if (type == 8) {
            order.push_back(8);
            kiln_shutdown();
        }
    });
    EXPECT_EQ(order, (std::vector<int>{-1, 8, -2}));
    EXPECT_EQ(types, (std::vector<int>{1, 2, 3, 8, 4}));
}

TEST(NativeLoop, AnErrorRaisedInsideTheLifecycleWatchReachesTheCaller) {
    int updates_seen = 0;
    EXPECT_THROW(run_native(looping(),
                            [&](int type, int updates) {
                                updates_seen = updates;
                                if (type == 3 && updates == 1) {
                                    SDL_Event notice{};
                                    notice.type = SDL_APP_LOWMEMORY;
                                    SDL_PushEvent(&notice);
                                }
                                if (type == 9) throw std::runtime_error("out of memory");
                                if (updates > 5) kiln_shutdown();
                            }),
                 std::runtime_error);
    EXPECT_EQ(updates_seen, 1);  // raised at the next pump, before another pass
    // The runtime was shut down on the way out: a new run starts cleanly.
    EXPECT_EQ(run_native(Dynamic::map({{"has_loop", false}}), [](int, int) {}), (std::vector<int>{1, 2, 4}));
}

TEST(NativeLoop, ADroppedFileGivesAFileRecord) {
    Dynamic file;
    std::vector<int> types;
    kiln_init(
        [&](const Dynamic& rec) {
            const int type = static_cast<int>(rec.get_int("type", -1));
            if (type != 0) types.push_back(type);
            if (type == 2) {
                SDL_Event drop{};
                drop.type = SDL_DROPFILE;
                drop.drop.file = SDL_strdup("/tmp/dropped.txt");  // the pump hands it back to SDL
                SDL_PushEvent(&drop);
            }
            if (type == 14) file = rec.get("file");
            if (type == 3) kiln_shutdown();
        },
        looping());
    EXPECT_EQ(types, (std::vector<int>{1, 2, 14, 3, 4}));
    ASSERT_TRUE(file.is_map());
    EXPECT_EQ(file.get_int("type", 0), 4);
    EXPECT_EQ(file.get_string("path", ""), "/tmp/dropped.txt");
    EXPECT_GT(file.get_float("timestamp", 0), 0);
}

TEST(NativeLoop, AHigherLogLevelIsAnnouncedAndShowsProgressAndDetail) {
    testing::internal::CaptureStderr();
    run_native(Dynamic::map({{"has_loop", false}, {"log_level", 3}}), [](int, int) {});
    const std::string err = testing::internal::GetCapturedStderr();
    kiln::native::set_log_level(1);
    EXPECT_NE(err.find("/ kiln / native / log level set to 3"), std::string::npos) << err;
    EXPECT_NE(err.find("/ kiln / enabled file drop events"), std::string::npos) << err;
    EXPECT_NE(err.find("/ kiln / no main loop requested"), std::string::npos) << err;

    testing::internal::CaptureStderr();
    run_native(Dynamic::map({{"has_loop", false}}), [](int, int) {});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // level 1: nothing to say
}

TEST(NativeStreams, MemoryAndFileStreams) {
    char text[] = "kestlund";
    SDL_RWops* mem = kiln_rw_from_mem(text, 8);
    ASSERT_NE(mem, nullptr);
    char buf[4] = {};
    EXPECT_EQ(kiln_rw_seek(mem, 4, RW_SEEK_SET), 4);
    EXPECT_EQ(kiln_rw_read(mem, buf, 4, 1), 1u);
    EXPECT_EQ(std::string(buf, 4), "lund");
    EXPECT_EQ(kiln_rw_tell(mem), 8);
    EXPECT_EQ(kiln_rw_read(mem, buf, 4, 1), 0u);  // nothing left
    EXPECT_EQ(kiln_rw_close(mem), 0);

    EXPECT_EQ(kiln_rw_from_file((testsupport::temp_dir() + "/missing").c_str(), "rb"), nullptr);
    const std::string path = testsupport::temp_dir() + "/written";
    SDL_RWops* out = kiln_rw_from_file(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(kiln_rw_write(out, "abc", 3, 1), 1u);
    EXPECT_EQ(kiln_rw_close(out), 0);
    EXPECT_EQ(testsupport::read_file(path), "abc");
}

// A pass that asked to sleep sleeps until its time, never longer than a tenth
// of a second, and only once; without a request the loop goes straight on.
TEST(NativeLoop, AnIdleRequestSleepsOnceUntilItsTimeAndAtMostATenthOfASecond) {
    struct Case {
        const char* name;
        double ahead;  // seconds from now; 0: no request
        double at_least;
        double below;  // generous: the machine may be busy
    };
    const Case cases[] = {
        {"no request", 0, 0, 0.05},
        {"a time already past", -1, 0, 0.05},
        {"30 ms ahead", 0.03, 0.03, 0.5},
        {"5 s ahead is cut to 0.1 s", 5, 0.1, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.ahead != 0) kiln_idle_until(kiln_timestamp_now() + c.ahead);
        const double start = kiln_timestamp_now();
        kiln_idle();
        const double slept = kiln_timestamp_now() - start;
        EXPECT_GE(slept, c.at_least);
        EXPECT_LT(slept, c.below);
        const double again = kiln_timestamp_now();
        kiln_idle();
        EXPECT_LT(kiln_timestamp_now() - again, 0.05) << "the request was used up";
    }
}

// Without a session bus the bus library would launch one as SDL starts. A
// stand-in launcher first on the path records whether anything ran it; the
// bus address the session had (none, or one) is what it has afterwards.
TEST(NativeLoop, StartingLaunchesNoMessageBusAndLeavesTheSessionAsItWas) {
    const std::string dir = testsupport::temp_dir() + "/bus-launcher";
    std::filesystem::create_directories(dir);
    const std::string ran = dir + "/ran";
    std::filesystem::remove(ran);
    {
        std::ofstream launcher(dir + "/dbus-launch");
        launcher << "#!/bin/sh\ntouch '" << ran << "'\nexit 1\n";
    }
    std::filesystem::permissions(dir + "/dbus-launch", std::filesystem::perms::owner_all);
    const auto keep = [](const char* key) {
        const char* v = std::getenv(key);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto put_back = [](const char* key, const std::optional<std::string>& v) {
        if (v)
            setenv(key, v->c_str(), 1);
        else
            unsetenv(key);
    };
    const auto path = keep("PATH"), display = keep("DISPLAY"), bus = keep("DBUS_SESSION_BUS_ADDRESS");
    setenv("PATH", (dir + ":" + path.value_or("/usr/bin:/bin")).c_str(), 1);
    // The bus library launches a bus only for a session on a display.
    if (!display) setenv("DISPLAY", ":0", 1);

    for (const char* address : {static_cast<const char*>(nullptr), "unix:path=/nonexistent/bus"}) {
        SCOPED_TRACE(address ? address : "no bus address");
        if (address)
            setenv("DBUS_SESSION_BUS_ADDRESS", address, 1);
        else
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
        std::optional<std::string> seen_at_ready;
        run_native(Dynamic::map({{"has_loop", false}}), [&](int type, int) {
            if (type == 2) seen_at_ready = keep("DBUS_SESSION_BUS_ADDRESS");
        });
        EXPECT_FALSE(std::filesystem::exists(ran)) << "a bus launcher ran";
        const std::optional<std::string> want = address ? std::optional<std::string>(address) : std::nullopt;
        EXPECT_EQ(seen_at_ready, want);
        EXPECT_EQ(keep("DBUS_SESSION_BUS_ADDRESS"), want);
    }
    put_back("PATH", path);
    put_back("DISPLAY", display);
    put_back("DBUS_SESSION_BUS_ADDRESS", bus);
}

TEST(NativePaths, ThePreferencePathIsFixedByTheFirstRequest) {
    setenv("XDG_DATA_HOME", testsupport::temp_dir().c_str(), 1);
    const std::string first = kiln_pref_path("org.kestlund", "tests");
    const std::string second = kiln_pref_path("other", "app");
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, second);
    // The base path is the program's own folder once the runtime has started.
    run_native(Dynamic::map({{"has_loop", false}}), [](int, int) {});
    EXPECT_EQ(kiln_app_path(), testsupport::binary_dir() + "/");
}

}  // namespace
