// Parcels: lists of assets loaded on timers through the resource cache, with
// progress, completion and failure reports, on a clock stepped by the test.
#include <gtest/gtest.h>

#include "ResourceRig.h"
#include "base/Json.h"
#include "kiln/audio/Audio.h"

namespace {

using base::Dynamic;
using resourcetest::Engine;
using Log = std::vector<std::string>;

// Every report of a parcel as a line: "progress <index>/<total> <resource id or ->",
// "failed <index>/<total>", "complete".
struct Reports {
    Log lines;
    explicit Reports(zoro::Parcel& p) {
        p.on(zoro::ParcelEvent::progress, zoro::EventHandler([this](const Dynamic& r) {
                 auto res = r.get("resource").as<zoro::resource::Resource>();
                 lines.push_back("progress " + r.get("index").to_string() + "/" + r.get("total").to_string() + " " +
                                 (res ? res->id : "-"));
             }));
        p.on(zoro::ParcelEvent::failed, zoro::EventHandler([this](const Dynamic& r) {
                 lines.push_back("failed " + r.get("index").to_string() + "/" + r.get("total").to_string());
             }));
        p.on(zoro::ParcelEvent::complete, zoro::EventHandler([this](const Dynamic&) { lines.push_back("complete"); }));
    }
    Log take() {
        Log out;
        out.swap(lines);
        return out;
    }
};

Dynamic entries(std::initializer_list<std::string> ids) {
    Dynamic out = Dynamic::array();
    for (const std::string& id : ids) out.push(Dynamic::map({{"id", id}}));
    return out;
}

TEST(Parcel, EmptyParcelCompletesAfterTheStartDelay) {
    Engine e;
    int completed = 0;
    Dynamic options = Dynamic::map({{"oncomplete", Dynamic::function([&](const base::Array& a) {
                                         EXPECT_TRUE(a.at(0).as<zoro::Parcel>());
                                         ++completed;
                                         return Dynamic();
                                     })}});
    auto p = zoro::Parcel::create(options);
    // The defaults are written back into the caller's record.
    EXPECT_EQ(options.get("system").as<zoro::Resources>(), e.cache);
    EXPECT_FALSE(options.get_string("id", "").empty());
    EXPECT_EQ(e.take_events(), (Log{"11 parcel " + p->id}));
    Reports reports(*p);

    e.clock = 1.0;
    p->load();
    EXPECT_EQ(p->state, zoro::ParcelState::loading);
    e.frame(1.1);
    e.frame(1.2);  // due, but only a later pass fires
    EXPECT_EQ(completed, 0);
    e.frame(1.25);
    EXPECT_EQ(reports.take(), (Log{"complete"}));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(p->state, zoro::ParcelState::loaded);
    EXPECT_DOUBLE_EQ(p->start_load, 1.25);
    EXPECT_DOUBLE_EQ(p->time_to_load, 0);
}

TEST(Parcel, LoadsEveryListThenReportsKnownIdsAtOnce) {
    Engine e;
    const std::string b = e.file("b.bin", "01"), t = e.file("t.txt", "hi"), j = e.file("j.json", "[1]");
    Log progress_ids;
    auto p = zoro::Parcel::create(
        Dynamic::map({{"id", "bundle"}, {"bytes", entries({b})}, {"texts", entries({t})}, {"jsons", entries({j})}}));
    p->onprogress = [&](const Dynamic& r) { progress_ids.push_back(r.get_string("load_id", "?")); };
    Reports reports(*p);
    EXPECT_EQ(p->get_length(), 3);
    EXPECT_EQ(p->get_listed(), (std::vector<std::string>{b, t, j}));

    p->load("first");
    e.frame(0.21);  // the pass: texts and JSON are asked for at once, bytes one spacing later
    EXPECT_EQ(p->loaded, (std::vector<std::string>{b, t, j}));
    e.frame(0.22);
    EXPECT_EQ(reports.take(), (Log{"progress 1/3 " + t, "progress 2/3 " + j}));
    EXPECT_FALSE(e.cache->has(b));
    e.frame(0.27);
    EXPECT_EQ(reports.take(), (Log{"progress 3/3 " + b, "complete"}));
    EXPECT_EQ(progress_ids, (Log(3, "first")));
    EXPECT_EQ(p->state, zoro::ParcelState::loaded);
    EXPECT_NEAR(p->time_to_load, 0.06, 1e-9);

    // Loading again asks for nothing: every entry is reported inside the pass,
    // with what the cache holds, and no reference count moves.
    e.take_events();
    p->load();
    e.frame(0.5);
    EXPECT_EQ(reports.take(), (Log{"progress 1/3 " + b, "progress 2/3 " + t, "progress 3/3 " + j, "complete"}));
    EXPECT_TRUE(e.take_events().empty());
    EXPECT_EQ(progress_ids.back(), "bundle");
    EXPECT_EQ(e.cache->get(t)->get_ref(), 1);
}

TEST(Parcel, RequestsAreSpacedByTheReportsAlreadyMade) {
    Engine e;
    const std::string a = e.file("a.txt", "a"), b = e.file("b.txt", "b"), c = e.file("c.txt", "c");
    const std::string d = e.file("d.bin", "d");
    auto p = zoro::Parcel::create(Dynamic::map({{"texts", entries({a, b})}}));
    Reports reports(*p);
    p->load();
    for (double t = 0.21; t < 0.4; t += 0.01) e.frame(t);
    ASSERT_EQ(p->state, zoro::ParcelState::loaded);
    reports.take();

    // Two known entries are reported first; the new text waits 2 x 0.05 s, the
    // new bytes one spacing, whatever came before.
    p->list.get("texts").push(Dynamic::map({{"id", c}}));
    p->list.get("bytes").push(Dynamic::map({{"id", d}}));
    std::map<std::string, double> added_at;
    e.cache->on(zoro::resource::ResourceEvent::added, zoro::EventHandler([&](const Dynamic& r) {
                    added_at[r.as<zoro::resource::Resource>()->id] = e.clock;
                }));
    e.clock = 1.0;
    p->load();
    e.frame(1.21);
    EXPECT_EQ(reports.take(), (Log{"progress 1/4 " + a, "progress 2/4 " + b}));
    for (double t : {1.25, 1.27, 1.30, 1.32}) e.frame(t);
    EXPECT_EQ(added_at[d], 1.27);  // the first pass strictly after 1.21 + 0.05
    EXPECT_EQ(added_at[c], 1.32);  // the first pass strictly after 1.21 + 2 x 0.05
    EXPECT_EQ(reports.take(), (Log{"progress 3/4 " + d, "progress 4/4 " + c, "complete"}));
}

TEST(Parcel, OverlappingPassesEachCountTheirOwnReports) {
    Engine e;
    const std::string x = e.file("x.bin", "x"), t = e.file("t.txt", "t");
    auto p = zoro::Parcel::create(
        Dynamic::map({{"bytes", entries({x})}, {"texts", entries({t, t})}, {"load_time_spacing", 1.0}}));
    Reports reports(*p);
    p->load();
    // The repeated text is reported at once, before its first listing's request has even been made.
    e.frame(0.21);
    EXPECT_EQ(reports.take(), (Log{"progress 1/3 -"}));
    e.frame(0.22);
    EXPECT_EQ(reports.take(), (Log{"progress 2/3 " + t}));

    // A second pass while the bytes request waits: everything is reported from the cache.
    p->load();
    e.frame(0.5);
    EXPECT_EQ(reports.take(), (Log{"progress 1/3 -", "progress 2/3 " + t, "progress 3/3 " + t, "complete"}));
    // The first pass still finishes, with its own count.
    e.frame(1.3);
    EXPECT_EQ(reports.take(), (Log{"progress 3/3 " + x, "complete"}));
}

TEST(Parcel, FailuresAreReportedAndOnlyALoadedLastReportCompletes) {
    Engine e;
    const std::string good = e.file("g.txt", "g"), bad = e.path("nothere.txt");
    // The failure comes last (bytes wait a spacing): the parcel stays loading.
    {
        Dynamic last_error;
        auto p = zoro::Parcel::create(Dynamic::map({{"bytes", entries({bad})}, {"texts", entries({good})}}));
        p->onfailed = [&](const Dynamic& r) { last_error = r.get("error"); };
        Reports reports(*p);
        p->load();
        for (double t = 0.21; t < 0.5; t += 0.01) e.frame(t);
        EXPECT_EQ(reports.take(), (Log{"progress 1/2 " + good, "failed 2/2"}));
        EXPECT_EQ(kiln::api::text_of(last_error), "error(data_load file cannot be opened " + bad + ")");
        EXPECT_EQ(p->state, zoro::ParcelState::loading);
        EXPECT_TRUE(p->is_loaded(bad));  // listed as asked for; a later pass reports it from the cache
    }
    // The failure comes first: the last report still completes.
    {
        const std::string other = e.file("o.bin", "o");
        auto p =
            zoro::Parcel::create(Dynamic::map({{"texts", entries({e.path("gone.txt")})}, {"bytes", entries({other})}}));
        Reports reports(*p);
        p->load();
        for (double t = 0.51; t < 0.8; t += 0.01) e.frame(t);
        EXPECT_EQ(reports.take(), (Log{"failed 1/2", "progress 2/2 " + other, "complete"}));
    }
}

TEST(Parcel, FromJsonAppendsTheDocumentsListsAndNamesTextureOptions) {
    Engine e;
    Dynamic own_textures = Dynamic::array();
    auto p = zoro::Parcel::create(Dynamic::map({{"textures", own_textures}}));
    p->from_json(base::json::parse(R"({
        "bytes": [{"id": "a.bin"}, null],
        "text": [{"id": "t.txt", "extra": 1}],
        "texts": [{"id": "ignored.txt"}],
        "json": [{"id": "j.json"}],
        "textures": [
            {"id": "plain.png"},
            {"id": "n.png", "filter_min": "nearest", "filter_mag": "linear", "clamp_s": "edge", "clamp_t": "mirror",
             "load_premultiply_alpha": true},
            {"id": 7, "filter_min": "Nearest", "filter_mag": 9728, "clamp_s": "repeat", "clamp_t": "clamp"}
        ],
        "fonts": [{"id": "f.fnt", "texture_path": "fonts/"}],
        "shaders": [{"id": "s", "frag_id": "f", "vert_id": "v"}],
        "sounds": [{"id": "s.ogg", "name": "click"}]
    })"));
    EXPECT_EQ(p->get_length(), 9);  // the null entry is skipped; sounds count
    EXPECT_EQ(p->get_listed(),
              (std::vector<std::string>{"a.bin", "t.txt", "j.json", "plain.png", "n.png", "7", "f.fnt", "s"}));
    // Appended into the caller's own array.
    ASSERT_EQ(own_textures.size(), 3u);
    EXPECT_EQ(base::json::stringify(own_textures.at(0)), R"({"id":"plain.png"})");
    const Dynamic n = own_textures.at(1);
    EXPECT_EQ(n.get_int("filter_min", 0), 9728);
    EXPECT_EQ(n.get_int("filter_mag", 0), 9729);
    EXPECT_EQ(n.get_int("clamp_s", 0), 33071);
    EXPECT_EQ(n.get_int("clamp_t", 0), 33648);
    EXPECT_TRUE(n.get_bool("load_premultiply_alpha", false));
    const Dynamic odd = own_textures.at(2);
    EXPECT_EQ(odd.get("id"), Dynamic("7"));
    EXPECT_EQ(odd.get_int("clamp_s", 0), 10497);
    for (const char* k : {"filter_min", "filter_mag", "clamp_t", "load_premultiply_alpha"})
        EXPECT_FALSE(odd.has(k)) << k;
    EXPECT_EQ(p->list.get("texts").at(0).get_int("extra", 0), 1);  // other entries go in as they are

    // A document that is not an object, or a key that holds no list, is refused whole.
    for (const char* bad : {"[1, 2]", "\"text\"", R"({"bytes": [{"id": "x"}], "json": {"id": "j"}})"}) {
        EXPECT_THROW(p->from_json(base::json::parse(bad)), std::runtime_error) << bad;
    }
    EXPECT_EQ(p->get_length(), 9);
    EXPECT_THROW(zoro::Parcel::create(Dynamic::map({{"bytes", "a.bin"}})), std::runtime_error);
}

TEST(Parcel, UnloadReleasesWhatItListed) {
    Engine e;
    const std::string t = e.file("t.txt", "t"), j = e.file("j.json", "{}");
    auto p = zoro::Parcel::create(Dynamic::map({{"texts", entries({t})}, {"jsons", entries({j})}}));
    p->load();
    for (double at = 0.21; at < 0.4; at += 0.01) e.frame(at);
    ASSERT_EQ(p->state, zoro::ParcelState::loaded);
    e.cache->load_text(t);  // someone else holds the text too
    e.rig.steps(4);

    p->unload();
    EXPECT_EQ(p->state, zoro::ParcelState::not_loaded);
    EXPECT_TRUE(p->loaded.empty());
    EXPECT_EQ(e.cache->get(t)->get_ref(), 1);
    EXPECT_FALSE(e.cache->has(j));
    EXPECT_EQ(p->get_length(), 2);  // the lists stay, so a load asks for everything again
    p->load();
    for (double at = 0.41; at < 0.7; at += 0.01) e.frame(at);
    EXPECT_TRUE(e.cache->has(j));

    p->unload(true);
    EXPECT_EQ(p->get_length(), 0);
    EXPECT_FALSE(e.cache->has(j));
    ASSERT_TRUE(e.cache->has(t));  // the other holder's reference is left
    EXPECT_EQ(e.cache->get(t)->get_ref(), 1);
    EXPECT_EQ(e.cache->stats.total, 1);
}

TEST(Parcel, SoundsGoToThePlatformAudioSystem) {
    Engine e(true);
    e.file("tone.wav", audiotest::wav(0.05, 440));
    // Sound ids are asset paths under the registry's root.
    Dynamic sound = Dynamic::array({Dynamic::map({{"id", "tone.wav"}, {"name", "tone"}})});
    auto p = zoro::Parcel::create(Dynamic::map({{"sounds", sound}}));
    Reports reports(*p);
    EXPECT_TRUE(p->get_listed().empty());
    EXPECT_EQ(p->get_length(), 1);
    p->load();
    for (double at = 0.21; at < 0.4; at += 0.01) e.frame(at);
    EXPECT_EQ(reports.take(), (Log{"progress 1/1 -", "complete"}));
    ASSERT_TRUE(e.rig.app.audio->get("tone"));
    EXPECT_TRUE(p->loaded.empty());

    // Known by name now: reported inside the next pass.
    p->load();
    e.frame(0.61);
    EXPECT_EQ(reports.take(), (Log{"progress 1/1 -", "complete"}));

    p->unload();
    EXPECT_FALSE(e.rig.app.audio->get("tone"));
}

}  // namespace
