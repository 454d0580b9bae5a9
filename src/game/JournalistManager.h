#pragma once
// Holds the four journalists, loaded from the journalists table in row order;
// everything else reaches one by its index 0 to 3.

#include <memory>
#include <vector>

#include "game/personality/Journalist.h"

class JournalistManager {
public:
    using JournalistRef = std::shared_ptr<personality::Journalist>;

    // The paper's staff: every per-journalist table and loop has this many
    // entries, in the journalists table's row order.
    static constexpr int JOURNALIST_COUNT = 4;

    static inline const std::string TABLE = "assets/documents/journalists.csv";

    const std::vector<JournalistRef>& get_journalists() const { return m_journalists; }
    // Replaces the journalists by freshly loaded ones; the count is not used.
    void reset(int count);
    JournalistRef get(int index) const;
    void resetJournalistArticles();

    // Builds the manager on first use and loads the journalists.
    static std::shared_ptr<JournalistManager> Instance();
    static void Reset(int count);
    // Null for an index outside the list.
    static JournalistRef Get(int index);
    // Every journalist's article index back to -1; the articles stay.
    static void ResetJournalistArticles();

private:
    std::vector<JournalistRef> m_journalists;
    static inline std::shared_ptr<JournalistManager> m_instance;
};
