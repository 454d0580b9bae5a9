/*
 * Entering the screen runs the whole set-up in one pass: articles go to the journalists, the
 * week's deltas are fixed, and the opinion window is built and animated from them, after which
 * nothing here changes any more.
 */
#include "game/screenstates/TestState.h"

#include "game/ArticleManager.h"
#include "game/JournalistManager.h"
#include "game/MouseEventHandler.h"
#include "game/ParcelManager.h"
#include "game/Profile.h"
#include "game/components/opinion/OpinionWindow.h"
#include "game/personality/Journalist.h"
#include "prism/Texture.h"
#include "zoro/Entity.h"

namespace game::screenstates {

using base::Dynamic;

const base::Reflection& TestState::static_reflection() {
    static const base::Reflection r("TestState", &ScreenState::static_reflection());
    return r;
}

TestState::TestState(const Dynamic& /*options*/) : ScreenState(Dynamic::map({{"name", "TestState"}})) {}

void TestState::onenter(const Dynamic& data) { onCompleteLoad(data); }

void TestState::onCompleteLoad(const Dynamic& /*data*/) {
    ArticleManager::randomizeActiveArticles(JournalistManager::JOURNALIST_COUNT);
    JournalistManager::Reset(JournalistManager::JOURNALIST_COUNT);
    // The randomizing and the reset above use the same count, so journalist i takes active article
    // i and no article is handed out twice.
    for (int i = 0; i < JournalistManager::JOURNALIST_COUNT; ++i) JournalistManager::Get(i)->giveArticle(i);
    MouseEventHandler::Reset();
    const auto desk = ParcelManager::findTexturePackerBundle("desk");
    desk->texture->set_filter_min(ParcelManager::NEAREST);
    desk->texture->set_filter_mag(ParcelManager::NEAREST);
    const auto week = Profile::GetWeeklyData();
    week->rebelDelta = REBEL_DELTA;
    week->loyalistDelta = LOYALIST_DELTA;

    const auto host = zoro::Entity::create(Dynamic::map({{"name", "opinion_window"}}));
    // The window wants a callback of its own; this screen has nothing to follow it, so an empty
    // one is passed.
    const auto window = std::make_shared<components::opinion::OpinionWindow>([] {});
    host->add(window);
    window->setPopFillbar(0);
    window->setOpFillbar(OPINION_FILL);
    // The animation may outlast the screen (the machine goes at the end of the run).
    const std::weak_ptr<base::Object> self = weak_from_this();
    // The last number comes from the delta set above: 200 * 0.5 / 100 gives 1.0. The rebel delta
    // plays no part in this call.
    window->TweenInOut(0, 0.5, 0.3, week->loyalistDelta * 0.5 / 100, [self] {
        if (const auto screen = std::dynamic_pointer_cast<TestState>(self.lock())) screen->dummyFunction();
    });
}

}  // namespace game::screenstates
