#pragma once
// A headless desk for the article card, the article folder, the employee book
// and the layout paper: the content tables and singletons of the model tests,
// a resource cache and a renderer over the recording GL (so that textures and
// fonts exist), a screen whose cursor the components read, a scene published
// as the default one, the 480 x 270 design mapped onto a 960 x 540 window
// (ratio 2), a desk atlas of known frame sizes, the small measuring font under
// every font name the desk uses, a sound table and an engine audio that
// records what is played, and a tween clock the test moves.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ArticleTables.h"
#include "AtlasRecord.h"
#include "GameTestSupport.h"
#include "ShellSupport.h"
#include "game/ArticleManager.h"
#include "game/JournalistManager.h"
#include "game/MouseEventHandler.h"
#include "game/utility/Resolution.h"
#include "prism/Vector.h"
#include "zoro/Audio.h"
#include "zoro/Entity.h"
#include "zoro/Events.h"
#include "zoro/Scene.h"
#include "zoro/Screen.h"
#include "zoro/Sprite.h"
#include "zoro/Zoro.h"
#include "zoro_support/tween/Animate.h"
#include "zoro_support/tween/animators/SimpleAnimator.h"

namespace paperdesk {

using base::Dynamic;
using Log = std::vector<std::string>;

struct RecordingAudio : zoro::Audio {
    RecordingAudio() : zoro::Audio(nullptr) {}
    Log played;
    void play(const std::string& sound) override { played.push_back(sound); }
};

using atlastest::FrameSize;

// The desk frames the components read, with sizes the tests reckon with.
inline const std::vector<FrameSize>& deskFrames() {
    static const std::vector<FrameSize> frames = {
        {"article_picked_up", 200, 240},
        {"headline_container", 170, 30},
        {"headline_container_hover", 170, 32},
        {"red_line", 1, 2},
        {"folder_front", 160, 100},
        {"folder_back", 160, 110},
        {"article_folder", 80, 30},
        {"article", 120, 80},
        {"employees_folders/employees_closed", 100, 120},
        {"employees_folders/employee_book", 220, 260},
        {"employees_folders/employee_folder_front", 90, 100},
        {"employees_folders/employee_folder_back", 90, 100},
        {"employees/edda_portrait", 30, 30},
        {"employees/olric_portrait", 30, 30},
        {"employees/ruud_portrait", 30, 30},
        {"employees/maren_portrait", 30, 30},
        {"layout_paper_picked_up_p1", 180, 240},
        {"layout_paper_picked_up_p2", 170, 230},
        {"fake_text", 1, 2},
        {"article_small", 40, 60},
        {"no_content_prompt/no_content_prompt", 200, 80},
        {"no_content_prompt/holds_a_story", 200, 80},
    };
    return frames;
}

inline double& tweenClock() {
    static double now = 1000;
    return now;
}

struct PaperDesk : GameTest {
    using Driver = zoro::tween::animators::SimpleAnimator;

    shelltest::Shell shell;
    std::shared_ptr<zoro::Scene> scene;
    std::shared_ptr<RecordingAudio> player = std::make_shared<RecordingAudio>();

    void SetUp() override {
        GameTest::SetUp();
        Driver::set_timestamp_source([] { return tweenClock(); });
        zoro::tween::Animate::reset();
        Driver::on_internal_update(0);
        shell.engine.core->screen = std::make_shared<zoro::Screen>(shell.engine.core.get(), 960, 540);
        scene = zoro::Scene::create("desk");
        zoro::Zoro::scene = scene;
        game::MouseEventHandler::Reset();
        moveTo(-1000, -1000);
        game::utility::Resolution::initialize(std::make_shared<prism::Vector>(480, 270),
                                              std::make_shared<prism::Vector>(960, 540));
        addAtlas("desk", deskFrames());
        addAtlas("bar_small_normal", {{"start", 2, 6}, {"mid", 1, 6}, {"end", 2, 6}});
        for (const char* font : {"kestlund_2", "kestlundarticle", "kestlundheadline", "pagenumber", "handwritten_2"})
            zoro::Zoro::resources->add(prism_test::measure_font(std::string("assets/fonts/") + font + ".fnt"));
        tables["assets/documents/sounds.csv"] = soundTableOfEvents();
        zoro::Zoro::audio = player;
    }
    void TearDown() override {
        game::MouseEventHandler::Reset();
        scene->destroy();
        zoro::Zoro::scene.reset();
        zoro::tween::Animate::reset();
        Driver::on_internal_update(0);
        Driver::set_timestamp_source(nullptr);
        game::utility::Resolution::m_instance.reset();
        GameTest::TearDown();
    }

    void addAtlas(const std::string& name, const std::vector<FrameSize>& frames) {
        shell.add_json("assets/textures/packs/" + name + ".json", atlastest::atlasRecord(frames));
        zoro::Zoro::resources->add(prism_test::page_texture("assets/textures/packs/" + name + ".png", 1024, 512));
    }

    // A week of n articles (in the order of the active list), each of the
    // given lines (fresh copies per article).
    const ArticleList& week(int n, const std::vector<std::pair<std::string, std::string>>& lines) {
        std::string table;
        for (int i = 0; i < n; ++i) table += articletables::story("a" + std::to_string(i), 'x');
        tables[ArticleManager::TABLE] = articletables::withHeader(table);
        ArticleManager::Reset();
        GameRandom::setSource([k = std::uint32_t(0)]() mutable { return k++; });
        ArticleManager::instance()->getArticleDataByPriority(n);
        for (const auto& article : ArticleManager::getActiveArticleArray()) {
            article->content.clear();
            for (const auto& [type, text] : lines) {
                auto l = std::make_shared<ArticleLine>();
                l->type = type;
                l->text = text;
                article->content.push_back(l);
            }
        }
        return ArticleManager::getActiveArticleArray();
    }

    // An entity of the default scene.
    std::shared_ptr<zoro::Entity> entity(const std::string& name) {
        return zoro::Entity::create(Dynamic::map({{"name", name}, {"scene", Dynamic(scene)}}));
    }

    // Moves the tween clock; tweens complete when their time is up.
    static void step(double seconds) {
        tweenClock() += seconds;
        Driver::on_internal_update(seconds);
    }

    void moveTo(double x, double y) {
        shell.engine.core->screen->cursor->set_internal(std::make_shared<prism::Vector>(x, y));
    }

    Log sounds() {
        Log out;
        out.swap(player->played);
        return out;
    }
};

}  // namespace paperdesk
