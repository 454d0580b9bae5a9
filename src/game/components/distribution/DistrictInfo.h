#pragma once
// The information sheet of the distribution screen: a paper sheet with a
// pointer that describes one district at a time (name, population, main
// industries, the kinds of article its readers prefer and a short background).
// Showing is counted: the sheet disappears only once every `show` has been
// matched by a `hide`. The texts hang from the sheet and move with it; the
// pointer is a separate sprite that its owner places.

#include <memory>
#include <string>
#include <vector>

#include "prism/Color.h"
#include "zoro/Sprite.h"

namespace zoro {
class Text;
}

namespace game::components::distribution {

class DistrictInfo final : public zoro::Sprite {
public:
    struct District {
        std::string name;
        std::string population;
        std::string main_industries;
        std::string article_preferences;
        std::string background;
    };

    static const prism::Color HEADLINE_COLOR;
    static const prism::Color TEXT_COLOR;

    // Use `create`: the sheet ends shown for district 0, with the pointer at
    // y 200. Missing atlases, frames or fonts fail naming them.
    DistrictInfo(const prism::Vector& pos, double depth);
    static std::shared_ptr<DistrictInfo> create(const prism::Vector& pos, double depth);

    const std::shared_ptr<zoro::Sprite>& get_pointer() const { return m_pointer; }
    // Appends the four districts' texts (0 north, 1 west, 2 east, 3 south).
    void createDistrictsInfo();
    // Shows the sheet with the texts of that district and counts one show. A
    // district outside 0..3 fails with std::out_of_range, changing nothing.
    void show(int district);
    // Counts one hide; hides the sheet when no show remains.
    void hide();
    // Moves the pointer's y only.
    void setPointerHeight(double y);

    int showCount() const { return m_showCount; }
    const std::vector<District>& districtsInfo() const { return m_districtsInfo; }
    const std::shared_ptr<zoro::Text>& nameText() const { return m_name; }
    const std::shared_ptr<zoro::Text>& populationText() const { return m_population; }
    const std::shared_ptr<zoro::Text>& mainIndustriesText() const { return m_mainIndustries; }
    const std::shared_ptr<zoro::Text>& articlePreferencesText() const { return m_articlePreferences; }
    const std::shared_ptr<zoro::Text>& backgroundText() const { return m_background; }

protected:
    void build() override;

private:
    void setShown(bool shown);

    std::vector<District> m_districtsInfo;
    std::shared_ptr<zoro::Sprite> m_pointer;
    std::shared_ptr<zoro::Text> m_name;
    std::shared_ptr<zoro::Text> m_population;
    std::shared_ptr<zoro::Text> m_mainIndustries;
    std::shared_ptr<zoro::Text> m_articlePreferences;
    std::shared_ptr<zoro::Text> m_background;
    int m_showCount = 0;
    double m_depth = 0;
};

}  // namespace game::components::distribution
