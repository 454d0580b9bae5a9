#include <gtest/gtest.h>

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
    ScopedEnv(std::string n, const char* value) : name(std::move(n)) {
        if (const char* was = std::getenv(name.c_str())) old = was;
        if (value)
            setenv(name.c_str(), value, 1);
        else
            unsetenv(name.c_str());
    }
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
    const auto fake = kilntest::FakeMessageBox::install();
    EXPECT_EQ(kiln::run_entry([] { return 3; }, kiln::FatalReport{true, "Title"}), 3);
    EXPECT_TRUE(fake->shown.empty());
}

TEST(Errors, UncaughtErrorInAProgramExitsWithMinusOne) {
    auto r = testsupport::run_process({testsupport::binary_dir() + "/entry_probe"});
    EXPECT_EQ(r.out, "Error : windowing(requested default window cannot be created. cannot continue)\n");
    EXPECT_EQ(r.status, 255);  // -1 as the shell sees it
}
