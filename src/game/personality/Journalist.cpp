/*
 * Keeps a journalist's state through the week. giveArticle stores an active article, and
 * calculateStats later turns it into happiness, suspicion and perhaps resignation, then lets it
 * go, so a second call without a new article changes nothing.
 */
#include "game/personality/Journalist.h"

#include <cmath>
#include <stdexcept>

#include "base/Numbers.h"
#include "game/ArticleManager.h"

namespace personality {

Journalist::Journalist() { initValues(); }

void Journalist::initValues() {
    m_happiness = 50;
    m_alignment = 0;
    m_suspicion = 0;
    m_name = "Bram Oakes";
    m_resigned = false;
    m_articleIndex = -1;
    m_weekAbsence = 0;
    m_perks = {};
}

void Journalist::checkWeekAbsence() {
    // Stops at 0, where get_resigned again depends on m_resigned alone.
    if (m_weekAbsence >= 1) --m_weekAbsence;
}

void Journalist::calculateStats() {
    if (!m_article) return;
    const double d = std::fabs(m_alignment - m_article->rebelSum);
    const double p = m_article->politicalSum;
    // With alignment 2, rebel sum -3 and political sum 4, d is 5 and the difference 2, so
    // happiness rises by (20 - 2) * 0.5 = 9. Above 20 it falls.
    m_happiness += (OPINION_THRESHOLD - d * p / 10.0) * HAPPINESS_FACTOR;
    m_suspicion += m_article->loyalistSum;
    if (get_suspicion() >= 100 || m_happiness <= 0) m_resigned = true;
    m_article = nullptr;
    m_articleIndex = -1;
}

double Journalist::calculateOpinionDifference(int index) const {
    const ArticleRef article = ArticleManager::getActiveArticleDataByIndex(index);
    // Without an article both sums are 0, so the result is 0 and stays under the refusal limit.
    const double r = article ? article->rebelSum : 0;
    const double p = article ? article->politicalSum : 0;
    return std::fabs(m_alignment - r) * (p / 10.0);
}

// Makes no opinion check, so a caller applying the refusal limit must ask
// calculateOpinionDifference first.
bool Journalist::giveArticle(int index) {
    m_articleIndex = index;
    ArticleRef article = ArticleManager::getActiveArticleDataByIndex(index);
    if (!article)
        throw std::runtime_error("Tried to give Journalist(" + m_name + ") null article(" + std::to_string(index) +
                                 ")");
    m_article = std::move(article);
    return true;
}

std::string Journalist::toString() const {
    return "Name: " + m_name + "\n" + "Suspicion: " + base::format_number(m_suspicion) + "\n" +
           "Happiness: " + base::format_number(m_happiness) + "\n";
}

}  // namespace personality
