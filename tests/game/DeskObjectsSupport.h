#pragma once
// The desk objects' tests: stepped tween time, a resolution mapping of the
// test's own, and the sounds the engine's audio is asked to play; over the
// headless desk of the mouse tests, or over a shell engine that holds the
// built desk atlas, gauge atlas, fonts and sound table.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "BuiltAssets.h"
#include "DeskSupport.h"
#include "ShellSupport.h"
#include "game/Pack.h"
#include "game/Sounds.h"
#include "game/components/DeskEvents.h"
#include "game/importers/Table.h"
#include "game/utility/Resolution.h"
#include "prism/Vector.h"
#include "zoro/Audio.h"
#include "zoro/Sprite.h"
#include "zoro_support/tween/Animate.h"
#include "zoro_support/tween/animators/SimpleAnimator.h"

namespace desktest {

// Logs each sound it is asked to play by name: the sound events' and the
// music's alike.
struct PlayedAudio : zoro::Audio {
    std::vector<std::string> played;
    PlayedAudio() : zoro::Audio(nullptr) {}
    void play(const std::string& name) override { played.push_back(name); }
};

// Tween time, audio and the resolution mapping (a 960 x 540 window: twice the
// design size) for the life of one test.
struct DeskStage {
    using Driver = zoro::tween::animators::SimpleAnimator;

    std::shared_ptr<PlayedAudio> audio = std::make_shared<PlayedAudio>();
    std::shared_ptr<game::utility::Resolution> savedResolution = game::utility::Resolution::m_instance;

    static double& now() {
        static double t = 1000;
        return t;
    }

    DeskStage() {
        Driver::set_timestamp_source([] { return now(); });
        zoro::tween::Animate::reset();
        Driver::on_internal_update(0);
        zoro::Zoro::audio = audio;
        game::utility::Resolution::m_instance = nullptr;
        game::utility::Resolution::initialize(std::make_shared<prism::Vector>(480, 270),
                                              std::make_shared<prism::Vector>(960, 540));
    }
    ~DeskStage() {
        zoro::tween::Animate::reset();
        Driver::on_internal_update(0);
        Driver::set_timestamp_source(nullptr);
        zoro::Zoro::audio.reset();
        game::utility::Resolution::m_instance = savedResolution;
    }
    DeskStage(const DeskStage&) = delete;
    DeskStage& operator=(const DeskStage&) = delete;

    // Moves the tween clock by `seconds` in frames of at most 1/60 s.
    static void run(double seconds) {
        const double frame = 1.0 / 60;
        while (seconds > 1e-9) {
            const double dt = seconds < frame ? seconds : frame;
            now() += dt;
            Driver::on_internal_update(dt);
            seconds -= dt;
        }
    }

    std::vector<std::string> takeSounds() {
        std::vector<std::string> out;
        out.swap(audio->played);
        return out;
    }
};

// A sprite of the scene at (x, y).
inline std::shared_ptr<zoro::Sprite> sceneSprite(const std::shared_ptr<zoro::Scene>& scene, const std::string& name,
                                                 double x = 0, double y = 0, double w = 100, double h = 100) {
    return zoro::Entity::create<zoro::Sprite>(Dynamic::map({{"name", name},
                                                            {"scene", Dynamic(scene)},
                                                            {"pos", Dynamic(std::make_shared<prism::Vector>(x, y))},
                                                            {"size", Dynamic(std::make_shared<prism::Vector>(w, h))}}));
}

struct DeskObjectsFixture : DeskFixture {
    std::unique_ptr<DeskStage> stage;

    void SetUp() override {
        DeskFixture::SetUp();
        stage = std::make_unique<DeskStage>();
    }
    void TearDown() override {
        stage.reset();
        DeskFixture::TearDown();
    }
    static void run(double seconds) { DeskStage::run(seconds); }
    std::shared_ptr<zoro::Sprite> sprite(const std::string& name, double x = 0, double y = 0, double w = 100,
                                         double h = 100) {
        return sceneSprite(scene, name, x, y, w, h);
    }
    std::vector<std::string> takeSounds() { return stage->takeSounds(); }
};

// The built items the desk objects draw with.
inline const std::vector<std::pair<std::string, std::string>>& deskItems() {
    static const std::vector<std::pair<std::string, std::string>> items = [] {
        std::vector<std::pair<std::string, std::string>> out;
        const auto wanted = [](const std::string& path) {
            for (const char* prefix :
                 {"assets/textures/packs/desk.", "assets/textures/packs/bar_small_normal.",
                  "assets/fonts/handwritten_2", "assets/fonts/pagenumber", "assets/documents/sounds.csv"})
                if (path.rfind(prefix, 0) == 0) return true;
            return false;
        };
        const PackContainer& pack = builtassets::container();
        for (const auto& [path, view] : pack.items)
            if (wanted(path)) out.emplace_back(path, builtassets::item_text(pack, path));
        return out;
    }();
    return items;
}

// A desk with its assets loaded: an engine core with a 960 x 540 screen, a
// renderer on the recording GL fake, and a scene published as the default one.
struct AssetDeskFixture : ::testing::Test {
    std::unique_ptr<shelltest::Shell> shell;
    std::unique_ptr<DeskStage> stage;
    std::shared_ptr<zoro::Scene> scene;

    void SetUp() override {
        shell = std::make_unique<shelltest::Shell>();
        shell->engine.core->screen = std::make_shared<zoro::Screen>(shell->engine.core.get(), 960, 540);
        const auto& items = deskItems();
        testing::internal::CaptureStdout();  // the unpacker's log line
        shell->add_kept_container("assets/data.parcel", items);
        game::Pack::create("assets/data.parcel");
        testing::internal::GetCapturedStdout();
        // The sound table as the built container holds it.
        importers::TableText::setFinder([](const std::string& id) { return builtassets::item(id); });
        Sounds::Reset();
        stage = std::make_unique<DeskStage>();
        scene = zoro::Scene::create("desk");
        zoro::Zoro::scene = scene;
    }
    void TearDown() override {
        scene->destroy();
        zoro::Zoro::scene.reset();
        stage.reset();
        Sounds::Reset();
        importers::TableText::setFinder({});
        shell.reset();
    }
    static void run(double seconds) { DeskStage::run(seconds); }
    std::shared_ptr<zoro::Sprite> sprite(const std::string& name, double x = 0, double y = 0, double w = 100,
                                         double h = 100) {
        return sceneSprite(scene, name, x, y, w, h);
    }
    std::vector<std::string> takeSounds() { return stage->takeSounds(); }
    void moveTo(double x, double y) {
        shell->engine.core->screen->cursor->set_internal(std::make_shared<prism::Vector>(x, y));
    }
};

}  // namespace desktest
