#pragma once
// Unreached: no screen builds it. It is the complete opened staff book of the
// game's design; the desk mat would show it on a drop of an object of kind
// "employees" (it fires "show" on "employees_picked_up"), but no screen builds
// such an object or that entity. The live staff book is
// components/desk/JournalistFolders.
//
// The opened staff book: a sheet with one tab per journalist down its right
// edge. The selected tab shows that journalist's portrait, three gauges
// (happiness, political alignment, suspicion), the perks as handwritten lines
// and, for one who has resigned, a stamp. "show" glides the sheet to the
// window's vertical middle, "hide" down out of the window.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "base/Dynamic.h"
#include "game/JournalistManager.h"
#include "game/ParcelManager.h"
#include "prism/Color.h"
#include "zoro/Component.h"
#include "zoro_support/tween/Animate.h"

namespace ui {
class FillBar;
class SpriteButton;
}  // namespace ui
namespace zoro {
class Sprite;
class Text;
}  // namespace zoro

namespace game::components {

class Employees final : public zoro::Component {
public:
    // Positions are in the sheet's own units, from its top-left corner.
    static constexpr int PORTRAIT_INDENTATION = 20;
    static constexpr int PORTRAIT_HEIGHT = 1;
    static constexpr int POLITICAL_ALIGNMENT_INDENTATION = 32;
    static constexpr int NOTES_INDENTATION = 173;
    static constexpr int NOTES_HEIGHT = 35;
    static constexpr int NOTES_OFFEST = 11;
    static constexpr int NOTES_WIDTH = 131;
    static constexpr int ROW_HEIGHT = 8;
    static constexpr int FONT_SIZE = 16;
    static inline const prism::Color TEXT_COLOR{0, 0, 0, 1};
    // Areas of the sheet that nothing fills yet.
    static constexpr int WRITTEN_ARTICLES_INDENTATION = 56;
    static constexpr int WRITTEN_ARTICLES_HEIGHT = 38;
    static constexpr int WRITTEN_ARTICLES_WIDTH = 98;
    static constexpr int WEEKLY_WAGE_INDENTATION = 56;
    static constexpr int WEEKLY_WAGE_HEIGHT = 81;
    static constexpr int WEEKLY_WAGE_WIDTH = 98;
    static constexpr int POLITICAL_ALIGNMENT_HEIGHT = 177;
    static constexpr int POLITICAL_ALIGNMENT_WIDTH = 131;
    static constexpr int PREFERRED_ARTICLE_INDENTATION = 23;
    static constexpr int PREFERRED_ARTICLE_HEIGHT = 133;
    static constexpr int PREFERRED_ARTICLE_WIDTH = 131;
    static constexpr int PREFERRED_ARTICLE_OFFSET = 11;

    static constexpr double SLIDE_SECONDS = 0.2;
    static constexpr std::array<const char*, JournalistManager::JOURNALIST_COUNT> TAB_NAMES = {"edda", "olric", "ruud",
                                                                                               "maren"};

    // employeesData: the atlas of the tabs, portraits and stamp.
    explicit Employees(TexturePackerBundlePtr employeesData);

    // Builds the whole book, hidden, with tab 0 selected. Throws when a frame,
    // the gauges' atlas or the perks' font is missing.
    void init() override;

    // The perk lines of journalist index's tab, one text per wrapped line.
    void createTab(int index, const std::string& name);
    // Shows tab index's content (read afresh from the journalist) and hides the others'.
    void showTab(int index);
    // Hides every tab's content, the gauges and the stamp; the tab buttons stay.
    void hideAllTabs();
    void show(const base::Dynamic& data);
    void hide(const base::Dynamic& data);
    // What a click on tab k's button does.
    void selectTab(int index);

    const std::vector<std::shared_ptr<ui::SpriteButton>>& tabs() const { return m_tabs; }
    const std::array<std::vector<std::shared_ptr<zoro::Text>>, JournalistManager::JOURNALIST_COUNT>& tabElems() const {
        return m_tabElems;
    }
    const std::vector<std::shared_ptr<zoro::Sprite>>& portraits() const { return m_portraits; }
    const std::shared_ptr<ui::FillBar>& happinessBar() const { return m_happinessBar; }
    const std::shared_ptr<ui::FillBar>& alignmentBar() const { return m_alignmentBar; }
    const std::shared_ptr<ui::FillBar>& suspicionBar() const { return m_suspicionBar; }
    const std::shared_ptr<zoro::Sprite>& formerlyEmployed() const { return m_formerlyEmployed; }
    int currentTab() const { return m_currentTab; }
    bool hiding() const { return m_showTween != nullptr; }

private:
    std::shared_ptr<zoro::Sprite> sheet() const;
    void setTabButtonsOn(bool on);
    void closeTabs();

    std::vector<std::shared_ptr<ui::SpriteButton>> m_tabs;
    std::array<std::vector<std::shared_ptr<zoro::Text>>, JournalistManager::JOURNALIST_COUNT> m_tabElems;
    std::vector<std::shared_ptr<zoro::Sprite>> m_portraits;
    std::shared_ptr<ui::FillBar> m_happinessBar;
    std::shared_ptr<ui::FillBar> m_alignmentBar;
    std::shared_ptr<ui::FillBar> m_suspicionBar;
    std::shared_ptr<zoro::Sprite> m_formerlyEmployed;
    int m_currentTab = 0;
    TexturePackerBundlePtr m_employeesData;
    zoro::tween::Animate::Handle m_showTween;
};

}  // namespace game::components
