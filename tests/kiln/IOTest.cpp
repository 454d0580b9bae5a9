/*
 * Tests file loading and saving, provider and processor flows, path resolution, the watch list and
 * URL opening, using real files in temporary folders. Loads and flows return promises that stay
 * pending until Promises::step() runs, so a test starts its calls, steps the queue and then
 * compares outcome() texts. The promise queue is shared by the process, which is why the fixture
 * resets it around a test. The watch and URL tests call the native module directly and put the
 * process-wide state they change back as it was.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/Bytes.h"
#include "kiln/common/Promise.h"
#include "kiln/io/IO.h"
#include "kiln/io/module/IO.h"
#include "kiln/io/native/FileStream.h"
#include "kiln/io/native/FileWatch.h"
#include "kiln/io/native/IO.h"
#include "support/Support.h"

namespace {

using base::Dynamic;
using kiln::api::ByteView;
using kiln::api::PromisePtr;
using kiln::api::Promises;
using NativeIO = kiln::core::native::io::IO;
namespace fs = std::filesystem;

std::shared_ptr<base::Bytes> bytes_of(const std::string& text) { return base::Bytes::of_string(text); }

// What a settled promise holds: "fulfilled <bytes as text>" or "rejected <error text>".
std::string outcome(const PromisePtr& p) {
    // A result that holds bytes is read as bytes, so NUL and non-ASCII values stay in the text;
    // another kind of value falls back to its own string form.
    if (p->state == kiln::api::Promise::fulfilled) {
        auto bytes = p->result.as<base::Bytes>();
        return "fulfilled " + (bytes ? bytes->to_string() : p->result.to_string());
    }
    if (p->state == kiln::api::Promise::rejected) return "rejected " + kiln::api::text_of(p->result);
    return "pending";
}

struct IOTest : ::testing::Test {
    void SetUp() override { Promises::reset(); }
    void TearDown() override { Promises::reset(); }

    std::string dir = testsupport::temp_dir();
    kiln::system::io::IO io{nullptr};
};

TEST_F(IOTest, LoadsSettleAtTheNextPromiseStep) {
    // The length is given because the text holds a NUL: built from the literal alone, the string
    // would stop after "a" and lose the bytes that matter here.
    testsupport::write_file(dir + "/data.bin", std::string("a\0b\xff", 4));
    testsupport::write_file(dir + "/empty", "");
    const std::string missing = dir + "/missing.json";

    PromisePtr text = io.data_load(dir + "/data.bin", nullptr);
    PromisePtr binary = io.data_load(dir + "/data.bin", Dynamic::map({{"binary", true}}));
    PromisePtr empty = io.data_load(dir + "/empty", nullptr);
    PromisePtr absent = io.data_load(missing, nullptr);
    // A folder is not a file: it cannot be loaded.
    PromisePtr folder = io.data_load(dir, nullptr);
    for (const PromisePtr& p : {text, binary, empty, absent, folder}) EXPECT_EQ(outcome(p), "pending");

    Promises::step();
    // Fourteen is the ten characters of "fulfilled " plus the four file bytes; the binary option
    // makes no difference to what is loaded.
    EXPECT_EQ(outcome(text), std::string("fulfilled a\0b\xff", 14));
    EXPECT_EQ(outcome(binary), std::string("fulfilled a\0b\xff", 14));
    EXPECT_EQ(outcome(empty), "fulfilled ");
    EXPECT_EQ(outcome(absent), "rejected error(data_load file cannot be opened " + missing + ")");
    EXPECT_EQ(outcome(folder), "rejected error(data_load file cannot be opened " + dir + ")");
    EXPECT_EQ(kiln::native::open_file_stream_count(), 0u);
}

TEST_F(IOTest, DataFlowRunsProviderThenProcessor) {
    testsupport::write_file(dir + "/config.json", "{\"a\":1}");
    const std::string path = dir + "/config.json";
    using kiln::system::io::Processor;
    using kiln::system::io::Provider;

    // Puts the last four characters of the id before the data, which proves that both arguments
    // arrive: a path ending in config.json gives "json:" and then the file text. An id shorter
    // than four characters would make substr throw.
    const Processor upper = [](kiln::Kiln*, const std::string& id, const Dynamic& data) {
        return kiln::api::Promise::resolve(
            bytes_of(id.substr(id.size() - 4) + ":" + data.as<base::Bytes>()->to_string()));
    };
    const Processor refuses = [](kiln::Kiln*, const std::string&, const Dynamic&) {
        return kiln::api::Promise::reject(kiln::api::error_value(kiln::types::Error::parse("not json")));
    };
    const Provider fails = [](kiln::Kiln*, const std::string& id) {
        return kiln::api::Promise::reject(kiln::api::error_value(kiln::types::Error::error("no " + id)));
    };
    bool processor_ran = false;
    const Processor records = [&](kiln::Kiln*, const std::string&, const Dynamic& d) {
        processor_ran = true;
        return kiln::api::Promise::resolve(d);
    };

    PromisePtr raw = io.data_flow(path, nullptr, nullptr);
    PromisePtr processed = io.data_flow(path, upper, nullptr);
    PromisePtr refused = io.data_flow(path, refuses, nullptr);
    PromisePtr missing = io.data_flow(dir + "/none", records, nullptr);
    PromisePtr provider_failed = io.data_flow("x", records, fails);
    // A flow waits on the promises of its provider and processor, so one step need not be enough;
    // four is the bound within which the five flows must settle.
    for (int i = 0; i < 4; ++i) Promises::step();

    EXPECT_EQ(outcome(raw), "fulfilled {\"a\":1}");
    EXPECT_EQ(outcome(processed), "fulfilled json:{\"a\":1}");
    EXPECT_EQ(outcome(refused), "rejected parse(not json)");
    EXPECT_EQ(outcome(missing), "rejected error(data_load file cannot be opened " + dir + "/none)");
    EXPECT_EQ(outcome(provider_failed), "rejected error(no x)");
    EXPECT_FALSE(processor_ran);
}

TEST_F(IOTest, SavesRoundTripThroughLoads) {
    // Fifteen bytes with a newline and a NUL inside, so a text conversion or a stop at the NUL
    // would show. Offset 2 with length 11 leaves out the two dots at either end.
    auto buffer = bytes_of(std::string("..kiln\n\0bytes..", 15));
    struct Case {
        const char* name;
        ByteView view;
        Dynamic options;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"whole", ByteView(buffer), nullptr, buffer->to_string()},
        {"binary", ByteView(buffer), Dynamic::map({{"binary", true}}), buffer->to_string()},
        {"part", ByteView(buffer, 2, 11), nullptr, std::string("kiln\n\0bytes", 11)},
        {"empty", ByteView(buffer, 4, 0), nullptr, ""},
        {"empty buffer", ByteView(base::Bytes::alloc(0)), nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/out";
        // The file starts with twelve bytes that a save has to replace: the eleven-byte part would
        // leave a tail, and an empty view the whole text, if the file were not cut.
        testsupport::write_file(path, "old contents");
        ASSERT_TRUE(io.data_save(path, c.view, c.options));
        EXPECT_EQ(testsupport::read_file(path), c.expected);
        PromisePtr back = io.data_load(path, c.options);
        Promises::step();
        EXPECT_EQ(outcome(back), "fulfilled " + c.expected);
    }
}

TEST_F(IOTest, FailedSavesSayFalseAndLeaveTheFileAlone) {
    auto buffer = bytes_of("0123456789");
    const std::string path = dir + "/kept";
    testsupport::write_file(path, "kept");
    // The buffer has ten bytes: 8 + 3 ends at 11, and offset 11 lies past the end even with length
    // zero. A null buffer is refused too, although an empty view of a real buffer can be saved.
    for (const ByteView& outside : {ByteView(buffer, 8, 3), ByteView(buffer, 11, 0), ByteView(nullptr, 0, 0)}) {
        EXPECT_FALSE(io.data_save(path, outside, nullptr));
        EXPECT_EQ(testsupport::read_file(path), "kept");
    }
    EXPECT_FALSE(io.data_save(dir + "/no/such/folder/file", ByteView(buffer), nullptr));
    EXPECT_FALSE(io.data_save(dir, ByteView(buffer), nullptr));
    EXPECT_EQ(kiln::native::open_file_stream_count(), 0u);
}

TEST(IOPaths, AbsolutePathsAndResolution) {
    const std::vector<std::pair<std::string, bool>> absolute = {
        {"/usr/share", true},     {"C:/games", false}, {"c:\\x", false}, {"ab:c", true},
        {"relative/file", false}, {"", false},         {"::", false},    {"a::", true},
    };
    for (const auto& [path, expected] : absolute) EXPECT_EQ(NativeIO::isAbsolute(path), expected) << path;

    // Relative paths are joined to the working directory, so their expected texts are built from
    // it. In "/a/b/../c/./d/" the ".." removes b, and the "." and the last slash vanish, giving
    // "/a/c/d"; at the root ".." has nothing to remove.
    const std::string cwd = fs::current_path().string();
    const std::vector<std::pair<std::string, std::string>> resolved = {
        {"/a/b/../c/./d/", "/a/c/d"},
        {"/a//b///", "/a/b"},
        {"/..", "/"},
        {"/", "/"},
        {"assets/../config.json", cwd + "/config.json"},
        {"assets/images/", cwd + "/assets/images"},
        {".", cwd},
    };
    for (const auto& [path, expected] : resolved) EXPECT_EQ(NativeIO::path_resolve(path), expected) << path;
}

TEST(IOWatchList, AddAndRemoveGoThroughTheResolvedList) {
    NativeIO module(nullptr);
    const std::string dir = testsupport::temp_dir();
    // A reference, so the size checks below see the list as it changes. They count from the
    // starting size because the list belongs to the process and may already hold entries.
    const auto& list = kiln::native::filewatch_paths();
    const std::size_t before = list.size();

    module.watch_add(nullptr);
    module.watch_add("");
    EXPECT_EQ(list.size(), before);
    EXPECT_FALSE(module.watch_remove(""));
    EXPECT_FALSE(module.watch_remove(dir + "/not-listed"));

    // The path is resolved before it is stored, so this entry and the next have the same text, and
    // duplicates are kept.
    module.watch_add(dir + "/sub/../");
    module.watch_add(dir);
    ASSERT_EQ(list.size(), before + 2);
    EXPECT_EQ(list[before], dir);
    EXPECT_EQ(list[before + 1], dir);
    EXPECT_TRUE(kiln::native::filewatch_running());

    EXPECT_TRUE(module.watch_remove(dir));
    EXPECT_EQ(list.size(), before + 1);  // listed twice, removed once: still watched
    EXPECT_TRUE(kiln::native::filewatch_running());
    EXPECT_TRUE(module.watch_remove(dir + "/."));
    EXPECT_FALSE(module.watch_remove(dir));
    EXPECT_EQ(list.size(), before);
    EXPECT_EQ(kiln::native::filewatch_running(), before > 0);
}

std::vector<std::string> opened_urls;

TEST(IOUrl, OnlyATextReachesTheOpenerUnchanged) {
    // The opener is shared by the process, so the old one is copied here and put back before the
    // final check.
    kiln::native::UrlOpener saved = kiln::native::kiln_url_opener();
    kiln::native::kiln_url_opener() = [](const char* url) {
        opened_urls.emplace_back(url);
        return 0;
    };
    NativeIO module(nullptr);
    module.url_open(nullptr);
    module.url_open("");
    // Spaces, quotes and $(x) mean something to a shell or a URL encoder, so quoting or escaping
    // on the way would change the recorded text.
    module.url_open("https://example.org/a b?q=1&r=$(x);'\"");
    kiln_io_url_open(42);
    kiln::native::kiln_url_opener() = saved;
    EXPECT_EQ(opened_urls, (std::vector<std::string>{"https://example.org/a b?q=1&r=$(x);'\""}));
}

}  // namespace
