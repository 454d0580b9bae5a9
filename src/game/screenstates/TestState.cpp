#include "game/screenstates/TestState.h"

#include <iostream>

#include "game/ArticleManager.h"
#include "game/JournalistManager.h"
#include "game/MouseEventHandler.h"
#include "game/ParcelManager.h"
#include "game/Profile.h"
#include "game/personality/Journalist.h"
#include "prism/Texture.h"

namespace game::screenstates {

using base::Dynamic;

namespace {
constexpr int STAFF = 4;
}

const base::Reflection& TestState::static_reflection() {
    static const base::Reflection r("TestState", &ScreenState::static_reflection());
    return r;
}

TestState::TestState(const Dynamic& /*options*/) : ScreenState(Dynamic::map({{"name", "TestState"}})) {}

void TestState::onenter(const Dynamic& data) { onCompleteLoad(data); }

void TestState::onCompleteLoad(const Dynamic& /*data*/) {
    ArticleManager::randomizeActiveArticles(STAFF);
    JournalistManager::Reset(STAFF);
    for (int i = 0; i < STAFF; ++i) JournalistManager::Get(i)->giveArticle(i);
    MouseEventHandler::Reset();
    const auto desk = ParcelManager::findTexturePackerBundle("desk");
    desk->texture->set_filter_min(ParcelManager::NEAREST);
    desk->texture->set_filter_mag(ParcelManager::NEAREST);
    const auto week = Profile::GetWeeklyData();
    week->rebelDelta = REBEL_DELTA;
    week->loyalistDelta = LOYALIST_DELTA;
    std::cerr << "TestState: the opinion window is not part of the game yet; nothing is shown" << std::endl;
}

}  // namespace game::screenstates
