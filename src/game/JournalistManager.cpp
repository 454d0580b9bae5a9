/*
 * Keeps one shared list of journalists, loaded from the table when Instance() is first called. The
 * static calls forward to that instance.
 */
#include "game/JournalistManager.h"

#include "game/importers/JournalistCSVImporter.h"

void JournalistManager::reset(int /*count*/) {
    // Journalists handed out earlier live on with their holders but are no longer in the list, so
    // fetch them again after a reset.
    m_journalists = {};
    m_journalists = importers::JournalistCSVImporter::LoadFromCSV(TABLE);
}

JournalistManager::JournalistRef JournalistManager::get(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_journalists.size()) return nullptr;
    return m_journalists[static_cast<std::size_t>(index)];
}

void JournalistManager::resetJournalistArticles() {
    for (const auto& j : m_journalists) j->set_articleIndex(-1);
}

std::shared_ptr<JournalistManager> JournalistManager::Instance() {
    if (!m_instance) {
        // Stored only once loaded, so a failed load leaves no empty manager behind.
        auto manager = std::make_shared<JournalistManager>();
        manager->m_journalists = importers::JournalistCSVImporter::LoadFromCSV(TABLE);
        m_instance = std::move(manager);
    }
    return m_instance;
}

// As the very first call this reads the table twice: once in Instance() and again in reset.
void JournalistManager::Reset(int count) { Instance()->reset(count); }
JournalistManager::JournalistRef JournalistManager::Get(int index) { return Instance()->get(index); }
void JournalistManager::ResetJournalistArticles() { Instance()->resetJournalistArticles(); }
