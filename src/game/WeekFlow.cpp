/*
 * Carries a run through the steps of a week: opening the desk, delivering letters, giving articles
 * to journalists, recording what they hold, the coffee break, and the scores and ending. The steps
 * work on state held by the managers and the profile. applyWeeklyScore reads the stored weekly
 * record, so that must be in place first, and isGameOver and chooseEnding judge the scores it
 * updates.
 */
#include "game/WeekFlow.h"

#include <algorithm>
#include <stdexcept>

#include "game/ArticleManager.h"
#include "game/DialogManager.h"
#include "game/Districts.h"
#include "game/JournalistManager.h"
#include "game/LetterManager.h"
#include "game/Profile.h"
#include "game/WeekManager.h"

namespace {

std::shared_ptr<personality::Journalist> journalist_at(int index) {
    auto j = JournalistManager::Get(index);
    if (!j) throw std::out_of_range("WeekFlow:: no journalist " + std::to_string(index));
    return j;
}

}  // namespace

void WeekFlow::openDesk() {
    for (int i = 0; i < JournalistManager::JOURNALIST_COUNT; ++i)
        if (const auto j = JournalistManager::Get(i)) j->checkWeekAbsence();
    ArticleManager::randomizeActiveArticles(ArticleManager::articlesOfWeek(WeekManager::getWeek()));
}

// Clearing first makes this repeatable after any strike or erase: lines worth 3, 5 (struck) and 2
// on a topic give 5 however often it runs.
void WeekFlow::recountArticle(ArticleData& a) {
    game::clearLineSums(a);
    for (const auto& line : a.content) {
        if (line->scratched) continue;
        game::addLineSums(a, *line);
    }
}

LetterList WeekFlow::deliverLetters() {
    LetterList letters = LetterManager::GetLettersByRequirements();
    for (const auto& letter : letters) {
        const auto& codes = DialogManager::SPEAKER_CODES;
        // The sender's position in SPEAKER_CODES doubles as the journalist index, so both must
        // keep the same order. Letters from other senders are delivered without touching an
        // absence.
        const auto it = std::find(codes.begin(), codes.end(), letter->sender);
        if (it == codes.end()) continue;
        if (auto j = JournalistManager::Get(static_cast<int>(it - codes.begin())))
            j->set_weekAbsence(letter->week_absence);
    }
    return letters;
}

WeekFlow::Offer WeekFlow::judgeOffer(const personality::Journalist* journalist, int articleIndex) {
    const ArticleRef article = ArticleManager::getActiveArticleDataByIndex(articleIndex);
    const auto standing = article ? std::count_if(article->content.begin(), article->content.end(),
                                                  [](const auto& line) { return line && !line->scratched; })
                                  : 0;
    // An article needs two standing lines: four lines with three struck leave 1 and end here, as
    // does a missing article with 0.
    if (standing <= 1) return Offer::NoContent;
    if (!journalist || journalist->get_article()) return Offer::Busy;
    // A difference exactly at the threshold is still accepted.
    if (journalist->calculateOpinionDifference(articleIndex) > REFUSAL_THRESHOLD) return Offer::Refused;
    return Offer::Taken;
}

WeekFlow::Offer WeekFlow::offerArticle(int journalist, int articleIndex) {
    const auto j = journalist_at(journalist);
    // Checked before judging, because judgeOffer would report a missing article as NoContent
    // instead of an error.
    if (!ArticleManager::getActiveArticleDataByIndex(articleIndex))
        throw std::out_of_range("WeekFlow:: no active article " + std::to_string(articleIndex));
    const Offer offer = judgeOffer(j.get(), articleIndex);
    if (offer == Offer::Taken) j->giveArticle(articleIndex);
    return offer;
}

// Skips judgeOffer, so neither a busy journalist nor a strong difference of opinion stops it; only
// the journalist index is checked.
void WeekFlow::forceArticle(int journalist, int articleIndex) { journalist_at(journalist)->giveArticle(articleIndex); }

void WeekFlow::recordPrintedIds() {
    for (int i = 0; i < JournalistManager::JOURNALIST_COUNT; ++i) {
        const auto j = JournalistManager::Get(i);
        if (!j || j->get_resigned() || !j->get_article()) continue;
        const ArticleData& a = *j->get_article();
        Profile::PushID(a.id);
        // Struck lines are recorded too, with "!" before the id, which keeps them distinct from
        // lines left standing.
        for (const auto& line : a.content) Profile::PushID(line->scratched ? "!" + line->id : line->id);
    }
}

DialogRef WeekFlow::playCoffeeBreak() {
    if (WeekManager::getWeek() == 0) DialogManager::Reset();
    const DialogRef dialog = DialogManager::GetPlayableDialog();
    if (dialog) {
        Profile::PushID(dialog->id);
        for (const auto& line : dialog->lines)
            Profile::PushID(DialogManager::CheckDialogLineRequirements(*line) ? line->id : "!" + line->id);
    }
    // The week ends even when no dialog was playable. The dialog is chosen and its lines are
    // checked before this call, and the journalists' stats are calculated after it.
    WeekManager::endWeek();
    for (int i = 0; i < JournalistManager::JOURNALIST_COUNT; ++i) {
        const auto j = JournalistManager::Get(i);
        if (j && !j->get_resigned()) j->calculateStats();
    }
    return dialog;
}

// Adds the record's deltas on every call, so it must run once per weekly record.
void WeekFlow::applyWeeklyScore() {
    ProfileData& p = Profile::Instance()->profileData;
    const WeekRef week = Profile::GetWeeklyData();
    if (week) {
        p.rebelScore += week->rebelDelta;
        p.loyalistScore += week->loyalistDelta;
    }
    p.rebelScore = std::max(0, p.rebelScore);
    p.loyalistScore = std::max(0, p.loyalistScore);
    // The rise is capped before the week's delta comes off: 0.9 becomes 1.0, and a delta of 0.3
    // then leaves 0.7, not 0.8. Without a record only the rise applies.
    p.sensationScore = std::min(1.0, p.sensationScore + 0.2);
    p.sensationScore = std::max(0.0, p.sensationScore - (week ? week->sensationDelta : 0.0));
}

bool WeekFlow::isGameOver() {
    const ProfileData& p = Profile::Instance()->profileData;
    // Tested first, so a run without money is not reported as over here, even with no weeks left.
    if (p.currency <= 0) return false;
    if (WeekManager::getWeeksLeft() <= 0) return true;
    return p.loyalistScore >= LOYALIST_LIMIT;
}

std::string WeekFlow::chooseEnding() {
    const ProfileData& p = Profile::Instance()->profileData;
    const bool good = p.rebelScore >= GOOD_ENDING_REBEL;
    // Running out of weeks takes precedence over the loyalist limit. When neither holds, the empty
    // string means there is no ending yet.
    if (WeekManager::getWeeksLeft() <= 0) return good ? GOOD_WEEKS_OUT : BAD_WEEKS_OUT;
    if (p.loyalistScore < LOYALIST_LIMIT) return "";
    return good ? GOOD_EARLY : BAD_EARLY;
}
