#pragma once
// The desk, the hub of the week. Entered from the intro or the menu with
// `new_game` true (a new game is set up) and from the coffee break with
// `new_game` false (the week just played is applied to the scores). Every
// entry builds the desk scene anew and plays the start-of-week sequence: the
// logo on a new game, the week title, in later weeks the sales sheet and the
// opinion sheet (each waiting for clicks) and the end test, which fades to
// the ending or hands the desk to the player. Sending the paper to print puts
// the distribution overlay in the desk's place; from then on the desk passes
// the mouse to it. F12 returns to the menu.
//
// Whatever a visit started (tweens, click-driven steps on the week-start
// stack, completions handed to the sheets) belongs to that visit: leaving the
// desk stops or forgets all of it, so a visit abandoned half-way leaves
// nothing that runs on the next one.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Dynamic.h"
#include "game/action/ActionList.h"
#include "game/screenstates/ScreenState.h"
#include "zoro_support/tween/Animate.h"

namespace prism {
class BitmapFont;
class Texture;
class Vector;
namespace geometry {
class Geometry;
}
}  // namespace prism
namespace ui {
class SpriteButton;
}
namespace zoro {
class Entity;
class Sprite;
class States;
class Text;
class Visual;
namespace importers::texturepacker {
class TexturePackerData;
}
}  // namespace zoro

namespace game {
struct TexturePackerBundle;
}
namespace game::components::desk {
class ArticleDeskFolder;
class LetterDeskBundle;
}  // namespace game::components::desk
namespace game::components::distribution {
class DistributionOverlay;
class Sales;
}  // namespace game::components::distribution

namespace game::screenstates {

class DeskState final : public ScreenState {
    BASE_REFLECTED(DeskState)
public:
    static constexpr int NUM_WEEKS = 6;
    static constexpr int STARTING_CURRENCY = 100000;
    static constexpr double REBEL_SCALE = 200;
    static constexpr double SENSATION_RECOVERY = 0.2;
    static constexpr int LOYALIST_LIMIT = 199;
    static constexpr double LOGO_DEPTH = 501;
    static constexpr double TEXT_DEPTH = 501;
    static constexpr double OVERLAY_DEPTH = 200;
    static constexpr double SALES_DEPTH = 100;
    static inline const char* const PLAYLIST = "desk";
    static inline const char* const ATLAS = "assets/textures/packs/desk.json";
    static inline const char* const PAGE = "assets/textures/packs/desk.png";
    static inline const char* const WEEK_FONT = "vesper26week";
    static inline const char* const WEEKS_LEFT_FONT = "vs26weeksleft";
    static inline const char* const BILL_FONT = "kestlundarticle";
    static inline const char* const BILL_TEXT = "until the public culture bill\ncomes into force";
    // The bill line's size: with the glyph pages hinted lightly, its capitals
    // stand 7 window pixels tall in a window of twice the design size.
    static constexpr int BILL_POINT_SIZE = 4;

    // The play flags, rebuilt on every entry.
    struct PlayOptions {
        bool allowPlay = false;  // mouse moves reach the distribution overlay
    };
    // What the entry said.
    struct PreviousStateOptions {
        bool new_game = false;
    };
    // The scores as they stood before this week's results were added (and
    // before the clamp at 0), for the opinion sheet's starting bars.
    struct ScoresBefore {
        int rebel = 0;
        int loyalist = 0;
    };

    // Options: machine (the machine of screens).
    explicit DeskState(const base::Dynamic& options);
    ~DeskState() override;

    std::shared_ptr<zoro::States> m_machine;
    std::shared_ptr<zoro::Sprite> m_logo;
    PlayOptions m_options;
    PreviousStateOptions m_previousStateOptions;
    std::shared_ptr<prism::BitmapFont> m_weekFont;
    std::shared_ptr<zoro::Text> m_weekText;
    std::shared_ptr<prism::BitmapFont> m_weekSubFont;
    std::shared_ptr<zoro::Text> m_weekSubText;
    std::shared_ptr<prism::BitmapFont> m_weekSubSubFont;
    std::shared_ptr<zoro::Text> m_weekSubSubText;
    double m_tweenScale = 0.3;  // the logo's unit, not scaled by the tween scale
    std::shared_ptr<action::ActionList> m_weekStartActionList;
    std::shared_ptr<components::distribution::DistributionOverlay> m_distributionOverlay;
    std::shared_ptr<components::desk::LetterDeskBundle> m_letterDeskBundle;
    std::shared_ptr<components::distribution::Sales> m_lastWeekSales;
    std::shared_ptr<zoro::Sprite> m_fadeSprite;
    bool m_sendPressed = false;
    ScoresBefore m_scoresBefore;

    void init() override;
    void update(double /*dt*/) override {}
    // Stops what the visit started; the loading screen destroys the scene.
    void onleave(const base::Dynamic& data) override;
    void onenter(const base::Dynamic& data) override;
    void onkeyup(const zoro::EngineKeyEvent& event) override;
    void onkeydown(const zoro::EngineKeyEvent& /*event*/) override {}
    void onmousedown(const zoro::EngineMouseEvent& /*event*/) override {}
    void onmouseup(const zoro::EngineMouseEvent& event) override;
    void onmousemove(const zoro::EngineMouseEvent& event) override;

    // The week just played applied to the scores; `data` is not read.
    void calculateScore(const base::Dynamic& data);
    // No part of the game calls these: the desk's music runs as a playlist.
    void playInkAndCigarettes();
    void playCheapBourbon();
    void playKestlund_3();
    void newGame();
    void notNewGame(const base::Dynamic& data);
    // Builds the desk scene.
    void onCompleteLoad();
    void initReputationBar(const std::shared_ptr<prism::Texture>& texture,
                           const std::shared_ptr<const zoro::importers::texturepacker::TexturePackerData>& atlas);
    void initReadables(const std::shared_ptr<prism::Texture>& texture,
                       const std::shared_ptr<const zoro::importers::texturepacker::TexturePackerData>& atlas);

    // ---- the start-of-week sequence ----
    void initWeekData();
    void animateIntro(const std::shared_ptr<zoro::Sprite>& logo);
    void tweenWeek();
    void tweenOpinionWindow();
    void tweenInDistributionAndMap();
    // The opinion window's finish callback, which it never calls.
    void tryTriggerNewWeek(const base::Dynamic& ignored = {});
    void triggerNewWeek();
    void onNewWeek();
    // True when the game is over.
    bool checkWinConditions();

    // ---- sending to print ----
    // The journalists present this week, and those who hold an article.
    static int availableJournalists();
    static int assignedJournalists();

    // Where a window coordinate of a desk laid out for a window `from` pixels
    // long goes in a window `to` pixels long, the scale going from `r0` to
    // `r1`: a place inside moves with the window (a share of it stays that
    // share), one beyond an edge keeps its design distance from that edge,
    // so what was parked outside the window stays outside.
    static double relaidCoordinate(double v, double from, double to, double r0, double r1);
    // Lays the built desk out again for the window's new size (full screen
    // and back, or a window resized while the desk is shown).
    void onWindowSized(const base::Dynamic& event) override;
    // Scales the desk's wood to cover a window of W by H pixels.
    static void coverWindow(zoro::Sprite& desk, double W, double H);
    // The send-to-print button's release.
    void onSendToPrint();
    // Replaces the desk by the distribution overlay, once a visit.
    void sendToPrint();

    // Whether a step of the current visit is still to run (a tween of the
    // desk's or a click-driven step); for tests and the console.
    bool hasPendingSteps() const;

private:
    // The desk pack, parsed anew on each entry.
    std::shared_ptr<TexturePackerBundle> loadDeskPack() const;
    void buildDesk(const TexturePackerBundle& pack);
    void buildTexts();
    void bindSendToPrint(const std::shared_ptr<ui::SpriteButton>& button, const prism::Vector& rest);
    // The object lying open on the desk mat, or null.
    static std::shared_ptr<zoro::Entity> openOnMat();
    // A function that runs `step` only while the visit it was made in lasts.
    std::function<void()> guarded(std::function<void()> step) const;
    // A tween of the visit: `then` (guarded) runs when it ends.
    zoro::tween::Animate::Handle tween(const base::Dynamic& target, double seconds, const base::Dynamic& to,
                                       std::function<void()> then = {});
    void fadeText(const std::shared_ptr<zoro::Text>& text, double alpha, double seconds,
                  std::function<void()> then = {});
    // A tween of the visual's alpha. A clear visual draws nothing: it is
    // hidden from when a fade leaves it clear until a fade towards being seen
    // starts, and costs the frames between nothing.
    void fade(const std::shared_ptr<zoro::Visual>& visual, double alpha, double seconds,
              std::function<void()> then = {});
    void handOver();
    void slideInPlay();
    void stopVisit();

    // Lives as long as the current visit; steps of the visit hold it weakly.
    std::shared_ptr<const int> m_visit;
    std::vector<std::weak_ptr<zoro::tween::animators::IGenericAnimator>> m_tweens;  // running ones stay alive
    std::shared_ptr<components::desk::ArticleDeskFolder> m_articleFolder;
    // The window size and scale the desk scene stands laid out for (none
    // before it is built), its whole-window hit shape and the send button's
    // rest place.
    double m_laidOutW = 0;
    double m_laidOutH = 0;
    double m_laidOutRatio = 0;
    std::shared_ptr<prism::geometry::Geometry> m_deskShape;
    std::shared_ptr<prism::Vector> m_sendRest;
};

}  // namespace game::screenstates
