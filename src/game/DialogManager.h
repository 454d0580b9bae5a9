#pragma once
// Picks one coffee-break dialogue a week: the first whose requirements are met,
// else a random one without requirements. A dialogue handed out is gone for the
// rest of the run. Also holds the coffee break's rules for single lines: who
// speaks a line and whether the line may be shown.

#include <array>
#include <memory>
#include <string>

#include "game/DialogData.h"
#include "game/JournalistManager.h"

class DialogManager {
public:
    static inline const std::string TABLE = "assets/documents/dialogs_eng.csv";
    // Speaker codes and the names shown, by journalist index.
    static inline const std::array<std::string, JournalistManager::JOURNALIST_COUNT> SPEAKER_CODES = {"E", "O", "R",
                                                                                                      "M"};
    static inline const std::array<std::string, JournalistManager::JOURNALIST_COUNT> SPEAKER_NAMES = {"Edda", "Olric",
                                                                                                      "Ruud", "Maren"};
    // The speaker when no listed journalist can speak; never shown.
    static inline const std::string FALLBACK_SPEAKER = "Kervin";

    // Reads the dialogues table.
    DialogManager();

    void sortDialogsByReq(const DialogList& dialogs);
    // A random dialogue without requirements, removed; null when none is left.
    DialogRef getRandomDialog();
    // The coffee break's dialogue; null when none is left to give.
    DialogRef getDialogByPriority();
    // The first required dialogue whose checks pass with `employees` journalists
    // still employed, removed; null when none passes.
    DialogRef getDialogByRequirements(int employees);

    const DialogList& noReqDialogs() const { return m_noReqDialogs; }
    const DialogList& reqDialogs() const { return m_reqDialogs; }

    static std::shared_ptr<DialogManager> Instance();
    static DialogRef GetDialogByPriority();
    static DialogRef GetRandomDialog();
    // A new manager: every dialogue is back.
    static void Reset();

    // The name of the first speaker code in `actors` (comma-separated) whose
    // journalist has not resigned, or FALLBACK_SPEAKER.
    static std::string GetActorFromString(const std::string& actors);
    // A line's conditions are alternatives: it passes when its speaker can speak
    // and it has no condition, or any of its week, rebel and id conditions holds.
    static bool CheckDialogLineRequirements(const DialogLine& line);
    // Dialogues by priority until one whose every line passes; the others are
    // used up. Null when none is left.
    static DialogRef GetPlayableDialog();

private:
    DialogList m_noReqDialogs;
    DialogList m_reqDialogs;
    static inline std::shared_ptr<DialogManager> m_instance;
};
