#pragma once
// A headless desk for the desk objects' tests: the mouse desk of
// DeskSupport.h on a 960 x 540 window (resolution ratio 2), a small desk
// atlas served from memory, the measuring font under the game's font names,
// stepped tween time, the game's content tables (the letters and the sounds
// replaceable), and a log of the sounds played.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ContentTables.h"
#include "DeskSupport.h"
#include "FontRig.h"
#include "GameTestSupport.h"
#include "game/ArticleManager.h"
#include "game/GameRandom.h"
#include "game/GlobalVars.h"
#include "game/JournalistManager.h"
#include "game/LetterManager.h"
#include "game/ParcelManager.h"
#include "game/Profile.h"
#include "game/Sounds.h"
#include "game/WeekManager.h"
#include "game/importers/Table.h"
#include "game/utility/Resolution.h"
#include "prism/Rectangle.h"
#include "zoro/Audio.h"
#include "zoro/Sprite.h"
#include "zoro/importers/texturepacker/TexturePackerData.h"
#include "zoro_support/Resources.h"
#include "zoro_support/tween/Animate.h"
#include "zoro_support/tween/animators/SimpleAnimator.h"

namespace deskobjects {

using desktest::Dynamic;
using desktest::Log;

// Frame name, (x on the page,) width and height. Each frame sits at its own x,
// so a uv tells which frame a sprite shows.
struct FrameSize {
    const char* name;
    double w, h;
};

inline const std::vector<FrameSize>& deskFrames() {
    static const std::vector<FrameSize> frames = {
        {"letters/letter_open", 200, 240},
        {"letters/loyalist_letter_open", 200, 240},
        {"letters/rebel_letter_open", 200, 240},
        {"letters/industry_letter_open", 200, 240},
        {"letters/note_open", 150, 170},
        {"letters/propaganda/unity", 170, 230},
        {"letters/back", 210, 110},
        {"letters/front", 210, 90},
        {"letters/front_loyalist", 210, 90},
        {"letter_unread", 20, 30},
        {"letters/loyalist_letter", 20, 30},
        {"letters/rebel_letter", 20, 30},
        {"letters/industry_letter", 20, 30},
        {"letters/propaganda", 34, 46},
        {"letters/note", 32, 32},
        {"letter_tray", 96, 52},
        {"letter_tray_empty", 96, 52},
        {"refuse_prompt", 200, 110},
        {"force", 56, 18},
        {"give_in", 56, 18},
        {"not_every_employee_prompt/not_every_employee_prompt", 201, 121},
        {"not_every_employee_prompt/no", 44, 18},
        {"not_every_employee_prompt/yes", 44, 18},
        {"no_content_prompt/no_content_prompt", 170, 80},
        {"no_content_prompt/holds_a_story", 170, 80},
        {"no_content_prompt/OK", 36, 18},
        {"layout_paper_not_full/layout_paper_not_full", 181, 91},
    };
    return frames;
}

// The page x of a frame, which identifies it.
inline double frameX(const std::string& name) {
    double x = 0;
    for (const auto& f : deskFrames()) {
        if (name == f.name) return x;
        x += 1000;
    }
    ADD_FAILURE() << "no frame " << name;
    return -1;
}

// What a sprite shows, by the x of its uv.
inline std::string shownFrame(const zoro::Sprite& sprite) {
    double x = 0;
    for (const auto& f : deskFrames()) {
        if (sprite.get_uv() && sprite.get_uv()->x == x) return f.name;
        x += 1000;
    }
    return "?";
}

inline std::shared_ptr<game::TexturePackerBundle> deskBundle() {
    using zoro::importers::texturepacker::AtlasFrame;
    std::vector<std::shared_ptr<const AtlasFrame>> frames;
    for (const auto& f : deskFrames()) {
        auto frame = std::make_shared<AtlasFrame>();
        frame->filename = std::string(f.name) + ".png";
        frame->uv.x = frameX(f.name);
        frame->uv.w = f.w;
        frame->uv.h = f.h;
        frame->size.set_xy(f.w, f.h);
        frames.push_back(frame);
    }
    auto bundle = std::make_shared<game::TexturePackerBundle>();
    bundle->texture = prism_test::page_texture("desk.png", 30000, 256);
    bundle->packData = std::make_shared<zoro::importers::texturepacker::TexturePackerData>(std::nullopt, frames);
    return bundle;
}

// The engine's audio, logging each sound played into the test's log.
struct SoundLog : zoro::Audio {
    explicit SoundLog(Log& log) : zoro::Audio(nullptr), log_(log) {}
    void play(const std::string& name) override { log_.push_back("sound " + name); }
    Log& log_;
};

inline double& now() {
    static double t = 5000;
    return t;
}

struct DeskObjectsTest : desktest::DeskFixture {
    using Driver = zoro::tween::animators::SimpleAnimator;

    // The letters table ("Kind;ID;Sender;Text;Week absence;..." rows), when set.
    std::optional<std::string> letters;
    Log sounds;

    void SetUp() override {
        desktest::DeskFixture::SetUp();
        core->screen = std::make_shared<zoro::Screen>(core.get(), 960, 540);
        game::utility::Resolution::initialize(std::make_shared<prism::Vector>(480, 270),
                                              std::make_shared<prism::Vector>(960, 540));
        importers::TableText::setFinder([this](const std::string& id) -> std::optional<std::string> {
            if (id == Sounds::TABLE) return soundTableOfEvents();
            if (id == LetterManager::TABLE && letters)
                return "Kind;ID;Sender;Text;Week absence;Week;Rebel;Loyalist;Employee suspicion;ID check;Comfort\n" +
                       *letters;
            return contenttables::readAsset(id);
        });
        restore();
        zoro::Zoro::audio = std::make_shared<SoundLog>(sounds);
        game::ParcelManager::CREATED_BUNDLES["desk"] = deskBundle();
        zoro::Zoro::resources = std::make_shared<zoro::Resources>();
        zoro::Zoro::resources->add(prism_test::measure_font("assets/fonts/pagenumber.fnt"));
        zoro::Zoro::resources->add(prism_test::measure_font("assets/fonts/handwritten_2.fnt"));
        Driver::set_timestamp_source([] { return now(); });
        zoro::tween::Animate::reset();
        Driver::on_internal_update(0);
    }
    void TearDown() override {
        zoro::tween::Animate::reset();
        Driver::on_internal_update(0);
        Driver::set_timestamp_source(nullptr);
        desktest::DeskFixture::TearDown();
        zoro::Zoro::resources.reset();
        zoro::Zoro::audio.reset();
        game::ParcelManager::Reset();
        game::utility::Resolution::m_instance.reset();
        restore();
        importers::TableText::setFinder({});
    }
    static void restore() {
        GlobalVars::RestoreDefaults();
        GameRandom::setSource({});
        zoro::Zoro::audio.reset();
        Sounds::Reset();
        WeekManager::Reset();
        Profile::Reset(true);
        JournalistManager::Reset(4);
        LetterManager::Reset();
        ArticleManager::Reset();
    }

    // Lets the tweens run to their ends.
    static void settle() {
        for (int i = 0; i < 3; ++i) {
            now() += 0.5;
            Driver::on_internal_update(0.5);
        }
    }

    // A sprite of the default scene at (x, y), `w` by `h` and centred.
    std::shared_ptr<zoro::Sprite> sprite(const std::string& name, double x = 0, double y = 0, double w = 10,
                                         double h = 10) {
        return zoro::Entity::create<zoro::Sprite>(
            Dynamic::map({{"name", name},
                          {"scene", Dynamic(scene)},
                          {"pos", Dynamic(std::make_shared<prism::Vector>(x, y))},
                          {"size", Dynamic(std::make_shared<prism::Vector>(w, h))}}));
    }
    // Fires the drop of `from` onto `to` as the router does.
    static void drop(const std::shared_ptr<zoro::Entity>& from, const std::shared_ptr<zoro::Entity>& to) {
        to->events->fire("mouse.on_drop", Dynamic(std::make_shared<game::DragDropPackage>(from, to)));
    }
    // The names of the entities of the scene that heard the event since the
    // last call, in the scene's order, after starting to record it on all.
    void recordEveryone(const std::vector<std::string>& names) {
        for (const auto& [key, e] : scene->entities) record(e, names);
    }
};

}  // namespace deskobjects
