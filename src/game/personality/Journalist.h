#pragma once
// One of the paper's four journalists: leaning, suspicion, happiness, perks, the
// article handed over this week, weeks away and whether they resigned.

#include <memory>
#include <string>
#include <vector>

#include "game/ArticleData.h"

namespace personality {

class Journalist {
public:
    static constexpr int OPINION_THRESHOLD = 20;
    static constexpr double HAPPINESS_FACTOR = 0.5;
    // An opinion difference above this makes the journalist refuse the
    // article, wherever it is handed over: the staff's folders, an envelope
    // and a headless week all ask this one limit.
    static constexpr int REFUSAL_THRESHOLD = 25;

    Journalist();

    double get_alignment() const { return m_alignment; }
    void set_alignment(double v) { m_alignment = v; }
    double get_suspicion() const { return m_suspicion; }
    void set_suspicion(double v) { m_suspicion = v; }
    double get_happiness() const { return m_happiness; }
    void set_happiness(double v) { m_happiness = v; }
    const std::string& get_name() const { return m_name; }
    void set_name(const std::string& v) { m_name = v; }
    std::vector<std::string>& get_perks() { return m_perks; }
    const std::vector<std::string>& get_perks() const { return m_perks; }
    const ArticleRef& get_article() const { return m_article; }
    void set_article(ArticleRef v) { m_article = std::move(v); }
    int get_articleIndex() const { return m_articleIndex; }
    void set_articleIndex(int v) { m_articleIndex = v; }
    // A journalist who is away counts as resigned until the absence has run out.
    bool get_resigned() const { return m_weekAbsence > 0 || m_resigned; }
    void set_resigned(bool v) { m_resigned = v; }
    int get_weekAbsence() const { return m_weekAbsence; }
    void set_weekAbsence(int v) { m_weekAbsence = v; }

    void initValues();
    // One week of absence less.
    void checkWeekAbsence();
    // The end-of-week update from the article held: happiness, suspicion,
    // resignation; clears the article.
    void calculateStats();
    // |alignment - rebel sum| x political sum / 10 for the week's active article
    // at `index` (0 when there is none).
    double calculateOpinionDifference(int index) const;
    // Hands over the week's active article at `index`; throws when there is none.
    bool giveArticle(int index);
    std::string toString() const;

private:
    double m_alignment = 0.0;
    double m_suspicion = 0.0;
    double m_happiness = 0.0;
    std::string m_name;
    std::vector<std::string> m_perks;
    ArticleRef m_article;
    int m_articleIndex = -1;
    bool m_resigned = false;
    int m_weekAbsence = 0;
};

}  // namespace personality
