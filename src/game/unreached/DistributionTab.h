#pragma once
// Unreached: built only by the separate print screen (DistributionState), which
// play never enters: its only way in is DeskState::tryTriggerNewWeek, called
// only by the finish callback the desk hands its opinion window
// (DeskStateSequence.cpp), and OpinionWindow keeps that callback without ever
// calling it; a week goes to print through
// components/distribution/DistributionOverlay instead. What would reach the
// print screen reaches it.
//
// The statistics tab of the separate print screen: a sheet with one row per
// district (north, west, east, south), each row a hover button carrying the
// district's popularity and opinion gauges, and under the sheet the papers
// still in stock. The gauges start from the profile's values, or from those
// before the last week when made so. "show" and "hide" fired on the tab's
// entity show and hide the sheets, the rows and the stock.

#include <memory>
#include <vector>

#include "base/Dynamic.h"
#include "game/ProfileData.h"
#include "zoro/Component.h"

namespace zoro {
class Entity;
class Sprite;
}  // namespace zoro

namespace game::components::distribution {

class DistributionTab final : public zoro::Component {
public:
    static constexpr double BG_DEPTH = 53;
    static constexpr double HOVER_DEPTH = 54;
    static constexpr double STATS_DEPTH = 55;
    // The rows' heights on the sheet, north to south.
    static constexpr double ROW_Y[DISTRICT_COUNT] = {14, 57, 100, 143};
    static constexpr double STOCK_Y = 236;

    // `setToWeeklyData`: the gauges start from the week's record (the values
    // before the last week) instead of the profile's current values.
    explicit DistributionTab(bool setToWeeklyData);

    // Builds the sheets, the four rows and the stock. Missing atlases, frames
    // or fonts fail naming what is missing.
    void onadded() override;
    void init() override {}

    // Animates each district's gauges from the week's record to the
    // profile's current values, showing the change in whole percent.
    void setToWeeklyData();
    // The payloads are ignored.
    void show(const base::Dynamic& data);
    void hide(const base::Dynamic& data);

    // The background sheet's width in atlas pixels; the screen places its
    // tab buttons by it.
    double width = 0;

    const std::shared_ptr<zoro::Sprite>& background() const { return m_bg; }
    const std::shared_ptr<zoro::Sprite>& overlay() const { return m_overlay; }
    const std::shared_ptr<zoro::Entity>& tokenEntity() const { return m_tokenEntity; }
    // The sheets, then the rows north to south.
    const std::vector<std::shared_ptr<zoro::Entity>>& children() const { return m_children; }

private:
    std::shared_ptr<zoro::Sprite> m_bg;
    std::shared_ptr<zoro::Sprite> m_overlay;
    std::shared_ptr<zoro::Entity> m_tokenEntity;
    std::vector<std::shared_ptr<zoro::Entity>> m_children;
    bool m_setToWeeklyData;
};

}  // namespace game::components::distribution
