/*
 * Picks letters by comparing each one's checks with the current week, scores, story ids and its
 * sender's state. Taking a letter erases it from m_letters, so the list shrinks until Reset builds
 * a new manager from the table.
 */
#include "game/LetterManager.h"

#include "game/JournalistManager.h"
#include "game/Profile.h"
#include "game/WeekManager.h"
#include "game/importers/LetterCSVImporter.h"
#include "game/importers/Table.h"

namespace {
// A code's position is the index passed to JournalistManager::Get, so the order must match the
// rows of the journalists table.
const char* const CODES[JournalistManager::JOURNALIST_COUNT] = {"E", "O", "R", "M"};
}

LetterManager::LetterManager() : m_letters(importers::LetterCSVImporter::LoadFromCSV(TABLE)) {}

int LetterManager::getEmployeeFromSender(const std::string& sender) {
    std::string code = importers::trimCell(sender);
    const auto colon = code.find(':');
    if (colon != std::string::npos && colon > 0) {
        const auto next = code.find(':', colon + 1);
        // Takes the text between the first and second colon: in "A:M:x" they are at 1 and 3, so
        // one character, "M", is taken and the result is 3. Without a second colon the rest of the
        // text is taken.
        code = code.substr(colon + 1, next == std::string::npos ? next : next - colon - 1);
    }
    for (int i = 0; i < JournalistManager::JOURNALIST_COUNT; ++i)
        if (code == CODES[i]) return i;
    return -1;
}

bool LetterManager::passes(const LetterData& l) const {
    // A letter from a journalist the table does not hold is treated like one
    // from a reader: its journalist checks do not apply.
    const int index = getEmployeeFromSender(l.sender);
    const auto journalist = index == -1 ? nullptr : JournalistManager::Get(index);
    if (l.week_check != -1 && l.week_check != WeekManager::getWeek()) return false;
    if (journalist && l.comfort_check != -1 && !(journalist->get_happiness() <= l.comfort_check)) return false;
    // The bounds differ: with both checks at 5, a rebel score of 5 passes here, but a loyalist
    // score of 5 fails the next check and needs 6.
    if (l.rebel_check != -1 && !(Profile::GetRebelScore() >= l.rebel_check)) return false;
    if (l.loyalist_check != -1 && !(Profile::GetLoyalistScore() > l.loyalist_check)) return false;
    if (journalist && l.employee_loyalist_check != -1 && !(journalist->get_suspicion() > l.employee_loyalist_check))
        return false;
    if (!l.id_check.empty() && l.id_check != " " && !Profile::FindID(l.id_check)) return false;
    return true;
}

LetterRef LetterManager::getLetterByRequirements() {
    for (auto it = m_letters.begin(); it != m_letters.end(); ++it) {
        if (passes(**it)) {
            // The pointer is copied before erase destroys the list's own, and the return follows
            // at once because erase invalidates the iterator.
            LetterRef letter = *it;
            m_letters.erase(it);
            return letter;
        }
    }
    return nullptr;
}

// Each round searches again from the front and removes what it finds, so the loop ends once no
// remaining letter passes.
LetterList LetterManager::getLettersByRequirements() {
    LetterList out;
    while (LetterRef letter = getLetterByRequirements()) out.push_back(std::move(letter));
    return out;
}

std::shared_ptr<LetterManager> LetterManager::Instance() {
    if (!m_instance) m_instance = std::make_shared<LetterManager>();
    return m_instance;
}

LetterList LetterManager::GetLettersByRequirements() { return Instance()->getLettersByRequirements(); }
LetterRef LetterManager::GetLetterByRequirements() { return Instance()->getLetterByRequirements(); }

// The index counts the letters still held, so it can name a different letter after one has been
// taken. Looking a letter up here does not remove it.
LetterRef LetterManager::GetLetterByIndex(int index) {
    const auto& letters = Instance()->m_letters;
    if (index < 0 || static_cast<std::size_t>(index) >= letters.size()) return nullptr;
    return letters[static_cast<std::size_t>(index)];
}

void LetterManager::Reset() { m_instance = std::make_shared<LetterManager>(); }
