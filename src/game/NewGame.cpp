#include "game/NewGame.h"

#include "base/Numbers.h"
#include "game/ArticleManager.h"
#include "game/GlobalVars.h"
#include "game/JournalistManager.h"
#include "game/LetterManager.h"
#include "game/Profile.h"
#include "game/WeekManager.h"

void NewGame::BeginRun() {
    // Every new game starts from a fresh run state: one kept from an earlier
    // game of the same process would go on with that game's scores, recorded
    // events and the follow-up stories and letters they call up.
    Profile::Reset(true);
    if (GlobalVars::START_STATE == "test") return;
    for (const auto& id : GlobalVars::StartIds()) Profile::PushID(id);
}

void NewGame::SetUp() {
    Profile::Reset();
    ArticleManager::Reset();
    LetterManager::Reset();
    WeekManager::Reset();
    WeekManager::MAX_NUM_WEEKS = NUM_WEEKS;
    JournalistManager::Reset(JournalistManager::JOURNALIST_COUNT);
    ProfileData& p = Profile::Instance()->profileData;
    p.currency = STARTING_CURRENCY;
    double opinions = 0.0;
    for (int d = 0; d < DISTRICT_COUNT; ++d) opinions += Profile::GetDistrictOpinion(d);
    p.rebelScore = base::to_int(opinions / DISTRICT_COUNT * 200);
    p.loyalistScore = GlobalVars::LOYALIST_SUSPICION;
    p.sensationScore = 1.0;
}
