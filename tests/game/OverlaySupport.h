#pragma once
// The distribution overlay's tests: the paper desk (content tables, a scene
// over the recording renderer, a 960 x 540 window, ratio 2) with every frame
// the overlay, its tray and its district rows cut, four journalists and a
// week of articles they can be given, and a machine whose loading screen
// records what it is asked for.

#include <memory>
#include <string>
#include <vector>

#include "PaperDeskSupport.h"
#include "ScreenSupport.h"
#include "game/JournalistManager.h"
#include "game/ParcelManager.h"
#include "game/components/LayoutPaper.h"
#include "game/components/distribution/ArticleTray.h"
#include "game/components/distribution/DistributionOverlay.h"
#include "game/components/distribution/DistrictDistribution.h"
#include "ui/HorizontalSlider.h"
#include "zoro/States.h"

namespace overlaytest {

using base::Dynamic;
using game::components::distribution::DistributionOverlay;
using paperdesk::FrameSize;
using paperdesk::Log;

// The overlay's frames, in design units.
inline std::vector<FrameSize> overlayFrames() {
    std::vector<FrameSize> frames = paperdesk::deskFrames();
    const std::vector<FrameSize> more = {
        {"article_cursor", 16, 16},
        {"articles_container", 340, 72},
        {"name_tags/tag_", 30, 10},
        {"name_tags/tag_edda", 30, 10},
        {"name_tags/tag_olric", 30, 10},
        {"name_tags/tag_ruud", 30, 10},
        {"name_tags/tag_maren", 30, 10},
        {"tutorials/tutorial_articles", 96, 40},
        {"tutorials/tutorial_pointer", 12, 12},
        {"tutorials/tutorial_pointer_down", 12, 12},
        {"tutorials/tutorial_slider", 96, 30},
        {"tutorials/tutorial_layout_put_in_article", 110, 30},
        {"tutorials/tutorial_layout_turn_page", 80, 30},
        {"tutorials/tutorial_layout_turn_page_back", 80, 30},
        {"tutorials/tutorial_districts", 100, 40},
        {"tutorials/tutorial_distribution_button", 100, 30},
        {"tutorials/tutorial_paper_orientation", 110, 40},
        {"north_icon", 16, 16},
        {"west_icon", 16, 16},
        {"east_icon", 16, 16},
        {"south_icon", 16, 16},
        {"knob", 8, 10},
        {"district_container", 296, 54},
        {"infosheet", 170, 120},
        {"infosheet_pointer", 8, 10},
        {"orientation", 170, 110},
        {"distribution_background", 480, 270},
        {"map_small", 150, 110},
        {"distribution_button", 64, 40},
        {"send_to_stores", 64, 21},
        {"layout_button", 64, 40},
        {"no_articles_in_paper", 200, 80},
        {"no_distributed_papers", 200, 80},
        {"no_distributed_papers_map", 200, 80},
        {"layout_paper_not_full/layout_paper_not_full", 160, 90},
        {"not_every_employee_prompt/no", 30, 16},
        {"not_every_employee_prompt/yes", 30, 16},
    };
    frames.insert(frames.end(), more.begin(), more.end());
    return frames;
}

struct OverlayDesk : paperdesk::PaperDesk {
    std::shared_ptr<zoro::States> machine = std::make_shared<zoro::States>();
    Log screens;
    std::unique_ptr<DistributionOverlay> overlay;

    void SetUp() override {
        PaperDesk::SetUp();
        game::ParcelManager::Reset();
        addAtlas("desk", deskFrames());
        for (const char* bar : {"slider_district", "slider_district_cap"})
            addAtlas(bar, {{"start", 2, 4}, {"mid", 2, 4}, {"end", 2, 4}});
        addAtlas("bar_article_type", {{"bar_start", 8, 2}, {"bar_mid", 8, 1}, {"bar_end", 8, 2}});
        tables[JournalistManager::TABLE] = "Name;A;S;P\nEdda;0;10;x\nOlric;0;0;y\nRuud;0;0;z\nMaren;0;0;w\n";
        JournalistManager::Reset(4);
        machine->add(std::make_shared<screentest::Target>(screens, "LoadingState"));
    }
    // The desk atlas's frames the overlay is built from.
    virtual std::vector<FrameSize> deskFrames() const { return overlayFrames(); }
    void TearDown() override {
        overlay.reset();
        machine->destroy();
        game::ParcelManager::Reset();
        PaperDesk::TearDown();
    }

    // The loading screen's entries since the last look.
    Log take() {
        Log out;
        out.swap(screens);
        return out;
    }
    // Gives journalist i the week's article i, for each i listed.
    void assign(const std::vector<int>& journalists) {
        for (int i : journalists) {
            const auto j = JournalistManager::Get(i);
            j->set_articleIndex(i);
            j->set_article(ArticleManager::getActiveArticleDataByIndex(i));
        }
    }
    void build() {
        overlay = std::make_unique<DistributionOverlay>(200, machine);
        scene->init();
    }
    std::shared_ptr<game::components::LayoutPaper> paper() const { return overlay->layoutPaper(); }
    // Drops the tray's cards of these articles on the paper, turning to the
    // next page after each.
    void layOut(const std::vector<int>& articles) {
        const auto& sheet = overlay->layoutPaperPickedUp();
        for (const int index : articles) {
            std::shared_ptr<zoro::Sprite> card;
            for (const auto& c : overlay->articleTray()->layoutPages())
                if (c->get_name() == "article_small_" + std::to_string(index)) card = c;
            ASSERT_TRUE(card) << index;
            sheet->events->fire("mouse.on_drop", Dynamic(std::make_shared<game::DragDropPackage>(card, sheet)));
            paper()->nextPage();
        }
    }
    // The player drags row d's slider to v.
    void drag(int d, double v) {
        const auto& row = overlay->districts()[static_cast<std::size_t>(d)];
        row->get_slider()->setFill(v);
        row->onChange(*row->get_slider());
    }
    double share(int d) const { return overlay->districts()[static_cast<std::size_t>(d)]->get_distributionValue(); }
    double total() const {
        double t = 0;
        for (int d = 0; d < 4; ++d) t += share(d);
        return t;
    }
};

}  // namespace overlaytest
