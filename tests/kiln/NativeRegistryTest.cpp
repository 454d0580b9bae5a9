/*
 * Checks how native functions are found by name and argument count. A table at namespace scope
 * puts three small functions into the registry, and the tests ask for them through Libs, which
 * checks the requested signature and hands back something callable. Libs remembers which libraries
 * it has resolved, and that changes what a miss does, so tests that depend on a first lookup call
 * Libs::reset() beforehand.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "kiln/common/Libs.h"
#include "kiln/common/Registry.h"

using kiln::api::Libs;
using kiln::native::Registry;

namespace {
int test_add(int a, int b) { return a + b; }
int test_none() { return 7; }
int test_many(const std::vector<int>& args) { return static_cast<int>(args.size()); }

// Constructing the table does the registering; nothing reads the variable afterwards. The argument
// count becomes part of each key, so test_add is stored as test_add__2 and test_many as
// test_many__MULT.
const kiln::native::RegistrationTable test_table{
    kiln::native::native("test_add", &test_add),
    kiln::native::native("test_none", &test_none),
    kiln::native::native_mult("test_many", &test_many),
};

// Sets the variable before the reset, so the next lookup is a first one with tracing on. The
// destructor also runs when a failed ASSERT leaves the test early, which keeps tracing out of
// later tests.
struct TraceOn {
    TraceOn() {
        setenv("KILN_LOAD_DEBUG", "1", 1);
        Libs::reset();
    }
    ~TraceOn() {
        unsetenv("KILN_LOAD_DEBUG");
        Libs::reset();
    }
};
}  // namespace

// Counts up to 5 are spelled out in the suffix; 6 and above share __MULT.
TEST(NativeRegistry, RegistrationNames) {
    EXPECT_EQ(kiln::native::registration_name("f", 0), "f__0");
    EXPECT_EQ(kiln::native::registration_name("f", 5), "f__5");
    EXPECT_EQ(kiln::native::registration_name("f", 6), "f__MULT");
    EXPECT_EQ(kiln::native::registration_name("f", 7), "f__MULT");
    EXPECT_NE(Registry::instance().find("test_add__2"), nullptr);
    EXPECT_NE(Registry::instance().find("test_many__MULT"), nullptr);
}

TEST(NativeRegistry, FirstLookupTracesTheCandidateAndLaterOnesGoStraightToTheRegistry) {
    TraceOn trace;
    testing::internal::CaptureStdout();
    auto add = Libs::load_as<int(int, int)>("kiln", "test_add", 2);
    std::string first = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(add);
    EXPECT_EQ(add(2, 3), 5);
    EXPECT_EQ(first, "Got result ./kiln\nResult : [native test_add__2]\n");

    testing::internal::CaptureStdout();
    auto none = Libs::load_as<int()>("kiln", "test_none", 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(none(), 7);

    // Wrong arity after the first success: the module-loading error.
    EXPECT_THROW(Libs::load("kiln", "test_add", 3), kiln::api::ModuleLoadError);
    // Null is the answer to a miss only while the library is unrecorded; here the two successful
    // loads came first.
    EXPECT_THROW(Libs::load("kiln", "missing", 1), kiln::api::ModuleLoadError);
}

TEST(NativeRegistry, MissingNameAsFirstLookupIsNull) {
    TraceOn trace;
    testing::internal::CaptureStdout();
    EXPECT_EQ(Libs::load("kiln", "missing", 1), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Failed to load : ./kiln\nFailed to load : .\\kiln\nFailed to load : kiln\nResult : null\n");
    // The library is now recorded, so the next miss raises.
    EXPECT_THROW(Libs::load("kiln", "missing", 1), kiln::api::ModuleLoadError);
}

TEST(NativeRegistry, ManyArgumentsUseTheMultForm) {
    Libs::reset();
    auto many = Libs::load_as<int(const std::vector<int>&)>("kiln", "test_many", 7);
    ASSERT_TRUE(many);
    EXPECT_EQ(many({1, 2, 3, 4, 5, 6, 7}), 7);
    Libs::reset();
}

TEST(NativeRegistry, WithoutTheVariableNothingIsTraced) {
    unsetenv("KILN_LOAD_DEBUG");
    Libs::reset();
    testing::internal::CaptureStdout();
    EXPECT_NE(Libs::load("kiln", "test_add", 2), nullptr);
    // Libraries are recorded one by one: kiln has just resolved, yet the first miss in lib2 still
    // gives null instead of raising.
    EXPECT_EQ(Libs::load("lib2", "missing", 0), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    Libs::reset();
}

TEST(NativeRegistry, SignatureMismatchAndNullFunctionAreErrors) {
    Libs::reset();
    // The argument count matches test_add__2, so the lookup succeeds and the differing parameter
    // type alone causes the error.
    EXPECT_THROW((Libs::load_as<int(double, int)>("kiln", "test_add", 2)), std::runtime_error);
    kiln::api::NativeFunction<int()> null_fn;
    try {
        null_fn();
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Null Function Pointer");
    }
    Libs::reset();
}

TEST(NativeRegistry, DuplicateRegistrationWarnsAndKeepsTheLatest) {
    testing::internal::CaptureStderr();
    Registry::instance().add(kiln::native::native("test_dup", &test_none));
    Registry::instance().add(kiln::native::native("test_dup", &test_none));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("duplicate native function registration test_dup__0"), std::string::npos) << err;
    EXPECT_NE(Registry::instance().find("test_dup__0"), nullptr);
}
