#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "support/LeakCheck.h"

// Sanitizer settings of every test program, whoever starts it (ctest, a
// debugger, a shell), and of the programs the tests start: the same texts are
// put in the environment, which children inherit. Driver leaks are suppressed
// by library name in tools/lsan.supp; our own leaks never are.
//
// intercept_tls_get_addr=0: this toolchain's leak checker, to find the
// thread-local blocks of libraries loaded at run time (the GL driver's),
// takes a block that starts 16 bytes into a page for an old C library's
// layout and reads the allocator's own header in front of it as the block's
// address and size. Its pass at exit then scanned from the block's allocation
// stack number (addr=0x1a60) and died ("Tracer caught signal 11"), in any
// display test whose heap happened to put such a block there. Those blocks
// belong to the drivers, whose leaks are suppressed anyway.
#define KESTLUND_ASAN_OPTIONS \
    "detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:intercept_tls_get_addr=0"
#define KESTLUND_UBSAN_OPTIONS "print_stacktrace=1:halt_on_error=1"
#define KESTLUND_LSAN_OPTIONS "suppressions=" KESTLUND_SOURCE_DIR "/tools/lsan.supp:print_suppressions=0"

extern "C" const char* __asan_default_options() { return KESTLUND_ASAN_OPTIONS; }
extern "C" const char* __ubsan_default_options() { return KESTLUND_UBSAN_OPTIONS; }
extern "C" const char* __lsan_default_options() { return KESTLUND_LSAN_OPTIONS; }

// Libraries loaded at run time stay loaded until the test program ends. The
// GL driver (Mesa's software renderer, loaded for the first context and
// unloaded when the display closes) keeps a block of its one-time set-up in a
// global of its own. Unloaded, that global is gone: the block is unreachable,
// and the caller of its allocation, in no loaded library any more, is shown as
// "<unknown module>", which no suppression by library name can match however
// far the unwinder gets. Kept loaded, the block stays reachable from the
// driver's globals, and a driver frame is named by its library. The leak
// checker's own dlclose is replaced (this definition wins over its weak one).
#if KESTLUND_LEAK_CHECKED
extern "C" int dlclose(void*) { return 0; }
#endif

namespace {

// Many cases share a process, and the platform makes its program folder the
// working directory when it starts: every case begins in the folder the
// program was started in, so fixture paths relative to it hold for each.
class KeepWorkingDirectory : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo&) override {
        std::error_code ec;
        if (std::filesystem::current_path(ec) != start_) std::filesystem::current_path(start_, ec);
    }

private:
    std::filesystem::path start_ = std::filesystem::current_path();
};

}  // namespace

int main(int argc, char** argv) {
    // Defaults that a caller may override from the environment.
    setenv("KESTLUND_SOURCE_DIR", KESTLUND_SOURCE_DIR, 0);
    setenv("KESTLUND_FIXTURES", KESTLUND_SOURCE_DIR "/tests/fixtures", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);  // OpenAL Soft's silent output
    setenv("ASAN_OPTIONS", KESTLUND_ASAN_OPTIONS, 0);
    setenv("UBSAN_OPTIONS", KESTLUND_UBSAN_OPTIONS, 0);
    setenv("LSAN_OPTIONS", KESTLUND_LSAN_OPTIONS, 0);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new KeepWorkingDirectory);
    return RUN_ALL_TESTS();
}
