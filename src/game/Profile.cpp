/*
 * Keeps the state of the current run in one shared object and offers it through static getters and
 * setters. These reach the object through Instance(), so a getter called before any setter builds
 * a profile and returns its starting values. A forced Reset puts a new object in place, and a
 * pointer taken earlier goes on showing the old run.
 */
#include "game/Profile.h"

#include <algorithm>
#include <stdexcept>

#include "game/GlobalVars.h"

// Reads the tuning values once, so a later change in GlobalVars shows only in a profile built
// after it.
Profile::Profile() {
    const int loyalist = GlobalVars::LOYALIST_SUSPICION;
    const int papers = GlobalVars::STARTING_PAPERS;
    auto weekly = std::make_shared<WeekData>();
    auto lastWeek = std::make_shared<WeekData>();
    profileData.rebelScore = 0;
    profileData.loyalistScore = loyalist;
    profileData.currency = 0;
    profileData.sensationScore = 1.0;
    profileData.currentWeek = 0;
    profileData.paperTokens = papers;
    profileData.weeklyData = weekly;
    profileData.lastWeekData = lastWeek;
    const double opinions[] = {GlobalVars::NORTH_REBEL, GlobalVars::WEST_REBEL, GlobalVars::EAST_REBEL,
                               GlobalVars::SOUTH_REBEL};
    // Two passes give eight entries, so the current values (0 to 3) and the previous ones (4 to 7)
    // start out equal.
    for (int pass = 0; pass < 2; ++pass)
        for (double opinion : opinions) profileData.districtsData.push_back(DistrictData{0.0, opinion});
    // Only this week's record gets its four zeros per list. Last week's lists stay empty, so check
    // their size before indexing.
    weekly->districtsPop.assign(DISTRICT_COUNT, 0.0);
    weekly->districtsOp.assign(DISTRICT_COUNT, 0.0);
}

std::shared_ptr<Profile> Profile::Instance() {
    if (!m_instance) m_instance = std::make_shared<Profile>();
    return m_instance;
}

void Profile::Reset(bool force) {
    if (force || !m_instance) m_instance = std::make_shared<Profile>();
}

void Profile::SetRebelScore(int value) { Instance()->profileData.rebelScore = value; }
int Profile::GetRebelScore() { return Instance()->profileData.rebelScore; }
void Profile::SetLoyalistScore(int value) { Instance()->profileData.loyalistScore = value; }
int Profile::GetLoyalistScore() { return Instance()->profileData.loyalistScore; }

void Profile::PushID(const std::string& id) { Instance()->profileData.ids.push_back(id); }

bool Profile::FindID(const std::string& id) {
    const auto& ids = Instance()->profileData.ids;
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

DistrictData& Profile::district(int index) {
    auto& districts = Instance()->profileData.districtsData;
    // The negative test comes before the cast, which would turn -1 into a huge index. The returned
    // reference holds until the vector is resized or the profile is destroyed.
    if (index < 0 || static_cast<std::size_t>(index) >= districts.size())
        throw std::out_of_range("Profile:: district index " + std::to_string(index) + " is outside 0 to 7");
    return districts[static_cast<std::size_t>(index)];
}

void Profile::SetDistrictPopularity(int index, double value) { district(index).popularity = value; }
void Profile::SetDistrictOpinion(int index, double value) { district(index).opinion = value; }
double Profile::GetDistrictPopularity(int index) { return district(index).popularity; }
double Profile::GetDistrictOpinion(int index) { return district(index).opinion; }

void Profile::SetPaperTokenCount(int value) { Instance()->profileData.paperTokens = value; }
int Profile::GetPaperTokenCount() { return Instance()->profileData.paperTokens; }

void Profile::SetWeeklyData(WeekRef record) { Instance()->profileData.weeklyData = std::move(record); }
WeekRef Profile::GetWeeklyData() { return Instance()->profileData.weeklyData; }
void Profile::SetLastWeekData(WeekRef record) { Instance()->setLastWeekData(std::move(record)); }
WeekRef Profile::GetLastWeekData() { return Instance()->getLastWeekData(); }

void Profile::TraceIDs() { Instance(); }
void Profile::SaveToFile() { Instance(); }
void Profile::LoadFromFile() {}
