#pragma once
// Unreached: play never enters this screen. It is registered in Main's table of
// screens as the complete print screen of the game's design, and its only way
// in is DeskState::tryTriggerNewWeek, which only the finish callback the desk
// hands its opinion window calls (DeskStateSequence.cpp); OpinionWindow keeps
// that callback and never calls it, so a week goes to print through
// components/distribution/DistributionOverlay, built by DeskState. The opinion
// window calling its finish callback with a journalist assigned would reach it.
//
// The separate printing and distribution screen, built anew from the "print"
// atlas on every entry, with two tabs: the layout tab (a sheet holding one
// page per article a journalist has in work, and the paper with four slots
// they are laid on) and the distribution tab (the city map with the district
// amounts, the districts' statistics with the papers in stock, and the print
// button). Two tab buttons switch between them. The print button ends the
// turn once the paper holds an article and some papers went to a district,
// and the screen goes on to the coffee break; F12 returns to the menu.
//
// The screen computes no results of the week and writes nothing to the
// profile.

#include <memory>
#include <string>
#include <vector>

#include "base/Dynamic.h"
#include "game/screenstates/ScreenState.h"

namespace prism {
class Texture;
class Transform;
class Vector;
}  // namespace prism
namespace ui {
class SpriteButton;
}
namespace zoro {
class Entity;
class Sprite;
class States;
namespace importers::texturepacker {
class TexturePackerData;
}
}  // namespace zoro
struct ArticleData;

namespace game::screenstates {

class DistributionState final : public ScreenState {
    BASE_REFLECTED(DistributionState)
public:
    using Atlas = zoro::importers::texturepacker::TexturePackerData;
    using EntityPtr = std::shared_ptr<zoro::Entity>;

    static constexpr double OPINION_THRESHOLD = 0.2;
    static constexpr double NUM_PEOPLE = 1000000.0;
    static constexpr double NORTH_PEOPLE = 100000.0;
    static constexpr double WEST_PEOPLE = 200000.0;
    static constexpr double SOUTH_PEOPLE = 400000.0;
    static constexpr double EAST_PEOPLE = 300000.0;
    static constexpr double NORTH_LOSS = 0.025;
    static constexpr double WEST_LOSS = 0.05;
    static constexpr double EAST_LOSS = 0.1;
    static constexpr double SOUTH_LOSS = 0.2;
    static constexpr double MAX_REBEL_POINTS = 300.0;
    static constexpr double MAX_ARTICLE_TYPE_POINTS = 100.0;
    static constexpr int MINIMUM_TOKEN_COUNT = 20000;

    // Options: machine (the machine of screens).
    explicit DistributionState(const base::Dynamic& options);

    std::shared_ptr<zoro::States> m_machine;
    std::vector<EntityPtr> m_distributionElements;  // shown on the distribution tab only
    std::vector<EntityPtr> m_layoutelements;        // shown on the layout tab only
    std::vector<std::shared_ptr<zoro::Sprite>> m_layoutPages;
    bool m_left = false;
    bool m_inLayout = false;  // the layout tab is the one shown
    std::shared_ptr<ui::SpriteButton> m_distributionTabBtn;
    std::shared_ptr<ui::SpriteButton> m_layoutTabBtn;
    std::shared_ptr<zoro::Sprite> m_noPapersPrompt;
    std::shared_ptr<zoro::Sprite> m_noDistributionPrompt;

    void update(double /*dt*/) override {}
    void onleave(const base::Dynamic& data) override;
    // The enter record is not read.
    void onenter(const base::Dynamic& data) override;
    void onkeyup(const zoro::EngineKeyEvent& event) override;

    // Builds the scene; the data is not read.
    void onCompleteLoad(const base::Dynamic& data);
    // The opinion window of the week's end, which this screen never starts.
    void constructWeekEnd();
    // To the coffee break.
    void tweenWeekEndScreen();
    // Computes nothing: the week's results come from the desk's overlay.
    void calculateWeekData() {}
    // (threshold - |opinion of the district - x|) / 10 + 1.
    double calculateSalesFromOpinion(int district, double x);
    // Moves the district's opinion by part / whole * weight / 100 (nothing
    // when whole is not above 0).
    void calculateNewDistrictOpinion(int district, double part, double whole, double weight);
    // One page per journalist holding an article, in two columns on `parent`.
    void constructLayoutPages(const std::shared_ptr<const Atlas>& atlas, const std::shared_ptr<prism::Texture>& texture,
                              const std::shared_ptr<prism::Transform>& parent);
    std::shared_ptr<zoro::Sprite> createLayoutPage(const std::shared_ptr<const Atlas>& atlas,
                                                   const std::shared_ptr<prism::Texture>& texture,
                                                   const std::shared_ptr<prism::Transform>& parent,
                                                   const std::string& name, const prism::Vector& pos, int articleIndex);
    void onPressedKeyboard(int /*key*/) {}
    void showLayout();
    void showDistrictOpinion();
    // Destroys the screen's entities and empties the lists.
    void clear();
    // The print button's test: the paper prompt, the distribution prompt or
    // the coffee break.
    void tryEndTurn();
    // Records the article's id and those of its lines left standing.
    void appendArticleIDs(const std::shared_ptr<ArticleData>& article);

    // The name of the layout page of an article, and the article index read
    // back from such a name (0 when it holds none).
    static std::string layoutPageName(int articleIndex);
    static int articleIndexOfPage(const std::string& name);

private:
    void onLayoutTab(ui::SpriteButton& pressed);
    void onDistributionTab(ui::SpriteButton& pressed);
    void onPrint();
    // The pages whose article is not on the paper, to be shown or hidden with the layout tab.
    std::vector<std::shared_ptr<zoro::Sprite>> loosePages() const;

    std::shared_ptr<const Atlas> m_atlas;  // the print atlas of the current entry
};

}  // namespace game::screenstates
