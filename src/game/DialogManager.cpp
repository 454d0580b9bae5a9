/*
 * Dialogues are loaded once per manager and split into two pools, those with requirements and
 * those without, and handing one out moves it from its pool to the caller. The static calls share
 * one manager, built on first use, so what one caller draws is gone for the others until Reset.
 * Line checks keep no state: they read the staff, week and profile at the moment of the call.
 */
#include "game/DialogManager.h"

#include <algorithm>

#include "game/GameRandom.h"
#include "game/JournalistManager.h"
#include "game/Profile.h"
#include "game/WeekManager.h"
#include "game/importers/DialogCSVImporter.h"

DialogManager::DialogManager() { sortDialogsByReq(importers::DialogCSVImporter::LoadFromCSV(TABLE)); }

void DialogManager::sortDialogsByReq(const DialogList& dialogs) {
    for (const auto& d : dialogs) {
        // A loyalist value alone puts a dialogue among the required ones, yet
        // getDialogByRequirements doesn't test it, so such a dialogue passes at once.
        const bool noReq = d->id_check.empty() && d->loyalist_check < 0 && d->rebel_check < 0 && d->week_check < 0 &&
                           d->employee_check < 0;
        (noReq ? m_noReqDialogs : m_reqDialogs).push_back(d);
    }
}

DialogRef DialogManager::getRandomDialog() {
    // GameRandom::below returns 0 for an empty range, which would index past the end here.
    if (m_noReqDialogs.empty()) return nullptr;
    const auto index = static_cast<std::size_t>(GameRandom::below(static_cast<int>(m_noReqDialogs.size())));
    DialogRef d = m_noReqDialogs[index];
    m_noReqDialogs.erase(m_noReqDialogs.begin() + static_cast<std::ptrdiff_t>(index));
    return d;
}

DialogRef DialogManager::getDialogByPriority() {
    int employed = 0;
    for (int i = 0; i < JournalistManager::JOURNALIST_COUNT; ++i) {
        const auto j = JournalistManager::Get(i);
        if (j && !j->get_resigned()) ++employed;
    }
    if (DialogRef d = getDialogByRequirements(employed)) return d;
    return getRandomDialog();
}

DialogRef DialogManager::getDialogByRequirements(int employees) {
    // The pool keeps the table's order, so when several dialogues qualify the earlier row wins.
    for (auto it = m_reqDialogs.begin(); it != m_reqDialogs.end(); ++it) {
        const DialogData& d = **it;
        if (d.week_check != -1 && d.week_check != WeekManager::getWeek()) continue;
        if (d.rebel_check >= 0 && !(Profile::GetRebelScore() >= d.rebel_check)) continue;
        if (!d.id_check.empty() && !Profile::FindID(d.id_check)) continue;
        if (d.employee_check != -1 && d.employee_check != employees) continue;
        // The pointer is copied before the erase, which destroys the list's own and invalidates
        // the iterator.
        DialogRef found = *it;
        m_reqDialogs.erase(it);
        return found;
    }
    return nullptr;
}

std::shared_ptr<DialogManager> DialogManager::Instance() {
    if (!m_instance) m_instance = std::make_shared<DialogManager>();
    return m_instance;
}

DialogRef DialogManager::GetDialogByPriority() { return Instance()->getDialogByPriority(); }
DialogRef DialogManager::GetRandomDialog() { return Instance()->getRandomDialog(); }
void DialogManager::Reset() { m_instance = std::make_shared<DialogManager>(); }

std::string DialogManager::GetActorFromString(const std::string& actors) {
    std::size_t start = 0;
    while (true) {
        const auto comma = actors.find(',', start);
        // Parts aren't trimmed, so a space after a comma stops a code from matching. With "E,O"
        // and E's journalist resigned, the search resumes at index 2 and gives "Olric".
        const std::string part = actors.substr(start, comma == std::string::npos ? comma : comma - start);
        for (std::size_t i = 0; i < SPEAKER_CODES.size(); ++i) {
            if (part != SPEAKER_CODES[i]) continue;
            const auto j = JournalistManager::Get(static_cast<int>(i));
            if (j && !j->get_resigned()) return SPEAKER_NAMES[i];
        }
        if (comma == std::string::npos) return FALLBACK_SPEAKER;
        start = comma + 1;
    }
}

bool DialogManager::CheckDialogLineRequirements(const DialogLine& line) {
    if (GetActorFromString(line.actors) == FALLBACK_SPEAKER) return false;
    if (line.week_check != -1 && line.week_check == WeekManager::getWeek()) return true;
    if (line.rebel_check != -1 && Profile::GetRebelScore() >= line.rebel_check) return true;
    if (!line.id_check.empty() && Profile::FindID(line.id_check)) return true;
    // Reached when no condition held, so a line with any of these three set fails here.
    return line.week_check == -1 && line.rebel_check == -1 && line.id_check.empty();
}

DialogRef DialogManager::GetPlayableDialog() {
    // Ends because each pass removes a dialogue from a pool. One without lines counts as playable.
    while (DialogRef d = GetDialogByPriority()) {
        const bool playable = std::all_of(d->lines.begin(), d->lines.end(),
                                          [](const auto& line) { return CheckDialogLineRequirements(*line); });
        if (playable) return d;
    }
    return nullptr;
}
