#pragma once
// Hands out the letters whose checks pass: the week, the scores, a story id and,
// for a journalist's letter, that journalist's happiness and suspicion. A letter
// handed out is gone for the rest of the run.

#include <memory>
#include <string>

#include "game/LetterData.h"

class LetterManager {
public:
    static inline const std::string TABLE = "assets/documents/letters_eng.csv";

    // Reads the letters table.
    LetterManager();

    // The first letter whose checks pass, removed; null when none passes.
    LetterRef getLetterByRequirements();
    // Every letter that passes now, removed, in table order.
    LetterList getLettersByRequirements();
    // The journalist index 0 to 3 named by a sender, or -1. A sender that holds a
    // ':' after its first character names the journalist by the text after it
    // ("Edda:E", "R:E"); any other sender is compared whole, so a bare "R" is
    // Ruud's code.
    static int getEmployeeFromSender(const std::string& sender);

    const LetterList& letters() const { return m_letters; }

    static std::shared_ptr<LetterManager> Instance();
    static LetterList GetLettersByRequirements();
    static LetterRef GetLetterByRequirements();
    static LetterRef GetLetterByIndex(int index);
    // A new manager: every letter is back.
    static void Reset();

private:
    bool passes(const LetterData& letter) const;

    LetterList m_letters;
    static inline std::shared_ptr<LetterManager> m_instance;
};
