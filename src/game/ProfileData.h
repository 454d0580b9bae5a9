#pragma once
// The run state's records. Districts are indexed 0 north, 1 west, 2 east,
// 3 south; `districtsData` holds their current values at d and the values
// before the last week computation at d + 4.

#include <memory>
#include <string>
#include <vector>

// The city's districts, 0 north, 1 west, 2 east, 3 south: every per-district
// table and loop has this many entries.
inline constexpr int DISTRICT_COUNT = 4;

struct DistrictData {
    double popularity = 0.0;
    double opinion = 0.0;  // leaning towards the rebels
};

// One week's results, written by the week computation of the distribution
// screen.
struct WeekData {
    int rebelDelta = 0;
    int loyalistDelta = 0;
    double sensationDelta = 0.0;
    std::vector<double> districtsPop;  // districts 0 to 3 before the week
    std::vector<double> districtsOp;
    double distributedNorth = 0.0;
    double distributedWest = 0.0;
    double distributedEast = 0.0;
    double distributedSouth = 0.0;
    double soldNorth = 0.0;
    double soldWest = 0.0;
    double soldEast = 0.0;
    double soldSouth = 0.0;
};

using WeekRef = std::shared_ptr<WeekData>;

struct ProfileData {
    int rebelScore = 0;
    int loyalistScore = 0;
    int currency = 0;
    double sensationScore = 1.0;
    // Ids of the stories, letters and dialogue lines that have happened, in push
    // order; an id pushed twice stands twice.
    std::vector<std::string> ids;
    int currentWeek = 0;
    std::vector<DistrictData> districtsData;  // eight entries
    int paperTokens = 0;
    WeekRef weeklyData;
    WeekRef lastWeekData;
};
