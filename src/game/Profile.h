#pragma once
// The state of one run: scores, money, the story ids that have happened, the
// week, the districts' values, the print run and the weekly results. Nothing of
// it is written to disk. Every static operation first obtains the single
// instance, building it on first use with the tuning values current then.

#include <memory>
#include <string>

#include "game/ProfileData.h"

class Profile {
public:
    static constexpr int NUM_DISTRICT_ENTRIES = 2 * DISTRICT_COUNT;

    Profile();

    ProfileData profileData;

    void setLastWeekData(WeekRef record) { profileData.lastWeekData = std::move(record); }
    const WeekRef& getLastWeekData() const { return profileData.lastWeekData; }

    static std::shared_ptr<Profile> Instance();
    // Builds a new profile when `force` is set or none exists; otherwise the
    // existing one stays as it is.
    static void Reset(bool force = false);

    static void SetRebelScore(int value);
    static int GetRebelScore();
    static void SetLoyalistScore(int value);
    static int GetLoyalistScore();

    static void PushID(const std::string& id);
    // Whether an id equal to `id` (exact bytes) has been pushed.
    static bool FindID(const std::string& id);

    // District entries 0 to 7; any other index throws std::out_of_range.
    static void SetDistrictPopularity(int index, double value);
    static void SetDistrictOpinion(int index, double value);
    static double GetDistrictPopularity(int index);
    static double GetDistrictOpinion(int index);

    static void SetPaperTokenCount(int value);
    static int GetPaperTokenCount();

    // The stored records themselves: a change made through them changes the run.
    static void SetWeeklyData(WeekRef record);
    static WeekRef GetWeeklyData();
    static void SetLastWeekData(WeekRef record);
    static WeekRef GetLastWeekData();

    // Hooks kept for the screens that call them; the run is not persisted.
    static void TraceIDs();
    static void SaveToFile();
    static void LoadFromFile();

private:
    static DistrictData& district(int index);
    static inline std::shared_ptr<Profile> m_instance;
};
