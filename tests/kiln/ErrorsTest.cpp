/*
 * Checks how errors turn into text and how the program's entry reports them. An error thrown in
 * the body given to run_entry becomes one line on standard output and the status -1, and where a
 * report was asked for and a display is named, a message box as well. The box tests put a fake box
 * in place and set the display variables for one scope at a time, since both belong to the whole
 * process. Errors that end a process are checked from outside, by running the entry_probe program
 * and reading its output and status.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>

#include "kiln/Entry.h"
#include "kiln/common/Debug.h"
#include "kiln/common/Error.h"
#include "kiln/fakes/messagebox/MessageBoxFake.h"
#include "support/Support.h"

using kiln::types::Error;
using kiln::types::ErrorKind;

TEST(Errors, TextFormsNestCauses) {
    EXPECT_STREQ(Error::windowing("requested default window cannot be created. cannot continue").what(),
                 "windowing(requested default window cannot be created. cannot continue)");
    Error parse = Error::parse("bad json");
    // Here the inner error goes in as text only; the next one is given the error itself, so its
    // text nests the same way and cause() can hand back the inner kind.
    Error nested(ErrorKind::init, "kiln / cannot recover from error: " + parse.text());
    EXPECT_EQ(nested.text(), "init(kiln / cannot recover from error: parse(bad json))");
    Error wrapped(ErrorKind::init, parse);
    EXPECT_EQ(wrapped.text(), "init(parse(bad json))");
    ASSERT_NE(wrapped.cause(), nullptr);
    EXPECT_EQ(wrapped.cause()->kind(), ErrorKind::parse);
    EXPECT_EQ(wrapped.index(), 1);
    EXPECT_STREQ(Error::error("x").name(), "error");
}

TEST(Errors, NullAssertionNamesTheArgument) {
    std::shared_ptr<int> none;
    try {
        kiln::api::assert_not_null(none, "_bytes");
        FAIL();
    } catch (const kiln::api::DebugError& e) {
        EXPECT_EQ(e.kind(), kiln::api::DebugErrorKind::null_assertion);
        EXPECT_EQ(e.text(), "_bytes was null");
        EXPECT_STREQ(e.what(), "null_assertion(_bytes was null)");
    }
    EXPECT_NO_THROW(kiln::api::assert_not_null(std::make_shared<int>(1), "x"));
    EXPECT_THROW(kiln::api::assert_not_null(base::Dynamic(nullptr), "_string"), kiln::api::DebugError);
}

TEST(Errors, LogSpacing) {
    // Names are padded to twelve characters: the first has exactly twelve and gets nothing, "abc"
    // has three and gets nine blanks.
    EXPECT_EQ(kiln::api::Debug::_get_spacing("twelve_chars"), "");
    EXPECT_EQ(kiln::api::Debug::_get_spacing("abc"), std::string(9, ' '));
}

TEST(Errors, EntryPrintsTheErrorAndReturnsMinusOne) {
    testing::internal::CaptureStdout();
    int status = kiln::run_entry([]() -> int { throw Error::init("boom"); });
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error : init(boom)\n");
    EXPECT_EQ(status, -1);
    EXPECT_EQ(kiln::run_entry([] { return 0; }), 0);
}

namespace {

// Sets an environment variable (or takes it out) for the life of the value.
struct ScopedEnv {
    std::string name;
    std::optional<std::string> old;
    // The old value is copied into a string before the variable changes, because setenv may
    // invalidate the pointer getenv gave. The body uses the member `name`, as `n` has been moved
    // from.
    ScopedEnv(std::string n, const char* value) : name(std::move(n)) {
        if (const char* was = std::getenv(name.c_str())) old = was;
        if (value)
            setenv(name.c_str(), value, 1);
        else
            unsetenv(name.c_str());
    }
    // A variable that was not set is taken out again instead of being left empty, which is a
    // different state.
    ~ScopedEnv() {
        if (old)
            setenv(name.c_str(), old->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

}  // namespace

TEST(Errors, TheEntryShowsTheErrorInAMessageBoxWhereThereIsADisplay) {
    struct Case {
        const char* name;
        bool asked;
        const char* display;
        const char* wayland;
        std::vector<std::string> shown;
    };
    // One display variable, X or Wayland, is enough for the box; a variable that is set but empty
    // counts as no display.
    const Case cases[] = {
        {"asked, on X", true, ":9", nullptr, {"Title: init(boom)"}},
        {"asked, on Wayland", true, nullptr, "wayland-0", {"Title: init(boom)"}},
        {"asked, no display", true, nullptr, nullptr, {}},
        {"asked, empty display", true, "", nullptr, {}},
        {"not asked", false, ":9", nullptr, {}},
    };
    const ScopedEnv noLog("KILN_FATAL_MESSAGE_LOG", nullptr);  // the seam of whole-program runs
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both values go back at the end of each round, so no case inherits the display of the one
        // before.
        const ScopedEnv display("DISPLAY", c.display), wayland("WAYLAND_DISPLAY", c.wayland);
        const auto fake = kilntest::FakeMessageBox::install();
        testing::internal::CaptureStdout();
        const int status =
            kiln::run_entry([]() -> int { throw Error::init("boom"); }, kiln::FatalReport{c.asked, "Title"});
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error : init(boom)\n") << "the line comes first, always";
        EXPECT_EQ(status, -1);
        EXPECT_EQ(fake->shown, c.shown);
    }
    // A body that returns shows nothing.
    const ScopedEnv display("DISPLAY", ":9");
    // This fake serves both runs below: the body that returns leaves it empty, so the single box
    // counted later comes from the long error.
    const auto fake = kilntest::FakeMessageBox::install();
    EXPECT_EQ(kiln::run_entry([] { return 3; }, kiln::FatalReport{true, "Title"}), 3);
    EXPECT_TRUE(fake->shown.empty());

    // A long error is broken into lines the box can show on a small screen;
    // the line on standard output keeps it whole.
    const std::string path(90, 'p');
    testing::internal::CaptureStdout();
    kiln::run_entry([&]() -> int { throw Error::init("the file " + path + " does not read: it ends early"); },
                    kiln::FatalReport{true, "Title"});
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error : init(the file " + path + " does not read: it ends early)\n");
    ASSERT_EQ(fake->shown.size(), 1u);
    // The 90 letters do not fit behind "init(the file", so the line breaks at that space, and the
    // word is then cut after 60. The 30 letters left and the 30 characters of the ending fill the
    // last line to exactly 60.
    EXPECT_EQ(fake->shown[0], "Title: init(the file\n" + path.substr(0, 60) + "\n" + path.substr(60) +
                                  " does not read: it ends early)");
}

TEST(Errors, TheBoxTextIsBrokenIntoLinesThatFit) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t columns;
        std::string lines;
    };
    // A line takes as many characters as fit and ends at the last space, which is dropped. With 10
    // columns "one two three four" gives "one two" and then "three four", which is exactly 10
    // wide. The 25-letter word has no space to break at and is cut at 10 and 20. In the first
    // UTF-8 case five letters, a space and a sixth letter make 7 characters, one too many for 6
    // columns.
    const Case cases[] = {
        {"short", "one two", 10, "one two"},
        {"at the last space", "one two three four", 10, "one two\nthree four"},
        {"a space at the edge", "abcdefghij klm", 10, "abcdefghij\nklm"},
        {"a word longer than a line", "abcdefghijklmnopqrstuvwxy z", 10, "abcdefghij\nklmnopqrst\nuvwxy z"},
        {"its own line breaks kept", "one\ntwo three four", 10, "one\ntwo three\nfour"},
        // Characters, not bytes: a sequence of UTF-8 is never cut.
        {"UTF-8", "\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4 \xc3\xb6", 6,
         "\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\n\xc3\xb6"},
        {"UTF-8 word longer than a line", "\xc3\xa4\xc3\xa4\xc3\xa4", 2, "\xc3\xa4\xc3\xa4\n\xc3\xa4"},
    };
    for (const Case& c : cases) EXPECT_EQ(kiln::wrap_for_box(c.text, c.columns), c.lines) << c.name;
}

TEST(Errors, UncaughtErrorInAProgramExitsWithMinusOne) {
    auto r = testsupport::run_process({testsupport::binary_dir() + "/entry_probe"});
    EXPECT_EQ(r.out, "Error : windowing(requested default window cannot be created. cannot continue)\n");
    EXPECT_EQ(r.status, 255);  // -1 as the shell sees it
}

// The roads an error takes past the entry's own catch still end with its
// line: out of a function that throws nothing (std::terminate, then the
// abort it always was) and a fault of the program's own (the signal then
// takes its course; under a sanitizer its report ends the run).
TEST(Errors, AnErrorPastTheEntryAndAFaultStillEndWithTheirLine) {
    struct Case {
        const char* road;
        const char* line;
        std::optional<int> status;  // none: any failure (a sanitizer ends a fault its own way)
    };
    // Death by a signal comes back from run_process as the negative signal number, so the abort
    // after std::terminate must read as -SIGABRT.
    const Case cases[] = {
        {"terminate", "Error : init(a story fell out of its folder)\n", -SIGABRT},
        {"fault", "Error : the program stopped at a fault of its own (SIGSEGV)\n", std::nullopt},
    };
    for (const Case& c : cases) {
        auto r = testsupport::run_process({testsupport::binary_dir() + "/entry_probe", c.road});
        EXPECT_EQ(r.out, c.line) << c.road;
        if (c.status) EXPECT_EQ(r.status, *c.status) << c.road;
        EXPECT_NE(r.status, 0) << c.road;
        EXPECT_NE(r.status, 255) << c.road << ": the body's own error is not what ended it";
    }
}
