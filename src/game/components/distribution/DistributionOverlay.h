#pragma once
// The screen that takes the desk's place when the paper goes to print: the
// layout view (the paper and the tray of the week's articles) and the
// distribution view (the print run shared among the four districts), and the
// end of the turn.
//
// Both views are built at once; the elements of the view not shown lie
// outside the window and the view changes tween them in and out. The weekly
// model itself is `game::SalesModel`; the overlay gathers what it reads (the
// laid-out pages and the four shares) and lets it store the week.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Dynamic.h"
#include "game/ArticleData.h"
#include "game/ProfileData.h"
#include "prism/Vector.h"

namespace prism::geometry {
class Geometry;
}
namespace zoro {
class States;
class Sprite;
}  // namespace zoro
namespace ui {
class HorizontalSlider;
class SpriteButton;
}  // namespace ui

namespace game::components {
class LayoutPaper;
namespace desk {
class LayoutNotFullPrompt;
}
}  // namespace game::components

namespace game::components::distribution {

class ArticleTray;
class Atlas;
class DistrictDistribution;
class DistrictInfo;
class PaperOrientation;

class DistributionOverlay final {
public:
    // One pass of the share rule lowers every other row by this much.
    static constexpr double SHARE_STEP = 0.00333;

    // Replaces the desk: resets the mouse router, empties the default scene
    // and builds the layout view at `depth`. `machine` is the screen machine
    // the end of the turn asks for the coffee break.
    DistributionOverlay(double depth, std::shared_ptr<zoro::States> machine);
    ~DistributionOverlay();
    DistributionOverlay(const DistributionOverlay&) = delete;
    DistributionOverlay& operator=(const DistributionOverlay&) = delete;

    // Keeps the four shares within the print run after `slider` moved.
    void onSliderChange(ui::HorizontalSlider& slider);
    // Nothing in the game calls show and hide: the overlay is built shown and
    // goes with the desk it replaced. They put its pieces on the screen and
    // take them off again, for a desk that would keep the overlay between
    // weeks.
    void show();
    void onDragLayoutPage(const base::Dynamic& page);
    void onPressedNext(const base::Dynamic& event);
    void onPressedPrevious(const base::Dynamic& event);
    void hide();
    void showDistribution();
    void showLayout();
    // A window of another size (full screen and back): both views are laid
    // out for it as a build at that size would, what waits beyond an edge
    // stays beyond it, and the shown view's pieces stand at their places.
    void onWindowSized(double width, double height);
    // The live article-type mix of the laid-out paper, on the orientation sheet.
    void calculatePaperOrientation();
    // Scores the week from the laid-out pages and the shares and stores it in
    // the profile. Throws "Need at least 1 article in the paper!" when no page
    // holds an article, leaving the profile as it was.
    void calculateWeekData();
    // Two steps of the week's model on the profile's district values, each
    // SalesModel's own rule; the week itself runs through SalesModel, so
    // nothing in the game calls these.
    double calculateSalesFromOpinion(int district, double paperRebel);
    void calculateNewDistrictOpinion(int district, double value, double total, double weight);
    // The send-to-stores button: checks, scores the week, records what went
    // out, fades and asks for the coffee break. A paper that cannot go out
    // shows why and changes nothing.
    void tryEndTurn();

    // The desk forwards mouse moves and releases of the left button.
    void onmousemove(const base::Dynamic& event);
    void onEnterDistrict(int district);
    // The district whose area of the small map lies under the point, or -1;
    // -1 too while the map is out of view.
    int mapDistrictAt(const prism::Vector& point) const;
    void onEnterDistrictSprite(const base::Dynamic& event);
    void onLeftMousePressed(const base::Dynamic& event);

    // ---- the pieces, for the owner and tests ----
    const std::vector<std::shared_ptr<DistrictDistribution>>& districts() const { return m_districts; }
    const std::shared_ptr<zoro::Sprite>& districtsMap() const { return m_districtsMap; }
    const std::shared_ptr<zoro::Sprite>& background() const { return m_background; }
    const std::shared_ptr<PaperOrientation>& paperOrientation() const { return m_paperOrientation; }
    const std::shared_ptr<ArticleTray>& articleTray() const { return m_articleTray; }
    const std::shared_ptr<zoro::Sprite>& layoutPaperPickedUp() const { return m_layoutPaperPickedUp; }
    std::shared_ptr<LayoutPaper> layoutPaper() const;
    const std::shared_ptr<ui::SpriteButton>& distributionButton() const { return m_distributionBtn; }
    const std::shared_ptr<ui::SpriteButton>& sendToStoresButton() const { return m_sendToStoresBtn; }
    const std::shared_ptr<ui::SpriteButton>& layoutButton() const { return m_layoutBtn; }
    const std::shared_ptr<DistrictInfo>& districtInfo() const { return m_districtInfo; }
    const std::shared_ptr<desk::LayoutNotFullPrompt>& layoutNotFullPrompt() const { return m_layoutNotFullPrompt; }
    const std::shared_ptr<zoro::Sprite>& fadeSprite() const { return m_fadeSprite; }
    const std::shared_ptr<zoro::Sprite>& noPapersPrompt() const { return m_noPapersPrompt; }
    const std::shared_ptr<zoro::Sprite>& noDistributionPrompt() const { return m_noDistributionPrompt; }
    const std::shared_ptr<zoro::Sprite>& noDistributionMapPrompt() const { return m_noDistributionMapPrompt; }
    int numArticles() const { return m_numArticles; }
    int lastEnteredDistrict() const { return m_lastEnteredDistrict; }
    bool turnEnded() const { return m_turnEnded; }

    // The week-0 hints, null in later weeks, in the order of the fields below.
    std::vector<std::shared_ptr<zoro::Sprite>> tutorialSprites() const;

    // The in and out places of the two views.
    const prism::Vector& districtsInPosition() const { return m_districtsInPosition; }
    const prism::Vector& districtsOutPosition() const { return m_districtsOutPosition; }
    const prism::Vector& districtsMapInPosition() const { return m_districtsMapInPosition; }
    const prism::Vector& districtsMapOutPosition() const { return m_districtsMapOutPosition; }
    const prism::Vector& layoutPaperInPosition() const { return m_layoutPaperPickedUpInPosition; }
    const prism::Vector& layoutPaperOutPosition() const { return m_layoutPaperPickedUpOutPosition; }
    const prism::Vector& distributionBtnInPosition() const { return m_distributionBtnInPosition; }
    const prism::Vector& distributionBtnOutPosition() const { return m_distributionBtnOutPosition; }
    const prism::Vector& sendToStoresLayoutPosition() const { return m_sendToStoresBtnLayoutPosition; }
    const prism::Vector& sendToStoresDistributionPosition() const { return m_sendToStoresBtnDistributionPosition; }
    const prism::Vector& layoutBtnInPosition() const { return m_layoutBtnInPosition; }
    const prism::Vector& layoutBtnOutPosition() const { return m_layoutBtnOutPosition; }

    // Sprites of the hints, by name, for tests and the owner.
    std::shared_ptr<zoro::Sprite> m_tutorialPointer;
    std::shared_ptr<zoro::Sprite> m_tutorialSlider;
    std::shared_ptr<zoro::Sprite> m_tutorialTurnPagePointer;
    std::shared_ptr<zoro::Sprite> m_putArticleTutorial;
    std::shared_ptr<zoro::Sprite> m_tutorialTurnPage;
    std::shared_ptr<zoro::Sprite> m_tutorialTurnPageBack;
    std::shared_ptr<zoro::Sprite> m_tutorialTurnPageBackPointer;
    std::shared_ptr<zoro::Sprite> m_tutorialDistrictHover;
    std::shared_ptr<zoro::Sprite> m_tutorialDistrictHoverPointer;
    std::shared_ptr<zoro::Sprite> m_tutorialDistributionBtn;
    std::shared_ptr<zoro::Sprite> m_tutorialDistributionBtnPointer;
    std::shared_ptr<zoro::Sprite> m_tutorialPaperOrientation;
    std::shared_ptr<zoro::Sprite> m_tutorialPaperOrientationPointer;

private:
    // The laid-out pages as the model reads them: each page's article index,
    // nothing for an empty entry.
    std::vector<std::optional<int>> pageIndexes() const;
    std::array<double, DISTRICT_COUNT> shares() const;
    // The four shares' sum: the share rule and the end of the turn ask it.
    double totalShare() const;
    // A callback that runs `f` on this overlay while it lives.
    template <class F>
    auto bound(F f);
    // The construction's steps, in the order the constructor takes them; the
    // later read the sizes and places of the earlier. `d` is the depth.
    void rememberWindow();
    void buildFade();
    void buildCursor(const Atlas& desk);
    void buildDistricts(double d);
    void buildHintsOfSliders(const Atlas& desk, double d);
    void buildBackground(const Atlas& desk, double d);
    void buildMap(const Atlas& desk, double d);
    void buildLayoutPaper(const Atlas& desk, double d);
    void buildHintsOfLayout();
    void buildDistributionButton(const Atlas& desk, double d);
    void buildSendToStoresButton(const Atlas& desk, double d);
    void buildLayoutButton(const Atlas& desk, double d);
    void buildHintsOfDistribution();
    void buildPrompts(const Atlas& desk, double d);
    // The pointer moved onto the map's area of `district` (-1: off the map's
    // districts): the sheet of the one it left goes, the new one's shows.
    void pointAtMapDistrict(int district);
    // Shows or hides the district-hover hint with its pointer.
    void setDistrictHoverHintShown(bool shown);
    void showNotice(const std::shared_ptr<zoro::Sprite>& notice);

    std::vector<std::shared_ptr<DistrictDistribution>> m_districts;
    prism::Vector m_districtsInPosition;
    prism::Vector m_districtsOutPosition;
    std::shared_ptr<zoro::Sprite> m_districtsMap;
    prism::Vector m_districtsMapInPosition;
    prism::Vector m_districtsMapOutPosition;
    std::shared_ptr<zoro::Sprite> m_background;
    std::shared_ptr<PaperOrientation> m_paperOrientation;
    std::shared_ptr<ArticleTray> m_articleTray;
    std::shared_ptr<zoro::Sprite> m_layoutPaperPickedUp;
    prism::Vector m_layoutPaperPickedUpInPosition;
    prism::Vector m_layoutPaperPickedUpOutPosition;
    std::shared_ptr<ui::SpriteButton> m_distributionBtn;
    prism::Vector m_distributionBtnOutPosition;
    prism::Vector m_distributionBtnInPosition;
    std::shared_ptr<ui::SpriteButton> m_sendToStoresBtn;
    prism::Vector m_sendToStoresBtnLayoutPosition;
    prism::Vector m_sendToStoresBtnDistributionPosition;
    std::shared_ptr<ui::SpriteButton> m_layoutBtn;
    prism::Vector m_layoutBtnOutPosition;
    prism::Vector m_layoutBtnInPosition;
    std::shared_ptr<DistrictInfo> m_districtInfo;
    std::shared_ptr<desk::LayoutNotFullPrompt> m_layoutNotFullPrompt;
    std::shared_ptr<zoro::States> m_machine;
    int m_numArticles = 0;
    std::shared_ptr<zoro::Sprite> m_fadeSprite;
    bool m_hasShownPutArticleTutorial = false;
    // The district-hover hint hangs left of the north row, so with the rows
    // parked at the window's right edge it would lie over the layout paper:
    // the layout view hides it, and the distribution view shows it again.
    bool m_districtHoverHintParked = false;
    int m_lastEnteredDistrict = -1;
    // The districts' areas on the small map, hung from it, in the districts
    // table's order, and the one under the pointer (-1: none).
    std::vector<std::shared_ptr<prism::geometry::Geometry>> m_mapAreas;
    int m_mapDistrict = -1;
    // The notices of a paper that cannot go out yet.
    std::shared_ptr<zoro::Sprite> m_noPapersPrompt;
    std::shared_ptr<zoro::Sprite> m_noDistributionPrompt;
    std::shared_ptr<zoro::Sprite> m_noDistributionMapPrompt;
    bool m_turnEnded = false;
    // The window size and ratio the places were last reckoned for.
    double m_laidOutW = 0;
    double m_laidOutH = 0;
    double m_laidOutRatio = 0;
    // Held by this overlay alone: the callbacks it binds on the scene's
    // objects hold it weakly and do nothing once the overlay is gone.
    std::shared_ptr<DistributionOverlay*> m_self;
};

}  // namespace game::components::distribution
